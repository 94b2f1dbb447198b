// Game score table, rating formula and rating text, and the count record.
#include <gtest/gtest.h>

#include "engine/game_score.h"

namespace belvane {
namespace {

// Each case pairs a point difference and the short-game flag with a score. A difference of 1 gives
// 100 in a normal game but 200 in a short one, and negative differences give negative scores.
TEST(GameScore, TableByDifference) {
  struct Case { int d; bool shortGame; int score; };
  const Case cases[] = {{6, false, 800},   {-11, false, -1700}, {1, true, 200},  {12, false, 2000},
                        {-8, true, -2000}, {7, false, 980},     {3, true, 700},  {1, false, 100}};
  for (const Case& c : cases) EXPECT_EQ(GameScoreFor(c.d, c.shortGame), c.score) << c.d;
}

// The expected values fit a running mean of score/200: (1.9·1 − 100/200)/2 = 0.7. 40000/200 = 200
// is held at ±99.99.
TEST(Rating, MeanOfScoreOverTwoHundred) {
  EXPECT_DOUBLE_EQ(NewRating(1, 380, 0.0), 1.9);
  EXPECT_DOUBLE_EQ(NewRating(2, -100, 1.9), 0.7);
  EXPECT_DOUBLE_EQ(NewRating(3, 100, 0.0), 0.166667);  // rounded to 6 decimals
  EXPECT_DOUBLE_EQ(NewRating(1, 40000, 0.0), 99.99);
  EXPECT_DOUBLE_EQ(NewRating(1, -40000, 0.0), -99.99);
}

// Uses a decimal comma, two decimals and right alignment to six characters, so 12.345 becomes "
// 12,35" and -99.99 fills the whole width.
TEST(Rating, TextWithCommaAndPadding) {
  struct Case { double r; const char* text; };
  const Case cases[] = {{1.9, "  1,90"},  {0.0, "  0,00"}, {0.05, "  0,05"},  {0.5, "  0,50"},
                        {-0.05, " -0,05"}, {-3.2, " -3,20"}, {12.345, " 12,35"}, {-99.99, "-99,99"}};
  for (const Case& c : cases) EXPECT_EQ(RatingText(c.r), c.text) << c.r;
}

TEST(Count, SeriesNumberAndRatings) {
  TTableState st;
  st.GameNumber = 31;
  st.ScoreBefore = 500;
  st.GameScore = -240;
  st.Rating = 1.0;
  TCount c;
  FillCount(st, c);
  // The total equals 500 + (−240) = 260. Game 31 shows as 1 in the current count and game 30 as
  // 30. With account info the count is 4 + 1, and the current rating shows as "?".
  EXPECT_EQ(c.Count_KonAll, "31");
  EXPECT_EQ(c.Count_KonCur, "1");
  EXPECT_EQ(c.Count_ScoBeg, "500");
  EXPECT_EQ(c.Count_ScoCur, "-240");
  EXPECT_EQ(c.Count_ScoAll, "260");
  EXPECT_EQ(c.Count_ReiBeg, "1,00");
  st.GameNumber = 30;
  FillCount(st, c);
  EXPECT_EQ(c.Count_KonCur, "30");
  FillCount(st, c, AccountCountInfo{true, 4, 12});
  EXPECT_EQ(c.Count_KonCur, "5");
  EXPECT_EQ(c.Count_ReiBeg, "12");
  EXPECT_EQ(c.Count_ReiCur, "?");
}

}  // namespace
}  // namespace belvane
