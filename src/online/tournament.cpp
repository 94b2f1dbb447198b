// The tournament's requests, reply readers and lobby rules (see tournament.h).
#include "online/tournament.h"

#include <algorithm>

#include "engine/cp1251.h"

namespace belvane::online {
namespace {

// The game number as text. It is sent in the "gid" field and appended to operation names such as
// "readrating".
const std::string kGid = std::to_string(kGameNumber);

// Every tournament request goes to the Tournament role. A time-out of 0 leaves the transport's
// default.
Request Make(Style style, Fields fields, int timeout = 0) {
  Request r;
  r.role = Role::Tournament;
  r.style = style;
  r.fields = std::move(fields);
  r.readTimeoutMs = timeout;
  return r;
}

// Value n is converted from CP1251 to UTF-8. A missing value yields the fallback, so a short entry
// keeps the record's defaults.
std::string Text(const std::vector<std::string>& v, std::size_t n, const std::string& fallback) {
  return n < v.size() ? Cp1251ToUtf8(v[n]) : fallback;
}

// A missing value leaves out untouched and counts as success. A present value that is not a strict
// integer fails.
bool Int(const std::vector<std::string>& v, std::size_t n, long long& out) {
  if (n >= v.size()) return true;
  auto value = StrictInt(v[n]);
  if (!value) return false;
  out = *value;
  return true;
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so the two-byte "é" counts as
// one.
std::size_t CharCount(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

Request ReadTablesRequest() {
  return Make(Style::Encoded, {{"readtable410", kGid}, {"gid", kGid}}, kListReadTimeoutMs);
}

Request ReadServerInfoRequest() { return Make(Style::Encoded, {{"serverinforead", "0"}, {"gid", kGid}}); }

TZelClient VacantClient(char sex) {
  TZelClient c;
  c.Nick = c.Country = c.City = c.IP = "X";
  c.Sex = sex;
  return c;
}

Request JoinTableRequest(int table, int seat, SeatAction action, const TZelClient& who) {
  const std::string s = std::to_string(seat);
  return Make(Style::Raw, {{"client4on" + s, "0"},
                           {"gid", kGid},
                           {"num", std::to_string(table)},
                           {"can", std::to_string(static_cast<int>(action))},
                           {"nick" + s, who.Nick},
                           {"score" + s, std::to_string(who.Score)},
                           {"kon" + s, std::to_string(who.Kon)},
                           {"rating" + s, std::to_string(who.Rating)},
                           {"country" + s, who.Country},
                           {"city" + s, who.City},
                           {"sex" + s, std::string(1, who.Sex)},
                           {"ip" + s, who.IP}});
}

Request ReadClientRequest(int table, int seat) {
  return Make(Style::Encoded,
              {{"readclient" + std::to_string(seat), "0"}, {"gid", kGid}, {"num", std::to_string(table)}});
}

Request ReadTourRatingRequest(const std::string& nick) {
  return Make(Style::Raw, {{"readrating" + kGid, "0"}, {"nick", nick}});
}

Request ReadTourTopRequest(TourKey key) {
  // The key's letter follows "top10", so the Score top ten asks for "top10s" plus the game number.
  return Make(Style::Encoded, {{"top10" + std::string(1, static_cast<char>(key)) + kGid, "0"}, {"nick", "z"}},
              kListReadTimeoutMs);
}

Request ReadTourPlaceRequest(TourKey key, long long value) {
  // Each key sends its value in its own field: score1, rating1 or kon1.
  const char* field = key == TourKey::Score ? "score1" : key == TourKey::Rating ? "rating1" : "kon1";
  return Make(Style::Raw,
              {{"place" + std::string(1, static_cast<char>(key)) + kGid, "0"}, {field, std::to_string(value)}});
}

bool ReadTablesReply(std::string_view reply, TourTables& tables) {
  // Resetting first means tables the reply does not reach keep their defaults. At most 10 entries
  // are read.
  tables = TourTables{};
  auto entries = ListEntries(reply);
  for (std::size_t i = 0; i < entries.size() && i < tables.size(); ++i) {
    auto v = SplitValues(entries[i]);
    // The entries come in reverse order: entry 0 fills index 9 (table 10), and entry 9 fills index
    // 0 (table 1).
    TZelTable_4& t = tables[tables.size() - 1 - i];
    t.IP = Text(v, 2, t.IP);
    if (!Int(v, 3, t.Port)) return false;
    t.Free = Text(v, 4, t.Free);
    if (!Int(v, 5, t.R1)) return false;
    t.R2 = Text(v, 6, t.R2);
    for (std::size_t k = 0; k < 4; ++k) {
      TZelTable_4::Seat& s = t.Seats[k];
      // Each seat takes eight values starting at 7 + 8k: seat 0 uses values 7 to 14 and seat 3
      // uses values 31 to 38.
      const std::size_t b = 7 + 8 * k;
      s.Nick = Text(v, b, s.Nick);
      if (!Int(v, b + 1, s.Score) || !Int(v, b + 2, s.Kon) || !Int(v, b + 3, s.Rating)) return false;
      s.Country = Text(v, b + 4, s.Country);
      s.City = Text(v, b + 5, s.City);
      s.Sex = Text(v, b + 6, s.Sex);
      s.IP = Text(v, b + 7, s.IP);
    }
  }
  return true;
}

std::optional<ServerInfo> ReadServerInfoReply(std::string_view reply) {
  auto block = FirstBlock(reply);
  if (!block) return std::nullopt;
  auto v = SplitValues(*block);
  ServerInfo info;
  // The status is the first character of value 1, and stays 'X' when that value is missing or
  // empty.
  if (v.size() > 1 && !v[1].empty()) info.status = v[1][0];
  info.welcome = Text(v, 2, "");
  for (char& c : info.welcome) {
    if (c == '_') c = ' ';
  }
  info.organiser = Text(v, 3, "");
  // "X" stands for no organiser.
  if (info.organiser == "X") info.organiser.clear();
  return info;
}

JoinResult ReadJoinTableReply(std::string_view reply) {
  // "is" is tested before "ok", so a reply holding both reads as a taken seat.
  if (ContainsAnywhere(reply, "is")) return kSeatTaken;
  return ContainsAnywhere(reply, "ok") ? kJoined : kJoinFailed;
}

std::optional<TZelClient> ReadClientReply(std::string_view reply) {
  TZelClient c;
  auto block = FirstBlock(reply);
  // With no block the default client is returned rather than nothing. Nothing comes back only when
  // a number fails to convert.
  if (!block) return c;
  auto v = SplitValues(*block);
  c.Nick = Text(v, 1, "");
  if (!Int(v, 2, c.Score) || !Int(v, 3, c.Kon) || !Int(v, 4, c.Rating)) return std::nullopt;
  c.Country = Text(v, 5, "");
  c.City = Text(v, 6, "");
  if (v.size() > 7 && !v[7].empty()) c.Sex = v[7][0];
  c.IP = Text(v, 8, "");
  return c;
}

// Walks one UTF-8 sequence at a time, a lead byte plus its continuation bytes. It drops sequences
// led by a control byte (below 0x20 or 0x7F) or by a stray continuation byte, and stops once 12
// characters are kept.
std::string SeatNick(std::string_view utf8) {
  std::string out;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t len = 1;
    while (i + len < utf8.size() && (static_cast<unsigned char>(utf8[i + len]) & 0xC0) == 0x80) ++len;
    if (lead >= 0x20 && lead != 0x7F && (lead & 0xC0) != 0x80) {
      if (chars == kSeatNickChars) break;
      out.append(utf8.substr(i, len));
      ++chars;
    }
    i += len;
  }
  return out;
}

std::int32_t TourScoreChange(long long now, long long before) {
  // Scores beyond a billion are nobody's: both are held there before the subtraction.
  constexpr long long kLimit = 1'000'000'000;
  // For example, now 3e9 and before -5 become 1e9 and -5. The change 1000000005 is clamped again
  // to 1e9, which fits in int32.
  const long long change = std::clamp(now, -kLimit, kLimit) - std::clamp(before, -kLimit, kLimit);
  return static_cast<std::int32_t>(std::clamp(change, -kLimit, kLimit));
}

std::optional<TZelClient> ReadTourRatingReply(std::string_view reply) {
  auto block = FirstBlock(reply);
  if (!block) return std::nullopt;
  auto v = SplitValues(*block);
  TZelClient c;
  // Fewer than two pieces means no score value at all. When a score is present but Kon or Rating
  // is missing, those stay 0.
  if (v.size() < 2 || !Int(v, 1, c.Score) || !Int(v, 2, c.Kon) || !Int(v, 3, c.Rating)) return std::nullopt;
  return c;
}

bool ReadTourTopReply(std::string_view reply, std::array<TourTopRow, 10>& rows) {
  rows = {};
  auto entries = ListEntries(reply);
  for (std::size_t i = 0; i < entries.size() && i < rows.size(); ++i) {
    auto v = SplitValues(entries[i]);
    TourTopRow& r = rows[i];
    if (!Int(v, 1, r.Place)) return false;
    r.Nick = Text(v, 2, "");
    r.City = Text(v, 3, "");
    r.Country = Text(v, 4, "");
    if (v.size() > 5 && !v[5].empty()) r.Sex = v[5][0];
    if (!Int(v, 6, r.Value)) return false;
  }
  return true;
}

int WelcomeFontHeight(std::string_view utf8) {
  const std::size_t n = CharCount(utf8);
  // For example, 39 characters give 28, 40 give 24 and 55 give 20.
  return n > 54 ? 20 : n > 39 ? 24 : 28;
}

SeatButton SeatRule(const TZelTable_4& table, int tableNumber, int seat, int ownTable, int ownSeat) {
  SeatButton b;
  const bool seated = ownTable != 0;
  // Seats are numbered 1 to 4.
  const TZelTable_4::Seat& s = table.Seats[static_cast<std::size_t>(seat - 1)];
  if (!s.Free()) {
    const bool mine = ownTable == tableNumber && ownSeat == seat;
    // The player's own seat offers LogOff only on seats 1 to 3; an own seat 4 shows as Taken.
    if (mine && seat <= 3) {
      b.kind = SeatButton::Kind::LogOff;
      b.enabled = true;
    } else {
      b.kind = SeatButton::Kind::Taken;
      b.nick = s.Nick;
      b.rating = s.Rating;
    }
    return b;
  }
  // Seats fill in order: a free seat is offered only when the seat before it is taken, and enabled
  // only for a player seated nowhere. With seat 1 taken, seat 2 is TakePlace and seat 3 is Free.
  const bool previousTaken = seat == 1 || !table.Seats[static_cast<std::size_t>(seat - 2)].Free();
  b.kind = previousTaken ? SeatButton::Kind::TakePlace : SeatButton::Kind::Free;
  b.enabled = !seated && previousTaken;
  return b;
}

bool SameAddressRefused(std::string_view seatIp, std::string_view ownIp, std::string_view gameServer,
                        bool organiser) {
  // An empty own address is never refused.
  return !ownIp.empty() && seatIp == ownIp && gameServer != "127.0.0.1" && !organiser;
}

}  // namespace belvane::online
