// Trump choice, legality, trick winners, marriages and deal scoring on scripted positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine_fixture.h"

namespace belvane {
namespace {
using testing::C;
using testing::RecordingObserver;
using testing::SetHand;
using testing::SlotOf;

// Each case is run through SetHand, which sorts the hand, so "hand order" in the notes means
// sorted order, not the listed one. Both the table-driven and the rule-by-rule choosers must give
// the same suit.
TEST(ComputerTrump, FirstRuleThatApplies) {
  struct Case { const char* cards[3]; std::uint8_t trump; };
  const Case cases[] = {
      {{"Ch4K", "Ch3Q", "Pi5A"}, kHearts},    // marriage over an ace
      {{"Kr5A", "Kr09", "Bu4K"}, kClubs},     // ace with another card of its suit
      {{"Ch5A", "Pi5A", "Bu09"}, kHearts},    // first ace in hand order
      {{"Ch09", "Kr2J", "Kr3Q"}, kClubs},     // c2 and c3 share a suit
      {{"Bu09", "Bu10", "Kr2J"}, kDiamonds},  // hand order Kr2J Bu09 Bu10: c2 and c3
      {{"Kr4K", "Bu4K", "Ch10"}, kClubs},     // first king in hand order
      {{"Ch10", "Kr2J", "Pi09"}, kHearts},    // no king or queen: the ten
      {{"Ch09", "Kr2J", "Pi3Q"}, kSpades},    // queen before jack and nine
  };
  for (const Case& c : cases) {
    TTableState st;
    SetHand(st, 1, {c.cards[0], c.cards[1], c.cards[2]});
    // Reads the first three slots after sorting, so ComputerTrump sees the cards in hand order.
    const TCardCode hand[3] = {st.HandCards[1][1], st.HandCards[1][2], st.HandCards[1][3]};
    EXPECT_EQ(ComputerTrump(hand), c.trump) << c.cards[0] << " " << c.cards[1] << " " << c.cards[2];
    EXPECT_EQ(ComputerTrumpByRules(hand), c.trump) << c.cards[0] << " " << c.cards[1] << " " << c.cards[2];
  }
}

// 26 slot values cubed gives 17576 triples. These cover inputs a sorted deal never produces, so
// the two functions must agree outside the normal case too.
TEST(ComputerTrump, AnyThreeSlotsGiveWhatTheRulesInTurnGive) {
  // Every ordered choice of three slots among the 24 cards, an empty slot and a stray byte
  // pair: sorted first packets, unsorted slots, repeats and gaps.
  std::vector<TCardCode> slots;
  // b % 6 + 1 walks the six ranks and b / 6 walks the four suits, so all 24 cards appear once.
  for (int b = 0; b < 24; ++b) slots.push_back(MakeCard(b % 6 + 1, kSuits[static_cast<std::size_t>(b / 6)]));
  slots.push_back(kEmptyCard);
  // A rank byte that names no card, with a real suit.
  slots.push_back(TCardCode{'X', kHearts});
  int failures = 0;
  for (TCardCode x : slots)
    for (TCardCode y : slots)
      for (TCardCode z : slots) {
        const TCardCode hand[3] = {x, y, z};
        // Every mismatch is counted, but only the first five are reported, which keeps the output
        // readable if the two functions diverge widely.
        if (ComputerTrump(hand) != ComputerTrumpByRules(hand) && ++failures <= 5)
          ADD_FAILURE() << CardPictureName(x) << " " << CardPictureName(y) << " " << CardPictureName(z);
      }
  EXPECT_EQ(failures, 0);
}

// Sets a trick in progress with `led` led and the local player to follow.
TTableState FollowState(const char* led, std::uint8_t trump, std::initializer_list<const char*> hand) {
  // The led card sits in trick position 1, and TrickPos 2 means the next card played goes to
  // position 2.
  TTableState st;
  st.TrumpSuit = trump;
  SetHand(st, 4, hand);
  st.TrickCards[1] = C(led);
  st.LedSuit = st.TrickCards[1].suit;
  st.TrickPos = 2;
  st.SeatToPlay = 4;
  return st;
}

// A seat must follow the led suit. Without it, it must trump. Without either, any card is legal.
// The last case shows that following suit does not require beating the led card.
TEST(Legality, MustFollowSuitElseTrumpElseAnything) {
  struct Case { const char* led; std::uint8_t trump; std::vector<const char*> hand; std::vector<const char*> legal; };
  const std::vector<Case> cases = {
      {"Ch5A", kSpades, {"Ch09", "Pi5A", "Kr4K"}, {"Ch09"}},
      {"Ch5A", kSpades, {"Pi5A", "Kr4K"}, {"Pi5A"}},
      {"Ch5A", kSpades, {"Kr4K", "Bu3Q"}, {"Kr4K", "Bu3Q"}},
      {"Pi5A", kSpades, {"Pi09", "Ch5A"}, {"Pi09"}},
      {"Pi5A", kSpades, {"Ch5A", "Kr4K"}, {"Ch5A", "Kr4K"}},
      {"Ch10", kSpades, {"Ch09", "Ch5A", "Pi09"}, {"Ch09", "Ch5A"}},  // no duty to head the trick
  };
  for (const Case& c : cases) {
    TTableState st;
    st.TrumpSuit = c.trump;
    // All six slots are cleared first, because hands here are shorter than six and stale slots
    // would otherwise stay.
    for (int k = 1; k <= 6; ++k) st.HandCards[4][k] = kEmptyCard;
    for (std::size_t i = 0; i < c.hand.size(); ++i) st.HandCards[4][i + 1] = C(c.hand[i]);
    SortHand(st, 4);
    st.TrickCards[1] = C(c.led);
    st.LedSuit = st.TrickCards[1].suit;
    st.TrickPos = 2;
    for (const char* card : c.hand) {
      const bool expectLegal = std::find_if(c.legal.begin(), c.legal.end(), [&](const char* l) {
                                 return std::string(l) == card;
                               }) != c.legal.end();
      // The slot is looked up after sorting, since SortHand may have moved the card.
      EXPECT_EQ(!IsIllegalFor(st, 4, SlotOf(st, 4, card)), expectLegal) << c.led << " / " << card;
    }
  }
}

// Slot 2 is empty because the hand holds one card. Slots 0 and 7 lie outside 1..6, and seat 5 lies
// outside the four seats.
TEST(Legality, EmptyAndOutOfRangeSlotsAreNeverLegal) {
  TTableState st = FollowState("Ch5A", kSpades, {"Ch09"});
  EXPECT_TRUE(IsIllegalFor(st, 4, 2));
  EXPECT_TRUE(IsIllegalFor(st, 4, 0));
  EXPECT_TRUE(IsIllegalFor(st, 4, 7));
  EXPECT_TRUE(IsIllegalFor(st, 5, 1));
}

// Plays a whole trick from the given seat and returns the engine state after EndTrick.
struct TrickCase {
  std::uint8_t trump;
  int leader;
  std::vector<const char*> cards;  // in order of play
  // Seat number of the expected winner. points is the sum of the four cards, credited to the
  // winner's team.
  int winner;
  int points;
};

// A trick about to be led by `leader`, in play with `trump` as trump.
void OpenTrick(TTableState& st, std::uint8_t trump, int leader) {
  // TrickPos 1 with SeatToPlay equal to TrickLeader means no card is on the table yet.
  st.TableActive = true;
  st.TrumpSuit = trump;
  st.Phase = Phase::Play;
  st.TrickPos = 1;
  st.SeatToPlay = st.TrickLeader = static_cast<std::uint8_t>(leader);
}

// Every seat in turn plays its first card, and the trick ends.
void PlayFirstCards(TEngine& e, const TTableState& st) {
  // The engine advances SeatToPlay after each card, so reading it from the shared state on each
  // pass follows the play order from the leader.
  for (int i = 0; i < 4; ++i) EngineProbe::PlayCard(e, st.SeatToPlay, 1, false);
  EngineProbe::EndTrick(e, false);
}

TEST(TrickWinner, ScoringPicksThePlaceTheRuleNamesInRandomTricks) {
  // Complete tricks of four different cards with random trumps and leaders: the trick goes to the
  // seat of TrickWinnerPosition, with the four points.
  std::mt19937 rng(2026);
  for (int round = 0; round < 3000; ++round) {
    std::array<int, 24> bits{};
    for (int b = 0; b < 24; ++b) bits[static_cast<std::size_t>(b)] = b;
    // Shuffling 24 distinct indices and taking four guarantees four different cards in the trick.
    std::shuffle(bits.begin(), bits.end(), rng);
    TTableState st;
    TEngine e(st);
    st.TrumpSuit = kSuits[rng() % 4];
    st.TrickLeader = static_cast<std::uint8_t>(rng() % 4 + 1);
    int points = 0;
    for (std::size_t p = 1; p <= 4; ++p) {
      const int b = bits[p];
      st.TrickCards[p] = MakeCard(b % 6 + 1, kSuits[static_cast<std::size_t>(b / 6)]);
      st.TrickStrength[p] = static_cast<std::uint8_t>(b % 6 + 1);
      st.TrickPoints[p] = CardPoints(st.TrickCards[p].rank);
      points += st.TrickPoints[p];
    }
    st.LedSuit = st.TrickCards[1].suit;
    // TrickPos 5 marks the trick as complete, so EndTrick settles it directly.
    st.TrickPos = 5;
    st.HandCount[1] = 1;  // the deal goes on
    const int leader = st.TrickLeader;
    // Gives the trick position (1..4) of the winning card. SeatAtTrickPos turns it into a seat,
    // counting from the leader.
    const int place = TrickWinnerPosition(st.TrickCards, st.TrickStrength, st.TrumpSuit, st.LedSuit);
    EngineProbe::EndTrick(e, false);
    ASSERT_EQ(st.TrickLeader, SeatAtTrickPos(leader, place)) << "round " << round;
    EXPECT_EQ(st.TeamPoints[static_cast<std::size_t>(TeamOf(st.TrickLeader))], points);
  }
}

TEST(TrickWinner, TrumpBeatsLedSuitAndOffSuitsNeverWin) {
  // Case 1: the king of trumps beats the nine of trumps and the led ace, 11 + 10 + 0 + 4 points.
  // Case 2: nobody follows clubs or trumps, so the led nine wins 32. Case 4: seat 4 leads, so the
  // winning jack of trumps is played in position 4, by seat 3.
  const TrickCase cases[] = {
      {kSpades, 1, {"Ch5A", "Ch10", "Pi09", "Pi4K"}, 4, 11 + 10 + 0 + 4},
      {kSpades, 2, {"Kr09", "Bu5A", "Ch5A", "Bu10"}, 2, 32},
      {kHearts, 3, {"Kr10", "Kr5A", "Kr09", "Kr2J"}, 4, 23},
      {kHearts, 4, {"Bu09", "Bu10", "Ch09", "Ch2J"}, 3, 12},
  };
  for (const TrickCase& c : cases) {
    TTableState st;
    TEngine e(st);
    OpenTrick(st, c.trump, c.leader);
    st.TableLeader = static_cast<std::uint8_t>(c.leader);
    for (int i = 0; i < 4; ++i) {
      const int seat = SeatAtTrickPos(c.leader, i + 1);
      // The extra card keeps each hand from emptying, so EndTrick leaves the deal running and the
      // phase becomes TrickDone instead of DealOver.
      SetHand(st, seat, {c.cards[static_cast<std::size_t>(i)], "Pi3Q"});
    }
    for (int i = 0; i < 4; ++i) {
      const int seat = st.SeatToPlay;
      EngineProbe::PlayCard(e, seat, SlotOf(st, seat, c.cards[static_cast<std::size_t>(i)]), false);
    }
    ASSERT_EQ(st.TrickPos, 5);
    EngineProbe::EndTrick(e, false);
    EXPECT_EQ(st.TrickLeader, c.winner);
    EXPECT_EQ(st.TeamPoints[TeamOf(c.winner)], c.points);
    // Teams are numbered 1 and 2, so 3 − team is the other team, which must get nothing.
    EXPECT_EQ(st.TeamPoints[3 - TeamOf(c.winner)], 0);
    EXPECT_EQ(st.Phase, Phase::TrickDone);
  }
}

// A position in play with full control of the hands.
class DealFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The observer must be attached before any play, or the marriages, sounds and plates go
    // unrecorded.
    e.SetObserver(&obs);
    st.TableActive = true;
    st.Phase = Phase::Play;
    st.TrickPos = 1;
  }
  void Lead(int seat) { st.SeatToPlay = st.TrickLeader = st.TableLeader = static_cast<std::uint8_t>(seat); }
  bool Play(const char* card) {
    const int seat = st.SeatToPlay;
    const bool r = EngineProbe::PlayCard(e, seat, SlotOf(st, seat, card), false);
    // EndTrick runs after a complete trick, and also after a card whose PlayCard returns true. The
    // MarriageReachingSixtySix test shows this happens when a marriage lifts a team to 66
    // mid-trick.
    if (st.TrickPos == 5 || r) EngineProbe::EndTrick(e, r);
    return r;
  }
  TTableState st;
  TEngine e{st};
  RecordingObserver obs;
};

// Seat 1 leads the king of trumps while holding the queen, which is forty. Team 1 has no points
// yet, so the forty is held in PendingMarriage. Seat 2's ace takes the first trick for team 2,
// leaving team 1's forty still pending.
TEST_F(DealFixture, MarriageWithNoPointsWaitsForTheTeamsFirstTrick) {
  st.TrumpSuit = kSpades;
  SetHand(st, 1, {"Pi4K", "Pi3Q", "Ch09"});
  SetHand(st, 2, {"Pi5A", "Kr09", "Ch2J"});
  SetHand(st, 3, {"Pi09", "Ch10", "Bu09"});
  SetHand(st, 4, {"Pi2J", "Ch3Q", "Bu2J"});
  Lead(1);
  Play("Pi4K");  // forty, team 1 has no points yet
  EXPECT_EQ(st.LastMarriage, 2);
  EXPECT_EQ(st.PendingMarriage[1], 40);
  EXPECT_EQ(st.TeamPoints[1], 0);
  ASSERT_EQ(obs.marriages.size(), 1u);
  EXPECT_EQ(obs.marriages.back(), (testing::Marriage{1, testing::C("Pi4K"), 40}));
  EXPECT_EQ(obs.sounds.back(), Sound::WSays40);
  Play("Pi5A");
  Play("Pi09");
  Play("Pi2J");
  EXPECT_EQ(st.TrickLeader, 2);
  EXPECT_EQ(st.TeamPoints[2], 4 + 11 + 0 + 2);
  EXPECT_EQ(st.PendingMarriage[1], 40);  // still waiting
  EngineProbe::CollectTrick(e, false);
  // Seat 2 leads a heart; seat 3 takes it with the ten: 10 + 2 + ... points, then the forty.
  Play("Ch2J");
  Play("Ch10");
  Play("Ch3Q");
  Play("Ch09");
  EXPECT_EQ(st.TrickLeader, 3);
  EXPECT_EQ(st.TeamPoints[1], 2 + 10 + 3 + 0 + 40);
  EXPECT_EQ(st.PendingMarriage[1], 0);
}

// Seat 4's nine of trumps wins a trick worth zero points. Team 2 still has 0, so its pending
// twenty stays pending. Seat 1 holds a heart marriage but leads a club, so nothing is announced.
TEST_F(DealFixture, FourNinesKeepAMarriagePending) {
  st.TrumpSuit = kSpades;
  SetHand(st, 1, {"Kr09", "Ch4K", "Ch3Q"});
  SetHand(st, 2, {"Bu09", "Bu5A"});
  SetHand(st, 3, {"Ch09", "Bu10"});
  SetHand(st, 4, {"Pi09", "Bu2J"});
  st.PendingMarriage[2] = 20;
  Lead(1);
  Play("Kr09");
  Play("Bu09");
  Play("Ch09");
  Play("Pi09");
  EXPECT_EQ(st.TrickLeader, 4);
  EXPECT_EQ(st.TeamPoints[2], 0);
  EXPECT_EQ(st.PendingMarriage[2], 20);
}

// Seat 2 leads the queen of hearts with the king in hand: twenty, and 50 + 20 = 70 reaches 66 with
// one card on the table. Team 1 has 20 points, inside 1..32, so the deal is worth 2 game points.
TEST_F(DealFixture, MarriageReachingSixtySixEndsTheDealMidTrick) {
  st.TrumpSuit = kSpades;
  SetHand(st, 2, {"Ch3Q", "Ch4K", "Kr09"});
  SetHand(st, 3, {"Ch09", "Bu09", "Kr10"});
  SetHand(st, 4, {"Ch5A", "Bu10", "Kr2J"});
  SetHand(st, 1, {"Ch10", "Bu5A", "Kr3Q"});
  st.TeamPoints[2] = 50;
  st.TeamPoints[1] = 20;
  Lead(2);
  EXPECT_TRUE(Play("Ch3Q"));
  EXPECT_EQ(st.TeamPoints[2], 70);
  EXPECT_EQ(st.Phase, Phase::DealOver);
  EXPECT_EQ(st.TrickPos, 2);                 // one card on the table
  EXPECT_EQ(st.TrickCards[1], C("Ch3Q"));
  EXPECT_EQ(st.DealLoser, 1);
  EXPECT_EQ(st.DealGamePoints, 2);           // loser has 1..32
  ASSERT_FALSE(obs.plates.empty());
  const PlateText& said = obs.plates.front().second;
  EXPECT_EQ(obs.plates.front().first, 2);
  EXPECT_EQ(said.count, 2);
  EXPECT_EQ(said.parts[0], Msg::SayTwenty);
  EXPECT_EQ(said.parts[1], Msg::SayICloseGame);
  EXPECT_EQ(said.separator, ". ");
}

// Playing the queen second in a trick announces nothing. Once the queen is gone, leading the king
// announces nothing either.
TEST_F(DealFixture, NoAnnouncementForASecondCardOrAMarriageAlreadyBroken) {
  st.TrumpSuit = kSpades;
  SetHand(st, 1, {"Kr09"});
  SetHand(st, 2, {"Kr4K", "Kr3Q"});
  SetHand(st, 3, {"Kr10"});
  SetHand(st, 4, {"Kr5A"});
  Lead(1);
  Play("Kr09");
  Play("Kr3Q");  // second in the trick: nothing
  EXPECT_EQ(st.LastMarriage, 0);
  EXPECT_EQ(st.PendingMarriage[2], 0);
  Play("Kr10");
  Play("Kr5A");
  EngineProbe::CollectTrick(e, false);
  // Seat 4 took the trick with the ace, so it is due to lead next.
  EXPECT_EQ(st.SeatToPlay, 4);
  st.SeatToPlay = st.TrickLeader = 2;  // let seat 2 lead its king now
  Play("Kr4K");
  EXPECT_EQ(st.LastMarriage, 0);
}

// Every hand holds one card, so this trick is the last. Seat 2's ace takes it for team 2, and team
// 1 loses the deal however many points it has. 0 points give 3 game points, 1..32 give 2, and 33
// or more give 1.
TEST(DealPoints, ByTheLosersPoints) {
  struct Case { int loserPoints; int gamePoints; };
  const Case cases[] = {{0, 3}, {1, 2}, {32, 2}, {33, 1}, {60, 1}};
  for (const Case& c : cases) {
    TTableState st;
    TEngine e(st);
    OpenTrick(st, kSpades, 2);
    st.TeamPoints[1] = static_cast<std::uint8_t>(c.loserPoints);
    st.TeamPoints[2] = 10;
    testing::SetHand(st, 2, {"Pi5A"});
    testing::SetHand(st, 3, {"Ch09"});
    testing::SetHand(st, 4, {"Pi09"});
    testing::SetHand(st, 1, {"Kr09"});
    PlayFirstCards(e, st);
    EXPECT_EQ(st.Phase, Phase::DealOver) << c.loserPoints;
    EXPECT_EQ(st.DealLoser, 1);
    EXPECT_EQ(st.DealGamePoints, c.gamePoints) << c.loserPoints;
  }
}

TEST(DealPoints, LastTrickDecidesWhenNobodyHasSixtySix) {
  TTableState st;
  TEngine e(st);
  OpenTrick(st, kSpades, 1);
  // Seat 2's ace adds 11, bringing team 2 from 49 to 60. Neither team reaches 66, so the last
  // trick decides: team 1 loses with 60 and concedes 1 game point.
  st.TeamPoints = {0, 60, 60 - 11};
  testing::SetHand(st, 1, {"Kr09"});
  testing::SetHand(st, 2, {"Kr5A"});
  testing::SetHand(st, 3, {"Ch09"});
  testing::SetHand(st, 4, {"Bu09"});
  PlayFirstCards(e, st);
  EXPECT_EQ(st.TeamPoints[1], 60);
  EXPECT_EQ(st.TeamPoints[2], 60);
  EXPECT_EQ(st.DealLoser, 1);
  EXPECT_EQ(st.DealGamePoints, 1);
}

TEST(ScoreDeal, ShortGameCapsAtEightAndNormalGameDoesNot) {
  struct Case { bool shortGame; int before; int won; int after; Phase phaseAfter; };
  // Team 2 wins the deal, since seat 1's team is the loser. In a short game, 7 + 3 is capped at 8.
  // In a normal game, 9 + 3 stays 12. 9 < 10 and 7 < 8 leave the game running.
  const Case cases[] = {{true, 7, 3, 8, Phase::GameOver},
                        {false, 9, 3, 12, Phase::GameOver},
                        {false, 6, 3, 9, Phase::NextDeal},
                        {true, 5, 2, 7, Phase::NextDeal}};
  for (const Case& c : cases) {
    TTableState st;
    TEngine e(st);
    st.TableActive = true;
    st.ShortGame = c.shortGame;
    st.GameTarget = c.shortGame ? 8 : 10;
    st.GamePoints[2] = c.before;
    st.DealLoser = 1;
    st.DealGamePoints = static_cast<std::uint8_t>(c.won);
    st.Phase = Phase::DealOver;
    st.PendingMarriage = {0, 20, 40};
    EngineProbe::ScoreDeal(e, true);
    EXPECT_EQ(st.GamePoints[2], c.after);
    EXPECT_EQ(st.Phase, c.phaseAfter);
    EXPECT_EQ(st.GameFinished, c.phaseAfter == Phase::GameOver);
    // Scoring a deal clears both teams' pending marriages, whether or not the game ends.
    EXPECT_EQ(st.PendingMarriage[1] + st.PendingMarriage[2], 0);
  }
}

}  // namespace
}  // namespace belvane
