// Recording the deals of a game and reviewing one with the exact solver.
#include "ai/deal_review.h"

#include <bit>

namespace belvane {

namespace {

// Card ids are grouped six to a suit, so card % 6 is the rank index and card / 6 the suit; these
// two are compared with card % 6 below.
constexpr int kQueen = 2;  // strength - 1
constexpr int kKing = 3;

// Sets one bit per slot's CardBit id; slots whose CardBit is negative add nothing, so a short hand
// gives fewer than six bits.
std::uint32_t HandMask(const TTableState& st, int seat) {
  std::uint32_t m = 0;
  for (int k = 1; k <= 6; ++k) {
    const int b = CardBit(st.HandCards[static_cast<std::size_t>(seat)][static_cast<std::size_t>(k)]);
    if (b >= 0) m |= 1u << b;
  }
  return m;
}

// The result of playing `card` and then best play by all, from team `team`'s side.
struct TeamResult {
  int gamePoints = 0;  // negative when the team loses the deal
  int points = 0;
};

// Plays the card on a copy; when that card ends the deal its own outcome counts, otherwise the
// solver's best play from there. Game points are signed by whether `team` is the winner.
TeamResult ResultAfter(const solver::Position& p, int card, int team, solver::Solver& s) {
  solver::Position q = p;
  solver::Outcome o;
  if (!solver::PlayCard(q, card, o)) o = s.BestPlay(q, solver::Objective::Full);
  return {o.winner == team ? o.gamePoints : -o.gamePoints, o.points[static_cast<std::size_t>(team)]};
}

}  // namespace

// Ids 0..23: id / 6 picks the suit from kSuits and id % 6 + 1 the rank, so id 13 is rank 2 of
// kSuits[2]; anything outside gives the empty card.
TCardCode CardOfId(int id) {
  if (id < 0 || id >= 24) return kEmptyCard;
  return MakeCard(id % 6 + 1, kSuits[static_cast<std::size_t>(id / 6)]);
}

std::vector<DealRecord> DealLog::FinishedDeals() const {
  std::vector<DealRecord> out;
  for (const DealRecord& d : deals_)
    if (d.finished) out.push_back(d);
  return out;
}

// The record is taken when packet 2 is dealt, from the hands, starter and trump then in the table
// state; the listener hears false at packet 1.
void DealLog::PacketDealt(int packet) {
  if (packet == 2) {
    DealRecord d;
    d.dealNumber = st_.DealNumber;
    d.starter = st_.DealStarter;
    d.trump = st_.TrumpSuit;
    for (int seat = 1; seat <= 4; ++seat) d.hands[static_cast<std::size_t>(seat)] = HandMask(st_, seat);
    if (!deals_.empty() && !deals_.back().finished && deals_.back().dealNumber == d.dealNumber) {
      deals_.back() = std::move(d);  // the same deal dealt again (a LAN table set anew)
    } else {
      // A new game starts the log afresh: the deals of one game count up.
      if (!deals_.empty() && d.dealNumber <= deals_.back().dealNumber) deals_.clear();
      deals_.push_back(std::move(d));
    }
  }
  ForwardingObserver::PacketDealt(packet);
  if (packet == 1 && listener_) listener_(false);
}

void DealLog::CardPlayed(int seat, int slot, int trickPos, TCardCode card) {
  // Plays go only to an unscored last deal, at most 24 of them, and cards with a negative CardBit
  // are dropped.
  if (!deals_.empty() && !deals_.back().finished && deals_.back().plays.size() < 24) {
    const int b = CardBit(card);
    if (b >= 0) deals_.back().plays.push_back(static_cast<std::int8_t>(b));
  }
  ForwardingObserver::CardPlayed(seat, slot, trickPos, card);
}

// The deal is marked finished before observers and the listener hear of it, so a listener reading
// FinishedDeals already sees it.
void DealLog::DealScored() {
  if (!deals_.empty()) deals_.back().finished = true;
  ForwardingObserver::DealScored();
  if (listener_) listener_(true);
}

// Rejects a record unless each hand has exactly six bits, no two hands share a card and no bit
// lies above id 23; seats and leader become 0-based for the solver.
bool StartPosition(const DealRecord& d, solver::Position& out) {
  const int trump = SuitIndex(d.trump);
  if (trump < 0 || d.starter < 1 || d.starter > 4) return false;
  solver::Position p;
  std::uint32_t all = 0;
  for (int seat = 1; seat <= 4; ++seat) {
    const std::uint32_t h = d.hands[static_cast<std::size_t>(seat)];
    if (std::popcount(h) != 6 || (all & h) != 0 || (h >> 24) != 0) return false;
    all |= h;
    p.hand[static_cast<std::size_t>(seat - 1)] = h;
  }
  p.trump = static_cast<std::int8_t>(trump);
  p.leader = static_cast<std::uint8_t>(d.starter - 1);
  out = p;
  return true;
}

// For each recorded card the solver values every legal card; a played card that is not legal
// returns the review with valid still false.
DealReview ReviewDeal(const DealRecord& d, solver::Solver& solver) {
  DealReview r;
  r.dealNumber = d.dealNumber;
  r.trump = d.trump;
  solver::Position p;
  if (!StartPosition(d, p)) return r;
  std::array<int, 24> values{};
  for (const std::int8_t card : d.plays) {
    const int seatIndex = p.ToPlay();
    const int seat = seatIndex + 1;
    const int team = solver::TeamOfSeat(seatIndex);
    const std::uint32_t legal = solver.CardValues(p, solver::Objective::Full, values);
    if (card < 0 || card >= 24 || !(legal & (1u << card))) return r;

    // The team's view of each card's value: team 1 maximises, team 2 minimises.
    const auto forTeam = [&](int c) { return team == 0 ? values[static_cast<std::size_t>(c)] : -values[static_cast<std::size_t>(c)]; };
    // The search starts from the played card and replaces it only on a strictly higher value, so a
    // tie keeps the played card and adds no mistake.
    int best = card;
    for (std::uint32_t m = legal; m; m &= m - 1) {
      const int c = std::countr_zero(m);
      if (forTeam(c) > forTeam(best)) best = c;
    }
    // At a lead the new trick is not yet pushed, hence the +1: after two tricks a lead gives 3,
    // and the next card also gives 3.
    const int trickNumber = static_cast<int>(r.tricks.size()) + (p.count == 0 ? 1 : 0);
    if (best != card) {
      const TeamResult mine = ResultAfter(p, card, team, solver);
      const TeamResult other = ResultAfter(p, best, team, solver);
      ReviewMistake m;
      m.trick = trickNumber;
      m.seat = seat;
      m.played = card;
      m.better = static_cast<std::int8_t>(best);
      // Only a card that loses game points or points is listed; a better-valued card with the same
      // end result is not.
      m.gamePointsLost = other.gamePoints - mine.gamePoints;
      m.pointsLost = other.points - mine.points;
      if (m.gamePointsLost > 0 || m.pointsLost > 0) r.mistakes.push_back(m);
    }

    if (p.count == 0) {
      ReviewTrick t;
      t.leader = seat;
      r.tricks.push_back(t);
      const int rank = card % 6;
      // 0xC is the queen and king bits of the led card's suit: leading king id 15 gives 0xC << 12,
      // bits 14 and 15. Both must be in hand to score.
      const std::uint32_t pair = 0xCu << (card / 6 * 6);
      if ((rank == kQueen || rank == kKing) && (p.hand[static_cast<std::size_t>(seatIndex)] & pair) == pair)
        r.marriages.push_back({trickNumber, seat, card, card / 6 == p.trump ? 40 : 20});
    }
    ReviewTrick& t = r.tricks.back();
    t.cards[static_cast<std::size_t>(seat)] = card;
    t.points += solver::PointsOf(card);
    // Read before PlayCard changes the count; after a fourth card p.leader is the trick's winner,
    // which the winner line below relies on.
    const bool lastOfTrick = p.count == 3;
    solver::Outcome o;
    const bool ended = solver::PlayCard(p, card, o);
    if (lastOfTrick) t.winner = p.leader + 1;
    if (ended) {
      // o.winner is the solver's 0-based team.
      r.winnerTeam = o.winner + 1;
      r.gamePoints = o.gamePoints;
      r.points = {0, o.points[0], o.points[1]};
      break;
    }
  }
  // Reached when every recorded play replayed or the deal ended; a record stopping early stays
  // valid with winnerTeam 0.
  r.valid = true;
  return r;
}

}  // namespace belvane
