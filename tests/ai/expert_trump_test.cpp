// The Expert's trump choice: a suit every time, the same for the same table and seed, the
// plainly best suit when there is one, and handed-in choices that fit only their table.
#include <gtest/gtest.h>

#include <set>

#include "ai/expert_player.h"
#include "ai/level_chooser.h"
#include "engine/engine.h"
#include "simulator.h"
#include "table_builder.h"

namespace belvane::testing {
namespace {

// A table just after the first packet: `seat` starts the deal holding these three cards.
TTableState FirstPacket(int seat, std::string_view cards) {
  TTableState st;
  st.Phase = Phase::Trump;
  st.TableActive = true;
  st.TrumpSuit = kNoSuit;
  st.DealStarter = static_cast<std::uint8_t>(seat);
  const std::vector<TCardCode> hand = ParseCards(cards);
  for (std::size_t k = 0; k < hand.size() && k < 6; ++k)
    st.HandCards[static_cast<std::size_t>(seat)][k + 1] = hand[k];
  SortHand(st, seat);
  return st;
}

// The Expert's own evaluation, with no margin kept for the rule's suit.
ExpertOptions Options(std::uint64_t seed) {
  ExpertOptions o;
  o.seed = seed;
  o.trumpMargin = 0.0;
  return o;
}

TEST(ExpertTrump, PicksThePlainlyBestSuit) {
  struct Case {
    int seat;
    std::string_view cards;
    std::string_view best;
  };
  const Case cases[] = {
      {1, "Ch5A Ch10 Ch4K", "Ch"},  // the three highest hearts
      {2, "Pi5A Pi10 Pi3Q", "Pi"},
      {3, "Bu5A Bu10 Bu4K", "Bu"},
      {4, "Kr5A Kr10 Kr4K", "Kr"},
      {1, "Kr09 Pi10 Pi5A", "Pi"},  // ace and ten of one suit beside a lone nine
  };
  solver::Solver solver(13);
  for (const Case& c : cases) {
    const TTableState st = FirstPacket(c.seat, c.cards);
    EXPECT_EQ(ExpertTrump(st, c.seat, Options(7), solver), ParseSuit(c.best)) << c.cards;
  }
}

TEST(ExpertTrump, ASuitEveryTimeAndTheSameForTheSameTableAndSeed) {
  // First packets of simulated deals, seen by their starter.
  std::vector<TTableState> tables;
  for (std::uint32_t seed = 1; tables.size() < 24; ++seed) {
    TTableState st;
    TEngine e(st);
    st.GameMode = GameMode::NewPlayer;
    e.SetSeedSource([seed] { return seed; });
    ASSERT_TRUE(e.StartDeal(false, 2));
    st.TrumpSuit = kNoSuit;
    tables.push_back(st);
  }
  solver::Solver a(13), b(10);
  std::set<std::uint8_t> chosen;
  for (const TTableState& st : tables) {
    const std::uint8_t suit = ExpertTrump(st, st.DealStarter, Options(3), a);
    EXPECT_TRUE(IsSuitByte(suit));
    // Another solver with a smaller table gives the same values, so the same suit.
    EXPECT_EQ(ExpertTrump(st, st.DealStarter, Options(3), b), suit);
    chosen.insert(suit);
  }
  EXPECT_GT(chosen.size(), 1u) << "the choice follows the cards";

  // No suit gains a whole game's chance over the rule's: with that margin the rule decides.
  ExpertOptions strict = Options(3);
  strict.trumpMargin = 1.0;
  for (const TTableState& st : tables) {
    const TCardCode first[3] = {st.HandCards[st.DealStarter][1], st.HandCards[st.DealStarter][2],
                                st.HandCards[st.DealStarter][3]};
    EXPECT_EQ(ExpertTrump(st, st.DealStarter, strict, a), ComputerTrump(first));
  }

  TTableState broken = tables[0];
  broken.HandCards[broken.DealStarter][2] = kEmptyCard;
  EXPECT_EQ(ExpertTrump(broken, broken.DealStarter, Options(3), a), kNoSuit) << "fewer than three cards";
  EXPECT_EQ(ExpertTrump(broken, 0, Options(3), a), kNoSuit);
}

TEST(LevelChooser, TrumpByLevelAndHandedInOnlyForItsTable) {
  const TTableState st = FirstPacket(2, "Kr09 Bu2J Pi4K");
  TTableState other = FirstPacket(2, "Kr09 Bu2J Pi3Q");
  const TCardCode first[3] = {st.HandCards[2][1], st.HandCards[2][2], st.HandCards[2][3]};
  const std::uint8_t rule = ComputerTrump(first);

  LevelChooser c;
  EXPECT_EQ(c.ChooseTrump(st, 2), rule) << "a Classic seat follows the rule";
  c.SetLevel(2, PlayerLevel::Expert);
  EXPECT_FALSE(c.ExpertTrump()) << "by default an Expert seat keeps the rule's trump";
  EXPECT_FALSE(c.WantsExpertTrump(st));
  EXPECT_EQ(c.ChooseTrump(st, 2), rule);
  EXPECT_EQ(c.TrumpsMadeHere(), 0);
  c.SetExpertTrump(true);
  // An Expert's own trump tells of the rule only when it leaves the rule's suit rarely.
  EXPECT_EQ(c.OptionsFor(st).chooserByRule[2], ExpertOptions{}.trumpMargin > 0);
  EXPECT_TRUE(c.OptionsFor(st).chooserByRule[1]);
  EXPECT_TRUE(IsSuitByte(c.ChooseTrump(st, 2)));
  EXPECT_EQ(c.TrumpsMadeHere(), 1);

  // Decisions made elsewhere: the engine is told to wait until one for this table is in.
  c.SetTrumpHandedIn(true);
  EXPECT_TRUE(c.WantsExpertTrump(st));
  EXPECT_EQ(c.ChooseTrump(st, 2), kNoSuit);
  const std::uint8_t offered = rule == kClubs ? kHearts : kClubs;
  c.OfferTrump(LevelChooser::Signature(other), offered);
  EXPECT_TRUE(c.WantsExpertTrump(st));
  EXPECT_EQ(c.ChooseTrump(st, 2), kNoSuit);
  c.OfferTrump(LevelChooser::Signature(st), offered);
  EXPECT_FALSE(c.WantsExpertTrump(st));
  EXPECT_EQ(c.ChooseTrump(st, 2), offered);
  EXPECT_EQ(c.TrumpsHandedIn(), 1);
  // A worker that found no suit leaves the choice to the rule.
  c.OfferTrump(LevelChooser::Signature(st), kNoSuit);
  EXPECT_EQ(c.ChooseTrump(st, 2), rule);

  // With the Expert's own trump switched off every seat follows the rule.
  c.SetExpertTrump(false);
  EXPECT_FALSE(c.WantsExpertTrump(st));
  EXPECT_EQ(c.ChooseTrump(st, 2), rule);
  EXPECT_TRUE(c.OptionsFor(st).chooserByRule[2]);
}

// Records the Expert's trump choices in simulated games.
class CountingTrump final : public TrumpChooser {
 public:
  std::uint8_t ChooseTrump(const TTableState& st, int seat) override {
    const std::uint8_t suit = expert.ChooseTrump(st, seat);
    chosen.push_back(suit);
    return suit;
  }
  ExpertPlayer expert{Options(11)};
  std::vector<std::uint8_t> chosen;
};

TEST(ExpertTrump, SimulatedGamesTakeTheChooserSuitAndRepeat) {
  auto play = [] {
    CountingTrump trump;
    sim::Simulator sim(41, true, nullptr);
    sim.UseTrumpChooser(&trump);
    std::vector<std::uint8_t> trumps;
    for (int d = 0; d < 6; ++d) {
      EXPECT_TRUE(sim.PlayDeal());
      trumps.push_back(sim.State().TrumpSuit);
    }
    EXPECT_EQ(trumps, trump.chosen) << "every deal's trump came from the chooser";
    return trumps;
  };
  const std::vector<std::uint8_t> first = play();
  EXPECT_EQ(first, play());
}

}  // namespace
}  // namespace belvane::testing
