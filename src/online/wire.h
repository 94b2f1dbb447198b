// Web service wire format: request bodies and the reply grammar, as pure functions.
//
// Requests (values are UTF-8 in memory):
//   encoded = entry *("&" entry)       ; entries "name=value" with a blank entry between each two
//                                      ; fields, percent-encoded from UTF-8, " " as "+",
//                                      ; A-Z a-z 0-9 "*" "-" "." "_" kept as they are
//   raw     = name "=" value *("&" name "=" value) ["*"]   ; Windows-1251 bytes; inside values
//                                      ; only "&", "=", "+" and "%" are percent-encoded
// Replies (single-byte Windows-1251 text):
//   marker  = "ok" / "is" / "no"       ; any adjacent pair of characters outside value blocks
//   block   = "$" values ("$" / final character)   ; the first "$" that is not the last character
//   entry   = "$" values ("*" / final character)   ; up to ten list entries
//   number  = "$" 1*DIGIT ...          ; after the last "$"; a digit that is the reply's final
//                                      ; character is not part of it
//   report  = ... "$" X "ok" ... ["#"] ; statistics acceptance
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace belvane::online {

using Fields = std::vector<std::pair<std::string, std::string>>;

std::string EncodedBody(const Fields& fields);
std::string RawBody(const Fields& fields, bool closingStar = false);
// Percent-encodes "&", "=", "+" and "%" (the bytes that would break a raw body) and nothing else.
std::string EscapeRawValue(std::string_view cp1251);

// Pair scan of the whole reply, case-sensitive, blind to word boundaries.
bool ContainsAnywhere(std::string_view reply, std::string_view marker);
// Pair scan of the reply with its value blocks and list entries blanked out, so that a value
// such as the city Krasnodar never reads as the marker "no".
bool Contains(std::string_view reply, std::string_view marker);

std::optional<std::string> FirstBlock(std::string_view reply);
// Values numbered from 1; index 0 is the empty piece before the first separator.
std::vector<std::string> SplitValues(std::string_view block, char separator = ' ');
std::vector<std::string> ListEntries(std::string_view reply);
std::optional<long long> NumberReply(std::string_view reply);
bool ReportAccepted(std::string_view reply);

std::optional<long long> StrictInt(std::string_view text);
// The first character that is not a digit, blank or "-" is the decimal separator; "" is 0.
// Nothing when the text is not a number.
std::optional<double> ParseRating(std::string_view text);
// Shortest general form (up to 15 significant digits, "." separator); |r| < 0.00001 is "0".
std::string RatingText(double rating);

}  // namespace belvane::online
