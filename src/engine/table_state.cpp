// Table-state construction and the hand order.
#include "engine/table_state.h"

namespace belvane {

TTableState::TTableState() {
  Deck.fill(kEmptyCard);
  DeckStrength.fill(kEmptyValue);
  DeckPoints.fill(kEmptyValue);
  for (int s = 0; s <= 4; ++s) {
    HandCards[s].fill(kEmptyCard);
    HandStrength[s].fill(kEmptyValue);
    HandPoints[s].fill(kEmptyValue);
  }
  PlayedCards.fill(kEmptyCard);
  ClearTrick(*this);
}

std::array<std::uint8_t, 4> HandSuitOrder(std::uint8_t trumpSuit) {
  switch (trumpSuit) {
    case kClubs: return {kHearts, kSpades, kDiamonds, kClubs};
    case kDiamonds: return {kClubs, kHearts, kSpades, kDiamonds};
    case kHearts: return {kClubs, kDiamonds, kSpades, kHearts};
    default: return {kHearts, kClubs, kDiamonds, kSpades};  // no trump yet, or spades
  }
}

void SortHand(TTableState& st, int seat) {
  // Each card has one bit; walking suits in hand order and strengths upwards gives the order.
  std::uint32_t mask = 0;
  for (int k = 1; k <= 6; ++k) {
    const int bit = CardBit(st.HandCards[seat][k]);
    if (bit >= 0) mask |= 1u << bit;
  }
  int n = 0;
  for (std::uint8_t suit : HandSuitOrder(st.TrumpSuit)) {
    const int base = SuitIndex(suit) * 6;
    for (int r = 1; r <= 6; ++r) {
      if (!(mask & (1u << (base + r - 1)))) continue;
      ++n;
      const TCardCode c = MakeCard(r, suit);
      st.HandCards[seat][n] = c;
      st.HandStrength[seat][n] = static_cast<std::uint8_t>(r);
      st.HandPoints[seat][n] = CardPoints(c.rank);
    }
  }
  for (int k = n + 1; k <= 6; ++k) {
    st.HandCards[seat][k] = kEmptyCard;
    st.HandStrength[seat][k] = kEmptyValue;
    st.HandPoints[seat][k] = kEmptyValue;
  }
  st.HandCount[seat] = static_cast<std::uint8_t>(n);
  st.HandMask[seat] = mask;
}

void ClearHandsAndPlayed(TTableState& st, int count) {
  for (int s = 1; s <= 4; ++s) {
    for (int k = 1; k <= count; ++k) {
      st.HandCards[s][k] = kEmptyCard;
      st.HandStrength[s][k] = kEmptyValue;
      st.HandPoints[s][k] = kEmptyValue;
    }
    st.HandMask[s] = 0;
  }
  for (int k = 1; k <= count; ++k) st.PlayedCards[k] = kEmptyCard;
  st.PlayedMask = 0;
}

void ClearTrick(TTableState& st) {
  for (int p = 1; p <= 4; ++p) {
    st.TrickCards[p] = kEmptyCard;
    st.TrickStrength[p] = kEmptyValue;
    st.TrickPoints[p] = kEmptyValue;
  }
  st.LedSuit = kNoSuit;
}

}  // namespace belvane
