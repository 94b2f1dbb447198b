// LAN games over real sockets on 127.0.0.1: copies in one process (through a proxy that cuts
// or bunches the bytes) and as separate belvane-lan processes; lost copies; hostile peers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "net/lan_codec.h"
#include "netqt/headless_copy.h"

namespace belvane::lan {
namespace {

using Outcome = HeadlessLanCopy::Outcome;

// Runs the Qt event loop in slices of at most 5 ms until done() holds, and returns false once more
// than ms milliseconds have passed. Sockets, timers and copies in these tests only make progress
// inside this loop, so every wait goes through it.
bool WaitFor(const std::function<bool()>& done, int ms = 60000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Counts the lines of Seen() that begin with "card". rfind at position 0 only matches a prefix,
// and the bool adds 0 or 1 to the count.
int CardsSeen(const HeadlessLanCopy& c) {
  int n = 0;
  for (const std::string& l : c.Seen()) n += l.rfind("card", 0) == 0;
  return n;
}

// Forwards every connection to the host, either one byte per event-loop turn or everything
// gathered over a few milliseconds in one write.
class ChunkingProxy : public QObject {
 public:
  // kByteAtATime forwards one byte per pump tick, so 30 pending bytes take 30 ticks. kBursts
  // forwards everything pending in one write.
  enum class Mode { kByteAtATime, kBursts };
  // Listens on a free localhost port. An interval of 0 fires the pump on every event-loop turn,
  // while 15 ms in burst mode lets bytes gather between writes.
  ChunkingProxy(quint16 target, Mode mode) : target_(target), mode_(mode) {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] { Accept(); });
    QObject::connect(&pump_, &QTimer::timeout, this, [this] { Pump(); });
    pump_.start(mode_ == Mode::kBursts ? 15 : 0);
  }
  quint16 Port() const { return server_.serverPort(); }

 private:
  // Carries one direction of a proxied connection. wasConnected keeps a pipe whose source is still
  // connecting from being taken as closed. closing is set once the source has been connected, has
  // dropped and has nothing left to read.
  struct Pipe {
    QTcpSocket* from;
    QTcpSocket* to;
    QByteArray pending;
    bool wasConnected = false;
    bool closing = false;
  };
  // Each accepted client gets a fresh socket to the target and two pipes, one for each direction,
  // sharing the same two sockets.
  void Accept() {
    while (QTcpSocket* down = server_.nextPendingConnection()) {
      auto* up = new QTcpSocket(this);
      up->connectToHost(QHostAddress::LocalHost, target_);
      pipes_.push_back({down, up, {}});
      pipes_.push_back({up, down, {}});
    }
  }
  // Reads before checking state, so bytes that arrive just before a close are still queued. While
  // the destination is not connected, bytes stay pending. A close is passed on only after pending
  // is empty, so nothing queued is lost.
  void Pump() {
    for (Pipe& p : pipes_) {
      p.pending += p.from->readAll();
      const bool up = p.from->state() == QAbstractSocket::ConnectedState;
      p.wasConnected = p.wasConnected || up;
      if (p.wasConnected && !up && p.from->bytesAvailable() == 0) p.closing = true;
      if (p.to->state() != QAbstractSocket::ConnectedState || p.pending.isEmpty()) {
        if (p.closing && p.pending.isEmpty()) p.to->disconnectFromHost();
        continue;
      }
      const qsizetype n = mode_ == Mode::kByteAtATime ? 1 : p.pending.size();
      p.to->write(p.pending.left(n));
      // Flushes now so that each tick results in its own write, rather than Qt coalescing the
      // writes later.
      p.to->flush();
      p.pending.remove(0, n);
    }
  }
  QTcpServer server_;
  QTimer pump_;
  quint16 target_;
  Mode mode_;
  std::vector<Pipe> pipes_;
};

// A host plus n guests on one port, optionally reached through a ChunkingProxy that the guests
// connect to instead of the host.
struct Table {
  std::unique_ptr<HeadlessLanCopy> host;
  std::vector<std::unique_ptr<HeadlessLanCopy>> guests;
  std::unique_ptr<ChunkingProxy> proxy;

  // The seed is set before Host() starts the game. Port 0 lets the host pick a free port. n
  // indexes kNames, so it goes up to 3 here. The i-th guest is awaited at seat i + 2 for up to 10
  // s before the next one joins.
  Table(int n, std::uint32_t seed, std::optional<ChunkingProxy::Mode> mode = std::nullopt) {
    host = std::make_unique<HeadlessLanCopy>("Host");
    host->SetSeed(seed);
    EXPECT_TRUE(host->Host(0, n));
    quint16 port = host->Port();
    if (mode) {
      proxy = std::make_unique<ChunkingProxy>(port, *mode);
      port = proxy->Port();
    }
    static const char* kNames[] = {"Al", "Bea", "Cyr"};
    for (int i = 0; i < n; ++i) {
      guests.push_back(std::make_unique<HeadlessLanCopy>(kNames[i]));
      guests.back()->Join(QStringLiteral("127.0.0.1"), port);
      // Join in a fixed order, so that seats are known.
      WaitFor([&] { return guests.back()->State().LanSeat == i + 2 && guests.back()->State().TableActive; }, 10000);
    }
  }
  // Skips copies whose pointer has been reset, so a loss test iterates only the copies that
  // remain.
  std::vector<HeadlessLanCopy*> All() {
    std::vector<HeadlessLanCopy*> all;
    if (host) all.push_back(host.get());
    for (auto& g : guests)
      if (g) all.push_back(g.get());
    return all;
  }
  bool AllDone() {
    for (HeadlessLanCopy* c : All())
      if (c->Result() == Outcome::kRunning) return false;
    return true;
  }
};

// what labels the case, guests is the number of guest copies, mode selects the proxy or a direct
// connection, and seed is passed to the host.
struct GameCase {
  const char* what;
  int guests;
  std::optional<ChunkingProxy::Mode> mode;
  std::uint32_t seed;
};

class LoopbackGameTest : public ::testing::TestWithParam<GameCase> {};

// Waits up to 180 s for every copy to stop running. Each copy must then have finished without
// refusals and with exactly the host's Seen() log, after more than one deal.
TEST_P(LoopbackGameTest, CopiesEndWithTheSameGame) {
  const GameCase c = GetParam();
  Table t(c.guests, c.seed, c.mode);
  ASSERT_TRUE(WaitFor([&] { return t.AllDone(); }, 180000));
  for (HeadlessLanCopy* copy : t.All()) {
    SCOPED_TRACE(copy->State().PlayerName);
    EXPECT_EQ(copy->Result(), Outcome::kFinished);
    EXPECT_TRUE(copy->Refusals().empty());
    EXPECT_EQ(copy->Seen(), t.host->Seen());
  }
  EXPECT_GT(t.host->State().DealNumber, 1);
}

// Six cases: one or three guests, connected directly, byte at a time, or in bursts, each case with
// its own seed.
INSTANTIATE_TEST_SUITE_P(
    Games, LoopbackGameTest,
    ::testing::Values(GameCase{"two copies", 1, std::nullopt, 11},
                      GameCase{"four copies", 3, std::nullopt, 12},
                      GameCase{"two copies, byte at a time", 1, ChunkingProxy::Mode::kByteAtATime, 13},
                      GameCase{"four copies, byte at a time", 3, ChunkingProxy::Mode::kByteAtATime, 14},
                      GameCase{"two copies, in bursts", 1, ChunkingProxy::Mode::kBursts, 15},
                      GameCase{"four copies, in bursts", 3, ChunkingProxy::Mode::kBursts, 16}));

// lost selects which copy is destroyed mid-game.
struct LossCase {
  const char* what;
  int guests;
  int lost;  // guest index, or -1 for the host
};

class LoopbackLossTest : public ::testing::TestWithParam<LossCase> {};

// Waits until the host has seen 20 card lines, so that a game is under way, then destroys one
// copy. Every remaining copy must end as kInterrupted. When the host is lost, All() returns only
// the guests.
TEST_P(LoopbackLossTest, TheOthersShowTheInterruptedGame) {
  const LossCase c = GetParam();
  Table t(c.guests, 21);
  ASSERT_TRUE(WaitFor([&] { return CardsSeen(*t.host) >= 20; }));
  if (c.lost < 0)
    t.host.reset();
  else
    t.guests[static_cast<std::size_t>(c.lost)].reset();
  ASSERT_TRUE(WaitFor([&] {
    for (HeadlessLanCopy* copy : t.All())
      if (copy->Result() == Outcome::kRunning) return false;
    return true;
  }));
  for (HeadlessLanCopy* copy : t.All()) EXPECT_EQ(copy->Result(), Outcome::kInterrupted);
}

INSTANTIATE_TEST_SUITE_P(Losses, LoopbackLossTest,
                         ::testing::Values(LossCase{"guest of two", 1, 0}, LossCase{"host of two", 1, -1},
                                           LossCase{"guest of four", 3, 1}, LossCase{"host of four", 3, -1}));

// Two raw clients never send a valid handshake: one sends an HTTP request, the other 4194304 bytes
// of 'z'. The host must close both without writing anything back, and then still seat a real guest
// and play the game to the end.
TEST(LoopbackHostileTest, GarbageAndFloodsBeforeAHandshakeAreDropped) {
  HeadlessLanCopy host("Host");
  ASSERT_TRUE(host.Host(0, 1));
  QTcpSocket garbage, flood;
  garbage.connectToHost(QHostAddress::LocalHost, host.Port());
  flood.connectToHost(QHostAddress::LocalHost, host.Port());
  ASSERT_TRUE(WaitFor([&] {
    return garbage.state() == QAbstractSocket::ConnectedState && flood.state() == QAbstractSocket::ConnectedState;
  }));
  garbage.write("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
  flood.write(QByteArray(4 * 1024 * 1024, 'z'));
  EXPECT_TRUE(WaitFor([&] {
    return garbage.state() == QAbstractSocket::UnconnectedState && flood.state() == QAbstractSocket::UnconnectedState;
  }));
  EXPECT_EQ(garbage.readAll(), QByteArray());
  // A real guest still gets the seat and the game is played out.
  HeadlessLanCopy guest("Al");
  guest.Join(QStringLiteral("127.0.0.1"), host.Port());
  ASSERT_TRUE(WaitFor([&] { return host.Result() != Outcome::kRunning && guest.Result() != Outcome::kRunning; }));
  EXPECT_EQ(host.Result(), Outcome::kFinished);
  EXPECT_EQ(guest.Result(), Outcome::kFinished);
  EXPECT_EQ(host.Seen(), guest.Seen());
}

// The fake guest sends a real handshake. The reply is at least 26 bytes of table line followed by
// kDeckLength further bytes, the first of which must be 'b'. The fake then sends "h72", which the
// host must refuse, ending as interrupted and closing the fake's socket.
TEST(LoopbackHostileTest, AGuestSendingAnImpossibleCardEndsTheGame) {
  HeadlessLanCopy host("Host");
  ASSERT_TRUE(host.Host(0, 1));
  QTcpSocket fake;
  fake.connectToHost(QHostAddress::LocalHost, host.Port());
  ASSERT_TRUE(WaitFor([&] { return fake.state() == QAbstractSocket::ConnectedState; }));
  fake.write(QByteArray::fromStdString(EncodeHandshake("Fake")));
  QByteArray got;
  ASSERT_TRUE(WaitFor([&] {
    got += fake.readAll();
    return got.size() >= 26 + static_cast<qsizetype>(kDeckLength);
  }));
  EXPECT_TRUE(got.startsWith("connect2+2Host"));
  EXPECT_EQ(got.at(26), 'b');
  fake.write("h72");
  ASSERT_TRUE(WaitFor([&] { return host.Result() != Outcome::kRunning; }));
  EXPECT_EQ(host.Result(), Outcome::kInterrupted);
  EXPECT_FALSE(host.Refusals().empty());
  EXPECT_TRUE(WaitFor([&] { return fake.state() == QAbstractSocket::UnconnectedState; }));
}

// The test plays the host itself. It checks the guest's 19-byte greeting byte for byte, answers
// with a 26-byte table line so the guest becomes active, then sends 300 bytes of 0xFF. The guest
// must stop as interrupted and close the connection.
TEST(LoopbackHostileTest, AHostSendingGarbageEndsTheGame) {
  QTcpServer fakeHost;
  ASSERT_TRUE(fakeHost.listen(QHostAddress::LocalHost, 0));
  HeadlessLanCopy guest("Al");
  guest.Join(QStringLiteral("127.0.0.1"), fakeHost.serverPort());
  QTcpSocket* s = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (s = fakeHost.nextPendingConnection()) != nullptr; }));
  QByteArray got;
  ASSERT_TRUE(WaitFor([&] {
    got += s->readAll();
    return got.size() >= 19;
  }));
  EXPECT_EQ(got, QByteArray("zel0625connect1Al  "));
  s->write("connect2+2HostAl  PC  PC  ");
  ASSERT_TRUE(WaitFor([&] { return guest.State().TableActive; }));
  s->write(QByteArray(300, '\xFF'));
  ASSERT_TRUE(WaitFor([&] { return guest.Result() != Outcome::kRunning; }));
  EXPECT_EQ(guest.Result(), Outcome::kInterrupted);
  EXPECT_TRUE(WaitFor([&] { return s->state() == QAbstractSocket::UnconnectedState; }));
}

// Opens kMaxPending + 1 sockets that never speak. Once each has left the lookup and connecting
// states, a real guest must be seated within 3 s. Every silent socket must be closed within
// kHandshakeWaitMs + 3000, and the seated guest must keep its seat and stay running.
TEST(LoopbackHostileTest, SilentConnectionsNeitherLockTheTableNorStay) {
  HeadlessLanCopy host("Host");
  ASSERT_TRUE(host.Host(0, 3));  // still gathering when the silent ones time out
  std::vector<std::unique_ptr<QTcpSocket>> silent;
  for (std::size_t i = 0; i < kMaxPending + 1; ++i) {
    silent.push_back(std::make_unique<QTcpSocket>());
    silent.back()->connectToHost(QHostAddress::LocalHost, host.Port());
  }
  // The first one may already have given way to the last.
  ASSERT_TRUE(WaitFor([&] {
    for (auto& s : silent)
      if (s->state() == QAbstractSocket::HostLookupState || s->state() == QAbstractSocket::ConnectingState)
        return false;
    return true;
  }));
  // Started before the guest joins, so the bound at the end covers the join as well.
  QElapsedTimer clock;
  clock.start();
  HeadlessLanCopy guest("Al");
  guest.Join(QStringLiteral("127.0.0.1"), host.Port());
  ASSERT_TRUE(WaitFor([&] { return guest.State().TableActive; }, 3000)) << "the real guest was locked out";
  // Every silent one is gone within the handshake time-out.
  EXPECT_TRUE(WaitFor([&] {
    for (auto& s : silent)
      if (s->state() != QAbstractSocket::UnconnectedState) return false;
    return true;
  }, kHandshakeWaitMs + 3000));
  EXPECT_LT(clock.elapsed(), kHandshakeWaitMs + 3000);
  EXPECT_TRUE(guest.State().TableActive) << "the seated guest lost its seat";
  EXPECT_EQ(guest.Result(), Outcome::kRunning);
  guest.Quit();
}

TEST(LoopbackHostileTest, AGuestThatDoesNotReadIsDroppedAndTheGameEndsForTheOthers) {
  // Guest A floods the table with valid chat, guest B reads nothing: B is dropped once what
  // waits for it passes the bound, and the game ends cleanly for the host and guest C.
  HeadlessLanCopy host("Host");
  host.SetStepMs(50);
  ASSERT_TRUE(host.Host(0, 3));
  QTcpSocket flooder, deaf;
  // The two raw clients join one after the other. Each waits for at least the 26-byte table line
  // before the next connects.
  for (QTcpSocket* s : {&flooder, &deaf}) {
    s->connectToHost(QHostAddress::LocalHost, host.Port());
    ASSERT_TRUE(WaitFor([&] { return s->state() == QAbstractSocket::ConnectedState; }));
    s->write(QByteArray::fromStdString(EncodeHandshake(s == &flooder ? "Fld" : "Deaf")));
    ASSERT_TRUE(WaitFor([&] { return s->bytesAvailable() >= 26; }));
  }
  deaf.setReadBufferSize(1);  // reads nothing more: the host's bytes pile up in the kernel
  HeadlessLanCopy other("Cyr");
  other.Join(QStringLiteral("127.0.0.1"), host.Port());
  ASSERT_TRUE(WaitFor([&] { return other.State().TableActive; }, 10000));
  // One chat line from seat 2 carrying the longest allowed text. A burst is 1000 such lines.
  const QByteArray line = QByteArray::fromStdString(Encode(Chat{2, std::string(kMaxChatText, 'x')}));
  QByteArray burst;
  for (int i = 0; i < 1000; ++i) burst += line;
  qint64 sent = 0;
  const bool ended = WaitFor([&] {
    // A new burst is queued only while less than one burst is waiting in the write buffer, which
    // keeps the flooder's own memory bounded. Its readAll drains what the host sends it, so the
    // flooder is not the client that gets dropped.
    if (flooder.state() == QAbstractSocket::ConnectedState && flooder.bytesToWrite() < burst.size()) {
      flooder.write(burst);
      sent += burst.size();
    }
    flooder.readAll();
    return host.Result() != Outcome::kRunning && other.Result() != Outcome::kRunning;
  }, 60000);
  // sent is reported only to show how much chat it took when the wait times out.
  ASSERT_TRUE(ended) << sent << " bytes of chat sent";
  EXPECT_EQ(host.Result(), Outcome::kInterrupted);
  EXPECT_EQ(other.Result(), Outcome::kInterrupted);
  EXPECT_TRUE(WaitFor([&] {
    flooder.readAll();
    return flooder.state() == QAbstractSocket::UnconnectedState;
  }, 10000));
}

TEST(LoopbackChatTest, AHostThatSendsChatWithoutLineFeedHoldsNothingBack) {
  // A host that frames chat with no line feed: its line shows and the deck after it deals.
  QTcpServer oldHost;
  ASSERT_TRUE(oldHost.listen(QHostAddress::LocalHost, 0));
  HeadlessLanCopy guest("Al");
  guest.Join(QStringLiteral("127.0.0.1"), oldHost.serverPort());
  QTcpSocket* s = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (s = oldHost.nextPendingConnection()) != nullptr; }));
  // Waits for the guest's 19-byte greeting without checking its content.
  ASSERT_TRUE(WaitFor([&] { return s->bytesAvailable() >= 19; }));
  s->write("connect2+2HostAl  PC  PC  ");
  ASSERT_TRUE(WaitFor([&] { return guest.State().TableActive; }));
  // A chat line with no line feed after it.
  s->write("s1good luck");
  s->flush();
  QElapsedTimer pause;
  pause.start();
  // A fixed pause of three chat waits, so the guest has had time to settle how to treat the
  // unterminated line before the deck follows it.
  WaitFor([&] { return pause.elapsed() > 3 * kChatWaitMs; });
  // Fills deck indices 1 to 24 from CardOfDeckIndex, with each card's strength and points; index 0
  // is left untouched.
  Deck d;
  for (int i = 1; i <= 24; ++i) {
    d.cards[i] = CardOfDeckIndex(i);
    d.strengths[i] = CardStrength(d.cards[i].rank);
    d.points[i] = CardPoints(d.cards[i].rank);
  }
  s->write(QByteArray::fromStdString(Encode(d)));
  // A nonzero HandCount[4] shows that the deck was dealt rather than absorbed into the chat line.
  EXPECT_TRUE(WaitFor([&] { return guest.State().HandCount[4] > 0; }, 5000)) << "the deck was swallowed";
  EXPECT_TRUE(guest.Refusals().empty());
  EXPECT_EQ(guest.Result(), Outcome::kRunning);
  guest.Quit();
}

// The probe only reserves a free port and closes it again, so nobody is listening there when the
// guest connects.
TEST(LoopbackJoinTest, NobodyListeningMeansNoAccessibleGames) {
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const quint16 port = probe.serverPort();
  probe.close();
  HeadlessLanCopy guest("Al");
  // The guest must give up with kNoGame and this exact error text.
  guest.Join(QStringLiteral("127.0.0.1"), port, 50, 300);
  ASSERT_TRUE(WaitFor([&] { return guest.Result() != Outcome::kRunning; }, 10000));
  EXPECT_EQ(guest.Result(), Outcome::kNoGame);
  EXPECT_EQ(guest.ErrorText(), QStringLiteral("There are no accessible games"));
}

// Copies as separate processes of the headless LAN player.
struct ProcessCase {
  const char* what;
  int guests;
};

class LanProcessTest : public ::testing::TestWithParam<ProcessCase> {};

// Runs the host binary on a free port and reads its first stdout line, "listening <port>", then
// starts the guests against that port. The host must exit with code 0 within 120 s, its output
// must report the finished deals, and every guest's log must equal the host's log byte for byte.
TEST_P(LanProcessTest, ProcessesEndWithTheSameGame) {
  const int guests = GetParam().guests;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QProcess host;
  host.start(BELVANE_LAN_EXE, {"--host", "--port", "0", "--guests", QString::number(guests), "--seed", "99",
                               "--name", "Host", "--log", dir.filePath("host.log")});
  ASSERT_TRUE(host.waitForStarted());
  QByteArray first;
  ASSERT_TRUE(WaitFor([&] {
    first += host.readAllStandardOutput();
    return first.contains('\n');
  }, 10000));
  ASSERT_TRUE(first.startsWith("listening "));
  // "listening " is 10 characters, so mid(10) leaves only the port number.
  const QString port = QString::fromLatin1(first.mid(10).trimmed());
  std::vector<std::unique_ptr<QProcess>> joined;
  for (int i = 0; i < guests; ++i) {
    joined.push_back(std::make_unique<QProcess>());
    joined.back()->start(BELVANE_LAN_EXE, {"--join", "127.0.0.1", "--port", port, "--name",
                                           QStringLiteral("G%1").arg(i), "--log",
                                           dir.filePath(QStringLiteral("g%1.log").arg(i))});
    ASSERT_TRUE(joined.back()->waitForStarted());
  }
  ASSERT_TRUE(host.waitForFinished(120000));
  EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
  // The first line was already taken from stdout, so it is put back in front of the rest.
  const QByteArray hostOut = first + host.readAllStandardOutput();
  EXPECT_TRUE(hostOut.contains("finished deals=")) << hostOut.toStdString();
  QFile hostLog(dir.filePath("host.log"));
  ASSERT_TRUE(hostLog.open(QIODevice::ReadOnly));
  const QByteArray expected = hostLog.readAll();
  EXPECT_TRUE(expected.contains("points "));
  for (int i = 0; i < guests; ++i) {
    QProcess& g = *joined[static_cast<std::size_t>(i)];
    ASSERT_TRUE(g.waitForFinished(30000));
    EXPECT_EQ(g.exitCode(), 0) << g.readAllStandardOutput().toStdString();
    QFile log(dir.filePath(QStringLiteral("g%1.log").arg(i)));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), expected) << "guest " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Processes, LanProcessTest,
                         ::testing::Values(ProcessCase{"two", 1}, ProcessCase{"four", 3}));

}  // namespace
}  // namespace belvane::lan

// A QCoreApplication must exist before any test runs, because the timers and sockets that WaitFor
// drives through processEvents need it.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
