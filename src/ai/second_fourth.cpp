// Following second (the leader's first opponent) and fourth (last to play).
#include "ai/knowledge.h"
#include "ai/rules.h"

#include <bit>

namespace belvane {
namespace {


int LedStrength(const SeatView& v) { return v.TrickStrength(1); }

int LowestTrumpElseLowestCard(const SeatView& v) {
  return HasSuit(v, v.trump) ? LowestOfSuit(v, v.trump) : LowestCard(v);
}

// Second hand, trump led.
int LedTrumpIsMaster(const SeatView& v) {
  return IsMasterAt(v, v.trump, LedStrength(v)) ? LowestTrumpElseLowestCard(v) : 0;
}
int MasterTrumpOverLead(const SeatView& v) {
  const int top = TopStrengthOfSuit(v, v.trump);
  return top > LedStrength(v) && IsMasterAt(v, v.trump, top) ? HighestOfSuit(v, v.trump) : 0;
}

constexpr Rule kSecondOnTrumpLead[] = {
    {"led trump is master: lowest", LedTrumpIsMaster},
    {"master trump over the lead", MasterTrumpOverLead},
    {"lowest trump", LowestTrumpElseLowestCard},
};

// Second hand, side suit led.
int VoidNoTrump(const SeatView& v) {
  return (v.hand & (bits::SuitField(v.led) | bits::SuitField(v.trump))) == 0 ? LowestCard(v) : 0;
}
int TrumpIn(const SeatView& v) {
  if (HasSuit(v, v.led) || !HasSuit(v, v.trump)) return 0;
  return HasMarriage(v, v.trump) ? PickSparingMarriage(v, v.trump) : PickMostPoints(v, v.trump);
}
int CannotBeatLead(const SeatView& v) {
  return TopStrengthOfSuit(v, v.led) < LedStrength(v) ? LowestOfSuit(v, v.led) : 0;
}
int MasterOfSuitOverLead(const SeatView& v) {
  const int top = TopStrengthOfSuit(v, v.led);
  return top > LedStrength(v) && IsMasterAt(v, v.led, top) ? HighestOfSuit(v, v.led) : 0;
}
int LowestOfLedSuit(const SeatView& v) { return LowestOfSuit(v, v.led); }

constexpr Rule kSecondOnSideLead[] = {
    {"void, no trump: lowest card", VoidNoTrump},
    {"void: trump in", TrumpIn},
    {"cannot beat the lead: lowest", CannotBeatLead},
    {"master of the suit over the lead", MasterOfSuitOverLead},
    {"lowest of the suit", LowestOfLedSuit},
};

// Fourth hand: the lead of the first three places is worked out once for the rules, from card
// bits without a branch. A card's key is its rank bit in a 12-bit field of the led suit's
// holding with the trump holding above it; the highest key leads, as TrickLeadOf decides.
std::uint32_t TrickKeys(const SeatView& v, std::uint32_t cards) {
  return bits::HoldingIn(cards, v.led) | bits::HoldingIn(cards, v.trump) << 6;
}
std::uint32_t BitSet(TCardCode c) {
  const int b = bits::BitOf(c);
  return b < 0 ? 0u : 1u << b;
}
struct FourthView : SeatView {
  TrickLead lead;
  explicit FourthView(const SeatView& v) : SeatView(v) {
    const std::uint32_t first = TrickKeys(v, BitSet(v.Trick(1)));
    const std::uint32_t second = TrickKeys(v, BitSet(v.Trick(2)));
    const std::uint32_t third = TrickKeys(v, BitSet(v.Trick(3)));
    const std::uint32_t top = std::bit_floor(first | second | third);
    lead.key = std::bit_width(top);
    // At most one of the later places holds the top card: 1, 2 or 3, and 0 for no card.
    lead.place = (1 + ((second & top) != 0) + 2 * ((third & top) != 0)) * (top != 0);
  }
};
int PartnerWinning(const FourthView& v) {
  if (v.lead.place != 2) return 0;
  if (HasSuit(v, v.led)) return PickMostPoints(v, v.led);
  if (HasSuit(v, v.trump)) return PickSparingMarriage(v, v.trump);
  return ChooseGift(v);
}
// Tries the highest card the seat may play in place 4; it wins with that card or not at all.
int CanWin(const FourthView& v) {
  const std::uint32_t follow = v.hand & bits::SuitField(v.led);
  const std::uint32_t trial = follow ? follow : v.hand & bits::SuitField(v.trump);
  if (trial == 0) return 0;
  const int key = std::bit_width(TrickKeys(v, trial));
  const int w = key > v.lead.key ? 4 : v.lead.place;
  return w == 1 || w == 3 ? 0 : HighestOfSuit(v, follow ? v.led : v.trump);
}
int CannotWin(const FourthView& v) {
  if (HasSuit(v, v.led)) return LowestOfSuit(v, v.led);
  return LowestTrumpElseLowestCard(v);
}

constexpr RuleFor<FourthView> kFourth[] = {
    {"partner winning: points", PartnerWinning},
    {"win with the highest", CanWin},
    {"cannot win: lowest", CannotWin},
};

}  // namespace

Choice DecideSecond(const SeatView& v) {
  return v.led == v.trump ? RunRules<kSecondOnTrumpLead>(v) : RunRules<kSecondOnSideLead>(v);
}

Choice DecideFourth(const SeatView& v) { return RunRules<kFourth>(FourthView(v)); }

}  // namespace belvane
