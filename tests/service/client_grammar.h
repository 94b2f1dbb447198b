// A test-side web client that builds requests and reads replies to the letter of the game's
// client: the two body styles (encoded form with blank entries, raw Windows-1251), the
// pair-scan marker test, the first value block, list entries, number replies and the
// statistics acceptance rule. Deliberately written from the client's rules, not from the
// service's code, so the tests catch a service that only agrees with itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace belvane::clienttest {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Encoded form post: the entries come from one text whose lines end in LF CR, so a blank entry
// sits between each two fields; names and values are percent-encoded from UTF-8.
std::string EncodedBody(const Fields& fields);
// Raw form post: name=value joined by "&", converted to Windows-1251, nothing escaped.
std::string RawBody(const Fields& fields, bool closingStar = false);

// Pair scan over the whole reply, case-sensitive, blind to word boundaries.
bool Contains(std::string_view reply, std::string_view marker);
// The first value block, or nothing when the reply has no "$" before its last character.
std::optional<std::string> FirstBlock(std::string_view reply);
// Values numbered from 1 (index 0 is the empty piece before the first separator).
std::vector<std::string> SplitValues(std::string_view block, char separator = ' ');
// Up to ten list entries.
std::vector<std::string> ListEntries(std::string_view reply);
// The number after the last "$"; nothing when not found.
std::optional<long long> NumberReply(std::string_view reply);
// Statistics reports: "ok" as the 2nd and 3rd characters after the last "$".
bool ReportAccepted(std::string_view reply);
// Strict decimal integer conversion.
std::optional<long long> StrictInt(std::string_view text);
// Rating parse: the first character that is not a digit, blank or "-" is the decimal separator.
double ParseRating(std::string_view text);
// Rating text: shortest general form, up to 15 significant digits, "." separator; |r| < 1e-5 is "0".
std::string RatingText(double rating);

std::string ToUtf8(std::string_view cp1251);

}  // namespace belvane::clienttest
