// Club service replies, written in the grammar the game's web client parses:
//
//   word       = "ok" / "is" / "no"                      ; found by the client's pair scan
//   block      = "$" value *(sep value) "$"              ; sep = " " (or "~" for a profile)
//   list       = *("$" value *(" " value) "*")           ; at most ten entries are read
//   number     = "$" 1*DIGIT "$"                         ; the closing "$" keeps the last digit
//   accepted   = "$ ok#"                                 ; a statistics report taken
//   failure    = "$fail$"                                ; holds none of the words, no digits
//
// Values are UTF-8 here and leave as Windows-1251 bytes. A value never holds a blank (except in
// a profile block), "$", "*", "~" or "#": the service only stores texts that pass its checks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace belvane::service {

std::string WordReply(std::string_view word);
std::string BlockReply(std::span<const std::string> values, char separator = ' ');
std::string ListReply(std::span<const std::vector<std::string>> entries);
std::string NumberReply(std::int64_t number);
std::string AcceptedReply();
std::string NotAcceptedReply();
std::string FailureReply();

}  // namespace belvane::service
