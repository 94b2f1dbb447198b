// The club service's operations: a decoded request and its caller in, a reply out. All trust
// decisions live here (sessions, the Zels rules, the statistics and score-table checks); the
// storage keeps them atomic and the HTTP shell only carries bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "service/passwords.h"
#include "service/rate_limiter.h"
#include "service/store.h"
#include "service/wire.h"

namespace belvane::service {

inline constexpr std::string_view kSessionCookie = "BelvaneSession";
inline constexpr std::int64_t kSessionSeconds = 30LL * 24 * 3600;
// Table numbers of the game's score tables at the records service.
inline constexpr int kDesktopTable = 6;
inline constexpr int kMobileTable = 106;
inline constexpr int kAccountTable = 306;
inline constexpr int kChatTable = 100;
inline constexpr int kGameNumber = 6;
// The tournament: tables shown in the lobby, and the largest table number a table server runs.
inline constexpr int kLobbyTables = 10;
inline constexpr int kMaxTourTables = 1000;
// Settings of the tournament in the club's storage, written by the table server when it starts.
inline constexpr const char* kTourStatusKey = "tour-status";        // "Y" while the tables run
inline constexpr const char* kTourWelcomeKey = "tour-welcome";      // the lobby's welcome line
inline constexpr const char* kTourAddressKey = "tour-address";      // the game server's address
inline constexpr const char* kTourBasePortKey = "tour-base-port";   // table t on base port + t
inline constexpr const char* kTourOrganiserKey = "tour-organiser";  // exempt from the same-address rule
// A table server whose heartbeat is older than this is taken for stopped: its tables are off.
inline constexpr std::int64_t kTourServerStaleSeconds = 15;

struct Caller {
  std::string address;
  std::string sessionToken;  // from the session cookie; empty without one
  std::int64_t now = 0;      // seconds since the epoch
};

struct Reply {
  int status = 200;  // anything else is a failed exchange for the client ("No Connect")
  std::string body;  // Windows-1251 bytes
  std::string newSession;  // a token to set as the session cookie
};

class ClubService {
 public:
  // `hashLimiter`, when given, bounds per caller address the Argon2id work (registrations and
  // password checks that are not already known right), so guessing cannot eat the CPU.
  ClubService(ClubStore& store, PasswordHasher& hasher, RateLimiter* hashLimiter = nullptr)
      : store_(store), hasher_(hasher), hashLimiter_(hashLimiter) {}

  Reply Handle(Role role, std::string_view body, const Caller& caller);
  Reply Handle(const Request& request, const Caller& caller);

 private:
  Reply Register(const Request& r, const Caller& c);
  Reply Login(const Request& r, const Caller& c);
  Reply RatingTop();
  Reply Place(const Request& r);
  Reply MemberCount();
  Reply ReadBalance(const Request& r, const Caller& c);
  Reply AddToBalance(const Request& r, const Caller& c);
  Reply ReadProfile(const Request& r);
  Reply SaveProfile(const Request& r, const Caller& c);
  Reply ReadGameStats(const Request& r, const Caller& c);
  Reply SaveGameStats(const Request& r, const Caller& c);
  Reply RecordCount(const Request& r);
  Reply TopTen(const Request& r);
  Reply TopTenFor(const Request& r);
  Reply Submit(const Request& r, const Caller& c);
  Reply Report(const Request& r);
  Reply ReadStats(const Request& r);
  Reply ReadTables(const Request& r, const Caller& c);
  Reply ReadServerInfo(const Request& r, const Caller& c);
  // -1: the storage failed; 1: a live table server runs the table (or the tournament is switched on
  // by hand for the lobby's ten tables); 0: nobody serves it.
  int TableServed(int table, std::int64_t now);
  Reply JoinTable(const Request& r, const Caller& c);
  Reply ReadClient(const Request& r, const Caller& c);
  Reply ReadTourRating(const Request& r);
  Reply ReadTourTop(const Request& r);
  Reply ReadTourPlace(const Request& r);
  std::string Setting(const char* key, const std::string& fallback);

  // The signed-in account of the caller when it is `nick`'s; nothing otherwise.
  bool SessionOf(const Caller& c, std::string_view nick, Account& account, bool& failed);
  // The account when `nick` exists and `password` is its password; Conflict when the caller
  // has used up its password checks for now.
  StoreStatus VerifyPassword(std::string_view nick, std::string_view password, const Caller& c, Account& account);
  bool MayHash(const Caller& c);

  ClubStore& store_;
  PasswordHasher& hasher_;
  RateLimiter* hashLimiter_;
};

// A Reply telling a caller to slow down (an HTTP error for the client).
Reply SlowDown();
// A Reply carrying a storage failure: an HTTP error the client reads as "No Connect".
Reply Unavailable();

}  // namespace belvane::service
