// Complete deals per second (with and without the trace, and the engine's share alone),
// nanoseconds per decision of
// each computer-player procedure, the exact solver per whole deal and the Expert's decisions
// and trump choices.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <vector>

#include "ai/computer_player.h"
#include "ai/deal_review.h"
#include "ai/expert_player.h"
#include "ai/solver.h"
#include "match.h"
#include "simulator.h"

namespace {

using belvane::sim::Simulator;

void BM_DealsNoTrace(benchmark::State& state) {
  Simulator sim(12345, false, nullptr);
  for (auto _ : state) {
    if (!sim.PlayDeal()) state.SkipWithError("the engine refused a step");
  }
  state.counters["deals/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DealsNoTrace);

// The same deals as BM_DealsNoTrace with the engine alone: the slots the computer players chose
// in a recorded run are handed back in order, so the computer players' share is the difference.
class SlotRecorder final : public belvane::CardChooser {
 public:
  int ChooseSlot(const belvane::TTableState& st) override {
    const int slot = inner_.ChooseSlot(st);
    slots.push_back(static_cast<std::uint8_t>(slot));
    return slot;
  }
  std::vector<std::uint8_t> slots;

 private:
  belvane::ComputerPlayer inner_;
};

class SlotReplayer final : public belvane::CardChooser {
 public:
  explicit SlotReplayer(const std::vector<std::uint8_t>& slots) : slots_(slots) {}
  int ChooseSlot(const belvane::TTableState&) override { return next_ < slots_.size() ? slots_[next_++] : 0; }
  void Rewind() { next_ = 0; }

 private:
  const std::vector<std::uint8_t>& slots_;
  std::size_t next_ = 0;
};

void BM_DealsEngineOnly(benchmark::State& state) {
  constexpr int kDeals = 8192;
  static const std::vector<std::uint8_t> recorded = [] {
    SlotRecorder r;
    Simulator sim(12345, false, nullptr);
    sim.UseChooser(&r);
    for (int d = 0; d < kDeals; ++d) sim.PlayDeal();
    return r.slots;
  }();
  SlotReplayer replay(recorded);
  std::optional<Simulator> sim;
  int played = kDeals;
  for (auto _ : state) {
    if (played == kDeals) {
      state.PauseTiming();
      sim.emplace(12345, false, nullptr);
      sim->UseChooser(&replay);
      replay.Rewind();
      played = 0;
      state.ResumeTiming();
    }
    if (!sim->PlayDeal()) state.SkipWithError("the engine refused a step");
    ++played;
  }
  state.counters["deals/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DealsEngineOnly);

void BM_DealsWithTrace(benchmark::State& state) {
  std::FILE* f = std::tmpfile();
  if (!f) {
    state.SkipWithError("no temporary file");
    return;
  }
  static char buffer[1 << 20];
  std::setvbuf(f, buffer, _IOFBF, sizeof buffer);
  Simulator sim(12345, false, f);
  std::int64_t n = 0;
  for (auto _ : state) {
    if (!sim.PlayDeal()) state.SkipWithError("the engine refused a step");
    // Keep the file small: every 20000 deals start over at its beginning.
    if (++n % 20000 == 0) std::rewind(f);
  }
  state.counters["deals/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  std::fclose(f);
}
BENCHMARK(BM_DealsWithTrace);

// Decision situations met in real play, by trick position, recorded once.
class Recorder final : public belvane::CardChooser {
 public:
  int ChooseSlot(const belvane::TTableState& st) override {
    auto& list = byPos[st.TrickPos];
    if (list.size() < kPerPosition) list.push_back(st);
    return inner.ChooseSlot(st);
  }
  static constexpr std::size_t kPerPosition = 256;  // small enough to stay in cache, as the one live state does
  std::vector<belvane::TTableState> byPos[5];
  belvane::ComputerPlayer inner;
};

const std::vector<belvane::TTableState>& Situations(int pos) {
  static const Recorder* recorder = [] {
    auto* r = new Recorder;
    Simulator sim(777, false, nullptr);
    sim.UseChooser(r);
    for (int deals = 0; deals < 100000; ++deals) {
      bool full = true;
      for (int p = 1; p <= 4; ++p) full = full && r->byPos[p].size() == Recorder::kPerPosition;
      if (full || !sim.PlayDeal()) break;
    }
    return r;
  }();
  return recorder->byPos[pos];
}

void DecisionBench(benchmark::State& state, belvane::Choice (*decide)(const belvane::SeatView&),
                   int pos) {
  const auto& list = Situations(pos);
  std::size_t i = 0;
  for (auto _ : state) {
    const belvane::SeatView v(list[i]);
    benchmark::DoNotOptimize(decide(v));
    if (++i == list.size()) i = 0;
  }
  state.counters["ns/decision"] = benchmark::Counter(
      static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(DecisionBench, ChooseLead, &belvane::DecideLead, 1);
BENCHMARK_CAPTURE(DecisionBench, ChooseSecond, &belvane::DecideSecond, 2);
BENCHMARK_CAPTURE(DecisionBench, ChooseThird, &belvane::DecideThird, 3);
BENCHMARK_CAPTURE(DecisionBench, ChooseFourth, &belvane::DecideFourth, 4);

void BM_ComputerPlayerChooseSlot(benchmark::State& state) {
  std::vector<const belvane::TTableState*> all;
  for (int p = 1; p <= 4; ++p)
    for (const auto& st : Situations(p)) all.push_back(&st);
  belvane::ComputerPlayer player;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(player.ChooseSlot(*all[i]));
    if (++i == all.size()) i = 0;
  }
  state.counters["ns/decision"] = benchmark::Counter(
      static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComputerPlayerChooseSlot);

// The exact solver on random whole deals from the first card: time per deal and nodes
// (cards tried) per second, for game points alone and for game points then card points.
void SolveWholeDeals(benchmark::State& state, belvane::solver::Objective objective) {
  const auto deals = belvane::match::RandomDeals(4096, 2026);
  belvane::solver::Solver solver(13);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(solver.Solve(deals[i], objective));
    if (++i == deals.size()) i = 0;
  }
  state.counters["ms/deal"] = benchmark::Counter(static_cast<double>(state.iterations()) / 1000.0,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(solver.Nodes()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(SolveWholeDeals, GamePoints, belvane::solver::Objective::GamePoints);
BENCHMARK_CAPTURE(SolveWholeDeals, GameThenCardPoints, belvane::solver::Objective::Full);

// The review of a whole deal (every card solved with all hands open), on random deals played
// by random legal cards: the worst case, with a loss at most cards.
void ReviewWholeDeals(benchmark::State& state) {
  const auto starts = belvane::match::RandomDeals(512, 77);
  std::vector<belvane::DealRecord> deals;
  std::uint64_t rng = 99;
  for (const auto& start : starts) {
    belvane::DealRecord d;
    d.starter = start.leader + 1;
    d.trump = belvane::kSuits[static_cast<std::size_t>(start.trump)];
    for (int s = 0; s < 4; ++s) d.hands[static_cast<std::size_t>(s + 1)] = start.hand[static_cast<std::size_t>(s)];
    auto p = start;
    belvane::solver::Outcome o;
    for (bool ended = false; !ended;) {
      std::uint32_t legal = p.Legal();
      rng = rng * 6364136223846793005ull + 1442695040888963407ull;
      for (int skip = static_cast<int>((rng >> 33) % static_cast<std::uint64_t>(__builtin_popcount(legal))); skip > 0; --skip)
        legal &= legal - 1;
      const int card = __builtin_ctz(legal);
      d.plays.push_back(static_cast<std::int8_t>(card));
      ended = belvane::solver::PlayCard(p, card, o);
    }
    deals.push_back(std::move(d));
  }
  belvane::solver::Solver solver(16);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(belvane::ReviewDeal(deals[i], solver));
    if (++i == deals.size()) i = 0;
  }
  state.counters["ms/review"] = benchmark::Counter(static_cast<double>(state.iterations()) / 1000.0,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ReviewWholeDeals)->Unit(benchmark::kMillisecond);

// One Expert decision on tables met in real play, by trick position.
void ExpertDecision(benchmark::State& state, int pos) {
  const auto& list = Situations(pos);
  belvane::ExpertPlayer expert;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(expert.ChooseSlot(list[i]));
    if (++i == list.size()) i = 0;
  }
  state.counters["ms/decision"] = benchmark::Counter(static_cast<double>(state.iterations()) / 1000.0,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(ExpertDecision, Lead, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExpertDecision, Second, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExpertDecision, Third, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExpertDecision, Fourth, 4)->Unit(benchmark::kMillisecond);

// One Expert trump choice from the first packet of a deal, as the deal's starter holds it.
void ExpertTrumpChoice(benchmark::State& state) {
  static const std::vector<belvane::TTableState> tables = [] {
    std::vector<belvane::TTableState> out;
    for (std::uint32_t seed = 1; seed <= 64; ++seed) {
      belvane::TTableState st;
      belvane::TEngine e(st);
      e.SetSeedSource([seed] { return seed; });
      if (!e.StartDeal(false, 2)) continue;
      st.TrumpSuit = belvane::kNoSuit;
      out.push_back(st);
    }
    return out;
  }();
  belvane::ExpertPlayer expert;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(expert.ChooseTrump(tables[i], tables[i].DealStarter));
    if (++i == tables.size()) i = 0;
  }
  state.counters["ms/choice"] = benchmark::Counter(static_cast<double>(state.iterations()) / 1000.0,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ExpertTrumpChoice)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
