// belvane-match: games between computer levels with 95 % intervals, the Expert's decision
// times, and the exact solver's speed and check against plain minimax.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "match.h"

namespace {

using namespace belvane::match;

// Printed by Fail after each error message; it also documents the ranges that the checks below
// enforce.
constexpr std::string_view kUsage =
    "usage: belvane-match --games N --seed S [--a LEVEL,LEVEL] [--b LEVEL,LEVEL] [--short]\n"
    "                     [--samples N1,N2,N3,N4,N5] [--trump expert|classic] [--trump-samples N]\n"
    "                     [--trump-margin X]\n"
    "       belvane-match --solver-bench N --seed S\n"
    "       belvane-match --solver-check N --seed S [--played K]\n"
    "  LEVEL: classic or expert; team A defaults to expert,expert, team B to classic,classic.\n"
    "  Games go in pairs on the same deals, team A sitting once as each team.\n"
    "  --samples: deals the Expert draws per decision in tricks 1..5.\n"
    "  --trump: how Expert seats choose their trump: by the Classic rule (classic, the default)\n"
    "  or their own way; --trump-samples: deals drawn for that choice; --trump-margin: the\n"
    "  gain in chance of winning the game another suit needs over the rule's (then the Expert's\n"
    "  partner reads its choice as the rule's).\n"
    "  --solver-bench: solve N random whole deals; --solver-check: compare the solver with\n"
    "  plain minimax on N random positions after K (default 8) cards.\n";

// Accepts the text only when from_chars reads all of it and the value lies in [lo, hi], bounds
// included. Text such as "12x", "" or a value out of range returns false and leaves out untouched,
// so the config keeps its default.
template <typename T>
bool ParseNumber(std::string_view text, T lo, T hi, T& out) {
  T v{};
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc{} || r.ptr != text.data() + text.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

// A single LEVEL fills both seats, so "expert" gives expert,expert. Otherwise the text splits at
// the first comma, so "expert,classic,x" fails because "classic,x" is no level.
bool ParseTeam(std::string_view text, std::array<Level, 2>& out) {
  const auto comma = text.find(',');
  if (comma == std::string_view::npos) return ParseLevel(text, out[0]) && ParseLevel(text, out[1]);
  return ParseLevel(text.substr(0, comma), out[0]) && ParseLevel(text.substr(comma + 1), out[1]);
}

// Takes exactly five comma-separated values, each 1..10000, into out[0..4]. "1,2,3" fails at the
// third part because no comma follows while i is 2. A sixth part fails because the loop ends with
// text left and reaches the final false.
bool ParseSamples(std::string_view text, std::array<int, 6>& out) {
  for (std::size_t i = 0; i < 5; ++i) {
    const auto comma = text.find(',');
    const std::string_view part = text.substr(0, comma);
    if (!ParseNumber<int>(part, 1, 10000, out[i])) return false;
    if (comma == std::string_view::npos) return i == 4;
    text.remove_prefix(comma + 1);
  }
  return false;
}

// Returns 2, the usage exit status, so callers can write return Fail(...).
int Fail(const std::string& message) {
  std::fprintf(stderr, "belvane-match: %s\n%.*s", message.c_str(), static_cast<int>(kUsage.size()),
               kUsage.data());
  return 2;
}

// Same LEVEL,LEVEL form that --a and --b accept, e.g. "expert,classic".
std::string TeamText(const std::array<Level, 2>& t) {
  return std::string(LevelName(t[0])) + "," + std::string(LevelName(t[1]));
}

}  // namespace

// Every option is parsed and range-checked before --seed is required; --games is only demanded
// once it is clear that no bench or check run was asked for.
int main(int argc, char** argv) {
  MatchConfig config;
  int benchDeals = 0, checkPositions = 0, played = 8;
  belvane::cli::CommandLine cl("belvane-match", std::string(kUsage));
  cl.Flags({"short"}).Values({"games", "seed", "a", "b", "samples", "trump", "trump-samples", "trump-margin",
                              "solver-bench", "solver-check", "played"});
  // A returned status ends the program with that code before any option is read.
  if (const auto status = cl.ParseOrExit(argc, argv)) return *status;
  if (!cl.Positional().empty()) return Fail("unknown argument \"" + cl.Positional().front() + "\"");
  const bool haveGames = cl.Has("games"), haveSeed = cl.Has("seed");
  config.shortGame = cl.Has("short");
  if (haveGames && !ParseNumber<long>(cl.Value("games"), 1, 100000000, config.games))
    return Fail("--games needs a whole number from 1 to 100000000");
  if (haveSeed && !ParseNumber<std::uint32_t>(cl.Value("seed"), 0, 0xFFFFFFFFu, config.seed))
    return Fail("--seed needs a whole number from 0 to 4294967295");
  // *team is the option's only letter, so 'a' selects teamA and 'b' selects teamB.
  for (const char* team : {"a", "b"}) {
    if (cl.Has(team) && !ParseTeam(cl.Value(team), *team == 'a' ? config.teamA : config.teamB))
      return Fail(std::string("--") + team + " needs LEVEL or LEVEL,LEVEL with LEVEL classic or expert");
  }
  if (cl.Has("samples") && !ParseSamples(cl.Value("samples"), config.samples))
    return Fail("--samples needs five whole numbers from 1 to 10000, separated by commas");
  if (cl.Has("trump")) {
    const std::string value = cl.Value("trump");
    if (value != "expert" && value != "classic") return Fail("--trump needs expert or classic");
    config.expertTrump = value == "expert";
  }
  if (cl.Has("trump-samples") && !ParseNumber<int>(cl.Value("trump-samples"), 1, 10000, config.trumpSamples))
    return Fail("--trump-samples needs a whole number from 1 to 10000");
  if (cl.Has("trump-margin") && !ParseNumber<double>(cl.Value("trump-margin"), 0.0, 1.0, config.trumpMargin))
    return Fail("--trump-margin needs a number from 0 to 1");
  if (cl.Has("solver-bench") && !ParseNumber<int>(cl.Value("solver-bench"), 1, 10000000, benchDeals))
    return Fail("--solver-bench needs a whole number from 1 to 10000000");
  if (cl.Has("solver-check") && !ParseNumber<int>(cl.Value("solver-check"), 1, 10000000, checkPositions))
    return Fail("--solver-check needs a whole number from 1 to 10000000");
  if (cl.Has("played") && !ParseNumber<int>(cl.Value("played"), 0, 23, played))
    return Fail("--played needs a whole number from 0 to 23");
  // Checked after all option values, so a bad value is reported first even when --seed is also
  // missing.
  if (!haveSeed) return Fail("--seed is required");

  // Both objectives use the same seed and therefore the same deals, so their two lines compare
  // directly.
  if (benchDeals > 0) {
    for (const auto objective : {belvane::solver::Objective::GamePoints, belvane::solver::Objective::Full}) {
      const SolverBench b = BenchSolver(benchDeals, config.seed, objective);
      std::printf("solver (%s): %d deals, %.3f ms per deal (CPU; wall %.3f), %.0f nodes per deal, "
                  "%.2f million nodes per second\n",
                  objective == belvane::solver::Objective::Full ? "game points, then card points" : "game points",
                  b.deals, b.msPerDeal, b.wallMsPerDeal, b.nodesPerDeal, b.nodesPerSecond / 1e6);
    }
  }
  // Any mismatch exits 1, and no match is played even when --games was given.
  if (checkPositions > 0) {
    const long differ = CheckSolver(checkPositions, played, config.seed);
    std::printf("solver check: %d positions after %d cards, both objectives: %ld differ from plain minimax\n",
                checkPositions, played, differ);
    if (differ != 0) return 1;
  }
  // Bench and check runs replace the match: with either one given, --games and the match options
  // are ignored.
  if (benchDeals > 0 || checkPositions > 0) return 0;
  if (!haveGames) return Fail("--games is required for a match");

  MatchResult r;
  // The results are printed even when RunMatch stops early; they then cover only the games
  // finished before the failure.
  const bool ok = RunMatch(config, r);
  // E.g. 550 wins in 1000 games print 55.00 % with interval 51.92 .. 58.08 %.
  const Interval win = WinInterval(r.winsA, r.games);
  std::printf("team A: %s\nteam B: %s\n", TeamText(config.teamA).c_str(), TeamText(config.teamB).c_str());
  std::printf("games: %ld (seed %u%s; Expert trump: %s, margin %.3f)\n", r.games, config.seed,
              config.shortGame ? ", to 8" : "", config.expertTrump ? "expert" : "classic", config.trumpMargin);
  std::printf("games won by team A: %ld = %.2f %% (95 %% interval %.2f .. %.2f %%)\n", r.winsA, win.share,
              win.low, win.high);
  std::printf("deals: %ld\n", r.deals);
  // Mean game-point margin of team A per deal; 0 when no deal was played, to avoid dividing by
  // zero.
  std::printf("game points: team A %ld, team B %ld (%.3f per deal for A)\n", r.gamePointsA, r.gamePointsB,
              r.deals ? static_cast<double>(r.gamePointsA - r.gamePointsB) / static_cast<double>(r.deals) : 0.0);
  std::printf("mean game score of team A: %.1f\n",
              r.games ? static_cast<double>(r.gameScoreA) / static_cast<double>(r.games) : 0.0);
  std::printf("chooser fallbacks: %llu\n", static_cast<unsigned long long>(r.fallbacks));
  // Printed only when some Expert seat had a choice to search; p100 is the maximum.
  if (!r.decisionMs.empty())
    std::printf("expert decisions: %zu, wall ms p50 %.2f p99 %.2f max %.2f; CPU ms p50 %.2f p99 %.2f max %.2f\n",
                r.decisionMs.size(), Percentile(r.decisionMs, 50), Percentile(r.decisionMs, 99),
                Percentile(r.decisionMs, 100), Percentile(r.decisionCpuMs, 50),
                Percentile(r.decisionCpuMs, 99), Percentile(r.decisionCpuMs, 100));
  if (!r.trumpMs.empty())
    std::printf("expert trump choices: %zu, wall ms p50 %.2f p99 %.2f max %.2f; CPU ms p50 %.2f p99 %.2f max %.2f\n",
                r.trumpMs.size(), Percentile(r.trumpMs, 50), Percentile(r.trumpMs, 99), Percentile(r.trumpMs, 100),
                Percentile(r.trumpCpuMs, 50), Percentile(r.trumpCpuMs, 99), Percentile(r.trumpCpuMs, 100));
  std::printf("time: %.1f s\n", r.seconds);
  if (!ok) {
    // r.games counts only finished games, so r.games + 1 is the 1-based number of the game that
    // stopped.
    std::fprintf(stderr, "belvane-match: the engine refused a step in game %ld\n", r.games + 1);
    return 1;
  }
  return 0;
}
