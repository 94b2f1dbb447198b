// belvane-table-bench: fills many tables of a running table server with computer-played copies
// over loopback and prints frames per second, forwarding latency and the server's CPU and
// memory per table. Not a test: run by hand against `belvane-club serve --tables`.
// The copies of table t connect from a loopback address of their own (127.1.x.y), as players
// of different tables come from different addresses.
#include <QCoreApplication>
#include <QHostAddress>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <cstdio>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "net/table_player.h"

namespace {

struct Copy {
  int table = 0, seat = 0;
  QTcpSocket socket;
  std::unique_ptr<belvane::table::TablePlayer> player;
  std::size_t frames = 0;  // frames received
};

struct ProcStat {
  double cpuSeconds = 0;
  long rssKb = 0;
};

ProcStat ReadProc(int pid) {
  ProcStat p;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  if (close != std::string::npos) {
    std::istringstream in(line.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
      if (i == 14) utime = std::stoull(field);
      if (i == 15) stime = std::stoull(field);
    }
    p.cpuSeconds = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  while (std::getline(status, line))
    if (line.starts_with("VmRSS:")) p.rssKb = std::stol(line.substr(6));
  return p;
}

QHostAddress SourceOf(int table) {
  return QHostAddress(QString("127.1.%1.%2").arg(table / 200).arg(table % 200 + 1));
}

// --flood-table: seat 1 of the table sends chat as fast as the server takes it, seats 2..4 read
// and drop what comes, all on blocking sockets of their own threads; when the server ends the
// table (a reading seat that falls behind is cut) all four sit down again. Prints what was sent.
int Flood(int basePort, int table, int seconds) {
  const auto dial = [&] {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(basePort + table));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    const timeval tick{0, 200 * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tick, sizeof tick);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  const auto running = [&] { return std::chrono::steady_clock::now() < until; };
  std::string burst;
  for (int i = 0; i < 2000; ++i)
    burst += belvane::table::Encode(belvane::table::Frame{belvane::table::Chat{"flood " + std::to_string(i)}, 1});
  std::uint64_t sent = 0;
  int rounds = 0;
  while (running()) {
    ++rounds;
    std::vector<std::thread> readers;
    for (int seat = 2; seat <= 4; ++seat)
      readers.emplace_back([&, seat] {
        const int fd = dial();
        if (fd < 0) return;
        const std::string intro = belvane::table::TablePlayer(seat).Introduction();
        ::send(fd, intro.data(), intro.size(), MSG_NOSIGNAL);
        std::vector<char> buf(1 << 16);
        while (running()) {
          const ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
          if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) break;
        }
        ::close(fd);
      });
    const int fd = dial();
    if (fd >= 0) {
      const std::string intro = belvane::table::TablePlayer(1).Introduction();
      ::send(fd, intro.data(), intro.size(), MSG_NOSIGNAL);
      std::size_t at = 0;
      while (running()) {
        const ssize_t n = ::send(fd, burst.data() + at, burst.size() - at, MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        if (n <= 0) break;
        sent += static_cast<std::uint64_t>(n);
        at = (at + static_cast<std::size_t>(n)) % burst.size();
      }
      ::close(fd);
    }
    for (auto& t : readers) t.join();
    if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::printf("chat flood at table %d: %.1f MB sent in %d s (%.1f MB/s), the table taken %d times\n", table,
              static_cast<double>(sent) / 1e6, seconds, static_cast<double>(sent) / 1e6 / seconds, rounds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int basePort = 0, tables = 100, seconds = 20, serverPid = 0, paceMs = 0, firstTable = 1, serverTables = 0;
  int floodTable = 0;
  bool spread = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--one-address") {
      spread = false;
      continue;
    }
    if (i + 1 >= argc) break;
    const int v = std::atoi(argv[++i]);
    if (a == "--base-port") basePort = v;
    if (a == "--tables") tables = v;
    if (a == "--seconds") seconds = v;
    if (a == "--server-pid") serverPid = v;
    if (a == "--pace") paceMs = v;
    if (a == "--first-table") firstTable = v;
    if (a == "--server-tables") serverTables = v;
    if (a == "--flood-table") floodTable = v;
  }
  if (basePort > 0 && floodTable > 0) return Flood(basePort, floodTable, seconds);
  if (basePort <= 0 || tables <= 0) {
    std::fprintf(stderr,
                 "usage: belvane-table-bench --base-port PORT [--tables N] [--first-table T] [--seconds S]\n"
                 "                           [--pace MS] [--server-pid PID]\n"
                 "  --pace MS       each copy answers MS ms after its turn came, as a person would (default 0:\n"
                 "                  at once, which measures a saturated server and generator)\n"
                 "  --first-table T plays tables T..T+N-1, so that several generator processes share the load\n"
                 "  --server-tables M  the server's CPU and memory are divided by M tables (default N)\n"
                 "  --one-address   every copy connects from 127.0.0.1 (default: table t from 127.1.x.y)\n"
                 "  --flood-table T instead of copies: seat 1 of table T floods chat for S seconds while seats\n"
                 "                  2..4 read (an attack on one table, to watch the others)\n");
    return 2;
  }
  // Per table and receiving seat: when each frame still under way to it was sent.
  const int lastTable = firstTable + tables - 1;
  std::vector<std::array<std::deque<qint64>, 4>> underway(static_cast<std::size_t>(lastTable) + 1);
  std::vector<qint64> latenciesUs;
  std::vector<std::unique_ptr<Copy>> copies;
  std::size_t games = 0, framesIn = 0;
  QElapsedTimer clock;
  clock.start();
  const ProcStat idle = serverPid ? ReadProc(serverPid) : ProcStat{};

  std::function<void(Copy&)> sitDown = [&](Copy& c) {
    c.player = std::make_unique<belvane::table::TablePlayer>(c.seat);
    underway[c.table][c.seat - 1].clear();
    c.socket.abort();
    if (spread) c.socket.bind(SourceOf(c.table));
    c.socket.connectToHost("127.0.0.1", static_cast<quint16>(basePort + c.table));
  };
  const auto send = [&](Copy& c, const std::string& bytes) {
    if (bytes.empty()) return;
    c.socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    c.socket.flush();  // on the wire now, not after the loop's other sockets
    const qint64 now = clock.nsecsElapsed() / 1000;
    // Forwarded game frames (not "bnext", "o" or the introduction) reach the three others.
    for (std::size_t at = 0; at + belvane::table::kFrameLength <= bytes.size(); at += belvane::table::kFrameLength)
      if (bytes[at] == 'h')
        for (int k = 1; k <= 4; ++k)
          if (k != c.seat) underway[c.table][k - 1].push_back(now);
  };
  for (int t = firstTable; t <= lastTable; ++t)
    for (int s = 1; s <= 4; ++s) {
      auto c = std::make_unique<Copy>();
      c->table = t;
      c->seat = s;
      Copy* cp = c.get();
      QObject::connect(&cp->socket, &QTcpSocket::connected, [&, cp] {
        cp->socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        send(*cp, cp->player->Introduction());
      });
      QObject::connect(&cp->socket, &QTcpSocket::readyRead, [&, cp] {
        const QByteArray data = cp->socket.readAll();
        const qint64 now = clock.nsecsElapsed() / 1000;
        for (int at = 0; at + static_cast<int>(belvane::table::kFrameLength) <= data.size();) {
          if (data[at] == 'b') {
            at += static_cast<int>(belvane::table::kDeckLength);
            continue;
          }
          if (data[at] == 'h') {
            auto& q = underway[cp->table][cp->seat - 1];
            if (!q.empty()) {
              latenciesUs.push_back(now - q.front());
              q.pop_front();
            }
          }
          ++framesIn;
          at += static_cast<int>(belvane::table::kFrameLength);
        }
        const std::string answer =
            cp->player->OnBytes(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
        if (paceMs > 0 && !answer.empty() && answer.front() != 'o') {
          QTimer::singleShot(paceMs, &cp->socket, [&, cp, answer] {
            if (cp->socket.state() == QAbstractSocket::ConnectedState) send(*cp, answer);
          });
        } else {
          send(*cp, answer);
        }
        if (cp->player->Over()) {
          if (cp->seat == 1 && cp->player->End() == belvane::table::TableEnd::kFinished) ++games;
        }
      });
      QObject::connect(&cp->socket, &QTcpSocket::disconnected, [&, cp] {
        // The table is over: sit down again for the next game.
        QTimer::singleShot(50, [&, cp] { sitDown(*cp); });
      });
      copies.push_back(std::move(c));
    }
  // How late this process's own loop runs: frames wait for it as they wait for the server.
  std::vector<qint64> lagUs;
  QTimer lagTimer;
  lagTimer.setTimerType(Qt::PreciseTimer);
  qint64 lastTick = 0;
  QObject::connect(&lagTimer, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed() / 1000;
    if (lastTick) lagUs.push_back(std::max<qint64>(0, now - lastTick - 2000));
    lastTick = now;
  });
  lagTimer.start(2);
  for (auto& c : copies) sitDown(*c);
  const ProcStat start = serverPid ? ReadProc(serverPid) : ProcStat{};
  QTimer::singleShot(seconds * 1000, [] { QCoreApplication::quit(); });
  QCoreApplication::exec();
  const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  std::sort(latenciesUs.begin(), latenciesUs.end());
  std::sort(lagUs.begin(), lagUs.end());
  const auto pctOf = [](const std::vector<qint64>& v, double p) {
    return v.empty() ? 0.0 : static_cast<double>(v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))]) / 1000.0;
  };
  const auto pct = [&](double p) { return pctOf(latenciesUs, p); };
  std::printf("tables %d, %.1f s: %zu games finished, %.0f frames/s received by the copies\n", tables, elapsed,
              games, static_cast<double>(framesIn) / elapsed);
  std::printf("forwarding latency (send to arrival at another seat): p50 %.3f ms, p99 %.3f ms, max %.3f ms (%zu frames)\n",
              pct(0.5), pct(0.99), pct(1.0), latenciesUs.size());
  std::printf("frames received %zu\n", framesIn);
  std::printf("this generator's loop lateness (2 ms timer): p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", pctOf(lagUs, 0.5),
              pctOf(lagUs, 0.99), pctOf(lagUs, 1.0));
  if (serverTables <= 0) serverTables = tables;
  if (serverPid) {
    const ProcStat end = ReadProc(serverPid);
    std::printf("server: CPU %.1f %% of one core (%.2f %% per table), RSS %ld KiB (%.1f KiB per table; %ld KiB more "
                "than before the copies sat down, %.1f KiB per table)\n",
                100.0 * (end.cpuSeconds - start.cpuSeconds) / elapsed,
                100.0 * (end.cpuSeconds - start.cpuSeconds) / elapsed / serverTables, end.rssKb,
                static_cast<double>(end.rssKb) / serverTables, end.rssKb - idle.rssKb,
                static_cast<double>(end.rssKb - idle.rssKb) / serverTables);
  }
  for (auto& c : copies) {
    c->socket.disconnect();
    c->socket.abort();
  }
  return 0;
}
