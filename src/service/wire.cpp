// Recognition and decoding of club service request bodies (grammar in wire.h).
#include "service/wire.h"

#include <array>

#include "engine/cp1251.h"

namespace belvane::service {
namespace {

using Names = std::string_view;

// Each array lists one operation's field names in the order they must arrive. Parsing matches them
// in that order, and Request::Value looks names up in the same array.
constexpr std::array<Names, 14> kRegister = {"nick", "pw", "city", "country1", "country2", "sex", "email",
                                             "dater", "R01", "R02", "R03", "R04", "R05", "R06"};
constexpr std::array<Names, 3> kLogin = {"nick", "pw", "label0"};
constexpr std::array<Names, 1> kRatingTop = {"crdmolkon"};
constexpr std::array<Names, 1> kPlace = {"crdmolrating"};
constexpr std::array<Names, 1> kMemberCount = {"label1"};
constexpr std::array<Names, 2> kReadBalance = {"nick", "labelzelread"};
constexpr std::array<Names, 3> kAddToBalance = {"nick", "labelzelsave", "R04"};
constexpr std::array<Names, 2> kReadProfile = {"nick", "labelinforead"};
constexpr std::array<Names, 16> kSaveProfile = {
    "nick", "labelinfosave", "namei", "name2", "about", "telephone", "emailo", "website",
    "skype", "ok", "vk", "telegram", "facebook", "twitter", "instagramm", "youtube"};
constexpr std::array<Names, 3> kReadGameStats = {"nick", "pw", "crdmolbest"};
constexpr std::array<Names, 10> kSaveGameStats = {"nick", "pw", "crdmolkon", "crdmolbest", "crdmolrating",
                                                  "crdmolses", "crdmolkonl", "crdmolscore", "crdmolR1", "crdmolR2"};
constexpr std::array<Names, 1> kRecordCount = {"rgid"};
// Shared by ReadTopTen (records) and ReadStats (statistics). Each role is parsed only against its
// own table, so the two never compete for a body.
constexpr std::array<Names, 1> kGid = {"gid"};
constexpr std::array<Names, 3> kTopTenFor = {"gid", "nick", "city"};
constexpr std::array<Names, 9> kSubmit = {"gid", "nick", "city", "country", "score", "R7", "R8", "R9", "R10"};
constexpr std::array<Names, 3> kReportStart = {"gid", "stat1", "stat2"};
constexpr std::array<Names, 3> kReportLike = {"gid", "stat3", "stat4"};
constexpr std::array<Names, 13> kReportGame = {"gid", "R1", "R2", "R3", "R4", "R5", "R6",
                                               "R7", "R8", "R9", "R10", "R11", "R12"};
// The tournament's field names carry the game number 6, and the seat digit or top-ten key.
constexpr std::array<Names, 12> kJoin1 = {"client4on1", "gid", "num", "can", "nick1", "score1", "kon1", "rating1", "country1", "city1", "sex1", "ip1"};
// The four seat arrays differ only in the digit inside their names, and each table row carries
// that digit as its variant.
constexpr std::array<Names, 12> kJoin2 = {"client4on2", "gid", "num", "can", "nick2", "score2", "kon2", "rating2", "country2", "city2", "sex2", "ip2"};
constexpr std::array<Names, 12> kJoin3 = {"client4on3", "gid", "num", "can", "nick3", "score3", "kon3", "rating3", "country3", "city3", "sex3", "ip3"};
constexpr std::array<Names, 12> kJoin4 = {"client4on4", "gid", "num", "can", "nick4", "score4", "kon4", "rating4", "country4", "city4", "sex4", "ip4"};
constexpr std::array<Names, 3> kClient1 = {"readclient1", "gid", "num"};
constexpr std::array<Names, 3> kClient2 = {"readclient2", "gid", "num"};
constexpr std::array<Names, 3> kClient3 = {"readclient3", "gid", "num"};
constexpr std::array<Names, 3> kClient4 = {"readclient4", "gid", "num"};
constexpr std::array<Names, 2> kTables = {"readtable410", "gid"};
constexpr std::array<Names, 2> kServerInfo = {"serverinforead", "gid"};
constexpr std::array<Names, 2> kTourRating = {"readrating6", "nick"};
constexpr std::array<Names, 2> kTops = {"top10s6", "nick"};
constexpr std::array<Names, 2> kPlaces = {"places6", "score1"};
constexpr std::array<Names, 2> kTopr = {"top10r6", "nick"};
constexpr std::array<Names, 2> kPlacer = {"placer6", "rating1"};
constexpr std::array<Names, 2> kTopk = {"top10k6", "nick"};
constexpr std::array<Names, 2> kPlacek = {"placek6", "kon1"};

// Short aliases that keep the table rows narrow.
constexpr auto A = BodyStyle::Encoded;
constexpr auto B = BodyStyle::Raw;

// Tried longest first: a raw body's last value runs to the end, so a shorter operation whose
// fields begin the same way would otherwise swallow a longer one.
const std::array<OperationSpec, 11> kAccountOps = {{
    {Operation::SaveProfile, Role::Account, B, kSaveProfile, false},
    {Operation::RegisterAccount, Role::Account, B, kRegister, false},
    {Operation::SaveGameStats, Role::Account, B, kSaveGameStats, false},
    {Operation::Login, Role::Account, A, kLogin, false},
    {Operation::AddToBalance, Role::Account, B, kAddToBalance, false},
    {Operation::ReadGameStats, Role::Account, A, kReadGameStats, false},
    {Operation::ReadBalance, Role::Account, A, kReadBalance, false},
    {Operation::ReadProfile, Role::Account, A, kReadProfile, false},
    {Operation::ReadRatingTop, Role::Account, A, kRatingTop, false},
    {Operation::ReadPlace, Role::Account, B, kPlace, false},
    {Operation::ReadMemberCount, Role::Account, B, kMemberCount, false},
}};
// The raw order matters here too. kTopTenFor (gid, nick, city) is a prefix of kSubmit. Tried first
// on a submission body, it would take everything after "city=" as the city, so SubmitResult comes
// first. Its closing "*" also sets it apart, being the only spec with closingStar.
const std::array<OperationSpec, 4> kRecordsOps = {{
    {Operation::SubmitResult, Role::Records, B, kSubmit, true},
    {Operation::ReadTopTenFor, Role::Records, B, kTopTenFor, false},
    {Operation::ReadRecordCount, Role::Records, A, kRecordCount, false},
    {Operation::ReadTopTen, Role::Records, A, kGid, false},
}};
// ReportGame, ReportStart and ReportLike part ways at their second field name. ReadStats is
// encoded, which demands the exact field count.
const std::array<OperationSpec, 4> kStatisticsOps = {{
    {Operation::ReportGame, Role::Statistics, B, kReportGame, false},
    {Operation::ReportStart, Role::Statistics, B, kReportStart, false},
    {Operation::ReportLike, Role::Statistics, B, kReportLike, false},
    {Operation::ReadStats, Role::Statistics, A, kGid, false},
}};
// JoinTable and ReadTourPlace bodies are raw; the rest are encoded. Rows of one operation differ
// only in their variant, which SpecOf uses to find the row again.
const std::array<OperationSpec, 17> kTournamentOps = {{
    {Operation::JoinTable, Role::Tournament, B, kJoin1, false, '1'},
    {Operation::JoinTable, Role::Tournament, B, kJoin2, false, '2'},
    {Operation::JoinTable, Role::Tournament, B, kJoin3, false, '3'},
    {Operation::JoinTable, Role::Tournament, B, kJoin4, false, '4'},
    {Operation::ReadTourRating, Role::Tournament, B, kTourRating, false},
    {Operation::ReadTourPlace, Role::Tournament, B, kPlaces, false, 's'},
    {Operation::ReadTourPlace, Role::Tournament, B, kPlacer, false, 'r'},
    {Operation::ReadTourPlace, Role::Tournament, B, kPlacek, false, 'k'},
    {Operation::ReadClient, Role::Tournament, A, kClient1, false, '1'},
    {Operation::ReadClient, Role::Tournament, A, kClient2, false, '2'},
    {Operation::ReadClient, Role::Tournament, A, kClient3, false, '3'},
    {Operation::ReadClient, Role::Tournament, A, kClient4, false, '4'},
    {Operation::ReadTables, Role::Tournament, A, kTables, false},
    {Operation::ReadServerInfo, Role::Tournament, A, kServerInfo, false},
    {Operation::ReadTourTop, Role::Tournament, A, kTops, false, 's'},
    {Operation::ReadTourTop, Role::Tournament, A, kTopr, false, 'r'},
    {Operation::ReadTourTop, Role::Tournament, A, kTopk, false, 'k'},
}};

// Yields 0..15 for a hex digit in either case, and -1 for anything else.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Encoded style: entries split at every "&", blank entries skipped, names matched in order.
std::optional<std::vector<std::string>> ParseEncoded(const OperationSpec& spec, std::string_view body) {
  // The loop runs while start <= size, so a trailing "&" yields one more empty entry, which is
  // skipped. For kLogin, "&nick=a&&pw=b&label0=c&" gives a, b, c. An extra field, a field out of
  // order or a missing field refuses the body, and an empty body yields no values.
  std::vector<std::string> values;
  std::size_t start = 0;
  while (start <= body.size()) {
    std::size_t end = body.find('&', start);
    if (end == std::string_view::npos) end = body.size();
    std::string_view entry = body.substr(start, end - start);
    // When end reaches the body's size, start becomes size + 1, which ends the loop.
    start = end + 1;
    if (entry.empty()) continue;
    std::size_t eq = entry.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    auto name = FormDecode(entry.substr(0, eq));
    auto value = FormDecode(entry.substr(eq + 1));
    // FormDecode does no UTF-8 check, so each value is checked here, after decoding.
    if (!name || !value || !IsValidUtf8(*value)) return std::nullopt;
    if (values.size() >= spec.fields.size() || *name != spec.fields[values.size()]) return std::nullopt;
    values.push_back(std::move(*value));
  }
  if (values.size() != spec.fields.size()) return std::nullopt;
  return values;
}

// The game escapes "&", "=", "+" and "%" inside raw values as "%" and two hex digits; older
// copies send them as they are. Only a "%" followed by two hex digits is an escape, so both read.
std::string RawDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The i + 2 < size test makes sure both hex digits exist. "50%25" becomes "50%", while "100%"
    // and "%zz" stay as they are. The output is still Windows-1251 bytes.
    const int hi = text[i] == '%' && i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
    const int lo = hi >= 0 ? HexDigit(text[i + 2]) : -1;
    if (lo >= 0) {
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// Raw style: each value runs to the "&" that starts the next expected field.
std::optional<std::vector<std::string>> ParseRaw(const OperationSpec& spec, std::string_view body) {
  // Exactly one trailing "*" is removed. A body without it is refused for this spec.
  if (spec.closingStar) {
    if (body.empty() || body.back() != '*') return std::nullopt;
    body.remove_suffix(1);
  }
  std::vector<std::string> values;
  // Unlike the encoded style, no blank entries may come first: the body must begin with the first
  // name and "=".
  std::string first = std::string(spec.fields[0]) + "=";
  if (!body.starts_with(first)) return std::nullopt;
  std::size_t valueStart = first.size();
  // Pass i reads the value of field i-1, cut at the first "&name=" of field i; the last pass runs
  // to the end of the body. For kTopTenFor, "gid=5&nick=a&b&city=X" gives "5", "a&b" and "X". A
  // field left over at the end simply becomes part of the last value.
  for (std::size_t i = 1; i <= spec.fields.size(); ++i) {
    std::size_t valueEnd = body.size();
    std::size_t next = valueStart;
    if (i < spec.fields.size()) {
      std::string marker = "&" + std::string(spec.fields[i]) + "=";
      valueEnd = body.find(marker, valueStart);
      if (valueEnd == std::string_view::npos) return std::nullopt;
      next = valueEnd + marker.size();
    }
    // Escapes are decoded only after the split, so "%26" inside a value never acts as a separator.
    // The bytes are then turned from Windows-1251 into UTF-8.
    values.push_back(Cp1251ToUtf8(RawDecode(body.substr(valueStart, valueEnd - valueStart))));
    valueStart = next;
  }
  return values;
}

}  // namespace

// "+" becomes a blank and "%" with two hex digits becomes one byte; other characters pass through.
// "a%20" gives "a ", while "a%2" or "%g0" gives nothing.
std::optional<std::string> FormDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
      if (i + 2 >= text.size()) return std::nullopt;
      int hi = HexDigit(text[i + 1]);
      int lo = HexDigit(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// A value outside the four roles falls through to an empty span, so ParseRequest finds no
// operation for it.
std::span<const OperationSpec> OperationsOf(Role role) {
  switch (role) {
    case Role::Account: return kAccountOps;
    case Role::Records: return kRecordsOps;
    case Role::Statistics: return kStatisticsOps;
    case Role::Tournament: return kTournamentOps;
  }
  return {};
}

// Roles are searched in a fixed order. Variant 0 matches the first spec of the operation, so
// JoinTable with 0 yields the seat-1 row, while ReadTourTop with 'r' yields the kTopr row.
const OperationSpec& SpecOf(Operation operation, char variant) {
  for (Role role : {Role::Account, Role::Records, Role::Statistics, Role::Tournament}) {
    for (const OperationSpec& spec : OperationsOf(role)) {
      if (spec.operation == operation && (variant == 0 || spec.variant == variant)) return spec;
    }
  }
  return kAccountOps[0];  // unreachable: every operation has a spec
}

// Indexed by the enum's value, so the names must stay in enum order; the 26 entries match the 26
// enumerators.
std::string_view OperationName(Operation operation) {
  static constexpr std::array<std::string_view, 26> kNames = {
      "RegisterAccount", "Login", "ReadRatingTop", "ReadPlace", "ReadMemberCount", "ReadBalance",
      "AddToBalance", "ReadProfile", "SaveProfile", "ReadGameStats", "SaveGameStats",
      "ReadRecordCount", "ReadTopTen", "ReadTopTenFor", "SubmitResult",
      "ReportStart", "ReportLike", "ReportGame", "ReadStats",
      "ReadTables", "ReadServerInfo", "JoinTable", "ReadClient", "ReadTourRating", "ReadTourTop", "ReadTourPlace"};
  return kNames[static_cast<std::size_t>(operation)];
}

// Looks the name up in the spec of this request's variant. The view points into `values` and stays
// valid only while the request lives unchanged.
std::string_view Request::Value(std::string_view field) const {
  const OperationSpec& spec = SpecOf(operation, variant);
  for (std::size_t i = 0; i < spec.fields.size() && i < values.size(); ++i) {
    if (spec.fields[i] == field) return values[i];
  }
  return {};
}

// The size test comes before any parsing, so an 8193-byte body is refused at once. Specs are tried
// in table order, and the first that parses wins.
ParseResult ParseRequest(Role role, std::string_view body) {
  if (body.size() > kMaxBodyBytes) return {std::nullopt, "body too large"};
  for (const OperationSpec& spec : OperationsOf(role)) {
    auto values = spec.style == BodyStyle::Encoded ? ParseEncoded(spec, body) : ParseRaw(spec, body);
    if (values) return {Request{spec.operation, std::move(*values), spec.variant}, {}};
  }
  return {std::nullopt, "no operation of this service has these fields"};
}

}  // namespace belvane::service
