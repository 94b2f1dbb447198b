// Table-state construction and the hand order.
#include "engine/table_state.h"

#include <algorithm>
#include <bit>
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
// Hand slots 0..7 as one vector of 16 bytes: the cards' two bytes each, or the strengths in
// bytes 0..7 and the points in bytes 8..15. Generic vectors: one register on any target.
typedef std::uint8_t Bytes16 __attribute__((vector_size(16)));
typedef std::uint64_t Halves __attribute__((vector_size(16)));

// By slot 1..6, the bytes that stay in place when that slot is taken out: the slots below it
// and slot 7, beyond the hand. Slots 0 and 7 keep everything.
template <std::size_t kSlotBytes>
constexpr std::array<Bytes16, 8> KeptBytes() {
  std::array<Bytes16, 8> t{};
  for (std::size_t slot = 0; slot < 8; ++slot) {
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t byte = 0; byte < 16; ++byte) {
      const std::size_t place = (byte / kSlotBytes) % 8;
      const bool kept = slot == 0 || slot == 7 || place < slot || place == 7;
      bytes[byte] = kept ? 0xFF : 0;
    }
    t[slot] = std::bit_cast<Bytes16>(bytes);
  }
  return t;
}
constexpr auto kCardsKept = KeptBytes<2>();
constexpr auto kValuesKept = KeptBytes<1>();
// Slot 6's bytes, and an empty slot 6.
template <std::size_t kSlotBytes>
constexpr Bytes16 SlotSixOf(std::array<std::uint8_t, kSlotBytes> fill) {
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t byte = 0; byte < 16; ++byte)
    if ((byte / kSlotBytes) % 8 == 6) bytes[byte] = fill[byte % kSlotBytes];
  return std::bit_cast<Bytes16>(bytes);
}
constexpr Bytes16 kCardSix = SlotSixOf<2>({0xFF, 0xFF});
constexpr Bytes16 kEmptyCardSix = SlotSixOf<2>({kEmptyCard.rank, kEmptyCard.suit});
constexpr Bytes16 kValueSix = SlotSixOf<1>({0xFF});
constexpr Bytes16 kEmptyValueSix = SlotSixOf<1>({kEmptyValue});

// Takes the slot out: kept bytes stay, the others take the next slot's (`moved`), and slot 6
// becomes empty. `moved` is the vector shifted down by one slot.
inline Bytes16 CloseUp(Bytes16 v, Bytes16 moved, Bytes16 keep, Bytes16 six, Bytes16 emptySix) {
  moved = (moved & ~six) | emptySix;
  return (v & keep) | (moved & ~keep);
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
  // Slots 0..7 are moved as whole vectors, without a branch on the slot.
  static_assert(sizeof(TCardCode) == 2 && kHandSlots >= 7);
  const std::uint32_t card = CardMaskOf(cards[k]);  // none for a slot without a card
  Bytes16 c;
  std::memcpy(&c, cards.data(), sizeof c);
  c = CloseUp(c, __builtin_shufflevector(c, Bytes16{}, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17),
              kCardsKept[k], kCardSix, kEmptyCardSix);
  std::memcpy(static_cast<void*>(cards.data()), &c, sizeof c);
  // Strengths and points together: a byte that moves down from the points' slot 0 lands in the
  // strengths' slot 7, which is kept.
  std::uint64_t strengths, values;
  std::memcpy(&strengths, strength, sizeof strengths);
  std::memcpy(&values, points, sizeof values);
  auto v = reinterpret_cast<Bytes16>(Halves{strengths, values});
  v = CloseUp(v, __builtin_shufflevector(v, Bytes16{}, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16),
              kValuesKept[k], kValueSix, kEmptyValueSix);
  const auto halves = reinterpret_cast<Halves>(v);
  strengths = halves[0];
  values = halves[1];
  std::memcpy(strength, &strengths, sizeof strengths);
  std::memcpy(points, &values, sizeof values);
  st.HandMask[s] &= ~card;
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
