// One online tournament table as its server sees it: the four seats' connections, the deal,
// the replay of every game message through the engine, the move clock, and the end of the
// table. Plain C++; the sockets and the club's storage live behind RefereeOutput.
//
// The server's engine plays the table as an online table seen from no seat: it deals, and
// every seat's action goes in as a copy at the table receives it. A frame is forwarded to the
// other seats only after the engine accepted it, so an illegal, out-of-turn or forged frame
// never reaches anyone: the connection that sent it is cut, and the others get "a" with its
// seat. The deal is scored ("hofs") by the seat that won the last trick, the next deal is asked
// ("bnext") by absolute seat 1 only; a "bnext" of another seat is ignored.
//
// The game's result is the server's own count, given once when the last deal is scored; seat
// 1's "o" is checked against it and then ends the table with "e". A seat that leaves, drops, is
// cut or runs out of time during the game loses it for its side (LeaverResult).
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
  bool computerSeats[4] = {};   // seats played by the server's computer players
  TableEnd end = TableEnd::kFinished;  // kLeft or kTimedOut: the game was lost by `leaver`
  int leaver = 0;                      // absolute seat; 0 for a game played to its end
};

// Chat per seat: a bucket of kChatBurst lines refilled by kChatPerSecond a second; a line
// beyond it is not forwarded. Each such line counts one strike and every second takes one off;
// a seat with more than kChatStrikes is cut.
inline constexpr int kChatBurst = 5;
inline constexpr int kChatPerSecond = 2;
inline constexpr int kChatStrikes = 10;

// What the referee does to the world. Calls never re-enter the referee.
class RefereeOutput {
 public:
  virtual ~RefereeOutput() = default;
  virtual void Send(int seat, std::string_view bytes) = 0;
  // The first deck of the table is dealt (once): the four players are fixed from here.
  virtual void GameStarted() {}
  // Cuts a seat's connection once what was sent on it has gone out.
  virtual void Close(int seat) = 0;
  // Before the game: a seat left ("disA"), dropped, was cut or waited too long, and is free
  // again.
  virtual void SeatFreed(int /*seat*/) {}
  // Once per started game: its result, to be recorded in the tournament scores and ratings,
  // when the last deal is scored or when a seat leaves, drops, is cut or times out.
  virtual void GameFinished(const GameOutcome&) {}
  // The table is over (finished, left, timed out); every seat is free again.
  virtual void TableOver(TableEnd, int /*seat*/) {}
  // A frame or connection was refused (for logs and tests).
  virtual void Refused(int /*seat*/, const std::string& /*why*/) {}
};

// The game of one online table as the server plays it, also kept by a headless copy to follow
// the game: the engine at the table's server (TEngine::SeatTableServer), absolute seat 1 at
// local seat 4.
class TableMirror {
 public:
  explicit TableMirror(std::uint32_t (*seed)() = nullptr);
  TableMirror(const TableMirror&) = delete;
  TableMirror& operator=(const TableMirror&) = delete;

  // Deals from a permutation of the deck indices instead of the shuffle (empty: the shuffle).
  void SetPermutation(std::function<void(std::array<int, 24>&)> f);
  // The first deal of a new game, dealt here.
  bool DealOwn();
  // A new deal from a received deck, giving every seat the hand the server gave it.
  bool DealReceived(const Deck& deck, bool continueGame);
  // The absolute seat whose decision the table waits for (0: none): in a deal as the engine
  // says, after a scored deal absolute seat 1 ("bnext" or the game's "o").
  int Decider() const;
  // A game message (continue, trump, card, collect, deal scored) of absolute seat `seat`;
  // false, with the state unchanged, when it is not that seat's decision or the engine refuses it.
  bool Apply(int seat, const Body& b);
  // Absolute seat `seat` asks for the next deal, which is dealt here; false when it may not.
  bool DealNext(int seat);
  // What the computer player at the deciding seat does next.
  Body ComputerAction();
  // The finished game's result by the table's own count.
  Result GameResult() const;
  // The result when absolute seat `leaver` leaves the game unfinished: its side loses as if
  // the other side reached 8 game points now, the leaver's side keeping its own.
  Result LeaverResult(int leaver) const;
  const TTableState& State() const { return st_; }

 private:
  int Local(int absolute) const { return LocalSeatOfAbsolute(1, absolute); }
  int Absolute(int local) const { return AbsoluteSeatOfLocal(1, local); }

  TTableState st_;
  TEngine engine_;
  ComputerPlayer ai_;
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
  // When set, every deal of the table: fills a permutation of the deck indices 1..24 (the
  // engine's shuffle when empty).
  std::function<void(std::array<int, 24>&)> permutation;
  // Seconds an introduced seat waits for the game before it is cut and freed; 0 or less: no limit.
  int waitSeconds = 120;
  // The chat rate per seat; off only where a test looks at the transport alone.
  bool chatRate = true;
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
  // The one-second tick: move clock, chat rate, the seats' wait for the game and for computer
  // players.
  void OnSecond();

  const TTableState& State() const { return game_.State(); }
  bool Playing() const { return playing_; }
  TableEnd End() const { return end_; }
  // The seat whose clock runs (0: none) and its remaining ticks.
  int ClockSeat() const { return clockSeat_; }
  int ClockTicks() const { return clockTicks_; }
  bool Connected(int seat) const { return seats_[seat - 1].state == SeatState::kIntroduced; }
  bool Computer(int seat) const { return seats_[seat - 1].computer; }
  // The absolute seat whose decision the table waits for (0: none).
  int Decider() const { return playing_ && !over_ ? game_.Decider() : 0; }
  std::uint64_t FramesForwarded() const { return forwarded_; }

 private:
  enum class SeatState { kEmpty, kOpen, kIntroduced };
  struct Seat {
    SeatState state = SeatState::kEmpty;
    bool computer = false;
    int waited = 0;  // seconds introduced before the game
    int chatLines = kChatBurst;
    int chatStrikes = 0;
    std::unique_ptr<Decoder> decoder;
  };

  void HandleFrame(int seat, const Frame& f, std::string_view bytes);
  void ChatLine(int seat, std::string_view bytes);
  void Forward(int from, std::string_view bytes);
  void Broadcast(std::string_view bytes);
  void StartGameIfFull();
  // The deck of the deal just dealt goes out; false (the table over) when the deal failed.
  bool SendDeal(bool dealt);
  // Computer seats act and the game's count is taken; then the clock goes on.
  void AfterAction();
  void RestartClock();
  void GameCounted();
  void Finish(TableEnd end, int seat);
  void Cut(int seat, const std::string& why);
  // Before the game: the seat's connection is closed and the seat free again.
  void Free(int seat);

  RefereeOutput& out_;
  RefereeOptions options_;
  TableMirror game_;
  std::array<Seat, 4> seats_;
  bool playing_ = false;
  bool deckFresh_ = false;  // a deck went out this second: computer seats wait for the next
  bool over_ = false;
  TableEnd end_ = TableEnd::kNone;
  bool haveResult_ = false;
  GameOutcome outcome_;
  int clockSeat_ = 0;
  int clockTicks_ = 0;
  int waitedSeconds_ = 0;
  std::uint64_t forwarded_ = 0;
};

// The deck message of a deal dealt by the table server's engine (its deck is in the table's order).
Deck OnlineDeckOf(const TTableState& st);

}  // namespace belvane::table
