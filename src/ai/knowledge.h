// Card knowledge of a computer seat: what it holds, what has been played, and the
// small card pickers the decision rules are written in. All pure; slots are 1..6, 0 = none.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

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
// Slot of a card of the hand by its card bit, as SlotOfCard finds it but without a loop: slots
// 0..7 are read as one 128-bit word of 16-bit card codes and the code equal to the card is
// found by the zero-lane test on the word xor the code in every lane (a borrow can only mark
// lanes above the first zero, so the lowest mark is exact). Only slots 1..6 count.
inline int SlotOfBit(const SeatView& v, int bit) {
  __extension__ typedef unsigned __int128 Wide;  // a GCC type: no pedantic warning
  static_assert(sizeof(TCardCode) == 2);
  Wide slots;
  std::memcpy(&slots, v.st.HandCards[static_cast<std::size_t>(v.seat)].data(), sizeof slots);
  std::uint16_t code;
  std::memcpy(&code, &kCardOfBit[static_cast<std::size_t>(bit)].card, sizeof code);
  constexpr Wide kLaneOnes = Wide{0x0001000100010001ull} << 64 | 0x0001000100010001ull;
  constexpr Wide kSlotsOneToSix = (Wide{0x0000800080008000ull} << 64) | 0x8000800080000000ull;
  const std::uint64_t lanes = 0x0001000100010001ull * code;
  const Wide diff = slots ^ (Wide{lanes} << 64 | lanes);
  const Wide zero = (diff - kLaneOnes) & ~diff & kSlotsOneToSix;
  // The marks sit at bit 15 of each lane: lanes 0..3 from the low half, 4..7 four places up.
  const auto low = static_cast<std::uint64_t>(zero) >> 15;
  const auto high = static_cast<std::uint64_t>(zero >> 64) >> 15;
  const std::uint64_t marks = low | high << 4;
  if (marks == 0) return 0;
  const int at = std::countr_zero(marks);
  return (at >> 4) + (at & 4);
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
inline unsigned RanksHeld(const SeatView& v) { return bits::Ranks(v.hand); }

// The first card of the suit found in the given order of strengths.
template <const auto& kOrder>
int FirstOfSuitInOrder(const SeatView& v, int suit) {
  const int r = kFirstInOrder<kOrder>[v.HandHolding(suit)];
  return r ? SlotOf(v, suit, r) : 0;
}
// The lowest slot whose strength is `strength` (1..6), read from HandStrength slots 0..7 as one
// word: the byte equal to it is found by the zero-byte test on the word xor the strength in
// every byte (a borrow can only mark bytes above the first zero, so the lowest mark is exact).
// Only the marks of slots 1..6 count. 0 when no slot has it.
inline int FirstSlotOfStrength(const SeatView& v, int strength) {
  std::uint64_t bytes;
  std::memcpy(&bytes, v.st.HandStrength[static_cast<std::size_t>(v.seat)].data(), sizeof bytes);
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  const std::uint64_t diff = bytes ^ (kOnes * static_cast<std::uint64_t>(strength));
  constexpr std::uint64_t kSlotsOneToSix = 0x0080808080808000ull;
  const std::uint64_t zero = (diff - kOnes) & ~diff & kSlotsOneToSix;
  return zero ? std::countr_zero(zero) >> 3 : 0;
}
// Any suit: by strength in the given order, the lowest slot first among equal ranks.
template <const auto& kOrder>
int FirstCardInOrder(const SeatView& v) {
  const int r = kFirstInOrder<kOrder>[RanksHeld(v)];
  return r ? FirstSlotOfStrength(v, r) : 0;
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
