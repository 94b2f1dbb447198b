// Card knowledge of a computer seat: what it holds, what has been played, and the
// small card pickers the decision rules are written in. All pure; slots are 1..6, 0 = none.
#pragma once

#include <array>
#include <cstdint>

#include "ai/seat_view.h"
#include "engine/play_rules.h"

namespace belvane {

// Suits here are indices 0..3 (SuitIndex: hearts, diamonds, clubs, spades).

inline bool IsCardPlayed(const SeatView& v, TCardCode c) {
  const int b = bits::BitOf(c);
  return b >= 0 && ((v.played >> b) & 1u);
}
inline bool HoldsCard(const SeatView& v, TCardCode c) {
  const int b = bits::BitOf(c);
  return b >= 0 && ((v.hand >> b) & 1u);
}
// Slots are scanned 1..6, so a hand that was not yet compacted is read correctly too.
inline int SlotOfCard(const SeatView& v, TCardCode c) {
  if (c.Empty()) return 0;
  const auto& slots = v.st.HandCards[static_cast<std::size_t>(v.seat)];
  for (int k = 1; k <= 6; ++k)
    if (slots[static_cast<std::size_t>(k)] == c) return k;
  return 0;
}
inline int SlotOf(const SeatView& v, int suit, int strength) {
  return SlotOfCard(v, MakeCard(strength, kSuits[static_cast<std::size_t>(suit)]));
}

inline unsigned SuitHolding(const SeatView& v, int suit) { return v.HandHolding(suit); }
inline bool HasSuit(const SeatView& v, int suit) { return v.HandHolding(suit) != 0; }
inline int CountOfSuit(const SeatView& v, int suit) { return bits::Count(v.HandHolding(suit)); }
inline int CountPlayedOfSuit(const SeatView& v, int suit) {
  return bits::Count(v.PlayedHolding(suit));
}
inline bool HasMarriage(const SeatView& v, int suit) {
  constexpr unsigned kKingQueen = bits::RankBit(3) | bits::RankBit(4);
  return (v.HandHolding(suit) & kKingQueen) == kKingQueen;
}
inline int TopStrengthOfSuit(const SeatView& v, int suit) { return bits::Top(v.HandHolding(suit)); }

// Every rank of the suit above the strength is among the played cards; an ace always is.
inline bool IsMasterAt(const SeatView& v, int suit, int strength) {
  const unsigned above = bits::Above(strength);
  return (v.PlayedHolding(suit) & above) == above;
}
// The ranks of a suit that are master, as holding bits: the highest rank not yet played and
// every rank above it (all six once the whole suit is played).
inline unsigned MasterRanks(const SeatView& v, int suit) {
  const int topOut = bits::Top(~v.PlayedHolding(suit) & 0x3Fu);
  return topOut == 0 ? 0x3Fu : (0x3Fu << (topOut - 1)) & 0x3Fu;
}
inline bool isMaster(const SeatView& v, TCardCode c) {
  return IsCard(c) && IsMasterAt(v, SuitIndex(c.suit), CardStrength(c.rank));
}

inline int LowestOfSuit(const SeatView& v, int suit) {
  const unsigned h = v.HandHolding(suit);
  return h ? SlotOf(v, suit, bits::Bottom(h)) : 0;
}
inline int HighestOfSuit(const SeatView& v, int suit) {
  const unsigned h = v.HandHolding(suit);
  return h ? SlotOf(v, suit, bits::Top(h)) : 0;
}

// The lowest-numbered slot whose card is in the set; 0 when none is.
int FirstSlotIn(const SeatView& v, std::uint32_t cards);

// The first card of the suit found in the given order of strengths.
template <std::size_t N>
int FirstOfSuitInOrder(const SeatView& v, int suit, const std::array<int, N>& order) {
  const unsigned h = v.HandHolding(suit);
  for (int r : order)
    if (bits::Has(h, r)) return SlotOf(v, suit, r);
  return 0;
}
// Any suit: by strength in the given order, the lowest slot first among equal ranks.
template <std::size_t N>
int FirstCardInOrder(const SeatView& v, const std::array<int, N>& order) {
  for (int r : order)
    if (const std::uint32_t set = v.hand & bits::RankPlane(r)) return FirstSlotIn(v, set);
  return 0;
}

inline constexpr std::array<int, 6> kLowToHigh{1, 2, 3, 4, 5, 6};
inline constexpr std::array<int, 6> kHighToLow{6, 5, 4, 3, 2, 1};
inline constexpr std::array<int, 6> kSparingMarriageOrder{5, 2, 1, 6, 4, 3};  // 10 J 9 A K Q
inline constexpr std::array<int, 6> kMostPointsOrder{5, 4, 3, 2, 1, 6};       // 10 K Q J 9 A

inline int LowestCard(const SeatView& v) { return FirstCardInOrder(v, kLowToHigh); }
inline int HighestCard(const SeatView& v) { return FirstCardInOrder(v, kHighToLow); }
inline int PickSparingMarriage(const SeatView& v, int suit) {
  return FirstOfSuitInOrder(v, suit, kSparingMarriageOrder);
}
inline int PickMostPoints(const SeatView& v, int suit) {
  return FirstOfSuitInOrder(v, suit, kMostPointsOrder);
}

// A low side-suit card to lead; never an ace (0 when only aces and trumps are held).
int ChooseLowLead(const SeatView& v);
// The card to throw onto a trick the partnership expects to win; any suit.
int ChooseGift(const SeatView& v);

}  // namespace belvane
