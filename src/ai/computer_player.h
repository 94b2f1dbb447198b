// The computer seat behind the engine's chooser seam: one decision procedure per trick position.
#pragma once

#include <cstdint>

#include "ai/rules.h"
#include "engine/chooser.h"

namespace belvane {

// Dispatches by TrickPos (1 lead, 2 second, 3 third, 4 fourth). When a rule names no card or
// a card the play rules forbid, a safe legal card is played instead: the lowest of the led
// suit, else the lowest trump, else the lowest card (lowest slot on equal ranks).
Choice DecideForSeat(const TTableState& st);

class ComputerPlayer final : public CardChooser {
 public:
  int ChooseSlot(const TTableState& st) override;
  // DecideForSeat checks every rule's card and falls back to a legal one itself.
  bool ChecksLegality() const override { return true; }

  // How many decisions needed the fallback. The slots are DecideForSeat's; it also names the
  // rule that chose each (for tests and debugging: the seat itself does not work names out).
  std::uint64_t Fallbacks() const { return fallbacks_; }

 private:
  std::uint64_t fallbacks_ = 0;
};

inline constexpr std::string_view kFallbackRule = "fallback: lowest legal card";

}  // namespace belvane
