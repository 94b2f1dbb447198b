// The deal review: a scripted deal whose one blunder costs two game points, the solver's own
// line reviewed without a single loss, and records that do not replay refused.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "ai/deal_review.h"
#include "engine/shuffle.h"
#include "table_builder.h"

namespace belvane::testing {
namespace {

// Builds a hand mask: each parsed card sets bit CardBit(c), so a name given twice still sets only
// one bit.
std::uint32_t MaskOf(std::string_view names) {
  std::uint32_t m = 0;
  for (TCardCode c : ParseCards(names)) m |= 1u << CardBit(c);
  return m;
}

// Keeps the order of the names, because a record's plays are replayed in sequence, each one as its
// card's bit number.
std::vector<std::int8_t> PlaysOf(std::string_view names) {
  std::vector<std::int8_t> out;
  for (TCardCode c : ParseCards(names)) out.push_back(static_cast<std::int8_t>(CardBit(c)));
  return out;
}

// Hearts trump, seat 1 leads. Seat 4 wins the first four tricks with its kings (team 2: 36,
// team 1: 0) and then leads the ten of spades: seat 1 trumps it (team 1: 42), and team 2 wins
// the deal with the last trick, 78:42, for one game point. The ace of trumps instead takes
// 42 at once: 78:0, three game points.
DealRecord BlunderDeal() {
  DealRecord d;
  d.dealNumber = 3;
  d.starter = 1;
  d.trump = kHearts;
  d.hands[1] = MaskOf("Kr3Q Bu3Q Pi3Q Ch3Q Ch10 Kr10");
  d.hands[2] = MaskOf("Kr09 Bu09 Pi09 Ch09 Bu5A Kr5A");
  d.hands[3] = MaskOf("Kr2J Bu2J Pi2J Ch2J Bu10 Pi5A");
  d.hands[4] = MaskOf("Kr4K Bu4K Pi4K Ch4K Ch5A Pi10");
  // Each group of four is one trick, starting with the seat that won the trick before (seat 1
  // leads the first trick).
  d.plays = PlaysOf(
      "Kr3Q Kr09 Kr2J Kr4K  Bu4K Bu3Q Bu09 Bu2J  Pi4K Pi3Q Pi09 Pi2J  Ch4K Ch3Q Ch09 Ch2J "
      "Pi10 Ch10 Bu5A Pi5A  Kr10 Kr5A Bu10 Ch5A");
  d.finished = true;
  return d;
}

TEST(DealReview, ABlunderShowsItsLossAndTheBetterCard) {
  solver::Solver s(14);
  const DealReview r = ReviewDeal(BlunderDeal(), s);
  ASSERT_TRUE(r.valid);
  EXPECT_EQ(r.dealNumber, 3);
  ASSERT_EQ(r.tricks.size(), 6u);
  const std::array<int, 6> winners{4, 4, 4, 4, 1, 4};
  const std::array<int, 6> leaders{1, 4, 4, 4, 4, 1};
  // The four king tricks score 9 each (36 to team 2), and the last two tricks score 42 each: 36 +
  // 42 + 42 = 120, split 78 for team 2 and 42 for team 1.
  const std::array<int, 6> points{9, 9, 9, 9, 42, 42};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(r.tricks[i].winner, winners[i]) << "trick " << i + 1;
    EXPECT_EQ(r.tricks[i].leader, leaders[i]) << "trick " << i + 1;
    EXPECT_EQ(r.tricks[i].points, points[i]) << "trick " << i + 1;
  }
  // Cards are stored by seat, so index 1 of the fifth trick is seat 1's trump on the led ten.
  EXPECT_EQ(CardOfId(r.tricks[4].cards[1]), CardFromPictureName("Ch10"));
  EXPECT_EQ(r.winnerTeam, 2);
  EXPECT_EQ(r.gamePoints, 1);
  EXPECT_EQ(r.points[1], 42);
  EXPECT_EQ(r.points[2], 78);
  EXPECT_TRUE(r.marriages.empty());

  const auto blunder = std::find_if(r.mistakes.begin(), r.mistakes.end(),
                                    [](const ReviewMistake& m) { return m.trick == 5; });
  ASSERT_NE(blunder, r.mistakes.end());
  EXPECT_EQ(blunder->seat, 4);
  EXPECT_EQ(CardOfId(blunder->played), CardFromPictureName("Pi10"));
  EXPECT_EQ(CardOfId(blunder->better), CardFromPictureName("Ch5A"));
  // Leading Ch5A would have brought 3 game points instead of the 1 scored, so 3 - 1 = 2 game
  // points were lost.
  EXPECT_EQ(blunder->gamePointsLost, 2);
  EXPECT_EQ(blunder->pointsLost, 0);
  // The last trick is forced: nobody could have done otherwise.
  for (const ReviewMistake& m : r.mistakes) EXPECT_LT(m.trick, 6);
}

TEST(DealReview, AMarriageIsListedWithItsTrickAndValue) {
  // Seat 1 leads the queen of clubs holding the king: twenty, counted once team 1 scores.
  DealRecord d = BlunderDeal();
  // Moving Kr4K to seat 1 and Ch3Q to seat 4 gives seat 1 a queen and a king of one suit, while
  // every hand still holds six cards.
  d.hands[1] = MaskOf("Kr3Q Kr4K Bu3Q Pi3Q Ch10 Kr10");
  d.hands[4] = MaskOf("Ch3Q Bu4K Pi4K Ch4K Ch5A Pi10");
  // Only the lead is recorded and the record is not finished, so the review has to handle a
  // partial deal.
  d.plays = PlaysOf("Kr3Q");
  d.finished = false;
  solver::Solver s(14);
  const DealReview r = ReviewDeal(d, s);
  ASSERT_TRUE(r.valid);
  ASSERT_EQ(r.marriages.size(), 1u);
  EXPECT_EQ(r.marriages[0].trick, 1);
  EXPECT_EQ(r.marriages[0].seat, 1);
  EXPECT_EQ(r.marriages[0].value, 20);
  EXPECT_EQ(r.winnerTeam, 0) << "a deal cut short has no result";
}

// Plays the solver's own choice at every card of a shuffled deal.
DealRecord SolverLine(std::uint32_t seed, solver::Solver& s) {
  TTableState st;
  ShuffleDeck(st, seed);
  DealRecord d;
  d.dealNumber = 1;
  // The seed picks the starter (1..4) with its low part and the trump suit from seed / 4, so
  // successive seeds vary both.
  d.starter = static_cast<int>(seed % 4) + 1;
  d.trump = kSuits[seed / 4 % 4];
  // Deck slots 1..24 are dealt in runs of six: slots 1-6 go to seat 1, slots 7-12 to seat 2, and
  // so on.
  for (int i = 0; i < 24; ++i) d.hands[static_cast<std::size_t>(i / 6 + 1)] |= 1u << CardBit(st.Deck[static_cast<std::size_t>(i + 1)]);
  solver::Position p;
  EXPECT_TRUE(StartPosition(d, p));
  std::array<int, 24> values{};
  for (;;) {
    const int team = solver::TeamOfSeat(p.ToPlay());
    // The solver scores every legal card. Team 0 keeps the highest value and the other team the
    // lowest, which is done by negating. Because the comparison is strict, a tie keeps the lowest
    // card bit.
    const std::uint32_t legal = s.CardValues(p, solver::Objective::Full, values);
    int best = -1;
    for (std::uint32_t m = legal; m; m &= m - 1) {
      const int c = std::countr_zero(m);
      const int v = team == 0 ? values[static_cast<std::size_t>(c)] : -values[static_cast<std::size_t>(c)];
      if (best < 0 || v > (team == 0 ? values[static_cast<std::size_t>(best)] : -values[static_cast<std::size_t>(best)])) best = c;
    }
    d.plays.push_back(static_cast<std::int8_t>(best));
    solver::Outcome o;
    // PlayCard returning true ends the deal, so the loop stops after the final card has been
    // recorded.
    if (solver::PlayCard(p, best, o)) break;
  }
  d.finished = true;
  return d;
}

TEST(DealReview, TheSolversOwnLineHasNoLoss) {
  solver::Solver s(16);
  int marriages = 0;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    // Multiplying by 7919 spreads the 60 seeds further apart before they reach the shuffle.
    const DealRecord d = SolverLine(seed * 7919u, s);
    const DealReview r = ReviewDeal(d, s);
    ASSERT_TRUE(r.valid) << "seed " << seed;
    EXPECT_TRUE(r.mistakes.empty()) << "seed " << seed << ": " << r.mistakes.size() << " losses";
    EXPECT_GE(r.winnerTeam, 1);
    EXPECT_GE(r.gamePoints, 1);
    EXPECT_LE(r.gamePoints, 3);
    // A deal that stops before its sixth trick must show a winner with at least 66 points. A full
    // deal gets +66, so it always passes this check.
    EXPECT_GE(std::max(r.points[1], r.points[2]) + (r.tricks.size() == 6 ? 66 : 0), 66);
    std::size_t cards = 0;
    for (const ReviewTrick& t : r.tricks)
      for (int seat = 1; seat <= 4; ++seat) cards += t.cards[static_cast<std::size_t>(seat)] >= 0 ? 1 : 0;
    EXPECT_EQ(cards, d.plays.size());
    for (const ReviewMarriage& m : r.marriages) {
      const ReviewTrick& t = r.tricks[static_cast<std::size_t>(m.trick - 1)];
      EXPECT_EQ(t.leader, m.seat);
      EXPECT_EQ(t.cards[static_cast<std::size_t>(m.seat)], m.card);
      EXPECT_TRUE(m.value == 20 || m.value == 40);
      ++marriages;
    }
  }
  EXPECT_GT(marriages, 0) << "the deals should show some marriages";
}

TEST(DealReview, RecordsThatDoNotReplayAreRefused) {
  struct Case {
    const char* what;
    // The cases use captureless lambdas, which convert to this plain function pointer.
    void (*spoil)(DealRecord&);
  };
  // x &= x - 1 removes a hand's lowest card, and x & (~x + 1) isolates it. The two-hands case
  // swaps seat 3's lowest card for seat 2's lowest one.
  const Case cases[] = {
      {"a card not in the seat's hand", [](DealRecord& d) { d.plays[0] = d.plays[1]; }},
      {"a card that may not be played", [](DealRecord& d) { d.plays[1] = static_cast<std::int8_t>(CardBit(CardFromPictureName("Bu5A"))); }},
      {"a card id out of range", [](DealRecord& d) { d.plays[2] = 31; }},
      {"no trump", [](DealRecord& d) { d.trump = kNoSuit; }},
      {"a seat with five cards", [](DealRecord& d) { d.hands[2] &= d.hands[2] - 1; }},
      {"a card in two hands", [](DealRecord& d) { d.hands[3] = (d.hands[3] & (d.hands[3] - 1)) | (d.hands[2] & (~d.hands[2] + 1)); }},
      {"no starter", [](DealRecord& d) { d.starter = 0; }},
  };
  solver::Solver s(12);
  for (const Case& c : cases) {
    // Each case spoils a fresh copy of the good deal, so every refusal comes from exactly one
    // fault.
    DealRecord d = BlunderDeal();
    c.spoil(d);
    EXPECT_FALSE(ReviewDeal(d, s).valid) << c.what;
  }
}

}  // namespace
}  // namespace belvane::testing
