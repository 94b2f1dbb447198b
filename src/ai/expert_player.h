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
  // Deals drawn for the trump choice, each solved once per suit.
  int trumpSamples = 12;
  // How much more (in chance of winning the game, averaged over the deals) another suit must
  // be worth than the rule's before the Expert leaves the rule's choice.
  double trumpMargin = 0.04;
};

// The card (CardBit id) the Expert plays for SeatToPlay; -1 when the table is not at a
// decision. Deterministic for a table and options.
int ExpertCard(const TTableState& st, const ExpertOptions& options, solver::Solver& solver);

// The suit the Expert chooses as the deal's starter `seat` (1..4) from its first three cards
// (slots 1..3): deals of the 21 cards it has not seen are drawn, each solved under every
// suit with the seat to lead, and the suit with the best total wins; ties go to the
// computer's rule. kNoSuit when the seat does not hold three cards. Deterministic for a
// table and options.
std::uint8_t ExpertTrump(const TTableState& st, int seat, const ExpertOptions& options, solver::Solver& solver);

// What a deal's game points v (-3..3 from team 1's side, index v + 3) are worth to `team`
// (1 or 2): its chance of winning the game after them.
std::array<double, 7> DealWorth(const TTableState& st, int team);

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

class ExpertPlayer final : public CardChooser, public TrumpChooser {
 public:
  explicit ExpertPlayer(ExpertOptions options = {});
  int ChooseSlot(const TTableState& st) override;
  std::uint8_t ChooseTrump(const TTableState& st, int seat) override;

  const ExpertOptions& Options() const { return options_; }
  ExpertOptions& Options() { return options_; }

 private:
  ExpertOptions options_;
  solver::Solver solver_;
};

// Hand slot of card id `card` in the seat's hand, 0 when it is not there.
int SlotOfCardId(const TTableState& st, int seat, int card);

}  // namespace belvane
