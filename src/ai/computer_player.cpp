// Trick-position dispatch and the legality guard of the computer seat.
#include "ai/computer_player.h"

#include "ai/knowledge.h"

namespace belvane {

namespace {

int SafeLegalSlot(const SeatView& v) {
  if (v.st.TrickPos > 1 && HasSuit(v, v.led)) return LowestOfSuit(v, v.led);
  if (v.st.TrickPos > 1 && HasSuit(v, v.trump)) return LowestOfSuit(v, v.trump);
  return LowestCard(v);
}

}  // namespace

Choice DecideForSeat(const TTableState& st) {
  const SeatView v(st);
  Choice c;
  switch (st.TrickPos) {
    case 1: c = DecideLead(v); break;
    case 2: c = DecideSecond(v); break;
    case 3: c = DecideThird(v); break;
    case 4: c = DecideFourth(v); break;
    default: return {0, "no trick position"};
  }
  if (!IsLegalSlot(v, c.slot)) c = {SafeLegalSlot(v), kFallbackRule};
  return c;
}

int ComputerPlayer::ChooseSlot(const TTableState& st) {
  last_ = DecideForSeat(st);
  if (last_.rule == kFallbackRule) ++fallbacks_;
  return last_.slot;
}

}  // namespace belvane
