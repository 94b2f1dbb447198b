/*
 * Converts between a rating R and its score sum S = K*(R - K/30) over K counted games, so a rated
 * game can be pre-charged with the quit penalty and later settled by adding the penalty back plus
 * the game's score. The account cycle closes after 30 games.
 */
#include "online/rating.h"

namespace belvane::online {

double ScoreSum(long long kon, double rating) {
  const double k = static_cast<double>(kon);
  return k * (rating - k / kCycleGames);
}

double RatingOf(double scoreSum, long long kon) {
  const double k = static_cast<double>(kon);
  return scoreSum / k + k / kCycleGames;
}

TZelGame PreChargeRecord(const TZelGame& read) {
  TZelGame g = read;
  g.Kon = read.Kon + 1;
  g.Rating = RatingOf(ScoreSum(read.Kon, read.Rating) - kQuitPenalty, g.Kon);
  g.KonL = 0;
  g.Score = 0;
  return g;
}

TZelGame SettledRecord(const TZelGame& read, long long keptKonL, long long gameScore, long long scoreAfter) {
  TZelGame g = read;
  const long long k = read.Kon > 0 ? read.Kon : 1;
  g.Kon = k;
  g.Rating = RatingOf(ScoreSum(k, read.Rating) + kQuitPenalty + static_cast<double>(gameScore), k);
  // keptKonL counts the games already in the cycle, so the 30th game (keptKonL 29) closes it: the
  // best score is raised, a session is counted and the cycle is emptied.
  if (keptKonL + 1 >= kCycleGames) {
    if (g.Best < scoreAfter) g.Best = scoreAfter;
    g.Sessions += 1;
    g.KonL = 0;
    g.Score = 0;
  } else {
    g.KonL = keptKonL + 1;
    g.Score = scoreAfter;
  }
  return g;
}

int CyclePrize(long long place) {
  if (place == 1) return 25;
  if (place >= 2 && place <= 10) return 10;
  return 0;
}

}  // namespace belvane::online
