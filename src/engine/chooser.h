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
  // True for a chooser whose every slot other than 0 has passed the play rules' check
  // already (it falls back to a legal card itself): the engine then does not check again.
  virtual bool ChecksLegality() const { return false; }
};

}  // namespace belvane
