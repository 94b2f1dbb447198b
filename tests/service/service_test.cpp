// The club service over HTTP, against SQLite and a throwaway PostgreSQL, through a test client
// that builds and reads every exchange as the game's client does.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <fstream>
#include <future>
#include <mutex>
#include <random>
#include <thread>

#include "online/tournament.h"
#include "service/http_server.h"
#include "service/service.h"
#include "service/rules.h"
#include "service/sql_store.h"
#include "service/tour_link.h"
#include "web_client.h"

namespace belvane::service {
namespace {

using clienttest::Record;
using clienttest::User;
using clienttest::WebClient;

// The PostgreSQL server the test fixture started, or why there is none.
std::string PostgresUrl(std::string& why) {
  std::ifstream in(BELVANE_PG_ENV_FILE);
  std::string line;
  if (!in || !std::getline(in, line)) {
    why = "no PostgreSQL server was started for the tests (run them through ctest)";
    return {};
  }
  // Any first line that is not a URL is passed on as the reason for skipping.
  if (!line.starts_with("postgresql://")) {
    why = line;
    return {};
  }
  return line;
}

// Shared by every Database and every Admin call, so database names and Qt connection names never
// repeat within one process. The pid in the database name keeps separate test processes on one
// server apart.
std::atomic<int> databaseCounter{0};

// A fresh database for one test: a file for SQLite, a new database on the shared server for PostgreSQL.
class Database {
 public:
  // Prepares a database of the given kind and sets the URL that servers and stores open. SQLite
  // needs only a file path inside the temporary directory, which vanishes with it; PostgreSQL gets
  // a new database on the fixture's server. Any kind other than sqlite is treated as PostgreSQL.
  // On false, why says what went wrong.
  bool Create(const std::string& kind, std::string& why) {
    if (kind == "sqlite") {
      url_ = "sqlite:" + dir_.filePath("club.db").toStdString();
      return true;
    }
    std::string server = PostgresUrl(why);
    if (server.empty()) return false;
    name_ = "club_" + std::to_string(QCoreApplication::applicationPid()) + "_" + std::to_string(databaseCounter++);
    if (!Admin(server, "CREATE DATABASE " + name_, why)) return false;
    server_ = server;
    // Keeps the server URL up to its last '/' and puts the new name after it, so a URL ending in
    // /x becomes one ending in /club_<pid>_<n>.
    url_ = server.substr(0, server.rfind('/') + 1) + name_;
    return true;
  }
  ~Database() {
    std::string ignored;
    // WITH (FORCE) drops the database even while a connection from the test is still open; a
    // failure here is ignored.
    if (!name_.empty()) Admin(server_, "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)", ignored);
  }
  const std::string& Url() const { return url_; }
  QString Dir() const { return dir_.path(); }

 private:
  // Runs one statement on the server's postgres maintenance database, using the host, port and
  // user from the URL. The handles live in an inner block so that no QSqlDatabase or QSqlQuery
  // still refers to the connection when removeDatabase is called, as Qt requires.
  static bool Admin(const std::string& server, const std::string& sql, std::string& why) {
    // Each call uses a connection name of its own, so Admin calls never reuse or clash with
    // another connection.
    QString name = QString("admin-%1").arg(databaseCounter++);
    bool ok = false;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
      QUrl u(QString::fromStdString(server));
      db.setHostName(u.host());
      db.setPort(u.port());
      db.setUserName(u.userName());
      db.setDatabaseName("postgres");
      if (db.open()) {
        QSqlQuery q(db);
        ok = q.exec(QString::fromStdString(sql));
        if (!ok) why = q.lastError().text().toStdString();
      } else {
        why = "cannot reach the test PostgreSQL server: " + db.lastError().text().toStdString();
      }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
  }

  QTemporaryDir dir_;
  std::string url_, name_, server_;
};

// Runs each test once per backend named by the parameter; every run gets its own database and an
// in-process server on it.
class Club : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    std::string why;
    // A missing PostgreSQL server skips the test instead of failing it; SQLite always gets past
    // this point.
    if (!db_.Create(GetParam(), why)) GTEST_SKIP() << "PostgreSQL tests skipped: " << why;
    server_ = StartServer(db_.Url());
    ASSERT_TRUE(server_);
  }

  // Starts a server on a free port (port 0) with cheap password hashing, so the tests run fast.
  // Both limits are zero unless rate is given; the limit tests build their own configuration
  // instead.
  static std::unique_ptr<ClubServer> StartServer(const std::string& url, double rate = 0) {
    ServerConfig config;
    config.database = url;
    config.port = 0;
    config.hashCost = CheapCost();
    config.ratePerSecond = rate;
    config.rateBurst = 5;
    config.hashRatePerSecond = 0;
    auto server = std::make_unique<ClubServer>(config);
    std::string error;
    EXPECT_TRUE(server->Start(error)) << error;
    // A failed start was already reported by EXPECT_TRUE; returning null lets the caller's ASSERT
    // stop the test.
    return error.empty() ? std::move(server) : nullptr;
  }

  WebClient Client() { return WebClient(server_->BaseUrl()); }
  // Opens a second handle on the same database. Tests use it to arrange state the HTTP interface
  // does not offer, such as grants and settings, and to read back what the server stored.
  std::unique_ptr<SqlStore> Store() {
    std::string error;
    auto store = SqlStore::Open(db_.Url(), error);
    EXPECT_TRUE(store) << error;
    return store;
  }

  // Registers an account and signs the client in.
  static User Member(WebClient& client, const std::string& nick, const std::string& city = "Omsk") {
    // The password is pass plus the first four characters of the nick: Anna signs in with
    // passAnna, Right with passRigh and Player0 with passPlay. The returned user is what the login
    // read back, so its fields are in the form the service sends.
    User u;
    u.nick = nick;
    u.pw = "pass" + nick.substr(0, 4);
    u.city = city;
    u.country1 = "Russia";
    u.country2 = "1-001";
    u.sex = "M";
    u.email = nick + "@club.test";
    u.dater = "01.02.2020";
    EXPECT_EQ(client.RegisterAccount(u), 0) << nick;
    User in;
    EXPECT_TRUE(client.Login(u.nick, u.pw, in)) << nick;
    return in;
  }

  // Credits an account straight through the store, the only way these tests give members Zels. An
  // ASSERT failing here ends only this helper, not the calling test.
  void Grant(const std::string& nick, long long amount) {
    auto store = Store();
    Account a;
    ASSERT_EQ(store->FindAccount(nick, a), StoreStatus::Ok);
    ASSERT_EQ(store->Grant(a.id, amount), StoreStatus::Ok);
  }

  // Member balances and the treasury must add up to zero after any mix of grants, prizes and
  // transfers, so a Zel created or lost shows up here.
  void ExpectZelsConserved() {
    std::int64_t members = 0, treasury = 0;
    ASSERT_EQ(Store()->TotalZels(members, treasury), StoreStatus::Ok);
    EXPECT_EQ(members + treasury, 0);
  }

  Database db_;
  std::unique_ptr<ClubServer> server_;
};

TEST_P(Club, RegistrationAndLogin) {
  WebClient client = Client();
  User u = Member(client, "Anna", "Krasnodar");
  // A city with "no" in it still reads as a successful login, with every value in place.
  EXPECT_EQ(u.country1, "Russia");
  EXPECT_EQ(u.country2, "1-001");
  EXPECT_EQ(u.email, "Anna@club.test");
  EXPECT_EQ(u.dater, "01.02.2020");
  EXPECT_EQ(u.r04, 0);
  // Undoing the shielding must give back the registered city.
  EXPECT_EQ(UnshieldMarkers(u.city), "Krasnodar");

  User again = u;
  again.nick = "ANNA";
  again.pw = "other1";
  // A nick differing only in letter case counts as taken and gets code 1.
  EXPECT_EQ(client.RegisterAccount(again), 1);
  User bad = again;
  bad.nick = "Berta";
  bad.email = "no-at-sign";
  // A malformed e-mail address gets code 2, and no account is created.
  EXPECT_EQ(client.RegisterAccount(bad), 2);
  bad.email = "b@b.b";
  bad.r04 = 1000000;  // a new account never starts with Zels
  bad.dater = "13. 12. 2026";  // a local date with blanks is replaced by the service's
  EXPECT_EQ(client.RegisterAccount(bad), 0);
  User berta;
  // Berta's password is other1, carried over from again through bad.
  ASSERT_TRUE(client.Login("Berta", "other1", berta));
  EXPECT_EQ(berta.r04, 0);
  // The stored date has the service's 10-character form, like 01.02.2020, not the one that was
  // sent.
  EXPECT_EQ(berta.dater.size(), 10u);

  // A wrong password and an unknown nick get the same refusal.
  auto wrong = client.Post("/account", clienttest::EncodedBody({{"nick", "Anna"}, {"pw", "wrong1"}, {"label0", "0"}}));
  auto unknown = client.Post("/account", clienttest::EncodedBody({{"nick", "Zorro"}, {"pw", "wrong1"}, {"label0", "0"}}));
  EXPECT_TRUE(wrong.ok);
  // Identical replies mean a refusal does not tell whether the nick exists.
  EXPECT_EQ(wrong.body, unknown.body);
  EXPECT_TRUE(clienttest::Contains(wrong.body, "no"));
  // Only Anna and Berta were created; the refused registrations added nobody.
  EXPECT_EQ(client.ReadMemberCount(), 2);

  // Only the game's client is served; the password is never stored in clear.
  EXPECT_FALSE(client.Post("/account", clienttest::RawBody({{"label1", "0"}}), false).ok);
  Account stored;
  // Looking up anna finds Anna, so stored nicks are matched without regard to case. The stored
  // hash is in argon2id's encoded form.
  ASSERT_EQ(Store()->FindAccount("anna", stored), StoreStatus::Ok);
  EXPECT_TRUE(stored.pwHash.starts_with("$argon2id$"));
}

TEST_P(Club, ProfileNeedsTheOwnersSession) {
  WebClient owner = Client();
  Member(owner, "Petr");
  // Fourteen profile fields with Cyrillic text, and with &, = and +, which must survive form
  // encoding unchanged, plus empty fields in between.
  std::array<std::string, 14> texts = {"Пётр", "Nosov", "I know nothing & more = +", "", "p@x.ru", "site.ru",
                                       "", "", "", "", "", "", "", "yt"};
  WebClient stranger = Client();
  // The stranger has no session for Petr, so the save is refused.
  EXPECT_FALSE(stranger.SaveProfile("Petr", texts));
  ASSERT_TRUE(owner.SaveProfile("Petr", texts));
  auto read = stranger.ReadProfile("Petr");
  ASSERT_TRUE(read) << "the profile must not read as a refusal";
  // Anyone may read a profile; once unshielded, each field must come back exactly as saved.
  for (std::size_t i = 0; i < 14; ++i) EXPECT_EQ(UnshieldMarkers((*read)[i]), texts[i]) << i;
  EXPECT_FALSE(stranger.ReadProfile("Nobody"));
  texts[2] = "tilde ~ breaks the reply";
  EXPECT_FALSE(owner.SaveProfile("Petr", texts));
  texts[2] = std::string(51, 'a');
  EXPECT_FALSE(owner.SaveProfile("Petr", texts));
}

TEST_P(Club, RatedGamesAreChargedAndSettledOnly) {
  WebClient client = Client();
  Member(client, "Ivan");
  // A rated game is charged before it is played. The charge already counts as one game (kon 1) and
  // puts the rating at -2000 + 1/30 until settlement.
  ASSERT_TRUE(client.PreCharge("Ivan", "passIvan"));
  clienttest::Game g;
  ASSERT_TRUE(client.ReadGameStats("Ivan", "passIvan", g));
  EXPECT_EQ(g.kon, 1);
  EXPECT_NEAR(g.rating, -2000 + 1.0 / 30, 1e-9);
  // Settling with 240 turns the charge into one finished game: konl 1, score 240 and rating 240 +
  // 1/30.
  ASSERT_TRUE(client.Settle("Ivan", "passIvan", 240));
  ASSERT_TRUE(client.ReadGameStats("Ivan", "passIvan", g));
  EXPECT_EQ(g.kon, 1);
  EXPECT_EQ(g.konl, 1);
  EXPECT_EQ(g.score, 240);
  EXPECT_NEAR(g.rating, 240 + 1.0 / 30, 1e-9);

  // A second settlement, a rating jump and an impossible game score are refused.
  EXPECT_FALSE(client.Settle("Ivan", "passIvan", 240));
  clienttest::Game jump = g;
  jump.rating = 5000;
  EXPECT_FALSE(client.SaveGameStats("Ivan", "passIvan", jump));
  ASSERT_TRUE(client.PreCharge("Ivan", "passIvan"));
  // With no charge pending, the second settlement above is refused. After a new charge, 250 is
  // refused as an impossible score, while -100 settles it.
  EXPECT_FALSE(client.Settle("Ivan", "passIvan", 250));
  EXPECT_TRUE(client.Settle("Ivan", "passIvan", -100));
  // Without the account's session (or with a wrong password) nothing is saved.
  WebClient other = Client();
  // Both the session and the password must match. The other client has no session, and the right
  // session with a wrong password is also refused.
  EXPECT_FALSE(other.PreCharge("Ivan", "passIvan"));
  EXPECT_FALSE(client.PreCharge("Ivan", "wrongpw"));

  auto top = client.ReadRatingTop();
  ASSERT_TRUE(top);
  // Ivan is the only rated player. Column 2 holds the nick and column 7 the rating, which must
  // equal the rating from the stats.
  ASSERT_EQ(top->size(), 1u);
  EXPECT_EQ((*top)[0][2], "Ivan");
  ASSERT_TRUE(client.ReadGameStats("Ivan", "passIvan", g));
  EXPECT_NEAR(clienttest::ParseRating((*top)[0][7]), g.rating, 1e-9);
  // ReadPlace ranks a rating against the table: Ivan's own rating is place 1, and anything lower
  // is place 2.
  EXPECT_EQ(client.ReadPlace(g.rating), 1);
  EXPECT_EQ(client.ReadPlace(g.rating - 1), 2);
}

TEST_P(Club, ACompletedCycleEntersTheAccountTableAndEarnsItsPrizeOnce) {
  WebClient client = Client();
  // The city came back shielded from the login ("Krasnоdar"); the entry must still match the account.
  User olga = Member(client, "Olga", "Krasnodar");
  // Thirty charged and settled games of 380 each complete one cycle.
  for (int game = 0; game < 30; ++game) {
    ASSERT_TRUE(client.PreCharge("Olga", "passOlga")) << game;
    ASSERT_TRUE(client.Settle("Olga", "passOlga", 380)) << game;
  }
  clienttest::Game g;
  ASSERT_TRUE(client.ReadGameStats("Olga", "passOlga", g));
  // The completed cycle counts as one session, konl starts over at 0, and best holds the cycle's
  // total of 30 * 380 = 11400.
  EXPECT_EQ(g.sessions, 1);
  EXPECT_EQ(g.konl, 0);
  EXPECT_EQ(g.best, 30 * 380);
  // A claimed score above the cycle's best (11500) is refused; the exact total enters at place 1,
  // and only once.
  EXPECT_FALSE(client.SubmitResult(306, "Olga", olga.city, olga.country1, 30 * 380 + 100, olga.sex));
  EXPECT_EQ(client.SubmitResult(306, "Olga", olga.city, olga.country1, 30 * 380, olga.sex), 1);
  EXPECT_FALSE(client.SubmitResult(306, "Olga", olga.city, olga.country1, 30 * 380, olga.sex));  // entered once
  // The cycle's prize is credited by the member to itself. 10 is refused, 25 is accepted once, and
  // a second 25 is refused, which leaves a balance of 25.
  EXPECT_FALSE(client.AddToBalance("Olga", 10));
  EXPECT_TRUE(client.AddToBalance("Olga", 25));
  EXPECT_FALSE(client.AddToBalance("Olga", 25));
  EXPECT_EQ(client.ReadBalance("Olga"), 25);
  auto table = client.ReadTopTen(306);
  ASSERT_TRUE(table && table->size() == 1);
  EXPECT_EQ((*table)[0].nick, "Olga");
  EXPECT_EQ((*table)[0].score, 30 * 380);
  // The city sent is the shielded one from the login; the stored entry still reads Krasnodar.
  auto mine = client.ReadTopTenFor(306, "Olga", olga.city);
  ASSERT_TRUE(mine && mine->size() == 1);
  EXPECT_EQ((*mine)[0].city, "Krasnodar");
  // The prize comes out of the treasury, so the totals still add up to zero.
  ExpectZelsConserved();
}

TEST_P(Club, TransfersMoveZelsOnceAndOnlyFromTheSignedInAccount) {
  WebClient anna = Client(), bob = Client(), thief = Client();
  Member(anna, "Anna");
  Member(bob, "Bob1");
  Grant("Anna", 100);
  // The client's pair: +amount to the recipient, then -amount from itself.
  ASSERT_TRUE(anna.AddToBalance("Bob1", 30));
  ASSERT_TRUE(anna.AddToBalance("Anna", -30));
  // After the +30/-30 pair, Anna holds 70 of her 100 and Bob holds 30.
  EXPECT_EQ(anna.ReadBalance("Anna"), 70);
  EXPECT_EQ(bob.ReadBalance("Bob1"), 30);
  // The halves in the other order settle the same.
  ASSERT_TRUE(anna.AddToBalance("Anna", -20));
  ASSERT_TRUE(anna.AddToBalance("Bob1", 20));
  // Each pair moved its amount once, 50 in all.
  EXPECT_EQ(anna.ReadBalance("Anna"), 50);
  EXPECT_EQ(bob.ReadBalance("Bob1"), 50);

  EXPECT_FALSE(thief.AddToBalance("Bob1", 10));   // no session
  EXPECT_FALSE(thief.ReadBalance("Anna"));
  EXPECT_FALSE(bob.AddToBalance("Anna", 51));     // more than Bob holds
  EXPECT_FALSE(bob.AddToBalance("Anna", -5));     // taking from another
  EXPECT_FALSE(bob.AddToBalance("Bob1", 5));      // crediting oneself
  EXPECT_FALSE(bob.AddToBalance("Bob1", 0));
  EXPECT_FALSE(bob.AddToBalance("Nobody", 5));
  // None of the refused calls changed a balance.
  EXPECT_EQ(anna.ReadBalance("Anna"), 50);
  EXPECT_EQ(bob.ReadBalance("Bob1"), 50);
  ExpectZelsConserved();
}

// Six players with 100 each send each other random amounts from six threads at once. Whatever
// interleaving the server sees, no balance may go negative and the sum must stay 600.
TEST_P(Club, ConcurrentTransfersConserveZels) {
  constexpr int kPlayers = 6;
  constexpr int kTransfers = 40;
  std::vector<std::string> nicks;
  {
    WebClient setup = Client();
    for (int i = 0; i < kPlayers; ++i) {
      nicks.push_back("Player" + std::to_string(i));
      Member(setup, nicks.back());
      Grant(nicks.back(), 100);
    }
  }
  std::vector<std::thread> threads;
  std::atomic<int> moved{0};
  const std::string base = server_->BaseUrl();
  for (int i = 0; i < kPlayers; ++i) {
    // Each thread has its own client and session, since a transfer is only accepted from the
    // signed-in account.
    threads.emplace_back([&, i] {
      WebClient client(base);
      User u;
      if (!client.Login(nicks[i], "pass" + nicks[i].substr(0, 4), u)) return;
      std::mt19937 rng(static_cast<unsigned>(i));
      for (int t = 0; t < kTransfers; ++t) {
        // Picks one of the other five players: i + 1 + (0..4), taken mod 6, never lands on i. For
        // player 5, a draw of 0 gives (5 + 1 + 0) % 6 = 0.
        const std::string& to = nicks[(i + 1 + rng() % (kPlayers - 1)) % kPlayers];
        // Amounts of 1 to 40 can exceed what a player holds. Such credits are refused, and nothing
        // is debited for them.
        long long amount = 1 + static_cast<long long>(rng() % 40);
        if (client.AddToBalance(to, amount)) {
          ++moved;
          // The debit's result is not checked; a credit left without its debit would show in the
          // sum below.
          client.AddToBalance(nicks[i], -amount);
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  // More than 60 of the 240 attempts must go through, so the test cannot pass by refusing
  // everything.
  EXPECT_GT(moved.load(), kPlayers * kTransfers / 4);
  WebClient reader = Client();
  long long sum = 0;
  for (const std::string& nick : nicks) {
    User u;
    // The reader signs in as each player in turn, since a balance is readable only with that
    // account's session.
    ASSERT_TRUE(reader.Login(nick, "pass" + nick.substr(0, 4), u));
    auto balance = reader.ReadBalance(nick);
    ASSERT_TRUE(balance);
    EXPECT_GE(*balance, 0);
    sum += *balance;
  }
  EXPECT_EQ(sum, kPlayers * 100);
  ExpectZelsConserved();
}

TEST_P(Club, TwoServersOnOneDatabaseServeOneClub) {
  // A second server on the same database. Each client keeps the session of the server it signed in
  // on.
  auto second = StartServer(db_.Url());
  ASSERT_TRUE(second);
  WebClient a(server_->BaseUrl()), b(second->BaseUrl());
  Member(a, "Left");
  Member(b, "Right");
  Grant("Left", 500);
  Grant("Right", 500);
  // Left sends 7 to Right sixty times while Right sends 5 to Left sixty times, through different
  // servers.
  std::thread left([&] {
    WebClient c(server_->BaseUrl());
    User u;
    c.Login("Left", "passLeft", u);
    for (int i = 0; i < 60; ++i) {
      if (c.AddToBalance("Right", 7)) c.AddToBalance("Left", -7);
    }
  });
  std::thread right([&] {
    WebClient c(second->BaseUrl());
    User u;
    c.Login("Right", "passRigh", u);
    for (int i = 0; i < 60; ++i) {
      if (c.AddToBalance("Left", 5)) c.AddToBalance("Right", -5);
    }
  });
  left.join();
  right.join();
  EXPECT_EQ(*a.ReadBalance("Left") + *b.ReadBalance("Right"), 1000);
  // Neither side can run short (Left's lowest is 500 - 420 = 80), so every transfer must have gone
  // through: 500 - 420 + 300 = 380.
  EXPECT_EQ(a.ReadBalance("Left"), 500 - 60 * 7 + 60 * 5);
  ExpectZelsConserved();
}

TEST_P(Club, ScoreTablesTakeReachableScoresAndRankThem) {
  WebClient client = Client();
  // SubmitResult returns the entry's place. 3000 is first, 5000 then takes place 1, and a second
  // 3000 ranks after the earlier equal score, at 3.
  EXPECT_EQ(client.SubmitResult(6, "Anna", "Omsk", "1-001", 3000, "W"), 1);
  EXPECT_EQ(client.SubmitResult(6, "Иван", "Сочи", "1-001", 5000, "M"), 1);
  EXPECT_EQ(client.SubmitResult(6, "Anna", "Omsk", "1-001", 3000, "W"), 3);  // a tie ranks after the earlier
  // Table 106 takes a negative score of -2000.
  EXPECT_EQ(client.SubmitResult(106, "Mobi", "Omsk", "1-001", -2000, "M"), 1);
  // Scores the game cannot produce are refused, however plausible their size.
  for (long long impossible : {15LL, 60010LL, -70000LL}) {
    EXPECT_FALSE(client.SubmitResult(6, "Anna", "Omsk", "1-001", impossible, "W")) << impossible;
  }
  EXPECT_FALSE(client.SubmitResult(6, "A", "Omsk", "1-001", 3000, "W"));          // nick too short
  EXPECT_FALSE(client.SubmitResult(6, "Anna", "Omsk", "Russia", 3000, "W"));      // not a flag code
  EXPECT_FALSE(client.SubmitResult(306, "Anna", "Omsk", "Russia", 3000, "W"));    // no account cycle
  EXPECT_FALSE(client.SubmitResult(7, "Anna", "Omsk", "1-001", 3000, "W"));       // no such table
  // Only the three accepted entries count. The account table 306 stays empty without a completed
  // cycle.
  EXPECT_EQ(client.ReadRecordCount(6), 3);
  EXPECT_EQ(client.ReadRecordCount(306), 0);
  auto top = client.ReadTopTen(6);
  ASSERT_TRUE(top && top->size() == 3);
  // Rows come best first, with the Cyrillic nick and city intact.
  EXPECT_EQ((*top)[0].nick, "Иван");
  EXPECT_EQ((*top)[0].city, "Сочи");
  EXPECT_EQ((*top)[1].place, 2);
  EXPECT_EQ((*top)[2].score, 3000);
  EXPECT_EQ((*top)[0].r07, "M");
  EXPECT_EQ((*top)[0].r08, "5.7f");
  // Filtered to Anna in Omsk, the rows keep their places in the whole table, 2 and 3.
  auto mine = client.ReadTopTenFor(6, "Anna", "Omsk");
  ASSERT_TRUE(mine && mine->size() == 2);
  EXPECT_EQ((*mine)[0].place, 2);
  EXPECT_EQ((*mine)[1].place, 3);
}

TEST_P(Club, ChatMessagesAreNumberedByTheService) {
  WebClient client = Client();
  // On chat table 100 the score that is sent is ignored: both messages send 1, and the service
  // answers with numbers 1 and 2.
  EXPECT_EQ(client.SubmitResult(100, "Anna", "Omsk", "1-001", 1, "W", "12_00_01.02.2020_Belvane", "Hi_all,_2_days"),
            1);
  // A client that read an old newest number still gets the next one.
  EXPECT_EQ(client.SubmitResult(100, "Борис", "Омск", "1-001", 1, "M", "12_01_01.02.2020_Belvane", "Привет!"), 2);
  // Message text must not contain blanks (underscores stand in for them), and a message of more
  // than 80 characters is refused.
  EXPECT_FALSE(client.SubmitResult(100, "Anna", "Omsk", "1-001", 3, "W", "t", "no blanks allowed"));
  EXPECT_FALSE(client.SubmitResult(100, "Anna", "Omsk", "1-001", 3, "W", "t", std::string(81, 'a')));
  auto rows = client.ReadTopTen(100);
  ASSERT_TRUE(rows && rows->size() == 2);
  // The newest message comes first.
  EXPECT_EQ((*rows)[0].score, 2);
  EXPECT_EQ((*rows)[0].r10, "Привет!");
  EXPECT_EQ((*rows)[1].r10, "Hi_all,_2_days");
}

TEST_P(Club, StatisticsReportsAreAcceptedAndCounted) {
  WebClient client = Client();
  // Each database starts with its own counters, and refused reports add nothing.
  EXPECT_TRUE(client.ReportStart(true));
  EXPECT_TRUE(client.ReportStart(false));
  EXPECT_TRUE(client.ReportLike("Anna"));
  EXPECT_TRUE(client.ReportGame({1, 1, 380, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(client.ReportGame({1, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(client.ReportGame({0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(client.ReportGame({1, 0, 999999, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(client.ReportGame({5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // [1] counts the 2 starts, split 1 and 1 in [2] and [3]. [4] is the liked nick. [5] to [9] are
  // the field-by-field sums of the three accepted game reports, such as 1 + 1 + 0 = 2 in [5] and
  // 380 in [7].
  auto v = client.ReadStats();
  ASSERT_TRUE(v);
  ASSERT_GE(v->size(), 19u);
  EXPECT_EQ((*v)[1], "2");
  EXPECT_EQ((*v)[2], "1");
  EXPECT_EQ((*v)[3], "1");
  EXPECT_EQ((*v)[4], "Anna");
  EXPECT_EQ((*v)[5], "2");
  EXPECT_EQ((*v)[6], "1");
  EXPECT_EQ((*v)[7], "380");
  EXPECT_EQ((*v)[8], "100");
  EXPECT_EQ((*v)[9], "1");
}

TEST_P(Club, PagesFilesAndAvatars) {
  WebClient client = Client();
  // The service tells the caller its own address, which is loopback here.
  EXPECT_EQ(client.Get("/get_ip.php").body, "127.0.0.1");
  std::string directory = client.Get("/directory.txt").body;
  // Reads one key's value from the directory: it starts one separator character after the key and
  // runs to the next '#'. An absent key reads as absent.
  auto value = [&](const std::string& key) {
    auto at = directory.find(key);
    if (at == std::string::npos) return std::string("absent");
    auto start = at + key.size() + 1;
    return directory.substr(start, directory.find('#', start) - start);
  };
  EXPECT_EQ(value("AccPath"), server_->BaseUrl() + "/account");
  EXPECT_EQ(value("StatPath"), server_->BaseUrl() + "/statistics");
  EXPECT_EQ(value("WTGamesPatt"), server_->BaseUrl() + "/records");
  EXPECT_EQ(value("CTGamesPause"), "absent");
  // Setting chat-paused adds the CTGamesPause entry to the directory.
  ASSERT_EQ(Store()->SetSetting("chat-paused", "1"), StoreStatus::Ok);
  directory = client.Get("/directory.txt").body;
  EXPECT_NE(value("CTGamesPause"), "absent");

  // The issue number is the 5 characters after the 7-character marker ZelNews, and it reads 00000
  // before any news.
  auto issue = [&] {
    std::string page = client.Get("/news.html").body;
    auto at = page.find("ZelNews");
    return at == std::string::npos ? std::string() : page.substr(at + 7, 5);
  };
  EXPECT_EQ(issue(), "00000");
  std::int64_t number = 0;
  auto store = Store();
  ASSERT_EQ(store->PostNews("Open", "The club <b>opens</b>", number), StoreStatus::Ok);
  EXPECT_EQ(issue(), "00001");
  // Markup in posted news is not passed on to the page.
  EXPECT_EQ(client.Get("/news.html").body.find("<b>"), std::string::npos);
  EXPECT_TRUE(client.Get("/topup.html?amount=100").ok);

  // Five songs under musik/ and one other file elsewhere.
  for (int i = 1; i <= 5; ++i) {
    ASSERT_EQ(store->PutFile("musik/Band_" + std::to_string(i) + "~Song_One.mp3", "audio/mpeg", "ID3"), StoreStatus::Ok);
  }
  ASSERT_EQ(store->PutFile("downloads/progr/cards/ZelRadio.rad", "application/octet-stream", "RUS#..."), StoreStatus::Ok);
  std::string playlist = client.Get("/musik/_playlist.html").body;
  // The playlist has one line per song, five in all, beginning with Band_1; the .rad file is not
  // on it.
  EXPECT_EQ(std::count(playlist.begin(), playlist.end(), '\n'), 5);
  EXPECT_EQ(playlist.substr(0, playlist.find('\n')), "Band_1~Song_One.mp3");
  EXPECT_EQ(client.Get("/musik/Band_3~Song_One.mp3").body, "ID3");
  EXPECT_EQ(client.Get("/downloads/progr/cards/ZelRadio.rad").body, "RUS#...");
  EXPECT_EQ(client.Get("/downloads/progr/cards/missing.dll").status, 404);

  // Bytes that begin and end like a JPEG file, with arbitrary content in between.
  const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "picture" + std::string("\xFF\xD9", 2);
  Member(client, "Vera");
  WebClient stranger = Client();
  // Only the signed-in owner may upload an avatar (403 otherwise), and only a JPEG (a GIF gets
  // 415). Anyone may read it.
  EXPECT_EQ(stranger.Put("/avatars/Vera.jpg", jpeg).status, 403);
  EXPECT_EQ(client.Put("/avatars/Vera.jpg", "GIF89a").status, 415);
  EXPECT_TRUE(client.Put("/avatars/Vera.jpg", jpeg).ok);
  EXPECT_EQ(stranger.Get("/avatars/Vera.jpg").body, jpeg);
  EXPECT_EQ(stranger.Get("/avatars/Nobody.jpg").status, 404);
}

TEST_P(Club, MalformedRequestsAreRefusedAsFailedExchanges) {
  WebClient client = Client();
  // Each malformed exchange gets an HTTP error code rather than a game reply. 400 is for bodies
  // the service cannot parse, 413 for a 20000-byte body, and 405 for a GET on a POST endpoint.
  EXPECT_EQ(client.Post("/account", "hello").status, 400);
  EXPECT_EQ(client.Post("/records", "gid=6&nick=a").status, 400);
  EXPECT_EQ(client.Post("/account", std::string(20000, 'a')).status, 413);
  EXPECT_EQ(client.Get("/account").status, 405);
  EXPECT_EQ(client.Post("/tournament", "gid=6").status, 400);
  EXPECT_TRUE(client.ReadMemberCount());  // and the service still answers
}

// A server killed under load loses no write it acknowledged.
TEST_P(Club, KilledServerKeepsAcknowledgedWrites) {
  // The in-process server is dropped; this test runs the club program as a separate process that
  // can be killed outright.
  server_.reset();
  const QString db = QString::fromStdString(db_.Url());
  auto start = [&](QProcess& p) {
    p.start(BELVANE_CLUB_EXE, {"serve", "--db", db, "--listen", "127.0.0.1:0", "--rate", "0", "--hash-rate", "0", "--cheap-hashes"});
    if (!p.waitForReadyRead(10000)) return std::string();
    std::string line = p.readLine().toStdString();
    auto at = line.find("http://");
    return at == std::string::npos ? std::string() : line.substr(at, line.find(' ', at) - at);
  };
  QProcess server;
  std::string base = start(server);
  ASSERT_FALSE(base.empty());
  std::atomic<int> acknowledged{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w) {
    writers.emplace_back([&] {
      WebClient client(base);
      while (!stop) {
        // A write counts only once its reply has arrived. The first failure, normally the one
        // after the kill, ends the writer.
        if (client.SubmitResult(6, "Anna", "Omsk", "1-001", 3000, "W")) ++acknowledged;
        else break;
      }
    });
  }
  while (acknowledged < 200) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ::kill(static_cast<pid_t>(server.processId()), SIGKILL);
  // SIGKILL gives the server no chance to flush or close anything before it exits.
  server.waitForFinished();
  stop = true;
  for (auto& t : writers) t.join();

  QProcess again;
  // A new process on the same database must find every acknowledged write.
  base = start(again);
  ASSERT_FALSE(base.empty());
  WebClient client(base);
  auto count = client.ReadRecordCount(6);
  ASSERT_TRUE(count);
  // At least as many, not exactly as many: writes in flight at the kill may have been stored
  // without being acknowledged.
  EXPECT_GE(*count, acknowledged.load());
  again.terminate();
  again.waitForFinished();
}

// The tournament's lobby operations, posted as the game's client builds them.
TEST_P(Club, TournamentSeatsFollowTheRulesAndGamesEnterTheRatings) {
  // Every lobby call is a POST to /tournament with the body that the game's request object builds.
  auto post = [](WebClient& client, const online::Request& r) { return client.Post("/tournament", r.Body()); };
  WebClient ann = Client(), bob = Client(), stranger = Client();
  Member(ann, "Ann");
  Member(bob, "Bob", "Tomsk");

  auto info = online::ReadServerInfoReply(post(ann, online::ReadServerInfoRequest()).body);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->status, 'X');  // no tables running
  EXPECT_EQ(info->welcome, " ");  // and no welcome line
  online::TZelClient annRecord{"Ann", "Russia", "Omsk", 999, 99, 99, 'M', "6.6.6.6"};
  // Joining is refused while the tournament status is X.
  EXPECT_EQ(online::ReadJoinTableReply(post(ann, online::JoinTableRequest(1, 1, online::SeatAction::Take, annRecord)).body), online::kJoinFailed);

  {
    auto store = Store();
    // The tournament settings are written straight into the store, and the lobby's next reply
    // reflects them.
    ASSERT_EQ(store->SetSetting(kTourStatusKey, "Y"), StoreStatus::Ok);
    ASSERT_EQ(store->SetSetting(kTourAddressKey, "10.0.0.9"), StoreStatus::Ok);
    ASSERT_EQ(store->SetSetting(kTourBasePortKey, "25700"), StoreStatus::Ok);
    ASSERT_EQ(store->SetSetting(kTourWelcomeKey, "Good luck at the tables"), StoreStatus::Ok);
  }
  info = online::ReadServerInfoReply(post(ann, online::ReadServerInfoRequest()).body);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->status, 'Y');
  EXPECT_EQ(info->welcome, "Good luck at the tables");

  online::TZelClient bobRecord{"Bob", "Russia", "Tomsk", 0, 0, 0, 'M', "X"};
  // Seats fill in order; a seat is taken only by its own signed-in player.
  EXPECT_EQ(online::ReadJoinTableReply(post(bob, online::JoinTableRequest(1, 2, online::SeatAction::Take, bobRecord)).body), online::kJoinFailed);
  // A client with no session cannot take a seat, even with a full record.
  EXPECT_EQ(online::ReadJoinTableReply(post(stranger, online::JoinTableRequest(1, 1, online::SeatAction::Take, annRecord)).body), online::kJoinFailed);
  EXPECT_EQ(online::ReadJoinTableReply(post(ann, online::JoinTableRequest(1, 1, online::SeatAction::Take, annRecord)).body), online::kJoined);
  // A held seat answers kSeatTaken, which is distinct from a plain refusal.
  EXPECT_EQ(online::ReadJoinTableReply(post(bob, online::JoinTableRequest(1, 1, online::SeatAction::Take, bobRecord)).body), online::kSeatTaken);
  // Both players call from one address and the game server is not on loopback.
  EXPECT_EQ(online::ReadJoinTableReply(post(bob, online::JoinTableRequest(1, 2, online::SeatAction::Take, bobRecord)).body), online::kJoinFailed);
  EXPECT_EQ(online::ReadServerInfoReply(post(ann, online::ReadServerInfoRequest()).body)->organiser, "");
  // Once Bob is named organiser, the join refused above goes through.
  Store()->SetSetting(kTourOrganiserKey, "Bob");
  EXPECT_EQ(online::ReadServerInfoReply(post(ann, online::ReadServerInfoRequest()).body)->organiser, "Bob");
  EXPECT_EQ(online::ReadJoinTableReply(post(bob, online::JoinTableRequest(1, 2, online::SeatAction::Take, bobRecord)).body), online::kJoined);

  online::TourTables tables;
  ASSERT_TRUE(online::ReadTablesReply(post(stranger, online::ReadTablesRequest()).body, tables));
  EXPECT_EQ(tables[0].IP, "10.0.0.9");
  // Ports count up from the base port by table number: 25700 + 1 for table 1 and 25700 + 10 for
  // table 10.
  EXPECT_EQ(tables[0].Port, 25701);
  EXPECT_EQ(tables[9].Port, 25710);
  // The service's values, not the ones the client sent; the caller sees its own address only.
  EXPECT_EQ(tables[0].Seats[0].Nick, "Ann");
  EXPECT_EQ(tables[0].Seats[0].Score, 0);
  EXPECT_EQ(tables[0].Seats[0].City, "Omsk");
  EXPECT_EQ(tables[0].Seats[0].IP, "127.0.0.1");
  EXPECT_EQ(tables[0].Seats[1].Nick, "Bob");
  EXPECT_TRUE(tables[0].Seats[2].Free());
  // ReadClient for table 1, seat 2 returns the seat's holder.
  auto client = online::ReadClientReply(post(ann, online::ReadClientRequest(1, 2)).body);
  ASSERT_TRUE(client);
  EXPECT_EQ(client->Nick, "Bob");

  // Only a seat's holder or a player at an earlier seat clears it; a free seat clears at once.
  EXPECT_EQ(online::ReadJoinTableReply(post(bob, online::JoinTableRequest(1, 1, online::SeatAction::Clear, online::VacantClient('M'))).body),
            online::kJoinFailed);
  EXPECT_EQ(online::ReadJoinTableReply(post(bob, online::JoinTableRequest(1, 3, online::SeatAction::Clear, online::VacantClient('M'))).body),
            online::kJoined);
  // Bob may not leave seat 1, which is Ann's.
  EXPECT_EQ(online::ReadJoinTableReply(post(bob, online::JoinTableRequest(1, 1, online::SeatAction::Leave, online::VacantClient('X'))).body),
            online::kJoinFailed);
  // Leaving seat 1 frees seats 2 and 3 too.
  EXPECT_EQ(online::ReadJoinTableReply(post(ann, online::JoinTableRequest(1, 1, online::SeatAction::Leave, online::VacantClient('X'))).body),
            online::kJoined);
  ASSERT_TRUE(online::ReadTablesReply(post(stranger, online::ReadTablesRequest()).body, tables));
  EXPECT_TRUE(tables[0].Seats[0].Free());
  EXPECT_TRUE(tables[0].Seats[1].Free());

  // A finished game enters the players seated at its table.
  WebClient cid = Client(), dan = Client();
  Member(cid, "Cid");
  Member(dan, "Dan");
  {
    // The seats for a finished game are set through the store: Ann to Dan at seats 1 to 4 of table
    // 3.
    auto store = Store();
    int seat = 1;
    for (const char* nick : {"Ann", "Bob", "Cid", "Dan"}) {
      TourClient who;
      who.nick = nick;
      ASSERT_EQ(store->TakeSeat(3, seat++, who), StoreStatus::Ok);
    }
    const std::array<std::string, 4> players = {"Ann", "Bob", "Cid", "Dan"};
    // Two games are recorded, with scores 12, 12, -12, -12 and then 3, 3, -3, -3, after which
    // table 3 is freed.
    ASSERT_EQ(store->RecordTourGame(players, {12, 12, -12, -12}), StoreStatus::Ok);
    ASSERT_EQ(store->RecordTourGame(players, {3, 3, -3, -3}), StoreStatus::Ok);
    ASSERT_EQ(store->FreeTable(3), StoreStatus::Ok);
  }
  // Ann's totals are score 12 + 3 = 15 over 2 games and rating 15 / 2 = 7.5. The lowercase nick
  // still finds her.
  auto rating = online::ReadTourRatingReply(post(stranger, online::ReadTourRatingRequest("ann")).body);
  ASSERT_TRUE(rating);
  EXPECT_EQ(rating->Score, 15);
  EXPECT_EQ(rating->Kon, 2);
  EXPECT_EQ(rating->Rating, 8);  // 7.5 rounded
  rating = online::ReadTourRatingReply(post(stranger, online::ReadTourRatingRequest("Dan")).body);
  ASSERT_TRUE(rating);
  EXPECT_EQ(rating->Score, -15);
  EXPECT_FALSE(online::ReadTourRatingReply(post(stranger, online::ReadTourRatingRequest("Nobody")).body));

  std::array<online::TourTopRow, 10> top;
  // The score top ten reads 15, 15, -15, -15, with Dan at place 4, and the rows past the four
  // players are empty.
  ASSERT_TRUE(online::ReadTourTopReply(post(stranger, online::ReadTourTopRequest(online::TourKey::Score)).body, top));
  EXPECT_EQ(top[0].Value, 15);
  EXPECT_EQ(top[3].Value, -15);
  EXPECT_EQ(top[3].Place, 4);
  EXPECT_EQ(top[2].Country, "1-001");
  EXPECT_TRUE(top[4].Empty());
  // A score of -15 would take place 3, the first place among the tied -15s. 2 games is place 1.
  EXPECT_EQ(online::ReadNumberReply(post(stranger, online::ReadTourPlaceRequest(online::TourKey::Score, -15)).body), 3);
  EXPECT_EQ(online::ReadNumberReply(post(stranger, online::ReadTourPlaceRequest(online::TourKey::Games, 2)).body), 1);
}

// The table server's link to the lobby: who may connect to a seat, what the lobby may change
// once a game runs, who gets the result, and several servers on one database.
TEST_P(Club, TableSeatsAreBoundToTheLobby) {
  auto post = [](WebClient& client, const online::Request& r) { return client.Post("/tournament", r.Body()); };
  auto take = [&](WebClient& c, const char* nick, int table, int seat) {
    online::TZelClient record{nick, "Russia", "Omsk", 0, 0, 0, 'M', "X"};
    return online::ReadJoinTableReply(post(c, online::JoinTableRequest(table, seat, online::SeatAction::Take, record)).body);
  };
  auto leave = [&](WebClient& c, int table, int seat) {
    return online::ReadJoinTableReply(
        post(c, online::JoinTableRequest(table, seat, online::SeatAction::Leave, online::VacantClient('X'))).body);
  };
  WebClient ann = Client(), bob = Client(), cid = Client(), dan = Client(), eve = Client();
  Member(ann, "Ann");
  Member(bob, "Bob");
  Member(cid, "Cid");
  Member(dan, "Dan");
  Member(eve, "Eve");
  // No table server yet: nobody sits down.
  EXPECT_EQ(take(ann, "Ann", 1, 1), online::kJoinFailed);

  TourLinkConfig config;
  config.database = db_.Url();
  config.serverId = "tables-a";
  config.firstTable = 1;
  config.lastTable = 5;
  config.address = "127.0.0.1";
  config.waitSeconds = 3;
  TourLink link;
  std::mutex m;
  std::vector<std::pair<int, int>> gone;
  std::vector<std::string> log;
  // The callbacks run on the link's threads, so both lists are guarded by m.
  link.OnSeatGone([&](int t, int s) { std::lock_guard<std::mutex> g(m); gone.emplace_back(t, s); });
  link.OnLog([&](const std::string& line) { std::lock_guard<std::mutex> g(m); log.push_back(line); });
  std::string error;
  ASSERT_TRUE(link.Start(config, error)) << error;
  EXPECT_EQ(online::ReadServerInfoReply(post(ann, online::ReadServerInfoRequest()).body)->status, 'Y');
  // Tables 6..10 have no server.
  EXPECT_EQ(take(ann, "Ann", 7, 1), online::kJoinFailed);

  // A second server for tables that this one runs refuses to start; one for other tables runs.
  TourLink clash, other;
  config.serverId = "tables-b";
  config.firstTable = 4;
  config.lastTable = 8;
  // Tables 4 to 8 overlap 1 to 5, so the start fails and the error names the server holding them.
  EXPECT_FALSE(clash.Start(config, error));
  EXPECT_NE(error.find("tables-a"), std::string::npos) << error;
  config.firstTable = 6;
  config.lastTable = 10;
  // 600 seconds keeps Eve's unconnected seat on table 7 from being freed during the test.
  config.waitSeconds = 600;
  ASSERT_TRUE(other.Start(config, error)) << error;

  int t = 2;
  ASSERT_EQ(take(ann, "Ann", t, 1), online::kJoined);
  ASSERT_EQ(take(bob, "Bob", t, 2), online::kJoined);
  ASSERT_EQ(take(cid, "Cid", t, 3), online::kJoined);
  ASSERT_EQ(take(dan, "Dan", t, 4), online::kJoined);
  ASSERT_EQ(take(eve, "Eve", 7, 1), online::kJoined);

  // Admit answers through a callback; the promise turns that into a blocking call. p is captured
  // by reference, so the callback must run before f.get() returns.
  auto admit = [&](int table, int seat, const std::string& address) {
    std::promise<bool> p;
    auto f = p.get_future();
    link.Admit(table, seat, address, [&p](bool ok) { p.set_value(ok); });
    return f.get();
  };
  // Only the seat's holder's address, only a held seat, only this server's tables.
  EXPECT_FALSE(admit(t, 1, "127.0.0.2"));
  EXPECT_FALSE(admit(t + 1, 1, "127.0.0.1"));
  EXPECT_FALSE(admit(7, 1, "127.0.0.1"));
  for (int seat = 1; seat <= 4; ++seat) EXPECT_TRUE(admit(t, seat, "127.0.0.1")) << seat;

  // Leaving a bound seat in the lobby drops its connection.
  ASSERT_EQ(leave(cid, t, 3), online::kJoined);
  // Polls for the seat-gone callback for up to 60 × 100 ms = 6 s.
  auto waitGone = [&](std::pair<int, int> seat) {
    for (int i = 0; i < 60; ++i) {
      {
        std::lock_guard<std::mutex> g(m);
        if (std::find(gone.begin(), gone.end(), seat) != gone.end()) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  };
  EXPECT_TRUE(waitGone({t, 3}));
  ASSERT_EQ(take(cid, "Cid", t, 3), online::kJoined);
  EXPECT_TRUE(admit(t, 3, "127.0.0.1"));

  // The game starts: the lobby seats are frozen, and the result goes to the four who played.
  link.GameStarted(t);
  link.Run([] {});
  // After GameStarted, leaving a seat at that table in the lobby is refused.
  for (int seat = 1; seat <= 3; ++seat) EXPECT_EQ(leave(seat == 1 ? ann : seat == 2 ? bob : cid, t, seat), online::kJoinFailed);
  table::GameOutcome outcome;
  outcome.scores = {300, 300, -300, -300};
  link.GameFinished(t, outcome);
  // The result is credited to the four who played, and SeatsFreed clears their lobby seats.
  link.SeatsFreed(t, 0);
  link.Run([] {});
  auto rating = online::ReadTourRatingReply(post(eve, online::ReadTourRatingRequest("Ann")).body);
  ASSERT_TRUE(rating);
  EXPECT_EQ(rating->Score, 300);
  EXPECT_EQ(rating->Kon, 1);
  rating = online::ReadTourRatingReply(post(eve, online::ReadTourRatingRequest("Cid")).body);
  ASSERT_TRUE(rating);
  EXPECT_EQ(rating->Score, -300);
  online::TourTables tables;
  ASSERT_TRUE(online::ReadTablesReply(post(eve, online::ReadTablesRequest()).body, tables));
  for (int seat = 0; seat < 4; ++seat) EXPECT_TRUE(tables[t - 1].Seats[seat].Free()) << seat;

  // A lobby seat nobody connects to is freed after the wait.
  ASSERT_EQ(take(ann, "Ann", 3, 1), online::kJoined);
  // Ann has taken a seat but never connects. With waitSeconds 3, the seat must be free within the
  // 80 × 100 ms = 8 s polled here.
  bool freed = false;
  for (int i = 0; i < 80 && !freed; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(online::ReadTablesReply(post(eve, online::ReadTablesRequest()).body, tables));
    freed = tables[2].Seats[0].Free();
  }
  EXPECT_TRUE(freed);

  // Stopping one server frees its own tables only; the tournament stays on while one runs.
  link.Stop();
  ASSERT_TRUE(online::ReadTablesReply(post(eve, online::ReadTablesRequest()).body, tables));
  EXPECT_EQ(tables[6].Seats[0].Nick, "Eve");
  EXPECT_EQ(online::ReadServerInfoReply(post(ann, online::ReadServerInfoRequest()).body)->status, 'Y');
  other.Stop();
  // With no table server left, the tournament reads X and the seats at its tables are freed.
  EXPECT_EQ(online::ReadServerInfoReply(post(ann, online::ReadServerInfoRequest()).body)->status, 'X');
  ASSERT_TRUE(online::ReadTablesReply(post(eve, online::ReadTablesRequest()).body, tables));
  EXPECT_TRUE(tables[6].Seats[0].Free());
}

// The parameter string also names each run, as in RegistrationAndLogin/sqlite.
INSTANTIATE_TEST_SUITE_P(Databases, Club, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

// 2 requests per second with a burst of 5. Twenty back-to-back requests get the 5 burst tokens
// plus whatever refills while they run, so at most 7 are served and at least 13 are answered with
// 429.
TEST(ClubServiceLimits, AFloodingCallerIsSlowedDown) {
  QTemporaryDir dir;
  ServerConfig config;
  config.database = "sqlite:" + dir.filePath("club.db").toStdString();
  config.port = 0;
  config.hashCost = CheapCost();
  config.ratePerSecond = 2;
  config.rateBurst = 5;
  ClubServer server(config);
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  WebClient client(server.BaseUrl());
  int served = 0, slowed = 0;
  for (int i = 0; i < 20; ++i) {
    auto e = client.Post("/account", clienttest::RawBody({{"label1", "0"}}));
    if (e.ok) ++served;
    if (e.status == 429) ++slowed;
  }
  EXPECT_LE(served, 7);
  EXPECT_GE(slowed, 13);
}

// Only password hashing is limited: 4 tokens refilling at 0.01 per second, one per 100 s, so none
// come back during the test.
TEST(ClubServiceLimits, PasswordGuessingIsSlowedDownButAKnownPasswordIsNot) {
  QTemporaryDir dir;
  ServerConfig config;
  config.database = "sqlite:" + dir.filePath("club.db").toStdString();
  config.port = 0;
  config.hashCost = CheapCost();
  config.ratePerSecond = 0;
  config.hashRatePerSecond = 0.01;
  config.hashBurst = 4;
  ClubServer server(config);
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  WebClient client(server.BaseUrl());
  User u;
  u.nick = "Gina";
  u.pw = "rightpw";
  u.city = "Omsk";
  u.country1 = "Russia";
  u.country2 = "1-001";
  u.sex = "W";
  u.email = "g@g.g";
  u.dater = "01.01.2026";
  ASSERT_EQ(client.RegisterAccount(u), 0);       // one hash
  User in;
  ASSERT_TRUE(client.Login("Gina", "rightpw", in));  // one check, now known
  // Registration and login spent 2 of the 4 tokens, so two guesses are checked and refused and the
  // other four get 429.
  int refused = 0, slowed = 0;
  for (int i = 0; i < 6; ++i) {
    auto e = client.Post("/account", clienttest::EncodedBody({{"nick", "Gina"}, {"pw", "guess" + std::to_string(i)},
                                                               {"label0", "0"}}));
    if (e.ok && clienttest::Contains(e.body, "no")) ++refused;
    if (e.status == 429) ++slowed;
  }
  EXPECT_EQ(refused, 2);
  EXPECT_EQ(slowed, 4);
  // The right password still signs in once the hash budget is spent.
  EXPECT_TRUE(client.Login("Gina", "rightpw", in));
}

// Each subcommand answers --help with exit code 0 and output that starts with a usage line.
TEST(ClubServiceProgram, EveryCommandHasHelp) {
  for (const char* command : {"serve", "init", "backup", "post-news", "add-song", "add-file", "grant", "pause", "zels"}) {
    QProcess p;
    p.start(BELVANE_CLUB_EXE, {command, "--help"});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0) << command;
    EXPECT_TRUE(p.readAllStandardOutput().startsWith("usage: belvane-club")) << command;
  }
}

}  // namespace
}  // namespace belvane::service

int main(int argc, char** argv) {
  // The Qt SQL drivers and QProcess used by the tests expect a QCoreApplication to exist, so it is
  // created before gtest runs any test.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
