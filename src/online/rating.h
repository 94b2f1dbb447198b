// Rated-game arithmetic: the pre-charge before a rated game, its settlement after it, and the
// prize of a completed account cycle. The service only stores what these compute.
#pragma once

#include "online/records.h"

namespace belvane::online {

inline constexpr int kCycleGames = 30;
inline constexpr double kQuitPenalty = 2000;

// S = K * (R - K / 30); R = S / K + K / 30.
double ScoreSum(long long kon, double rating);
double RatingOf(double scoreSum, long long kon);

// The record to save before a rated game: one more counted game, the penalty charged, an
// emptied cycle; other fields as read.
TZelGame PreChargeRecord(const TZelGame& read);

// The record to save after a rated game, from the pre-charged record read back, the cycle
// count L the program kept, the game's score and the running score after it. A read `Kon` of 0
// (which the formula cannot divide by) counts as 1.
TZelGame SettledRecord(const TZelGame& read, long long keptKonL, long long gameScore, long long scoreAfter);

// The Zels prize of a completed account cycle for the place reached.
int CyclePrize(long long place);

}  // namespace belvane::online
