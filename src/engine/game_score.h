// Game score table, the count record and the rating.
#pragma once

#include <cstdint>
#include <string>

#include "engine/table_state.h"

namespace belvane {

// Score of the local player's side for a game-point difference d = GamePoints[2] - GamePoints[1].
std::int32_t GameScoreFor(std::int32_t d, bool shortGame);

// The seven strings of the count dialog.
struct TCount {
  std::string Count_KonAll;
  std::string Count_KonCur;
  std::string Count_ScoBeg;
  std::string Count_ScoCur;
  std::string Count_ScoAll;
  std::string Count_ReiBeg;
  std::string Count_ReiCur;
};

// Fills target from the current game. For the online account the series number is the
// account's own counter + 1 and the ratings are the account's whole rating and "?".
struct AccountCountInfo {
  bool onlineAccount = false;
  std::int32_t accountGames = 0;
  std::int32_t accountRating = 0;
};
void FillCount(const TTableState& st, TCount& target, const AccountCountInfo& account = {});

// New mean of GameScore / 200 over N games, rounded to 6 decimals and kept in -99.99..99.99.
double NewRating(std::int32_t N, std::int32_t score, double rating);

// Rating with a comma and two decimals, left-padded with blanks to 6 characters ("  1,90").
std::string RatingText(double rating);
// The same without the padding.
std::string RatingDigits(double rating);

// Game number within its series of 30 (30 when the remainder is 0).
inline std::int32_t SeriesGame(std::int32_t gameNumber) {
  const std::int32_t r = gameNumber % 30;
  return r == 0 ? 30 : r;
}

}  // namespace belvane
