// The tables behind a TCP proxy (--proxy-protocol): the PROXY header's client address is the
// connection's address; a connection without a header is closed; the limits on waiting
// connections count the clients' addresses, not the proxy's. Then Debian's haproxy, started by
// the test, in front of two tables (header v1 and v2), with players on 127.0.0.2 and 127.0.0.3.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "service/table_server.h"
#include "table_fixture.h"

namespace belvane::service {
namespace {

using namespace tabletest;

quint16 BasePort() {
  static const quint16 base = FreePorts(2);
  return base;
}

// Table t listens on the base plus t, so tables 1 and 2 use the two ports that FreePorts checked.
quint16 Port(int table) { return static_cast<quint16>(BasePort() + table); }

// Taken from a fresh player of that seat, so the bytes are the ones a real copy sends first,
// without needing a socket.
std::string Introduction(int seat) { return table::TablePlayer(seat).Introduction(); }

// Builds a PROXY protocol version 2 header. It starts with the 12-byte signature, then a byte with
// version 2 in the high nibble and the command in the low one (0 LOCAL, 1 PROXY), then the family
// byte, then the body length as two big-endian bytes.
std::string V2(unsigned char command, unsigned char family, const std::string& body) {
  std::string h("\r\n\r\n\0\r\nQUIT\n", 12);
  h += static_cast<char>(0x20 | command);
  h += static_cast<char>(family);
  h += static_cast<char>(body.size() >> 8);
  h += static_cast<char>(body.size() & 0xff);
  return h + body;
}

std::string V2Ipv4(unsigned char a, unsigned char b, unsigned char c, unsigned char d) {
  const char body[12] = {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d),
                         127, 0, 0, 1, 0x30, 0x39, 0x64, 0x65};
  return V2(1, 0x11, std::string(body, sizeof body));
}

// A server in proxy mode whose admission records every address and admits them all.
std::unique_ptr<TableServer> ProxiedServer(Results& results, int introSeconds = 5) {
  // Only two tables. Proxy mode makes the server expect a header before the introduction.
  TableServerConfig c = TestConfig(BasePort(), 2);
  c.proxyProtocol = true;
  c.introSeconds = introSeconds;
  auto s = std::make_unique<TableServer>(c);
  results.Attach(*s);
  // Every admission is answered yes at once, so any connection closed in these tests was refused
  // before admission, by the header check or a limit.
  s->OnAdmit([&results](int t, int seat, const std::string& address, TableServer::AdmitAnswer answer) {
    results.AddAdmitted(t, seat, address);
    answer(true);
  });
  std::string error;
  EXPECT_TRUE(s->Start(error)) << error;
  return s;
}

struct Sent {
  int table;
  std::string bytes;
};

std::unique_ptr<QTcpSocket> Send(const Sent& what) {
  auto s = std::make_unique<QTcpSocket>();
  s->bind(QHostAddress("127.0.0.8"));
  QTcpSocket* raw = s.get();
  // Copied into the lambda, because the Sent may be gone by the time the connection completes.
  const std::string bytes = what.bytes;
  // Passing raw as the receiver ties the slot to the socket, so the write never runs on a deleted
  // socket.
  QObject::connect(raw, &QTcpSocket::connected, raw, [raw, bytes] {
    // In two pieces: the header may come split.
    const std::size_t half = bytes.size() / 2;
    raw->write(bytes.data(), static_cast<qint64>(half));
    raw->flush();
    raw->write(bytes.data() + half, static_cast<qint64>(bytes.size() - half));
  });
  s->connectToHost("127.0.0.1", Port(what.table));
  return s;
}

TEST(TableProxy, TheHeaderGivesTheAddressAndAConnectionWithoutOneIsClosed) {
  Results results;
  auto server = ProxiedServer(results);
  // Each entry takes a different table and seat, so every admission can be told apart.
  const std::vector<Sent> admitted = {
      {1, "PROXY TCP4 203.0.113.7 127.0.0.1 40000 25701\r\n" + Introduction(1)},
      {1, "PROXY TCP6 2001:db8::7 ::1 40000 25701\r\n" + Introduction(2)},
      {1, V2Ipv4(198, 51, 100, 9) + Introduction(3)},
      {1, V2(0, 0x00, "") + Introduction(4)},      // LOCAL: the connection's own address
      {2, "PROXY UNKNOWN\r\n" + Introduction(1)},  // the same
  };
  // The four refusals are: no header, a line that is not PROXY, a TCP4 line missing its
  // destination and ports, and a v2 header whose 5-byte body is too short for two IPv4 addresses
  // and ports.
  const std::vector<Sent> refused = {
      {2, Introduction(2)},
      {2, "GET / HTTP/1.0\r\n\r\n" + Introduction(2)},
      {2, "PROXY TCP4 203.0.113.7\r\n" + Introduction(2)},
      {2, V2(1, 0x11, "short") + Introduction(2)},
  };
  std::vector<std::unique_ptr<QTcpSocket>> kept, cut;
  for (const Sent& s : admitted) kept.push_back(Send(s));
  for (const Sent& s : refused) cut.push_back(Send(s));
  // Waits for both outcomes together, since admissions and refusals arrive in any order.
  ASSERT_TRUE(WaitFor([&] {
    return results.Admitted().size() == admitted.size() &&
           std::all_of(cut.begin(), cut.end(), [](auto& s) { return s->state() == QAbstractSocket::UnconnectedState; });
  }));
  const std::set<std::tuple<int, int, std::string>> expected = {{1, 1, "203.0.113.7"},
                                                                {1, 2, "2001:db8::7"},
                                                                {1, 3, "198.51.100.9"},
                                                                {1, 4, "127.0.0.8"},
                                                                {2, 1, "127.0.0.8"}};
  const auto got = results.Admitted();
  EXPECT_EQ(std::set(got.begin(), got.end()), expected);
  // Admitted connections must still be open after the refused ones have closed.
  for (auto& s : kept) EXPECT_EQ(s->state(), QAbstractSocket::ConnectedState);
}

// Every connection comes from the proxy's address: the limit on waiting connections counts
// the addresses in the headers, so one client's idle connections do not lock out the others.
TEST(TableProxy, WaitingConnectionsAreCountedByTheClientsAddress) {
  Results results;
  // Introductions get three seconds here. The 2500 ms wait below ends before that runs out, so the
  // closes it counts are not from the introduction time.
  auto server = ProxiedServer(results, 3);
  std::vector<std::unique_ptr<QTcpSocket>> idle;
  // Twelve connections all claim one client and send a header but no introduction, so each one
  // stays waiting.
  for (int i = 0; i < 12; ++i) idle.push_back(Send({2, "PROXY TCP4 203.0.113.50 127.0.0.1 1000 2000\r\n"}));
  const auto closed = [&] {
    return std::count_if(idle.begin(), idle.end(),
                         [](auto& s) { return s->state() == QAbstractSocket::UnconnectedState; });
  };
  ASSERT_TRUE(WaitFor([&] { return closed() >= 4; }, 2500));
  EXPECT_EQ(closed(), 4) << "8 wait, the rest are closed";
  // A second client address must still be admitted while one address holds its full share of
  // waiting connections.
  auto honest = Send({2, "PROXY TCP4 203.0.113.51 127.0.0.1 1000 2000\r\n" + Introduction(1)});
  ASSERT_TRUE(WaitFor([&] { return results.Admitted().size() == 1; }));
  EXPECT_EQ(std::get<2>(results.Admitted()[0]), "203.0.113.51");
}

// Runs haproxy from a config written into a temporary directory. The destructor stops the process.
class Haproxy {
 public:
  // Frontend k (1..) on listen + k passes to the table server's port + k, with the header
  // version of its entry in `versions`.
  bool Start(quint16 listen, quint16 server, const std::vector<int>& versions) {
    // Since paths are given, only these directories are searched, not PATH.
    const QString exe = QStandardPaths::findExecutable("haproxy", {"/usr/sbin", "/usr/bin", "/sbin", "/bin"});
    if (exe.isEmpty() || !dir_.isValid()) return false;
    // Tcp mode passes bytes through unchanged. The client and server timeouts are longer than the
    // longest wait in the tests.
    std::string cfg =
        "global\n  maxconn 200\n"
        "defaults\n  mode tcp\n  timeout connect 5s\n  timeout client 120s\n  timeout server 120s\n";
    // Example: listen 30000, server 25000, versions {1, 2}. Frontend table1 binds 30001 and sends
    // v1 headers to 25001; table2 binds 30002 and sends v2 to 25002. Any version other than 2 gets
    // v1.
    for (std::size_t k = 1; k <= versions.size(); ++k) {
      const std::string n = std::to_string(k);
      cfg += "frontend table" + n + "\n  bind 127.0.0.1:" + std::to_string(listen + k) + "\n  default_backend tables" +
             n + "\nbackend tables" + n + "\n  server s" + n + " 127.0.0.1:" + std::to_string(server + k) +
             (versions[k - 1] == 2 ? " send-proxy-v2\n" : " send-proxy\n");
    }
    const QString path = dir_.filePath("haproxy.cfg");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(cfg.c_str());
    f.close();
    // Merged channels put haproxy's errors into what Output returns for failure messages.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // -db keeps haproxy in the foreground, so QProcess holds the running process itself.
    process_.start(exe, {"-db", "-f", path});
    if (!process_.waitForStarted(5000)) return false;
    // Up once its first frontend accepts.
    return WaitFor([&] {
      QTcpSocket probe;
      probe.connectToHost("127.0.0.1", static_cast<quint16>(listen + 1));
      return probe.waitForConnected(200);
    }, 10000);
  }
  QString Output() { return QString::fromUtf8(process_.readAll()); }
  // If terminate's signal does not end it within five seconds, it is killed; the last wait then
  // reaps it.
  ~Haproxy() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(5000);
  }

 private:
  QTemporaryDir dir_;
  QProcess process_;
};

TEST(TableProxy, PlayersBehindHaproxyAreSeenAtTheirOwnAddresses) {
  // Skipped rather than failed where haproxy is not installed.
  if (QStandardPaths::findExecutable("haproxy", {"/usr/sbin", "/usr/bin", "/sbin", "/bin"}).isEmpty())
    GTEST_SKIP() << "haproxy is not installed (scripts/install-deps.sh)";
  Results results;
  auto server = ProxiedServer(results);
  // A port run separate from BasePort's, so haproxy's frontends do not collide with the tables.
  const quint16 front = FreePorts(2);
  Haproxy proxy;
  ASSERT_TRUE(proxy.Start(front, BasePort(), {1, 2})) << proxy.Output().toStdString();
  std::deque<Copy> first, second;
  Fill(first, static_cast<quint16>(front + 1), {"127.0.0.2", "127.0.0.3", "127.0.0.2", "127.0.0.3"});
  Fill(second, static_cast<quint16>(front + 2), {"127.0.0.3", "127.0.0.2", "127.0.0.3", "127.0.0.2"});
  ASSERT_TRUE(WaitFor([&] { return AllOver(first) && AllOver(second); }, 60000)) << proxy.Output().toStdString();
  EXPECT_TRUE(AllFinished(first)) << first[0].player.Error();
  EXPECT_TRUE(AllFinished(second)) << second[0].player.Error();
  std::map<std::pair<int, int>, std::string> seen;
  // Keyed by table and seat, so a repeated admission of one seat would overwrite the earlier one.
  for (const auto& [t, seat, address] : results.Admitted()) seen[{t, seat}] = address;
  const std::map<std::pair<int, int>, std::string> expected = {
      {{1, 1}, "127.0.0.2"}, {{1, 2}, "127.0.0.3"}, {{1, 3}, "127.0.0.2"}, {{1, 4}, "127.0.0.3"},
      {{2, 1}, "127.0.0.3"}, {{2, 2}, "127.0.0.2"}, {{2, 3}, "127.0.0.3"}, {{2, 4}, "127.0.0.2"}};
  EXPECT_EQ(seen, expected);
  // The results must also reach the server's callbacks, not only the players.
  ASSERT_TRUE(WaitFor([&] { return results.Games().size() == 2; }));
}

}  // namespace
}  // namespace belvane::service

int main(int argc, char** argv) {
  // Qt sockets and the processEvents calls in WaitFor need this application object.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
