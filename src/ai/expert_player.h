// The "Expert" computer seat: draws deals of the hidden cards consistent with what the seat
// knows, solves each with all hands open and plays the card with the best total.
#pragma once

#include <array>
#include <cstdint>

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
};

// The card (CardBit id) the Expert plays for SeatToPlay; -1 when the table is not at a
// decision. Deterministic for a table and options.
int ExpertCard(const TTableState& st, const ExpertOptions& options, solver::Solver& solver);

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
