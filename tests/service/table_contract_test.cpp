// The table server over loopback TCP with copies written from the table's message and
// enabling rules alone: whole games at one table of four such copies and at a table that mixes
// them with the headless copy, both at once; and a rules copy that drops out mid-game.
#include "service/table_server.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <deque>
#include <memory>
#include <set>

#include "net/table_player.h"
#include "rulebook_copy.h"

namespace belvane::service {
namespace {

using rulebook::RulebookCopy;
using table::TableEnd;
using Hands = std::array<std::set<std::pair<int, int>>, 4>;

// Two free ports in a row for the tables, below the ephemeral range.
quint16 BasePort() {
  // Runs once, on the first call, and the static keeps its answer for every later call. Candidates
  // are spread by process id and attempt, e.g. pid 1000 gives 34000 on attempt 0 and 33000 + 7151
  // = 40151 on attempt 1, so runs in parallel tend to pick different bases.
  static const quint16 base = [] {
    for (int attempt = 0; attempt < 200; ++attempt) {
      const auto candidate = static_cast<quint16>(33000 + (QCoreApplication::applicationPid() + attempt * 6151) % 12000);
      bool free = true;
      // Only base + 1 and base + 2 are probed, because tables are numbered from 1 and the server
      // listens on base + table.
      for (int t = 1; t <= 2 && free; ++t) {
        // The probe closes when it goes out of scope at the end of each pass, so the port is
        // released again before the server binds it.
        QTcpServer probe;
        free = probe.listen(QHostAddress::LocalHost, static_cast<quint16>(candidate + t));
      }
      if (free) return candidate;
    }
    // Zero means 200 candidates all failed; the first test asserts against it.
    return static_cast<quint16>(0);
  }();
  return base;
}

// Pumps the event loop in slices of up to 20 ms until the condition holds or `ms` pass. It checks
// once more at the end, so a condition met on the last pass still counts.
template <class Cond>
bool WaitFor(Cond cond, int ms = 60000) {
  QElapsedTimer t;
  t.start();
  while (!cond() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return cond();
}

// A rules copy ('S') or the headless copy ('T') on a real connection to table `table`.
struct Copy {
  // Signals are connected before connecting to the host, so `connected` cannot fire unseen. The
  // introduction is sent as soon as the connection is up.
  Copy(int table, int seat, char kind) : seat(seat) {
    if (kind == 'S') rules = std::make_unique<RulebookCopy>(seat);
    if (kind == 'T') headless = std::make_unique<table::TablePlayer>(seat);
    QObject::connect(&socket, &QTcpSocket::connected,
                     [this] { Write(rules ? rules->Introduction() : headless->Introduction()); });
    QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
      const QByteArray data = socket.readAll();
      const std::string_view bytes(data.constData(), static_cast<std::size_t>(data.size()));
      if (rules) {
        Write(rules->OnBytes(bytes));
        return;
      }
      // The headless copy only reveals a new deal through its deal count. The first packet of each
      // new deal is recorded here in the same form that Seen() builds for rules copies.
      const int before = headless->Deals();
      Write(headless->OnBytes(bytes));
      if (headless->Deals() != before) {
        // Per-seat sets, so the order of cards within a hand does not affect comparison.
        Hands h;
        for (int a = 0; a < 4; ++a)
          for (const TCardCode c : headless->FirstPacket()[static_cast<std::size_t>(a)])
            h[static_cast<std::size_t>(a)].insert({c.rank, c.suit});
        seen.push_back(h);
      }
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, [this] { closed = true; });
    socket.connectToHost("127.0.0.1", static_cast<quint16>(BasePort() + table));
  }
  // Writes in small pieces, so frames travel split.
  void Write(const std::string& bytes) {
    // For example, 50 bytes go out as 23, 23 and 4, each flushed at once.
    for (std::size_t at = 0; at < bytes.size(); at += 23) {
      socket.write(bytes.data() + at, static_cast<qint64>(std::min<std::size_t>(23, bytes.size() - at)));
      socket.flush();
    }
  }
  bool Over() const { return rules ? rules->Over() : headless->Over(); }
  // A rules copy must report kEnded. A headless copy must report kFinished and not be broken.
  bool EndedWithE() const {
    return rules ? rules->Ended() == RulebookCopy::End::kEnded : headless->End() == TableEnd::kFinished && !headless->Broken();
  }
  std::string Error() const { return rules ? rules->Error() : headless->Error(); }
  std::vector<Hands> Seen() const {
    if (!rules) return seen;
    std::vector<Hands> out;
    for (const auto& p : rules->FirstPackets()) {
      Hands h;
      for (int a = 0; a < 4; ++a)
        for (const auto& c : p[static_cast<std::size_t>(a)]) h[static_cast<std::size_t>(a)].insert({c.rank, c.suit});
      out.push_back(h);
    }
    return out;
  }
  // The headless pair is read from GamePoints entries 2 then 1, so the test can compare it with a
  // rules copy's pair.
  std::array<int, 2> Points() const {
    if (rules) return rules->GamePoints();
    return {headless->State().GamePoints[2], headless->State().GamePoints[1]};
  }

  int seat;
  std::unique_ptr<RulebookCopy> rules;
  std::unique_ptr<table::TablePlayer> headless;
  std::vector<Hands> seen;
  QTcpSocket socket;
  bool closed = false;
};

// Collected from the server's callbacks as (table, outcome) and (table, seat) pairs.
struct Results {
  std::vector<std::pair<int, table::GameOutcome>> games;
  std::vector<std::pair<int, int>> freed;
};

// The callbacks hold `r` by reference, so Results must outlive the server. The tests declare it
// first for this reason. A failed Start is only reported, and the server is still returned.
std::unique_ptr<TableServer> StartServer(Results& r) {
  TableServerConfig c;
  c.basePort = BasePort();
  c.tables = 2;
  auto s = std::make_unique<TableServer>(c);
  s->OnResult([&r](int t, const table::GameOutcome& o) { r.games.push_back({t, o}); });
  s->OnSeatsFreed([&r](int t, int seat) { r.freed.push_back({t, seat}); });
  std::string error;
  EXPECT_TRUE(s->Start(error)) << error;
  return s;
}

// `kinds` gives seats 1 to 4 in order, e.g. "STST". A deque is used because emplace_back never
// moves existing Copies, whose sockets and captured `this` must stay put.
std::deque<Copy> Seat(int table, const std::string& kinds) {
  std::deque<Copy> copies;
  for (int s = 1; s <= 4; ++s) copies.emplace_back(table, s, kinds[static_cast<std::size_t>(s - 1)]);
  return copies;
}

TEST(TableContract, CopiesFollowingTheRulesFinishGamesOnTheServerAloneAndWithOurs) {
  Results results;
  auto server = StartServer(results);
  ASSERT_NE(BasePort(), 0);
  // Two rounds change which seats of table 2 are rules copies. Games are cleared between rounds so
  // each round checks only its own outcomes.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    results.games.clear();
    std::array<std::deque<Copy>, 2> tables = {Seat(1, "SSSS"), Seat(2, round == 0 ? "STST" : "TSST")};
    ASSERT_TRUE(WaitFor([&] {
      for (const auto& t : tables)
        for (const Copy& c : t)
          if (!c.Over()) return false;
      return results.games.size() == 2;
    }));
    for (int t = 1; t <= 2; ++t) {
      SCOPED_TRACE("table " + std::to_string(t));
      const std::deque<Copy>& copies = tables[static_cast<std::size_t>(t - 1)];
      const table::GameOutcome* o = nullptr;
      // If a table has several outcomes, the last one found is used.
      for (const auto& [table, outcome] : results.games)
        if (table == t) o = &outcome;
      ASSERT_NE(o, nullptr);
      EXPECT_EQ(o->end, TableEnd::kFinished);
      EXPECT_EQ(o->leaver, 0);
      const auto hands = copies[0].Seen();
      EXPECT_GE(hands.size(), 2u);
      for (const Copy& c : copies) {
        EXPECT_TRUE(c.EndedWithE()) << "seat " << c.seat << ": " << c.Error();
        EXPECT_EQ(c.Seen(), hands) << "seat " << c.seat;
        EXPECT_EQ(c.Points(), copies[0].Points()) << "seat " << c.seat;
        if (c.rules) {
          EXPECT_EQ(c.rules->SeatOneScore(), o->scores[0]) << "seat " << c.seat;
        }
      }
      const auto points = copies[0].Points();
      EXPECT_TRUE(points[0] == 8 || points[1] == 8);
      EXPECT_EQ(o->scores[2], -o->scores[0]);
    }
  }
  server->Stop();
}

TEST(TableContract, ARulesCopyThatDropsOutLosesTheGameForItsSide) {
  Results results;
  auto server = StartServer(results);
  std::deque<Copy> copies = Seat(1, "SSTS");
  // Waiting for two deals makes the drop happen mid-game.
  ASSERT_TRUE(WaitFor([&] { return copies[0].rules->Deals() >= 2; }));
  copies[3].socket.abort();  // seat 4 goes away without a word
  // Seat 4 is left out because its socket is gone and it cannot end cleanly.
  ASSERT_TRUE(WaitFor([&] { return results.games.size() == 1 && copies[0].Over() && copies[1].Over() && copies[2].Over(); }));
  const table::GameOutcome& o = results.games[0].second;
  EXPECT_EQ(o.end, TableEnd::kLeft);
  EXPECT_EQ(o.leaver, 4);
  EXPECT_GT(o.scores[0], 0);
  EXPECT_EQ(o.scores[3], -o.scores[0]);
  EXPECT_EQ(copies[0].rules->Ended(), RulebookCopy::End::kLeft);
  EXPECT_EQ(copies[0].rules->EndSeat(), 4);
  EXPECT_EQ(copies[2].headless->End(), TableEnd::kLeft);
  server->Stop();
}

}  // namespace
}  // namespace belvane::service

int main(int argc, char** argv) {
  // Sockets and processEvents need the application object to exist before any test runs.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
