// Following second (the leader's first opponent) and fourth (last to play).
//
// Both decisions play from one suit: the led suit if held, else trumps. Their rule lists
// differ only in which card of that suit they take and in the rule's name, so the card and the
// name's index are worked out for all rules at once and picked by conditional moves rather
// than by a chain of tests whose outcome the deal decides; the card becomes a slot once.
#include "ai/knowledge.h"
#include "ai/rules.h"

#include <bit>

namespace belvane {
namespace {

constexpr unsigned kKingQueen = bits::RankBit(3) | bits::RankBit(4);

// 1 for true, 0 for false, for flags that are combined as numbers.
constexpr unsigned Flag(bool b) { return b ? 1u : 0u; }

// The second hand's rules, by index. Trump led: 0 the led trump is master: the lowest trump,
// else the lowest card; 1 a master trump above the lead: the highest trump; 2 the lowest trump,
// else the lowest card. A side suit led: 3 neither the suit nor a trump: the lowest card; 4 void:
// trump in (with the trump marriage the sparing order, else the most points); 5 the suit's top
// is below the lead: its lowest; 6 the suit's top beats the lead and is master: play it; 7 the
// lowest of the suit.
constexpr std::string_view kSecondRules[] = {
    "led trump is master: lowest",
    "master trump over the lead",
    "lowest trump",
    "void, no trump: lowest card",
    "void: trump in",
    "cannot beat the lead: lowest",
    "master of the suit over the lead",
    "lowest of the suit",
};

// The strength of the trump to trump in with, by the holding in trumps.
constexpr std::array<std::uint8_t, 64> kTrumpInByHolding = [] {
  std::array<std::uint8_t, 64> t{};
  for (unsigned h = 0; h < 64; ++h)
    t[h] = (h & kKingQueen) == kKingQueen ? kFirstInOrder<kSparingMarriageOrder>[h]
                                           : kFirstInOrder<kMostPointsOrder>[h];
  return t;
}();

// The fourth hand's rules, by index: 0 the partner is winning: the most points of the led suit,
// else the sparing trump, else a gift; 1 the highest card of the suit wins the trick: play it;
// 2 it cannot win: the lowest of the suit, else the lowest card.
constexpr std::string_view kFourthRules[] = {
    "partner winning: points",
    "win with the highest",
    "cannot win: lowest",
};

// A card's key in the trick: its rank bit in a 12-bit field of the led suit's holding with the
// trump holding above it; the highest key leads, as TrickLeadOf decides.
std::uint32_t TrickKeys(const SeatView& v, std::uint32_t cards) {
  return bits::HoldingIn(cards, v.led) | bits::HoldingIn(cards, v.trump) << 6;
}

// The place (1..3; 0 for no card) and key leading the three cards on the table, from card bits
// without a branch.
TrickLead LeadOfThree(const SeatView& v) {
  const std::uint32_t second = TrickKeys(v, CardMaskOf(v.Trick(2)));
  const std::uint32_t third = TrickKeys(v, CardMaskOf(v.Trick(3)));
  const std::uint32_t top =
      std::bit_floor(TrickKeys(v, CardMaskOf(v.Trick(1))) | second | third);
  // At most one of the later places holds the top card.
  const unsigned later = Flag((second & top) != 0) + 2 * Flag((third & top) != 0);
  const unsigned place = (1 + later) * Flag(top != 0);
  return {static_cast<int>(place), static_cast<int>(std::bit_width(top))};
}

}  // namespace

Choice DecideSecond(const SeatView& v) {
  const int led = v.TrickStrength(1);
  const unsigned follow = v.HandHolding(v.led);
  const unsigned trumps = v.HandHolding(v.trump);
  const unsigned trumpLed = Flag(v.led == v.trump);
  const unsigned ledMaster = Flag(IsMasterAt(v, v.trump, led));
  if ((follow | trumps) == 0)
    return {LowestCard(v), kSecondRules[trumpLed ? 2 - 2 * ledMaster : 3]};
  // Void in the led suit (a side suit: on a trump lead it is the trumps) means trumping in.
  const unsigned isVoid = Flag(follow == 0);
  const int suit = isVoid ? v.trump : v.led;
  const unsigned held = isVoid ? trumps : follow;
  const int top = bits::Top(held);
  // The top beats the lead and is master; on a trump lead a master lead comes first.
  const unsigned beats =
      Flag(top > led) & Flag(IsMasterAt(v, suit, top)) & ~(trumpLed & ledMaster);
  const int highOrLow = beats ? top : bits::Bottom(held);
  const int strength = isVoid ? kTrumpInByHolding[held] : highOrLow;
  const unsigned sideRule = isVoid ? 4 : top < led ? 5 : 7 - beats;
  const unsigned rule = trumpLed ? 2 - 2 * ledMaster - beats : sideRule;
  return {SlotOf(v, suit, strength), kSecondRules[rule]};
}

Choice DecideFourth(const SeatView& v) {
  const TrickLead lead = LeadOfThree(v);
  const unsigned partner = Flag(lead.place == 2);
  const unsigned follow = v.HandHolding(v.led);
  const unsigned trumps = v.HandHolding(v.trump);
  if ((follow | trumps) == 0)
    return partner ? Choice{ChooseGift(v), kFourthRules[0]}
                   : Choice{LowestCard(v), kFourthRules[2]};
  // The suit it may play: the led suit if held, else trumps. Its highest card is the trial: it
  // wins with that card or not at all (a later place leads only with a greater key).
  const unsigned isVoid = Flag(follow == 0);
  const int suit = isVoid ? v.trump : v.led;
  const unsigned held = isVoid ? trumps : follow;
  const int key = std::bit_width(TrickKeys(v, v.hand & bits::SuitField(suit)));
  const unsigned wins = Flag(key > lead.key) | Flag((lead.place & 1) == 0);
  const int points = isVoid ? kFirstInOrder<kSparingMarriageOrder>[held]
                            : kFirstInOrder<kMostPointsOrder>[held];
  const int highOrLow = wins ? bits::Top(held) : bits::Bottom(held);
  const int strength = partner ? points : highOrLow;
  const unsigned rule = partner ? 0 : 2 - wins;
  return {SlotOf(v, suit, strength), kFourthRules[rule]};
}

}  // namespace belvane
