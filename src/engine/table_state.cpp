// Table-state construction and the hand order.
#include "engine/table_state.h"

#include <algorithm>
#include <cstring>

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

namespace {
// Suit indices in hand order, by trump suit index (4 = no trump yet).
constexpr std::array<std::array<std::uint8_t, 4>, 5> MakeOrderTable() {
  std::array<std::array<std::uint8_t, 4>, 5> t{};
  for (int trump = 0; trump <= 4; ++trump) {
    const auto order = HandSuitOrder(trump < 4 ? kSuits[static_cast<std::size_t>(trump)] : kNoSuit);
    for (std::size_t i = 0; i < 4; ++i)
      t[static_cast<std::size_t>(trump)][i] = static_cast<std::uint8_t>(SuitIndex(order[i]));
  }
  return t;
}
constexpr auto kOrderBySuitIndex = MakeOrderTable();
}  // namespace

void SortHand(TTableState& st, int seat) {
  std::uint32_t mask = 0;
  auto& cards = st.HandCards[seat];
  for (int k = 1; k <= 6; ++k) {
    const int bit = CardBit(cards[k]);
    if (bit >= 0) mask |= 1u << bit;
  }
  const int trumpIndex = SuitIndex(st.TrumpSuit);
  const auto& order = kOrderBySuitIndex[static_cast<std::size_t>(trumpIndex < 0 ? 4 : trumpIndex)];
  auto& strength = st.HandStrength[seat];
  auto& points = st.HandPoints[seat];
  int n = 0;
  for (std::uint8_t suitIndex : order) {
    std::uint32_t field = (mask >> (suitIndex * 6)) & 0x3Fu;
    while (field) {
      const int r = __builtin_ctz(field);
      field &= field - 1;
      ++n;
      const std::uint8_t rank = kRankByStrength[static_cast<std::size_t>(r + 1)];
      cards[n] = TCardCode{rank, kSuits[suitIndex]};
      strength[n] = static_cast<std::uint8_t>(r + 1);
      points[n] = CardPoints(rank);
    }
  }
  for (int k = n + 1; k <= 6; ++k) {
    cards[k] = kEmptyCard;
    strength[k] = kEmptyValue;
    points[k] = kEmptyValue;
  }
  st.HandCount[seat] = static_cast<std::uint8_t>(n);
  st.HandMask[seat] = mask;
}

void ClearHandsAndPlayed(TTableState& st, int count) {
  const auto n = static_cast<std::size_t>(count);
  for (int s = 1; s <= 4; ++s) {
    std::fill_n(st.HandCards[s].begin() + 1, n, kEmptyCard);
    std::fill_n(st.HandStrength[s].begin() + 1, n, kEmptyValue);
    std::fill_n(st.HandPoints[s].begin() + 1, n, kEmptyValue);
    st.HandMask[s] = 0;
  }
  std::fill_n(st.PlayedCards.begin() + 1, n, kEmptyCard);
  st.PlayedMask = 0;
}

void CloseUpHand(TTableState& st, int seat, int slot) {
  if (seat < 1 || seat > 4 || slot < 1 || slot > 6) return;
  auto& cards = st.HandCards[seat];
  const int bit = CardBit(cards[slot]);
  if (bit >= 0) st.HandMask[seat] &= ~(1u << bit);
  const auto tail = static_cast<std::size_t>(6 - slot);
  std::memmove(&cards[slot], &cards[slot + 1], tail * sizeof(TCardCode));
  std::memmove(&st.HandStrength[seat][slot], &st.HandStrength[seat][slot + 1], tail);
  std::memmove(&st.HandPoints[seat][slot], &st.HandPoints[seat][slot + 1], tail);
  cards[6] = kEmptyCard;
  st.HandStrength[seat][6] = kEmptyValue;
  st.HandPoints[seat][6] = kEmptyValue;
  if (st.HandCount[seat] > 0) --st.HandCount[seat];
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
