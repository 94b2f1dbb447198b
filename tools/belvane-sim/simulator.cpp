// The all-computer game driver.
#include "simulator.h"

namespace belvane::sim {

Simulator::Simulator(std::uint32_t seed, bool shortGame, std::FILE* trace)
    : engine_(st_), seeds_(seed), shortGame_(shortGame), recorder_(st_, trace) {
  recorder_.SetShuffler(&engine_);
  // Without a trace the engine has no observer: nothing is reported or built for it.
  engine_.SetObserver(trace ? &recorder_ : nullptr);
  engine_.SetRecordSource(this);
  engine_.SetChooser(&player_);
  engine_.SetSeat4Computer(true);
  engine_.SetSeedSource([this] { return seeds_.Next(); });
}

bool Simulator::Check(bool ok) {
  if (!ok) ++totals_.refusals;
  return ok;
}

bool Simulator::ReadPlayerRecord(int, bool, PlayerRecord& out) {
  out.name = "Sim";
  out.gamesPlayed = static_cast<std::int32_t>(gameIndex_ - 1);
  out.score = 0;
  out.rating = 0.0;
  return true;
}

// Flattened: the engine's steps are compiled into the deal loop wherever the simulator is linked.
// Otherwise how much of them is inlined depends on what else the program calls them from, and
// the benchmark would time other code than belvane-sim runs.
[[gnu::flatten]] bool Simulator::PlayDeal() {
  if (!inGame_) {
    ++gameIndex_;
    engine_.SetUpGame(GameMode::Club1, shortGame_, false);
    if (!Check(engine_.StartDeal(false, 2))) return false;
    inGame_ = true;
  } else if (!Press<ActionKind::NextDeal>()) {
    return false;
  }
  // Trump is chosen with the first packet; "OK" deals the second, "To Begin" starts play.
  if (!Press<ActionKind::Continue>() || !Press<ActionKind::Begin>()) return false;
  for (;;) {
    if (st_.Phase == Phase::Play) {
      if (!Check(engine_.Tick())) return false;
    } else if (st_.Phase == Phase::TrickDone) {
      if (!Press<ActionKind::Collect>()) return false;
    } else if (st_.Phase == Phase::DealOver) {
      if (!Press<ActionKind::Score>()) return false;
      break;
    } else {
      return false;
    }
  }
  totals_.ruleFallbacks = player_.Fallbacks();
  ++totals_.deals;
  if (st_.Phase == Phase::GameOver) {
    if (!Press<ActionKind::SumUp>()) return false;
    inGame_ = false;
    ++totals_.games;
    ++totals_.gamesWon[st_.GamePoints[1] >= st_.GameTarget ? 1 : 2];
    totals_.gameScoreSum += st_.GameScore;
  }
  return true;
}

bool Simulator::PlayGame() {
  do {
    if (!PlayDeal()) return false;
  } while (inGame_);
  return true;
}

}  // namespace belvane::sim
