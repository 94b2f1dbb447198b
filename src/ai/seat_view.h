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
// The same for a suit index that may be -1 (no suit): no cards. Without a branch: the set is
// moved up one field first, so that suit -1 reads the empty field below it.
constexpr unsigned HoldingIn(std::uint32_t set, int suit) {
  return static_cast<unsigned>((std::uint64_t{set} << 6) >> ((suit + 1) * 6)) & 0x3Fu;
}
constexpr unsigned RankBit(int strength) { return 1u << (strength - 1); }
constexpr std::uint32_t CardMask(int suit, int strength) { return 1u << (suit * 6 + strength - 1); }
using ::belvane::RankPlane;
constexpr std::uint32_t kAllCards = 0xFFFFFFu;
// The ranks below the ace in every suit field, and below the ten.
constexpr std::uint32_t kBelowAce = 0x7DF7DFu;
constexpr std::uint32_t kBelowTen = 0x3CF3CFu;
// The suit fields holding a card of the set, as their ace bits: below the ace bit, adding the
// field's low five bits to 0x1F carries into it exactly when one of them is set.
constexpr std::uint32_t SuitsHeld(std::uint32_t set) {
  return (((set & kBelowAce) + kBelowAce) | set) & RankPlane(6);
}
// The cards of every suit whose higher ranks are all in `gone`: each field of the cards not
// gone is smeared down to its lowest rank (shifts of 1, 2 and 4 within the field), and a card
// is master when nothing above it was smeared. Aces always are.
constexpr std::uint32_t MasterCards(std::uint32_t gone) {
  std::uint32_t out = ~gone & kAllCards;
  out |= (out >> 1) & kBelowAce;
  out |= (out >> 2) & kBelowTen;
  out |= (out >> 4) & 0x0C30C3u;
  return ~((out >> 1) & kBelowAce) & kAllCards;
}
// Queens whose King is in the same set: the marriages it holds, by their Queen.
constexpr std::uint32_t MarriageQueens(std::uint32_t set) { return set & (set >> 1) & RankPlane(3); }
// Every rank the set holds in some suit, as holding bits.
constexpr unsigned Ranks(std::uint32_t set) { return (set | set >> 6 | set >> 12 | set >> 18) & 0x3Fu; }
// The six bits of a suit's field; none for suit -1.
constexpr std::uint32_t SuitField(int suit) {
  return static_cast<std::uint32_t>((std::uint64_t{0x3Fu} << ((suit + 1) * 6)) >> 6);
}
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
// Row of the table for a trump suit index: 4 for none (-1).
constexpr std::size_t OrderOf(int trump) {
  return static_cast<std::size_t>(trump + 5 * static_cast<int>(static_cast<unsigned>(trump) >> 31));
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
  std::uint32_t side;    // every card not of the trump suit

  SeatView(const TTableState& state, int seatNo)
      : st(state),
        seat(seatNo),
        hand(state.HandMask[static_cast<std::size_t>(seatNo)]),
        played(state.PlayedMask),
        trump(bits::SuitOf(state.TrumpSuit)),
        led(bits::SuitOf(state.LedSuit)),
        side(bits::kAllCards & ~bits::SuitField(trump)) {}
  explicit SeatView(const TTableState& state) : SeatView(state, state.SeatToPlay) {}

  unsigned HandHolding(int suit) const { return bits::HoldingIn(hand, suit); }
  unsigned PlayedHolding(int suit) const { return bits::HoldingIn(played, suit); }
  const TCardCode& Trick(int pos) const { return st.TrickCards[static_cast<std::size_t>(pos)]; }
  int TrickStrength(int pos) const { return st.TrickStrength[static_cast<std::size_t>(pos)]; }
  int TeamPoints() const { return st.TeamPoints[static_cast<std::size_t>(TeamOf(seat))]; }
};

}  // namespace belvane
