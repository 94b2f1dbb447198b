// Following third: the partner led, one opponent has played, the other is still to come.
#include "ai/knowledge.h"
#include "ai/rules.h"
#include "ai/third_table.h"

namespace belvane {
namespace {

// Strengths as in Rank, so Ten is 5 and Ace is 6, and a test of at least kTen picks out a ten or
// an ace. Each rule below returns 0 when its case does not hold, and each table lists its rules in
// the order RunRules receives them.
constexpr int kTen = 5, kAce = 6;

// Trick positions count from 1: position 1 is the partner's lead and position 2 is the opponent's
// card just played.
int LedStrength(const SeatView& v) { return v.TrickStrength(1); }
int SecondStrength(const SeatView& v) { return v.TrickStrength(2); }
bool LedIsMaster(const SeatView& v) { return IsMasterAt(v, v.led, LedStrength(v)); }
int LowestTrumpElseLowestCard(const SeatView& v) {
  return HasSuit(v, v.trump) ? LowestOfSuit(v, v.trump) : LowestCard(v);
}

// Trump led, the opponent followed with a trump.
int OpponentPlayedTrumpAce(const SeatView& v) {
  // This rule comes first, so the trump-lead lookup below never sees an ace as the second card;
  // BuildThirdLookup fills second ranks only up to the ten.
  return SecondStrength(v) == kAce ? LowestTrumpElseLowestCard(v) : 0;
}
int NoTrumpToFollow(const SeatView& v) {
  if (HasSuit(v, v.trump)) return 0;
  // Without a trump, the seat gifts a card onto a led ten or ace and otherwise throws its lowest
  // card.
  return LedStrength(v) >= kTen ? ChooseGift(v) : LowestCard(v);
}
int TablePlay(const SeatView& v) {
  // The holding is the seat's trumps as a bit set. A conditional entry falls back to `otherwise`
  // when its rank has not been played: after an ace lead and a ten, holding Q-9 plays the nine if
  // the king is gone, else the queen.
  const ThirdPlay& p = kThirdLookup.At(LedStrength(v), SecondStrength(v), SuitHolding(v, v.trump));
  Rank r = p.play;
  if (p.ifPlayed != Rank::None && !bits::Has(v.PlayedHolding(v.trump), static_cast<int>(p.ifPlayed)))
    r = p.otherwise;
  return r == Rank::None ? 0 : SlotOf(v, v.trump, static_cast<int>(r));
}
// A ten or ace lead reads the rows of ThirdOnTrumpLeadTable; lower leads read the built entries,
// which give the ace if held, else the lowest trump, unless an exception applies.
int HighLeadTable(const SeatView& v) { return LedStrength(v) >= kTen ? TablePlay(v) : 0; }
int LowLeadAceElseLowest(const SeatView& v) { return LedStrength(v) < kTen ? TablePlay(v) : 0; }

constexpr Rule kThirdOnTrumpFollowed[] = {
    {"opponent played the trump ace: lowest", OpponentPlayedTrumpAce},
    {"no trump: gift after ace or ten, else lowest", NoTrumpToFollow},
    {"trump-lead table", HighLeadTable},
    {"low trump lead: ace, else lowest trump", LowLeadAceElseLowest},
};

// A: trump led, the opponent had none.
int LowestTrump(const SeatView& v) { return LowestOfSuit(v, v.trump); }
// The gift is made only when IsMasterAt reports the partner's led trump as master.
int GiftOnMasterLead(const SeatView& v) { return LedIsMaster(v) ? ChooseGift(v) : 0; }

constexpr Rule kThirdOnTrumpNotFollowed[] = {
    {"lowest trump", LowestTrump},
    {"partner's lead is master: gift", GiftOnMasterLead},
    {"lowest card", LowestCard},
};

// B: side suit led, no trump from the opponent.
int VoidNoTrump(const SeatView& v) {
  // This applies only to a seat void in both the led suit and trumps. The gift needs all six
  // trumps played, so the master lead can no longer be trumped.
  if (v.hand & (bits::SuitField(v.led) | bits::SuitField(v.trump))) return 0;
  return CountPlayedOfSuit(v, v.trump) == 6 && LedIsMaster(v) ? ChooseGift(v) : LowestCard(v);
}
int VoidTrumpIn(const SeatView& v) {
  if (HasSuit(v, v.led) || !HasSuit(v, v.trump)) return 0;
  const unsigned h = SuitHolding(v, v.trump);
  // For example, holding exactly the ten and jack of trumps while the trump ace is still out, the
  // seat trumps in with the ten.
  const bool tenAndOneLower = bits::Count(h) == 2 && bits::Has(h, kTen) && !bits::Has(h, kAce);
  if (tenAndOneLower && !bits::Has(v.PlayedHolding(v.trump), kAce))
    return SlotOf(v, v.trump, kTen);
  return LowestOfSuit(v, v.trump);
}
int OpponentAhead(const SeatView& v) {
  const TCardCode s = v.Trick(2);
  // This passes when the opponent did not follow suit or stayed below the lead. If the seat cannot
  // beat the opponent's card, it plays low: against a king led and a ten played, a seat holding
  // Q-J plays the jack.
  if (bits::SuitOf(s.suit) != v.led || LedStrength(v) > SecondStrength(v)) return 0;
  return TopStrengthOfSuit(v, v.led) <= SecondStrength(v) ? LowestOfSuit(v, v.led) : 0;
}
int OnAceOrWithAce(const SeatView& v) {
  return LedStrength(v) == kAce || bits::Has(SuitHolding(v, v.led), kAce)
             ? HighestOfSuit(v, v.led)
             : 0;
}
int OnTen(const SeatView& v) {
  if (LedStrength(v) != kTen) return 0;
  // Once the ace of the suit has been played, the seat plays its highest card in the suit;
  // otherwise it plays its lowest.
  return bits::Has(v.PlayedHolding(v.led), kAce) ? HighestOfSuit(v, v.led)
                                                 : LowestOfSuit(v, v.led);
}
int MasterTen(const SeatView& v) {
  // With the ace gone, the highest card of the suit the seat holds is the ten itself.
  return bits::Has(SuitHolding(v, v.led), kTen) && bits::Has(v.PlayedHolding(v.led), kAce)
             ? HighestOfSuit(v, v.led)
             : 0;
}
int LowestOfLedSuit(const SeatView& v) { return LowestOfSuit(v, v.led); }

constexpr Rule kThirdOnSideLead[] = {
    {"void, no trump: gift or lowest card", VoidNoTrump},
    {"void: trump in", VoidTrumpIn},
    {"opponent ahead: lowest of the suit", OpponentAhead},
    {"ace led or held: highest of the suit", OnAceOrWithAce},
    {"ten led: highest if master, else lowest", OnTen},
    {"master ten: play it", MasterTen},
    {"lowest of the suit", LowestOfLedSuit},
};

// C: side suit led, the opponent trumped.
int OverTrump(const SeatView& v) {
  // The seat plays its highest trump, not its lowest one that wins, whenever its top trump beats
  // the opponent's.
  return TopStrengthOfSuit(v, v.trump) > SecondStrength(v) ? HighestOfSuit(v, v.trump) : 0;
}

constexpr Rule kThirdOnSideTrumped[] = {
    {"follow suit: lowest", LowestOfLedSuit},
    {"over-trump with the highest trump", OverTrump},
    {"lowest trump", LowestTrump},
    {"lowest card", LowestCard},
};

}  // namespace

Choice DecideThird(const SeatView& v) {
  // The second card's suit decides the table: trump or side lead on one axis, and whether the
  // opponent played a trump on the other.
  const bool secondTrumped = bits::SuitOf(v.Trick(2).suit) == v.trump;
  if (v.led == v.trump)
    return secondTrumped ? RunRules<kThirdOnTrumpFollowed>(v)
                         : RunRules<kThirdOnTrumpNotFollowed>(v);
  return secondTrumped ? RunRules<kThirdOnSideTrumped>(v) : RunRules<kThirdOnSideLead>(v);
}

}  // namespace belvane
