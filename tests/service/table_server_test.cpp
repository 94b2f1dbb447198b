// The table server over loopback TCP: whole games, a dropped player, a hostile connection at
// another table, a server restart, and the lobby's hold on the seats (admission by address,
// dropped seats, the game's start).
#include "service/table_server.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpSocket>

#include <sys/socket.h>

#include <set>
#include <thread>

#include "table_fixture.h"

namespace belvane::service {
namespace {

using table::TableEnd;
using namespace tabletest;

quint16 BasePort() {
  static const quint16 base = FreePorts(3);
  return base;
}

quint16 Port(int table) { return static_cast<quint16>(BasePort() + table); }

std::unique_ptr<TableServer> StartServer(Results& r) { return tabletest::StartServer(r, TestConfig(BasePort())); }

std::deque<Copy> Fill(int table) {
  std::deque<Copy> copies;
  tabletest::Fill(copies, Port(table));
  return copies;
}

TEST(TableServer, FourCopiesPlayAGameWhileAHostileConnectionIsCutAtAnotherTable) {
  Results results;
  auto server = StartServer(results);
  std::deque<Copy> copies = Fill(1);
  QTcpSocket hostile;
  hostile.connectToHost("127.0.0.1", Port(2));
  ASSERT_TRUE(hostile.waitForConnected(5000));
  hostile.write(QByteArray(60, 'x'));
  ASSERT_TRUE(WaitFor([&] { return hostile.state() == QAbstractSocket::UnconnectedState && AllOver(copies); }));
  for (const Copy& c : copies) {
    EXPECT_EQ(c.player.End(), TableEnd::kFinished) << c.player.Error();
    EXPECT_GE(c.player.Deals(), 2);
    EXPECT_EQ(c.player.State().GamePoints, copies[0].player.State().GamePoints);
  }
  ASSERT_TRUE(WaitFor([&] { return results.Games().size() == 1; }));
  EXPECT_EQ(results.Games()[0].first, 1);
  EXPECT_EQ(results.Started(), std::vector<int>{1});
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
  // The figures outlive the server.
  server->Stop();
  EXPECT_GT(server->Stats().framesForwarded, stats.framesForwarded);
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
  ASSERT_TRUE(WaitFor([&] {
    const auto freed = results.Freed();
    return std::count(freed.begin(), freed.end(), std::pair{1, 0}) == 1;
  }));
}

// A seat reset by its peer while frames are on their way to it: the write that finds the
// connection gone must end the seat after the referee's forwarding, not from inside it.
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

// The lobby's word on every introduction: admitted by the address that took the seat (the
// answer comes later, from another thread), refused otherwise; a seat left in the lobby drops
// its connection before the game, and no longer once the game has started.
TEST(TableServer, SeatsAreBoundOnlyAsTheLobbyAdmitsThem) {
  Results results;
  auto server = std::make_unique<TableServer>(TestConfig(BasePort()));
  results.Attach(*server);
  std::vector<std::thread> answers;
  std::mutex answersMutex;
  server->OnAdmit([&](int t, int seat, const std::string& address, TableServer::AdmitAnswer answer) {
    results.AddAdmitted(t, seat, address);
    std::lock_guard lock(answersMutex);
    answers.emplace_back([answer, yes = address != "127.0.0.4"] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      answer(yes);
    });
  });
  std::string error;
  ASSERT_TRUE(server->Start(error)) << error;

  std::deque<Copy> game;
  tabletest::Fill(game, Port(1), {"127.0.0.2", "127.0.0.3", "127.0.0.2", "127.0.0.3"});
  std::deque<Copy> others;
  others.emplace_back(Port(2), 1, "127.0.0.4");  // refused
  others.emplace_back(Port(2), 2, "127.0.0.2");  // admitted, then its lobby seat is left
  ASSERT_TRUE(WaitFor([&] { return others[0].closed && results.Admitted().size() == 6; }));
  ASSERT_TRUE(WaitFor([&] { return !results.Started().empty(); }));
  Pump(300);  // the last answers are in
  server->DropSeat(2, 2);
  server->DropSeat(1, 3);  // the game has started: the seat stays
  ASSERT_TRUE(WaitFor([&] { return others[1].closed && AllOver(game); }));
  EXPECT_TRUE(AllFinished(game));
  EXPECT_EQ(results.Started(), std::vector<int>{1});
  const auto freed = results.Freed();
  EXPECT_NE(std::find(freed.begin(), freed.end(), std::pair{2, 2}), freed.end());
  std::set<std::tuple<int, int, std::string>> seen;
  for (const auto& a : results.Admitted()) seen.insert(a);
  const std::set<std::tuple<int, int, std::string>> expected{
      {1, 1, "127.0.0.2"}, {1, 2, "127.0.0.3"}, {1, 3, "127.0.0.2"},
      {1, 4, "127.0.0.3"}, {2, 1, "127.0.0.4"}, {2, 2, "127.0.0.2"}};
  EXPECT_EQ(seen, expected);
  server.reset();
  for (auto& t : answers) t.join();
}

}  // namespace
}  // namespace belvane::service

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
