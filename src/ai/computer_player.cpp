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

// True when the rule's slot holds a card the play rules allow. The cards LegalCardsOf allows,
// chosen by masks rather than branches: the led suit if held, else trumps if held, else any (a
// lead: LedSuit is "#", so nothing is to be followed or trumped, and led >> 31 is all ones).
// allIfNone(x) is all ones when x is empty.
[[gnu::always_inline]] inline bool PassesGuard(const SeatView& v, int slot) {
  const auto allIfNone = [](std::uint32_t x) { return 0u - static_cast<std::uint32_t>(x == 0); };
  const std::uint32_t follow = v.hand & bits::SuitField(v.led);
  const std::uint32_t onLead = static_cast<std::uint32_t>(v.led >> 31);
  const std::uint32_t trumps = v.hand & bits::SuitField(v.trump) & ~onLead;
  const std::uint32_t legal =
      follow | (allIfNone(follow) & (trumps | (allIfNone(trumps) & v.hand)));
  const auto& slots = v.st.HandCards[static_cast<std::size_t>(v.seat)];
  const TCardCode card = slots[static_cast<std::size_t>(slot & 7)];
  return static_cast<unsigned>(slot - 1) <= 5u && (CardMaskOf(card) & legal) != 0;
}

// The decision of one trick position with its legality guard.
template <Choice (*kDecide)(const SeatView&)>
Choice DecideAt(const TTableState& st) {
  const SeatView v(st);
  const Choice c = kDecide(v);
  if (!PassesGuard(v, c.slot)) [[unlikely]]
    return {SafeLegalSlot(st), kFallbackRule};
  return c;
}

// The same for the engine, which needs the slot alone: without the rule's name the compiler
// drops the work of naming it. Bit kFellBack marks the fallback's slot.
constexpr int kFellBack = 8;
template <Choice (*kDecide)(const SeatView&)>
int SlotAt(const TTableState& st) {
  const SeatView v(st);
  const int slot = kDecide(v).slot;
  if (!PassesGuard(v, slot)) [[unlikely]]
    return SafeLegalSlot(st) | kFellBack;
  return slot;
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
  static constexpr int (*kByPosition[])(const TTableState&) = {SlotAt<DecideLead>, SlotAt<DecideSecond>,
                                                               SlotAt<DecideThird>, SlotAt<DecideFourth>};
  const unsigned pos = st.TrickPos - 1u;
  if (pos > 3) [[unlikely]]
    return 0;
  const int slot = kByPosition[pos](st);
  fallbacks_ += static_cast<unsigned>(slot) / kFellBack;
  return slot & (kFellBack - 1);
}

}  // namespace belvane
