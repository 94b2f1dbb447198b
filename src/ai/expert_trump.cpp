// The Expert's trump: the three cards it holds, the rest drawn, every suit solved on each draw.
#include <algorithm>
#include <array>

#include "ai/expert_player.h"
#include "engine/engine.h"

namespace belvane {

// Returns kNoSuit when the seat is outside 1..4, or when any of slots 1..3 is not a card or
// repeats another. Otherwise it weighs the rule's suit and the three others over the same drawn
// deals.
std::uint8_t ExpertTrump(const TTableState& st, int seat, const ExpertOptions& options, solver::Solver& solver) {
  if (seat < 1 || seat > 4) return kNoSuit;
  TCardCode first[3];
  std::uint32_t own = 0;
  for (int k = 0; k < 3; ++k) {
    first[k] = st.HandCards[static_cast<std::size_t>(seat)][static_cast<std::size_t>(k + 1)];
    const int bit = CardBit(first[k]);
    // A repeated card would leave 22 cards outside `own`, one more than `unseen` holds. This check
    // keeps the fill loop below within 21 entries.
    if (bit < 0 || (own >> bit & 1u) != 0) return kNoSuit;
    own |= 1u << bit;
  }
  const int classic = SuitIndex(ComputerTrump(first));

  std::array<int, 21> unseen{};
  for (int c = 0, n = 0; c < 24; ++c)
    if ((own >> c & 1u) == 0) unseen[static_cast<std::size_t>(n++)] = c;

  // The random state depends only on the seed, the three held cards and the seat. The same table
  // and options therefore always draw the same deals and give the same suit.
  std::uint64_t state = options.seed ^ 0x5452554D50ull;  // apart from the card decisions' draws
  state ^= (static_cast<std::uint64_t>(own) << 8 | static_cast<std::uint64_t>(seat)) * 0x9E3779B97F4A7C15ull;
  expert::NextRandom(state);

  const int me = seat - 1;
  const std::array<double, 7> worth = DealWorth(st, solver::TeamOfSeat(me) + 1);
  std::array<double, 4> total{};
  const int samples = std::max(1, options.trumpSamples);
  for (int n = 0; n < samples; ++n) {
    // The seat's other three cards first, then six for each other seat in turn.
    for (int k = 0; k < 20; ++k) {
      // Each step swaps position k with a random position in k..20, so the first 20 entries, and
      // with them the 21st, form a fresh random order. `unseen` is not reset between samples; each
      // shuffle starts from the previous order.
      const auto j = static_cast<std::size_t>(k) + expert::NextRandom(state) % static_cast<std::uint64_t>(21 - k);
      std::swap(unseen[static_cast<std::size_t>(k)], unseen[j]);
    }
    solver::Position p;
    p.hand[static_cast<std::size_t>(me)] = own;
    std::size_t next = 0;
    // Three cards to the seat, then six to each seat after it in play order: 21 in all, every
    // unseen card used.
    for (int i = 0; i < 3; ++i) p.hand[static_cast<std::size_t>(me)] |= 1u << unseen[next++];
    for (int s = 1; s <= 3; ++s)
      for (int i = 0; i < 6; ++i) p.hand[static_cast<std::size_t>((me + s) & 3)] |= 1u << unseen[next++];
    p.leader = static_cast<std::uint8_t>(me);
    for (int t = 0; t < 4; ++t) {
      p.trump = static_cast<std::int8_t>(t);
      // The clamp keeps v + 3 inside `worth`, which is read from this seat's team's side.
      const int v = std::clamp(solver.Solve(p, solver::Objective::GamePoints), -3, 3);
      total[static_cast<std::size_t>(t)] += worth[static_cast<std::size_t>(v + 3)];
    }
  }
  // Starting at the rule's suit with a strict > means ties keep the rule's suit.
  int best = classic;
  for (int t = 0; t < 4; ++t)
    if (total[static_cast<std::size_t>(t)] > total[static_cast<std::size_t>(best)]) best = t;
  // Average gain per deal. For example, with 12 samples, totals of 5.0 for the rule's suit and 5.6
  // for another give 0.05. That beats the default margin of 0.04, so the other suit is chosen.
  const double gain = (total[static_cast<std::size_t>(best)] - total[static_cast<std::size_t>(classic)]) / samples;
  return kSuits[static_cast<std::size_t>(best != classic && gain > options.trumpMargin ? best : classic)];
}

}  // namespace belvane
