// The computer-played LAN copy: session, transport and stepping on the event loop.
#include "netqt/headless_copy.h"

#include <QDateTime>
#include <algorithm>
#include <chrono>

#include "net/lan_autoplay.h"

namespace belvane::lan {

namespace {
// Floor for the idle re-poll, so a step pause of 0 does not spin.
constexpr int kIdlePollMs = 2;

// Steady clock: card times are unaffected by wall-clock changes.
std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

// Seat 4 is made computer-played so AutoStep plays this copy's own seat; the retry fires only
// while still running as a guest.
HeadlessLanCopy::HeadlessLanCopy(const std::string& name, QObject* parent) : QObject(parent) {
  GameStart start;
  start.mode = GameMode::NewPlayer;
  start.name = name;
  session_.Prepare(start);  // a new player's game always starts
  engine_.SetSeat4Computer(true);
  stepTimer_.setSingleShot(true);
  connect(&stepTimer_, &QTimer::timeout, this, &HeadlessLanCopy::Step);
  retryTimer_.setSingleShot(true);
  connect(&retryTimer_, &QTimer::timeout, this, [this] {
    if (outcome_ == Outcome::kRunning && guest_) {
      guest_->StartJoining();
      guestTransport_->ConnectTo(joinAddress_, joinPort_);
    }
  });
}

// Transports are detached first because the sessions, declared after them, are destroyed before
// them, so no socket callback reaches a half-destroyed session.
HeadlessLanCopy::~HeadlessLanCopy() {
  engine_.SetObserver(nullptr);
  if (hostTransport_) hostTransport_->SetSession(nullptr);
  if (guestTransport_) guestTransport_->SetSession(nullptr);
}

// Wires engine, session observer and display before listening, so a connection can only reach a
// ready session; stepping starts in GuestsChanged.
bool HeadlessLanCopy::Host(quint16 port, int guests, const QHostAddress& address) {
  wantedGuests_ = guests;
  hostTransport_ = std::make_unique<QtHostTransport>();
  host_ = std::make_unique<LanHost>(engine_, st_, *hostTransport_, static_cast<LanEvents&>(*this));
  host_->SetDisplay(Display());
  // Only the host shuffles, so only it hands the recorder a shuffler.
  if (trace_) trace_->SetShuffler(&engine_);
  engine_.SetObserver(&host_->EngineObserver());
  hostTransport_->SetSession(host_.get());
  if (!hostTransport_->Listen(port, address)) {
    error_ = hostTransport_->ErrorText();
    return false;
  }
  host_->StartHosting();
  return true;
}

quint16 HeadlessLanCopy::Port() const { return hostTransport_ ? hostTransport_->Port() : 0; }

// The deadline is fixed here and retries never extend it; a guest steps from the start.
void HeadlessLanCopy::Join(const QString& address, quint16 port, int retryMs, int giveUpMs) {
  joinAddress_ = address;
  joinPort_ = port;
  retryMs_ = retryMs;
  giveUpAt_ = QDateTime::currentMSecsSinceEpoch() + giveUpMs;
  guestTransport_ = std::make_unique<QtGuestTransport>();
  guest_ = std::make_unique<LanGuest>(engine_, st_, *guestTransport_, static_cast<LanEvents&>(*this));
  guest_->SetDisplay(Display());
  engine_.SetObserver(&guest_->EngineObserver());
  guestTransport_->SetSession(guest_.get());
  guest_->StartJoining();
  guestTransport_->ConnectTo(address, port);
  stepTimer_.start(stepMs_);
}

// Each draw is one linear congruential step modulo 2^32 by unsigned wrap; the first value is one
// step past the seed.
void HeadlessLanCopy::SetSeed(std::uint32_t seed) {
  if (seed == 0) return;
  engine_.SetSeedSource([s = seed]() mutable { return s = s * 1664525u + 1013904223u; });
}

// Must precede Host or Join, which read Display() once.
void HeadlessLanCopy::SetTrace(std::FILE* out) {
  trace_ = std::make_unique<trace::TraceRecorder>(st_, out);
  trace_->SetNext(static_cast<TableObserver*>(this));
}

TableObserver* HeadlessLanCopy::Display() {
  return trace_ ? static_cast<TableObserver*>(trace_.get()) : static_cast<TableObserver*>(this);
}

// Leave runs even when already finished; Finish then does nothing.
void HeadlessLanCopy::Quit() {
  if (host_) host_->Leave();
  if (guest_) guest_->Leave();
  Finish(Outcome::kNoGame);
}

// Starts only at exactly the wanted count; if StartGame refuses, stepping stays off until the next
// change.
void HeadlessLanCopy::GuestsChanged(int guests, bool mayStart) {
  if (guests == wantedGuests_ && mayStart && host_->StartGame()) stepTimer_.start(stepMs_);
}

// Each failure before the deadline schedules one retry after retryMs_; the first failure at or
// past it ends with kNoGame.
void HeadlessLanCopy::ConnectFailed() {
  if (outcome_ != Outcome::kRunning) return;
  if (QDateTime::currentMSecsSinceEpoch() >= giveUpAt_) {
    error_ = QStringLiteral("There are no accessible games");
    Finish(Outcome::kNoGame);
    return;
  }
  retryTimer_.start(retryMs_);
}

void HeadlessLanCopy::GameInterrupted() { Finish(Outcome::kInterrupted); }

void HeadlessLanCopy::Refused(const std::string& why) { refusals_.push_back(why); }

// The flag marks the next seen card as decided here; CardPlayed clears it.
void HeadlessLanCopy::ActionToSend(const Action& a) {
  if (a.kind == ActionKind::Card) ownCardPending_ = true;
}

void HeadlessLanCopy::CardPlayed(int seat, int, int, TCardCode card) {
  const std::string name = CardPictureName(card);
  // Seats are logged absolute so the lines of different copies line up.
  times_.push_back({st_.DealNumber, Abs(seat), name, NowNs(), ownCardPending_});
  ownCardPending_ = false;
  seen_.push_back("card " + std::to_string(Abs(seat)) + " " + name);
}

// Hands are listed for absolute seats 1 to 4, each read through its local seat; the trump shows as
// the first two characters of a trump nine's picture name.
void HeadlessLanCopy::PacketDealt(int packet) {
  if (packet != 2) return;
  std::string line = "deal " + std::to_string(st_.DealNumber) + " trump " +
                     CardPictureName(TCardCode{kRankNine, st_.TrumpSuit}).substr(0, 2) + ":";
  for (int a = 1; a <= 4; ++a) {
    const int local = LocalSeatOfAbsolute(st_.LanSeat, a);
    line += " |";
    for (int k = 1; k <= st_.HandCount[local]; ++k) line += CardPictureName(st_.HandCards[local][k]);
  }
  seen_.push_back(line);
}

void HeadlessLanCopy::DealScored() { SeePoints(); }

// The log shows the final points once more when the game has been summed up.
void HeadlessLanCopy::GameOver() { SeePoints(); }

void HeadlessLanCopy::SeePoints() {
  // Copies of the two teams pick opposite indices, so every copy's line puts the same team first.
  const bool ownTeamIsA = st_.LanSeat <= 2;  // absolute team A: seats 1 and 2
  seen_.push_back("points " + std::to_string(st_.GamePoints[ownTeamIsA ? 2 : 1]) + ":" +
                  std::to_string(st_.GamePoints[ownTeamIsA ? 1 : 2]));
}

// Finishes once the result is ready; with stepMs_ 0, a step that acted is followed at once, an
// idle one after 2 ms.
void HeadlessLanCopy::Step() {
  if (outcome_ != Outcome::kRunning) return;
  if (st_.ResultReady) {
    Finish(Outcome::kFinished);
    return;
  }
  // While another copy is to act, look again a little later rather than spin.
  stepTimer_.start(AutoStep(engine_) ? stepMs_ : std::max(stepMs_, kIdlePollMs));
}

// Only the first outcome counts; both timers stop so no step or retry follows.
void HeadlessLanCopy::Finish(Outcome o) {
  if (outcome_ != Outcome::kRunning) return;
  outcome_ = o;
  stepTimer_.stop();
  retryTimer_.stop();
  // A finished game is left: a guest closes its connection, the host stops listening.
  if (o == Outcome::kFinished) {
    if (host_) host_->Leave();
    if (guest_) guest_->Leave();
  }
  emit Finished(static_cast<int>(o));
}

}  // namespace belvane::lan
