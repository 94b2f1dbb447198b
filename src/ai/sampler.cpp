// A seat's knowledge of the hidden hands and uniform deals consistent with it.
#include "ai/sampler.h"

#include <algorithm>
#include <bit>

#include "ai/solver.h"
#include "engine/engine.h"

namespace belvane::expert {

namespace {

// One bit per card: suit index * 6 + strength - 1, so bits 0..23.
constexpr std::uint32_t kAllCards = 0xFFFFFFu;
// Rank positions within a suit's six bits (strength - 1).
constexpr int kQueen = 2;  // strength - 1
constexpr int kKing = 3;
// Upper bound on how many times Draw re-deals to satisfy the trump chooser's rule.
constexpr int kRedraws = 64;

// Within one suit the higher bit wins; across suits only a trump wins. For example, with trump 2,
// card 13 (suit 2) beats card 5 (suit 0), while 5 never beats 13.
constexpr bool Beats(int a, int b, int trump) { return a / 6 == b / 6 ? a > b : a / 6 == trump; }

// Position of a suit index in the hand order before trump is chosen (hearts, clubs,
// diamonds, spades).
constexpr std::array<int, 4> kNoTrumpOrder{0, 2, 1, 3};


}  // namespace

// Adds a fixed step to the state, then scrambles the sum with two xor-shift-multiply rounds and a
// last xor-shift. The sequence is fully determined by the starting state, which keeps every caller
// reproducible.
std::uint64_t NextRandom(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// True when some three of the given cards, passed in pre-trump hand order, make ComputerTrump name
// `trump` (0..3). All triples are tried, for example 20 for six cards.
bool RuleCouldChoose(std::uint32_t cards, int trump) {
  int ids[24];
  int n = 0;
  for (std::uint32_t m = cards; m; m &= m - 1) ids[n++] = std::countr_zero(m);
  std::sort(ids, ids + n, [](int a, int b) {
    // Sort key: the suit's place in the pre-trump hand order * 6 + rank. For example, card 13
    // (suit 2, rank 1) has place 1, so its key is 7.
    const int ka = kNoTrumpOrder[static_cast<std::size_t>(a / 6)] * 6 + a % 6;
    const int kb = kNoTrumpOrder[static_cast<std::size_t>(b / 6)] * 6 + b % 6;
    return ka < kb;
  });
  const std::uint8_t want = kSuits[static_cast<std::size_t>(trump)];
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      for (int l = j + 1; l < n; ++l) {
        const TCardCode three[3] = {MakeCard(ids[i] % 6 + 1, kSuits[static_cast<std::size_t>(ids[i] / 6)]),
                                    MakeCard(ids[j] % 6 + 1, kSuits[static_cast<std::size_t>(ids[j] / 6)]),
                                    MakeCard(ids[l] % 6 + 1, kSuits[static_cast<std::size_t>(ids[l] / 6)])};
        if (ComputerTrump(three) == want) return true;
      }
  return false;
}

// Writes `out` only on success. It fails when the seat is not the one to play, when the table does
// not convert to a Position, when the deal starter is out of range, or when the replayed leader
// disagrees with the position's leader.
bool Observe(const TTableState& st, int seatNo, const std::array<bool, 5>& chooserByRule,
             SeatKnowledge& out) {
  solver::Position pos;
  if (seatNo < 1 || seatNo > 4 || st.SeatToPlay != seatNo || !solver::PositionFromTable(st, pos))
    return false;
  SeatKnowledge k;
  const int me = seatNo - 1;
  k.seat = me;
  k.trump = pos.trump;
  k.own = pos.hand[static_cast<std::size_t>(me)];
  for (int s = 0; s < 4; ++s) k.count[static_cast<std::size_t>(s)] = std::popcount(pos.hand[static_cast<std::size_t>(s)]);
  // Hidden cards: every card neither gone nor held by this seat.
  k.unseen = kAllCards & ~pos.gone & ~k.own;

  // Replay the gathered tricks from the deal's first leader, then the trick in progress.
  if (st.DealStarter < 1 || st.DealStarter > 4) return false;
  // Completed tricks: `gone` less the pos.count cards of the trick in progress, divided by four.
  const int tricks = (std::popcount(pos.gone) - pos.count) / 4;
  std::array<int, 2> trickPoints{};
  std::array<int, 24> order{};  // when each card was played (0..23), -1 while unplayed
  std::array<int, 24> by{};     // and by which seat
  order.fill(-1);
  std::array<int, 7> leadOrder{};  // kings and queens led, by their play order
  int nLeads = 0;
  int seq = 0;
  int leader = st.DealStarter - 1;
  // One pass more than the completed tricks, so the trick in progress, read from pos.trick, is
  // also recorded; an empty current trick stops the loop.
  for (int t = 0; t <= tricks; ++t) {
    int cards[4];
    const int n = t < tricks ? 4 : pos.count;
    for (int i = 0; i < n; ++i)
      cards[i] = t < tricks ? CardBit(st.PlayedCards[static_cast<std::size_t>(t * 4 + i + 1)])
                            : pos.trick[static_cast<std::size_t>(i)];
    if (n == 0) break;
    if (t == tricks && pos.leader != leader) return false;
    const int led = cards[0] / 6;
    int best = 0;
    for (int i = 0; i < n; ++i) {
      const int s = (leader + i) & 3;
      const int c = cards[i];
      if (c < 0) return false;
      order[static_cast<std::size_t>(c)] = seq++;
      by[static_cast<std::size_t>(c)] = s;
      k.playedBy[static_cast<std::size_t>(s)] |= 1u << c;
      if (i == 0) continue;
      // Failing to follow shows a void in the led suit. Also failing to trump shows a void in
      // trump too. For example, with hearts led and spades trump, a club marks the seat void in
      // both hearts and spades.
      if (c / 6 != led) k.voids[static_cast<std::size_t>(s)] |= solver::SuitMask(led);
      if (c / 6 != led && c / 6 != k.trump) k.voids[static_cast<std::size_t>(s)] |= solver::SuitMask(k.trump);
      if (Beats(c, cards[best], k.trump)) best = i;
    }
    const int rank = cards[0] % 6;
    if (rank == kQueen || rank == kKing) leadOrder[static_cast<std::size_t>(nLeads++)] = cards[0];
    if (n == 4) {
      int sum = 0;
      for (int i = 0; i < 4; ++i) sum += solver::PointsOf(cards[i]);
      // Seats 0 and 2 share team 0, and seats 1 and 3 share team 1, hence `winner & 1`.
      const int winner = (leader + best) & 3;
      trickPoints[static_cast<std::size_t>(winner & 1)] += sum;
      leader = winner;
    }
  }

  // Marriages: a team's points beyond its trick points (with a pending marriage) are the
  // marriages it announced. A king or queen led is a marriage when its partner card was in
  // the leader's hand at that moment; when that card is still unseen the lead is a
  // candidate, and the facts every matching set of candidates agrees on are kept.
  for (int team = 0; team < 2; ++team) {
    // Points the team has scored beyond its trick points, counting any pending marriage, must come
    // from announced marriages: 40 in trump, 20 otherwise.
    const int announced = st.TeamPoints[static_cast<std::size_t>(team + 1)] -
                          trickPoints[static_cast<std::size_t>(team)] +
                          st.PendingMarriage[static_cast<std::size_t>(team + 1)];
    int known = 0;
    int cand[7];
    int nc = 0;
    for (int j = 0; j < nLeads; ++j) {
      const int card = leadOrder[static_cast<std::size_t>(j)];
      const int L = by[static_cast<std::size_t>(card)];
      if ((L & 1) != team) continue;
      const int value = card / 6 == k.trump ? 40 : 20;
      // The queen's partner card is one bit up (the king); the king's is one bit down.
      const int other = card % 6 == kQueen ? card + 1 : card - 1;
      const int when = order[static_cast<std::size_t>(other)];
      // The partner card was played later by the same seat, so it was held at the lead. A partner
      // card in this seat's own hand counts only for its own leads. A partner card still unseen,
      // led by another seat, leaves the lead as a candidate.
      if (when >= 0) {
        if (when > order[static_cast<std::size_t>(card)] && by[static_cast<std::size_t>(other)] == L) known += value;
      } else if (k.own & (1u << other)) {
        if (L == me) known += value;
      } else if (L != me) {
        cand[nc++] = card;
      }
    }
    // Known marriages already exceed the announced points, so no candidate set can match and
    // nothing is learned for this team.
    if (announced < known) continue;
    std::uint32_t inAll = ~0u, outAll = ~0u;
    int matches = 0;
    // Tries every subset of candidates whose values bring the known total up to the announced one.
    // inAll keeps the candidates in every matching subset, and outAll those in none. For example,
    // an announced 20 with two side candidates matches {1} and {2}, so neither is settled.
    for (unsigned set = 0; set < (1u << nc); ++set) {
      int sum = known;
      for (int i = 0; i < nc; ++i)
        if (set & (1u << i)) sum += cand[i] / 6 == k.trump ? 40 : 20;
      if (sum != announced) continue;
      ++matches;
      inAll &= set;
      outAll &= ~set;
    }
    if (matches == 0) continue;
    for (int i = 0; i < nc; ++i) {
      const int L = by[static_cast<std::size_t>(cand[i])];
      const std::uint32_t ob = 1u << (cand[i] % 6 == kQueen ? cand[i] + 1 : cand[i] - 1);
      // A surely announced marriage means the leader still holds the unseen partner card; a surely
      // unannounced one means the leader does not.
      if (inAll & (1u << i)) k.fixed[static_cast<std::size_t>(L)] |= ob;
      if (outAll & (1u << i)) k.barred[static_cast<std::size_t>(L)] |= ob;
    }
  }
  // A seat holding a card of a suit cannot be void in that suit, so a fixed card overrides a void.
  for (int s = 0; s < 4; ++s) k.voids[static_cast<std::size_t>(s)] &= ~k.fixed[static_cast<std::size_t>(s)];

  const int chooser = st.DealStarter - 1;
  // The trump check applies only to another seat whose trump choice follows the rule.
  if (chooser != me && chooserByRule[static_cast<std::size_t>(chooser + 1)]) k.ruleChooser = chooser;
  out = k;
  return true;
}

// others_ lists the three hidden seats in seat order. The later Prepare calls drop facts held in
// the copy `k_`, so Draw's redraws run on the facts that made the deal feasible.
Sampler::Sampler(const SeatKnowledge& k) : k_(k) {
  int j = 0;
  for (int s = 0; s < 4; ++s)
    if (s != k.seat) others_[static_cast<std::size_t>(j++)] = s;
  // The strongest facts first; when they contradict each other, fall back to fewer.
  std::array<std::uint32_t, 4> allowed{};
  for (int s = 0; s < 4; ++s) allowed[static_cast<std::size_t>(s)] = k.Allowed(s);
  if (Prepare(allowed)) return;
  for (int s = 0; s < 4; ++s) {
    k_.fixed[static_cast<std::size_t>(s)] = 0;
    k_.barred[static_cast<std::size_t>(s)] = 0;
    allowed[static_cast<std::size_t>(s)] = k_.Allowed(s);
  }
  if (Prepare(allowed)) return;
  for (int s = 0; s < 4; ++s) {
    k_.voids[static_cast<std::size_t>(s)] = 0;
    allowed[static_cast<std::size_t>(s)] = k_.Allowed(s);
  }
  Prepare(allowed);
}

// Fixed cards go straight into their seat's hand, and each seat's capacity is its card count less
// its fixed cards. Two seats fixed on one card, or a capacity outside 0..6, makes the facts
// infeasible.
bool Sampler::Prepare(const std::array<std::uint32_t, 4>& allowed) {
  feasible_ = false;
  std::uint32_t fixedAll = 0;
  for (int j = 0; j < 3; ++j) {
    const int s = others_[static_cast<std::size_t>(j)];
    fixed_[static_cast<std::size_t>(s)] = k_.fixed[static_cast<std::size_t>(s)] & k_.unseen;
    if (fixed_[static_cast<std::size_t>(s)] & fixedAll) return false;
    fixedAll |= fixed_[static_cast<std::size_t>(s)];
    capacity_[static_cast<std::size_t>(j)] =
        k_.count[static_cast<std::size_t>(s)] - std::popcount(fixed_[static_cast<std::size_t>(s)]);
    if (capacity_[static_cast<std::size_t>(j)] < 0 || capacity_[static_cast<std::size_t>(j)] > 6) return false;
  }
  cards_ = 0;
  // Each free hidden card gets a three-bit mask: bit j set when the j-th hidden seat may hold it.
  for (std::uint32_t m = k_.unseen & ~fixedAll; m; m &= m - 1) {
    const int c = std::countr_zero(m);
    std::uint8_t e = 0;
    for (int j = 0; j < 3; ++j)
      if (allowed[static_cast<std::size_t>(others_[static_cast<std::size_t>(j)])] & (1u << c))
        e = static_cast<std::uint8_t>(e | (1u << j));
    card_[static_cast<std::size_t>(cards_)] = static_cast<std::int8_t>(c);
    eligible_[static_cast<std::size_t>(cards_++)] = e;
  }
  // The free cards must exactly fill the three capacities.
  if (cards_ != capacity_[0] + capacity_[1] + capacity_[2]) return false;
  // ways_[i][a][b]: the third seat's places follow from the cards left.
  for (auto& plane : ways_)
    for (auto& row : plane) row.fill(0.0);
  // ways_[i][a][b] is how many ways cards i onward can go to eligible seats, with a to the first
  // seat, b to the second and the rest to the third. The base case counts one way for nothing
  // left. For example, two cards that may go anywhere, with a = b = 1, give 2 ways.
  ways_[static_cast<std::size_t>(cards_)][0][0] = 1.0;
  for (int i = cards_ - 1; i >= 0; --i) {
    const int left = cards_ - i;
    for (int a = 0; a <= std::min(6, left); ++a)
      for (int b = 0; a + b <= left && b <= 6; ++b) {
        const int c = left - a - b;
        if (c > 6) continue;
        const std::uint8_t e = eligible_[static_cast<std::size_t>(i)];
        double w = 0.0;
        const auto& next = ways_[static_cast<std::size_t>(i + 1)];
        if ((e & 1) && a > 0) w += next[static_cast<std::size_t>(a - 1)][static_cast<std::size_t>(b)];
        if ((e & 2) && b > 0) w += next[static_cast<std::size_t>(a)][static_cast<std::size_t>(b - 1)];
        if ((e & 4) && c > 0) w += next[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
        ways_[static_cast<std::size_t>(i)][static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = w;
      }
  }
  // Feasible when at least one full deal meets every capacity and eligibility.
  feasible_ = ways_[0][static_cast<std::size_t>(capacity_[0])][static_cast<std::size_t>(capacity_[1])] > 0.0;
  return feasible_;
}

// Each card goes to a seat with chance proportional to the completions that remain after that
// choice, so every deal consistent with the facts is equally likely.
void Sampler::DrawOnce(std::uint64_t& state, std::array<std::uint32_t, 4>& hands) const {
  hands = {0, 0, 0, 0};
  hands[static_cast<std::size_t>(k_.seat)] = k_.own;
  for (int j = 0; j < 3; ++j) {
    const int s = others_[static_cast<std::size_t>(j)];
    hands[static_cast<std::size_t>(s)] = fixed_[static_cast<std::size_t>(s)];
  }
  int a = capacity_[0], b = capacity_[1];
  for (int i = 0; i < cards_; ++i) {
    // The third seat's remaining places follow from the cards left and the other two counts.
    const int c = cards_ - i - a - b;
    const std::uint8_t e = eligible_[static_cast<std::size_t>(i)];
    const auto& next = ways_[static_cast<std::size_t>(i + 1)];
    const double w0 = (e & 1) && a > 0 ? next[static_cast<std::size_t>(a - 1)][static_cast<std::size_t>(b)] : 0.0;
    const double w1 = (e & 2) && b > 0 ? next[static_cast<std::size_t>(a)][static_cast<std::size_t>(b - 1)] : 0.0;
    const double w2 = (e & 4) && c > 0 ? next[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] : 0.0;
    // The top 53 bits give a value in [0, 1), which is scaled by the total weight.
    const double r = static_cast<double>(NextRandom(state) >> 11) * 0x1.0p-53 * (w0 + w1 + w2);
    int j = r < w0 ? 0 : (r < w0 + w1 ? 1 : 2);
    // Rounding must never pick a seat with no completion.
    if (j == 2 && w2 == 0.0) j = w1 > 0.0 ? 1 : 0;
    if (j == 1 && w1 == 0.0) j = w0 > 0.0 ? 0 : 2;
    if (j == 0) --a;
    if (j == 1) --b;
    hands[static_cast<std::size_t>(others_[static_cast<std::size_t>(j)])] |= 1u << card_[static_cast<std::size_t>(i)];
  }
}

// An infeasible sampler yields empty hands. Otherwise a deal is redrawn until the rule chooser's
// hand, plus the cards it has played, contains a triple that gives the known trump. After kRedraws
// tries the last deal stands unchecked.
void Sampler::Draw(std::uint64_t& state, std::array<std::uint32_t, 4>& hands) const {
  if (!feasible_) {
    hands = {0, 0, 0, 0};
    return;
  }
  for (int attempt = 0; attempt < kRedraws; ++attempt) {
    DrawOnce(state, hands);
    if (k_.ruleChooser < 0) return;
    const std::uint32_t had = hands[static_cast<std::size_t>(k_.ruleChooser)] |
                              k_.playedBy[static_cast<std::size_t>(k_.ruleChooser)];
    if (RuleCouldChoose(had, k_.trump)) return;
  }
}

}  // namespace belvane::expert
