// Leading a trick: one rule list while trumps may still be out, another once they cannot be.
#include "ai/knowledge.h"
#include "ai/rules.h"

namespace belvane {
namespace {

constexpr int kQueen = 3, kKing = 4, kAce = 6;

// Side suits in the fixed order hearts, diamonds, clubs, spades without the trump.
template <typename Pick>
int FirstSideSuit(const SeatView& v, Pick pick) {
  for (int s = 0; s < 4; ++s)
    if (s != v.trump)
      if (const int k = pick(s)) return k;
  return 0;
}

bool HasSideMarriage(const SeatView& v) {
  return FirstSideSuit(v, [&](int s) { return HasMarriage(v, s) ? 1 : 0; }) != 0;
}
bool HasSideCard(const SeatView& v) {
  return (v.hand & ~(v.trump < 0 ? 0u : 0x3Fu << (v.trump * 6))) != 0;
}
int HighestTrump(const SeatView& v) { return HighestOfSuit(v, v.trump); }

int MasterTrump(const SeatView& v) {
  const int top = TopStrengthOfSuit(v, v.trump);
  return top && IsMasterAt(v, v.trump, top) ? SlotOf(v, v.trump, top) : 0;
}
int TrumpMarriageQueen(const SeatView& v) {
  return HasMarriage(v, v.trump) ? SlotOf(v, v.trump, kQueen) : 0;
}
int SideMarriageQueen(const SeatView& v) {
  return FirstSideSuit(v, [&](int s) { return HasMarriage(v, s) ? SlotOf(v, s, kQueen) : 0; });
}
int BareAce(const SeatView& v) {
  for (int s = 0; s < 4; ++s)
    if (SuitHolding(v, s) == bits::RankBit(kAce)) return SlotOf(v, s, kAce);
  return 0;
}
int SideAce(const SeatView& v) {
  return FirstSideSuit(v, [&](int s) {
    return bits::Has(SuitHolding(v, s), kAce) ? SlotOf(v, s, kAce) : 0;
  });
}
int LowLead(const SeatView& v) { return HasSideCard(v) ? ChooseLowLead(v) : 0; }

constexpr Rule kLeadTrumpsOut[] = {
    {"lead the master trump", MasterTrump},
    {"trump marriage: lead the Queen", TrumpMarriageQueen},
    {"side marriage: lead the Queen", SideMarriageQueen},
    {"lead a bare ace", BareAce},
    {"lead a side ace", SideAce},
    {"low side lead", LowLead},
    {"highest trump", HighestTrump},
};

// Aces of all side suits before any ten, tens before Kings, and so on; within a rank the
// first side suit in order, which is the lowest card bit.
int MasterSideCard(const SeatView& v) {
  std::uint32_t masters = 0;
  for (int s = 0; s < 4; ++s)
    if (s != v.trump) masters |= MasterRanks(v, s) << (s * 6);
  masters &= v.hand;
  if (masters == 0) return 0;
  for (int r = kAce; r >= 1; --r)
    if (const std::uint32_t set = masters & bits::RankPlane(r)) return FirstSlotIn(v, set & (~set + 1));
  return 0;
}
int TrumpMarriageKing(const SeatView& v) {
  return HasMarriage(v, v.trump) ? SlotOf(v, v.trump, kKing) : 0;
}
int SideMarriageKingAt46(const SeatView& v) {
  if (v.TeamPoints() < 46) return 0;
  return FirstSideSuit(v, [&](int s) { return HasMarriage(v, s) ? SlotOf(v, s, kKing) : 0; });
}
int TrumpAt53(const SeatView& v) { return v.TeamPoints() >= 53 ? HighestTrump(v) : 0; }
int TrumpWithSideMarriageAt33(const SeatView& v) {
  return v.TeamPoints() >= 33 && HasSideMarriage(v) ? HighestTrump(v) : 0;
}
int TwoTrumpsAt40(const SeatView& v) {
  return v.TeamPoints() >= 40 && CountOfSuit(v, v.trump) >= 2 ? HighestTrump(v) : 0;
}
int TwoTrumpsWithSideMarriage(const SeatView& v) {
  return HasSideMarriage(v) && CountOfSuit(v, v.trump) >= 2 ? HighestTrump(v) : 0;
}
int ThreeTrumps(const SeatView& v) { return CountOfSuit(v, v.trump) >= 3 ? HighestTrump(v) : 0; }

constexpr Rule kLeadTrumpsAccountedFor[] = {
    {"cash a master side card", MasterSideCard},
    {"trump marriage: lead the King", TrumpMarriageKing},
    {"46 points: side marriage King", SideMarriageKingAt46},
    {"53 points: highest trump", TrumpAt53},
    {"33 points and a side marriage: highest trump", TrumpWithSideMarriageAt33},
    {"40 points and two trumps: highest trump", TwoTrumpsAt40},
    {"side marriage and two trumps: highest trump", TwoTrumpsWithSideMarriage},
    {"three trumps: highest trump", ThreeTrumps},
    {"side marriage: lead the Queen", SideMarriageQueen},
    {"low side lead", LowLead},
    {"highest trump", HighestTrump},
};

}  // namespace

Choice DecideLead(const SeatView& v) {
  const bool trumpsAccountedFor = CountPlayedOfSuit(v, v.trump) + CountOfSuit(v, v.trump) == 6;
  return trumpsAccountedFor ? RunRules<kLeadTrumpsAccountedFor>(v) : RunRules<kLeadTrumpsOut>(v);
}

}  // namespace belvane
