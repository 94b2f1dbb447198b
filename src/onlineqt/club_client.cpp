/*
 * Each ClubClient method builds a request with the online layer, sends it through the shared
 * WebClient and turns the Exchange into the caller's result. If the exchange failed, the caller
 * gets a failure value instead: false, nullopt, kRegisterFailed or empty rows. The free functions
 * chain these calls: PreCharge reads the record and saves the pre-charged one with retries, Settle
 * reads then saves, EnterCycle submits then credits and rereads, Transfer credits the recipient
 * before debiting the sender, and PostChat numbers a message from the newest chat row. State
 * between steps lives in lambda captures or a shared PreChargeRun, and the ClubClient is captured
 * by reference.
 */
#include "onlineqt/club_client.h"

#include <QPointer>
#include <QTimer>

#include "online/account_rules.h"
#include "online/rating.h"

namespace belvane::onlineqt {

using namespace belvane::online;

namespace {

using Body = const Exchange&;

}  // namespace

void ClubClient::Register(const TZelUser& user, Then<RegisterResult> done) {
  web_.Send(RegisterAccountRequest(user), [done](Body e) { done(e.ok ? ReadRegisterReply(e.body) : kRegisterFailed); });
}

void ClubClient::Login(const std::string& nick, const std::string& pw, Then<bool, TZelUser> done) {
  web_.Send(LoginRequest(nick, pw), [done, nick, pw](Body e) {
    // The user starts from LoginDefaults and ReadLoginReply fills it from the reply; `done` gets
    // this user even when ok is false.
    TZelUser u = LoginDefaults(nick, pw);
    bool ok = e.ok && ReadLoginReply(e.body, u);
    done(ok, u);
  });
}

void ClubClient::ReadRatingTop(Then<bool, std::array<TZelTop10, 10>> done) {
  web_.Send(ReadRatingTopRequest(), [done](Body e) {
    // A failed exchange hands `done` a value-initialised array instead of reading the body.
    done(e.ok, e.ok ? ReadRatingTopReply(e.body) : std::array<TZelTop10, 10>{});
  });
}

void ClubClient::ReadPlace(double rating, Then<std::optional<long long>> done) {
  web_.Send(ReadPlaceRequest(rating), [done](Body e) { done(e.ok ? ReadNumberReply(e.body) : std::nullopt); });
}

void ClubClient::ReadMemberCount(Then<std::optional<long long>> done) {
  web_.Send(ReadMemberCountRequest(), [done](Body e) { done(e.ok ? ReadNumberReply(e.body) : std::nullopt); });
}

void ClubClient::ReadBalance(const std::string& nick, Then<std::optional<long long>> done) {
  web_.Send(ReadBalanceRequest(nick), [done](Body e) { done(e.ok ? ReadBalanceReply(e.body) : std::nullopt); });
}

void ClubClient::AddToBalance(const std::string& nick, long long amount, Then<bool> done) {
  web_.Send(AddToBalanceRequest(nick, amount), [done](Body e) { done(e.ok && ReadOkReply(e.body)); });
}

void ClubClient::ReadProfile(const std::string& nick, Then<std::optional<TInfo14>> done) {
  web_.Send(ReadProfileRequest(nick), [done](Body e) { done(e.ok ? ReadProfileReply(e.body) : std::nullopt); });
}

void ClubClient::SaveProfile(const std::string& nick, const TInfo14& info, Then<bool> done) {
  web_.Send(SaveProfileRequest(nick, CleanProfile(info)), [done](Body e) { done(e.ok && ReadOkReply(e.body)); });
}

void ClubClient::ReadGameStats(const std::string& nick, const std::string& pw, TZelGame game,
                               Then<bool, TZelGame> done) {
  // `game` is a by-value copy and the lambda is mutable, so ReadGameStatsReply can fill it in
  // place. Fields the reply lacks keep the caller's values.
  web_.Send(ReadGameStatsRequest(nick, pw), [done, game](Body e) mutable {
    bool ok = e.ok && ReadGameStatsReply(e.body, game);
    done(ok, game);
  });
}

void ClubClient::SaveGameStats(const std::string& nick, const std::string& pw, const TZelGame& game, Then<bool> done) {
  web_.Send(SaveGameStatsRequest(nick, pw, game), [done](Body e) { done(e.ok && ReadOkReply(e.body)); });
}

void ClubClient::ReadRecordCount(int table, Then<std::optional<long long>> done) {
  web_.Send(ReadRecordCountRequest(table), [done](Body e) { done(e.ok ? ReadNumberReply(e.body) : std::nullopt); });
}

void ClubClient::ReadTopTen(int table, Then<bool, std::array<TZelRecord, 10>> done) {
  web_.Send(ReadTopTenRequest(table), [done, table](Body e) {
    // Rows start from EmptyTopTen(table), so `done` always receives a full array, even when
    // reading fails.
    auto rows = EmptyTopTen(table);
    bool ok = e.ok && ReadTopTenReply(e.body, table, rows);
    done(ok, rows);
  });
}

void ClubClient::ReadTopTenFor(int table, const std::string& nick, const std::string& city,
                               Then<bool, std::array<TZelRecord, 10>> done) {
  web_.Send(ReadTopTenForRequest(table, nick, city), [done, table](Body e) {
    auto rows = EmptyTopTen(table);
    bool ok = e.ok && ReadTopTenReply(e.body, table, rows);
    done(ok, rows);
  });
}

void ClubClient::SubmitResult(int table, const std::string& nick, const std::string& city, const std::string& country,
                              long long score, const std::string& sex, const std::string& r9, const std::string& r10,
                              Then<std::optional<long long>> done) {
  web_.Send(SubmitResultRequest(table, nick, city, country, score, sex, r9, r10),
            [done](Body e) { done(e.ok ? ReadNumberReply(e.body) : std::nullopt); });
}

void ClubClient::ReportStart(bool firstStart, Then<bool> done) {
  web_.Send(ReportStartRequest(firstStart), [done](Body e) { done(e.ok && ReadReportReply(e.body)); });
}

void ClubClient::ReportLike(const std::string& nick, Then<bool> done) {
  web_.Send(ReportLikeRequest(nick), [done](Body e) { done(e.ok && ReadReportReply(e.body)); });
}

void ClubClient::ReportGame(const std::array<long long, 12>& counters, Then<bool> done) {
  web_.Send(ReportGameRequest(counters), [done](Body e) { done(e.ok && ReadReportReply(e.body)); });
}

void ClubClient::ReadStats(Then<bool, TZelStat> done) {
  web_.Send(ReadStatsRequest(), [done](Body e) {
    TZelStat s;
    bool ok = e.ok && ReadStatsReply(e.body, s);
    done(ok, s);
  });
}

namespace {

// State shared by the retry chain. `read` starts as the kept record and becomes the fetched one,
// `charged` is what gets saved, and `attempt` counts failed saves. A shared_ptr keeps it alive
// across timers and callbacks.
struct PreChargeRun {
  ClubClient& club;
  std::string nick, pw;
  TZelGame read, charged;
  std::function<void()> wrong;
  Then<bool, TZelGame> done;
  RetryWaits waits;
  int attempt = 0;
};

// Success passes `read`, not `charged`, to `done`. Each failure plays `wrong`, then waits before
// the next attempt: firstMs after the first failure, secondMs after the second. The third failure
// ends with false, so by default there are three saves with 2000 ms and then 3000 ms between them.
void SaveCharged(std::shared_ptr<PreChargeRun> run) {
  run->club.SaveGameStats(run->nick, run->pw, run->charged, [run](bool ok) {
    if (ok) return run->done(true, run->read);
    if (run->wrong) run->wrong();
    ++run->attempt;
    if (run->attempt >= 3) return run->done(false, run->read);
    const int wait = run->attempt == 1 ? run->waits.firstMs : run->waits.secondMs;
    // The WebClient is the timer's context, so if it is destroyed the pending retry is dropped.
    QTimer::singleShot(wait, Qt::PreciseTimer, &run->club.Web(), [run] { SaveCharged(run); });
  });
}

}  // namespace

void PreCharge(ClubClient& club, const std::string& nick, const std::string& pw, TZelGame kept,
               std::function<void()> wrong, Then<bool, TZelGame> done, RetryWaits waits) {
  auto run = std::make_shared<PreChargeRun>(PreChargeRun{club, nick, pw, kept, {}, std::move(wrong), std::move(done), waits});
  club.ReadGameStats(nick, pw, kept, [run](bool ok, TZelGame read) {
    // A failed read leaves `read` holding `kept`, so the caller gets its own record back.
    if (!ok) return run->done(false, run->read);
    run->read = read;
    run->charged = PreChargeRecord(read);
    SaveCharged(run);
  });
}

void Settle(ClubClient& club, const std::string& nick, const std::string& pw, TZelGame kept, long long gameScore,
            long long scoreAfter, Then<bool, TZelGame> done) {
  const long long keptKonL = kept.KonL;
  club.ReadGameStats(nick, pw, kept, [&club, nick, pw, kept, keptKonL, gameScore, scoreAfter, done](bool ok, TZelGame read) {
    if (!ok) return done(false, kept);
    // SettledRecord combines the freshly read record with the KonL from the program's own copy.
    TZelGame settled = SettledRecord(read, keptKonL, gameScore, scoreAfter);
    // A failed save hands back `kept`, not the settled record.
    club.SaveGameStats(nick, pw, settled, [done, settled, kept](bool saved) { done(saved, saved ? settled : kept); });
  });
}

void EnterCycle(ClubClient& club, const TZelUser& user, long long score, Then<CycleEntry> done) {
  club.SubmitResult(kAccountTable, user.Nick, user.City, user.Country1, score, user.Sex, "#", "#",
                    [&club, user, done](std::optional<long long> place) {
                      CycleEntry entry;
                      // A failed submission reports submitted false and place -1, and no balance
                      // is read.
                      if (!place) return done(entry);
                      entry.submitted = true;
                      entry.place = *place;
                      entry.prize = CyclePrize(*place);
                      auto readBalance = [&club, user, done](CycleEntry entry) {
                        club.ReadBalance(user.Nick, [done, entry](std::optional<long long> balance) mutable {
                          entry.balance = balance;
                          done(entry);
                        });
                      };
                      // Places outside 1 to 10 get nothing credited, although prize still holds
                      // CyclePrize's value; the balance is read again anyway.
                      if (entry.place < 1 || entry.place > 10) return readBalance(entry);
                      club.AddToBalance(user.Nick, entry.prize, [done, entry, readBalance](bool ok) mutable {
                        if (!ok) {
                          // A failed credit is marked by prize -1 and skips the balance read, so
                          // balance stays empty.
                          entry.prize = -1;
                          return done(entry);
                        }
                        readBalance(entry);
                      });
                    });
}

std::optional<TransferOutcome> TransferPrecheck(long long amount, long long balance) {
  // The order of checks matters. Amount 0 with balance -5 gives NotEnough, and amount 0 with
  // balance 10 gives Empty; nullopt means the transfer may go ahead.
  if (amount > balance) return TransferOutcome::NotEnough;
  if (amount <= 0) return TransferOutcome::Empty;
  return std::nullopt;
}

void Transfer(ClubClient& club, const std::string& nick, long long amount, const std::string& recipient,
              Then<TransferOutcome, std::optional<long long>> done) {
  club.ReadBalance(nick, [&club, nick, amount, recipient, done](std::optional<long long> balance) {
    if (!balance) return done(TransferOutcome::NoConnect, std::nullopt);
    // The server balance is checked again here; an amount above it stops before anything is
    // credited.
    if (*balance < amount) return done(TransferOutcome::NotEnough, balance);
    club.AddToBalance(recipient, amount, [&club, nick, amount, balance, done](bool credited) {
      // If the credit fails, the sequence stops before the sender is debited and reports the
      // balance read earlier.
      if (!credited) return done(TransferOutcome::UnknownMember, balance);
      // A failed debit does not stop the sequence. The balance is still reread, and DebitFailed
      // tells the caller the recipient was credited but the sender was not debited.
      club.AddToBalance(nick, -amount, [&club, nick, balance, done](bool debited) {
        club.ReadBalance(nick, [debited, balance, done](std::optional<long long> after) {
          // If the final read fails, the balance read before the transfer is reported.
          done(debited ? TransferOutcome::Done : TransferOutcome::DebitFailed, after ? after : balance);
        });
      });
    });
  });
}

void PostChat(ClubClient& club, const Passport& p, const std::string& message, const std::string& stamp,
              Then<bool, long long> done) {
  const std::string text = ChatText(message);
  // A message that ChatText reduces to empty is never sent.
  if (text.empty()) return done(false, 0);
  club.ReadTopTen(kChatTable, [&club, p, text, stamp, done](bool ok, const std::array<TZelRecord, 10>& rows) {
    if (!ok) return done(false, 0);
    // The new message's number is one above the Score of the first row; for example, Score 41
    // gives 42. The stamp also passes through ChatText.
    const long long number = rows[0].Score + 1;
    club.SubmitResult(kChatTable, p.nick, p.city, p.countryCode, number, p.sex, ChatText(stamp), text,
                      [done, number](std::optional<long long> place) { done(place.has_value(), number); });
  });
}

}  // namespace belvane::onlineqt
