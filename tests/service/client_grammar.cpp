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

std::optional<std::string> FirstBlock(std::string_view reply) {
  for (std::size_t i = 0; i + 1 < reply.size(); ++i) {
    if (reply[i] != '$') continue;
    std::size_t end = reply.find('$', i + 1);
    if (end == std::string_view::npos) return std::string(reply.substr(i + 1, reply.size() - 1 - (i + 1)));
    return std::string(reply.substr(i + 1, end - i - 1));
  }
  return std::nullopt;
}

std::vector<std::string> SplitValues(std::string_view block, char separator) {
  std::string wrapped = std::string(1, separator) + std::string(block) + std::string(1, separator);
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= wrapped.size(); ++i) {
    if (i == wrapped.size() || wrapped[i] == separator) {
      pieces.push_back(wrapped.substr(start, i - start));
      start = i + 1;
    }
  }
  pieces.pop_back();  // the piece after the closing separator
  return pieces;
}

std::vector<std::string> ListEntries(std::string_view reply) {
  std::vector<std::string> entries;
  for (std::size_t i = 0; i + 1 < reply.size() && entries.size() < 10; ++i) {
    if (reply[i] != '$') continue;
    std::size_t end = reply.find('*', i + 1);
    if (end == std::string_view::npos) entries.emplace_back(reply.substr(i + 1, reply.size() - 1 - (i + 1)));
    else entries.emplace_back(reply.substr(i + 1, end - i - 1));
  }
  return entries;
}

std::optional<long long> NumberReply(std::string_view reply) {
  if (reply.size() < 2) return std::nullopt;
  for (std::size_t i = reply.size() - 1; i-- > 0;) {
    if (reply[i] != '$') continue;
    std::string digits;
    for (std::size_t k = i + 1; k < reply.size(); ++k) {
      if (k == reply.size() - 1 && reply[k] >= '0' && reply[k] <= '9') break;  // the final character
      if (reply[k] < '0' || reply[k] > '9') break;
      digits.push_back(reply[k]);
    }
    return StrictInt(digits);
  }
  return std::nullopt;
}

bool ReportAccepted(std::string_view reply) {
  if (reply.size() < 2) return false;
  for (std::size_t i = reply.size() - 1; i-- > 0;) {
    if (reply[i] != '$') continue;
    std::string collected;
    for (std::size_t k = i + 1; k < reply.size() && reply[k] != '#'; ++k) collected.push_back(reply[k]);
    return collected.size() >= 3 && collected.substr(1, 2) == "ok";
  }
  return false;
}

std::optional<long long> StrictInt(std::string_view text) {
  if (text.empty()) return std::nullopt;
  long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

double ParseRating(std::string_view text) {
  if (text.empty()) return 0;
  std::string t(text);
  for (char& c : t) {
    if (!(c >= '0' && c <= '9') && c != ' ' && c != '-') {
      c = '.';
      break;
    }
  }
  return std::strtod(t.c_str(), nullptr);
}

std::string RatingText(double rating) {
  if (std::fabs(rating) < 0.00001) return "0";
  char buffer[64];
  for (int digits = 1; digits <= 15; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, rating);
    if (std::strtod(buffer, nullptr) == rating) break;
  }
  return buffer;
}

std::string ToUtf8(std::string_view cp1251) { return Cp1251ToUtf8(cp1251); }

}  // namespace belvane::clienttest
