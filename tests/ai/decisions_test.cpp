// The four decision procedures on scripted hands: lead, second, third and fourth position.
#include <gtest/gtest.h>

#include <cstring>

#include "ai/computer_player.h"
#include "engine/engine.h"
#include "table_builder.h"

namespace belvane::testing {
namespace {

// One scripted decision: a label, the table to build, and the card the rule player must pick from
// it.
struct DecisionCase {
  // The label names the rule under test, and it is what failure messages and the printed parameter
  // show.
  const char* what;
  // Scene fields left out keep their defaults. In the cases below, a missing trick means the seat
  // to play leads, and a missing played list means no earlier tricks.
  Scene scene;
  const char* expected;  // picture name of the card played
};

// GoogleTest finds this PrintTo through the parameter type's namespace, so a failing case prints
// its label rather than a raw dump of the struct.
void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.what; }

// A single parameterized fixture serves all four trick positions. Each suite below feeds it the
// cases for one position, and every case runs the same PlayTheRuleCard body.
class Decisions : public ::testing::TestWithParam<DecisionCase> {};

// Three checks run on every case: the card at the chosen slot, that a named rule rather than the
// fallback chose it, and that choosing left the hand unchanged.
TEST_P(Decisions, PlayTheRuleCard) {
  const DecisionCase& c = GetParam();
  // MakeState turns the scene into a full table. The seat to play and its position in the trick
  // come from the hand, the trick and the leader given.
  const TTableState st = MakeState(c.scene);
  // A copy taken before the decision, kept so the hand can be compared afterwards.
  const TTableState before = st;
  const Choice choice = DecideForSeat(st);
  // The slot is turned back into a picture name so it can be compared with the expected card. The
  // rule the decision reports is printed too, so a failure shows which branch fired.
  EXPECT_EQ(CardAtSlot(st, choice.slot), c.expected) << c.what << " (rule: " << choice.rule << ")";
  // A case that reaches its expected card only through the fallback still fails here, so every
  // case has to be reached by a real rule.
  EXPECT_NE(choice.rule, kFallbackRule) << c.what;
  // A bytewise comparison of the whole slot array. Any reordering, clearing or moving of hand
  // cards during the decision breaks it, not only a change to the chosen card.
  EXPECT_EQ(std::memcmp(&before.HandCards, &st.HandCards, sizeof st.HandCards), 0);
}

// Lead cases, with an empty trick. The "trumps out" cases have trumps still unplayed; the
// "accounted for" cases have most or all trumps in the played list. The point cases come in pairs
// one point apart, 45 and 46 and then 52 and 53, so each threshold is pinned from both sides. The
// leader = 2 case gives team 1 sixty points but team 2 ten, and it expects the same low lead as at
// 52, so seat 2 reads its own team's score.
INSTANTIATE_TEST_SUITE_P(
    Lead, Decisions,
    ::testing::Values(
        DecisionCase{"trumps out: the ace of trumps before a side marriage",
                     {.trump = "Pi", .hand = "Pi5A Ch4K Ch3Q Kr09"}, "Pi5A"},
        DecisionCase{"trumps out: a bare ace found after a suit holding ace and nine",
                     {.trump = "Pi", .hand = "Pi10 Pi09 Kr5A Ch5A Ch09"}, "Kr5A"},
        DecisionCase{"trumps out: only trumps, none master, the highest",
                     {.trump = "Pi", .hand = "Pi10 Pi4K Pi09"}, "Pi10"},
        DecisionCase{"trumps out: the ten of trumps is master once the ace is played",
                     {.trump = "Pi", .hand = "Pi10 Pi09 Ch4K", .played = "Pi5A"}, "Pi10"},
        DecisionCase{"trumps out: trump marriage leads its Queen",
                     {.trump = "Pi", .hand = "Pi4K Pi3Q Ch5A"}, "Pi3Q"},
        DecisionCase{"trumps out: side marriage leads its Queen",
                     {.trump = "Pi", .hand = "Pi09 Bu4K Bu3Q Ch5A"}, "Bu3Q"},
        DecisionCase{"trumps out: a side ace with company", {.trump = "Pi", .hand = "Pi09 Ch5A Ch09"},
                     "Ch5A"},
        DecisionCase{"trumps out: a low side lead", {.trump = "Pi", .hand = "Pi09 Ch10 Kr2J Kr4K"},
                     "Kr2J"},
        DecisionCase{"accounted for: side aces before a master ten",
                     {.trump = "Ch",
                      .hand = "Bu10 Pi5A Kr09",
                      .played = "Bu5A Ch09 Ch2J Ch3Q Ch4K Ch10 Ch5A"},
                     "Pi5A"},
        DecisionCase{"accounted for: a King is master after ace and ten",
                     {.trump = "Ch", .hand = "Kr4K Bu09", .played = "Kr5A Kr10 Ch09 Ch2J Ch3Q Ch4K Ch10 Ch5A"},
                     "Kr4K"},
        DecisionCase{"accounted for: trump marriage leads its King",
                     {.trump = "Ch", .hand = "Ch4K Ch3Q Bu09", .played = "Ch09 Ch2J Ch10 Ch5A"},
                     "Ch4K"},
        DecisionCase{"accounted for: 45 points, side marriage and two trumps, highest trump",
                     {.trump = "Ch",
                      .hand = "Ch10 Ch09 Kr4K Kr3Q Bu09",
                      .played = "Ch5A Ch4K Ch3Q Ch2J",
                      .team1Points = 45},
                     "Ch10"},
        DecisionCase{"accounted for: 46 points, side marriage King",
                     {.trump = "Ch",
                      .hand = "Ch10 Ch09 Kr4K Kr3Q Bu09",
                      .played = "Ch5A Ch4K Ch3Q Ch2J",
                      .team1Points = 46},
                     "Kr4K"},
        DecisionCase{"accounted for: 52 points and one trump, a low side lead",
                     {.trump = "Ch",
                      .hand = "Ch09 Kr2J Kr4K Bu3Q",
                      .played = "Ch5A Ch10 Ch4K Ch3Q Ch2J",
                      .team1Points = 52},
                     "Bu3Q"},
        DecisionCase{"accounted for: 53 points and one trump, the trump",
                     {.trump = "Ch",
                      .hand = "Ch09 Kr2J Kr4K Bu3Q",
                      .played = "Ch5A Ch10 Ch4K Ch3Q Ch2J",
                      .team1Points = 53},
                     "Ch09"},
        DecisionCase{"accounted for: seat 2 counts its own team's points",
                     {.trump = "Ch",
                      .hand = "Ch09 Kr2J Kr4K Bu3Q",
                      .played = "Ch5A Ch10 Ch4K Ch3Q Ch2J",
                      .leader = 2,
                      .team1Points = 60,
                      .team2Points = 10},
                     "Bu3Q"},
        DecisionCase{"accounted for: 40 points and two trumps",
                     {.trump = "Ch",
                      .hand = "Ch09 Ch2J Kr2J Bu3Q",
                      .played = "Ch5A Ch10 Ch4K Ch3Q",
                      .team1Points = 40},
                     "Ch2J"},
        DecisionCase{"accounted for: three trumps",
                     {.trump = "Ch", .hand = "Ch09 Ch2J Ch3Q Kr2J", .played = "Ch5A Ch10 Ch4K"},
                     "Ch3Q"},
        DecisionCase{"accounted for: side marriage without trumps leads the Queen",
                     {.trump = "Ch",
                      .hand = "Kr4K Kr3Q Bu09",
                      .played = "Ch09 Ch2J Ch3Q Ch4K Ch10 Ch5A"},
                     "Kr3Q"},
        DecisionCase{"accounted for: only trumps, the highest",
                     {.trump = "Ch", .hand = "Ch09 Ch2J", .played = "Ch5A Ch10 Ch4K Ch3Q"},
                     "Ch2J"}));

// Second position: the trick holds only the leader's card. The "played" list decides whether a
// card counts as master. One pair differs only in whether the ace of trumps has been played, and
// it flips the answer between the ten and the lowest trump.
INSTANTIATE_TEST_SUITE_P(
    Second, Decisions,
    ::testing::Values(
        DecisionCase{"ace of trumps led: the lowest trump",
                     {.trump = "Pi", .hand = "Pi10 Pi09 Ch5A", .trick = "Pi5A"}, "Pi09"},
        DecisionCase{"King of trumps led, ace played: the master ten",
                     {.trump = "Pi", .hand = "Pi10 Pi09", .trick = "Pi4K", .played = "Pi5A"},
                     "Pi10"},
        DecisionCase{"King of trumps led, ace out: the lowest trump",
                     {.trump = "Pi", .hand = "Pi10 Pi09", .trick = "Pi4K"}, "Pi09"},
        DecisionCase{"nine of trumps led: the Jack once all above it are played",
                     {.trump = "Pi",
                      .hand = "Pi2J Ch09",
                      .trick = "Pi09",
                      .played = "Pi5A Pi10 Pi4K Pi3Q"},
                     "Pi2J"},
        DecisionCase{"trump led, no trump: the lowest card",
                     {.trump = "Pi", .hand = "Ch5A Kr09", .trick = "Pi3Q"}, "Kr09"},
        DecisionCase{"side suit led, void: trump in with the ten",
                     {.trump = "Pi", .hand = "Pi10 Pi09 Kr4K", .trick = "Ch09"}, "Pi10"},
        DecisionCase{"side suit led, void with a trump marriage: the nine",
                     {.trump = "Pi", .hand = "Pi4K Pi3Q Pi09 Kr09", .trick = "Ch09"}, "Pi09"},
        DecisionCase{"side suit led, void without trumps: the lowest card",
                     {.trump = "Pi", .hand = "Kr10 Bu2J Kr09", .trick = "Ch5A"}, "Kr09"},
        DecisionCase{"Jack led: the ace over it",
                     {.trump = "Pi", .hand = "Ch5A Ch09 Kr09", .trick = "Ch2J"}, "Ch5A"},
        DecisionCase{"Jack led, a lone King with ace and ten out: the King",
                     {.trump = "Pi", .hand = "Ch4K Kr09", .trick = "Ch2J"}, "Ch4K"},
        DecisionCase{"Jack led, King not master: the lowest of the suit",
                     {.trump = "Pi", .hand = "Ch4K Ch09", .trick = "Ch2J"}, "Ch09"},
        DecisionCase{"cannot beat the lead: the lowest of the suit",
                     {.trump = "Pi", .hand = "Ch4K Ch09", .trick = "Ch10"}, "Ch09"},
        DecisionCase{"ten led: the ace",
                     {.trump = "Pi", .hand = "Ch5A Ch09", .trick = "Ch10"}, "Ch5A"},
        DecisionCase{"Jack led, ace played: the master ten",
                     {.trump = "Pi", .hand = "Ch10 Ch09", .trick = "Ch2J", .played = "Ch5A"},
                     "Ch10"}));

// Fourth position: the trick holds three cards, and the second of them is the partner's. The
// "partner winning" cases show this: in Ch09 Ch4K Ch2J the King wins, and in Ch5A Pi09 Ch4K the
// nine of trumps wins. The other cases have the lead or the third card winning.
INSTANTIATE_TEST_SUITE_P(
    Fourth, Decisions,
    ::testing::Values(
        DecisionCase{"partner winning: the ten before the ace",
                     {.trump = "Pi", .hand = "Ch5A Ch10 Kr09", .trick = "Ch09 Ch4K Ch2J"}, "Ch10"},
        DecisionCase{"partner winning by trump: points of the led suit",
                     {.trump = "Pi", .hand = "Ch10 Ch2J", .trick = "Ch5A Pi09 Ch4K"}, "Ch10"},
        DecisionCase{"partner winning, void: a sparing trump",
                     {.trump = "Pi", .hand = "Pi4K Pi3Q Pi09 Kr10", .trick = "Ch09 Ch5A Ch2J"},
                     "Pi09"},
        DecisionCase{"partner winning, void without trumps: a gift",
                     {.trump = "Pi", .hand = "Bu4K Kr10", .trick = "Ch09 Ch5A Ch2J"}, "Kr10"},
        DecisionCase{"opponent winning with the King: the ace",
                     {.trump = "Pi", .hand = "Ch5A Ch09 Kr09", .trick = "Ch4K Ch2J Ch3Q"},
                     "Ch5A"},
        DecisionCase{"opponent trumped: the lowest of the led suit",
                     {.trump = "Pi", .hand = "Ch5A Ch09 Pi10", .trick = "Ch4K Ch2J Pi09"},
                     "Ch09"},
        DecisionCase{"opponent's King of trumps cannot be beaten: the nine of trumps",
                     {.trump = "Pi", .hand = "Pi3Q Pi09 Kr09", .trick = "Ch10 Ch09 Pi4K"},
                     "Pi09"},
        DecisionCase{"opponent's Queen of trumps: over-trump with the highest",
                     {.trump = "Pi", .hand = "Pi5A Pi4K Pi09 Kr09", .trick = "Ch10 Ch09 Pi3Q"},
                     "Pi5A"},
        DecisionCase{"opponent winning, neither suit nor trump: the lowest card",
                     {.trump = "Pi", .hand = "Kr10 Bu3Q", .trick = "Ch10 Ch09 Ch2J"}, "Bu3Q"},
        DecisionCase{"opponent winning, highest of the suit too low: the lowest",
                     {.trump = "Pi", .hand = "Ch3Q Ch09", .trick = "Ch10 Ch2J Ch5A"},
                     "Ch09"}));

// Third position: the trick holds the partner's lead and then an opponent's card. The letter and
// number prefixes in the labels are only text naming a branch; a case is judged solely by its
// expected card. Several cases come in pairs that differ only in the played list, such as King
// played or out, or the ace played or out, so that one fact alone moves the choice.
INSTANTIATE_TEST_SUITE_P(
    Third, Decisions,
    ::testing::Values(
        DecisionCase{"ace of trumps led, ten followed, Q-9, King played: the nine",
                     {.trump = "Pi", .hand = "Pi3Q Pi09 Ch09", .trick = "Pi5A Pi10", .played = "Pi4K"},
                     "Pi09"},
        DecisionCase{"ace of trumps led, ten followed, Q-9, King out: the Queen",
                     {.trump = "Pi", .hand = "Pi3Q Pi09 Ch09", .trick = "Pi5A Pi10"}, "Pi3Q"},
        DecisionCase{"ace of trumps led, Jack followed, K-Q-9: the nine",
                     {.trump = "Pi", .hand = "Pi4K Pi3Q Pi09", .trick = "Pi5A Pi2J"}, "Pi09"},
        DecisionCase{"King of trumps led, ten followed, A-Q-9: the ace",
                     {.trump = "Pi", .hand = "Pi5A Pi3Q Pi09", .trick = "Pi4K Pi10"}, "Pi5A"},
        DecisionCase{"King of trumps led, ten followed, Q-9: the nine",
                     {.trump = "Pi", .hand = "Pi3Q Pi09", .trick = "Pi4K Pi10"}, "Pi09"},
        DecisionCase{"nine of trumps led, Queen followed, K-J: the King",
                     {.trump = "Pi", .hand = "Pi4K Pi2J", .trick = "Pi09 Pi3Q"}, "Pi4K"},
        DecisionCase{"nine of trumps led, Queen followed, 10-K-J: the King",
                     {.trump = "Pi", .hand = "Pi10 Pi4K Pi2J", .trick = "Pi09 Pi3Q"}, "Pi4K"},
        DecisionCase{"nine of trumps led, Queen followed, 10-J: the lowest",
                     {.trump = "Pi", .hand = "Pi10 Pi2J", .trick = "Pi09 Pi3Q"}, "Pi2J"},
        DecisionCase{"nine of trumps led, Jack followed, 10-K-Q: the ten",
                     {.trump = "Pi", .hand = "Pi10 Pi4K Pi3Q", .trick = "Pi09 Pi2J"}, "Pi10"},
        DecisionCase{"Jack of trumps led, nine followed, 10-K-Q: the ten",
                     {.trump = "Pi", .hand = "Pi10 Pi4K Pi3Q", .trick = "Pi2J Pi09"}, "Pi10"},
        DecisionCase{"Jack of trumps led, nine followed, 10-K: the lowest",
                     {.trump = "Pi", .hand = "Pi10 Pi4K", .trick = "Pi2J Pi09"}, "Pi4K"},
        DecisionCase{"ten of trumps led, ace followed, K-9: the nine",
                     {.trump = "Pi", .hand = "Pi4K Pi09", .trick = "Pi10 Pi5A"}, "Pi09"},
        DecisionCase{"ace of trumps led and followed, no trump: a gift",
                     {.trump = "Pi", .hand = "Kr10 Bu4K Bu09", .trick = "Pi5A Pi09"}, "Kr10"},
        DecisionCase{"King of trumps led and followed, no trump: the lowest card",
                     {.trump = "Pi", .hand = "Kr10 Bu4K Bu09", .trick = "Pi4K Pi09"}, "Bu09"},
        DecisionCase{"A: trump led, opponent void: the lowest trump",
                     {.trump = "Pi", .hand = "Pi10 Pi2J Ch09", .trick = "Pi4K Ch5A"}, "Pi2J"},
        DecisionCase{"A: master lead, no trump: a gift",
                     {.trump = "Pi", .hand = "Kr10 Bu09", .trick = "Pi5A Ch09"}, "Kr10"},
        DecisionCase{"A: lead not master, no trump: the lowest card",
                     {.trump = "Pi", .hand = "Kr10 Bu09", .trick = "Pi4K Ch09"}, "Bu09"},
        DecisionCase{"B4: ace of hearts led, nine followed: the ten",
                     {.trump = "Pi", .hand = "Ch10 Ch4K", .trick = "Ch5A Ch09"}, "Ch10"},
        DecisionCase{"B3: King led, ace followed: the nine",
                     {.trump = "Pi", .hand = "Ch10 Ch09", .trick = "Ch4K Ch5A"}, "Ch09"},
        DecisionCase{"B2: void, ten and nine of trumps with their ace out: the ten",
                     {.trump = "Pi", .hand = "Pi10 Pi09 Kr09", .trick = "Ch4K Ch2J"}, "Pi10"},
        DecisionCase{"B2: void, ten and nine of trumps with their ace played: the nine",
                     {.trump = "Pi", .hand = "Pi10 Pi09 Kr09", .trick = "Ch4K Ch2J", .played = "Pi5A"},
                     "Pi09"},
        DecisionCase{"B2: void, three trumps: the lowest",
                     {.trump = "Pi", .hand = "Pi10 Pi2J Pi09", .trick = "Ch4K Ch2J"}, "Pi09"},
        DecisionCase{"B1: void, all trumps played, master lead: a gift",
                     {.trump = "Pi",
                      .hand = "Kr10 Bu09",
                      .trick = "Ch5A Ch2J",
                      .played = "Pi09 Pi2J Pi3Q Pi4K Pi10 Pi5A"},
                     "Kr10"},
        DecisionCase{"B1: void, a trump still out: the lowest card",
                     {.trump = "Pi", .hand = "Kr10 Bu09", .trick = "Ch5A Ch2J", .played = "Pi09 Pi2J Pi3Q Pi4K Pi10"},
                     "Bu09"},
        DecisionCase{"B5: ten led, its ace out: the lowest",
                     {.trump = "Pi", .hand = "Ch4K Ch2J", .trick = "Ch10 Ch09"}, "Ch2J"},
        DecisionCase{"B5: ten led, its ace played: the highest",
                     {.trump = "Pi", .hand = "Ch4K Ch2J", .trick = "Ch10 Ch09", .played = "Ch5A"},
                     "Ch4K"},
        DecisionCase{"B6: master ten held",
                     {.trump = "Pi", .hand = "Ch10 Ch2J", .trick = "Ch3Q Ch09", .played = "Ch5A"},
                     "Ch10"},
        DecisionCase{"B7: ten held, ace out: the lowest",
                     {.trump = "Pi", .hand = "Ch10 Ch2J", .trick = "Ch3Q Ch09"}, "Ch2J"},
        DecisionCase{"B: opponent threw another suit: the lowest",
                     {.trump = "Pi", .hand = "Ch10 Ch09", .trick = "Ch4K Bu5A"}, "Ch09"},
        DecisionCase{"C: opponent trumped with the Queen, K-9 of trumps: over-trump with the King",
                     {.trump = "Pi", .hand = "Pi4K Pi09 Kr09", .trick = "Ch09 Pi3Q"}, "Pi4K"},
        DecisionCase{"C: opponent trumped with the Queen, J-9 of trumps: the nine",
                     {.trump = "Pi", .hand = "Pi2J Pi09 Kr09", .trick = "Ch09 Pi3Q"}, "Pi09"},
        DecisionCase{"C: holding the led suit: its lowest",
                     {.trump = "Pi", .hand = "Ch5A Ch2J Pi5A", .trick = "Ch09 Pi3Q"}, "Ch2J"},
        DecisionCase{"C: neither suit nor trump: the lowest card",
                     {.trump = "Pi", .hand = "Kr5A Bu3Q", .trick = "Ch09 Pi3Q"}, "Bu3Q"}));

}  // namespace
}  // namespace belvane::testing

namespace belvane::testing {
namespace {

// A state whose card masks disagree with its slots (never made by the engine) must still
// give a legal card, by the fallback if need be.
TEST(ComputerPlayerGuard, MasksOutOfStepWithSlotsStillGiveALegalCard) {
  // One corrupted table: a normal scene, plus a card set in the seat's mask that no hand slot
  // holds.
  struct Corrupt {
    Scene scene;
    // The phantom is added only to the mask, never to a slot, so any rule that trusts the mask
    // goes looking for a card that is not there.
    const char* phantom;  // a card the mask claims but no slot holds
  };
  // Each case aims the phantom at a different rule. The first claims a higher heart over a led
  // Jack, and the second a trump while the hand is void in the led suit. The third claims an ace
  // on a lead, and the fourth the King of trumps while trumps are being played.
  const Corrupt cases[] = {
      {{.trump = "Pi", .hand = "Ch09 Kr2J", .trick = "Ch2J"}, "Ch5A"},
      {{.trump = "Pi", .hand = "Kr2J Bu09", .trick = "Ch2J"}, "Pi10"},
      {{.trump = "Pi", .hand = "Kr2J Bu09"}, "Ch5A"},
      {{.trump = "Pi", .hand = "Ch09 Kr2J", .trick = "Pi5A Pi09"}, "Pi4K"},
  };
  // One ComputerPlayer is kept for the whole loop so its fallback count adds up across cases. The
  // local counter below has to match it after every case.
  ComputerPlayer seat;  // the engine's path: the slot alone, and a count of fallbacks
  // Counts how many cases DecideForSeat settled with the fallback rule.
  std::uint64_t fallbacks = 0;
  for (const Corrupt& c : cases) {
    TTableState st = MakeState(c.scene);
    // The phantom's bit is ORed into the mask of the seat to play. The slots stay as MakeState
    // filled them, so the mask now claims one card more than the hand holds.
    st.HandMask[st.SeatToPlay] |= 1u << CardBit(CardFromPictureName(c.phantom));
    const Choice choice = DecideForSeat(st);
    // A slot of 0 names no card, so the legality and agreement checks below would mean nothing.
    // The ASSERT ends the test instead of carrying on.
    ASSERT_GE(choice.slot, 1) << c.phantom;
    // Legality is judged on the corrupted table. The chosen slot has to hold a real card that the
    // play rules allow, whatever the mask claims.
    EXPECT_FALSE(IsIllegalFor(st, st.SeatToPlay, choice.slot)) << c.phantom << " " << choice.rule;
    // The engine goes through ChooseSlot, which has to land on the same slot as DecideForSeat on
    // an identical table.
    EXPECT_EQ(seat.ChooseSlot(st), choice.slot) << c.phantom;
    // The seat's count must rise exactly when the decision fell back. A count that stays put or
    // rises on a normal rule fails the check on the next line.
    if (choice.rule == kFallbackRule) ++fallbacks;
    EXPECT_EQ(seat.Fallbacks(), fallbacks) << c.phantom;
  }
  // Without this check, the test would still pass if every corrupted table happened to be handled
  // by a normal rule, and the fallback itself would go untested.
  EXPECT_GT(fallbacks, 0u);  // the cases reach the fallback
}

// The decision is looked up by trick position: a position outside 1..4 names no slot and
// reads nothing beyond the lookup.
TEST(ComputerPlayerGuard, TrickPositionOutsideOneToFourNamesNoSlot) {
  // Zero and everything above four are tried, including 255, the largest value the byte field
  // holds once cast.
  for (const int pos : {0, 5, 6, 255}) {
    // The state is built afresh for each position, so an earlier overwrite cannot leak into the
    // next case.
    TTableState st = MakeState({.trump = "Pi", .hand = "Ch09 Kr2J"});
    // Only the trick position is corrupted. The hand, trump and mask stay consistent.
    st.TrickPos = static_cast<std::uint8_t>(pos);
    const Choice choice = DecideForSeat(st);
    // Slot 0 is the no-card answer: no rule ran, so nothing in the hand was chosen.
    EXPECT_EQ(choice.slot, 0) << pos;
    // The reason is a fixed text, so it can be told apart from every real rule and from
    // kFallbackRule.
    EXPECT_EQ(choice.rule, "no trick position") << pos;
    // A fresh seat for each position, so any fallback counted here belongs to this position alone.
    ComputerPlayer seat;
    // ChooseSlot passes the no-card answer through unchanged, without substituting a card of its
    // own.
    EXPECT_EQ(seat.ChooseSlot(st), 0) << pos;
    // A missing trick position is not counted as a fallback. The fallback count goes up only when
    // a rule ran and failed to find a card.
    EXPECT_EQ(seat.Fallbacks(), 0u) << pos;
  }
}

}  // namespace
}  // namespace belvane::testing
