/*
 * Builds the club's Request values, one per operation, and parses the replies into the account,
 * record and statistics types. Each builder names the service (Role), the body style, the ordered
 * fields and, for list reads, a longer read timeout; Body() renders the request. The readers split
 * a reply into values and fill fields by position through Text, Int, Real and FirstChar, which
 * leave a field unchanged when its value is missing. ReadLoginReply, ReadGameStatsReply,
 * ReadTopTenReply and ReadStatsReply return false when a present number does not parse.
 */
#include "online/operations.h"

#include "engine/cp1251.h"

namespace belvane::online {
namespace {

// The game id goes before the name, so these field names differ from game to game.
std::string Prefixed(const char* name) { return std::string(kGameId) + name; }

// Timeout 0 and no closing star unless a builder asks; of the builders here, only
// SubmitResultRequest sets the star.
Request Make(Role role, Style style, Fields fields, int timeout = 0, bool star = false) {
  Request r;
  r.role = role;
  r.style = style;
  r.fields = std::move(fields);
  r.readTimeoutMs = timeout;
  r.closingStar = star;
  return r;
}

// Reply values arrive in Windows-1251 and are converted to UTF-8. A missing value yields fallback.
std::string Text(const std::vector<std::string>& values, std::size_t n, const std::string& fallback) {
  return n < values.size() ? Cp1251ToUtf8(values[n]) : fallback;
}

// Assigns value n as an integer when present; false when present but not a number.
bool Int(const std::vector<std::string>& values, std::size_t n, long long& out) {
  if (n >= values.size()) return true;
  auto v = StrictInt(values[n]);
  if (!v) return false;
  out = *v;
  return true;
}

// Same rule as Int, but parsed with ParseRating.
bool Real(const std::vector<std::string>& values, std::size_t n, double& out) {
  if (n >= values.size()) return true;
  auto v = ParseRating(values[n]);
  if (!v) return false;
  out = *v;
  return true;
}

char FirstChar(const std::vector<std::string>& values, std::size_t n, char fallback) {
  return n < values.size() && !values[n].empty() ? values[n][0] : fallback;
}

// Profile order on the wire: WebSite before Skype.
constexpr std::array<TInfo14::Index, TInfo14::kCount> kWireOrder = {
    TInfo14::Name1,    TInfo14::Name2,   TInfo14::About,   TInfo14::Telephone, TInfo14::EMailO,
    TInfo14::WebSite,  TInfo14::Skype,   TInfo14::OK,      TInfo14::VK,        TInfo14::Telegram,
    TInfo14::FaceBook, TInfo14::Twitter, TInfo14::Instagramm, TInfo14::YouTube};

}  // namespace

// Encoded requests go through EncodedBody; Raw requests go through RawBody, which also gets the
// closing-star flag.
std::string Request::Body() const { return style == Style::Encoded ? EncodedBody(fields) : RawBody(fields, closingStar); }

Request RegisterAccountRequest(const TZelUser& u) {
  return Make(Role::Account, Style::Raw,
              {{"nick", u.Nick}, {"pw", u.Pw}, {"city", u.City}, {"country1", u.Country1}, {"country2", u.Country2},
               {"sex", u.Sex}, {"email", u.EMail}, {"dater", u.DateR}, {"R01", u.R01}, {"R02", u.R02},
               {"R03", u.R03}, {"R04", std::to_string(u.R04)}, {"R05", std::to_string(u.R05)},
               {"R06", std::to_string(u.R06)}});
}

Request LoginRequest(const std::string& nick, const std::string& pw) {
  return Make(Role::Account, Style::Encoded, {{"nick", nick}, {"pw", pw}, {"label0", "0"}});
}

Request ReadRatingTopRequest() { return Make(Role::Account, Style::Encoded, {{Prefixed("kon"), "0"}}); }

Request ReadPlaceRequest(double rating) {
  return Make(Role::Account, Style::Raw, {{Prefixed("rating"), RatingText(rating)}});
}

Request ReadMemberCountRequest() { return Make(Role::Account, Style::Raw, {{"label1", "0"}}); }

Request ReadBalanceRequest(const std::string& nick) {
  return Make(Role::Account, Style::Encoded, {{"nick", nick}, {"labelzelread", "0"}});
}

Request AddToBalanceRequest(const std::string& nick, long long amount) {
  return Make(Role::Account, Style::Raw, {{"nick", nick}, {"labelzelsave", "0"}, {"R04", std::to_string(amount)}});
}

Request ReadProfileRequest(const std::string& nick) {
  return Make(Role::Account, Style::Encoded, {{"nick", nick}, {"labelinforead", "0"}});
}

Request SaveProfileRequest(const std::string& nick, const TInfo14& info) {
  // Indexed by wire position, not by TInfo14 index: kNames[5] "website" pairs with kWireOrder[5] =
  // WebSite, and Skype's text comes after it. ReadProfileReply reads in the same order.
  static constexpr const char* kNames[] = {"namei", "name2",    "about",   "telephone", "emailo",
                                           "website", "skype",  "ok",      "vk",        "telegram",
                                           "facebook", "twitter", "instagramm", "youtube"};
  Fields f{{"nick", nick}, {"labelinfosave", "0"}};
  for (std::size_t i = 0; i < kWireOrder.size(); ++i) f.emplace_back(kNames[i], info.texts[kWireOrder[i]]);
  return Make(Role::Account, Style::Raw, std::move(f));
}

Request ReadGameStatsRequest(const std::string& nick, const std::string& pw) {
  return Make(Role::Account, Style::Encoded, {{"nick", nick}, {"pw", pw}, {Prefixed("best"), "0"}});
}

Request SaveGameStatsRequest(const std::string& nick, const std::string& pw, const TZelGame& g) {
  return Make(Role::Account, Style::Raw,
              {{"nick", nick}, {"pw", pw}, {Prefixed("kon"), std::to_string(g.Kon)},
               {Prefixed("best"), std::to_string(g.Best)}, {Prefixed("rating"), RatingText(g.Rating)},
               {Prefixed("ses"), std::to_string(g.Sessions)}, {Prefixed("konl"), std::to_string(g.KonL)},
               {Prefixed("score"), std::to_string(g.Score)}, {Prefixed("R1"), std::to_string(g.R1)},
               {Prefixed("R2"), g.R2}});
}

Request ReadRecordCountRequest(int table) {
  return Make(Role::Records, Style::Encoded, {{"rgid", std::to_string(table)}});
}

Request ReadTopTenRequest(int table) {
  return Make(Role::Records, Style::Encoded, {{"gid", std::to_string(table)}}, kListReadTimeoutMs);
}

Request ReadTopTenForRequest(int table, const std::string& nick, const std::string& city) {
  return Make(Role::Records, Style::Raw, {{"gid", std::to_string(table)}, {"nick", nick}, {"city", city}},
              kListReadTimeoutMs);
}

Request SubmitResultRequest(int table, const std::string& nick, const std::string& city, const std::string& country,
                            long long score, const std::string& sex, const std::string& r9, const std::string& r10) {
  // A result carries kVersionText as R8 and is sent with the closing star.
  return Make(Role::Records, Style::Raw,
              {{"gid", std::to_string(table)}, {"nick", nick}, {"city", city}, {"country", country},
               {"score", std::to_string(score)}, {"R7", sex}, {"R8", kVersionText}, {"R9", r9}, {"R10", r10}},
              0, true);
}

Request ReportStartRequest(bool firstStart) {
  return Make(Role::Statistics, Style::Raw,
              {{"gid", std::to_string(kGameNumber)}, {"stat1", "1"}, {"stat2", firstStart ? "1" : "0"}});
}

Request ReportLikeRequest(const std::string& nick) {
  return Make(Role::Statistics, Style::Raw, {{"gid", std::to_string(kGameNumber)}, {"stat3", "1"}, {"stat4", nick}});
}

Request ReportGameRequest(const std::array<long long, 12>& counters) {
  Fields f{{"gid", std::to_string(kGameNumber)}};
  // Counter i goes out as R(i+1), so counters[0] is R1 and counters[11] is R12.
  for (std::size_t i = 0; i < counters.size(); ++i) f.emplace_back("R" + std::to_string(i + 1), std::to_string(counters[i]));
  return Make(Role::Statistics, Style::Raw, std::move(f));
}

Request ReadStatsRequest() {
  return Make(Role::Statistics, Style::Encoded, {{"gid", std::to_string(kGameNumber)}}, kListReadTimeoutMs);
}

RegisterResult ReadRegisterReply(std::string_view reply) {
  // "is" is tested before "ok", so a reply containing both counts as a taken nick.
  if (Contains(reply, "is")) return kNickTaken;
  if (Contains(reply, "ok")) return kCreated;
  return kRegisterFailed;
}

TZelUser LoginDefaults(const std::string& nick, const std::string& pw) {
  TZelUser u;
  u.Nick = nick;
  u.Pw = pw;
  return u;
}

bool ReadLoginReply(std::string_view reply, TZelUser& u) {
  // A reply containing "no" refuses the login. A reply with no first block is accepted, and u
  // keeps its values.
  if (Contains(reply, "no")) return false;
  auto block = FirstBlock(reply);
  if (!block) return true;
  auto v = SplitValues(*block);
  // Value 0 is not read. Positions 1..12 fill City through R06, and each missing one keeps u's
  // current value.
  u.City = Text(v, 1, u.City);
  u.Country1 = Text(v, 2, u.Country1);
  u.Country2 = Text(v, 3, u.Country2);
  if (v.size() > 4 && !v[4].empty()) u.Sex = std::string(1, v[4][0]);
  u.EMail = Text(v, 5, u.EMail);
  u.DateR = Text(v, 6, u.DateR);
  u.R01 = Text(v, 7, u.R01);
  u.R02 = Text(v, 8, u.R02);
  u.R03 = Text(v, 9, u.R03);
  // && stops at the first bad number, so the R fields after it keep their old values.
  return Int(v, 10, u.R04) && Int(v, 11, u.R05) && Int(v, 12, u.R06);
}

std::array<TZelTop10, 10> ReadRatingTopReply(std::string_view reply) {
  std::array<TZelTop10, 10> rows{};
  auto entries = ListEntries(reply);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    auto v = SplitValues(entries[i]);
    TZelTop10& row = rows[i];
    // Only positions 2, 3, 5, 6 and 7 are read. Rows without an entry stay default, and a rating
    // that fails to parse becomes 0 rather than failing the read.
    row.Nick = Text(v, 2, row.Nick);
    row.City = Text(v, 3, row.City);
    row.Country = Text(v, 5, row.Country);
    row.Sex = FirstChar(v, 6, row.Sex);
    if (!Real(v, 7, row.Rating)) row.Rating = 0;
  }
  return rows;
}

std::optional<long long> ReadNumberReply(std::string_view reply) { return NumberReply(reply); }

std::optional<long long> ReadBalanceReply(std::string_view reply) {
  if (Contains(reply, "no")) return std::nullopt;
  auto block = FirstBlock(reply);
  if (!block) return std::nullopt;
  // Nothing comes back for a "no" reply or a reply without a block; otherwise the block must be a
  // whole number.
  return StrictInt(*block);
}

bool ReadOkReply(std::string_view reply) { return Contains(reply, "ok"); }

std::optional<TInfo14> ReadProfileReply(std::string_view reply) {
  if (Contains(reply, "no")) return std::nullopt;
  TInfo14 info;
  auto block = FirstBlock(reply);
  if (!block) return info;
  // Values are split on '~', so a '~' inside a text would split it in two; CleanProfile replaces
  // it with a blank.
  auto v = SplitValues(*block, '~');
  for (std::size_t i = 0; i < kWireOrder.size(); ++i) info.texts[kWireOrder[i]] = Text(v, i + 1, "");
  return info;
}

bool ReadGameStatsReply(std::string_view reply, TZelGame& g) {
  // Kon, Score, Sessions, R1, Rating, PlayNow and R2 are reset first, so a reply without a block
  // reads as an empty record. Best and KonL keep what g held unless the reply gives them.
  g.Kon = g.Score = g.Sessions = g.R1 = 0;
  g.Rating = 0;
  g.PlayNow = 'N';
  g.R2 = "#";
  auto block = FirstBlock(reply);
  if (!block) return true;
  auto v = SplitValues(*block);
  if (!(Int(v, 1, g.Kon) && Int(v, 2, g.Best) && Real(v, 3, g.Rating) && Int(v, 4, g.Sessions) &&
        Int(v, 5, g.KonL) && Int(v, 6, g.Score) && Int(v, 7, g.R1)))
    return false;
  g.R2 = Text(v, 8, g.R2);
  return true;
}

std::array<TZelRecord, 10> EmptyTopTen(int table) {
  std::array<TZelRecord, 10> rows{};
  for (auto& r : rows) r.GID = table;
  return rows;
}

bool ReadTopTenReply(std::string_view reply, int table, std::array<TZelRecord, 10>& rows) {
  // Rows start empty and tagged with the table. Value 2 of each entry is not read.
  rows = EmptyTopTen(table);
  auto entries = ListEntries(reply);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    auto v = SplitValues(entries[i]);
    TZelRecord& r = rows[i];
    if (!Int(v, 1, r.Place) || !Int(v, 3, r.Score)) return false;
    r.Nick = Text(v, 4, r.Nick);
    r.Country = Text(v, 5, r.Country);
    r.City = Text(v, 6, r.City);
    r.R07 = Text(v, 7, r.R07);
    r.R08 = Text(v, 8, r.R08);
    r.R09 = Text(v, 9, r.R09);
    r.R10 = Text(v, 10, r.R10);
  }
  return true;
}

bool ReadReportReply(std::string_view reply) { return ReportAccepted(reply); }

bool ReadStatsReply(std::string_view reply, TZelStat& s) {
  s = TZelStat{};
  auto entries = ListEntries(reply);
  if (entries.empty()) return true;
  auto v = SplitValues(entries[0]);
  // Positions 1..3 are Stat1..Stat3 and 4 is the Stat4 text. StatX follows from position 5, then
  // StatY at 17 and StatZ at 18.
  if (!Int(v, 1, s.Stat1) || !Int(v, 2, s.Stat2) || !Int(v, 3, s.Stat3)) return false;
  s.Stat4 = Text(v, 4, "");
  for (std::size_t i = 0; i < s.StatX.size(); ++i) {
    if (!Int(v, 5 + i, s.StatX[i])) return false;
  }
  if (!Int(v, 17, s.StatY)) return false;
  s.StatZ = Text(v, 18, "");
  return true;
}

TInfo14 CleanProfile(TInfo14 info) {
  for (auto& t : info.texts) {
    for (char& c : t) {
      // '~' separates profile values in ReadProfileReply, so a text saved with one would read back
      // split.
      if (c == '$' || c == '~') c = ' ';
    }
  }
  return info;
}

}  // namespace belvane::online
