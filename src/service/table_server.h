// The tournament's table server: table t (1..tables) listens on base port + t and runs one
// TableReferee over its four seat connections. Qt Network on the thread that owns it; one
// table's trouble (a dropped, slow or hostile connection) only ever ends that table.
#pragma once

#include <QHostAddress>
#include <QTimer>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/table_referee.h"
#include "service/latency_stats.h"

namespace belvane::service {

struct TableServerConfig {
  QHostAddress address = QHostAddress::LocalHost;
  quint16 basePort = 25700;  // table t on basePort + t
  int tables = 10;
  // Seconds before computer players take the empty seats of a table with a player; negative:
  // never.
  int computerAfterSeconds = -1;
  // Seconds a seat has for a move before the server calls its time.
  int moveSeconds = table::kClockTicks + table::kClockGrace;
  // A connection must introduce itself within this time.
  int introSeconds = 10;
  // Unsent bytes a seat may hold before it counts as too slow and is cut.
  std::size_t maxQueuedBytes = 64 * 1024;
  // Also measure how late the event loop runs (a 2 ms timer), for the figures of Stats().
  bool watchLoop = false;
};

// The server's own figures: where a frame's time goes on this side of the sockets.
struct TableServerStats {
  // A game frame from the first socket read of the loop's pass that found it to its write to
  // another seat.
  LatencyHistogram forwarding;
  LatencyHistogram storage;     // the result and seat callbacks (the club's storage)
  LatencyHistogram loopLag;     // lateness of the 2 ms loop timer (watchLoop only)
  std::uint64_t framesForwarded = 0;
  std::string Report() const;
};

class TableServer {
 public:
  explicit TableServer(TableServerConfig config);
  ~TableServer();
  TableServer(const TableServer&) = delete;
  TableServer& operator=(const TableServer&) = delete;

  // Called with every finished game (table number, outcome by the server's own count).
  void OnResult(std::function<void(int, const table::GameOutcome&)> f) { onResult_ = std::move(f); }
  // Called when a table ends or a seat is freed before the game (table, seat; 0 = every seat).
  void OnSeatsFreed(std::function<void(int, int)> f) { onFreed_ = std::move(f); }

  bool Start(std::string& error);
  void Stop();
  std::uint64_t FramesForwarded() const;
  TableServerStats Stats() const;

 private:
  class Table;
  TableServerConfig config_;
  std::vector<std::unique_ptr<Table>> tables_;
  std::function<void(int, const table::GameOutcome&)> onResult_;
  std::function<void(int, int)> onFreed_;
  // The time of the first socket read in the current pass of the event loop.
  std::chrono::steady_clock::time_point PassStart();
  TableServerStats stats_;
  QTimer* loopWatch_ = nullptr;
  QMetaObject::Connection awake_;
  bool passStarted_ = false;
  std::chrono::steady_clock::time_point passStart_{};
};

}  // namespace belvane::service
