// The online tournament's records, its service operations (requests and reply readers) and
// the lobby's rules: seat buttons, the welcome line, the same-address rule. Pure; the lobby
// window and the transport live above this layer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "online/operations.h"

namespace belvane::online {

// A player as the tournament service knows him. Texts are UTF-8.
struct TZelClient {
  std::string Nick, Country, City;
  long long Score = 0, Kon = 0, Rating = 0;
  char Sex = 'M';
  std::string IP;
};

// One table of four seats; a seat is free while its nick is "X".
struct TZelTable_4 {
  struct Seat {
    std::string Nick = "X";
    long long Score = 0, Kon = 0, Rating = 0;
    std::string Country = "X", City = "X", Sex = "M", IP = "X";
    bool Free() const { return Nick == "X"; }
  };
  std::string IP = "0.0.0.0";
  long long Port = 0;
  std::string Free = "X";
  long long R1 = 0;
  std::string R2 = "X";
  std::array<Seat, 4> Seats{};
};

inline constexpr int kTourTables = 10;
using TourTables = std::array<TZelTable_4, kTourTables>;  // tables 1..10 at index 0..9

// JoinTable's action ("can").
enum class SeatAction { Clear = 0, Take = 1, Leave = 2 };
// JoinTable's result.
enum JoinResult { kJoined = 0, kJoinFailed = 1, kSeatTaken = 2 };
// The key of a tournament top ten or place.
enum class TourKey : char { Score = 's', Rating = 'r', Games = 'k' };

Request ReadTablesRequest();
Request ReadServerInfoRequest();
// The record of "X" values (sex "X" when leaving, "M" when clearing) for actions 2 and 0.
TZelClient VacantClient(char sex);
Request JoinTableRequest(int table, int seat, SeatAction action, const TZelClient& who);
Request ReadClientRequest(int table, int seat);
Request ReadTourRatingRequest(const std::string& nick);
Request ReadTourTopRequest(TourKey key);
Request ReadTourPlaceRequest(TourKey key, long long value);

// Tables from the list entries, the first entry to table 10; false when a number does not
// convert (tables before it stay filled, the rest keep their defaults).
bool ReadTablesReply(std::string_view reply, TourTables& tables);
struct ServerInfo {
  char status = 'X';    // 'Y': the tournament's game server is on
  std::string welcome;  // "_" already turned into blanks
  // The third value, which the club adds: the organiser nick, exempt from the same-address rule
  // and allowed to type the game server address; empty when the club names none.
  std::string organiser;
};
std::optional<ServerInfo> ReadServerInfoReply(std::string_view reply);
JoinResult ReadJoinTableReply(std::string_view reply);
// Defaults: Nick, Country, City empty, Rating 0, Sex 'M'. Nothing when a number does not convert.
std::optional<TZelClient> ReadClientReply(std::string_view reply);
// Score, Kon and Rating of the player; nothing when the reply holds no score.
std::optional<TZelClient> ReadTourRatingReply(std::string_view reply);
// A seat's nick from the service as the table shows it (plates, notices, history): control
// characters dropped, cut to the club's longest nick of kSeatNickChars characters.
inline constexpr std::size_t kSeatNickChars = 12;
std::string SeatNick(std::string_view utf8);
// The change of a tournament score between two readings, kept within the history's range
// whatever the replies held.
std::int32_t TourScoreChange(long long now, long long before);
struct TourTopRow {
  long long Place = 0;
  std::string Nick, City, Country;  // Country: the flag code
  char Sex = 'M';
  long long Value = 0;
  bool Empty() const { return Nick.empty(); }
};
bool ReadTourTopReply(std::string_view reply, std::array<TourTopRow, 10>& rows);

// The welcome line's font height: 28, 24 above 39 characters, 20 above 54.
int WelcomeFontHeight(std::string_view utf8);

// One seat button of the lobby. `ownTable`/`ownSeat` are 0 when the player has no seat.
struct SeatButton {
  enum class Kind { Taken, LogOff, TakePlace, Free, ServerOff };
  Kind kind = Kind::ServerOff;
  std::string nick;  // Taken: the caption is nick + " : " + rating
  long long rating = 0;
  bool enabled = false;
};
SeatButton SeatRule(const TZelTable_4& table, int tableNumber, int seat, int ownTable, int ownSeat);

// The same-address rule: a second seat from one external address is refused, except when the
// game server is on loopback or the player is the organiser.
bool SameAddressRefused(std::string_view seatIp, std::string_view ownIp, std::string_view gameServer,
                        bool organiser);

}  // namespace belvane::online
