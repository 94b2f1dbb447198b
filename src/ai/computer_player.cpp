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

// The decision of one trick position with its legality guard.
template <Choice (*kDecide)(const SeatView&)>
Choice DecideAt(const TTableState& st) {
  const SeatView v(st);
  const Choice c = kDecide(v);
  // The cards LegalCardsOf allows, chosen by masks rather than branches: the led suit if held,
  // else trumps if held, else any (a lead: LedSuit is "#", so nothing is to be followed or
  // trumped, and led >> 31 is all ones). allIfNone(x) is all ones when x is empty.
  const auto allIfNone = [](std::uint32_t x) { return 0u - static_cast<std::uint32_t>(x == 0); };
  const std::uint32_t follow = v.hand & bits::SuitField(v.led);
  const std::uint32_t onLead = static_cast<std::uint32_t>(v.led >> 31);
  const std::uint32_t trumps = v.hand & bits::SuitField(v.trump) & ~onLead;
  const std::uint32_t legal =
      follow | (allIfNone(follow) & (trumps | (allIfNone(trumps) & v.hand)));
  const auto& slots = st.HandCards[static_cast<std::size_t>(v.seat)];
  const TCardCode card = slots[static_cast<std::size_t>(c.slot & 7)];
  if (static_cast<unsigned>(c.slot - 1) > 5u || (CardMaskOf(card) & legal) == 0) [[unlikely]]
    return {SafeLegalSlot(st), kFallbackRule};
  return c;
}

}  // namespace

Choice DecideForSeat(const TTableState& st) {
  // One call through a table by position: its target is predicted from the path that led here.
  static constexpr Choice (*kByPosition[])(const TTableState&) = {
      DecideAt<DecideLead>, DecideAt<DecideSecond>, DecideAt<DecideThird>, DecideAt<DecideFourth>};
  const unsigned pos = st.TrickPos - 1u;
  if (pos > 3) [[unlikely]]
    return {0, "no trick position"};
  return kByPosition[pos](st);
}

int ComputerPlayer::ChooseSlot(const TTableState& st) {
  last_ = DecideForSeat(st);
  // The fallback's name is one object: comparing where it lies spares comparing the text.
  if (last_.rule.data() == kFallbackRule.data()) ++fallbacks_;
  return last_.slot;
}

}  // namespace belvane
