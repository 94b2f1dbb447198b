// A test-side web client that builds requests and reads replies to the letter of the game's
// client: the two body styles (encoded form with blank entries, raw Windows-1251), the
// pair-scan marker test, the first value block, list entries, number replies and the
// statistics acceptance rule. The raw body and the marker test are written from the client's
// rules, not from the service's code, so the tests catch a service that only agrees with
// itself; the value readers are the game's own, so service and game are checked together.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "online/wire.h"

namespace belvane::clienttest {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Encoded form post (a blank entry between each two fields, percent-encoded UTF-8): the game's own.
using online::EncodedBody;
// Raw form post: name=value joined by "&", converted to Windows-1251, nothing escaped.
std::string RawBody(const Fields& fields, bool closingStar = false);

// Pair scan over the whole reply, case-sensitive, blind to word boundaries.
bool Contains(std::string_view reply, std::string_view marker);
// The value readers are the game's own (src/online); the marker test above stays literal.
using online::FirstBlock;
using online::ListEntries;
using online::NumberReply;
using online::RatingText;
using online::ReportAccepted;
using online::SplitValues;
using online::StrictInt;
// Rating parse: the first character that is not a digit, blank or "-" is the decimal separator.
double ParseRating(std::string_view text);

std::string ToUtf8(std::string_view cp1251);

}  // namespace belvane::clienttest
