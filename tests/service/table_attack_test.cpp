// The table server as an attacker tries it from outside, over loopback: half-open connections
// from one address, slow senders, a chat flood, garbage and oversized input. Honest players on
// other addresses (127.0.0.2, 127.0.0.3) keep playing whole games meanwhile.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>
#include <memory>
#include <vector>

#include "service/table_server.h"
#include "table_fixture.h"

namespace belvane::service {
namespace {

using namespace tabletest;
using table::TableEnd;

quint16 BasePort() {
  static const quint16 base = FreePorts(3);
  return base;
}

quint16 Port(int table) { return static_cast<quint16>(BasePort() + table); }

TableServerConfig AttackConfig() {
  TableServerConfig c = TestConfig(BasePort());
  c.introSeconds = 2;
  return c;
}

const std::array<QString, 4> kHonest = {"127.0.0.2", "127.0.0.3", "127.0.0.2", "127.0.0.3"};

// A raw connection from `from` to a table.
std::unique_ptr<QTcpSocket> Raw(int table, const QString& from) {
  auto s = std::make_unique<QTcpSocket>();
  s->bind(QHostAddress(from));
  s->connectToHost("127.0.0.1", Port(table));
  return s;
}

std::string Introduction(int seat) { return table::TablePlayer(seat).Introduction(); }

TEST(TableAttack, HalfOpenConnectionsFromOneAddressDoNotKeepOthersFromTheTable) {
  Results results;
  auto server = StartServer(results, AttackConfig());
  ASSERT_TRUE(server);
  // 200 connections from one address that never introduce themselves, each renewed as soon
  // as the server lets it go.
  std::vector<std::unique_ptr<QTcpSocket>> idle;
  int cut = 0;
  for (int i = 0; i < 200; ++i) {
    idle.push_back(Raw(1, "127.0.0.5"));
    QTcpSocket* s = idle.back().get();
    QObject::connect(s, &QTcpSocket::disconnected, s, [s, &cut] {
      ++cut;
      QTimer::singleShot(100, s, [s] {
        s->bind(QHostAddress("127.0.0.5"));
        s->connectToHost("127.0.0.1", Port(1));
      });
    });
  }
  ASSERT_TRUE(WaitFor([&] { return cut >= 190; }));
  std::deque<Copy> first, second;
  Fill(first, Port(1), kHonest);
  Fill(second, Port(2), kHonest);
  ASSERT_TRUE(WaitFor([&] { return AllOver(first) && AllOver(second); }, 40000));
  EXPECT_TRUE(AllFinished(first)) << first[0].player.Error();
  EXPECT_TRUE(AllFinished(second)) << second[0].player.Error();
  // The attack went on all along: the server kept cutting the connections beyond the limit
  // and, after the introduction time, the ones it had let wait.
  EXPECT_GT(cut, 400);
  for (auto& s : idle) s->disconnect();
}

TEST(TableAttack, AOneByteSenderPlaysAndATrickleIsCutInTime) {
  Results results;
  auto server = StartServer(results, AttackConfig());
  ASSERT_TRUE(server);
  std::deque<Copy> game;
  game.emplace_back(Port(1), 1, kHonest[0]);
  game.emplace_back(Port(1), 2, kHonest[1], 1);  // every byte its own write
  game.emplace_back(Port(1), 3, kHonest[2]);
  game.emplace_back(Port(1), 4, kHonest[3], 1);
  // An introduction one byte a second never completes within the introduction time.
  auto trickle = Raw(2, "127.0.0.6");
  const std::string intro = Introduction(1);
  std::size_t sent = 0;
  QTimer drip;
  QObject::connect(&drip, &QTimer::timeout, [&] {
    if (trickle->state() == QAbstractSocket::ConnectedState && sent < intro.size()) trickle->write(&intro[sent++], 1);
  });
  drip.start(1000);
  ASSERT_TRUE(WaitFor([&] { return trickle->state() == QAbstractSocket::UnconnectedState; }, 10000));
  EXPECT_LT(sent, intro.size());
  ASSERT_TRUE(WaitFor([&] { return AllOver(game); }));
  EXPECT_TRUE(AllFinished(game)) << game[1].player.Error();
}

// A blocking connection from `from` to a table, for the threads that flood and read at full
// speed beside the test's own event loop; -1 when it fails.
int Dial(const char* from, int table) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  inet_pton(AF_INET, from, &a.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(Port(table));
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  const timeval tick{0, 200 * 1000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tick, sizeof tick);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

TEST(TableAttack, AChatFloodAtOneTableDoesNotHoldUpGamesAtOthers) {
  Results results;
  auto server = StartServer(results, AttackConfig());
  ASSERT_TRUE(server);
  // Table 1: seat 1 floods chat as fast as its connection takes it and comes back each time it
  // is cut; seats 2..4 read and drop whatever comes. Threads of their own, so that the flood
  // does not wait for the test's loop.
  std::atomic<bool> stop{false};
  std::atomic<std::uint64_t> floodBytes{0};
  std::atomic<int> floodCuts{0};
  std::vector<std::thread> threads;
  for (int seat = 2; seat <= 4; ++seat)
    threads.emplace_back([&, seat] {
      const int fd = Dial("127.0.0.6", 1);
      if (fd < 0) return;
      const std::string intro = Introduction(seat);
      ::send(fd, intro.data(), intro.size(), MSG_NOSIGNAL);
      char buf[65536];
      while (!stop) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) break;
      }
      ::close(fd);
    });
  threads.emplace_back([&] {
    std::string burst;
    for (int i = 0; i < 1000; ++i) burst += table::Encode(table::Frame{table::Chat{"flood " + std::to_string(i)}, 1});
    while (!stop) {
      const int fd = Dial("127.0.0.6", 1);
      if (fd < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      const std::string intro = Introduction(1);
      ::send(fd, intro.data(), intro.size(), MSG_NOSIGNAL);
      std::size_t at = 0;
      while (!stop) {
        const ssize_t n = ::send(fd, burst.data() + at, burst.size() - at, MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        if (n <= 0) {
          ++floodCuts;
          break;
        }
        floodBytes += static_cast<std::uint64_t>(n);
        at = (at + static_cast<std::size_t>(n)) % burst.size();
      }
      ::close(fd);
    }
  });
  const auto finish = [&] {
    stop = true;
    for (auto& t : threads) t.join();
  };
  if (!WaitFor([&] { return floodCuts > 0; })) {
    finish();
    FAIL() << "the flooding seat was not cut";
  }
  std::deque<Copy> second, third;
  Fill(second, Port(2), kHonest);
  Fill(third, Port(3), kHonest);
  const bool over = WaitFor([&] { return AllOver(second) && AllOver(third); }, 40000);
  const int cuts = floodCuts;
  finish();
  ASSERT_TRUE(over);
  EXPECT_TRUE(AllFinished(second)) << second[0].player.Error();
  EXPECT_TRUE(AllFinished(third)) << third[0].player.Error();
  EXPECT_GT(cuts, 1) << "the flood went on all along";
}

// A seat that stops reading while chat pours in for it is cut once its unsent bytes pass the
// limit (the server keeps no more for it); the flooding seat stays, as the game has not begun.
// The chat rate is off here: it would cut the flood long before.
TEST(TableAttack, ASeatThatStopsReadingIsCut) {
  Results results;
  TableServerConfig config = AttackConfig();
  config.chatRate = false;
  auto server = StartServer(results, config);
  ASSERT_TRUE(server);
  const int deaf = Dial("127.0.0.6", 1);
  ASSERT_GE(deaf, 0);
  const std::string intro = Introduction(2);
  ASSERT_EQ(::send(deaf, intro.data(), intro.size(), MSG_NOSIGNAL), static_cast<ssize_t>(intro.size()));
  std::atomic<bool> stop{false}, floodCut{false};
  std::thread flood([&] {
    const int fd = Dial("127.0.0.6", 1);
    if (fd < 0) return;
    std::string burst = Introduction(1);
    for (int i = 0; i < 1000; ++i) burst += table::Encode(table::Frame{table::Chat{"flood"}, 1});
    std::size_t at = 0;
    while (!stop) {
      const ssize_t n = ::send(fd, burst.data() + at, burst.size() - at, MSG_NOSIGNAL);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
      if (n <= 0) {
        floodCut = true;
        break;
      }
      at += static_cast<std::size_t>(n);
      if (at == burst.size()) at = Introduction(1).size();
    }
    ::close(fd);
  });
  const bool freed = WaitFor([&] {
    const auto f = results.Freed();
    return std::find(f.begin(), f.end(), std::pair{1, 2}) != f.end();
  });
  Pump(200);
  stop = true;
  flood.join();
  ::close(deaf);
  EXPECT_TRUE(freed);
  EXPECT_FALSE(floodCut);
}

// Each case's connection is cut, and the game at another table goes on to its end.
TEST(TableAttack, GarbageAndOversizedInputIsCut) {
  Results results;
  auto server = StartServer(results, AttackConfig());
  ASSERT_TRUE(server);
  std::deque<Copy> game;
  Fill(game, Port(1), kHonest);
  std::string seatNine = Introduction(1);
  std::replace(seatNine.begin(), seatNine.end(), '1', '9');
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"garbage for an introduction", std::string(60, 'x')},
      {"a game frame for an introduction", table::Encode(table::Frame{table::Go{}, 1})},
      {"an introduction for seat 9", seatNine},
      {"a megabyte of zeros", std::string(1 << 20, '\0')},
      {"a PROXY header where none is expected", "PROXY TCP4 192.0.2.1 127.0.0.1 1000 2000\r\n" + Introduction(2)},
      {"an introduction, then garbage", Introduction(3) + std::string(60, 'x')},
      {"an introduction, then a megabyte of frames' first bytes", Introduction(4) + std::string(1 << 20, 'h')},
  };
  for (const auto& c : cases) {
    auto s = Raw(2, "127.0.0.7");
    QObject::connect(s.get(), &QTcpSocket::connected,
                     [&] { s->write(c.bytes.data(), static_cast<qint64>(c.bytes.size())); });
    QObject::connect(s.get(), &QTcpSocket::readyRead, [&] { s->readAll(); });
    EXPECT_TRUE(WaitFor([&] { return s->state() == QAbstractSocket::UnconnectedState; }, 10000)) << c.name;
  }
  ASSERT_TRUE(WaitFor([&] { return AllOver(game); }));
  EXPECT_TRUE(AllFinished(game)) << game[0].player.Error();
}

}  // namespace
}  // namespace belvane::service

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
