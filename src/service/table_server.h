// The tournament's table server: table t (firstTable..) listens on base port + t and runs one
// TableReferee over its four seat connections. The sockets are served by event loops (epoll
// through libevent) on threads of their own, the tables shared out over them; a loop's work
// follows the sockets that are active, not how many are open. One table's trouble (a dropped,
// slow or hostile connection) only ever ends that table.
#pragma once

#include <QHostAddress>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/table_referee.h"
#include "service/latency_stats.h"

namespace belvane::service {

struct TableServerConfig {
  QHostAddress address = QHostAddress::LocalHost;
  quint16 basePort = 25700;  // table t on basePort + t
  int firstTable = 1;        // tables firstTable .. firstTable + tables - 1
  int tables = 10;
  // Seconds before computer players take the empty seats of a table with a player; negative:
  // never.
  int computerAfterSeconds = -1;
  // Seconds a seat has for a move before the server calls its time.
  int moveSeconds = table::kClockTicks + table::kClockGrace;
  // Seconds an introduced seat may wait for the game to start.
  int waitSeconds = 120;
  // Every connection starts with a PROXY protocol header (v1 or v2); the client address it
  // carries is the connection's address. A connection without one is closed.
  bool proxyProtocol = false;
  // A connection must introduce itself (after the PROXY header, if any) within this time.
  int introSeconds = 5;
  // Connections not yet introduced, from one address and in all. Beyond them a new connection
  // is closed at once.
  int maxPendingPerAddress = 8;
  int maxPending = 4096;
  // Bytes read from one socket in one pass of its loop: a flooding seat waits its turn.
  std::size_t readBudget = 4096;
  // Unsent bytes a seat may hold before it counts as too slow and is cut.
  std::size_t maxQueuedBytes = 64 * 1024;
  // The referee's chat rate per seat; off only where a test looks at the transport alone.
  bool chatRate = true;
  // Event loops (threads) the tables are shared out over.
  int loopThreads = 1;
  // Also measure how late the event loops run (a 2 ms timer), for the figures of Stats().
  bool watchLoop = false;
};

// The server's own figures: where a frame's time goes on this side of the sockets.
struct TableServerStats {
  // A game frame from the first socket read of the loop's pass that found it to its write to
  // another seat.
  LatencyHistogram forwarding;
  LatencyHistogram storage;     // the callbacks (admission, results, seats: the club's storage)
  LatencyHistogram loopLag;     // lateness of the 2 ms loop timer (watchLoop only)
  std::uint64_t framesForwarded = 0;
  std::string Report() const;
};

class TableServer {
 public:
  using AdmitAnswer = std::function<void(bool)>;

  explicit TableServer(TableServerConfig config);
  ~TableServer();
  TableServer(const TableServer&) = delete;
  TableServer& operator=(const TableServer&) = delete;

  // The callbacks run on a loop thread and must not block; set them before Start().
  //
  // A connection introduced itself as seat `seat` of table `table` from `address` (text form,
  // IPv4-mapped IPv6 shown as IPv4). The answer (true binds the seat; false closes the
  // connection) may come later and from any thread. Without a handler every introduction is
  // admitted.
  void OnAdmit(std::function<void(int table, int seat, const std::string& address, AdmitAnswer)> f) {
    onAdmit_ = std::move(f);
  }
  // The first deck of the table was dealt: its four players are fixed until the table ends.
  void OnGameStarted(std::function<void(int table)> f) { onStarted_ = std::move(f); }
  // Called with every finished game (table number, outcome by the server's own count).
  void OnResult(std::function<void(int, const table::GameOutcome&)> f) { onResult_ = std::move(f); }
  // Called when a table ends or a seat is freed before the game (table, seat; 0 = every seat).
  void OnSeatsFreed(std::function<void(int, int)> f) { onFreed_ = std::move(f); }

  // Thread-safe: the lobby seat (table, seat) was left or changed hands; drops the connection
  // bound to it, unless the table's game has started.
  void DropSeat(int table, int seat);

  // From the thread that owns the server.
  bool Start(std::string& error);
  void Stop();
  std::uint64_t FramesForwarded() const;
  TableServerStats Stats() const;

 private:
  class Loop;
  class Table;
  struct Conn;

  bool TakePending();
  bool TakeAddress(const std::string& address);
  void ReleasePending(Conn& c);

  TableServerConfig config_;
  std::vector<std::unique_ptr<Loop>> loops_;
  std::vector<std::unique_ptr<Table>> tables_;
  std::function<void(int, int, const std::string&, AdmitAnswer)> onAdmit_;
  std::function<void(int)> onStarted_;
  std::function<void(int, const table::GameOutcome&)> onResult_;
  std::function<void(int, int)> onFreed_;
  std::mutex pendingMutex_;
  int pendingTotal_ = 0;
  std::unordered_map<std::string, int> pendingByAddress_;
  // Held by Start, Stop and the calls from other threads while they look at the tables.
  mutable std::mutex runMutex_;
  bool running_ = false;
  TableServerStats stopped_;  // the figures of the last run, once stopped
};

}  // namespace belvane::service
