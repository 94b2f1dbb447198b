// What one seat knows of the hidden hands, read from the table, and deals of the hidden
// cards drawn uniformly among those consistent with it.
#pragma once

#include <array>
#include <cstdint>

#include "engine/table_state.h"

namespace belvane::expert {

// Seats are indices 0..3 (local seats 1..4); card ids are CardBit values.
struct SeatKnowledge {
  int seat = 0;
  int trump = 0;
  std::uint32_t own = 0;                  // the seat's own hand
  std::uint32_t unseen = 0;               // cards in the other three hands
  std::array<int, 4> count{};             // cards each seat holds now
  std::array<std::uint32_t, 4> voids{};   // suit masks (all six bits) a seat has shown void in
  std::array<std::uint32_t, 4> fixed{};   // cards known to be in that seat's hand
  std::array<std::uint32_t, 4> barred{};  // cards known not to be in that seat's hand
  std::array<std::uint32_t, 4> playedBy{};  // cards each seat has played in this deal
  // The seat that chose trump by the computer's rule from its first three cards, -1 when
  // the choice tells nothing (a human chose, or the seat itself).
  int ruleChooser = -1;

  // Cards seat o may hold under everything known.
  std::uint32_t Allowed(int o) const {
    return (unseen & ~voids[static_cast<std::size_t>(o)] & ~barred[static_cast<std::size_t>(o)]) |
           fixed[static_cast<std::size_t>(o)];
  }
};

// Reads the knowledge of `seat` (1..4) from a table in play: played cards and who played
// them (the tricks are replayed from DealStarter), suits shown void, marriages announced
// (from the team points), and the trump chooser's rule when `chooserByRule[s]` says that
// local seat s (1..4) chooses by the computer's rule. False when the table is not at a
// decision of that seat.
bool Observe(const TTableState& st, int seat, const std::array<bool, 5>& chooserByRule,
             SeatKnowledge& out);

// True when some three of `cards` make the computer's trump rule choose suit `trump`.
bool RuleCouldChoose(std::uint32_t cards, int trump);

class Sampler {
 public:
  explicit Sampler(const SeatKnowledge& k);

  // False when no deal fits even after dropping the weaker facts (the table contradicts
  // itself); otherwise Draw gives hands.
  bool Feasible() const { return feasible_; }
  // Fills the three other seats' hands (the seat's own hand is copied) with a deal drawn
  // uniformly among those consistent with the knowledge; the trump chooser's rule is met
  // by redrawing, up to a limit. `state` is the caller's random state (splitmix64).
  void Draw(std::uint64_t& state, std::array<std::uint32_t, 4>& hands) const;

 private:
  bool Prepare(const std::array<std::uint32_t, 4>& allowed);
  void DrawOnce(std::uint64_t& state, std::array<std::uint32_t, 4>& hands) const;

  SeatKnowledge k_;
  bool feasible_ = false;
  std::array<int, 3> others_{};
  std::array<std::uint32_t, 4> fixed_{};
  int cards_ = 0;
  std::array<std::int8_t, 24> card_{};
  std::array<std::uint8_t, 24> eligible_{};  // bit j: others_[j] may take the card
  std::array<int, 3> capacity_{};            // free places after the fixed cards
  // ways_[i][a][b]: deals of cards i.. with a and b places left in the first two others.
  std::array<std::array<std::array<double, 7>, 7>, 25> ways_{};
};

std::uint64_t NextRandom(std::uint64_t& state);

}  // namespace belvane::expert
