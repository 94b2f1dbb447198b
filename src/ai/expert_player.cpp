// Perfect-information Monte Carlo: sampled deals solved exactly, values summed per card.
#include "ai/expert_player.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "ai/computer_player.h"
#include "ai/seat_view.h"
#include "engine/engine.h"

namespace belvane {

namespace {

// Folds v into the hash h; chained below to make the sampling seed from what the deciding seat can
// see.
std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}

// Chance that a team with `own` game points wins the game against `other`, when every deal
// is an even bet worth 1, 2 or 3 game points as often as deals between equal players give.
class GameOdds {
 public:
  // The target is clamped to 1..16 so scores below it index the 16 by 16 table; -1 marks an entry
  // not yet worked out.
  GameOdds(int target, bool shortGame) : target_(std::clamp(target, 1, kMax)), short_(shortGame) {
    for (auto& row : odds_) row.fill(-1.0);
  }
  // Memoised recursion: each deal worth g goes half to each side with weight kDealPoints[g].
  // Scores only grow, so it ends. With both sides one point short, any deal ends the game: 0.5 ×
  // (0.55 + 0.33 + 0.12) = 0.5.
  double Win(int own, int other) {
    if (short_) {
      own = std::min(own, 8);
      other = std::min(other, 8);
    }
    if (own >= target_) return 1.0;
    if (other >= target_) return 0.0;
    double& w = odds_[static_cast<std::size_t>(own)][static_cast<std::size_t>(other)];
    if (w < 0) {
      w = 0;
      for (int g = 1; g <= 3; ++g)
        w += 0.5 * kDealPoints[static_cast<std::size_t>(g)] * (Win(own + g, other) + Win(own, other + g));
    }
    return w;
  }

 private:
  static constexpr int kMax = 16;
  // The three weights sum to 1.0.
  static constexpr std::array<double, 4> kDealPoints{0.0, 0.55, 0.33, 0.12};
  int target_;
  bool short_;
  std::array<std::array<double, kMax>, kMax> odds_{};
};

}  // namespace

// Watches the seats chosen by rule except the deciding seat itself (k.seat is 0-based), and is
// active only when some watched seat has already played.
RuleReplay::RuleReplay(const TTableState& st, const expert::SeatKnowledge& k,
                       const std::array<bool, 5>& bySeat)
    : k_(k) {
  for (int s = 1; s <= 4; ++s)
    watch_[static_cast<std::size_t>(s)] = bySeat[static_cast<std::size_t>(s)] && s != k.seat + 1;
  const int gathered = std::max(0, st.PlayedNext - 1);
  // The card sequence is the gathered cards, PlayedNext - 1 of them, followed by the cards of the
  // open trick in order.
  for (int i = 1; i <= gathered && i <= 24; ++i) sequence_.push_back(CardBit(st.PlayedCards[static_cast<std::size_t>(i)]));
  for (int p = 1; p < st.TrickPos && p <= 4; ++p) sequence_.push_back(CardBit(st.TrickCards[static_cast<std::size_t>(p)]));
  for (int s = 0; s < 4; ++s)
    if (watch_[static_cast<std::size_t>(s + 1)] && k.playedBy[static_cast<std::size_t>(s)] != 0) active_ = true;
  // A table at the start of play with the real trump, starter, mode and scores, from which each
  // sample is replayed.
  base_.TrumpSuit = st.TrumpSuit;
  base_.DealStarter = st.DealStarter;
  base_.GameMode = st.GameMode;
  base_.ShortGame = st.ShortGame;
  base_.GameTarget = st.GameTarget;
  base_.GamePoints = st.GamePoints;
  base_.Phase = Phase::Play;
  base_.TableActive = true;
  base_.PlayedNext = 1;
  base_.TrickPos = 1;
  base_.SeatToPlay = base_.TrickLeader = base_.TableLeader = st.DealStarter;
}

// Builds each seat's starting hand from its sampled cards plus the cards it has played, replays
// the sequence, and rejects on a card not held, an illegal card, or a watched seat whose rule
// would have chosen another slot.
bool RuleReplay::Consistent(const std::array<std::uint32_t, 4>& hands) const {
  TTableState t = base_;
  for (int s = 1; s <= 4; ++s) {
    int n = 0;
    const std::uint32_t full = hands[static_cast<std::size_t>(s - 1)] | k_.playedBy[static_cast<std::size_t>(s - 1)];
    for (std::uint32_t m = full; m && n < 6; m &= m - 1)
      t.HandCards[static_cast<std::size_t>(s)][static_cast<std::size_t>(++n)] = bits::CardOf(std::countr_zero(m));
    SortHand(t, s);
  }
  // The engine plays every seat of this copy, each card the one the sequence names.
  struct Next final : CardChooser {
    int slot = 0;
    int ChooseSlot(const TTableState&) override { return slot; }
  } next;
  TEngine e(t);
  e.SetChooser(&next);
  e.SetSeat4Computer(true);
  for (const int card : sequence_) {
    const int seat = t.SeatToPlay;
    const int slot = SlotOfCardId(t, seat, card);
    if (slot == 0 || IsIllegalFor(t, seat, slot)) return false;
    if (watch_[static_cast<std::size_t>(seat)] && DecideForSeat(t).slot != slot) return false;
    next.slot = slot;
    if (!e.Tick()) return false;
    // A trick ended before its fourth card means the deal is over; otherwise the collect is
    // applied as seat 4 so play reaches the next trick.
    if (t.Phase == Phase::TrickDone) {
      if (t.TrickPos != 5) break;  // a marriage's 66 ended the deal
      if (!e.Apply(4, Action::Of(ActionKind::Collect))) return false;
    }
    if (t.Phase == Phase::DealOver) break;
  }
  return true;
}

// Slots are 1..6; 0 means the seat does not hold the card.
int SlotOfCardId(const TTableState& st, int seat, int card) {
  for (int k = 1; k <= 6; ++k)
    if (CardBit(st.HandCards[static_cast<std::size_t>(seat)][static_cast<std::size_t>(k)]) == card) return k;
  return 0;
}

// Index v + 3 holds the worth of a deal giving v game points from team 1's side (v in -3..3), read
// as the chance of winning the game afterwards. For team 2, v = -2 means it gains 2: Win(own + 2,
// other). A drawn deal is worth 0.
std::array<double, 7> DealWorth(const TTableState& st, int team) {
  // A deal's game points are worth what they do to the chance of winning the game.
  const int own = std::max(0, st.GamePoints[static_cast<std::size_t>(team)]);
  const int other = std::max(0, st.GamePoints[static_cast<std::size_t>(3 - team)]);
  GameOdds odds(st.GameTarget, st.ShortGame);
  std::array<double, 7> worth{};
  for (int v = -3; v <= 3; ++v) {
    const int mine = team == 1 ? v : -v;
    worth[static_cast<std::size_t>(v + 3)] =
        v == 0 ? 0.0 : (mine > 0 ? odds.Win(own + mine, other) : odds.Win(own, other - mine));
  }
  return worth;
}

// Returns a card id, or -1 when the table gives no position or no legal card; a single legal card
// is returned without sampling.
int ExpertCard(const TTableState& st, const ExpertOptions& options, solver::Solver& solver) {
  solver::Position pos;
  if (!solver::PositionFromTable(st, pos)) return -1;
  const int me = pos.ToPlay();
  const std::uint32_t legal = pos.Legal();
  if (legal == 0) return -1;
  if (std::has_single_bit(legal)) return std::countr_zero(legal);

  // The rule player's card breaks ties between cards of equal total.
  const Choice classic = DecideForSeat(st);
  const int classicCard = classic.slot > 0
      ? CardBit(st.HandCards[static_cast<std::size_t>(me + 1)][static_cast<std::size_t>(classic.slot)])
      : -1;

  expert::SeatKnowledge knowledge;
  // When the seat's knowledge or a sampler cannot be had, the rule player's card is played.
  if (!expert::Observe(st, me + 1, options.chooserByRule, knowledge)) return classicCard;
  const expert::Sampler sampler(knowledge);
  if (!sampler.Feasible()) return classicCard;

  std::uint64_t state = options.seed;
  // Only the deciding seat's hand is mixed, others masked to zero, so the same visible position
  // and seed always draw the same samples.
  for (int s = 0; s < 4; ++s) state = Mix(state, pos.hand[static_cast<std::size_t>(s)] & (s == me ? ~0u : 0u));
  state = Mix(state, pos.gone);
  state = Mix(state, static_cast<std::uint64_t>(pos.leader) | (static_cast<std::uint64_t>(pos.count) << 8) |
                         (static_cast<std::uint64_t>(me) << 16));
  for (int i = 0; i < pos.count; ++i) state = Mix(state, static_cast<std::uint64_t>(pos.trick[static_cast<std::size_t>(i)]) + 1);

  // Cards gone minus those of the open trick, over four, is the number of completed tricks, capped
  // at 5: ten gone with two on the table gives 2.
  const int trick = std::min(5, (std::popcount(pos.gone) - pos.count) / 4);
  const int samples = std::max(1, options.samples[static_cast<std::size_t>(trick)]);
  const std::array<double, 7> worth = DealWorth(st, solver::TeamOfSeat(me) + 1);
  std::array<double, 24> total{};
  std::array<int, 24> values{};
  const RuleReplay replay(st, knowledge, options.cardsByRule);
  // Once draws passes samples × drawLimit the replay check is skipped and draws are taken as they
  // come: 20 samples with a limit of 5 check at most 100 draws.
  const int drawLimit = samples * std::max(1, options.drawLimit);
  int draws = 0;
  for (int n = 0; n < samples;) {
    std::array<std::uint32_t, 4> hands;
    sampler.Draw(state, hands);
    if (replay.Active() && ++draws <= drawLimit && !replay.Consistent(hands)) continue;
    ++n;
    solver::Position q = pos;
    q.hand = hands;
    solver.CardValues(q, solver::Objective::GamePoints, values);
    // Each legal card adds the worth of its solved game-points value, indexed as in DealWorth.
    for (std::uint32_t m = legal; m; m &= m - 1) {
      const int c = std::countr_zero(m);
      total[static_cast<std::size_t>(c)] += worth[static_cast<std::size_t>(values[static_cast<std::size_t>(c)] + 3)];
    }
  }
  // Ids run upward and only a strictly larger total replaces the best, so on equal totals the
  // lowest id wins unless the rule player's card is among them.
  int best = -1;
  for (std::uint32_t m = legal; m; m &= m - 1) {
    const int c = std::countr_zero(m);
    if (best < 0 || total[static_cast<std::size_t>(c)] > total[static_cast<std::size_t>(best)] ||
        (total[static_cast<std::size_t>(c)] == total[static_cast<std::size_t>(best)] && c == classicCard))
      best = c;
  }
  return best;
}

ExpertPlayer::ExpertPlayer(ExpertOptions options) : options_(options), solver_(13) {}

// A card of -1 or one not found in the hand falls back to the rule player's slot.
int ExpertPlayer::ChooseSlot(const TTableState& st) {
  const int card = ExpertCard(st, options_, solver_);
  const int slot = card >= 0 ? SlotOfCardId(st, st.SeatToPlay, card) : 0;
  return slot > 0 ? slot : DecideForSeat(st).slot;
}

std::uint8_t ExpertPlayer::ChooseTrump(const TTableState& st, int seat) {
  return ExpertTrump(st, seat, options_, solver_);
}

}  // namespace belvane
