// Card pickers that scan the hand by rule, and trick evaluation.
#include "ai/knowledge.h"

#include <algorithm>

namespace belvane {

// The first card of the set in hand order is the one in the lowest slot.
int FirstSlotIn(const SeatView& v, std::uint32_t cards) {
  cards &= v.hand;
  if (cards == 0) return 0;
  const int place = std::countr_zero(bits::InHandOrder(cards, v.trump));
  return SlotOfBit(v, bits::BitAtPlace(place, v.trump));
}

namespace {

// The six-bit fields of the side suits whose holding passes the test.
template <typename Test>
std::uint32_t SideSuitFields(const SeatView& v, Test test) {
  std::uint32_t fields = 0;
  for (int s = 0; s < 4; ++s)
    if (s != v.trump && test(v.HandHolding(s))) fields |= 0x3Fu << (s * 6);
  return fields;
}

template <typename Test>
std::uint32_t AnySuitCards(const SeatView& v, int strength, Test test) {
  std::uint32_t set = 0;
  for (int s = 0; s < 4; ++s) {
    const unsigned h = v.HandHolding(s);
    if (bits::Has(h, strength) && test(s, h)) set |= bits::CardMask(s, strength);
  }
  return set;
}

constexpr int kNine = 1, kJack = 2, kQueen = 3, kKing = 4, kTen = 5, kAce = 6;

// The last gift rules, by rank: without a marriage in the hand, and with one.
constexpr std::array<int, 6> kNoMarriageOrder{kKing, kQueen, kJack, kNine, kTen, kAce};
constexpr std::array<int, 6> kMarriageOrder{kJack, kNine, kKing, kQueen, kTen, kAce};

}  // namespace

// Low leads by holding of a side suit: the suit's best card as priority * 8 + strength, the
// priority being the rule that finds it (0..3 a bare 9, J, Q, K; 4..5 a 9 or J of two cards
// without the ten; 6..10 any 9, J, Q, K, 10); kNoLowLead when the suit has none (no card, or
// only its ace).
constexpr std::uint8_t kNoLowLead = 0xFF;
constexpr std::array<std::uint8_t, 64> kLowLeadByHolding = [] {
  std::array<std::uint8_t, 64> t{};
  for (unsigned h = 0; h < 64; ++h) {
    int best = kNoLowLead;
    const auto offer = [&best](int priority, int strength) {
      if (priority * 8 + strength < best) best = priority * 8 + strength;
    };
    for (int r = kNine; r <= kTen; ++r) {
      if (!bits::Has(h, r)) continue;
      if (r <= kKing && bits::Count(h) == 1) offer(r - kNine, r);
      if (r <= kJack && bits::Count(h) == 2 && !bits::Has(h, kTen)) offer(4 + r - kNine, r);
      offer(6 + r - kNine, r);
    }
    t[h] = static_cast<std::uint8_t>(best);
  }
  return t;
}();

// The rules run over all side suits before the next rule, lowest slot first; a suit's best
// card is its lowest priority, and on equal priorities (equal ranks) the suit that comes first
// in hand order wins. Each suit's offer is key * 4 + its place in hand order, and the least
// offer is taken without a branch. The trump is last in hand order; before trump is chosen
// all four suits are side suits.
int ChooseLowLead(const SeatView& v) {
  const auto& suits = bits::kHandOrder.suitAt[bits::OrderOf(v.trump)];
  const auto offer = [&](unsigned place) {
    return static_cast<unsigned>(kLowLeadByHolding[v.HandHolding(suits[place])]) * 4 + place;
  };
  const unsigned lastPlace = v.trump < 0 ? offer(3) : kNoLowLead * 4u + 3;
  const unsigned best = std::min(std::min(offer(0), offer(1)), std::min(offer(2), lastPlace));
  if (best >> 2 == kNoLowLead) return 0;
  return SlotOf(v, suits[best & 3u], static_cast<int>((best >> 2) & 7u));
}

int ChooseGift(const SeatView& v) {
  const auto played = [&v](int s, int r) { return bits::Has(v.PlayedHolding(s), r); };
  // 1. A bare ten whose ace is still out.
  if (int k = FirstSlotIn(v, AnySuitCards(v, kTen, [&](int s, unsigned h) {
        return bits::Count(h) == 1 && !played(s, kAce);
      })))
    return k;
  // 2. An ace beside its own ten.
  if (int k = FirstSlotIn(v, AnySuitCards(v, kAce, [](int, unsigned h) {
        return bits::Has(h, kTen);
      })))
    return k;
  // 3. An ace beside its King once the ten is gone.
  if (int k = FirstSlotIn(v, AnySuitCards(v, kAce, [&](int s, unsigned h) {
        return bits::Has(h, kKing) && played(s, kTen);
      })))
    return k;
  // 4. A ten beside its King once the ace is gone.
  if (int k = FirstSlotIn(v, AnySuitCards(v, kTen, [&](int s, unsigned h) {
        return bits::Has(h, kKing) && played(s, kAce);
      })))
    return k;
  // 5. A ten beside its Queen once ace and King are gone.
  if (int k = FirstSlotIn(v, AnySuitCards(v, kTen, [&](int s, unsigned h) {
        return bits::Has(h, kQueen) && played(s, kAce) && played(s, kKing);
      })))
    return k;
  constexpr std::uint32_t kQueens = bits::RankPlane(kQueen);
  const bool marriage = (v.hand & (v.hand >> 1) & kQueens) != 0;  // a Queen beside its King
  return marriage ? FirstCardInOrder<kMarriageOrder>(v) : FirstCardInOrder<kNoMarriageOrder>(v);
}

}  // namespace belvane
