// Exact solver: the play rules on card masks, and alpha-beta with a transposition table.
#include "ai/solver.h"

#include <algorithm>
#include <bit>

namespace belvane::solver {

namespace {

// Models a deal of this card game on 24-bit card masks and solves it exactly with every hand open.
// Position::Legal and PlayCard are the rules: PlayCard scores a marriage when its Queen or King is
// led, closes tricks, credits pending marriages and ends the deal at 66 points or when the hands
// run out. PositionFromTable turns a table into a Position and rejects any inconsistent table.
// Solve runs MTD(f) through Converge over Search, an alpha-beta that probes a transposition table
// at trick starts, with team 0 maximising. Solve and CardValues set the shared objective_ before
// searching, and Search and its table keys read it.
constexpr int kInf = 1 << 14;
// Ranks here are strength - 1, so a suit's Queen and King are bits 2 and 3 of its field, which is
// the 0xC pair mask used below.
constexpr int kQueen = 2;  // strength - 1
constexpr int kKing = 3;

// Suit and rank (strength - 1) of each card id, by table rather than by division.
constexpr std::array<std::int8_t, 24> kSuitOf = [] {
  std::array<std::int8_t, 24> t{};
  for (int c = 0; c < 24; ++c) t[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c / 6);
  return t;
}();
constexpr std::array<std::int8_t, 24> kRankOf = [] {
  std::array<std::int8_t, 24> t{};
  for (int c = 0; c < 24; ++c) t[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c % 6);
  return t;
}();
constexpr std::array<std::int8_t, 24> kPointsOf = [] {
  std::array<std::int8_t, 24> t{};
  for (int c = 0; c < 24; ++c) t[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(PointsOf(c));
  return t;
}();
constexpr int Suit(int c) { return kSuitOf[static_cast<std::size_t>(c)]; }
constexpr int Rank(int c) { return kRankOf[static_cast<std::size_t>(c)]; }
constexpr int Points(int c) { return kPointsOf[static_cast<std::size_t>(c)]; }

// True when card a beats card b, b being the best card of the trick so far.
constexpr bool Beats(int a, int b, int trump) {
  // Within one suit a higher card id is a higher rank, because ids are suit * 6 + rank. Across
  // suits, only a trump beats. For example, with trump 1, card 7 (suit 1) beats card 3 (suit 0),
  // but card 3 never beats card 7.
  return Suit(a) == Suit(b) ? a > b : Suit(a) == trump;
}

// Packs a pending marriage of 0, 20 or 40 into two bits of a table key.
constexpr std::uint64_t PendingCode(int v) { return v == 40 ? 2u : (v == 20 ? 1u : 0u); }

// The loser's card points decide the winner's game points: 3 when the loser took nothing, 2 below
// 33 (for example 32), and 1 otherwise.
int GamePointsForLoser(int loserPoints) { return loserPoints == 0 ? 3 : (loserPoints < 33 ? 2 : 1); }

Outcome EndOfDeal(const Position& p, int winner) {
  Outcome o;
  o.winner = winner;
  o.points = {p.points[0], p.points[1]};
  // The game points are read from the other team's card points.
  o.gamePoints = GamePointsForLoser(p.points[static_cast<std::size_t>(1 - winner)]);
  return o;
}

// Card points of each holding of one suit.
constexpr std::array<int, 64> kSuitPoints = [] {
  std::array<int, 64> t{};
  for (unsigned h = 0; h < 64; ++h)
    for (int r = 0; r < 6; ++r)
      if (h & (1u << r)) t[h] += kRankPoints[static_cast<std::size_t>(r)];
  return t;
}();

// Bits of a suit's ranks above card c.
constexpr std::uint32_t AboveInSuit(int c) {
  // (2 << c) - 1 covers bits 0..c, so what remains is the higher ranks of c's suit. For c = 8
  // (suit 1, rank 2): 0x1FF is cleared from bits 6..11, leaving bits 9..11.
  return SuitMask(Suit(c)) & ~((2u << c) - 1u);
}

}  // namespace

std::uint32_t Position::Legal() const {
  const std::uint32_t h = hand[static_cast<std::size_t>(ToPlay())];
  // A leader may play any card. A follower must follow suit, else trump, else play anything; there
  // is no duty to beat the trick.
  if (count == 0) return h;
  const std::uint32_t follow = h & SuitMask(Suit(trick[0]));
  if (follow) return follow;
  const std::uint32_t trumps = h & SuitMask(trump);
  return trumps ? trumps : h;
}

// The value is always from team 0's side. Under Full, game points are weighted by kFullScale and
// the card-point difference is added on top.
int ValueOf(const Outcome& o, Objective objective) {
  const int gp = o.winner == 0 ? o.gamePoints : -o.gamePoints;
  if (objective == Objective::GamePoints) return gp;
  return gp * kFullScale + o.points[0] - o.points[1];
}

bool PlayCard(Position& p, int card, Outcome& ended) {
  const int seat = p.ToPlay();
  auto& hand = p.hand[static_cast<std::size_t>(seat)];
  const std::uint32_t bit = 1u << card;
  // Only the leader of a trick can announce, and only while holding both the Queen and the King of
  // that suit.
  if (p.count == 0) {
    const int rank = Rank(card);
    if (rank == kQueen || rank == kKing) {
      const int suit = Suit(card);
      const std::uint32_t pair = 0xCu << (suit * 6);
      if ((hand & pair) == pair) {
        const int team = TeamOfSeat(seat);
        const int value = suit == p.trump ? 40 : 20;
        auto& pts = p.points[static_cast<std::size_t>(team)];
        // A team that has already taken points scores the marriage at once. Otherwise it is held
        // as pending until that team wins a trick.
        if (pts != 0)
          pts = static_cast<std::uint8_t>(pts + value);
        else
          p.pending[static_cast<std::size_t>(team)] = static_cast<std::uint8_t>(value);
        // Reaching 66 by an announcement ends the deal before the card leaves the hand.
        if (pts >= 66) {
          ended = EndOfDeal(p, team);  // the leader's team closes the deal
          return true;
        }
      }
    }
  }
  hand &= ~bit;
  p.gone |= bit;
  p.trick[p.count] = static_cast<std::int8_t>(card);
  // The trick is still open, so the deal goes on with the next seat.
  if (++p.count < 4) return false;

  // Each card is compared with the best so far. Index 0 is the leader, so the winner's seat is
  // leader + best, taken mod 4.
  int best = 0;
  for (int i = 1; i < 4; ++i)
    if (Beats(p.trick[static_cast<std::size_t>(i)], p.trick[static_cast<std::size_t>(best)], p.trump))
      best = i;
  p.leader = static_cast<std::uint8_t>((p.leader + best) & 3);
  const int team = TeamOfSeat(p.leader);
  int sum = 0;
  for (int i = 0; i < 4; ++i) sum += Points(p.trick[static_cast<std::size_t>(i)]);
  p.points[static_cast<std::size_t>(team)] =
      static_cast<std::uint8_t>(p.points[static_cast<std::size_t>(team)] + sum);
  // A team's pending marriage is credited as soon as that team has taken points.
  for (std::size_t t = 0; t < 2; ++t)
    if (p.points[t] != 0 && p.pending[t] != 0) {
      p.points[t] = static_cast<std::uint8_t>(p.points[t] + p.pending[t]);
      p.pending[t] = 0;
    }
  p.count = 0;
  p.trick = {-1, -1, -1, -1};
  // At a trick start every hand holds the same number of cards, so an empty hand 0 means all hands
  // are empty. The team that took the last trick then wins.
  if (p.points[0] >= 66 || p.points[1] >= 66 || p.hand[0] == 0) {
    ended = EndOfDeal(p, team);
    return true;
  }
  return false;
}

// The table's seats 1..4 and its 1-based slots map to seats 0..3 and 0-based trick places.
bool PositionFromTable(const TTableState& st, Position& out) {
  Position p;
  const int trump = SuitIndex(st.TrumpSuit);
  if (trump < 0 || st.TrickPos < 1 || st.TrickPos > 4 || st.TrickLeader < 1 || st.TrickLeader > 4)
    return false;
  p.trump = static_cast<std::int8_t>(trump);
  p.leader = static_cast<std::uint8_t>(st.TrickLeader - 1);
  p.count = static_cast<std::uint8_t>(st.TrickPos - 1);
  std::uint32_t seen = 0;
  // Non-cards are skipped, but a card seen twice fails, so each of the 24 cards sits in exactly
  // one place.
  auto add = [&seen](std::uint32_t& set, TCardCode c) {
    const int b = CardBit(c);
    if (b < 0) return true;
    if (seen & (1u << b)) return false;
    seen |= 1u << b;
    set |= 1u << b;
    return true;
  };
  for (int s = 0; s < 4; ++s)
    for (int k = 1; k <= 6; ++k)
      if (!add(p.hand[static_cast<std::size_t>(s)], st.HandCards[static_cast<std::size_t>(s + 1)][static_cast<std::size_t>(k)]))
        return false;
  for (int k = 1; k <= 24; ++k)
    if (!add(p.gone, st.PlayedCards[static_cast<std::size_t>(k)])) return false;
  const int gathered = std::popcount(p.gone);
  // The gathered cards must make whole tricks.
  if (gathered % 4 != 0) return false;
  for (int i = 0; i < p.count; ++i) {
    const int b = CardBit(st.TrickCards[static_cast<std::size_t>(i + 1)]);
    if (b < 0 || !add(p.gone, st.TrickCards[static_cast<std::size_t>(i + 1)])) return false;
    p.trick[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(b);
  }
  // Every card must be found somewhere.
  if (seen != 0xFFFFFFu) return false;
  // base is the hand size at the trick's start. Seats that have already played to the trick hold
  // one card fewer. For example, with 8 cards gathered base is 4; with leader 1 and count 2, seats
  // 1 and 2 hold 3 cards and seats 0 and 3 hold 4.
  const int base = 6 - gathered / 4;
  for (int s = 0; s < 4; ++s) {
    const int played = ((s - p.leader) & 3) < p.count ? 1 : 0;
    if (std::popcount(p.hand[static_cast<std::size_t>(s)]) != base - played) return false;
  }
  // A deal with no cards left has no decision to solve.
  if (base <= 0) return false;
  for (std::size_t t = 0; t < 2; ++t) {
    const int pend = st.PendingMarriage[t + 1];
    if (pend != 0 && pend != 20 && pend != 40) return false;
    p.points[t] = st.TeamPoints[t + 1];
    p.pending[t] = static_cast<std::uint8_t>(pend);
  }
  out = p;
  return true;
}

// The table has 2^tableBits entries, and mask_ reduces a hash to an index.
Solver::Solver(int tableBits)
    : table_(std::size_t{1} << tableBits), mask_((std::uint64_t{1} << tableBits) - 1) {}

void Solver::Clear() { std::fill(table_.begin(), table_.end(), Entry{}); }

// Scores each legal card and insertion-sorts them into moves, best first, returning the count. A
// hand holds at most six cards, so the arrays are sized six. Equal scores keep mask order, lowest
// card id first.
int Solver::Order(const Position& p, std::uint32_t legal, int hint, int* moves) const {
  const int seat = p.ToPlay();
  const std::uint32_t own = p.hand[static_cast<std::size_t>(seat)];
  int scores[6];
  int n = 0;
  int bestPos = 0;
  bool partnerWins = false;
  if (p.count > 0) {
    for (int i = 1; i < p.count; ++i)
      if (Beats(p.trick[static_cast<std::size_t>(i)], p.trick[static_cast<std::size_t>(bestPos)], p.trump))
        bestPos = i;
    partnerWins = TeamOfSeat((p.leader + bestPos) & 3) == TeamOfSeat(seat);
  }
  // These are the cards in the other hands. Trick cards are already in gone.
  const std::uint32_t outstanding = 0xFFFFFFu & ~p.gone & ~own;
  for (std::uint32_t m = legal; m; m &= m - 1) {
    const int c = std::countr_zero(m);
    const int pts = Points(c);
    int score;
    if (c == hint) {
      // The table's stored best move is tried first.
      score = 1 << 20;
    } else if (p.count == 0) {
      const int rank = Rank(c);
      const std::uint32_t pair = 0xCu << (Suit(c) * 6);
      if ((rank == kQueen || rank == kKing) && (own & pair) == pair)
        score = 2000 + (Suit(c) == p.trump ? 40 : 20) + rank;
      else if ((outstanding & AboveInSuit(c)) == 0)
        score = 1000 + pts;  // a master card
      else
        score = 100 - pts;
    } else {
      const int top = p.trick[static_cast<std::size_t>(bestPos)];
      if (partnerWins)
        score = 100 + pts;  // the partner holds the trick: give points
      else if (Beats(c, top, p.trump))
        score = 1000 - pts;
      else
        score = 100 - pts;
    }
    int i = n++;
    while (i > 0 && scores[i - 1] < score) {
      scores[i] = scores[i - 1];
      moves[i] = moves[i - 1];
      --i;
    }
    scores[i] = score;
    moves[i] = c;
  }
  return n;
}

// Pruning and the table are used only at trick starts (count 0). The position then has both a
// tight bound and a compact key.
int Solver::Search(const Position& p, int alpha, int beta) {
  Entry* e = nullptr;
  std::uint64_t k1 = 0, k2 = 0;
  int hint = -1;
  if (p.count == 0) {
    // Points only grow: the winner's game points can only fall from what the loser's
    // present points give.
    int upper = GamePointsForLoser(p.points[1]);
    int lower = -GamePointsForLoser(p.points[0]);
    if (objective_ == Objective::Full) {
      // The card-point difference moves at most by the points still out and the
      // marriages a team can still announce or has pending.
      const std::uint32_t out = p.hand[0] | p.hand[1] | p.hand[2] | p.hand[3];
      int rest = 0;
      // There are no trick cards at count 0, so the points still out are those in the hands.
      for (int suit = 0; suit < 4; ++suit) rest += kSuitPoints[(out >> (suit * 6)) & 0x3Fu];
      int marriage[2] = {p.pending[0], p.pending[1]};
      for (int seat = 0; seat < 4; ++seat)
        for (int suit = 0; suit < 4; ++suit)
          if (((p.hand[static_cast<std::size_t>(seat)] >> (suit * 6)) & 0xCu) == 0xCu)
            marriage[seat & 1] += suit == p.trump ? 40 : 20;
      const int diff = p.points[0] - p.points[1];
      upper = upper * kFullScale + diff + rest + marriage[0];
      lower = lower * kFullScale + diff - rest - marriage[1];
    }
    if (upper <= alpha) return upper;
    if (lower >= beta) return lower;
    // k1 packs hands 0 and 1, the leader (2 bits), both pending codes, the objective bit and the
    // trump. k2 packs hands 2 and 3 with both teams' points. gone is the complement of the hands
    // at a trick start, so together the keys identify the position exactly.
    k1 = p.hand[0] | (std::uint64_t{p.hand[1]} << 24) | (std::uint64_t{p.leader} << 48) |
         (PendingCode(p.pending[0]) << 50) | (PendingCode(p.pending[1]) << 52) |
         (std::uint64_t{static_cast<std::uint8_t>(objective_)} << 54) |
         (std::uint64_t{static_cast<std::uint8_t>(p.trump)} << 55);
    k2 = p.hand[2] | (std::uint64_t{p.hand[3]} << 24) | (std::uint64_t{p.points[0]} << 48) |
         (std::uint64_t{p.points[1]} << 56);
    std::uint64_t h = (k1 ^ (k2 * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
    e = &table_[static_cast<std::size_t>(h & mask_)];
    // Stored bounds can settle the search outright or narrow its window.
    if (e->used && e->key1 == k1 && e->key2 == k2) {
      if (e->lower >= beta) return e->lower;
      if (e->upper <= alpha) return e->upper;
      if (e->lower == e->upper) return e->lower;
      alpha = std::max(alpha, static_cast<int>(e->lower));
      beta = std::min(beta, static_cast<int>(e->upper));
      hint = e->move;
    }
  }
  int moves[6];
  const int n = Order(p, p.Legal(), hint, moves);
  // Team 0 maximises and team 1 minimises.
  const bool maxing = TeamOfSeat(p.ToPlay()) == 0;
  int best = maxing ? -kInf : kInf;
  int bestMove = moves[0];
  int a = alpha, b = beta;
  for (int i = 0; i < n; ++i) {
    Position q = p;
    Outcome o;
    ++nodes_;
    const int v = PlayCard(q, moves[i], o) ? ValueOf(o, objective_) : Search(q, a, b);
    if (maxing) {
      if (v > best) {
        best = v;
        bestMove = moves[i];
        if (best > a) a = best;
      }
    } else if (v < best) {
      best = v;
      bestMove = moves[i];
      if (best < b) b = best;
    }
    if (a >= b) break;
  }
  // A result at or below alpha is only an upper bound, and one at or above beta only a lower
  // bound. Bounds are merged with an entry of the same key, and an entry of another key is
  // replaced. kInf is 16384, which fits the int16 fields.
  if (e) {
    const bool same = e->used && e->key1 == k1 && e->key2 == k2;
    int lower = same ? e->lower : -kInf;
    int upper = same ? e->upper : kInf;
    if (best <= alpha)
      upper = std::min(upper, best);
    else if (best >= beta)
      lower = std::max(lower, best);
    else
      lower = upper = best;
    e->key1 = k1;
    e->key2 = k2;
    e->lower = static_cast<std::int16_t>(lower);
    e->upper = static_cast<std::int16_t>(upper);
    e->move = static_cast<std::int8_t>(bestMove);
    e->used = true;
  }
  return best;
}

// Game points come first, with a first guess of 1. A fixed game-point result pins the full value
// to a band near gamePoints * kFullScale. The objective bit in the key keeps the two searches'
// entries apart.
int Solver::Solve(const Position& p, Objective objective) {
  objective_ = Objective::GamePoints;
  const int gamePoints = Converge(p, 1);
  if (objective == Objective::GamePoints) return gamePoints;
  // The game points fix the value to one band of the card-point difference.
  objective_ = objective;
  return Converge(p, gamePoints * kFullScale);
}

// MTD(f): null-window searches that close in on the value from a first guess, the table
// keeping the bounds each one proves.
int Solver::Converge(const Position& p, int guess) {
  // Each null-window search proves the value is below beta (a new upper bound) or at least beta (a
  // new lower bound). The loop ends when the bounds meet. When g equals lower, beta moves to g + 1
  // so that the next search can still make progress.
  int lower = -kInf, upper = kInf, g = guess;
  while (lower < upper) {
    const int beta = g == lower ? g + 1 : g;
    g = Search(p, beta - 1, beta);
    if (g < beta)
      upper = g;
    else
      lower = g;
  }
  return g;
}

// Fills values only for the legal cards and returns their mask.
std::uint32_t Solver::CardValues(const Position& p, Objective objective, std::array<int, 24>& values) {
  objective_ = objective;
  const std::uint32_t legal = p.Legal();
  int guess = objective == Objective::GamePoints ? 1 : 0;
  for (std::uint32_t m = legal; m; m &= m - 1) {
    const int c = std::countr_zero(m);
    Position q = p;
    Outcome o;
    ++nodes_;
    // Cards of one hand often share a value: the last one is the first guess.
    guess = PlayCard(q, c, o) ? ValueOf(o, objective) : Converge(q, guess);
    values[static_cast<std::size_t>(c)] = guess;
  }
  return legal;
}

// Plays the deal out, each seat choosing its card by the exact values. Ties go to the lowest card
// id, because the comparisons are strict and ids are scanned upward.
Outcome Solver::BestPlay(const Position& start, Objective objective) {
  Position p = start;
  for (;;) {
    std::array<int, 24> values{};
    const std::uint32_t legal = CardValues(p, objective, values);
    const bool maxing = TeamOfSeat(p.ToPlay()) == 0;
    int best = -1;
    for (std::uint32_t m = legal; m; m &= m - 1) {
      const int c = std::countr_zero(m);
      if (best < 0 || (maxing ? values[static_cast<std::size_t>(c)] > values[static_cast<std::size_t>(best)]
                              : values[static_cast<std::size_t>(c)] < values[static_cast<std::size_t>(best)]))
        best = c;
    }
    Outcome o;
    if (PlayCard(p, best, o)) return o;
  }
}

// Plain minimax with no pruning, no table and no move order, so it gives a reference value to
// check Solve against.
int PlainMinimax(const Position& p, Objective objective) {
  const bool maxing = TeamOfSeat(p.ToPlay()) == 0;
  int best = maxing ? -kInf : kInf;
  for (std::uint32_t m = p.Legal(); m; m &= m - 1) {
    Position q = p;
    Outcome o;
    const int v = PlayCard(q, std::countr_zero(m), o) ? ValueOf(o, objective) : PlainMinimax(q, objective);
    best = maxing ? std::max(best, v) : std::min(best, v);
  }
  return best;
}

}  // namespace belvane::solver
