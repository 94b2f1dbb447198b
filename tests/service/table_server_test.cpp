// The table server over loopback TCP: whole games, a dropped player, a hostile connection at
// another table, and a server restart.
#include "service/table_server.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <sys/socket.h>

#include <deque>
#include <memory>

#include "net/table_player.h"

namespace belvane::service {
namespace {

using table::TableEnd;

// Three free ports in a row for the tables, found once, below the ephemeral range (where
// a port may be held by a closing connection of another program).
quint16 BasePort() {
  static const quint16 base = [] {
    for (int attempt = 0; attempt < 200; ++attempt) {
      const auto candidate = static_cast<quint16>(12000 + (QCoreApplication::applicationPid() + attempt * 7919) % 20000);
      bool free = true;
      for (int t = 1; t <= 3 && free; ++t) {
        QTcpServer probe;
        free = probe.listen(QHostAddress::LocalHost, static_cast<quint16>(candidate + t));
      }
      if (free) return candidate;
    }
    return static_cast<quint16>(0);
  }();
  return base;
}

// One computer-played copy on a real connection.
struct Copy {
  Copy(int table, int seat) : player(seat) {
    QObject::connect(&socket, &QTcpSocket::connected, [this] { Write(player.Introduction()); });
    QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
      const QByteArray data = socket.readAll();
      Write(player.OnBytes(std::string_view(data.constData(), static_cast<std::size_t>(data.size()))));
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, [this] { closed = true; });
    socket.connectToHost("127.0.0.1", static_cast<quint16>(BasePort() + table));
  }
  // Writes in small pieces, so frames travel split.
  void Write(const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size(); at += 17) {
      socket.write(bytes.data() + at, static_cast<qint64>(std::min<std::size_t>(17, bytes.size() - at)));
      socket.flush();
    }
  }
  table::TablePlayer player;
  QTcpSocket socket;
  bool closed = false;
};

template <class Cond>
bool WaitFor(Cond cond, int ms = 20000) {
  QElapsedTimer t;
  t.start();
  while (!cond() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return cond();
}

struct Results {
  std::vector<std::pair<int, table::GameOutcome>> games;
  std::vector<std::pair<int, int>> freed;
};

std::unique_ptr<TableServer> StartServer(Results& r) {
  TableServerConfig c;
  c.basePort = BasePort();
  c.tables = 3;
  c.watchLoop = true;
  auto s = std::make_unique<TableServer>(c);
  s->OnResult([&r](int t, const table::GameOutcome& o) { r.games.push_back({t, o}); });
  s->OnSeatsFreed([&r](int t, int seat) { r.freed.push_back({t, seat}); });
  std::string error;
  EXPECT_TRUE(s->Start(error)) << error;
  return s;
}

std::deque<Copy> Fill(int table) {
  std::deque<Copy> copies;
  for (int s = 1; s <= 4; ++s) copies.emplace_back(table, s);
  return copies;
}

TEST(TableServer, FourCopiesPlayAGameWhileAHostileConnectionIsCutAtAnotherTable) {
  Results results;
  auto server = StartServer(results);
  std::deque<Copy> copies = Fill(1);
  QTcpSocket hostile;
  hostile.connectToHost("127.0.0.1", static_cast<quint16>(BasePort() + 2));
  ASSERT_TRUE(hostile.waitForConnected(5000));
  hostile.write(QByteArray(60, 'x'));
  ASSERT_TRUE(WaitFor([&] {
    return hostile.state() == QAbstractSocket::UnconnectedState &&
           std::all_of(copies.begin(), copies.end(), [](const Copy& c) { return c.player.Over(); });
  }));
  for (const Copy& c : copies) {
    EXPECT_EQ(c.player.End(), TableEnd::kFinished) << c.player.Error();
    EXPECT_GE(c.player.Deals(), 2);
    EXPECT_EQ(c.player.State().GamePoints, copies[0].player.State().GamePoints);
  }
  ASSERT_EQ(results.games.size(), 1u);
  EXPECT_EQ(results.games[0].first, 1);
  // The server's own figures: every forwarded frame timed at each seat it went to, the result
  // and the freed table as storage calls.
  const TableServerStats stats = server->Stats();
  EXPECT_GT(stats.framesForwarded, 0u);
  EXPECT_EQ(stats.forwarding.Count(), 3 * stats.framesForwarded);
  EXPECT_GE(stats.storage.Count(), 2u);
  EXPECT_GT(stats.loopLag.Count(), 0u);
  EXPECT_NE(stats.Report().find("frames forwarded"), std::string::npos);
  // The table is free again: a second game at the same table.
  std::deque<Copy> again = Fill(1);
  ASSERT_TRUE(WaitFor([&] { return again[0].player.Over(); }));
  EXPECT_EQ(again[0].player.End(), TableEnd::kFinished);
}

TEST(TableServer, ADroppedCopyEndsOnlyItsTable) {
  Results results;
  auto server = StartServer(results);
  std::deque<Copy> first = Fill(1);
  std::deque<Copy> second = Fill(3);
  ASSERT_TRUE(WaitFor([&] { return first[0].player.Deals() >= 1; }));
  first[2].socket.abort();
  ASSERT_TRUE(WaitFor([&] { return first[0].player.Over() && second[0].player.Over(); }));
  for (int s : {1, 2, 4}) {
    EXPECT_EQ(first[s - 1].player.End(), TableEnd::kLeft);
    EXPECT_EQ(first[s - 1].player.EndSeat(), 3);
  }
  EXPECT_EQ(second[0].player.End(), TableEnd::kFinished);
  EXPECT_TRUE(std::count(results.freed.begin(), results.freed.end(), std::pair{1, 0}) == 1);
}

// A seat reset by its peer while frames are on their way to it: the write that finds the
// connection gone aborts it there and then, and that must end the seat from the event loop, not
// from inside the referee's forwarding (which once corrupted the server's memory).
TEST(TableServer, ASeatResetWhileFramesGoToItEndsOnlyThatTable) {
  Results results;
  auto server = StartServer(results);
  for (int round = 0; round < 4; ++round) {
    std::deque<Copy> copies = Fill(1);
    ASSERT_TRUE(WaitFor([&] { return copies[0].player.Deals() >= 1; })) << round;
    const linger reset{1, 0};
    ASSERT_EQ(setsockopt(static_cast<int>(copies[1].socket.socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset,
                         sizeof reset),
              0);
    copies[1].socket.abort();  // a reset, not a close
    const std::string chat = table::Encode(table::Frame{table::Chat{"hello"}, 1});
    for (int i = 0; i < 20; ++i) copies[0].Write(chat);
    ASSERT_TRUE(WaitFor([&] { return copies[0].player.Over() && copies[2].player.Over() && copies[3].player.Over(); }))
        << round;
    for (int s : {1, 3, 4}) {
      EXPECT_EQ(copies[s - 1].player.End(), TableEnd::kLeft) << round;
      EXPECT_EQ(copies[s - 1].player.EndSeat(), 2) << round;
    }
  }
  std::deque<Copy> again = Fill(1);
  ASSERT_TRUE(WaitFor([&] { return again[0].player.Over(); }));
  EXPECT_EQ(again[0].player.End(), TableEnd::kFinished);
}

TEST(TableServer, ARestartCutsEveryTableAndTheTablesServeAgain) {
  Results results;
  auto server = StartServer(results);
  std::deque<Copy> copies = Fill(2);
  ASSERT_TRUE(WaitFor([&] { return copies[0].player.Deals() >= 1; }));
  server.reset();
  ASSERT_TRUE(WaitFor([&] {
    return std::all_of(copies.begin(), copies.end(), [](const Copy& c) { return c.closed; });
  }));
  // Cut without an end message: each copy shows the lost connection.
  for (const Copy& c : copies) EXPECT_EQ(c.player.End(), TableEnd::kNone);
  server = StartServer(results);
  std::deque<Copy> again = Fill(2);
  ASSERT_TRUE(WaitFor([&] { return again[0].player.Over(); }));
  EXPECT_EQ(again[0].player.End(), TableEnd::kFinished);
}

}  // namespace
}  // namespace belvane::service

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
