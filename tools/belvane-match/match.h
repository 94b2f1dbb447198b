// Matches between computer levels over whole games, and the solver's speed and check runs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ai/expert_player.h"

namespace belvane::match {

enum class Level : std::uint8_t { Classic, Expert };
std::string_view LevelName(Level l);
// "classic" or "expert"; false otherwise.
bool ParseLevel(std::string_view text, Level& out);

struct MatchConfig {
  // Team A's two seats and team B's; games are played in pairs with the same deals, team A
  // sitting as team 1 in the first game of a pair and as team 2 in the second.
  std::array<Level, 2> teamA{Level::Expert, Level::Expert};
  std::array<Level, 2> teamB{Level::Classic, Level::Classic};
  long games = 1000;
  std::uint32_t seed = 1;
  bool shortGame = false;
  std::array<int, 6> samples = ExpertOptions{}.samples;
  // Expert seats choose their trump their own way; false (the default): by the computer's rule.
  bool expertTrump = false;
  int trumpSamples = ExpertOptions{}.trumpSamples;
  double trumpMargin = ExpertOptions{}.trumpMargin;
};

struct MatchResult {
  long games = 0;
  long winsA = 0;
  long deals = 0;
  long dealsWonA = 0;
  long gamePointsA = 0;  // game points won by team A over all games
  long gamePointsB = 0;
  long long gameScoreA = 0;  // sum of team A's game scores (the score table's values)
  std::uint64_t fallbacks = 0;  // decisions where a chooser gave no legal card
  // Wall-clock and thread CPU time of each Expert decision that searched, in milliseconds.
  std::vector<double> decisionMs;
  std::vector<double> decisionCpuMs;
  // The same for each trump choice of an Expert seat.
  std::vector<double> trumpMs;
  std::vector<double> trumpCpuMs;
  double seconds = 0;
};

// False when the engine refused a step (a driver fault); `result` holds what was played.
bool RunMatch(const MatchConfig& config, MatchResult& result);

// The share with its 95 % interval (normal approximation), in percent.
struct Interval {
  double share = 0;
  double low = 0;
  double high = 0;
};
Interval WinInterval(long wins, long games);
double Percentile(std::vector<double> values, double p);

// Random deals: hands, trump and first leader from one seed.
std::vector<solver::Position> RandomDeals(int count, std::uint64_t seed);
// Positions after `cardsPlayed` random legal cards of a random deal (only those still open).
std::vector<solver::Position> RandomPositions(int count, int cardsPlayed, std::uint64_t seed);

struct SolverBench {
  int deals = 0;
  double msPerDeal = 0;     // thread CPU time
  double wallMsPerDeal = 0;
  double nodesPerSecond = 0;
  double nodesPerDeal = 0;
};
SolverBench BenchSolver(int deals, std::uint64_t seed, solver::Objective objective);

// Positions on which the solver and plain minimax disagree (both objectives).
long CheckSolver(int positions, int cardsPlayed, std::uint64_t seed);

}  // namespace belvane::match
