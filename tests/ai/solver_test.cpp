// The exact solver against brute force through the engine's own operations, against plain
// minimax on its own positions, and on the deal-end rules' edge cases.
#include <gtest/gtest.h>

#include <bit>

#include "ai/computer_player.h"
#include "ai/solver.h"
#include "engine/engine.h"
#include "../engine/engine_fixture.h"
#include "match.h"
#include "simulator.h"

namespace belvane::testing {
namespace {

using solver::Objective;
using solver::Outcome;
using solver::Position;

// Every legal card tried through PlayCard, EndTrick and CollectTrick on copies of the table.
int EngineMinimax(const TTableState& st, Objective objective) {
  const int seat = st.SeatToPlay;
  const bool maxing = TeamOf(seat) == 1;
  int best = maxing ? -100000 : 100000;
  for (int slot = 1; slot <= st.HandCount[static_cast<std::size_t>(seat)]; ++slot) {
    if (IsIllegalFor(st, seat, slot)) continue;
    TTableState t = st;
    TEngine e(t);
    const bool reached66 = EngineProbe::PlayCard(e, seat, slot, false);
    int v;
    if (t.TrickPos == 5 || reached66) {
      EngineProbe::EndTrick(e, reached66);
      if (t.Phase == Phase::DealOver) {
        Outcome o;
        o.winner = 3 - t.DealLoser - 1;
        o.gamePoints = t.DealGamePoints;
        o.points = {t.TeamPoints[1], t.TeamPoints[2]};
        v = solver::ValueOf(o, objective);
      } else {
        EngineProbe::CollectTrick(e, false);
        v = EngineMinimax(t, objective);
      }
    } else {
      v = EngineMinimax(t, objective);
    }
    best = maxing ? std::max(best, v) : std::min(best, v);
  }
  return best;
}

// Tables met in real play once the seat to play holds at most `cards` cards.
class EndingRecorder final : public CardChooser {
 public:
  explicit EndingRecorder(int cards) : cards_(cards) {}
  int ChooseSlot(const TTableState& st) override {
    if (st.HandCount[st.SeatToPlay] <= cards_) tables.push_back(st);
    return DecideForSeat(st).slot;
  }
  std::vector<TTableState> tables;

 private:
  int cards_;
};

TEST(Solver, AgreesWithBruteForceThroughTheEngineOnRealEndings) {
  EndingRecorder rec(3);
  sim::Simulator sim(31337, false, nullptr);
  sim.UseChooser(&rec);
  while (rec.tables.size() < 3000) ASSERT_TRUE(sim.PlayGame());
  solver::Solver s(12);
  int checked = 0;
  for (const TTableState& st : rec.tables) {
    Position p;
    ASSERT_TRUE(solver::PositionFromTable(st, p));
    for (const Objective o : {Objective::GamePoints, Objective::Full})
      ASSERT_EQ(s.Solve(p, o), EngineMinimax(st, o)) << "table " << checked;
    ++checked;
  }
  EXPECT_GE(checked, 3000);
}

TEST(Solver, AgreesWithPlainMinimaxOnRandomPositions) {
  // Four tricks left (and part of a fifth) on random deals: 600 positions, both objectives.
  EXPECT_EQ(match::CheckSolver(300, 8, 11), 0);
  EXPECT_EQ(match::CheckSolver(300, 10, 12), 0);
}

TEST(Solver, CardValuesMatchSolvingEachCard) {
  solver::Solver s(14);
  for (const Position& p : match::RandomPositions(200, 12, 5)) {
    std::array<int, 24> values{};
    const std::uint32_t legal = s.CardValues(p, Objective::GamePoints, values);
    ASSERT_EQ(legal, p.Legal());
    for (std::uint32_t m = legal; m; m &= m - 1) {
      Position q = p;
      Outcome o;
      const int c = std::countr_zero(m);
      const int v = solver::PlayCard(q, c, o) ? solver::ValueOf(o, Objective::GamePoints)
                                              : solver::PlainMinimax(q, Objective::GamePoints);
      EXPECT_EQ(values[static_cast<std::size_t>(c)], v);
    }
  }
}

std::uint32_t Cards(std::initializer_list<int> ids) {
  std::uint32_t m = 0;
  for (int i : ids) m |= 1u << i;
  return m;
}
// Card ids: suit * 6 + strength - 1 (hearts 0, diamonds 6, clubs 12, spades 18;
// 9 +0, J +1, Q +2, K +3, 10 +4, A +5).
constexpr int H9 = 0, HQ = 2, HK = 3, H10 = 4, HA = 5;
constexpr int D9 = 6, DJ = 7, DQ = 8, D10 = 10, DA = 11;
constexpr int C9 = 12, CJ = 13, C10 = 16, CA = 17;
constexpr int S9 = 18, SJ = 19, SQ = 20, SK = 21, S10 = 22, SA = 23;

TEST(Solver, MarriageLeadReaching66EndsTheDealAtOnce) {
  // Seat 1 (team 1, 50 points) leads with the king and queen of hearts; trump spades.
  Position p;
  p.trump = 3;
  p.leader = 0;
  p.points = {50, 40};
  p.hand = {Cards({HK, HQ}), Cards({H9, D9}), Cards({C9, CJ}), Cards({S9, DJ})};
  p.gone = 0xFFFFFFu & ~(p.hand[0] | p.hand[1] | p.hand[2] | p.hand[3]);
  Position q = p;
  Outcome o;
  ASSERT_TRUE(solver::PlayCard(q, HK, o)) << "twenty takes team 1 to 70 with the card on the table";
  EXPECT_EQ(o.winner, 0);
  EXPECT_EQ(o.points[0], 70);
  EXPECT_EQ(o.gamePoints, 1);  // team 2 holds 40
  solver::Solver s(10);
  std::array<int, 24> values{};
  s.CardValues(p, Objective::GamePoints, values);
  EXPECT_EQ(values[HK], 1);
  EXPECT_EQ(values[HQ], 1);
  EXPECT_EQ(s.Solve(p, Objective::GamePoints), 1);
  EXPECT_EQ(s.Solve(p, Objective::Full), solver::kFullScale + 30);
}

TEST(Solver, PendingMarriageWaitsForTheTeamsFirstPoints) {
  // Team 2 has no points; seat 2 leads the king of trumps holding the queen: 40 pending.
  Position p;
  p.trump = 3;
  p.leader = 1;
  p.points = {30, 0};
  p.hand = {Cards({H9, C9}), Cards({SK, SQ}), Cards({D9, CJ}), Cards({DJ, S9})};
  p.gone = 0xFFFFFFu & ~(p.hand[0] | p.hand[1] | p.hand[2] | p.hand[3]);
  Outcome o;
  Position q = p;
  EXPECT_FALSE(solver::PlayCard(q, SK, o));
  EXPECT_EQ(q.pending[1], 40);
  EXPECT_EQ(q.points[1], 0);
  // Seat 3 (team 1) has no trump, seat 4 plays the nine of spades, seat 1 no trump: the
  // king wins 4 points and the 40 joins them.
  ASSERT_FALSE(solver::PlayCard(q, CJ, o));
  ASSERT_FALSE(solver::PlayCard(q, S9, o));
  ASSERT_FALSE(solver::PlayCard(q, H9, o));
  EXPECT_EQ(q.points[1], 4 + 2 + 40);
  EXPECT_EQ(q.pending[1], 0);
}

TEST(Solver, LastTrickAt60To60GoesToItsWinner) {
  // One card each: team 1 holds 60, team 2 36, and team 2's ace takes the last 24.
  Position p;
  p.trump = 3;
  p.leader = 1;
  solver::Solver s(10);
  p.hand = {Cards({HQ}), Cards({HA}), Cards({H9}), Cards({H10})};
  p.points = {60, 36};
  p.gone = 0xFFFFFFu & ~(p.hand[0] | p.hand[1] | p.hand[2] | p.hand[3]);
  Outcome o = s.BestPlay(p, Objective::Full);
  EXPECT_EQ(o.points[0], 60);
  EXPECT_EQ(o.points[1], 60);
  EXPECT_EQ(o.winner, 1);
  EXPECT_EQ(o.gamePoints, 1);
  EXPECT_EQ(s.Solve(p, Objective::GamePoints), -1);
  EXPECT_EQ(s.Solve(p, Objective::Full), -solver::kFullScale);
}

TEST(Solver, FourNinesLeaveAPendingMarriagePending) {
  Position p;
  p.trump = 3;
  p.leader = 0;
  p.points = {0, 0};
  p.pending = {20, 0};
  p.hand = {Cards({H9, HA}), Cards({D9, DA}), Cards({C9, CA}), Cards({S9, SA})};
  p.gone = 0xFFFFFFu & ~(p.hand[0] | p.hand[1] | p.hand[2] | p.hand[3]);
  Outcome o;
  for (int c : {H9, D9, C9}) ASSERT_FALSE(solver::PlayCard(p, c, o));
  ASSERT_FALSE(solver::PlayCard(p, S9, o));  // the nine of trumps wins nothing
  EXPECT_EQ(p.leader, 3);
  EXPECT_EQ(p.points[1], 0);
  EXPECT_EQ(p.pending[0], 20);
}

TEST(Solver, PositionFromTableRefusesAnIncompleteTable) {
  TTableState st;
  Position p;
  EXPECT_FALSE(solver::PositionFromTable(st, p)) << "no trump, no cards";
  EndingRecorder rec(6);
  sim::Simulator sim(5, false, nullptr);
  sim.UseChooser(&rec);
  ASSERT_TRUE(sim.PlayDeal());
  ASSERT_FALSE(rec.tables.empty());
  st = rec.tables.front();
  ASSERT_TRUE(solver::PositionFromTable(st, p));
  st.HandCards[1][1] = st.HandCards[2][1];  // a card in two hands
  EXPECT_FALSE(solver::PositionFromTable(st, p));
}

TEST(Match, FiguresRepeatBySeed) {
  match::MatchConfig c;
  c.games = 4;
  c.seed = 3;
  c.shortGame = true;
  c.samples = {2, 2, 3, 3, 3, 1};
  match::MatchResult a, b;
  ASSERT_TRUE(match::RunMatch(c, a));
  ASSERT_TRUE(match::RunMatch(c, b));
  EXPECT_EQ(a.games, 4);
  EXPECT_EQ(a.winsA, b.winsA);
  EXPECT_EQ(a.deals, b.deals);
  EXPECT_EQ(a.gamePointsA, b.gamePointsA);
  EXPECT_EQ(a.gamePointsB, b.gamePointsB);
  EXPECT_EQ(a.gameScoreA, b.gameScoreA);
  EXPECT_EQ(a.fallbacks, 0u);
  EXPECT_EQ(a.decisionMs.size(), b.decisionMs.size());
}

TEST(Match, IntervalAndPercentile) {
  const match::Interval i = match::WinInterval(6000, 10000);
  EXPECT_NEAR(i.share, 60.0, 1e-9);
  EXPECT_NEAR(i.low, 59.04, 0.01);
  EXPECT_NEAR(i.high, 60.96, 0.01);
  std::vector<double> v;
  for (int k = 1; k <= 100; ++k) v.push_back(k);
  EXPECT_EQ(match::Percentile(v, 50), 50);
  EXPECT_EQ(match::Percentile(v, 99), 99);
  EXPECT_EQ(match::Percentile(v, 100), 100);
}

}  // namespace
}  // namespace belvane::testing
