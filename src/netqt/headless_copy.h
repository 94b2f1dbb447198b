// A LAN copy whose own seat is played by the computer players: hosts or joins a game on the
// event loop and plays it to the end. Used by belvane-lan and the tests.
#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "net/lan_session.h"
#include "netqt/qt_lan_transport.h"
#include "session/game_session.h"
#include "trace/trace_recorder.h"

namespace belvane::lan {

// One card as a copy saw it appear, with the steady-clock time in nanoseconds.
struct CardTime {
  int deal = 0;
  int absoluteSeat = 0;
  std::string card;
  std::int64_t ns = 0;
  bool own = false;  // decided on this copy
};

class HeadlessLanCopy final : public QObject, private LanEvents, private TableObserver {
  Q_OBJECT
 public:
  enum class Outcome { kRunning, kFinished, kInterrupted, kNoGame };

  HeadlessLanCopy(const std::string& name, QObject* parent = nullptr);
  ~HeadlessLanCopy() override;

  // Hosts on `port` (0: any free port) at `address`; the game starts when `guests` (1 or 3)
  // have joined. False with ErrorText() when the port cannot be had.
  bool Host(quint16 port, int guests, const QHostAddress& address = QHostAddress::LocalHost);
  quint16 Port() const;
  // Joins the host at address:port, trying again every `retryMs` until `giveUpMs` has passed.
  void Join(const QString& address, quint16 port, int retryMs = 100, int giveUpMs = 10000);
  // Shuffle seeds for a host (deterministic games); 0 keeps the clock.
  void SetSeed(std::uint32_t seed);
  // Pause between two automatic steps.
  void SetStepMs(int ms) { stepMs_ = ms; }
  // Leaves the game at once, as a player quitting to the menu would.
  void Quit();
  // Writes this copy's view of the game (its local seats) to `out` in the simulator's trace
  // format; call before Host or Join. The host writes its shuffle seeds; a guest, which never
  // shuffles, writes "seed":null. `out` is written, never closed.
  void SetTrace(std::FILE* out);
  // False once a trace write fell short.
  bool TraceWritesOk() const { return !trace_ || trace_->WritesOk(); }

  Outcome Result() const { return outcome_; }
  QString ErrorText() const { return error_; }
  const TTableState& State() const { return st_; }
  // What this copy saw, in absolute seats: the hands of every deal, every card, game points.
  const std::vector<std::string>& Seen() const { return seen_; }
  const std::vector<CardTime>& CardTimes() const { return times_; }
  const std::vector<std::string>& Refusals() const { return refusals_; }

 signals:
  void Finished(int outcome);

 private:
  // LanEvents
  void GuestsChanged(int guests, bool mayStart) override;
  void ConnectFailed() override;
  void GameInterrupted() override;
  void Refused(const std::string& why) override;
  // Game events
  void CardPlayed(int seat, int slot, int pos, TCardCode card) override;
  void PacketDealt(int packet) override;
  void DealScored() override;
  void GameOver() override;
  void ActionToSend(const Action& a) override;
  void SeePoints();

  void Step();
  void Finish(Outcome o);
  int Abs(int local) const { return AbsoluteSeatOfLocal(st_.LanSeat, local); }
  // The session's display: the trace recorder in front of this copy when there is a trace.
  TableObserver* Display();

  // The game: a new player's, with no program folder behind it.
  Settings settings_;
  ClubState club_;
  GameSession session_{std::filesystem::path(), settings_, club_};
  const TTableState& st_ = session_.State();
  TEngine& engine_ = session_.Engine();
  std::unique_ptr<trace::TraceRecorder> trace_;
  std::unique_ptr<QtHostTransport> hostTransport_;
  std::unique_ptr<QtGuestTransport> guestTransport_;
  std::unique_ptr<LanHost> host_;
  std::unique_ptr<LanGuest> guest_;
  QTimer stepTimer_;
  QTimer retryTimer_;
  int stepMs_ = 0;
  int wantedGuests_ = 1;
  QString joinAddress_;
  quint16 joinPort_ = 0;
  qint64 giveUpAt_ = 0;
  int retryMs_ = 100;
  Outcome outcome_ = Outcome::kRunning;
  QString error_;
  bool ownCardPending_ = false;
  std::vector<std::string> seen_;
  std::vector<CardTime> times_;
  std::vector<std::string> refusals_;
};

}  // namespace belvane::lan
