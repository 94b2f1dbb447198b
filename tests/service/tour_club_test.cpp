// The tournament from outside: `belvane-club serve --tables` as a club runs it, players taking
// seats through the lobby's web operations and playing with copies written from the table's
// rules, and intruders trying what the lobby does not allow.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <deque>
#include <memory>

#include "online/tournament.h"
#include "rulebook_copy.h"
#include "web_client.h"

namespace belvane {
namespace {

using clienttest::User;
using clienttest::WebClient;
using rulebook::RulebookCopy;

// Like the fixture's WaitFor, but with a 60 s default that allows for a whole club process.
template <class Cond>
bool WaitFor(Cond cond, int ms = 60000) {
  QElapsedTimer t;
  t.start();
  while (!cond() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return cond();
}

// Tries up to 50 random bases from 20000 to 49999. Example: base 31000 with 3 tables probes 31001
// to 31003. Returning 0 makes Start fail.
quint16 FreeBasePort(int tables) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    const auto base = static_cast<quint16>(20000 + QRandomGenerator::global()->bounded(30000));
    bool free = true;
    for (int t = 1; t <= tables && free; ++t) {
      QTcpServer probe;
      free = probe.listen(QHostAddress::LocalHost, static_cast<quint16>(base + t));
    }
    if (free) return base;
  }
  return 0;
}

// belvane-club serving the lobby and `tables` tables on loopback.
class Club {
 public:
  bool Start(int tables, const QStringList& more = {}) {
    base_ = FreeBasePort(tables);
    if (base_ == 0) return false;
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // With port 0 in --listen the system picks the web port, so the URL must be read from the
    // output. --tables takes the base port and --table-count the number of tables; `more` is
    // appended last.
    process_.start(BELVANE_CLUB_EXE, QStringList{"serve", "--db", "sqlite:" + dir_.filePath("club.db"), "--listen",
                                                 "127.0.0.1:0", "--rate", "0", "--hash-rate", "0", "--cheap-hashes",
                                                 "--tables", QString::number(base_), "--table-count",
                                                 QString::number(tables)} +
                                         more);
    QElapsedTimer clock;
    clock.start();
    // Reads output line by line for up to 30 s. If the process exits before printing a URL, Start
    // fails at once.
    while (clock.elapsed() < 30000) {
      if (process_.state() == QProcess::NotRunning) return false;
      // waitForReadyRead blocks up to 200 ms so the loop does not spin; continue rechecks the
      // clock and the process state.
      if (!process_.canReadLine() && !process_.waitForReadyRead(200)) continue;
      while (process_.canReadLine()) {
        const QString line = QString::fromUtf8(process_.readLine());
        // Kept so that Log can show a failed start.
        log_ += line;
        const auto at = line.indexOf("http://");
        if (at >= 0) {
          url_ = line.mid(at, line.indexOf(' ', at) - at).trimmed().toStdString();
          return true;
        }
      }
    }
    return false;
  }
  // Killed if it has not finished ten seconds after terminate.
  ~Club() {
    process_.terminate();
    if (!process_.waitForFinished(10000)) process_.kill();
  }
  std::string Url() const { return url_; }
  quint16 Port(int table) const { return static_cast<quint16>(base_ + table); }
  // readAll consumes the output, so each piece is appended to the log once.
  QString Log() {
    log_ += QString::fromUtf8(process_.readAll());
    return log_;
  }

 private:
  QTemporaryDir dir_;
  QProcess process_;
  quint16 base_ = 0;
  std::string url_;
  QString log_;
};

// A rules copy on a table connection from `from`.
struct Copy {
  // Unlike the fixture's Copy, this one writes each answer whole, not in pieces.
  Copy(quint16 port, int seat, const QString& from = "127.0.0.1") : rules(seat) {
    QObject::connect(&socket, &QTcpSocket::connected, [this] { Write(rules.Introduction()); });
    QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
      const QByteArray data = socket.readAll();
      const std::string answer = rules.OnBytes(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
      // While held, the copy still reads and answers, but the answers pile up in queued in order.
      if (held) {
        queued += answer;
      } else {
        Write(answer);
      }
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, [this] { closed = true; });
    socket.bind(QHostAddress(from));
    socket.connectToHost("127.0.0.1", port);
  }
  void Write(const std::string& bytes) {
    if (!bytes.empty()) socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  // A player who takes his time: his answers wait until Release.
  void Release() {
    // held is cleared first, so answers arriving later go straight out. An empty queue writes
    // nothing.
    held = false;
    Write(queued);
    queued.clear();
  }
  RulebookCopy rules;
  bool held = false;
  std::string queued;
  QTcpSocket socket;
  bool closed = false;
};

class Tournament : public ::testing::Test {
 protected:
  // Each test starts its own club process, with three tables and a database in its own temporary
  // directory.
  void SetUp() override { ASSERT_TRUE(club_.Start(3)) << club_.Log().toStdString(); }

  // Password and email come from the nick, so each member is distinct. Registration must return 0
  // and the login must succeed.
  void Member(WebClient& c, const std::string& nick) {
    User u;
    u.nick = nick;
    u.pw = "pass" + nick;
    u.city = "Omsk";
    u.country1 = "Russia";
    u.country2 = "1-001";
    u.sex = "M";
    u.email = nick + "@club.test";
    u.dater = "01.02.2020";
    EXPECT_EQ(c.RegisterAccount(u), 0) << nick;
    User in;
    EXPECT_TRUE(c.Login(u.nick, u.pw, in)) << nick;
  }
  void Members(std::deque<WebClient>& out, const std::array<std::string, 4>& nicks) {
    for (const std::string& n : nicks) {
      out.emplace_back(club_.Url());
      Member(out.back(), n);
    }
  }
  static int Join(WebClient& c, const std::string& nick, int table, int seat, online::SeatAction action) {
    online::TZelClient who{nick, "Russia", "Omsk", 0, 0, 0, 'M', "X"};
    // Only Take names the player; Leave and Clear send a vacant client.
    if (action != online::SeatAction::Take) who = online::VacantClient('X');
    return online::ReadJoinTableReply(c.Post("/tournament", online::JoinTableRequest(table, seat, action, who).Body()).body);
  }
  std::optional<online::TZelClient> Rating(WebClient& c, const std::string& nick) {
    return online::ReadTourRatingReply(c.Post("/tournament", online::ReadTourRatingRequest(nick).Body()).body);
  }

  Club club_;
};

TEST_F(Tournament, SeatsBelongToTheLobbyAndResultsToThePlayersWhoPlayed) {
  const std::array<std::string, 4> nicks = {"Ann", "Bob", "Cid", "Dan"};
  std::deque<WebClient> players;
  Members(players, nicks);
  WebClient eve(club_.Url());
  Member(eve, "Eve");

  // Nobody holds table 1 yet: a connection for its seat 1 is refused.
  Copy early(club_.Port(1), 1);
  // No one holds table 1 yet, so the club closes the seat 1 connection.
  ASSERT_TRUE(WaitFor([&] { return early.closed; }, 15000));

  for (int s = 1; s <= 4; ++s)
    ASSERT_EQ(Join(players[static_cast<std::size_t>(s - 1)], nicks[static_cast<std::size_t>(s - 1)], 1, s,
                   online::SeatAction::Take),
              online::kJoined);
  // An intruder from another address cannot take a held seat's connection.
  Copy intruder(club_.Port(1), 1, "127.0.0.2");
  ASSERT_TRUE(WaitFor([&] { return intruder.closed; }, 15000));
  // The intruder was closed before it could play, so it must not end having dealt.
  EXPECT_FALSE(intruder.rules.Over() && intruder.rules.Deals() > 0);

  std::deque<Copy> copies;
  for (int s = 1; s <= 4; ++s) copies.emplace_back(club_.Port(1), s);
  // The game begins but cannot get past seat 4's turns until Release, which keeps it running while
  // the lobby is tested.
  copies[3].held = true;  // the game waits for seat 4 while the lobby is tried
  ASSERT_TRUE(WaitFor([&] { return copies[0].rules.Deals() >= 1; }));
  // A seat changing hands while the game begins: the lobby comes to show the four who play,
  // and from then on its seats cannot be left, cleared or taken over.
  Join(players[1], "Bob", 1, 2, online::SeatAction::Leave);
  // Return codes are ignored because these calls race with the game's start.
  Join(eve, "Eve", 1, 2, online::SeatAction::Take);
  // Each try also asks Bob to leave again. The loop ends only when the lobby shows the original
  // four and that leave fails.
  ASSERT_TRUE(WaitFor([&] {
    online::TourTables tables;
    if (!online::ReadTablesReply(eve.Post("/tournament", online::ReadTablesRequest().Body()).body, tables)) return false;
    for (int s = 0; s < 4; ++s)
      if (tables[0].Seats[static_cast<std::size_t>(s)].Nick != nicks[static_cast<std::size_t>(s)]) return false;
    return Join(players[1], "Bob", 1, 2, online::SeatAction::Leave) == online::kJoinFailed;
  }, 10000));
  EXPECT_EQ(Join(players[0], "Ann", 1, 3, online::SeatAction::Clear), online::kJoinFailed);
  // Eve's take must fail too.
  EXPECT_NE(Join(eve, "Eve", 1, 2, online::SeatAction::Take), online::kJoined);
  // Seat 4's queued answers go out, so the game can finish.
  copies[3].Release();

  ASSERT_TRUE(WaitFor([&] {
    for (const Copy& c : copies)
      if (!c.rules.Over()) return false;
    return true;
  }, 120000));
  for (const Copy& c : copies) EXPECT_EQ(c.rules.Ended(), RulebookCopy::End::kEnded) << c.rules.Error();
  // Read from seat 1's copy. The test expects seats 1 and 2 to be credited with this score and
  // seats 3 and 4 with its negative.
  const int score = copies[0].rules.SeatOneScore();
  // The result reaches the four who played, by the server's count.
  ASSERT_TRUE(WaitFor([&] {
    auto r = Rating(eve, "Dan");
    return r && r->Kon == 1;
  }, 10000)) << club_.Log().toStdString();
  for (int s = 1; s <= 4; ++s) {
    auto r = Rating(eve, nicks[static_cast<std::size_t>(s - 1)]);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Kon, 1);
    EXPECT_EQ(r->Score, s <= 2 ? score : -score) << nicks[static_cast<std::size_t>(s - 1)];
  }
  // Eve held a lobby seat for a while but never played, so no game is counted for her.
  const auto bystander = Rating(eve, "Eve");
  ASSERT_TRUE(bystander);
  EXPECT_EQ(bystander->Kon, 0);
}

TEST_F(Tournament, ALeaverLosesAndALobbyLeaveDropsTheConnection) {
  const std::array<std::string, 4> nicks = {"Ann", "Bob", "Cid", "Dan"};
  std::deque<WebClient> players;
  Members(players, nicks);

  // Before the game: leaving the lobby seat drops the seat's connection.
  ASSERT_EQ(Join(players[0], "Ann", 2, 1, online::SeatAction::Take), online::kJoined);
  Copy first(club_.Port(2), 1);
  ASSERT_TRUE(WaitFor([&] { return first.socket.state() == QAbstractSocket::ConnectedState; }, 10000));
  // Gives the club half a second in which it could close the connection; it must stay open, since
  // Ann holds the seat.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 500);
  EXPECT_FALSE(first.closed);
  // The leave succeeds, and the club then closes the seat's connection.
  ASSERT_EQ(Join(players[0], "Ann", 2, 1, online::SeatAction::Leave), online::kJoined);
  ASSERT_TRUE(WaitFor([&] { return first.closed; }, 10000));

  // A game where seat 3 goes away mid-game: its side loses it.
  for (int s = 1; s <= 4; ++s)
    ASSERT_EQ(Join(players[static_cast<std::size_t>(s - 1)], nicks[static_cast<std::size_t>(s - 1)], 2, s,
                   online::SeatAction::Take),
              online::kJoined);
  std::deque<Copy> copies;
  for (int s = 1; s <= 4; ++s) copies.emplace_back(club_.Port(2), s);
  ASSERT_TRUE(WaitFor([&] { return copies[0].rules.Deals() >= 1; }));
  // abort drops seat 3 mid-game without any closing message.
  copies[2].socket.abort();
  ASSERT_TRUE(WaitFor([&] { return copies[0].rules.Over() && copies[1].rules.Over() && copies[3].rules.Over(); }));
  EXPECT_EQ(copies[0].rules.Ended(), RulebookCopy::End::kLeft);
  EXPECT_EQ(copies[0].rules.EndSeat(), 3);
  WebClient reader(club_.Url());
  ASSERT_TRUE(WaitFor([&] {
    auto r = Rating(reader, "Cid");
    return r && r->Kon == 1;
  }, 10000)) << club_.Log().toStdString();
  const auto cid = Rating(reader, "Cid"), ann = Rating(reader, "Ann");
  ASSERT_TRUE(cid && ann);
  // The leaver's score is negative, and Ann's is its exact opposite.
  EXPECT_LT(cid->Score, 0);
  EXPECT_EQ(ann->Score, -cid->Score);
  // The table is free again for the next players.
  online::TourTables tables;
  // The list counts from zero, so tables[1] is table 2.
  ASSERT_TRUE(online::ReadTablesReply(reader.Post("/tournament", online::ReadTablesRequest().Body()).body, tables));
  for (int s = 0; s < 4; ++s) EXPECT_TRUE(tables[1].Seats[static_cast<std::size_t>(s)].Free()) << s;
}

}  // namespace
}  // namespace belvane

int main(int argc, char** argv) {
  // As in the other tests, the application object is needed by Qt's sockets, processes and event
  // loop.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
