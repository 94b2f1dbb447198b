// Leading a trick: one rule list while trumps may still be out, another once they cannot be.
#include "ai/knowledge.h"
#include "ai/rules.h"

#include <bit>

namespace belvane {
namespace {

constexpr int kQueen = 3, kKing = 4, kAce = 6;
constexpr std::uint32_t kAces = bits::RankPlane(kAce);

// Side suits run in the fixed order hearts, diamonds, clubs, spades, which is the order of the
// card bits: the first side suit with a card of a set is the set's lowest bit.
int FirstOfSet(const SeatView& v, std::uint32_t set) {
  return set ? SlotOfBit(v, std::countr_zero(set)) : 0;
}
std::uint32_t SideMarriageQueens(const SeatView& v) { return bits::MarriageQueens(v.hand) & v.side; }
bool HasSideMarriage(const SeatView& v) { return SideMarriageQueens(v) != 0; }
bool HasSideCard(const SeatView& v) { return (v.hand & v.side) != 0; }
int HighestTrump(const SeatView& v) { return HighestOfSuit(v, v.trump); }

int MasterTrump(const SeatView& v) {
  const int top = TopStrengthOfSuit(v, v.trump);
  return top && IsMasterAt(v, v.trump, top) ? SlotOf(v, v.trump, top) : 0;
}
int TrumpMarriageQueen(const SeatView& v) {
  return HasMarriage(v, v.trump) ? SlotOf(v, v.trump, kQueen) : 0;
}
int SideMarriageQueen(const SeatView& v) { return FirstOfSet(v, SideMarriageQueens(v)); }
// An ace whose suit holds nothing else, in any suit.
int BareAce(const SeatView& v) {
  return FirstOfSet(v, v.hand & kAces & ~bits::SuitsHeld(v.hand & bits::kBelowAce));
}
int SideAce(const SeatView& v) { return FirstOfSet(v, v.hand & kAces & v.side); }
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
  const std::uint32_t masters = bits::MasterCards(v.played) & v.hand & v.side;
  const unsigned ranks = bits::Ranks(masters);
  return ranks ? FirstOfSet(v, masters & bits::RankPlane(bits::Top(ranks))) : 0;
}
int TrumpMarriageKing(const SeatView& v) {
  return HasMarriage(v, v.trump) ? SlotOf(v, v.trump, kKing) : 0;
}
int SideMarriageKingAt46(const SeatView& v) {
  if (v.TeamPoints() < 46) return 0;
  return FirstOfSet(v, SideMarriageQueens(v) << 1);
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
