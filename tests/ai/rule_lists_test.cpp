// The second and fourth hand pick their card and rule by conditional moves; here they are held
// against the rule lists written plainly, one rule after another, on random table states.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "ai/computer_player.h"
#include "ai/knowledge.h"
#include "engine/play_rules.h"
#include "table_builder.h"

namespace belvane::testing {
namespace {

// The first rule that names a slot, as an ordered list.
struct PlainRule {
  std::string_view name;
  int slot;
};
Choice FirstOf(std::initializer_list<PlainRule> rules) {
  for (const PlainRule& r : rules)
    if (r.slot) return {r.slot, r.name};
  return {0, "no rule"};
}

int LowestTrumpElseLowestCard(const SeatView& v) {
  return HasSuit(v, v.trump) ? LowestOfSuit(v, v.trump) : LowestCard(v);
}

Choice PlainSecond(const SeatView& v) {
  const int led = v.TrickStrength(1);
  if (v.led == v.trump) {
    const int top = TopStrengthOfSuit(v, v.trump);
    return FirstOf({
        {"led trump is master: lowest",
         IsMasterAt(v, v.trump, led) ? LowestTrumpElseLowestCard(v) : 0},
        {"master trump over the lead",
         top > led && IsMasterAt(v, v.trump, top) ? HighestOfSuit(v, v.trump) : 0},
        {"lowest trump", LowestTrumpElseLowestCard(v)},
    });
  }
  const bool follows = HasSuit(v, v.led), trumps = HasSuit(v, v.trump);
  const int top = TopStrengthOfSuit(v, v.led);
  return FirstOf({
      {"void, no trump: lowest card", !follows && !trumps ? LowestCard(v) : 0},
      {"void: trump in", !follows && trumps ? (HasMarriage(v, v.trump)
                                                   ? PickSparingMarriage(v, v.trump)
                                                   : PickMostPoints(v, v.trump))
                                            : 0},
      {"cannot beat the lead: lowest", top < led ? LowestOfSuit(v, v.led) : 0},
      {"master of the suit over the lead",
       top > led && IsMasterAt(v, v.led, top) ? HighestOfSuit(v, v.led) : 0},
      {"lowest of the suit", LowestOfSuit(v, v.led)},
  });
}

// The fourth hand as the rules say it: the winner of the three cards, and a trial card put in
// place 4 of a copy of the trick.
Choice PlainFourth(const SeatView& v) {
  const TTableState& st = v.st;
  const int w = TrickWinnerPosition(st.TrickCards, st.TrickStrength, st.TrumpSuit, st.LedSuit);
  const bool follows = HasSuit(v, v.led), trumps = HasSuit(v, v.trump);
  if (w == 2) {
    return FirstOf({{"partner winning: points", follows ? PickMostPoints(v, v.led)
                                                : trumps ? PickSparingMarriage(v, v.trump)
                                                         : ChooseGift(v)}});
  }
  bool canWin = false;
  if (follows || trumps) {
    const int suit = follows ? v.led : v.trump;
    auto cards = st.TrickCards;
    auto strengths = st.TrickStrength;
    cards[4] = MakeCard(TopStrengthOfSuit(v, suit), kSuits[static_cast<std::size_t>(suit)]);
    strengths[4] = static_cast<std::uint8_t>(TopStrengthOfSuit(v, suit));
    const int w4 = TrickWinnerPosition(cards, strengths, st.TrumpSuit, st.LedSuit);
    canWin = w4 != 1 && w4 != 3;
  }
  return FirstOf({
      {"win with the highest", canWin ? HighestOfSuit(v, follows ? v.led : v.trump) : 0},
      {"cannot win: lowest", follows ? LowestOfSuit(v, v.led) : LowestTrumpElseLowestCard(v)},
  });
}

// A random state for the seat at trick place `pos`: its hand, the cards before it, some played
// cards and the team's points, all distinct cards.
TTableState RandomState(std::mt19937& rng, int pos) {
  std::vector<int> deck(24);
  for (int b = 0; b < 24; ++b) deck[static_cast<std::size_t>(b)] = b;
  std::shuffle(deck.begin(), deck.end(), rng);
  const auto names = [&deck](std::size_t from, std::size_t n) {
    std::string s;
    for (std::size_t i = from; i < from + n; ++i) s += CardPictureName(bits::CardOf(deck[i])) + " ";
    return s;
  };
  const std::size_t handSize = std::uniform_int_distribution<std::size_t>(1, 6)(rng);
  const auto trickSize = static_cast<std::size_t>(pos - 1);
  const std::size_t rest = 24 - handSize - trickSize;
  const std::size_t playedSize = std::uniform_int_distribution<std::size_t>(0, rest)(rng);
  const std::string hand = names(0, handSize), trick = names(handSize, trickSize),
                    played = names(handSize + trickSize, playedSize);
  const char* trumps[] = {"Ch", "Bu", "Kr", "Pi"};
  return MakeState({.trump = trumps[std::uniform_int_distribution<int>(0, 3)(rng)],
                    .hand = hand,
                    .trick = trick,
                    .played = played,
                    .leader = std::uniform_int_distribution<int>(1, 4)(rng)});
}

TEST(RuleLists, SecondAndFourthHandPickWhatThePlainListsPick) {
  std::mt19937 rng(20261213);
  for (const int pos : {2, 4}) {
    int mismatches = 0;
    for (int i = 0; i < 40000; ++i) {
      const TTableState st = RandomState(rng, pos);
      const SeatView v(st);
      const Choice plain = pos == 2 ? PlainSecond(v) : PlainFourth(v);
      const Choice chosen = DecideForSeat(st);
      if (chosen.slot != plain.slot || chosen.rule != plain.rule) {
        if (++mismatches <= 5)
          ADD_FAILURE() << "position " << pos << ": " << CardAtSlot(st, chosen.slot) << " by \""
                        << chosen.rule << "\", the plain list " << CardAtSlot(st, plain.slot)
                        << " by \"" << plain.rule << "\"";
      }
    }
    EXPECT_EQ(mismatches, 0) << "position " << pos;
  }
}

}  // namespace
}  // namespace belvane::testing
