// The tables' lobby and storage on a thread of their own.
#include "service/tour_link.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaObject>
#include <QRandomGenerator>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <vector>

#include "service/service.h"
#include "service/sql_store.h"

namespace belvane::service {
namespace {

// Wall-clock seconds since the epoch. Heartbeats, the stale test and the wait-time clock of
// unclaimed seats all compare values taken from this one clock.
std::int64_t Now() { return QDateTime::currentSecsSinceEpoch(); }

// Sixteen lowercase hex digits of a random 64-bit value, plus the terminator, which is why the
// buffer holds 17 chars. Each Start draws a new one, so two runs under the same server id differ
// in the registration.
std::string Instance() {
  const quint64 a = QRandomGenerator::system()->generate64();
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(a));
  return text;
}

}  // namespace

TourLink::TourLink() = default;

TourLink::~TourLink() { Stop(); }

// Delivers f to context_'s thread and blocks the caller until it returns, so lambdas may capture
// locals by reference. With a blocking queued connection it must be called from another thread,
// never from inside storage work.
void TourLink::Run(const std::function<void()>& f) {
  QMetaObject::invokeMethod(&context_, f, Qt::BlockingQueuedConnection);
}

// Queues f without waiting. The store_ check runs on the storage thread when the work is taken, so
// work posted after Stop or a failed Start is dropped. Each run's duration in microseconds goes
// into work_, which only the storage thread touches.
void TourLink::Post(std::function<void(SqlStore&)> f) {
  QMetaObject::invokeMethod(
      &context_,
      [this, f = std::move(f)] {
        if (!store_) return;  // stopped
        const auto start = std::chrono::steady_clock::now();
        f(*store_);
        work_.Add(static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count()));
      },
      Qt::QueuedConnection);
}

// Invoked on the caller's thread; in this file every caller is storage-thread work, so onLog_ runs
// there.
void TourLink::Log(const std::string& line) {
  if (onLog_) onLog_(line);
}

// context_ must sit on thread_ and the thread must run before Run is called, because Run delivers
// to context_'s thread. The lambda writes `error` and `ok` through references, which works because
// Run waits for it.
bool TourLink::Start(const TourLinkConfig& config, std::string& error) {
  config_ = config;
  server_.id = config.serverId;
  server_.instance = Instance();
  server_.firstTable = config.firstTable;
  server_.lastTable = config.lastTable;
  context_.moveToThread(&thread_);
  thread_.start();
  bool ok = false;
  Run([&] {
    store_ = SqlStore::Open(config.database, error);
    if (!store_) return;
    TourServer holder;
    const std::int64_t now = Now();
    // When another live server runs an overlapping range, RegisterTourServer answers Conflict and
    // fills holder. The message then gives that server's range, id and heartbeat age, for example
    // "seen 4 s ago".
    const StoreStatus s = store_->RegisterTourServer(server_, now, kTourServerStaleSeconds, holder);
    if (s == StoreStatus::Conflict) {
      error = "tables " + std::to_string(holder.firstTable) + ".." + std::to_string(holder.lastTable) +
              " are run by the table server '" + holder.id + "' (seen " + std::to_string(now - holder.heartbeat) +
              " s ago); stop it, or give this server other tables";
      // Dropping the store makes Post discard later work, and makes Stop skip unregistering a
      // registration this server never got.
      store_.reset();
      return;
    }
    // The hand switch of the lobby's ten tables is off once servers register themselves.
    if (s != StoreStatus::Ok || store_->SetSetting(kTourStatusKey, "X") != StoreStatus::Ok ||
        store_->SetSetting(kTourAddressKey, config.address) != StoreStatus::Ok ||
        store_->SetSetting(kTourBasePortKey, std::to_string(config.basePort)) != StoreStatus::Ok ||
        store_->SetSetting(kTourWelcomeKey, config.welcome) != StoreStatus::Ok ||
        store_->SetSetting(kTourOrganiserKey, config.organiser) != StoreStatus::Ok) {
      // Reached by any status other than Ok or Conflict, and by the first settings write that
      // fails; the writes after it are not attempted.
      error = "cannot register the tables: " + store_->LastError();
      store_.reset();
      return;
    }
    // The heartbeat clock starts at registration, so Tick sends the first beat only beatSeconds
    // later.
    lastBeat_ = now;
    // Parented to context_, the timer lives on the storage thread and runs Tick there once a
    // second. Stop deletes it with context_'s other children.
    auto* timer = new QTimer(&context_);
    QObject::connect(timer, &QTimer::timeout, &context_, [this] { Tick(); });
    timer->start(1000);
    ok = true;
  });
  // On failure the thread is wound down so the object is left as before Start. context_ is pushed
  // back from inside its own thread, because a QObject can only be moved from the thread it lives
  // on. Afterwards Stop's isRunning check returns at once.
  if (!ok) {
    QThread* home = QCoreApplication::instance()->thread();
    Run([&] { context_.moveToThread(home); });
    thread_.quit();
    thread_.wait();
  }
  return ok;
}

// Does nothing when the thread is not running. Calls after a failed Start, a second call and the
// destructor's call are therefore no-ops.
void TourLink::Stop() {
  if (!thread_.isRunning()) return;
  QThread* home = QCoreApplication::instance()->thread();
  Run([&] {
    // Unregisters only when a registration is held. A failure is logged and Stop goes on
    // regardless.
    if (store_ && store_->UnregisterTourServer(server_) != StoreStatus::Ok)
      Log("cannot free the lobby seats of tables " + std::to_string(server_.firstTable) + ".." +
          std::to_string(server_.lastTable) + ": " + store_->LastError());
    store_.reset();
    // The children are deleted on the thread that owns them, which stops the timer before the
    // thread ends.
    for (QObject* child : context_.children()) delete child;
    context_.moveToThread(home);
  });
  thread_.quit();
  thread_.wait();
}

// Copies the histogram on the storage thread. When the thread is not running it returns an empty
// histogram, not the last recorded one.
LatencyHistogram TourLink::Work() {
  LatencyHistogram h;
  if (thread_.isRunning()) Run([&] { h = work_; });
  return h;
}

// The answer comes from the lobby as read when the posted work runs. A connection is admitted only
// if the table lies in this server's range, the lobby lists that exact seat unfrozen, and the
// seat's ip equals the connection's address. With range 1..10, table 11 is refused without reading
// the lobby. A failed lobby read also answers false, and `answer` runs on the storage thread.
void TourLink::Admit(int table, int seat, const std::string& address, std::function<void(bool)> answer) {
  Post([this, table, seat, address, answer = std::move(answer)](SqlStore& store) {
    bool admitted = false;
    TourClient who;
    std::vector<TourSeat> seats;
    if (table >= config_.firstTable && table <= config_.lastTable && store.TourSeats(seats) == StoreStatus::Ok) {
      for (const TourSeat& s : seats) {
        if (s.table == table && s.seat == seat && !s.frozen && s.who.ip == address) {
          admitted = true;
          who = s.who;
        }
      }
    }
    if (admitted) {
      // Keeps the lobby's holder as it was at admission, which Tick compares against later.
      // Erasing from unclaimed_ stops that seat's wait-time clock.
      bound_[{table, seat}] = {who, address};
      unclaimed_.erase({table, seat});
    }
    answer(admitted);
  });
}

// Seats 1..4 map to indices 0..3. A seat without a bound connection stays an empty nick and a
// default TourClient. The snapshot in players_ is what GameFinished later credits.
void TourLink::GameStarted(int table) {
  Post([this, table](SqlStore& store) {
    std::array<std::string, 4> nicks;
    std::array<TourClient, 4> who;
    for (int k = 1; k <= 4; ++k) {
      auto it = bound_.find({table, k});
      if (it == bound_.end()) continue;
      nicks[static_cast<std::size_t>(k - 1)] = it->second.who.nick;
      who[static_cast<std::size_t>(k - 1)] = it->second.who;
    }
    players_[table] = nicks;
    // The lobby shows the four who play, also when a seat changed hands while the game began.
    if (store.FreezeTable(table, who) != StoreStatus::Ok)
      Log("table " + std::to_string(table) + ": cannot freeze the lobby seats: " + store.LastError());
  });
}

// Uses the snapshot from GameStarted; a table without one gives four empty nicks. With a computer
// in seat 2 the log line reads, for example, "table 3 finished: ann 120 - 40 bo 90 cy 75", and an
// unrecorded result is logged, not retried.
void TourLink::GameFinished(int table, const table::GameOutcome& o) {
  Post([this, table, o](SqlStore& store) {
    std::array<std::string, 4> nicks = players_[table];
    std::array<std::int64_t, 4> scores{};
    for (std::size_t k = 0; k < 4; ++k) {
      scores[k] = o.scores[k];
      if (o.computerSeats[k]) nicks[k].clear();  // a seat a computer player took is nobody's game
    }
    const bool recorded = store.RecordTourGame(nicks, scores) == StoreStatus::Ok;
    std::string line = "table " + std::to_string(table) + " finished:";
    for (std::size_t k = 0; k < 4; ++k)
      line += " " + (nicks[k].empty() ? std::string("-") : nicks[k]) + " " + std::to_string(o.scores[k]);
    if (o.end == table::TableEnd::kLeft) line += " (seat " + std::to_string(o.leaver) + " left: its side loses)";
    if (o.end == table::TableEnd::kTimedOut) line += " (seat " + std::to_string(o.leaver) + " ran out of time: its side loses)";
    if (!recorded) line += " (NOT RECORDED: " + store.LastError() + ")";
    Log(line);
  });
}

// Seat 0 clears all four bindings, the snapshot and the table's lobby seats. A seat that is not
// bound is left untouched here; if nobody connects to it, Tick's wait-time check frees it later.
void TourLink::SeatsFreed(int table, int seat) {
  Post([this, table, seat](SqlStore& store) {
    if (seat == 0) {
      for (int k = 1; k <= 4; ++k) bound_.erase({table, k});
      players_.erase(table);
      if (store.FreeTable(table) != StoreStatus::Ok)
        Log("table " + std::to_string(table) + ": cannot free the lobby seats: " + store.LastError());
      return;
    }
    auto it = bound_.find({table, seat});
    if (it == bound_.end()) return;
    const std::string nick = it->second.who.nick;
    bound_.erase(it);
    // Only the player whose connection went away; a new holder keeps the seat.
    store.FreeSeat(table, seat, nick);
  });
}

// Runs once a second on the storage thread in three steps: the heartbeat, dropping bindings the
// lobby no longer backs, and freeing lobby seats nobody claimed.
void TourLink::Tick() {
  if (!store_) return;
  SqlStore& store = *store_;
  const std::int64_t now = Now();
  // With beatSeconds 3 and lastBeat_ 100, the beat goes out at the tick where now is 103. A failed
  // beat leaves lastBeat_ unchanged, so it is retried on every tick.
  if (now - lastBeat_ >= config_.beatSeconds) {
    const StoreStatus s = store.TourServerBeat(server_, now);
    if (s == StoreStatus::Ok) {
      lastBeat_ = now;
    } else if (s == StoreStatus::NotFound) {
      // Taken for stopped (the storage was away longer than the stale time): register again.
      TourServer holder;
      // A failed re-registration leaves lastBeat_ as it is, so the next tick tries again and logs
      // the holder then on record.
      if (store.RegisterTourServer(server_, now, kTourServerStaleSeconds, holder) == StoreStatus::Ok) {
        lastBeat_ = now;
        Log("registered the tables again after losing the registration");
      } else {
        Log("tables " + std::to_string(server_.firstTable) + ".." + std::to_string(server_.lastTable) +
            " are registered to '" + holder.id + "' now");
      }
    } else {
      Log("heartbeat failed: " + store.LastError());
    }
  }
  std::vector<TourSeat> seats;
  // If the lobby cannot be read, bindings and unclaimed clocks stay as they are until a later
  // tick.
  if (store.TourSeats(seats) != StoreStatus::Ok) return;
  auto held = [&](int table, int seat) -> const TourSeat* {
    for (const TourSeat& s : seats)
      if (s.table == table && s.seat == seat) return &s;
    return nullptr;
  };
  // Bound connections whose lobby seat was left or changed hands.
  for (auto it = bound_.begin(); it != bound_.end();) {
    const TourSeat* s = held(it->first.first, it->first.second);
    // A frozen seat keeps its binding whatever the lobby shows, so a game under way cannot be
    // broken up from the lobby.
    if (s && s->frozen) {
      ++it;
      continue;
    }
    // A binding is dropped when its seat is gone, or when its nick or ip differs from what was
    // admitted. onSeatGone_ receives table and seat before the entry is erased.
    if (!s || s->who.nick != it->second.who.nick || s->who.ip != it->second.address) {
      if (onSeatGone_) onSeatGone_(it->first.first, it->first.second);
      it = bound_.erase(it);
    } else {
      ++it;
    }
  }
  // Lobby seats of these tables that nobody connects to.
  std::map<std::pair<int, int>, std::pair<std::string, std::int64_t>> still;
  // The test skips other servers' tables, frozen seats and bound seats. An earlier start time is
  // kept only while the same nick holds the seat; a new nick restarts the clock. With waitSeconds
  // 120, a nick first seen at 1000 is freed on the first tick at or after 1120.
  for (const TourSeat& s : seats) {
    if (s.table < config_.firstTable || s.table > config_.lastTable || s.frozen) continue;
    const std::pair<int, int> key{s.table, s.seat};
    if (bound_.count(key)) continue;
    auto it = unclaimed_.find(key);
    const std::int64_t since = it == unclaimed_.end() || it->second.first != s.who.nick ? now : it->second.second;
    if (now - since >= config_.waitSeconds) {
      store.FreeSeat(s.table, s.seat, s.who.nick);
      Log("table " + std::to_string(s.table) + " seat " + std::to_string(s.seat) + ": " + s.who.nick +
          " never connected; the seat is free again");
      continue;
    }
    still[key] = {s.who.nick, since};
  }
  // Rebuilding the map from this read forgets seats that were freed, bound, frozen or left since
  // the last tick.
  unclaimed_ = std::move(still);
}

}  // namespace belvane::service
