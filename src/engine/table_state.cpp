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

namespace {
// By card bit: the card, its strength and its points.
struct BitCard {
  TCardCode card;
  std::uint8_t strength;
  std::uint8_t points;
};
constexpr std::array<BitCard, 24> kCardOfBit = [] {
  std::array<BitCard, 24> t{};
  for (int b = 0; b < 24; ++b) {
    const std::uint8_t rank = kRankByStrength[static_cast<std::size_t>(b % 6 + 1)];
    t[static_cast<std::size_t>(b)] = {TCardCode{rank, kSuits[static_cast<std::size_t>(b / 6)]},
                                      static_cast<std::uint8_t>(b % 6 + 1), CardPoints(rank)};
  }
  return t;
}();
}  // namespace

void SetHand(TTableState& st, int seat, std::uint32_t mask) {
  auto& cards = st.HandCards[seat];
  auto& strength = st.HandStrength[seat];
  auto& points = st.HandPoints[seat];
  const int trumpIndex = SuitIndex(st.TrumpSuit);
  const auto& order = kOrderBySuitIndex[static_cast<std::size_t>(trumpIndex < 0 ? 4 : trumpIndex)];
  int n = 0;
  for (std::uint8_t suitIndex : order) {
    std::uint32_t field = mask & (0x3Fu << (suitIndex * 6));
    while (field && n < 6) {
      const BitCard& c = kCardOfBit[static_cast<std::size_t>(__builtin_ctz(field))];
      field &= field - 1;
      ++n;
      cards[n] = c.card;
      strength[n] = c.strength;
      points[n] = c.points;
    }
  }
  for (int k = n + 1; k <= 6; ++k) {
    cards[k] = kEmptyCard;
    strength[k] = kEmptyValue;
    points[k] = kEmptyValue;
  }
  st.HandCount[seat] = static_cast<std::uint8_t>(n);
  st.HandMask[seat] = mask & ((1u << 24) - 1);
}

void SortHand(TTableState& st, int seat) {
  std::uint32_t mask = 0;
  const auto& cards = st.HandCards[seat];
  for (int k = 1; k <= 6; ++k) {
    const int bit = CardBit(cards[k]);
    if (bit >= 0) mask |= 1u << bit;
  }
  SetHand(st, seat, mask);
}

void ClearHandsAndPlayed(TTableState& st, int count) {
  // An empty card is two '#' bytes, so whole runs of slots are set byte-wise.
  static_assert(sizeof(TCardCode) == 2 && kEmptyCard.rank == '#' && kEmptyCard.suit == '#');
  const auto n = static_cast<std::size_t>(std::clamp(count, 0, kHandSlots));
  for (int s = 1; s <= 4; ++s) {
    std::memset(static_cast<void*>(&st.HandCards[s][1]), '#', n * sizeof(TCardCode));
    std::memset(&st.HandStrength[s][1], kEmptyValue, n);
    std::memset(&st.HandPoints[s][1], kEmptyValue, n);
    st.HandMask[s] = 0;
  }
  std::memset(static_cast<void*>(&st.PlayedCards[1]), '#', std::min(n, std::size_t{kPlayedSlots}) * sizeof(TCardCode));
  st.PlayedMask = 0;
}

void CloseUpHand(TTableState& st, int seat, int slot) {
  if (seat < 1 || seat > 4 || slot < 1 || slot > 6) return;
  auto& cards = st.HandCards[seat];
  auto& strength = st.HandStrength[seat];
  auto& points = st.HandPoints[seat];
  const int bit = CardBit(cards[slot]);
  if (bit >= 0) st.HandMask[seat] &= ~(1u << bit);
  // A fixed count of steps with a select, not a copy from `slot` on: that loop becomes three
  // library calls for a handful of bytes.
  for (int k = 1; k < 6; ++k) {
    const bool shift = k >= slot;
    cards[k] = shift ? cards[k + 1] : cards[k];
    strength[k] = shift ? strength[k + 1] : strength[k];
    points[k] = shift ? points[k + 1] : points[k];
  }
  cards[6] = kEmptyCard;
  strength[6] = kEmptyValue;
  points[6] = kEmptyValue;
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
