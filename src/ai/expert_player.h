// The "Expert" computer seat: draws deals of the hidden cards consistent with what the seat
// knows, solves each with all hands open and plays the card with the best total.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ai/sampler.h"
#include "ai/solver.h"
#include "engine/chooser.h"

namespace belvane {

struct ExpertOptions {
  // Deals drawn per decision, by trick (index 0 = the first trick of the deal).
  std::array<int, 6> samples{16, 24, 32, 32, 32, 1};
  // Mixed into every decision's random state; the same seed and table give the same card.
  std::uint64_t seed = 0;
  // Local seats (1..4) whose trump choice follows the computer's rule; seat 4 is the
  // human at the table unless a computer plays it.
  std::array<bool, 5> chooserByRule{false, true, true, true, false};
  // Local seats (1..4) known to play their cards by the Classic rules: a drawn deal on
  // which such a seat would have played another card than it did is drawn again.
  std::array<bool, 5> cardsByRule{};
  // Draws per decision, in multiples of the samples, before unchecked deals are taken.
  int drawLimit = 12;
};

// The card (CardBit id) the Expert plays for SeatToPlay; -1 when the table is not at a
// decision. Deterministic for a table and options.
int ExpertCard(const TTableState& st, const ExpertOptions& options, solver::Solver& solver);

// Replays the deal so far through the engine on drawn hands, to check them against the
// cards the rule-playing seats chose.
class RuleReplay {
 public:
  RuleReplay(const TTableState& st, const expert::SeatKnowledge& k, const std::array<bool, 5>& bySeat);
  // Some watched seat has played a card in this deal.
  bool Active() const { return active_; }
  // False when a watched seat, holding these hands, would have played another card.
  bool Consistent(const std::array<std::uint32_t, 4>& hands) const;

 private:
  const expert::SeatKnowledge& k_;
  std::array<bool, 5> watch_{};
  std::vector<int> sequence_;
  bool active_ = false;
  TTableState base_;
};

class ExpertPlayer final : public CardChooser {
 public:
  explicit ExpertPlayer(ExpertOptions options = {});
  int ChooseSlot(const TTableState& st) override;

  const ExpertOptions& Options() const { return options_; }
  ExpertOptions& Options() { return options_; }

 private:
  ExpertOptions options_;
  solver::Solver solver_;
};

// Hand slot of card id `card` in the seat's hand, 0 when it is not there.
int SlotOfCardId(const TTableState& st, int seat, int card);

}  // namespace belvane
