// A copy's game at an online tournament table: feeds the table server's frames and decks to
// the window's engine, sends this copy's own decisions as frames, and keeps the move clock.
// Plain C++; the socket lives behind TableTransport, the window behind TableEvents.
//
// Nothing received is trusted: a message the codec refuses, a deck out of turn, a game frame
// of this copy's own seat or one the engine refuses (not that seat's decision, an illegal
// card) breaks the table off for this copy, exactly as a lost connection does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/observer.h"
#include "net/table_codec.h"

namespace belvane::table {

// Ticks of the move clock for each decision; the window's timer ticks it once a second.
inline constexpr int kMoveClockTicks = 26;
// From this many ticks down the own clock beeps the second sound.
inline constexpr int kClockHurryTicks = 7;

// TableLinkState: the lobby opens the connection (1) and introduces the seat (2); 10 once the
// table is over for this copy, after which a closing connection says nothing.
enum class LinkState : std::uint8_t { kNone = 0, kConnecting = 1, kIntroduced = 2, kOver = 10 };

class TableTransport {
 public:
  virtual ~TableTransport() = default;
  // Sending never blocks and never calls back into the session.
  virtual void Send(std::string_view bytes) = 0;
  // Closes the connection once what was sent has gone out; no closing is reported after it.
  virtual void Close() = 0;
};

// How the table ended for this copy.
enum class TableOutcome : std::uint8_t {
  kPlaying,
  kEnded,         // "e": the game is over at the table
  kPlayerLeft,    // "a": another player left or dropped
  kPlayerTimeOut, // "T": another player's time ran out
  kOwnTimeOut,    // this copy's own clock ran out
  kLost,          // the connection closed, or the server sent what does not fit the game
};

class TableEvents {
 public:
  virtual ~TableEvents() = default;
  // A deck arrived and its deal is on the table (seat names and pictures follow every deal).
  virtual void DealArrived(bool /*firstOfGame*/) {}
  // A chat line in the colour of absolute seat `seat`; `received` plays "WToMenK".
  virtual void ChatLine(int /*seat*/, const std::string& /*utf8Text*/, bool /*received*/) {}
  // The own clock ticked: "STimerB" in the last kClockHurryTicks ticks, "STimerA" before.
  virtual void ClockBeep(bool /*hurry*/) {}
  // The table ended the way `outcome` says; `seat` is the absolute seat named by "a" or "T".
  // For kEnded the main button may now sum the game up; otherwise the table is broken off.
  virtual void TableOver(TableOutcome /*outcome*/, int /*seat*/) {}
  // A message was refused or the session broke off (for logs and tests).
  virtual void Refused(const std::string& /*why*/) {}
};

class OnlineTableSession;

// The engine's observer at an online table: passes every hook on and turns this copy's
// decisions into frames.
class TableEngineObserver final : public ForwardingObserver {
 public:
  explicit TableEngineObserver(OnlineTableSession& session) : session_(session) {}
  void ActionToSend(const Action& a) override;
  void GameOver() override;

 private:
  OnlineTableSession& session_;
};

class OnlineTableSession {
 public:
  OnlineTableSession(TEngine& engine, const TTableState& st, TableTransport& transport, TableEvents& events);
  OnlineTableSession(const OnlineTableSession&) = delete;
  OnlineTableSession& operator=(const OnlineTableSession&) = delete;

  TableObserver& EngineObserver() { return observer_; }
  void SetDisplay(TableObserver* display) { observer_.SetNext(display); }

  // The lobby has introduced this copy at absolute seat `seat` (1..4); the engine is set up
  // for the table and the game begins with the first deck.
  void Start(int seat);
  // Bytes from the table server, in any pieces.
  void OnBytes(std::string_view bytes);
  // The connection closed or failed.
  void OnClosed();
  // The move clock's one-second tick.
  void OnSecond();
  // A chat line typed here (UTF-8).
  void SendChat(std::string_view utf8Text);
  // The player leaves the table before its end: "disA" and the connection closes.
  void Leave();

  LinkState Link() const { return link_; }
  TableOutcome Outcome() const { return outcome_; }
  int Seat() const { return seat_; }
  int Deals() const { return deals_; }
  // The local seat whose move clock runs (0: none) and its remaining ticks.
  int ClockSeat() const;
  int ClockTicks() const { return clockTicks_; }
  const std::string& LastRefusal() const { return lastRefusal_; }

  // Called by the observer for each decision the engine took on this copy.
  void SendAction(const Action& a);
  void GameSummedUp();

 private:
  // What hands the move clock on; the seat follows from the state once the step is done.
  enum class ClockFor : std::uint8_t { kNone, kStarter, kPlay, kLeader, kFirstSeat };
  void HandleDeck(const Deck& d);
  // False when the frame does not fit the game.
  bool HandleFrame(const Frame& f);
  void Restart(ClockFor why);
  void StopClock() { clock_ = ClockFor::kNone; }
  void Send(const Body& b);
  // The table is over for this copy: the clock stops, the connection closes unless `keepOpen`.
  void Over(TableOutcome outcome, int seat, bool keepOpen);
  void BreakOff(const std::string& why);

  TEngine& engine_;
  const TTableState& st_;
  TableTransport& transport_;
  TableEvents& events_;
  TableEngineObserver observer_;
  Decoder decoder_{From::kServer};
  LinkState link_ = LinkState::kNone;
  TableOutcome outcome_ = TableOutcome::kPlaying;
  int seat_ = 0;
  int deals_ = 0;
  bool applying_ = false;  // a received frame is being applied: nothing goes back out
  ClockFor clock_ = ClockFor::kNone;
  int clockTicks_ = 0;
  std::string lastRefusal_;
};

}  // namespace belvane::table
