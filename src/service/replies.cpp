// Builders of the club service's reply bodies (grammar in replies.h).
#include "service/replies.h"

#include "engine/cp1251.h"

namespace belvane::service {
namespace {

// Joins the values with one separator byte and converts the result to code page 1251 afterwards.
// The ASCII separators pass the conversion unchanged.
std::string Join(std::span<const std::string> values, char separator) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text.push_back(separator);
    text += values[i];
  }
  return Utf8ToCp1251(text);
}

}  // namespace

// A bare word with no "$" frame, for the client to find by its scan.
std::string WordReply(std::string_view word) { return std::string(word); }

std::string BlockReply(std::span<const std::string> values, char separator) {
  return "$" + Join(values, separator) + "$";
}

// Each entry becomes "$values*" with blanks between the values. {{"1","Ann"},{"2","Bo"}} gives "$1
// Ann*$2 Bo*". No entries give an empty body.
std::string ListReply(std::span<const std::vector<std::string>> entries) {
  std::string text;
  for (const auto& entry : entries) text += "$" + Join(entry, ' ') + "*";
  return text;
}

// Digits need no code page conversion. -5 gives "$-5$".
std::string NumberReply(std::int64_t number) { return "$" + std::to_string(number) + "$"; }
std::string AcceptedReply() { return "$ ok#"; }
std::string NotAcceptedReply() { return "$ refused#"; }
std::string FailureReply() { return "$fail$"; }

}  // namespace belvane::service
