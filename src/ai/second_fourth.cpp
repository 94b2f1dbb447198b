// Following second (the leader's first opponent) and fourth (last to play).
#include "ai/knowledge.h"
#include "ai/rules.h"

namespace belvane {
namespace {


int LedStrength(const SeatView& v) { return v.TrickStrength(1); }

int LowestTrumpElseLowestCard(const SeatView& v) {
  return HasSuit(v, v.trump) ? LowestOfSuit(v, v.trump) : LowestCard(v);
}

// Second hand, trump led.
int LedTrumpIsMaster(const SeatView& v) {
  return IsMasterAt(v, v.trump, LedStrength(v)) ? LowestTrumpElseLowestCard(v) : 0;
}
int MasterTrumpOverLead(const SeatView& v) {
  const int top = TopStrengthOfSuit(v, v.trump);
  return top > LedStrength(v) && IsMasterAt(v, v.trump, top) ? HighestOfSuit(v, v.trump) : 0;
}

constexpr Rule kSecondOnTrumpLead[] = {
    {"led trump is master: lowest", LedTrumpIsMaster},
    {"master trump over the lead", MasterTrumpOverLead},
    {"lowest trump", LowestTrumpElseLowestCard},
};

// Second hand, side suit led.
int VoidNoTrump(const SeatView& v) {
  return !HasSuit(v, v.led) && !HasSuit(v, v.trump) ? LowestCard(v) : 0;
}
int TrumpIn(const SeatView& v) {
  if (HasSuit(v, v.led) || !HasSuit(v, v.trump)) return 0;
  return HasMarriage(v, v.trump) ? PickSparingMarriage(v, v.trump) : PickMostPoints(v, v.trump);
}
int CannotBeatLead(const SeatView& v) {
  return TopStrengthOfSuit(v, v.led) < LedStrength(v) ? LowestOfSuit(v, v.led) : 0;
}
int MasterOfSuitOverLead(const SeatView& v) {
  const int top = TopStrengthOfSuit(v, v.led);
  return top > LedStrength(v) && IsMasterAt(v, v.led, top) ? HighestOfSuit(v, v.led) : 0;
}
int LowestOfLedSuit(const SeatView& v) { return LowestOfSuit(v, v.led); }

constexpr Rule kSecondOnSideLead[] = {
    {"void, no trump: lowest card", VoidNoTrump},
    {"void: trump in", TrumpIn},
    {"cannot beat the lead: lowest", CannotBeatLead},
    {"master of the suit over the lead", MasterOfSuitOverLead},
    {"lowest of the suit", LowestOfLedSuit},
};

// Fourth hand.
int TrickWinnerSoFar(const SeatView& v) {
  return TrickWinnerPosition(v.st.TrickCards, v.st.TrickStrength, v.st.TrumpSuit,
                             v.st.LedSuit);
}
int PartnerWinning(const SeatView& v) {
  if (TrickWinnerSoFar(v) != 2) return 0;
  if (HasSuit(v, v.led)) return PickMostPoints(v, v.led);
  if (HasSuit(v, v.trump)) return PickSparingMarriage(v, v.trump);
  return ChooseGift(v);
}
// Tries the highest card the seat may play in place 4; it wins with that card or not at all.
int CanWin(const SeatView& v) {
  const int suit = HasSuit(v, v.led) ? v.led : HasSuit(v, v.trump) ? v.trump : -1;
  if (suit < 0) return 0;
  const int top = TopStrengthOfSuit(v, suit);
  auto cards = v.st.TrickCards;
  auto strengths = v.st.TrickStrength;
  cards[4] = MakeCard(top, kSuits[static_cast<std::size_t>(suit)]);
  strengths[4] = static_cast<std::uint8_t>(top);
  const int w = TrickWinnerPosition(cards, strengths, v.st.TrumpSuit, v.st.LedSuit);
  return w == 1 || w == 3 ? 0 : HighestOfSuit(v, suit);
}
int CannotWin(const SeatView& v) {
  if (HasSuit(v, v.led)) return LowestOfSuit(v, v.led);
  return LowestTrumpElseLowestCard(v);
}

constexpr Rule kFourth[] = {
    {"partner winning: points", PartnerWinning},
    {"win with the highest", CanWin},
    {"cannot win: lowest", CannotWin},
};

}  // namespace

Choice DecideSecond(const SeatView& v) {
  return v.led == v.trump ? RunRules<kSecondOnTrumpLead>(v) : RunRules<kSecondOnSideLead>(v);
}

Choice DecideFourth(const SeatView& v) { return RunRules<kFourth>(v); }

}  // namespace belvane
