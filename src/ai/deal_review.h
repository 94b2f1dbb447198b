// The deals of the running game as they were played (hands at the start, trump, every card)
// and their review: the tricks, the marriages, and each card for which the solver, with all
// hands open, finds another card that would have given its team more.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "ai/solver.h"
#include "engine/observer.h"
#include "engine/table_state.h"

namespace belvane {

// One deal. Seats are local seats 1..4 (index 0 unused); cards are CardBit ids.
struct DealRecord {
  int dealNumber = 0;
  int starter = 0;                       // DealStarter: chose trump, led the first trick
  std::uint8_t trump = kNoSuit;          // suit byte
  std::array<std::uint32_t, 5> hands{};  // the six cards of each seat when play began
  std::vector<std::int8_t> plays;        // in order of play
  bool finished = false;                 // the deal has been scored
};

// Keeps the deals of the game on the table: listens to the engine's game events on their way
// to the next observer and reads hands and trump from the table state.
class DealLog final : public ForwardingObserver {
 public:
  explicit DealLog(const TTableState& st, TableObserver* next = nullptr) : ForwardingObserver(next), st_(st) {}

  const std::vector<DealRecord>& Deals() const { return deals_; }
  // The deals that have been scored, newest last.
  std::vector<DealRecord> FinishedDeals() const;
  void Clear() { deals_.clear(); }
  // Adds a deal as if it had been played at the table (tests, replays).
  void Add(DealRecord d) { deals_.push_back(std::move(d)); }
  // Told true when a deal has been scored (a review can be had) and false when the next
  // deal's first packet is dealt.
  void SetListener(std::function<void(bool scored)> f) { listener_ = std::move(f); }

  void PacketDealt(int packet) override;
  void CardPlayed(int seat, int slot, int trickPos, TCardCode card) override;
  void DealScored() override;

 private:
  const TTableState& st_;
  std::vector<DealRecord> deals_;
  std::function<void(bool)> listener_;
};

struct ReviewTrick {
  int leader = 0;                           // seat
  std::array<std::int8_t, 5> cards{-1, -1, -1, -1, -1};  // by seat; -1: not played
  int winner = 0;                           // seat; 0 when a marriage's 66 ended the deal mid-trick
  int points = 0;                           // card points of the trick
};

struct ReviewMarriage {
  int trick = 0;  // 1..6
  int seat = 0;
  std::int8_t card = -1;  // the king or queen led
  int value = 0;          // 20 or 40
};

// A card for which another would have done better for the seat's team, with best play by
// everybody afterwards. Losses are the differences from the team's side: game points of the
// deal (a lost deal counting negative) and the team's points at the deal's end.
struct ReviewMistake {
  int trick = 0;  // 1..6
  int seat = 0;
  std::int8_t played = -1;
  std::int8_t better = -1;
  int gamePointsLost = 0;
  int pointsLost = 0;
};

struct DealReview {
  bool valid = false;  // false: the record does not replay (a card not in its seat's hand...)
  int dealNumber = 0;
  std::uint8_t trump = kNoSuit;
  std::vector<ReviewTrick> tricks;
  std::vector<ReviewMarriage> marriages;
  std::vector<ReviewMistake> mistakes;
  int winnerTeam = 0;  // 1 or 2; 0 when the record stops before the deal's end
  int gamePoints = 0;
  std::array<int, 3> points{};  // by team (index 0 unused)
};

// The start of a recorded deal as a solver position; false when the record is not a deal.
bool StartPosition(const DealRecord& d, solver::Position& out);

// Replays and solves the deal: a few milliseconds, to be run off the window's thread.
DealReview ReviewDeal(const DealRecord& d, solver::Solver& solver);

// Card code of a CardBit id.
TCardCode CardOfId(int id);

}  // namespace belvane
