// Club service requests: the operations the game's web client sends, recognised from the raw
// HTTP body and decoded into a request record. Pure: bytes in, record out, no I/O.
//
// Each role (path) of the service answers a fixed set of operations. An operation is known by
// the names of its fields, which arrive in a fixed order, in one of two body styles:
//
//   encoded  = entry *("&" entry)            ; application/x-www-form-urlencoded from UTF-8
//   entry    = "" / name "=" value           ; blank entries sit between the fields
//   name, value: percent-encoded, "+" for a blank
//
//   raw      = name1 "=" value1 *("&" nameN "=" valueN) [ "*" ]
//   value: Windows-1251 bytes. This game escapes "&", "=", "+" and "%" as "%" HEX HEX; older
//   copies send them as typed, so "&", "=" and "+" may occur inside. A value therefore runs up
//   to the next "&" that starts the next expected "name=", and the last one to the end of the
//   body (less the "*" that closes a result submission); then every "%" HEX HEX is decoded and
//   any other "%" kept.
//
// Every decoded value is UTF-8. Names are compared exactly (case-sensitive).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace belvane::service {

// The web client's User-Agent on every request to the four form services.
inline constexpr std::string_view kAccessString = "RadeDeriDaviv";
// Requests with longer bodies are refused before they are parsed.
inline constexpr std::size_t kMaxBodyBytes = 8 * 1024;

enum class Role { Account, Records, Tournament, Statistics };

enum class BodyStyle { Encoded, Raw };

enum class Operation {
  RegisterAccount, Login, ReadRatingTop, ReadPlace, ReadMemberCount, ReadBalance, AddToBalance,
  ReadProfile, SaveProfile, ReadGameStats, SaveGameStats,
  ReadRecordCount, ReadTopTen, ReadTopTenFor, SubmitResult,
  ReportStart, ReportLike, ReportGame, ReadStats,
  // The tournament service. Seat digits and top-ten keys travel inside field names, so these
  // operations have one spec per seat (1..4) or key ('s', 'r', 'k'), told apart by `variant`.
  ReadTables, ReadServerInfo, JoinTable, ReadClient, ReadTourRating, ReadTourTop, ReadTourPlace,
};

struct OperationSpec {
  Operation operation;
  Role role;
  BodyStyle style;
  std::span<const std::string_view> fields;
  bool closingStar;  // the raw body ends with a literal "*"
  char variant = 0;  // the seat digit or top-ten key in the field names; 0 for the others
};

// The operations of a role, in the order they are tried.
std::span<const OperationSpec> OperationsOf(Role role);
// The description of an operation; for a tournament operation the one of that seat digit or key.
const OperationSpec& SpecOf(Operation operation, char variant = 0);
std::string_view OperationName(Operation operation);

struct Request {
  Operation operation{};
  std::vector<std::string> values;  // one per field of the operation, in field order
  char variant = 0;                 // as the matched description's

  // The value of the named field; empty for a name the operation does not have.
  std::string_view Value(std::string_view field) const;
};

struct ParseResult {
  std::optional<Request> request;
  std::string error;  // why the body was not understood
};

// Recognises and decodes one request body sent to `role`.
ParseResult ParseRequest(Role role, std::string_view body);

// Percent-decoding of one form component ("+" is a blank). Nothing for a broken "%" escape.
std::optional<std::string> FormDecode(std::string_view text);

}  // namespace belvane::service
