// Card pickers that scan the hand by rule, and trick evaluation.
#include "ai/knowledge.h"

namespace belvane {

int FirstSlotIn(const SeatView& v, std::uint32_t cards) {
  if (cards == 0) return 0;
  // Not std::has_single_bit: that is a popcount, a library call without a POPCNT target.
  if ((cards & (cards - 1)) == 0) return SlotOfCard(v, bits::CardOf(std::countr_zero(cards)));
  const auto& slots = v.st.HandCards[static_cast<std::size_t>(v.seat)];
  for (int k = 1; k <= 6; ++k) {
    const int b = bits::BitOf(slots[static_cast<std::size_t>(k)]);
    if (b >= 0 && ((cards >> b) & 1u)) return k;
  }
  return 0;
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

}  // namespace

int ChooseLowLead(const SeatView& v) {
  const std::uint32_t alone = SideSuitFields(v, [](unsigned h) { return bits::Count(h) == 1; });
  for (int r : {kNine, kJack, kQueen, kKing})
    if (const std::uint32_t set = v.hand & alone & bits::RankPlane(r)) return FirstSlotIn(v, set);
  const std::uint32_t pairWithoutTen = SideSuitFields(v, [](unsigned h) {
    return bits::Count(h) == 2 && !bits::Has(h, kTen);
  });
  for (int r : {kNine, kJack})
    if (const std::uint32_t set = v.hand & pairWithoutTen & bits::RankPlane(r))
      return FirstSlotIn(v, set);
  const std::uint32_t side = SideSuitFields(v, [](unsigned) { return true; });
  for (int r : {kNine, kJack, kQueen, kKing, kTen})
    if (const std::uint32_t set = v.hand & side & bits::RankPlane(r)) return FirstSlotIn(v, set);
  return 0;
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
  bool marriage = false;
  for (int s = 0; s < 4; ++s) marriage = marriage || HasMarriage(v, s);
  static constexpr std::array<int, 6> kNoMarriageOrder{kKing, kQueen, kJack, kNine, kTen, kAce};
  static constexpr std::array<int, 6> kMarriageOrder{kJack, kNine, kKing, kQueen, kTen, kAce};
  return FirstCardInOrder(v, marriage ? kMarriageOrder : kNoMarriageOrder);
}

}  // namespace belvane
