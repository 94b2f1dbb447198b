// Card pickers that scan the hand by rule, and trick evaluation.
#include "ai/knowledge.h"

#include <algorithm>

namespace belvane {

namespace {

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
  const auto& suits = kSuitIndexInHandOrder[bits::OrderOf(v.trump)];
  const auto offer = [&](unsigned place) {
    return static_cast<unsigned>(kLowLeadByHolding[v.HandHolding(suits[place])]) * 4 + place;
  };
  const unsigned lastPlace = v.trump < 0 ? offer(3) : kNoLowLead * 4u + 3;
  const unsigned best = std::min(std::min(offer(0), offer(1)), std::min(offer(2), lastPlace));
  if (best >> 2 == kNoLowLead) return 0;
  return SlotOf(v, suits[best & 3u], static_cast<int>((best >> 2) & 7u));
}

// Gifts by a suit's holding in the hand and among the played cards: the first of rules 1..5
// that finds a card in the suit, as rule * 8 + the card's strength; kNoGift when none does.
constexpr std::uint8_t kNoGift = 0xFF;
constexpr std::array<std::uint8_t, 64 * 64> kGiftByHolding = [] {
  std::array<std::uint8_t, 64 * 64> t{};
  for (unsigned h = 0; h < 64; ++h)
    for (unsigned p = 0; p < 64; ++p) {
      const auto held = [h](int r) { return bits::Has(h, r); };
      const auto gone = [p](int r) { return bits::Has(p, r); };
      int gift = kNoGift;
      if (h == bits::RankBit(kTen) && !gone(kAce)) gift = 0 * 8 + kTen;  // a bare ten, ace out
      else if (held(kAce) && held(kTen)) gift = 1 * 8 + kAce;  // an ace beside its ten
      else if (held(kAce) && held(kKing) && gone(kTen)) gift = 2 * 8 + kAce;  // ace, King; ten gone
      else if (held(kTen) && held(kKing) && gone(kAce)) gift = 3 * 8 + kTen;  // ten, King; ace gone
      else if (held(kTen) && held(kQueen) && gone(kAce) && gone(kKing)) gift = 4 * 8 + kTen;
      t[h * 64 + p] = static_cast<std::uint8_t>(gift);
    }
  return t;
}();

// Rules 1..5 run over all four suits before the next rule, lowest slot first: as for the low
// lead, the least of each suit's gift * 4 + its place in hand order decides.
int ChooseGift(const SeatView& v) {
  const auto& suits = kSuitIndexInHandOrder[bits::OrderOf(v.trump)];
  const auto offer = [&](unsigned place) {
    const int suit = suits[place];
    return static_cast<unsigned>(kGiftByHolding[v.HandHolding(suit) * 64 + v.PlayedHolding(suit)]) * 4 + place;
  };
  const unsigned best = std::min(std::min(offer(0), offer(1)), std::min(offer(2), offer(3)));
  if (best >> 2 != kNoGift) return SlotOf(v, suits[best & 3u], static_cast<int>((best >> 2) & 7u));
  const bool marriage = bits::MarriageQueens(v.hand) != 0;
  return marriage ? FirstCardInOrder<kMarriageOrder>(v) : FirstCardInOrder<kNoMarriageOrder>(v);
}

}  // namespace belvane
