// The Expert seat: what it reads from the table is true of the real hands, every drawn deal
// fits that knowledge, and its decisions are legal and repeatable.
#include <gtest/gtest.h>

#include <bit>

#include "ai/computer_player.h"
#include "ai/expert_player.h"
#include "ai/level_chooser.h"
#include "ai/sampler.h"
#include "simulator.h"

namespace belvane::testing {
namespace {

// Checks the knowledge of the seat to play against the true hands at every decision, and
// the deals drawn from it; plays the rule player's card.
class KnowledgeChecker final : public CardChooser {
 public:
  int ChooseSlot(const TTableState& st) override {
    const int seat = st.SeatToPlay;
    solver::Position truth;
    EXPECT_TRUE(solver::PositionFromTable(st, truth));
    expert::SeatKnowledge k;
    const std::array<bool, 5> byRule{false, true, true, true, true};
    EXPECT_TRUE(expert::Observe(st, seat, byRule, k));
    const int me = seat - 1;
    EXPECT_EQ(k.own, truth.hand[static_cast<std::size_t>(me)]);
    for (int s = 0; s < 4; ++s) {
      const std::uint32_t hand = truth.hand[static_cast<std::size_t>(s)];
      if (s == me) continue;
      EXPECT_EQ(hand & ~k.unseen, 0u) << "a hidden card counted as seen";
      EXPECT_EQ(hand & k.voids[static_cast<std::size_t>(s)], 0u) << "a void suit held";
      EXPECT_EQ(hand & k.barred[static_cast<std::size_t>(s)], 0u) << "a barred card held";
      EXPECT_EQ(k.fixed[static_cast<std::size_t>(s)] & ~hand, 0u) << "a placed card elsewhere";
      fixedSeen += std::popcount(k.fixed[static_cast<std::size_t>(s)]);
      barredSeen += std::popcount(k.barred[static_cast<std::size_t>(s)]);
    }
    if (k.ruleChooser >= 0) {
      const auto c = static_cast<std::size_t>(k.ruleChooser);
      EXPECT_TRUE(expert::RuleCouldChoose(truth.hand[c] | k.playedBy[c], k.trump));
    }
    // The true hands replay to the very cards the rule players chose.
    const RuleReplay replay(st, k, {false, true, true, true, true});
    EXPECT_TRUE(replay.Consistent(truth.hand));
    const expert::Sampler sampler(k);
    EXPECT_TRUE(sampler.Feasible());
    for (int n = 0; n < 8; ++n) {
      std::array<std::uint32_t, 4> hands;
      sampler.Draw(random, hands);
      if (replay.Active()) rejected += replay.Consistent(hands) ? 0 : 1;
    }
    for (int n = 0; n < 8; ++n) {
      std::array<std::uint32_t, 4> hands;
      sampler.Draw(random, hands);
      std::uint32_t all = 0;
      for (int s = 0; s < 4; ++s) {
        const std::uint32_t h = hands[static_cast<std::size_t>(s)];
        EXPECT_EQ(all & h, 0u);
        all |= h;
        EXPECT_EQ(std::popcount(h), std::popcount(truth.hand[static_cast<std::size_t>(s)]));
        if (s == me) {
          EXPECT_EQ(h, k.own);
          continue;
        }
        EXPECT_EQ(h & ~k.Allowed(s), 0u) << "a card dealt where the seat knows it is not";
        EXPECT_EQ(k.fixed[static_cast<std::size_t>(s)] & ~h, 0u);
      }
      EXPECT_EQ(all, k.unseen | k.own);
    }
    ++decisions;
    return DecideForSeat(st).slot;
  }
  std::uint64_t random = 12345;
  long decisions = 0;
  long fixedSeen = 0;
  long barredSeen = 0;
  long rejected = 0;
};

TEST(ExpertKnowledge, TrueOfTheRealHandsAndEveryDrawnDealFitsIt) {
  KnowledgeChecker checker;
  sim::Simulator sim(4242, false, nullptr);
  sim.UseChooser(&checker);
  for (int g = 0; g < 20; ++g) ASSERT_TRUE(sim.PlayGame());
  EXPECT_GT(checker.decisions, 20 * 4 * 20);
  // Marriages were read from the scores in both directions.
  EXPECT_GT(checker.fixedSeen, 0);
  EXPECT_GT(checker.barredSeen, 0);
  EXPECT_GT(checker.rejected, 0) << "the rule players' cards tell something";
}

TEST(ExpertKnowledge, RuleChooserTable) {
  auto mask = [](std::initializer_list<int> ids) {
    std::uint32_t m = 0;
    for (int i : ids) m |= 1u << i;
    return m;
  };
  // Ace of hearts, ace of diamonds, ace of clubs: rule 3 takes the first in hand order
  // (hearts, clubs, diamonds, spades).
  EXPECT_TRUE(expert::RuleCouldChoose(mask({5, 11, 17}), 0));
  EXPECT_FALSE(expert::RuleCouldChoose(mask({5, 11, 17}), 1));
  EXPECT_FALSE(expert::RuleCouldChoose(mask({5, 11, 17}), 2));
  // Add the nine of clubs: ace of clubs with another club (rule 2) is possible.
  EXPECT_TRUE(expert::RuleCouldChoose(mask({5, 11, 17, 12}), 2));
  // No three cards choose spades when the hand holds no spade.
  EXPECT_FALSE(expert::RuleCouldChoose(mask({0, 1, 2, 6, 7, 8}), 3));
}

// Plays the Expert for every seat and checks each card against the play rules.
class LegalExpert final : public CardChooser {
 public:
  int ChooseSlot(const TTableState& st) override {
    const int slot = inner.ChooseSlot(st);
    EXPECT_GE(slot, 1);
    EXPECT_FALSE(IsIllegalFor(st, st.SeatToPlay, slot));
    cards.push_back(CardBit(st.HandCards[st.SeatToPlay][static_cast<std::size_t>(slot)]));
    return slot;
  }
  ExpertPlayer inner{[] {
    ExpertOptions o;
    o.samples = {4, 4, 6, 8, 8, 1};
    o.seed = 99;
    o.chooserByRule = {false, true, true, true, true};
    return o;
  }()};
  std::vector<int> cards;
};

TEST(ExpertPlayer, LegalAndRepeatable) {
  auto play = [] {
    LegalExpert e;
    sim::Simulator sim(77, true, nullptr);
    sim.UseChooser(&e);
    for (int g = 0; g < 2; ++g) EXPECT_TRUE(sim.PlayGame());
    return e.cards;
  };
  const std::vector<int> first = play();
  EXPECT_GT(first.size(), 2u * 24u);
  EXPECT_EQ(first, play());
}

// Records the tables of one simulated deal.
class TableRecorder final : public CardChooser {
 public:
  int ChooseSlot(const TTableState& st) override {
    tables.push_back(st);
    return DecideForSeat(st).slot;
  }
  std::vector<TTableState> tables;
};

TEST(LevelChooser, HandedInDecisionsApplyOnlyToTheirTable) {
  TableRecorder rec;
  sim::Simulator sim(8, false, nullptr);
  sim.UseChooser(&rec);
  ASSERT_TRUE(sim.PlayDeal());
  ASSERT_GE(rec.tables.size(), 12u);
  const TTableState& first = rec.tables[0];
  const TTableState& second = rec.tables[1];
  ASSERT_NE(LevelChooser::Signature(first), LevelChooser::Signature(second));

  LevelChooser c;
  for (int seat = 1; seat <= 4; ++seat) EXPECT_EQ(c.Level(seat), PlayerLevel::Classic);
  // A Classic seat plays the rules; a decision handed in for another table is ignored.
  c.Offer(LevelChooser::Signature(second), 6);
  EXPECT_EQ(c.ChooseSlot(first), DecideForSeat(first).slot);
  EXPECT_EQ(c.HandedIn(), 0);
  // One handed in for this very table is played once.
  const int other = DecideForSeat(first).slot == 1 ? 2 : 1;
  c.Offer(LevelChooser::Signature(first), other);
  EXPECT_EQ(c.ChooseSlot(first), other);
  EXPECT_EQ(c.HandedIn(), 1);
  EXPECT_EQ(c.ChooseSlot(first), DecideForSeat(first).slot);

  // Expert seats want a search only with a choice to make and none handed in.
  c.SetLevel(first.SeatToPlay, PlayerLevel::Expert);
  EXPECT_TRUE(c.WantsExpert(first)) << "the first lead of a deal has six cards to choose from";
  c.Offer(LevelChooser::Signature(first), 1);
  EXPECT_FALSE(c.WantsExpert(first));
  EXPECT_TRUE(c.OptionsFor(first).cardsByRule[static_cast<std::size_t>(first.SeatToPlay % 3 + 1)] ||
              first.SeatToPlay % 3 + 1 == first.SeatToPlay);
  EXPECT_FALSE(c.OptionsFor(first).cardsByRule[4]) << "the human's cards follow no rule";
  c.SetLevel(9, PlayerLevel::Expert);  // out of range: ignored
  EXPECT_EQ(c.Level(9), PlayerLevel::Classic);
}

}  // namespace
}  // namespace belvane::testing
