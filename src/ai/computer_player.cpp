// Trick-position dispatch and the legality guard of the computer seat.
#include "ai/computer_player.h"

#include "ai/knowledge.h"
#include "engine/engine.h"

namespace belvane {

namespace {

// The lowest card the play rules allow, lowest slot first on equal ranks. Out of line: it
// is seldom needed and would crowd the decision's hot path.
[[gnu::noinline, gnu::cold]] int SafeLegalSlot(const TTableState& st) {
  const int seat = st.SeatToPlay;
  const auto& hand = st.HandCards[seat];
  int best = 0;
  int bestStrength = kEmptyValue;
  for (int k = 1; k <= 6; ++k) {
    if (!IsCard(hand[k]) || IsIllegalFor(st, seat, k)) continue;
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
  // The cards LegalCardsOf allows, chosen without branches: the led suit if held, else trumps
  // if held, else any (a lead: LedSuit is "#", so nothing is to be followed or trumped).
  const std::uint32_t follow = v.hand & bits::SuitField(v.led);
  const std::uint32_t trumps = v.led < 0 ? 0u : v.hand & bits::SuitField(v.trump);
  const std::uint32_t legal = follow ? follow : trumps ? trumps : v.hand;
  if (c.slot < 1 || c.slot > 6 || !IsLegalSlot(st, v.seat, c.slot, legal)) [[unlikely]]
    c = {SafeLegalSlot(st), kFallbackRule};
  return c;
}

int ComputerPlayer::ChooseSlot(const TTableState& st) {
  last_ = DecideForSeat(st);
  // The fallback's name is one object: comparing where it lies spares comparing the text.
  if (last_.rule.data() == kFallbackRule.data()) ++fallbacks_;
  return last_.slot;
}

}  // namespace belvane
