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

// Trick place 1..4 of the card winning the cards laid so far: the highest trump, else the
// highest card of the led suit; 0 when none qualifies. Empty places never qualify. Inline:
// the engine asks it for every trick and the fourth hand twice per decision.
inline int TrickWinnerPosition(const std::array<TCardCode, 5>& cards,
                               const std::array<std::uint8_t, 5>& strengths, std::uint8_t trumpSuit,
                               std::uint8_t ledSuit) {
  // A trump outranks every card of the led suit; other suits and empty places never win.
  const auto key = [&](std::size_t p) {
    const TCardCode c = cards[p];
    return c.Empty() ? 0 : c.suit == trumpSuit ? 16 + strengths[p] : c.suit == ledSuit ? strengths[p] : 0;
  };
  // Written out for the four places; a strictly greater key replaces the best.
  int best = 0;
  int bestKey = 0;
  const auto consider = [&](std::size_t p) {
    const int k = key(p);
    if (k > bestKey) {
      bestKey = k;
      best = static_cast<int>(p);
    }
  };
  consider(1);
  consider(2);
  consider(3);
  consider(4);
  return best;
}

}  // namespace belvane
