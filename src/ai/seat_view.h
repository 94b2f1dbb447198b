// The read-only view a computer seat decides from, and the card-set bit helpers under it.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "engine/table_state.h"

namespace belvane {

// Card sets are 24-bit masks, bit CardBit(c) = suit index * 6 + strength - 1. The six
// bits of one suit, shifted down, are its holding: bit strength - 1 for each rank held.
namespace bits {

constexpr unsigned Holding(std::uint32_t set, int suit) { return (set >> (suit * 6)) & 0x3Fu; }
constexpr unsigned RankBit(int strength) { return 1u << (strength - 1); }
constexpr std::uint32_t CardMask(int suit, int strength) { return 1u << (suit * 6 + strength - 1); }
// Every suit's card of one strength.
constexpr std::uint32_t RankPlane(int strength) { return 0x41041u << (strength - 1); }
// Ranks above a strength, as holding bits.
constexpr unsigned Above(int strength) { return (0x3Fu << strength) & 0x3Fu; }
constexpr bool Has(unsigned holding, int strength) { return (holding & RankBit(strength)) != 0; }
constexpr int Top(unsigned holding) { return std::bit_width(holding); }
constexpr int Bottom(unsigned holding) { return holding ? std::countr_zero(holding) + 1 : 0; }
constexpr int Count(unsigned holding) { return kHoldingCount[holding & 0x3Fu]; }
constexpr int SuitOf(std::uint8_t suitByte) { return kCardBytes.suit[suitByte]; }
// CardBit by table; -1 for a non-card.
constexpr int BitOf(TCardCode c) { return CardBit(c); }
constexpr TCardCode CardOf(int bit) {
  return MakeCard(bit % 6 + 1, kSuits[static_cast<std::size_t>(bit / 6)]);
}

}  // namespace bits

// What one seat may look at: its own hand, the gathered cards, the trick and the trump.
// Suits are kept as indices 0..3 (hearts, diamonds, clubs, spades), -1 for none.
struct SeatView {
  const TTableState& st;
  int seat;
  std::uint32_t hand;    // cards in the seat's hand slots
  std::uint32_t played;  // cards among PlayedCards
  int trump;
  int led;

  SeatView(const TTableState& state, int seatNo)
      : st(state),
        seat(seatNo),
        hand(state.HandMask[static_cast<std::size_t>(seatNo)]),
        played(state.PlayedMask),
        trump(bits::SuitOf(state.TrumpSuit)),
        led(bits::SuitOf(state.LedSuit)) {}
  explicit SeatView(const TTableState& state) : SeatView(state, state.SeatToPlay) {}

  unsigned HandHolding(int suit) const { return suit < 0 ? 0u : bits::Holding(hand, suit); }
  unsigned PlayedHolding(int suit) const { return suit < 0 ? 0u : bits::Holding(played, suit); }
  const TCardCode& Trick(int pos) const { return st.TrickCards[static_cast<std::size_t>(pos)]; }
  int TrickStrength(int pos) const { return st.TrickStrength[static_cast<std::size_t>(pos)]; }
  int TeamPoints() const { return st.TeamPoints[static_cast<std::size_t>(TeamOf(seat))]; }
};

}  // namespace belvane
