// belvane-sim: plays complete all-computer games headless and prints a summary; optionally
// writes a JSON Lines trace of every deal and game.
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "simulator.h"

namespace {

// Usage text, handed to the command-line parser and printed after every error message by Fail.
constexpr std::string_view kUsage =
    "usage: belvane-sim --games N --seed S [--short] [--trace FILE]\n"
    "  N: games to play (1..100000000), S: master seed (0..4294967295)\n";

// Succeeds only when from_chars consumes the whole text and the value lies in [lo, hi]. For
// example "12x" fails because the parse stops before 'x', an out-of-range number fails on the
// error code, and "0" for --games fails the lower bound. On failure `out` is left unchanged.
template <typename T>
bool ParseNumber(std::string_view text, T lo, T hi, T& out) {
  T v{};
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc{} || r.ptr != text.data() + text.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Exit status 2 marks a usage error, apart from status 1 for trace or engine failures. `%.*s` is
// used because a string_view need not end in a null character.
int Fail(const std::string& message) {
  std::fprintf(stderr, "belvane-sim: %s\n%.*s", message.c_str(), static_cast<int>(kUsage.size()),
               kUsage.data());
  return 2;
}

// Out of main: GCC takes main for code run once and optimises it for size, and would so compile
// the game loop inlined into it.
[[gnu::noinline]] bool PlayGames(belvane::sim::Simulator& sim, long long games) {
  bool ok = true;
  // Stops after the first game whose PlayGame returns false; the games finished before it stay
  // counted in the totals.
  for (long long g = 0; g < games && ok; ++g) ok = sim.PlayGame();
  return ok;
}
}  // namespace

int main(int argc, char** argv) {
  belvane::cli::CommandLine cl("belvane-sim", std::string(kUsage));
  cl.Flags({"short"}).Values({"games", "seed", "trace"});
  // When ParseOrExit returns a value, parsing has ended the run and main returns that value as the
  // exit status.
  if (const auto status = cl.ParseOrExit(argc, argv)) return *status;
  if (!cl.Positional().empty()) return Fail("unknown argument \"" + cl.Positional().front() + "\"");
  long long games = 0;
  std::uint32_t seed = 0;
  const bool haveGames = cl.Has("games"), haveSeed = cl.Has("seed"), shortGame = cl.Has("short");
  // Malformed values are reported before the missing-flag check below, so a bad --games is named
  // even when --seed is absent.
  if (haveGames && !ParseNumber<long long>(cl.Value("games"), 1, 100000000, games))
    return Fail("--games needs a whole number from 1 to 100000000");
  if (haveSeed && !ParseNumber<std::uint32_t>(cl.Value("seed"), 0, 0xFFFFFFFFu, seed))
    return Fail("--seed needs a whole number from 0 to 4294967295");
  const std::string tracePath = cl.Value("trace");
  // An empty `tracePath` means no trace, so a --trace given with an empty value must be rejected
  // here.
  if (cl.Has("trace") && tracePath.empty()) return Fail("--trace needs a file name");
  if (!haveGames || !haveSeed) return Fail("--games and --seed are required");

  // The trace goes to a new file that replaces FILE only when it is complete.
  const std::string tempPath = tracePath + ".tmp";
  // Stays null without --trace; the Simulator then installs no observer.
  std::FILE* trace = nullptr;
  if (!tracePath.empty()) {
    trace = std::fopen(tempPath.c_str(), "wb");
    if (!trace) {
      std::fprintf(stderr, "belvane-sim: cannot write \"%s\": %s\n", tempPath.c_str(),
                   std::strerror(errno));
      return 1;
    }
    // Static, so the 1 MiB buffer stays off the stack and stays valid until fclose. Full buffering
    // writes the trace in large blocks.
    static char buffer[1 << 20];
    std::setvbuf(trace, buffer, _IOFBF, sizeof buffer);
  }

  belvane::sim::Simulator sim(seed, shortGame, trace);
  const auto start = std::chrono::steady_clock::now();
  // The timed span covers only play, not the flush, close and rename of the trace.
  const bool ok = PlayGames(sim, games);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  if (trace) {
    // Flushing first makes buffered write errors show up now; ferror also catches a write that
    // failed earlier.
    const bool written = std::fflush(trace) == 0 && !std::ferror(trace);
    const bool closed = std::fclose(trace) == 0;
    // The rename runs only after a good flush and close, so FILE is replaced only by a complete
    // trace. On any failure the temporary file is removed and an existing FILE is left as it was.
    if (!written || !closed || std::rename(tempPath.c_str(), tracePath.c_str()) != 0) {
      std::fprintf(stderr, "belvane-sim: writing the trace \"%s\" failed: %s\n",
                   tracePath.c_str(), std::strerror(errno));
      std::remove(tempPath.c_str());
      return 1;
    }
  }

  const belvane::sim::Totals& t = sim.Total();
  std::printf("games: %lld\n", static_cast<long long>(t.games));
  std::printf("deals: %lld\n", static_cast<long long>(t.deals));
  std::printf("games won by team 1: %lld\n", static_cast<long long>(t.gamesWon[1]));
  std::printf("games won by team 2: %lld\n", static_cast<long long>(t.gamesWon[2]));
  // With no finished game, for example when the first game fails, the mean is 0 instead of a
  // division by zero.
  std::printf("mean game score: %.2f\n",
              t.games ? static_cast<double>(t.gameScoreSum) / static_cast<double>(t.games) : 0.0);
  std::printf("deals per second: %.0f\n", seconds > 0 ? static_cast<double>(t.deals) / seconds : 0.0);
  std::printf("rule fallbacks: %llu\n", static_cast<unsigned long long>(t.ruleFallbacks));
  if (!ok) {
    // `t.games + 1` names the failing game, because it was never counted. The summary above is
    // printed even in this case.
    std::fprintf(stderr, "belvane-sim: the engine refused a step in game %lld (%llu refusals)\n",
                 static_cast<long long>(t.games + 1), static_cast<unsigned long long>(t.refusals));
    return 1;
  }
  return 0;
}
