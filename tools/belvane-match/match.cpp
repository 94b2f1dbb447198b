// The match driver on the simulator, and the solver's benchmark and check.
#include "match.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>

#include "ai/computer_player.h"
#include "engine/engine.h"
#include "simulator.h"

namespace belvane::match {

namespace {

// Thread CPU time in milliseconds from the POSIX per-thread clock, so work on other threads is not
// counted; 2 s and 500000 ns give 2000.5 ms. Only differences of two readings are used.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// Hands each seat's decision to that seat's player, timing the Expert's.
class SeatTable final : public CardChooser, public TrumpChooser {
 public:
  // The arrays are indexed by seat 1..4, with index 0 unused. A null trump entry means the seat
  // does not choose its own trump. Timings and fallbacks are appended to r, which must outlive the
  // table.
  SeatTable(std::array<CardChooser*, 5> seats, std::array<ExpertPlayer*, 5> trump, std::array<bool, 5> timed,
            MatchResult& r)
      : seats_(seats), trump_(trump), timed_(timed), r_(r) {}
  // An Expert seat's own trump, timed; the computer's rule (not a suit byte) for the others.
  std::uint8_t ChooseTrump(const TTableState& st, int seat) override {
    // Seats outside 1..4 and seats without an Expert trump chooser get 0 at once, without a timing
    // entry.
    ExpertPlayer* expert = seat >= 1 && seat <= 4 ? trump_[static_cast<std::size_t>(seat)] : nullptr;
    if (!expert) return 0;
    const auto wall = std::chrono::steady_clock::now();
    const double cpu = ThreadCpuMs();
    const std::uint8_t suit = expert->ChooseTrump(st, seat);
    r_.trumpCpuMs.push_back(ThreadCpuMs() - cpu);
    r_.trumpMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count());
    return suit;
  }
  // Times only Expert seats that hold more than one legal card, so forced plays do not pull the
  // percentiles down. A slot outside 1..HandCount or an illegal one is counted as a fallback, but
  // it is still returned to the simulator.
  int ChooseSlot(const TTableState& st) override {
    const int seat = st.SeatToPlay;
    const bool timed = timed_[static_cast<std::size_t>(seat)] && HasChoice(st, seat);
    const auto wall = std::chrono::steady_clock::now();
    const double cpu = timed ? ThreadCpuMs() : 0.0;
    const int slot = seats_[static_cast<std::size_t>(seat)]->ChooseSlot(st);
    if (timed) {
      r_.decisionCpuMs.push_back(ThreadCpuMs() - cpu);
      r_.decisionMs.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count());
    }
    if (slot < 1 || slot > st.HandCount[static_cast<std::size_t>(seat)] || IsIllegalFor(st, seat, slot))
      ++r_.fallbacks;
    return slot;
  }

 private:
  // More than one legal card: a decision the Expert searches.
  static bool HasChoice(const TTableState& st, int seat) {
    // Slots are 1-based, matching the range that ChooseSlot checks.
    int legal = 0;
    for (int k = 1; k <= st.HandCount[static_cast<std::size_t>(seat)]; ++k)
      if (!IsIllegalFor(st, seat, k)) ++legal;
    return legal > 1;
  }
  std::array<CardChooser*, 5> seats_;
  std::array<ExpertPlayer*, 5> trump_;
  std::array<bool, 5> timed_;
  MatchResult& r_;
};

// Advances s by a fixed step and returns a mixed 64-bit value. Because s is taken by reference,
// each call draws the next number of the same stream.
std::uint64_t SplitMix(std::uint64_t& s) {
  std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

std::string_view LevelName(Level l) { return l == Level::Expert ? "expert" : "classic"; }

bool ParseLevel(std::string_view text, Level& out) {
  if (text == "classic") {
    out = Level::Classic;
  } else if (text == "expert") {
    out = Level::Expert;
  } else {
    return false;
  }
  return true;
}

// Games go in pairs: g 0 and 1 form pair 0, g 2 and 3 form pair 1. Both games of a pair draw the
// same gameSeed from seed and pair. Team A sits as team 1 in the even game and as team 2 in the
// odd one.
bool RunMatch(const MatchConfig& config, MatchResult& result) {
  const auto start = std::chrono::steady_clock::now();
  ComputerPlayer classic;
  for (long g = 0; g < config.games; ++g) {
    const long pair = g / 2;
    const bool aIsTeam1 = g % 2 == 0;
    // The seed fills the high 32 bits and the pair number the low ones, e.g. seed 1 with pair 3
    // gives 0x100000003.
    std::uint64_t s = (static_cast<std::uint64_t>(config.seed) << 32) ^ static_cast<std::uint64_t>(pair);
    const auto gameSeed = static_cast<std::uint32_t>(SplitMix(s));
    // Team 1 is seats 1 and 3, team 2 seats 2 and 4.
    const auto& t1 = aIsTeam1 ? config.teamA : config.teamB;
    const auto& t2 = aIsTeam1 ? config.teamB : config.teamA;
    // Index 0 is a placeholder so that seat numbers index the arrays directly.
    const std::array<Level, 5> levels{Level::Classic, t1[0], t2[0], t1[1], t2[1]};
    // Owns this game's Expert players. seats and trump hold raw pointers into it and to classic,
    // so the table must not outlive this iteration.
    std::array<std::unique_ptr<ExpertPlayer>, 5> experts;
    std::array<CardChooser*, 5> seats{};
    std::array<ExpertPlayer*, 5> trump{};
    std::array<bool, 5> timed{};
    for (int seat = 1; seat <= 4; ++seat) {
      if (levels[static_cast<std::size_t>(seat)] == Level::Expert) {
        ExpertOptions o;
        o.samples = config.samples;
        o.trumpSamples = config.trumpSamples;
        o.trumpMargin = config.trumpMargin;
        // Expert seeds continue the stream after gameSeed, drawn in seat order and xored with the
        // seat number.
        o.seed = SplitMix(s) ^ static_cast<std::uint64_t>(seat);
        for (int other = 1; other <= 4; ++other) {
          const bool classic = levels[static_cast<std::size_t>(other)] == Level::Classic;
          // Tells each Expert which seats play their cards by the Classic rule.
          o.cardsByRule[static_cast<std::size_t>(other)] = classic;
          // With a margin an Expert mostly keeps the rule's suit: its partner reads it as the rule.
          o.chooserByRule[static_cast<std::size_t>(other)] =
              classic || !config.expertTrump || config.trumpMargin > 0;
        }
        experts[static_cast<std::size_t>(seat)] = std::make_unique<ExpertPlayer>(o);
        seats[static_cast<std::size_t>(seat)] = experts[static_cast<std::size_t>(seat)].get();
        // Without --trump expert this entry stays null, and SeatTable returns 0 for the seat.
        if (config.expertTrump) trump[static_cast<std::size_t>(seat)] = experts[static_cast<std::size_t>(seat)].get();
        timed[static_cast<std::size_t>(seat)] = true;
      } else {
        seats[static_cast<std::size_t>(seat)] = &classic;
      }
    }
    SeatTable table(seats, trump, timed, result);
    sim::Simulator sim(gameSeed, config.shortGame, nullptr);
    sim.UseChooser(&table);
    sim.UseTrumpChooser(&table);
    // Total() accumulates over the simulator, so this game's deals are the difference before and
    // after PlayGame.
    const long before = sim.Total().deals;
    // Returns at once on a refused step: result keeps only the completed games, and seconds stays
    // unset.
    if (!sim.PlayGame()) return false;
    const TTableState& st = sim.State();
    const int teamA = aIsTeam1 ? 1 : 2;
    ++result.games;
    result.deals += sim.Total().deals - before;
    // A game counts as won by team A when its game points reach GameTarget.
    if (st.GamePoints[static_cast<std::size_t>(teamA)] >= st.GameTarget) ++result.winsA;
    result.gamePointsA += st.GamePoints[static_cast<std::size_t>(teamA)];
    result.gamePointsB += st.GamePoints[static_cast<std::size_t>(3 - teamA)];
    // GameScore is added as it is when A sits as team 2, and negated when A sits as team 1.
    result.gameScoreA += aIsTeam1 ? -st.GameScore : st.GameScore;
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return true;
}

// Normal approximation: the half-width is 1.96·sqrt(p(1−p)/games), and the bounds are clamped to
// 0..100 %. With no games all fields stay 0; a p of 0 or 1 gives a zero-width interval.
Interval WinInterval(long wins, long games) {
  Interval i;
  if (games <= 0) return i;
  const double p = static_cast<double>(wins) / static_cast<double>(games);
  const double half = 1.96 * std::sqrt(p * (1 - p) / static_cast<double>(games));
  i.share = 100 * p;
  i.low = 100 * std::max(0.0, p - half);
  i.high = 100 * std::min(1.0, p + half);
  return i;
}

// Nearest rank on a sorted copy, at index ceil(p/100·n)−1. With n = 10, p = 50 picks index 4, p =
// 99 and p = 100 pick the maximum, and p = 0 picks the minimum through the zero guard.
double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(values.size()))) ;
  return values[std::min(values.size() - 1, index == 0 ? 0 : index - 1)];
}

// seed is a local copy advanced by every draw. Each deal is a Fisher–Yates shuffle of cards 0..23,
// followed by a trump and a leader, each 0..3.
std::vector<solver::Position> RandomDeals(int count, std::uint64_t seed) {
  std::vector<solver::Position> out;
  out.reserve(static_cast<std::size_t>(std::max(0, count)));
  for (int i = 0; i < count; ++i) {
    int cards[24];
    for (int k = 0; k < 24; ++k) cards[k] = k;
    for (int k = 23; k > 0; --k) std::swap(cards[k], cards[SplitMix(seed) % static_cast<std::uint64_t>(k + 1)]);
    solver::Position p;
    // Shuffle positions 0..5 go to hand 0, 6..11 to hand 1, and so on; each card sets its own bit
    // in that hand's mask.
    for (int k = 0; k < 24; ++k) p.hand[static_cast<std::size_t>(k / 6)] |= 1u << cards[k];
    p.trump = static_cast<std::int8_t>(SplitMix(seed) % 4);
    p.leader = static_cast<std::uint8_t>(SplitMix(seed) % 4);
    out.push_back(p);
  }
  return out;
}

std::vector<solver::Position> RandomPositions(int count, int cardsPlayed, std::uint64_t seed) {
  std::vector<solver::Position> out;
  while (static_cast<int>(out.size()) < count) {
    // Each try deals from a fresh seed drawn from the stream, so retries do not repeat a deal.
    solver::Position p = RandomDeals(1, SplitMix(seed))[0];
    bool ended = false;
    for (int k = 0; k < cardsPlayed && !ended; ++k) {
      const std::uint32_t legal = p.Legal();
      // Picks the pick-th set bit of legal. Each m &= m - 1 clears the lowest set bit: legal
      // 0b101100 with pick 1 leaves 0b101000, and countr_zero then gives card 3.
      int pick = static_cast<int>(SplitMix(seed) % static_cast<std::uint64_t>(std::popcount(legal)));
      std::uint32_t m = legal;
      while (pick-- > 0) m &= m - 1;
      solver::Outcome o;
      ended = solver::PlayCard(p, std::countr_zero(m), o);
    }
    // Positions that PlayCard reports as ended before cardsPlayed cards are dropped, and the loop
    // deals again until count positions are collected.
    if (!ended) out.push_back(p);
  }
  return out;
}

// Dealing happens before the clocks start, so only solving is timed. One solver serves every deal,
// so Nodes() is the total over the run.
SolverBench BenchSolver(int deals, std::uint64_t seed, solver::Objective objective) {
  const auto positions = RandomDeals(deals, seed);
  solver::Solver s(13);
  const double cpu0 = ThreadCpuMs();
  const auto wall0 = std::chrono::steady_clock::now();
  for (const auto& p : positions) s.Solve(p, objective);
  SolverBench b;
  b.deals = deals;
  const double cpu = ThreadCpuMs() - cpu0;
  const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
  if (deals > 0) {
    b.msPerDeal = cpu / deals;
    b.wallMsPerDeal = wall / deals;
    b.nodesPerDeal = static_cast<double>(s.Nodes()) / deals;
  }
  // A zero CPU reading leaves nodesPerSecond at 0 instead of dividing by zero.
  if (cpu > 0) b.nodesPerSecond = static_cast<double>(s.Nodes()) / (cpu / 1e3);
  return b;
}

// Counts mismatching (position, objective) pairs, so the result ranges from 0 to twice positions.
long CheckSolver(int positions, int cardsPlayed, std::uint64_t seed) {
  long differ = 0;
  solver::Solver s(16);
  for (const auto& p : RandomPositions(positions, cardsPlayed, seed))
    for (const auto objective : {solver::Objective::GamePoints, solver::Objective::Full})
      if (s.Solve(p, objective) != solver::PlainMinimax(p, objective)) ++differ;
  return differ;
}

}  // namespace belvane::match
