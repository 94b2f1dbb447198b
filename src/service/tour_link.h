// The table server's link to the tournament lobby in the club's storage, on a thread of its own
// so that a slow write never holds a frame at any table:
// - a table connection is admitted as seat s of table t only while the lobby holds that seat,
//   and only from the address that took it;
// - a bound seat that is left or changes hands in the lobby is dropped (the lobby is read
//   every second, so this also holds for seats left through another server's web service);
// - a lobby seat that nobody connects to within the wait time is freed;
// - when a table's game starts its lobby seats are frozen, and the result goes to the players
//   that were admitted then, whatever the lobby holds later;
// - several table servers share one database: each registers its own tables and touches only
//   those; a second server for tables that a live one runs refuses to start.
#pragma once

#include <QObject>
#include <QThread>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "net/table_referee.h"
#include "service/latency_stats.h"
#include "service/store.h"

namespace belvane::service {

class SqlStore;

struct TourLinkConfig {
  std::string database;
  std::string serverId;   // names the server in the storage and the logs
  int firstTable = 1;
  int lastTable = 10;
  std::string address;    // the game server address and base port the lobby gives players
  int basePort = 25700;
  std::string welcome;
  std::string organiser;
  int waitSeconds = 120;  // a lobby seat nobody connects to is freed after this
  int beatSeconds = 3;    // heartbeat of the server's registration
};

class TourLink {
 public:
  TourLink();
  ~TourLink();
  TourLink(const TourLink&) = delete;
  TourLink& operator=(const TourLink&) = delete;

  // Opens the storage, registers the server for its tables (refused while a live server runs
  // any of them) and writes the lobby settings.
  bool Start(const TourLinkConfig& config, std::string& error);
  // Unregisters the server: frees the lobby seats of its tables and nobody else's.
  void Stop();

  // Called on the storage thread with a bound seat whose lobby seat was left or changed hands.
  void OnSeatGone(std::function<void(int table, int seat)> f) { onSeatGone_ = std::move(f); }
  // Lines for the server's log (storage thread).
  void OnLog(std::function<void(const std::string&)> f) { onLog_ = std::move(f); }

  // From the table server's loop; none of them blocks.
  void Admit(int table, int seat, const std::string& address, std::function<void(bool)> answer);
  void GameStarted(int table);
  void GameFinished(int table, const table::GameOutcome& outcome);
  // Before the game a seat was freed at the table (seat 0: the table is over).
  void SeatsFreed(int table, int seat);

  // Runs `f` on the storage thread and waits for it (tests, shutdown).
  void Run(const std::function<void()>& f);
  // Storage work times.
  LatencyHistogram Work();

 private:
  struct Bound {
    TourClient who;  // the lobby's seat as it was when the connection was admitted
    std::string address;
  };
  void Post(std::function<void(SqlStore&)> f);
  void Tick();
  void Log(const std::string& line);

  QThread thread_;
  QObject context_;
  std::unique_ptr<SqlStore> store_;
  TourLinkConfig config_;
  TourServer server_;
  std::map<std::pair<int, int>, Bound> bound_;              // admitted connections
  std::map<std::pair<int, int>, std::pair<std::string, std::int64_t>> unclaimed_;  // held, not connected: who, since
  std::map<int, std::array<std::string, 4>> players_;       // frozen at a table's game start
  std::int64_t lastBeat_ = 0;
  LatencyHistogram work_;
  std::function<void(int, int)> onSeatGone_;
  std::function<void(const std::string&)> onLog_;
};

}  // namespace belvane::service
