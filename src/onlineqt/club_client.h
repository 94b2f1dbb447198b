// The service operations as asynchronous calls over the shared web client, each reading its
// reply with the online layer's pure readers, and the sequences the windows run: the rated
// game's pre-charge and settlement, the cycle entry with its prize, the Zels transfer and the
// chat post. Every callback runs on the event loop; nothing here blocks.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "online/operations.h"
#include "onlineqt/web_client.h"

namespace belvane::onlineqt {

template <typename... T>
using Then = std::function<void(T...)>;

class ClubClient {
 public:
  explicit ClubClient(WebClient& web) : web_(web) {}
  WebClient& Web() { return web_; }

  void Register(const online::TZelUser& user, Then<online::RegisterResult> done);
  void Login(const std::string& nick, const std::string& pw, Then<bool, online::TZelUser> done);
  void ReadRatingTop(Then<bool, std::array<online::TZelTop10, 10>> done);
  void ReadPlace(double rating, Then<std::optional<long long>> done);
  void ReadMemberCount(Then<std::optional<long long>> done);
  void ReadBalance(const std::string& nick, Then<std::optional<long long>> done);
  void AddToBalance(const std::string& nick, long long amount, Then<bool> done);
  void ReadProfile(const std::string& nick, Then<std::optional<online::TInfo14>> done);
  void SaveProfile(const std::string& nick, const online::TInfo14& info, Then<bool> done);
  // `game` supplies the fields the reply does not carry.
  void ReadGameStats(const std::string& nick, const std::string& pw, online::TZelGame game,
                     Then<bool, online::TZelGame> done);
  void SaveGameStats(const std::string& nick, const std::string& pw, const online::TZelGame& game, Then<bool> done);
  void ReadRecordCount(int table, Then<std::optional<long long>> done);
  void ReadTopTen(int table, Then<bool, std::array<online::TZelRecord, 10>> done);
  void ReadTopTenFor(int table, const std::string& nick, const std::string& city,
                     Then<bool, std::array<online::TZelRecord, 10>> done);
  void SubmitResult(int table, const std::string& nick, const std::string& city, const std::string& country,
                    long long score, const std::string& sex, const std::string& r9, const std::string& r10,
                    Then<std::optional<long long>> done);
  void ReportStart(bool firstStart, Then<bool> done);
  void ReportLike(const std::string& nick, Then<bool> done);
  void ReportGame(const std::array<long long, 12>& counters, Then<bool> done);
  void ReadStats(Then<bool, online::TZelStat> done);

 private:
  WebClient& web_;
};

// Waits between the pre-charge's attempts (a test may shorten them).
struct RetryWaits {
  int firstMs = 2000;
  int secondMs = 3000;
};

// Before a rated game: ReadGameStats, then SaveGameStats of the pre-charged record, tried three
// times with `wrong` (the "WWrongs" sound) after each failure and the waits between. `done`
// gets whether the game may begin and the record as read (the program's own copy).
void PreCharge(ClubClient& club, const std::string& nick, const std::string& pw, online::TZelGame kept,
               std::function<void()> wrong, Then<bool, online::TZelGame> done, RetryWaits waits = {});

// After a rated game: ReadGameStats, then SaveGameStats of the settled record. `done` gets
// whether it was saved and the record now held (the settled one, or `kept` when not saved).
void Settle(ClubClient& club, const std::string& nick, const std::string& pw, online::TZelGame kept,
            long long gameScore, long long scoreAfter, Then<bool, online::TZelGame> done);

// A completed account cycle: SubmitResult to the account table, the prize for the top ten and
// the balance read again.
struct CycleEntry {
  bool submitted = false;
  long long place = -1;
  int prize = 0;                     // -1 when the prize could not be credited
  std::optional<long long> balance;  // read again unless the prize failed
};
void EnterCycle(ClubClient& club, const online::TZelUser& user, long long score, Then<CycleEntry> done);

// The Zels transfer after the player confirmed it.
enum class TransferOutcome { Done, NotEnough, Empty, NoConnect, UnknownMember, DebitFailed };
std::optional<TransferOutcome> TransferPrecheck(long long amount, long long balance);
void Transfer(ClubClient& club, const std::string& nick, long long amount, const std::string& recipient,
              Then<TransferOutcome, std::optional<long long>> done);

// A chat post: the newest number is read, the message posted under the next one.
struct Passport {
  std::string nick, city, countryCode, sex;
};
void PostChat(ClubClient& club, const Passport& passport, const std::string& message, const std::string& stamp,
              Then<bool, long long> done);

}  // namespace belvane::onlineqt
