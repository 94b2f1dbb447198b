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

// By trump suit index (4 = none) and place 0..23 of a card set rearranged into hand order
// (suit fields in the hand's suit order, ranks rising): the card at that place; places 24..29
// are empty slots.
constexpr std::array<std::array<BitCard, 30>, 5> kCardInHandOrder = [] {
  std::array<std::array<BitCard, 30>, 5> t{};
  for (std::size_t trump = 0; trump <= 4; ++trump) {
    for (std::size_t place = 0; place < 24; ++place)
      t[trump][place] = kCardOfBit[kSuitIndexInHandOrder[trump][place / 6] * 6u + place % 6];
    for (std::size_t place = 24; place < 30; ++place) t[trump][place] = {kEmptyCard, kEmptyValue, kEmptyValue};
  }
  return t;
}();

namespace {
// SetHand with the hand order of the state's trump already looked up.
inline void SetHandInOrder(TTableState& st, int seat, std::uint32_t mask, std::size_t order) {
  auto& cards = st.HandCards[seat];
  auto& strength = st.HandStrength[seat];
  auto& points = st.HandPoints[seat];
  const auto& suits = kSuitIndexInHandOrder[order];
  const unsigned f0 = (mask >> (suits[0] * 6u)) & 0x3Fu, f1 = (mask >> (suits[1] * 6u)) & 0x3Fu,
                 f2 = (mask >> (suits[2] * 6u)) & 0x3Fu, f3 = (mask >> (suits[3] * 6u)) & 0x3Fu;
  // Bits 24..29 stand for six empty slots: once the cards run out, the slots take those, and
  // the ones left over count the cards placed (at most six).
  std::uint32_t inHandOrder = f0 | f1 << 6 | f2 << 12 | f3 << 18 | 0x3Fu << 24;
  const auto& byPlace = kCardInHandOrder[order];
  // Written out for the six slots: no loop to steer, the empties come from the same table.
  const auto fill = [&](int k) {
    const BitCard& c = byPlace[static_cast<unsigned>(__builtin_ctz(inHandOrder))];
    inHandOrder &= inHandOrder - 1;
    cards[k] = c.card;
    strength[k] = c.strength;
    points[k] = c.points;
  };
  fill(1);
  fill(2);
  fill(3);
  fill(4);
  fill(5);
  fill(6);
  st.HandCount[seat] = kHoldingCount[inHandOrder >> 24];
  st.HandMask[seat] = mask & ((1u << 24) - 1);
}

std::size_t OrderOf(std::uint8_t trumpSuit) {
  const int trumpIndex = SuitIndex(trumpSuit);
  return trumpIndex < 0 ? 4u : static_cast<std::size_t>(trumpIndex);
}
}  // namespace

void SetHand(TTableState& st, int seat, std::uint32_t mask) { SetHandInOrder(st, seat, mask, OrderOf(st.TrumpSuit)); }

void SetHands(TTableState& st, const std::array<int, 4>& seats, const std::array<std::uint32_t, 4>& masks) {
  const std::size_t order = OrderOf(st.TrumpSuit);
  for (std::size_t i = 0; i < 4; ++i) SetHandInOrder(st, seats[i], masks[i], order);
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

namespace {
// Hand slots 0..7 as one word: 16 bytes of cards, 8 of strengths or points.
__extension__ typedef unsigned __int128 Wide;
// By slot 1..6, what stays in place when that slot is taken out: the slots below it and
// slot 7, beyond the hand. Tables: a variable shift of a 128-bit word costs a dozen instructions.
constexpr std::array<Wide, 8> kCardsKept = [] {
  std::array<Wide, 8> t{};
  t[0] = t[7] = ~Wide{0};  // no hand slot: everything stays
  for (std::size_t slot = 1; slot <= 6; ++slot) t[slot] = ((Wide{1} << (16 * slot)) - 1) | Wide{0xFFFF} << 112;
  return t;
}();
constexpr std::array<std::uint64_t, 8> kBytesKept = [] {
  std::array<std::uint64_t, 8> t{};
  t[0] = t[7] = ~std::uint64_t{0};
  for (std::size_t slot = 1; slot <= 6; ++slot) t[slot] = ((std::uint64_t{1} << (8 * slot)) - 1) | std::uint64_t{0xFF} << 56;
  return t;
}();
// Takes the kept slots from `stay` and every other slot from `moved`.
template <typename Word>
constexpr Word Merge(Word stay, Word moved, Word keep) {
  return (stay & keep) | (moved & ~keep);
}
}  // namespace

void CloseUpHand(TTableState& st, int seat, int slot) {
  if (static_cast<unsigned>(seat - 1) > 3u || static_cast<unsigned>(slot - 1) > 5u) return;
  CloseUpSlot(st, seat, slot);
}

void CloseUpSlot(TTableState& st, int seat, int slot) {
  const auto s = static_cast<std::size_t>(seat);
  const auto k = static_cast<std::size_t>(slot) & 7u;  // in the tables whatever the caller passes
  auto& cards = st.HandCards[s];
  std::uint8_t* const strength = st.HandStrength[s].data();
  std::uint8_t* const points = st.HandPoints[s].data();
  // Slots 0..7 are moved as whole words, without a branch on the slot: slots below `slot` and
  // slot 7 stay, the others take the next slot's content, and slot 6 becomes empty.
  static_assert(sizeof(TCardCode) == 2 && kHandSlots >= 7);
  Wide c;
  std::memcpy(&c, cards.data(), sizeof c);
  const int bit = CardBit(cards[k]);
  constexpr Wide kCardSix = Wide{0xFFFF} << 96;
  constexpr Wide kEmptySixCard =
      Wide{static_cast<unsigned>(kEmptyCard.rank) | static_cast<unsigned>(kEmptyCard.suit) << 8} << 96;
  c = Merge(c, ((c >> 16) & ~kCardSix) | kEmptySixCard, kCardsKept[k]);
  std::memcpy(static_cast<void*>(cards.data()), &c, sizeof c);
  const std::uint64_t bytesKept = kBytesKept[k];
  const auto close = [bytesKept](std::uint8_t* bytes) {
    constexpr std::uint64_t kSix = std::uint64_t{0xFF} << 48;
    constexpr std::uint64_t kEmptySix = std::uint64_t{kEmptyValue} << 48;
    std::uint64_t v;
    std::memcpy(&v, bytes, sizeof v);
    v = Merge(v, ((v >> 8) & ~kSix) | kEmptySix, bytesKept);
    std::memcpy(bytes, &v, sizeof v);
  };
  close(strength);
  close(points);
  // A slot without a card (bit -1) leaves the card set as it is.
  st.HandMask[s] &= ~(static_cast<std::uint32_t>(bit >= 0) << (bit & 31));
  const std::uint8_t count = st.HandCount[s];
  st.HandCount[s] = static_cast<std::uint8_t>(count - (count != 0));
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
