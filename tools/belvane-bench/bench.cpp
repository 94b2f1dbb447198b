// Complete deals per second (with and without the trace) and nanoseconds per decision of
// each computer-player procedure.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "ai/computer_player.h"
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

}  // namespace

BENCHMARK_MAIN();
