// The test-side web client's body builders and reply readers (see client_grammar.h).
#include "client_grammar.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/cp1251.h"

namespace belvane::clienttest {

// Joins the pairs as name=value with a single "&", optionally adds "*", and converts the whole
// text to Windows-1251 without escaping; for example, gid=6 and nick=Ann with the star give
// "gid=6&nick=Ann*".
std::string RawBody(const Fields& fields, bool closingStar) {
  std::string text;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) text += "&";
    text += fields[i].first + "=" + fields[i].second;
  }
  if (closingStar) text += "*";
  return Utf8ToCp1251(text);
}

// Compares each adjacent pair in the reply with the marker's first two characters only, so "Nono"
// matches "no".
bool Contains(std::string_view reply, std::string_view marker) {
  for (std::size_t i = 0; i + 1 < reply.size(); ++i) {
    if (reply[i] == marker[0] && reply[i + 1] == marker[1]) return true;
  }
  return false;
}

double ParseRating(std::string_view text) { return online::ParseRating(text).value_or(0); }

std::string ToUtf8(std::string_view cp1251) { return Cp1251ToUtf8(cp1251); }

}  // namespace belvane::clienttest
