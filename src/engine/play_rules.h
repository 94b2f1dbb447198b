// The play rules every layer asks rather than re-derives: which card may be played, and which
// card wins the trick.
#pragma once

#include <array>
#include <cstdint>

#include "engine/table_state.h"

namespace belvane {

// True when `slot` of `seat` may not be played now (a trick already led).
bool IsIllegalFor(const TTableState& st, int seat, int slot);

// The cards of `seat` the play rules allow now, as a card set (bit CardBit(c) per card), read
// from the hand's card set: the led suit if held, else trumps if held, else every card.
// The same from a hand's card set and the suit indices (-1 for none) of the led suit and trump,
// for a trick already led.
constexpr std::uint32_t LegalCardsOf(std::uint32_t hand, int led, int trump) {
  if (led < 0) return hand;
  if (const std::uint32_t follow = hand & (0x3Fu << (led * 6))) return follow;
  if (trump < 0) return hand;
  if (const std::uint32_t trumps = hand & (0x3Fu << (trump * 6))) return trumps;
  return hand;
}
inline std::uint32_t LegalCards(const TTableState& st, int seat) {
  const std::uint32_t hand = st.HandMask[static_cast<std::size_t>(seat)];
  if (st.TrickPos <= 1) return hand;
  return LegalCardsOf(hand, SuitIndex(st.LedSuit), SuitIndex(st.TrumpSuit));
}

// True when hand slot `slot` (1..6) of `seat` holds a card that LegalCards allows.
inline bool IsLegalSlot(const TTableState& st, int seat, int slot, std::uint32_t legal) {
  const int bit = CardBit(st.HandCards[static_cast<std::size_t>(seat)][static_cast<std::size_t>(slot)]);
  return bit >= 0 && ((legal >> bit) & 1u) != 0;
}

// How strongly a card lies in a trick: 16 + strength for a trump, its strength for the led
// suit, 0 for other suits and empty places. The highest key wins the trick.
constexpr int TrickKey(TCardCode c, std::uint8_t strength, std::uint8_t trumpSuit, std::uint8_t ledSuit) {
  // A card's suit in a trick is as good as random: told so, the compiler selects rather than branches.
  const int ledKey = c.suit == ledSuit ? strength : 0;
  const int key = __builtin_expect_with_probability(c.suit == trumpSuit, 1, 0.5) ? 16 + strength : ledKey;
  return c.Empty() ? 0 : key;
}

// The place leading a trick among places 1..kPlaces (3 or 4), and its key; place 0 with key 0 when no
// card qualifies. A later place leads only with a strictly greater key.
struct TrickLead {
  int place = 0;
  int key = 0;
};
template <int kPlaces = 4>
inline TrickLead TrickLeadOf(const std::array<TCardCode, 5>& cards,
                             const std::array<std::uint8_t, 5>& strengths, std::uint8_t trumpSuit,
                             std::uint8_t ledSuit) {
  static_assert(kPlaces == 3 || kPlaces == 4);
  TrickLead lead;
  // Written out for the places: the engine asks for every trick, the fourth hand per decision.
  const auto consider = [&](std::size_t p) {
    const int k = TrickKey(cards[p], strengths[p], trumpSuit, ledSuit);
    if (k > lead.key) lead = {static_cast<int>(p), k};
  };
  consider(1);
  consider(2);
  consider(3);
  if constexpr (kPlaces == 4) consider(4);
  return lead;
}

// Trick place 1..4 of the card winning the cards laid so far: the highest trump, else the
// highest card of the led suit; 0 when none qualifies. Empty places never qualify.
inline int TrickWinnerPosition(const std::array<TCardCode, 5>& cards,
                               const std::array<std::uint8_t, 5>& strengths, std::uint8_t trumpSuit,
                               std::uint8_t ledSuit) {
  return TrickLeadOf(cards, strengths, trumpSuit, ledSuit).place;
}

}  // namespace belvane
