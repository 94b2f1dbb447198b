// The test-side web client's body builders and reply readers (see client_grammar.h).
#include "client_grammar.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/cp1251.h"

namespace belvane::clienttest {
namespace {

std::string PercentEncode(std::string_view text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
        c == '.' || c == '_') {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

}  // namespace

std::string EncodedBody(const Fields& fields) {
  // The text "a=1" LF CR "b=2" splits into the lines "a=1", "", "b=2".
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) lines.emplace_back();
    lines.push_back(fields[i].first + "=" + fields[i].second);
  }
  std::string body;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) body += "&";
    const std::string& line = lines[i];
    if (line.empty()) continue;
    auto eq = line.find('=');
    body += PercentEncode(line.substr(0, eq)) + "=" + PercentEncode(line.substr(eq + 1));
  }
  return body;
}

std::string RawBody(const Fields& fields, bool closingStar) {
  std::string text;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) text += "&";
    text += fields[i].first + "=" + fields[i].second;
  }
  if (closingStar) text += "*";
  return Utf8ToCp1251(text);
}

bool Contains(std::string_view reply, std::string_view marker) {
  for (std::size_t i = 0; i + 1 < reply.size(); ++i) {
    if (reply[i] == marker[0] && reply[i + 1] == marker[1]) return true;
  }
  return false;
}

double ParseRating(std::string_view text) { return online::ParseRating(text).value_or(0); }

std::string ToUtf8(std::string_view cp1251) { return Cp1251ToUtf8(cp1251); }

}  // namespace belvane::clienttest
