// What the table server tests share: free ports, computer-played copies on real loopback
// connections (from any 127.x address), the server's callbacks collected across threads.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "net/table_player.h"
#include "service/table_server.h"

namespace belvane::service::tabletest {

// `count` free ports in a row after the returned base, below the ephemeral range (where a port
// may be held by a closing connection of another program). Each call finds another run.
inline quint16 FreePorts(int count) {
  static int calls = 0;
  ++calls;
  for (int attempt = 0; attempt < 400; ++attempt) {
    const auto candidate =
        static_cast<quint16>(12000 + (QCoreApplication::applicationPid() * 13 + (attempt + calls * 101) * 7919) % 20000);
    bool free = true;
    for (int t = 1; t <= count && free; ++t) {
      QTcpServer probe;
      free = probe.listen(QHostAddress::Any, static_cast<quint16>(candidate + t));
    }
    if (free) return candidate;
  }
  return 0;
}

template <class Cond>
bool WaitFor(Cond cond, int ms = 20000) {
  QElapsedTimer t;
  t.start();
  while (!cond() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return cond();
}

// Serves the test's own connections for `ms` milliseconds.
inline void Pump(int ms) {
  WaitFor([] { return false; }, ms);
}

// One computer-played copy on a real connection from `from`; writes go out in pieces of
// `piece` bytes, so frames travel split.
struct Copy {
  Copy(quint16 port, int seat, const QString& from = "127.0.0.1", std::size_t piece = 17)
      : player(seat), piece(piece) {
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QObject::connect(&socket, &QTcpSocket::connected, [this] { Write(prefix + player.Introduction()); });
    QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
      const QByteArray data = socket.readAll();
      Write(player.OnBytes(std::string_view(data.constData(), static_cast<std::size_t>(data.size()))));
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, [this] { closed = true; });
    socket.bind(QHostAddress(from));
    socket.connectToHost("127.0.0.1", port);
  }
  void Write(const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      socket.write(bytes.data() + at, static_cast<qint64>(std::min(piece, bytes.size() - at)));
      socket.flush();
    }
  }
  table::TablePlayer player;
  QTcpSocket socket;
  std::size_t piece;
  std::string prefix;  // sent before the introduction
  bool closed = false;
};

// Four copies at the table on `port`, seat s from froms[s - 1].
inline void Fill(std::deque<Copy>& copies, quint16 port, const std::array<QString, 4>& froms = {
                                                           "127.0.0.1", "127.0.0.1", "127.0.0.1", "127.0.0.1"}) {
  for (int s = 1; s <= 4; ++s) copies.emplace_back(port, s, froms[static_cast<std::size_t>(s - 1)]);
}

inline bool AllOver(const std::deque<Copy>& copies) {
  return std::all_of(copies.begin(), copies.end(), [](const Copy& c) { return c.player.Over(); });
}

inline bool AllFinished(const std::deque<Copy>& copies) {
  return std::all_of(copies.begin(), copies.end(),
                     [](const Copy& c) { return c.player.End() == table::TableEnd::kFinished; });
}

// The server's callbacks, which come from its loop thread.
class Results {
 public:
  void Attach(TableServer& s) {
    s.OnResult([this](int t, const table::GameOutcome& o) {
      std::lock_guard lock(mutex_);
      games_.push_back({t, o});
    });
    s.OnSeatsFreed([this](int t, int seat) {
      std::lock_guard lock(mutex_);
      freed_.push_back({t, seat});
    });
    s.OnGameStarted([this](int t) {
      std::lock_guard lock(mutex_);
      started_.push_back(t);
    });
  }
  void AddAdmitted(int t, int seat, const std::string& address) {
    std::lock_guard lock(mutex_);
    admitted_.emplace_back(t, seat, address);
  }
  std::vector<std::pair<int, table::GameOutcome>> Games() const { return Copied(games_); }
  std::vector<std::pair<int, int>> Freed() const { return Copied(freed_); }
  std::vector<int> Started() const { return Copied(started_); }
  std::vector<std::tuple<int, int, std::string>> Admitted() const { return Copied(admitted_); }

 private:
  template <class T>
  T Copied(const T& v) const {
    std::lock_guard lock(mutex_);
    return v;
  }
  mutable std::mutex mutex_;
  std::vector<std::pair<int, table::GameOutcome>> games_;
  std::vector<std::pair<int, int>> freed_;
  std::vector<int> started_;
  std::vector<std::tuple<int, int, std::string>> admitted_;
};

inline TableServerConfig TestConfig(quint16 basePort, int tables = 3) {
  TableServerConfig c;
  c.basePort = basePort;
  c.tables = tables;
  c.watchLoop = true;
  return c;
}

inline std::unique_ptr<TableServer> StartServer(Results& r, const TableServerConfig& c) {
  auto s = std::make_unique<TableServer>(c);
  r.Attach(*s);
  std::string error;
  if (!s->Start(error)) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  return s;
}

}  // namespace belvane::service::tabletest
