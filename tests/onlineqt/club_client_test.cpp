// The web client's operations and sequences against a real club service on loopback.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>

#include "club_process.h"
#include "online/rating.h"
#include "onlineqt/club_client.h"
#include "onlineqt/stall_meter.h"

namespace belvane::onlineqt {
namespace {

using namespace belvane::online;
using test::ClubProcess;
using test::WaitFor;

// Sequences run while this meter watches the event loop; the longest stall is printed.
qint64 longestStall = 0;

// Each test gets its own club process with a fresh database, a WebClient aimed at it, a ClubClient
// built on that WebClient, and a stall meter that watches the event loop from SetUp until
// TearDown.
class Online : public ::testing::Test {
 protected:
  void SetUp() override {
    // The club must be up before the client is built, because the client's address is the URL the
    // club printed when it started.
    ASSERT_TRUE(club_.Start());
    web_ = std::make_unique<WebClient>(ClubAddresses::FromClub(QUrl(club_.Url())));
    // The ClubClient takes web_ by reference; client_ is declared after web_, so it is destroyed
    // first and never outlives the WebClient it uses.
    client_ = std::make_unique<ClubClient>(*web_);
    // The meter starts last, so the wait for the club to start is not counted as an event-loop
    // stall.
    meter_.Start();
  }
  void TearDown() override {
    meter_.Stop();
    // longestStall keeps the worst stall across all fixture tests, and main prints it after the
    // run.
    longestStall = std::max(longestStall, meter_.LongestStallMs());
  }

  TZelUser Member(const std::string& nick, const std::string& city = "Omsk") {
    TZelUser u;
    u.Nick = nick, u.Pw = "pw" + nick, u.City = city, u.Country1 = "Russia", u.Country2 = "1-001", u.Sex = "M";
    u.EMail = nick + "@club.test", u.DateR = "01.02.2020", u.R01 = u.R02 = u.R03 = "xxx";
    std::optional<RegisterResult> result;
    client_->Register(u, [&](RegisterResult r) { result = r; });
    // EXPECT rather than ASSERT, since this function returns a value; if the wait times out,
    // result stays empty and the next check fails with the nick attached.
    EXPECT_TRUE(WaitFor([&] { return result.has_value(); }));
    EXPECT_EQ(result, kCreated) << nick;
    return u;
  }
  // Returns false both when the sign-in is refused and when no reply arrives within WaitFor's
  // limit; out is filled only when the caller passes one.
  bool SignIn(const TZelUser& u, TZelUser* out = nullptr) {
    std::optional<bool> ok;
    client_->Login(u.Nick, u.Pw, [&](bool in, TZelUser back) {
      ok = in;
      if (out) *out = back;
    });
    WaitFor([&] { return ok.has_value(); });
    return ok.value_or(false);
  }
  // One rated game: pre-charge, then the settlement of `gameScore`.
  bool RatedGame(const TZelUser& u, TZelGame& kept, long long gameScore) {
    std::optional<bool> charged;
    // There is no per-failure callback here; kept is replaced with the stats the pre-charge read,
    // so the settlement builds on the charged record.
    PreCharge(*client_, u.Nick, u.Pw, kept, nullptr, [&](bool ok, TZelGame read) {
      charged = ok;
      kept = read;
    });
    WaitFor([&] { return charged.has_value(); });
    // If the pre-charge failed, no settlement is sent.
    if (!charged.value_or(false)) return false;
    std::optional<bool> saved;
    // The settlement receives the game score and the new running total; kept takes the result, so
    // games chain: 240 then -100 leaves Score at 140.
    Settle(*client_, u.Nick, u.Pw, kept, gameScore, kept.Score + gameScore, [&](bool ok, TZelGame after) {
      saved = ok;
      kept = after;
    });
    WaitFor([&] { return saved.has_value(); });
    return saved.value_or(false);
  }

  // The test's own blocking calls (stopping the club, its admin commands) are not measured.
  template <typename F>
  auto Unmeasured(F f) {
    // The meter is paused around f, so a deliberate blocking call is not recorded as an event-loop
    // stall.
    meter_.Stop();
    auto r = f();
    meter_.Resume();
    return r;
  }
  void StopClub() {
    // The lambda returns 0 only because Unmeasured hands back whatever f returns.
    Unmeasured([this] {
      club_.Stop();
      return 0;
    });
  }
  // Runs a separate club command against the same database file and blocks until it exits with
  // code 0.
  bool Admin(const QStringList& args) { return Unmeasured([&] { return club_.Admin(args); }); }

  ClubProcess club_;
  std::unique_ptr<WebClient> web_;
  std::unique_ptr<ClubClient> client_;
  StallMeter meter_;
};

// "Krasnodar" holds the pair "no", which the client's pair scan looks for; sign-in must still
// succeed, and the stored fields must come back.
TEST_F(Online, SignUpAndSignInWithACityHoldingNo) {
  TZelUser u = Member("Anna", "Krasnodar");
  TZelUser in;
  ASSERT_TRUE(SignIn(u, &in));
  EXPECT_EQ(in.Country2, "1-001");
  EXPECT_EQ(in.EMail, "Anna@club.test");
  std::optional<RegisterResult> again;
  client_->Register(u, [&](RegisterResult r) { again = r; });
  ASSERT_TRUE(WaitFor([&] { return again.has_value(); }));
  // Registering the same nick a second time is refused as taken.
  EXPECT_EQ(*again, kNickTaken);
  TZelUser wrong = u;
  wrong.Pw = "wrongpw";
  EXPECT_FALSE(SignIn(wrong));
  std::optional<long long> members;
  // A failed read becomes -1, so the wait still ends and the comparison fails instead of hanging.
  client_->ReadMemberCount([&](std::optional<long long> n) { members = n.value_or(-1); });
  ASSERT_TRUE(WaitFor([&] { return members.has_value(); }));
  EXPECT_EQ(*members, 1);
}

TEST_F(Online, RatedGameSettlesWithTheFormulasNumbers) {
  TZelUser u = Member("Boris");
  ASSERT_TRUE(SignIn(u));
  TZelGame kept;
  ASSERT_TRUE(RatedGame(u, kept, 240));
  // K = 1 after the pre-charge; the settlement refunds the penalty: R = 240 / 1 + 1 / 30.
  EXPECT_EQ(kept.Kon, 1);
  EXPECT_NEAR(kept.Rating, 240 + 1.0 / 30, 1e-9);
  EXPECT_EQ(kept.KonL, 1);
  EXPECT_EQ(kept.Score, 240);
  ASSERT_TRUE(RatedGame(u, kept, -100));
  // The second game scores -100: K = 2 and the total is 240 - 100 = 140, so R = 140 / 2 + 2 / 30,
  // about 70.0667.
  EXPECT_NEAR(kept.Rating, 140.0 / 2 + 2.0 / 30, 1e-9);
  std::optional<TZelGame> read;
  // Reading the stats back from the service must match what the settlements left in kept.
  client_->ReadGameStats(u.Nick, u.Pw, {}, [&](bool ok, TZelGame g) { if (ok) read = g; });
  ASSERT_TRUE(WaitFor([&] { return read.has_value(); }));
  EXPECT_EQ(read->Kon, 2);
  EXPECT_NEAR(read->Rating, kept.Rating, 1e-9);
  EXPECT_EQ(read->Score, 140);
  std::optional<long long> place;
  client_->ReadPlace(read->Rating, [&](std::optional<long long> p) { place = p.value_or(-1); });
  ASSERT_TRUE(WaitFor([&] { return place.has_value(); }));
  // With a single member, that member's rating ranks first.
  EXPECT_EQ(*place, 1);
}

TEST_F(Online, CompletedCycleEntersTheAccountTableWithItsPrize) {
  TZelUser u = Member("Clara");
  TZelUser in;
  ASSERT_TRUE(SignIn(u, &in));
  TZelGame kept;
  // Thirty games of 100 each finish one cycle: KonL goes back to 0, Sessions counts 1, and Best
  // holds the cycle total of 3000.
  for (int game = 0; game < kCycleGames; ++game) ASSERT_TRUE(RatedGame(u, kept, 100)) << game;
  EXPECT_EQ(kept.KonL, 0);
  EXPECT_EQ(kept.Sessions, 1);
  EXPECT_EQ(kept.Best, 3000);
  std::optional<CycleEntry> entry;
  // The only entrant in the account table takes place 1 and its prize of 25, which becomes the
  // whole balance.
  EnterCycle(*client_, in, 3000, [&](CycleEntry e) { entry = e; });
  ASSERT_TRUE(WaitFor([&] { return entry.has_value(); }));
  EXPECT_TRUE(entry->submitted);
  EXPECT_EQ(entry->place, 1);
  EXPECT_EQ(entry->prize, 25);
  EXPECT_EQ(entry->balance, 25);
}

TEST_F(Online, TransferToAMemberAndToAnUnknownNick) {
  TZelUser anna = Member("Anna");
  TZelUser bob = Member("Bob");
  // Anna is granted 50 directly in the database; a transfer of 20 to Bob then leaves her 30.
  ASSERT_TRUE(Admin({"grant", "--nick", "Anna", "--amount", "50"}));
  ASSERT_TRUE(SignIn(anna));
  std::optional<std::pair<TransferOutcome, std::optional<long long>>> result;
  Transfer(*client_, "Anna", 20, "Bob", [&](TransferOutcome o, std::optional<long long> b) { result = {o, b}; });
  ASSERT_TRUE(WaitFor([&] { return result.has_value(); }));
  EXPECT_EQ(result->first, TransferOutcome::Done);
  EXPECT_EQ(result->second, 30);
  result.reset();
  Transfer(*client_, "Anna", 5, "Nobody", [&](TransferOutcome o, std::optional<long long> b) { result = {o, b}; });
  ASSERT_TRUE(WaitFor([&] { return result.has_value(); }));
  // A transfer to an unknown nick is refused, and the returned balance shows nothing was taken.
  EXPECT_EQ(result->first, TransferOutcome::UnknownMember);
  EXPECT_EQ(result->second, 30);  // untouched
  result.reset();
  Transfer(*client_, "Anna", 31, "Bob", [&](TransferOutcome o, std::optional<long long> b) { result = {o, b}; });
  ASSERT_TRUE(WaitFor([&] { return result.has_value(); }));
  // 31 is one more than the remaining 30, so the service answers NotEnough.
  EXPECT_EQ(result->first, TransferOutcome::NotEnough);
  // The local precheck is given the amount and the balance: 0 is Empty, 40 against 30 is
  // NotEnough, and an equal amount passes, shown as nullopt.
  EXPECT_EQ(TransferPrecheck(0, 30), TransferOutcome::Empty);
  EXPECT_EQ(TransferPrecheck(40, 30), TransferOutcome::NotEnough);
  EXPECT_EQ(TransferPrecheck(30, 30), std::nullopt);
}

// A chat post returns its running message number; blanks are stored as underscores, and
// ChatDisplay turns them back into blanks for display.
TEST_F(Online, ChatPostShowsTheMessageAgainWithBlanks) {
  std::optional<std::pair<bool, long long>> posted;
  Passport p{"Anna", "Omsk", "1-001", "W"};
  PostChat(*client_, p, "Hi all, 2 days", "12:30:05 13.12.2026 Belvane",
           [&](bool ok, long long n) { posted = {ok, n}; });
  ASSERT_TRUE(WaitFor([&] { return posted.has_value(); }));
  ASSERT_TRUE(posted->first);
  EXPECT_EQ(posted->second, 1);
  posted.reset();
  PostChat(*client_, p, "second", "x", [&](bool ok, long long n) { posted = {ok, n}; });
  ASSERT_TRUE(WaitFor([&] { return posted.has_value(); }));
  EXPECT_EQ(posted->second, 2);
  std::optional<std::array<TZelRecord, 10>> rows;
  client_->ReadTopTen(kChatTable, [&](bool ok, auto r) { if (ok) rows = r; });
  ASSERT_TRUE(WaitFor([&] { return rows.has_value(); }));
  // In the chat table, row 0 carries the message count in Score, and row 1 holds the first post.
  EXPECT_EQ((*rows)[0].Score, 2);
  EXPECT_EQ((*rows)[1].R10, "Hi_all,_2_days");
  EXPECT_EQ(ChatDisplay((*rows)[1].R10), "Hi all, 2 days");
  // In the time stamp, blanks and colons both become underscores, while dots stay as they are.
  EXPECT_EQ((*rows)[1].R09, "12_30_05_13.12.2026_Belvane");
}

TEST_F(Online, LikeVoteStatisticsAndNews) {
  std::optional<bool> liked;
  client_->ReportLike("Anna", [&](bool ok) { liked = ok; });
  ASSERT_TRUE(WaitFor([&] { return liked.has_value(); }));
  EXPECT_TRUE(*liked);
  std::optional<bool> started, game;
  client_->ReportStart(true, [&](bool ok) { started = ok; });
  // The first and third entries of the game report come back as StatX[0] and StatX[2].
  client_->ReportGame({1, 0, 240, 0, 0, 0, 0, 0, 0, 0, 0, 0}, [&](bool ok) { game = ok; });
  ASSERT_TRUE(WaitFor([&] { return started.has_value() && game.has_value(); }));
  std::optional<TZelStat> stat;
  client_->ReadStats([&](bool ok, TZelStat s) { if (ok) stat = s; });
  ASSERT_TRUE(WaitFor([&] { return stat.has_value(); }));
  // The like counts once in Stat3, and its nick appears in Stat4; the single reported start is
  // counted in Stat1.
  EXPECT_EQ(stat->Stat3, 1);
  EXPECT_EQ(stat->Stat4, "Anna");
  EXPECT_EQ(stat->Stat1, 1);
  EXPECT_EQ(stat->StatX[0], 1);
  EXPECT_EQ(stat->StatX[2], 240);

  auto issue = [&] {
    std::optional<long long> n;
    // Fetches the news page and extracts its issue number, or -1 when the fetch fails.
    web_->Get(web_->Addresses().news, [&](const Exchange& e) { n = e.ok ? NewsIssue(e.body) : -1; });
    WaitFor([&] { return n.has_value(); });
    return n.value_or(-1);
  };
  const long long before = issue();
  ASSERT_TRUE(Admin({"post-news", "--title", "Spring cup", "--text", "Play on"}));
  EXPECT_GT(issue(), before);  // the news siren's condition: the stored issue is smaller
  std::optional<bool> dir;
  // The directory must succeed and report both chat and records as available.
  web_->FetchDirectory([&](bool ok, const Directory& d) { dir = ok && d.chatAvailable && d.recordsAvailable; });
  ASSERT_TRUE(WaitFor([&] { return dir.has_value(); }));
  EXPECT_TRUE(*dir);
}

// The service goes away between the read and the save of the pre-charge: three attempts with
// the sound between and the waits, then failure; nothing was charged.
TEST_F(Online, ServiceGoneDuringPreChargeFailsAfterThreeAttempts) {
  TZelUser u = Member("Dora");
  ASSERT_TRUE(SignIn(u));
  int wrongs = 0;
  bool killed = false;
  // The sign-in is already done, so the first change to idle comes after the pre-charge's read;
  // the club is stopped there, and every save attempt that follows fails.
  QObject::connect(web_.get(), &WebClient::busyChanged, [&](bool busy) {
    if (!busy && !killed) {
      killed = true;
      StopClub();
    }
  });
  std::optional<bool> result;
  QElapsedTimer clock;
  clock.start();
  // The second callback counts each failed attempt; three are expected before the final failure.
  PreCharge(*client_, u.Nick, u.Pw, {}, [&] { ++wrongs; }, [&](bool ok, TZelGame) { result = ok; });
  ASSERT_TRUE(WaitFor([&] { return result.has_value(); }));
  EXPECT_FALSE(*result);
  EXPECT_EQ(wrongs, 3);
  EXPECT_GE(clock.elapsed(), 5000);  // the 2000 ms and 3000 ms waits ran as timers
  std::printf("pre-charge against a vanished service: %lld ms, longest stall %lld ms\n",
              static_cast<long long>(clock.elapsed()), static_cast<long long>(meter_.LongestStallMs()));
}

// A settlement that cannot reach the service returns the stats as they were before the pre-charge,
// so Kon, KonL and Score match the record after the first game.
TEST_F(Online, ServiceGoneBeforeSettlementKeepsTheLocalRecord) {
  TZelUser u = Member("Emil");
  ASSERT_TRUE(SignIn(u));
  TZelGame kept;
  ASSERT_TRUE(RatedGame(u, kept, 100));
  const TZelGame before = kept;
  std::optional<bool> charged;
  PreCharge(*client_, u.Nick, u.Pw, kept, nullptr, [&](bool ok, TZelGame read) { charged = ok, kept = read; });
  ASSERT_TRUE(WaitFor([&] { return charged.has_value(); }));
  ASSERT_TRUE(*charged);
  StopClub();
  std::optional<bool> saved;
  Settle(*client_, u.Nick, u.Pw, kept, 240, kept.Score + 240, [&](bool ok, TZelGame after) { saved = ok, kept = after; });
  ASSERT_TRUE(WaitFor([&] { return saved.has_value(); }));
  EXPECT_FALSE(*saved);
  EXPECT_EQ(kept.KonL, before.KonL);
  EXPECT_EQ(kept.Score, before.Score);
  EXPECT_EQ(kept.Kon, before.Kon);
}

// A service that accepts the connection and never answers: the read time-out ends the exchange
// and the event loop keeps running meanwhile.
TEST(SlowService, ReadTimeOutEndsTheExchangeWhileTheLoopRuns) {
  QTcpServer silent;
  // Port 0 lets the system pick a free port; accepted sockets are kept in held and never answered,
  // so only the read time-out can end the exchange.
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
  std::vector<QTcpSocket*> held;
  QObject::connect(&silent, &QTcpServer::newConnection, [&] {
    while (auto* s = silent.nextPendingConnection()) held.push_back(s);
  });
  WebClient web(ClubAddresses::FromClub(QUrl(QString("http://127.0.0.1:%1").arg(silent.serverPort()))));
  // An 800 ms read time-out keeps the test short while the loop keeps running.
  web.SetDefaultReadTimeout(800);
  ClubClient client(web);
  StallMeter meter;
  meter.Start();
  std::optional<bool> ok;
  bool busySeen = false;
  QObject::connect(&web, &WebClient::busyChanged, [&](bool busy) { busySeen = busySeen || busy; });
  client.Login("Anna", "pass", [&](bool in, TZelUser) { ok = in; });
  // The request counts as in flight as soon as Login returns, before any reply.
  EXPECT_EQ(web.InFlight(), 1);
  ASSERT_TRUE(WaitFor([&] { return ok.has_value(); }, 20000));
  meter.Stop();
  EXPECT_FALSE(*ok);
  EXPECT_TRUE(busySeen);
  EXPECT_EQ(web.InFlight(), 0);
  EXPECT_GT(meter.Ticks(), 50);  // the loop ran all along
  longestStall = std::max(longestStall, meter.LongestStallMs());
  std::printf("slow service: longest event-loop stall %lld ms over %lld ticks\n",
              static_cast<long long>(meter.LongestStallMs()), static_cast<long long>(meter.Ticks()));
}

// Each call launches the command-line tool as a fresh process, so the club is the only state
// shared between calls; exit code 0 means success, 1 a failed or refused operation, and 2 an
// unknown operation.
TEST(CommandLine, RunsSingleOperationsAgainstAClub) {
  ClubProcess club;
  ASSERT_TRUE(club.Start());
  auto run = [&](const QStringList& args, int* code = nullptr) {
    QProcess p;
    p.start(BELVANE_ONLINE_EXE, QStringList{"--club", club.Url()} + args);
    EXPECT_TRUE(p.waitForFinished(30000));
    if (code) *code = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
  };
  int code = -1;
  EXPECT_EQ(run({"register", "Anna", "pass1", "Krasnodar", "Russia", "1-001", "W", "a@b.c"}, &code), "result: 0\n");
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(run({"login", "Anna", "pass1"}, &code).contains("email: a@b.c"));
  EXPECT_EQ(code, 0);
  run({"login", "Anna", "wrong"}, &code);
  EXPECT_EQ(code, 1);
  // Submits a cycle score of 3000 to table 6; as the only entry, it takes place 1.
  EXPECT_EQ(run({"submit", "6", "Anna", "Omsk", "1-001", "3000", "W"}), "place: 1\n");
  EXPECT_TRUE(run({"top-ten", "6"}).startsWith("row: 1 3000 Anna 1-001 Omsk W 5.7f # #"));
  EXPECT_EQ(run({"record-count", "6"}), "count: 1\n");
  // An amount of 0 is refused before anything is sent, with the game's message and exit code 1.
  EXPECT_TRUE(run({"transfer", "Anna", "pass1", "Nobody", "0"}, &code).contains("I can not make an empty transfer!"));
  EXPECT_EQ(code, 1);
  EXPECT_EQ(run({"chat-post", "Anna", "Omsk", "1-001", "W", "Hi all, 2 days"}), "number: 1\n");
  EXPECT_EQ(run({"chat"}), "1. Omsk : Anna : Hi all, 2 days\n");
  EXPECT_TRUE(run({"--directory", "members"}).contains("members: 1"));
  run({"no-such-operation"}, &code);
  EXPECT_EQ(code, 2);
  club.Stop();
  // Once the club is gone, the output starts with "failed:" and the exit code is 1.
  EXPECT_TRUE(run({"members"}, &code).startsWith("failed:"));
  EXPECT_EQ(code, 1);
}

}  // namespace
}  // namespace belvane::onlineqt

int main(int argc, char** argv) {
  // The application object must exist before any test, because WebClient, QTimer and the nested
  // event loops in WaitFor need it.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  int result = RUN_ALL_TESTS();
  std::printf("longest event-loop stall during the online sequences: %lld ms\n",
              static_cast<long long>(belvane::onlineqt::longestStall));
  return result;
}
