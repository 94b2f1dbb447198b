// The seams through which a computer seat's card and trump reach the engine.
#pragma once

#include <cstdint>

#include "engine/table_state.h"

namespace belvane {

// Chooses the card of SeatToPlay for the trick position TrickPos. Returns a hand slot
// 1..HandCount[SeatToPlay] of a legal card; must not change the state.
class CardChooser {
 public:
  virtual ~CardChooser() = default;
  virtual int ChooseSlot(const TTableState& st) = 0;
};

// Chooses the trump of a computer seat from its first three cards (slots 1..3), right after
// the first packet. Returns a suit byte, or kNoSuit while the decision is being made
// elsewhere: the engine then waits and asks again on each Tick. Any other byte stands for
// the computer's rule. Must not change the state.
class TrumpChooser {
 public:
  virtual ~TrumpChooser() = default;
  virtual std::uint8_t ChooseTrump(const TTableState& st, int seat) = 0;
};

}  // namespace belvane
