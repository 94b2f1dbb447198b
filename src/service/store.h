// The club's storage behind one interface: accounts, sessions, statistics, score tables,
// Zels, news and served files. Implementations keep every invariant inside their own
// transactions (a transfer moves Zels in one step; a statistics save only lands on the record
// it was judged against), so that several service processes may share one database.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/rules.h"

namespace belvane::service {

enum class StoreStatus { Ok, NotFound, Conflict, Refused, Failed };

struct Account {
  std::int64_t id = 0;
  std::string nick, pwHash, city, country1, country2, sex, email, dater, r01, r02, r03;
  std::int64_t zels = 0, r05 = 0, r06 = 0;
};

inline constexpr std::size_t kProfileTexts = 14;
struct Profile {
  std::array<std::string, kProfileTexts> texts;  // in wire order: Name1 .. YouTube
};

struct RatingRow {
  std::string nick, city, country1, country2, sex;
  double rating = 0;
};

struct RecordRow {
  std::int64_t id = 0;
  int gid = 0;
  std::int64_t score = 0;
  std::string nick, country, city, r07, r08, r09, r10;
  std::int64_t place = 0;
};

struct StatsRow {
  std::int64_t stat1 = 0, stat2 = 0, stat3 = 0;
  std::string stat4;
  std::array<std::int64_t, 12> x{};
  std::int64_t y = 0;
  std::string z;
};

struct NewsItem {
  std::int64_t issue = 0;
  std::string title, body, postedAt;
};

struct StoredFile {
  std::string contentType;
  std::string bytes;
};

// A player as the tournament knows him: a seat's occupant, or a row of the tournament ratings.
struct TourClient {
  std::string nick, country, city, sex, ip;
  std::int64_t score = 0, kon = 0, rating = 0;
};

struct TourSeat {
  int table = 0, seat = 0;
  TourClient who;
  bool frozen = false;  // the table's game has started: the seat is kept until the table ends
};

// A table server and the tables it runs. `instance` tells two runs of one server apart.
struct TourServer {
  std::string id, instance;
  int firstTable = 1, lastTable = 10;
  std::int64_t heartbeat = 0;
};

// The key of a tournament top ten or place: score, rating or games.
enum class TourKey { Score, Rating, Games };

class ClubStore {
 public:
  virtual ~ClubStore() = default;

  // Accounts. CreateAccount: Conflict when the nick (compared without case) is taken.
  virtual StoreStatus CreateAccount(Account& account) = 0;
  virtual StoreStatus FindAccount(std::string_view nick, Account& out) = 0;
  virtual StoreStatus CountAccounts(std::int64_t& out) = 0;
  virtual StoreStatus RatingTop(int limit, std::vector<RatingRow>& out) = 0;
  virtual StoreStatus PlaceOfRating(double rating, std::int64_t& out) = 0;
  virtual StoreStatus ReadProfile(std::int64_t account, Profile& out) = 0;
  virtual StoreStatus SaveProfile(std::int64_t account, const Profile& profile) = 0;

  // Statistics with a version: WriteGameStats is Conflict when the record moved since it was
  // read. A completed cycle's score is kept for the score-table entry that follows.
  virtual StoreStatus ReadGameStats(std::int64_t account, GameStats& out, std::int64_t& version) = 0;
  virtual StoreStatus WriteGameStats(std::int64_t account, const GameStats& stats, std::int64_t version,
                                     std::optional<std::int64_t> cycleScore) = 0;

  // Zels. Every change is a move between two holders; the club's treasury is the holder that
  // issues prizes and top-ups, so members' balances plus the treasury always sum to zero.
  virtual StoreStatus Balance(std::int64_t account, std::int64_t& out) = 0;
  // Refused when the payer has less than `amount`.
  virtual StoreStatus Transfer(std::int64_t from, std::int64_t to, std::int64_t amount) = 0;
  // The payer's own "minus" half of a transfer: matched with the transfer it confirms, or
  // kept until that arrives. Never moves Zels.
  virtual StoreStatus AcknowledgeDebit(std::int64_t from, std::int64_t amount) = 0;
  // Refused unless the account holds an unclaimed prize of exactly `amount`.
  virtual StoreStatus ClaimPrize(std::int64_t account, std::int64_t amount) = 0;
  // Treasury to account (negative: back to the treasury, Refused below zero).
  virtual StoreStatus Grant(std::int64_t account, std::int64_t amount) = 0;
  virtual StoreStatus TotalZels(std::int64_t& members, std::int64_t& treasury) = 0;

  // Sessions, by the digest of their token.
  virtual StoreStatus CreateSession(std::int64_t account, const std::string& digest, std::int64_t expires) = 0;
  virtual StoreStatus SessionAccount(const std::string& digest, std::int64_t now, std::int64_t& account) = 0;

  // Score tables. AddRecord fills row.id and row.place. AddChatMessage numbers the message
  // itself (row.score := newest + 1). AddCycleRecord enters an account's completed cycle: Refused
  // unless that cycle with that score waits to be entered; records the prize of the place.
  virtual StoreStatus AddRecord(RecordRow& row) = 0;
  virtual StoreStatus AddChatMessage(RecordRow& row) = 0;
  virtual StoreStatus AddCycleRecord(std::int64_t account, RecordRow& row) = 0;
  virtual StoreStatus TopTen(int gid, std::vector<RecordRow>& out) = 0;
  virtual StoreStatus TopTenFor(int gid, std::string_view nick, std::string_view city, std::vector<RecordRow>& out) = 0;
  virtual StoreStatus RecordCount(int gid, std::int64_t& out) = 0;

  // World statistics.
  virtual StoreStatus AddStats(int gid, std::int64_t starts, std::int64_t uniqueStarts,
                               const std::array<std::int64_t, 12>& games) = 0;
  virtual StoreStatus AddLike(int gid, std::string_view nick) = 0;
  virtual StoreStatus ReadStats(int gid, StatsRow& out) = 0;

  // The tournament: who sits at which seat of the game tables, and every player's tournament
  // score, games and rating (the rating is the mean game score, rounded).
  virtual StoreStatus TourSeats(std::vector<TourSeat>& out) = 0;  // the taken seats
  // Conflict when the seat is taken or the player already sits at a table.
  virtual StoreStatus TakeSeat(int table, int seat, const TourClient& who) = 0;
  // Frees a seat; with a nick only when that player holds it (Refused otherwise). A free seat is Ok.
  virtual StoreStatus FreeSeat(int table, int seat, std::string_view nick) = 0;
  // Frees every seat of a table (table 0: of every table).
  virtual StoreStatus FreeTable(int table) = 0;
  // The table's game has started with these players (absolute seats 1..4; an empty nick is
  // nobody's seat): its lobby seats become exactly them, playing, until the table is freed. A
  // player's seat at another table, taken meanwhile, goes.
  virtual StoreStatus FreezeTable(int table, const std::array<TourClient, 4>& players) = 0;
  // Each named player (absolute seats 1..4; an empty nick is nobody's seat) gets his seat's game
  // score and one more game, in one step.
  virtual StoreStatus RecordTourGame(const std::array<std::string, 4>& nicks,
                                     const std::array<std::int64_t, 4>& scores) = 0;
  // Table servers. Register: Conflict (with `holder` filled) when a live server of another
  // instance (heartbeat within `staleSeconds`) runs one of the tables; otherwise the server's row
  // is written, stale rows over its tables are dropped and the lobby seats of its tables freed.
  virtual StoreStatus RegisterTourServer(const TourServer& server, std::int64_t now, std::int64_t staleSeconds,
                                         TourServer& holder) = 0;
  // Renews the heartbeat; NotFound when the row is no longer this instance's.
  virtual StoreStatus TourServerBeat(const TourServer& server, std::int64_t now) = 0;
  // Removes this instance's row and frees the lobby seats of its tables.
  virtual StoreStatus UnregisterTourServer(const TourServer& server) = 0;
  virtual StoreStatus LiveTourServers(std::int64_t now, std::int64_t staleSeconds, std::vector<TourServer>& out) = 0;
  // NotFound for a player without a tournament game.
  virtual StoreStatus TourPlayer(std::string_view nick, TourClient& out) = 0;
  // Best first; nick, city, country (the account's flag code), sex and the three values.
  virtual StoreStatus TourTop(TourKey key, int limit, std::vector<TourClient>& out) = 0;
  // 1 + the players with a higher value.
  virtual StoreStatus TourPlace(TourKey key, std::int64_t value, std::int64_t& out) = 0;

  // News, files (packages, songs, station list), avatars and settings.
  virtual StoreStatus PostNews(const std::string& title, const std::string& body, std::int64_t& issue) = 0;
  virtual StoreStatus LatestNews(int limit, std::vector<NewsItem>& out) = 0;
  virtual StoreStatus PutFile(const std::string& path, const std::string& contentType, const std::string& bytes) = 0;
  virtual StoreStatus GetFile(const std::string& path, StoredFile& out) = 0;
  virtual StoreStatus ListFiles(const std::string& prefix, std::vector<std::string>& out) = 0;
  virtual StoreStatus PutAvatar(std::int64_t account, const std::string& jpeg) = 0;
  virtual StoreStatus GetAvatar(std::string_view nick, std::string& out) = 0;
  virtual StoreStatus SetSetting(const std::string& key, const std::string& value) = 0;
  virtual StoreStatus GetSetting(const std::string& key, std::string& out) = 0;
};

}  // namespace belvane::service
