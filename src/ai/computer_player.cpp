// Trick-position dispatch and the legality guard of the computer seat.
#include "ai/computer_player.h"

#include "ai/knowledge.h"
#include "engine/engine.h"

namespace belvane {

namespace {

// Reads the slots themselves rather than the card masks, so it holds whatever the masks say:
// the lowest card of the suit the play rules demand, lowest slot first.
int SafeLegalSlot(const TTableState& st) {
  const auto& hand = st.HandCards[st.SeatToPlay];
  const std::uint8_t led = st.TrickPos > 1 ? st.LedSuit : kNoSuit;
  bool hasLed = false, hasTrump = false;
  for (int k = 1; k <= 6; ++k) {
    if (!IsCard(hand[k])) continue;
    hasLed = hasLed || (led != kNoSuit && hand[k].suit == led);
    hasTrump = hasTrump || (led != kNoSuit && hand[k].suit == st.TrumpSuit);
  }
  const std::uint8_t wanted = hasLed ? led : hasTrump ? st.TrumpSuit : kNoSuit;
  int best = 0;
  int bestStrength = kEmptyValue;
  for (int k = 1; k <= 6; ++k) {
    if (!IsCard(hand[k]) || (wanted != kNoSuit && hand[k].suit != wanted)) continue;
    if (CardStrength(hand[k].rank) < bestStrength) {
      best = k;
      bestStrength = CardStrength(hand[k].rank);
    }
  }
  return best;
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
  if (c.slot < 1 || c.slot > 6 || IsIllegalFor(st, st.SeatToPlay, c.slot))
    c = {SafeLegalSlot(st), kFallbackRule};
  return c;
}

int ComputerPlayer::ChooseSlot(const TTableState& st) {
  last_ = DecideForSeat(st);
  if (last_.rule == kFallbackRule) ++fallbacks_;
  return last_.slot;
}

}  // namespace belvane
