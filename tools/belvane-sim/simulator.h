// All-computer games driven through the engine's actions and play timer, with an optional
// JSON Lines trace of every deal and game (written by trace::TraceRecorder).
#pragma once

#include <cstdint>
#include <cstdio>

#include "ai/computer_player.h"
#include "engine/engine.h"
#include "trace/trace_recorder.h"

namespace belvane::sim {

struct Totals {
  std::int64_t games = 0;
  std::int64_t deals = 0;
  std::int64_t gamesWon[3] = {0, 0, 0};  // by team 1 and team 2
  std::int64_t gameScoreSum = 0;
  std::uint64_t ruleFallbacks = 0;  // decisions where a rule named no legal card
  std::uint64_t refusals = 0;       // engine operations refused (a driver fault)
};

// Per-deal shuffle seeds drawn from the run's master seed (splitmix64, low 32 bits).
class DealSeeds {
 public:
  explicit DealSeeds(std::uint32_t master) : state_(master) {}
  std::uint32_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>(z ^ (z >> 31));
  }

 private:
  std::uint64_t state_;
};

class Simulator final : private RecordSource {
 public:
  // trace may be null; it is written, never closed, by the simulator.
  Simulator(std::uint32_t seed, bool shortGame, std::FILE* trace);

  // Plays one complete deal, starting the next game first when none is in progress and
  // summing the game up when the deal ends it. False when the engine refused a step.
  bool PlayDeal();
  // Plays deals until the current (or next) game is over.
  bool PlayGame();

  // Another chooser for every seat (for recording decisions); null restores the rule player.
  void UseChooser(CardChooser* c) { engine_.SetChooser(c ? c : &player_); }
  // The computer seats' trump; null (the default) is the computer's rule.
  void UseTrumpChooser(TrumpChooser* c) { engine_.SetTrumpChooser(c); }

  const Totals& Total() const { return totals_; }
  const TTableState& State() const { return st_; }

 private:
  // The table's main button, pressed by the player's seat for the step `kKind`.
  template <ActionKind kKind>
  bool Press() {
    return Check(engine_.PressMainButtonFor(kKind));
  }
  // Counts a refused engine operation (`ok` false) and passes `ok` on.
  bool Check(bool ok);
  // RecordSource: game i of the run is game number i of a stored player.
  bool ReadPlayerRecord(int gameMode, bool lanGame, PlayerRecord& out) override;

  TTableState st_;
  TEngine engine_;
  ComputerPlayer player_;
  DealSeeds seeds_;
  bool shortGame_;
  trace::TraceRecorder recorder_;
  bool inGame_ = false;
  std::int64_t gameIndex_ = 0;
  Totals totals_;
};

}  // namespace belvane::sim
