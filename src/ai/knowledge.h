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
// Slot of a card of the hand by its card bit. The engine keeps every hand in hand order, so
// the slot is one more than the number of held cards before it in that order: a count, not
// a scan. The card found there is checked, and a hand out of order is scanned instead.
inline int SlotOfBit(const SeatView& v, int bit) {
  const std::uint32_t before = bits::kHandOrder.before[bits::OrderOf(v.trump)][static_cast<std::size_t>(bit)];
  const int slot = 1 + bits::CountCards(v.hand & before);
  if (bits::BitOf(v.st.HandCards[static_cast<std::size_t>(v.seat)][static_cast<std::size_t>(slot)]) == bit)
    [[likely]] return slot;
  return SlotOfCard(v, bits::CardOf(bit));
}
inline int SlotOf(const SeatView& v, int suit, int strength) {
  return SlotOfBit(v, suit * 6 + strength - 1);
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

// By holding, the strength of the first rank of the order that the holding has; 0 for none.
// Rules that ask a question of one suit read it from such a table instead of a loop.
template <std::size_t N>
constexpr std::array<std::uint8_t, 64> FirstInOrderByHolding(const std::array<int, N>& order) {
  std::array<std::uint8_t, 64> t{};
  for (unsigned h = 0; h < 64; ++h)
    for (int r : order)
      if (bits::Has(h, r)) {
        t[h] = static_cast<std::uint8_t>(r);
        break;
      }
  return t;
}
template <const auto& kOrder>
inline constexpr std::array<std::uint8_t, 64> kFirstInOrder = FirstInOrderByHolding(kOrder);

// Every rank the hand holds in some suit, as holding bits.
inline unsigned RanksHeld(const SeatView& v) {
  return (v.hand | v.hand >> 6 | v.hand >> 12 | v.hand >> 18) & 0x3Fu;
}

// The first card of the suit found in the given order of strengths.
template <const auto& kOrder>
int FirstOfSuitInOrder(const SeatView& v, int suit) {
  const int r = kFirstInOrder<kOrder>[v.HandHolding(suit)];
  return r ? SlotOf(v, suit, r) : 0;
}
// Any suit: by strength in the given order, the lowest slot first among equal ranks.
template <const auto& kOrder>
int FirstCardInOrder(const SeatView& v) {
  const int r = kFirstInOrder<kOrder>[RanksHeld(v)];
  return r ? FirstSlotIn(v, v.hand & bits::RankPlane(r)) : 0;
}

inline constexpr std::array<int, 6> kLowToHigh{1, 2, 3, 4, 5, 6};
inline constexpr std::array<int, 6> kHighToLow{6, 5, 4, 3, 2, 1};
inline constexpr std::array<int, 6> kSparingMarriageOrder{5, 2, 1, 6, 4, 3};  // 10 J 9 A K Q
inline constexpr std::array<int, 6> kMostPointsOrder{5, 4, 3, 2, 1, 6};       // 10 K Q J 9 A

inline int LowestCard(const SeatView& v) { return FirstCardInOrder<kLowToHigh>(v); }
inline int HighestCard(const SeatView& v) { return FirstCardInOrder<kHighToLow>(v); }
inline int PickSparingMarriage(const SeatView& v, int suit) {
  return FirstOfSuitInOrder<kSparingMarriageOrder>(v, suit);
}
inline int PickMostPoints(const SeatView& v, int suit) {
  return FirstOfSuitInOrder<kMostPointsOrder>(v, suit);
}

// A low side-suit card to lead; never an ace (0 when only aces and trumps are held).
int ChooseLowLead(const SeatView& v);
// The card to throw onto a trick the partnership expects to win; any suit.
int ChooseGift(const SeatView& v);

}  // namespace belvane
