// Game score table, count record and rating arithmetic.
#include "engine/game_score.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace belvane {

namespace {
constexpr std::array<std::int32_t, 13> kNormalScore{0,   100, 240,  380,  520,  660, 800,
                                                    980, 1160, 1340, 1520, 1700, 2000};
constexpr std::array<std::int32_t, 9> kShortScore{0, 200, 450, 700, 950, 1200, 1450, 1700, 2000};
}  // namespace

// The sign is removed to index the table and restored on return, and differences past the table's
// end take its last value; for example d = -3 in a short game gives -kShortScore[3] = -700.
std::int32_t GameScoreFor(std::int32_t d, bool shortGame) {
  if (d == 0) return 0;
  const std::int32_t a = std::abs(d);
  std::int32_t value;
  if (shortGame)
    value = kShortScore[static_cast<std::size_t>(std::min<std::int32_t>(a, 8))];
  else
    value = kNormalScore[static_cast<std::size_t>(std::min<std::int32_t>(a, 12))];
  return d > 0 ? value : -value;
}

// Running mean: rating is taken as the mean over N-1 earlier games, and score/200 is folded in as
// game N. For example N=3, rating 1.0 and score 380 give (2*1.0 + 1.9)/3 = 1.3. N below 1 counts
// as 1, so the old rating gets weight 0.
double NewRating(std::int32_t N, std::int32_t score, double rating) {
  if (N < 1) N = 1;
  const double g = static_cast<double>(N - 1);
  double r = (g * rating + static_cast<double>(score) / 200.0) / static_cast<double>(N);
  r = std::round(r * 1e6) / 1e6;
  if (r > 99.99) r = 99.99;
  if (r < -99.99) r = -99.99;
  return r;
}

std::string RatingDigits(double rating) {
  // Works in hundredths, rounded to nearest: 1.9 becomes 190 and prints "1,90", 0.05 becomes 5 and
  // prints "0,05". The minus sign is added after the digits of the absolute value are formatted.
  const long long v = std::llround(rating * 100.0);
  const bool negative = v < 0;
  std::string digits = std::to_string(negative ? -v : v);
  std::string text;
  if (v == 0)
    text = "0,00";
  else if (digits.size() == 1)
    text = "0,0" + digits;
  else if (digits.size() == 2)
    text = "0," + digits;
  else
    text = digits.substr(0, digits.size() - 2) + "," + digits.substr(digits.size() - 2);
  return negative ? "-" + text : text;
}

std::string RatingText(double rating) {
  std::string text = RatingDigits(rating);
  // Texts already six characters or longer are left as they are.
  if (text.size() < 6) text.insert(0, 6 - text.size(), ' ');
  return text;
}

void FillCount(const TTableState& st, TCount& target, const AccountCountInfo& account) {
  if (st.OnlineGame) {
    // An online table: the tournament's score and rating; the table counts no series.
    target.Count_KonAll = std::to_string(st.GameNumber);
    target.Count_KonCur = "-";
    target.Count_ScoBeg = std::to_string(st.ScoreBefore);
    target.Count_ScoCur = std::to_string(st.GameScore);
    target.Count_ScoAll = std::to_string(st.ScoreBefore + st.GameScore);
    // The online rating is cut to a whole number, not formatted with decimals.
    target.Count_ReiBeg = std::to_string(static_cast<long long>(st.Rating));
    target.Count_ReiCur = "?";
    return;
  }
  target.Count_KonAll = std::to_string(st.GameNumber);
  target.Count_KonCur = std::to_string(account.onlineAccount ? account.accountGames + 1
                                                             : SeriesGame(st.GameNumber));
  target.Count_ScoBeg = std::to_string(st.ScoreBefore);
  target.Count_ScoCur = std::to_string(st.GameScore);
  target.Count_ScoAll = std::to_string(st.ScoreBefore + st.GameScore);
  if (account.onlineAccount) {
    target.Count_ReiBeg = std::to_string(account.accountRating);
    target.Count_ReiCur = "?";
  } else {
    target.Count_ReiBeg = RatingDigits(st.Rating);
    // The shown new rating counts the current GameNumber as N, the game just played included.
    target.Count_ReiCur = RatingDigits(NewRating(st.GameNumber, st.GameScore, st.Rating));
  }
}

}  // namespace belvane
