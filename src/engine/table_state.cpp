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
// By suit index and six-bit suit field: the suit's cards by rising strength as hand slots,
// padded with empty slots to eight. A hand is written as the runs of its four suits in hand
// order, each run from the slot after the cards of the suits before it: a run's padding is
// overwritten by the next run, and the last run's padding empties the slots after the hand.
struct SuitRun {
  std::array<TCardCode, 8> cards;
  std::array<std::uint8_t, 8> strength;
  std::array<std::uint8_t, 8> points;
};
constexpr std::array<std::array<SuitRun, 64>, 4> kSuitRuns = [] {
  std::array<std::array<SuitRun, 64>, 4> t{};
  for (std::size_t suit = 0; suit < 4; ++suit) {
    for (unsigned field = 0; field < 64; ++field) {
      SuitRun& run = t[suit][field];
      run.cards.fill(kEmptyCard);
      run.strength.fill(kEmptyValue);
      run.points.fill(kEmptyValue);
      std::size_t k = 0;
      for (unsigned rank = 0; rank < 6; ++rank) {
        if ((field >> rank & 1u) == 0) continue;
        const BitCard& c = kCardOfBit[suit * 6 + rank];
        run.cards[k] = c.card;
        run.strength[k] = c.strength;
        run.points[k] = c.points;
        ++k;
      }
    }
  }
  return t;
}();

// Places 0..3 of a hand order: the suit indices left to right.
using SuitPlaces = std::array<std::uint8_t, 4>;

// A card set of more than six cards cut to its first six cards in hand order.
[[gnu::cold]] std::uint32_t FirstSixInHandOrder(std::uint32_t mask, const SuitPlaces& suits) {
  std::uint32_t kept = 0;
  unsigned room = 6;
  for (unsigned suit : suits)
    for (std::uint32_t rest = mask & (0x3Fu << (suit * 6)); rest != 0 && room != 0; rest &= rest - 1, --room)
      kept |= rest & (0u - rest);
  return kept;
}

// Which slots past the hand a hand's runs may touch: slots 7..14 (the last run starts at slot
// 7 at the latest and is eight slots long).
constexpr std::size_t kPastHand = 6, kRunSlots = 8;
static_assert(kPastHand + kRunSlots <= kHandSlots);

// SetHand for hand order kOrder (an index of kSuitIndexInHandOrder), so that every suit's
// place in the card set and run table is a constant. For a packet (kPacket), the card set
// holds at most six cards, as a deck block does, and slots 7..14 may be set empty rather than
// kept as they were.
template <std::size_t kOrder, bool kPacket>
[[gnu::always_inline]] inline void SetHandInOrder(TTableState& st, int seat, std::uint32_t mask) {
  static constexpr SuitPlaces kSuits = kSuitIndexInHandOrder[kOrder];
  // Written out for the four suits: no loop to steer.
  const auto fieldsOf = [](std::uint32_t m) {
    return std::array<unsigned, 4>{(m >> (kSuits[0] * 6u)) & 0x3Fu, (m >> (kSuits[1] * 6u)) & 0x3Fu,
                                   (m >> (kSuits[2] * 6u)) & 0x3Fu, (m >> (kSuits[3] * 6u)) & 0x3Fu};
  };
  std::array<unsigned, 4> fields = fieldsOf(mask);
  unsigned n = kHoldingCount[fields[0]] + kHoldingCount[fields[1]] + kHoldingCount[fields[2]] +
               kHoldingCount[fields[3]];
  if (!kPacket && n > 6) [[unlikely]] {
    fields = fieldsOf(FirstSixInHandOrder(mask, kSuits));
    n = 6;
  }
  // Slot 1 onwards; whole runs are copied as words (std::memcpy: the slots have no alignment).
  auto* const cards = reinterpret_cast<std::uint8_t*>(&st.HandCards[seat][1]);
  std::uint8_t* const strength = &st.HandStrength[seat][1];
  std::uint8_t* const points = &st.HandPoints[seat][1];
  constexpr std::size_t kRunCardBytes = kRunSlots * sizeof(TCardCode);
  std::array<std::uint8_t, kRunCardBytes> pastCards;
  std::array<std::uint8_t, kRunSlots> pastStrength, pastPoints;
  if constexpr (!kPacket) {
    std::memcpy(pastCards.data(), cards + kPastHand * sizeof(TCardCode), kRunCardBytes);
    std::memcpy(pastStrength.data(), strength + kPastHand, kRunSlots);
    std::memcpy(pastPoints.data(), points + kPastHand, kRunSlots);
  }
  std::size_t at = 0;  // slots written so far
  const auto put = [&](std::size_t p) {
    const SuitRun& run = kSuitRuns[kSuits[p]][fields[p]];
    std::memcpy(cards + at * sizeof(TCardCode), run.cards.data(), kRunCardBytes);
    std::memcpy(strength + at, run.strength.data(), kRunSlots);
    std::memcpy(points + at, run.points.data(), kRunSlots);
    at += kHoldingCount[fields[p]];
  };
  put(0);
  put(1);
  put(2);
  put(3);
  if constexpr (!kPacket) {
    std::memcpy(cards + kPastHand * sizeof(TCardCode), pastCards.data(), kRunCardBytes);
    std::memcpy(strength + kPastHand, pastStrength.data(), kRunSlots);
    std::memcpy(points + kPastHand, pastPoints.data(), kRunSlots);
  }
  st.HandCount[seat] = static_cast<std::uint8_t>(n);
  st.HandMask[seat] = mask & ((1u << 24) - 1);
}

template <std::size_t kOrder>
void SetHandIn(TTableState& st, int seat, std::uint32_t mask) {
  SetHandInOrder<kOrder, false>(st, seat, mask);
}
template <std::size_t kOrder>
void SetHandsIn(TTableState& st, const std::array<int, 4>& seats, const std::array<std::uint32_t, 4>& masks) {
  SetHandInOrder<kOrder, true>(st, seats[0], masks[0]);
  SetHandInOrder<kOrder, true>(st, seats[1], masks[1]);
  SetHandInOrder<kOrder, true>(st, seats[2], masks[2]);
  SetHandInOrder<kOrder, true>(st, seats[3], masks[3]);
}

// By trump suit index (4: none yet), the first trump index with the same hand order: no trump
// and spades share one order, and so one instance of the code.
constexpr std::array<std::size_t, 5> kOrderOfTrump = [] {
  std::array<std::size_t, 5> t{};
  for (std::size_t trump = 0; trump <= 4; ++trump) {
    t[trump] = trump;
    for (std::size_t other = trump; other-- > 0;)
      if (kSuitIndexInHandOrder[other] == kSuitIndexInHandOrder[trump]) t[trump] = other;
  }
  return t;
}();
std::size_t TrumpIndexOf(std::uint8_t trumpSuit) {
  const int trumpIndex = SuitIndex(trumpSuit);
  return trumpIndex < 0 ? 4u : static_cast<std::size_t>(trumpIndex);
}
}  // namespace

void SetHand(TTableState& st, int seat, std::uint32_t mask) {
  static constexpr std::array kSetHand{&SetHandIn<kOrderOfTrump[0]>, &SetHandIn<kOrderOfTrump[1]>,
                                &SetHandIn<kOrderOfTrump[2]>, &SetHandIn<kOrderOfTrump[3]>,
                                &SetHandIn<kOrderOfTrump[4]>};
  kSetHand[TrumpIndexOf(st.TrumpSuit)](st, seat, mask);
}

void SetHands(TTableState& st, const std::array<int, 4>& seats, const std::array<std::uint32_t, 4>& masks) {
  static constexpr std::array kSetHands{&SetHandsIn<kOrderOfTrump[0]>, &SetHandsIn<kOrderOfTrump[1]>,
                                 &SetHandsIn<kOrderOfTrump[2]>, &SetHandsIn<kOrderOfTrump[3]>,
                                 &SetHandsIn<kOrderOfTrump[4]>};
  kSetHands[TrumpIndexOf(st.TrumpSuit)](st, seats, masks);
}

namespace {
// By place 0..23 of a card set rearranged into the hand order before trump (suit fields in
// that order, ranks rising): the card at that place; places 24..29 are empty slots.
constexpr std::array<BitCard, 30> kCardInFirstPacketOrder = [] {
  std::array<BitCard, 30> t{};
  for (std::size_t place = 0; place < 24; ++place)
    t[place] = kCardOfBit[kSuitIndexInHandOrder[4][place / 6] * 6u + place % 6];
  for (std::size_t place = 24; place < 30; ++place) t[place] = {kEmptyCard, kEmptyValue, kEmptyValue};
  return t;
}();

// One hand of SetFirstPacket.
[[gnu::always_inline]] inline void SetHandOfThree(TTableState& st, int seat, std::uint32_t mask) {
  // Before trump the order is hearts, clubs, diamonds, spades: the card set with the fields of
  // diamonds and clubs swapped.
  static_assert(kSuitIndexInHandOrder[4] == std::array<std::uint8_t, 4>{0, 2, 1, 3});
  const std::uint32_t swap = ((mask >> 6) ^ (mask >> 12)) & 0x3Fu;
  // Bits 24..29 stand for empty slots: once the cards run out, the slots take those, and the
  // ones left over count the cards placed.
  std::uint32_t inHandOrder = (mask ^ (swap << 6 | swap << 12)) | 0x3Fu << 24;
  const auto fill = [&](std::size_t k) {
    const BitCard& c = kCardInFirstPacketOrder[static_cast<unsigned>(__builtin_ctz(inHandOrder))];
    inHandOrder &= inHandOrder - 1;
    st.HandCards[seat][k] = c.card;
    st.HandStrength[seat][k] = c.strength;
    st.HandPoints[seat][k] = c.points;
  };
  fill(1);
  fill(2);
  fill(3);
  st.HandCount[seat] = static_cast<std::uint8_t>(kHoldingCount[inHandOrder >> 24] - 3);
  st.HandMask[seat] = mask;
}
}  // namespace

void SetFirstPacket(TTableState& st, const std::array<int, 4>& seats, const std::array<std::uint32_t, 4>& masks) {
  SetHandOfThree(st, seats[0], masks[0] & ((1u << 24) - 1));
  SetHandOfThree(st, seats[1], masks[1] & ((1u << 24) - 1));
  SetHandOfThree(st, seats[2], masks[2] & ((1u << 24) - 1));
  SetHandOfThree(st, seats[3], masks[3] & ((1u << 24) - 1));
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

// Tables of the vectors' bytes, built as byte arrays (a vector cannot be built in a constant
// expression on every compiler) and loaded with LoadBytes.
using ByteRow = std::array<std::uint8_t, 16>;
inline Bytes16 LoadBytes(const ByteRow& row) {
  Bytes16 v;
  std::memcpy(&v, row.data(), sizeof v);
  return v;
}

// By slot 1..6, the bytes that stay in place when that slot is taken out: the slots below it
// and slot 7, beyond the hand. Slots 0 and 7 keep everything.
template <std::size_t kSlotBytes>
constexpr std::array<ByteRow, 8> KeptBytes() {
  std::array<ByteRow, 8> t{};
  for (std::size_t slot = 0; slot < 8; ++slot)
    for (std::size_t byte = 0; byte < 16; ++byte) {
      const std::size_t place = (byte / kSlotBytes) % 8;
      const bool kept = slot == 0 || slot == 7 || place < slot || place == 7;
      t[slot][byte] = kept ? 0xFF : 0;
    }
  return t;
}
alignas(16) constexpr auto kCardsKept = KeptBytes<2>();
alignas(16) constexpr auto kValuesKept = KeptBytes<1>();
// Slot 6's bytes, and an empty slot 6.
template <std::size_t kSlotBytes>
constexpr ByteRow SlotSixOf(std::array<std::uint8_t, kSlotBytes> fill) {
  ByteRow bytes{};
  for (std::size_t byte = 0; byte < 16; ++byte)
    if ((byte / kSlotBytes) % 8 == 6) bytes[byte] = fill[byte % kSlotBytes];
  return bytes;
}
constexpr ByteRow kCardSix = SlotSixOf<2>({0xFF, 0xFF});
constexpr ByteRow kEmptyCardSix = SlotSixOf<2>({kEmptyCard.rank, kEmptyCard.suit});
constexpr ByteRow kValueSix = SlotSixOf<1>({0xFF});
constexpr ByteRow kEmptyValueSix = SlotSixOf<1>({kEmptyValue});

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
              LoadBytes(kCardsKept[k]), LoadBytes(kCardSix), LoadBytes(kEmptyCardSix));
  std::memcpy(static_cast<void*>(cards.data()), &c, sizeof c);
  // Strengths and points together: a byte that moves down from the points' slot 0 lands in the
  // strengths' slot 7, which is kept.
  std::uint64_t strengths, values;
  std::memcpy(&strengths, strength, sizeof strengths);
  std::memcpy(&values, points, sizeof values);
  auto v = reinterpret_cast<Bytes16>(Halves{strengths, values});
  v = CloseUp(v, __builtin_shufflevector(v, Bytes16{}, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16),
              LoadBytes(kValuesKept[k]), LoadBytes(kValueSix), LoadBytes(kEmptyValueSix));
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
