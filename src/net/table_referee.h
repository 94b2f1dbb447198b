// One online tournament table as its server sees it: the four seats' connections, the deal,
// the replay of every game message through the engine, the move clock, and the end of the
// table. Plain C++; the sockets and the club's storage live behind RefereeOutput.
//
// The server's engine plays the table as a LAN host at absolute seat 1 with four humans: it
// shuffles and deals, the actions of seat 1 go in as that copy's own input and those of
// seats 2..4 as received actions. A frame is forwarded to the other seats only after the
// engine accepted it, so an illegal, out-of-turn or forged frame never reaches anyone: the
// connection that sent it is cut, and the others get "a" with its seat.
//
// The deck message of an online table hands the first packet out in blocks of three, block k
// (positions 3k-2..3k) to absolute seat 5-k, and the second packet the same way from position
// 13. The server sends its engine's deck in that order, so every copy holds the same hands.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ai/computer_player.h"
#include "engine/engine.h"
#include "net/table_codec.h"

namespace belvane::table {

inline constexpr int kClockTicks = 26;
// Ticks the server waits beyond a seat's own clock before it calls the time out itself:
// the copy's "TOut" is due first, and frames may be under way.
inline constexpr int kClockGrace = 4;

// How a table ended.
enum class TableEnd { kNone, kFinished, kLeft, kTimedOut };

struct GameOutcome {
  std::array<int, 4> scores{};  // the game's score of absolute seats 1..4, by the server's count
  bool reportAgrees = false;    // seat 1's "o" carried the same scores
  bool computerSeats[4] = {};   // seats played by the server's computer players
};

// What the referee does to the world. Calls never re-enter the referee.
class RefereeOutput {
 public:
  virtual ~RefereeOutput() = default;
  virtual void Send(int seat, std::string_view bytes) = 0;
  // Cuts a seat's connection once what was sent on it has gone out.
  virtual void Close(int seat) = 0;
  // Before the game: a seat's connection went away and the seat is free again.
  virtual void SeatFreed(int /*seat*/) {}
  // A finished game's result, to be recorded in the tournament scores and ratings.
  virtual void GameFinished(const GameOutcome&) {}
  // The table is over (finished, left, timed out); every seat is free again.
  virtual void TableOver(TableEnd, int /*seat*/) {}
  // A frame or connection was refused (for logs and tests).
  virtual void Refused(int /*seat*/, const std::string& /*why*/) {}
};

// The game of one online table as the server plays it, also kept by a headless copy to follow
// the game: the engine set up as a LAN host at absolute seat 1 with four humans.
class TableMirror {
 public:
  explicit TableMirror(std::uint32_t (*seed)() = nullptr);
  TableMirror(const TableMirror&) = delete;
  TableMirror& operator=(const TableMirror&) = delete;

  // A new deal (a new game when continueGame is false) from the engine's own shuffle.
  bool DealOwn(bool continueGame);
  // A new deal from a received deck, giving every seat the hand the server gave it.
  bool DealReceived(const Deck& deck, bool continueGame);
  // The absolute seat whose decision the table waits for (0: none, or everyone's "bnext").
  int Decider() const;
  // A game message of absolute seat `seat`; false, with the state unchanged, when it is not
  // that seat's decision or the engine refuses it.
  bool Apply(int seat, const Body& b);
  // What the computer player at the deciding seat does next.
  Body ComputerAction();
  // The finished game's result by the table's own count (sums the game up once).
  Result GameResult();
  const TTableState& State() const { return st_; }

 private:
  int Local(int absolute) const { return LocalSeatOfAbsolute(1, absolute); }
  int Absolute(int local) const { return AbsoluteSeatOfLocal(1, local); }
  void SetUp();

  TTableState st_;
  TEngine engine_;
  ComputerPlayer ai_;
  bool summedUp_ = false;
};

struct RefereeOptions {
  // Seed source of the shuffles; the clock by default.
  std::uint32_t (*seed)() = nullptr;
  // Seconds to wait for four players before computer players take the empty seats; negative:
  // never (a club that wants only humans).
  int computerAfterSeconds = -1;
  // Seconds a seat has for its move on the server's clock before the server calls its time
  // ("T"); by default the copies' own clock plus the grace.
  int moveSeconds = kClockTicks + kClockGrace;
  // When set, every deal of the table uses it: it fills a permutation of the deck indices
  // 1..24. Empty: the engine's own shuffle.
  std::function<void(std::array<int, 24>&)> permutation;
  // Seconds an introduced seat may wait for the game to start before it is cut and freed.
  int waitSeconds = 120;
};

class TableReferee {
 public:
  TableReferee(RefereeOutput& out, RefereeOptions options = {});
  TableReferee(const TableReferee&) = delete;
  TableReferee& operator=(const TableReferee&) = delete;

  // A connection for absolute seat 1..4 opened; it is introduced by its "connect" frame.
  // False (and the connection is to be closed) when the seat is held or the table is playing.
  bool Open(int seat);
  // Bytes of a seat's connection, in any pieces.
  void OnBytes(int seat, std::string_view bytes);
  // A seat's connection closed (or was lost).
  void OnClosed(int seat);
  // The one-second tick: move clock, and the wait for computer players.
  void OnSecond();

  const TTableState& State() const { return game_.State(); }
  bool Playing() const { return playing_; }
  TableEnd End() const { return end_; }
  // The seat whose clock runs (0: none) and its remaining ticks.
  int ClockSeat() const { return clockSeat_; }
  int ClockTicks() const { return clockTicks_; }
  bool Connected(int seat) const { return seats_[seat - 1].state == SeatState::kIntroduced; }
  bool Computer(int seat) const { return seats_[seat - 1].computer; }
  // The absolute seat whose decision the table waits for (0: none, or everyone's "bnext").
  int Decider() const { return playing_ && !over_ ? game_.Decider() : 0; }
  std::uint64_t FramesForwarded() const { return forwarded_; }

 private:
  enum class SeatState { kEmpty, kOpen, kIntroduced };
  struct Seat {
    SeatState state = SeatState::kEmpty;
    bool computer = false;
    bool wantsNext = false;
    std::unique_ptr<Decoder> decoder;
  };

  void HandleFrame(int seat, const Frame& f, std::string_view bytes);
  void Forward(int from, std::string_view bytes);
  void Broadcast(std::string_view bytes);
  void StartGameIfFull();
  void Deal(bool continueGame);
  void AfterAction();
  void PlayComputers();
  void RestartClock();
  void GameOver();
  void Finish(TableEnd end, int seat);
  void Cut(int seat, const std::string& why);

  RefereeOutput& out_;
  RefereeOptions options_;
  TableMirror game_;
  std::array<Seat, 4> seats_;
  bool playing_ = false;
  bool over_ = false;
  TableEnd end_ = TableEnd::kNone;
  bool haveResult_ = false;
  GameOutcome outcome_;
  int clockSeat_ = 0;
  int clockTicks_ = 0;
  int waitedSeconds_ = 0;
  std::uint64_t forwarded_ = 0;
};

// The deck of an online table built from an engine's deck (LAN order: six cards per seat).
Deck OnlineDeckOf(const TTableState& st);

}  // namespace belvane::table
