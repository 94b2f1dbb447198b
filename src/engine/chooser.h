// The seam through which a computer seat's card reaches the engine.
#pragma once

#include "engine/table_state.h"

namespace belvane {

// Chooses the card of SeatToPlay for the trick position TrickPos. Returns a hand slot
// 1..HandCount[SeatToPlay] of a legal card; must not change the state.
class CardChooser {
 public:
  virtual ~CardChooser() = default;
  virtual int ChooseSlot(const TTableState& st) = 0;
};

}  // namespace belvane
