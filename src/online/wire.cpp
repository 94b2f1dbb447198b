/*
 * Builds request bodies in two styles and reads the service's replies. Encoded bodies form-encode
 * UTF-8 fields and join them with "&&". Raw bodies convert fields to CP1251, escape only & = + %,
 * join with "&" and may end with "*". Replies are read through "$"-opened blocks: marker tests,
 * the first block, "*"-ended list entries, a trailing number and a report acknowledgment, plus
 * strict integer and rating text conversions.
 */
#include "online/wire.h"

#include <charconv>
#include <cmath>

#include "engine/cp1251.h"

namespace belvane::online {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Writes "%" and two upper-case hex digits, so '&' (0x26) becomes "%26".
void PutEscape(std::string& out, unsigned char c) {
  out.push_back('%');
  out.push_back(kHex[c >> 4]);
  out.push_back(kHex[c & 15]);
}

std::string FormEncode(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    // Letters, digits and * - . _ pass unchanged and a blank becomes "+". Every other byte,
    // including each byte of a multi-byte UTF-8 character, is escaped.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
        c == '.' || c == '_') {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      PutEscape(out, c);
    }
  }
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string EncodedBody(const Fields& fields) {
  std::string body;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) body += "&&";  // the blank entry between two fields
    body += FormEncode(fields[i].first) + "=" + FormEncode(fields[i].second);
  }
  return body;
}

std::string EscapeRawValue(std::string_view cp1251) {
  std::string out;
  for (unsigned char c : cp1251) {
    // Only the four characters that would split or garble a raw body are escaped. Other CP1251
    // bytes pass as they are, and keys are not escaped at all.
    if (c == '&' || c == '=' || c == '+' || c == '%') PutEscape(out, c);
    else out.push_back(static_cast<char>(c));
  }
  return out;
}

std::string RawBody(const Fields& fields, bool closingStar) {
  std::string body;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) body += "&";
    body += Utf8ToCp1251(fields[i].first) + "=" + EscapeRawValue(Utf8ToCp1251(fields[i].second));
  }
  if (closingStar) body += "*";
  return body;
}

bool ContainsAnywhere(std::string_view reply, std::string_view marker) {
  // Only two-character markers are supported; any other length reports false.
  if (marker.size() != 2) return false;
  for (std::size_t i = 0; i + 1 < reply.size(); ++i) {
    if (reply[i] == marker[0] && reply[i + 1] == marker[1]) return true;
  }
  return false;
}

bool Contains(std::string_view reply, std::string_view marker) {
  // Blank out everything from an opening "$" to its closing "$" or "*" (or the end).
  std::string outside(reply);
  bool inside = false;
  for (char& c : outside) {
    if (!inside && c == '$') {
      inside = true;
      c = ' ';
    } else if (inside) {
      if (c == '$' || c == '*') inside = false;
      c = ' ';
    }
  }
  // "$ok*" is blanked, so Contains finds no "ok" in it while ContainsAnywhere does.
  return ContainsAnywhere(outside, marker);
}

std::optional<std::string> FirstBlock(std::string_view reply) {
  for (std::size_t i = 0; i + 1 < reply.size(); ++i) {
    if (reply[i] != '$') continue;
    std::size_t end = reply.find('$', i + 1);
    // An unclosed block runs up to, but not including, the reply's last character, so "$12*" gives
    // "12".
    if (end == std::string_view::npos) return std::string(reply.substr(i + 1, reply.size() - 1 - (i + 1)));
    return std::string(reply.substr(i + 1, end - i - 1));
  }
  return std::nullopt;
}

std::vector<std::string> SplitValues(std::string_view block, char separator) {
  // A leading empty piece makes value n piece n. With separator '#', "a#b" gives {"", "a", "b"}
  // and an empty block gives {"", ""}.
  std::vector<std::string> pieces{std::string()};
  std::size_t start = 0;
  for (std::size_t i = 0; i <= block.size(); ++i) {
    if (i == block.size() || block[i] == separator) {
      pieces.emplace_back(block.substr(start, i - start));
      start = i + 1;
    }
  }
  return pieces;
}

std::vector<std::string> ListEntries(std::string_view reply) {
  std::vector<std::string> entries;
  // Each entry runs from a "$" to the next "*". At most 10 entries are kept.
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
  // Takes the last "$" before the final character and the digits after it, stopping before the
  // final character, so "x$42*" gives 42.
  std::size_t at = reply.rfind('$', reply.size() - 2);
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t end = at + 1;
  while (end < reply.size() - 1 && IsDigit(reply[end])) ++end;
  return StrictInt(reply.substr(at + 1, end - at - 1));
}

bool ReportAccepted(std::string_view reply) {
  if (reply.size() < 2) return false;
  std::size_t at = reply.rfind('$', reply.size() - 2);
  if (at == std::string_view::npos) return false;
  std::string_view rest = reply.substr(at + 1);
  rest = rest.substr(0, rest.find('#'));
  // After the last "$", the text up to "#" must have one character and then "ok": "1ok#" is
  // accepted, while "ok#" is too short.
  return rest.size() >= 3 && rest.substr(1, 2) == "ok";
}

std::optional<long long> StrictInt(std::string_view text) {
  if (text.empty()) return std::nullopt;
  long long v = 0;
  const char* first = text.data();
  // A leading "+" is skipped because from_chars rejects it, while a lone "+" is kept and fails.
  // Overflow and trailing characters give nothing.
  if (*first == '+' && text.size() > 1) ++first;
  auto [end, ec] = std::from_chars(first, text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<double> ParseRating(std::string_view text) {
  // An empty text, or one of blanks only, reads as 0.
  if (text.empty()) return 0.0;
  std::string t;
  bool separator = false;
  for (char c : text) {
    if (c == ' ') continue;
    if (IsDigit(c) || c == '-') {
      t.push_back(c);
    } else if (!separator) {
      separator = true;
      t.push_back('.');
    } else {
      return std::nullopt;
    }
  }
  if (t.empty()) return 0.0;
  double v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string RatingText(double rating) {
  // NaN, infinities and magnitudes below 0.00001 are written "0".
  if (!std::isfinite(rating) || std::fabs(rating) < 0.00001) return "0";
  // to_chars and from_chars ignore the locale, so the separator is "." everywhere.
  char buffer[64];
  std::string text;
  // Uses the fewest significant digits, from 1 to 15, whose text reads back to the same double, so
  // 12.5 gives "12.5". A value needing more keeps the 15-digit text.
  for (int digits = 1; digits <= 15; ++digits) {
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, rating, std::chars_format::general, digits);
    text.assign(buffer, end);
    double back = 0;
    std::from_chars(buffer, end, back);
    if (back == rating) break;
  }
  return text;
}

}  // namespace belvane::online
