// The computer seats' trump chooser: its suit is taken, a wait holds the deal until the
// suit comes, anything else falls back to the rule, and LAN games never ask it.
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace belvane {
namespace {
using testing::FixedRecords;
using testing::PickTrump;
using testing::Press;
using testing::RecordingObserver;

// Returns whatever answer holds and counts each time the engine asks; an answer of kNoSuit makes
// the engine wait and ask again.
class ScriptedTrump final : public TrumpChooser {
 public:
  std::uint8_t answer = kNoSuit;
  int asked = 0;
  std::uint8_t ChooseTrump(const TTableState&, int) override {
    ++asked;
    return answer;
  }
};

// The built-in rule's suit for a seat, computed from its first three cards, the first packet.
std::uint8_t RuleOf(const TTableState& st, int seat) {
  const TCardCode first[3] = {st.HandCards[seat][1], st.HandCards[seat][2], st.HandCards[seat][3]};
  return ComputerTrump(first);
}

class TrumpSeam : public ::testing::Test {
 protected:
  // No trump chooser is installed here; each test sets its own or none.
  void SetUp() override {
    e.SetObserver(&obs);
    e.SetRecordSource(&records);
    e.SetSeedSource([] { return 5u; });
    st.GameMode = GameMode::NewPlayer;  // game 1: seat 1, a computer seat, chooses
  }
  TTableState st;
  TEngine e{st};
  RecordingObserver obs;
  FixedRecords records;
  ScriptedTrump chooser;
};

TEST_F(TrumpSeam, TheChoosersSuitOrElseTheRule) {
  struct Case {
    bool set;
    std::uint8_t answer;
    bool ruleExpected;
  };
  // With no chooser, or with an answer of 0x41 or 0, the rule's suit is used; a chooser's diamonds
  // or spades is taken as given.
  const Case cases[] = {{false, kNoSuit, true}, {true, kDiamonds, false}, {true, kSpades, false},
                        {true, 0x41, true}, {true, 0, true}};
  for (const Case& c : cases) {
    // Each case starts from a fresh table so StartDeal begins game 1 again with seat 1 choosing.
    TTableState fresh;
    st = fresh;
    st.GameMode = GameMode::NewPlayer;
    obs.trumps.clear();
    chooser.answer = c.answer;
    e.SetTrumpChooser(c.set ? &chooser : nullptr);
    ASSERT_TRUE(e.StartDeal(false, 2));
    ASSERT_EQ(st.DealStarter, 1);
    const std::uint8_t expected = c.ruleExpected ? RuleOf(st, 1) : c.answer;
    EXPECT_EQ(st.TrumpSuit, expected) << int(c.answer);
    EXPECT_FALSE(e.TrumpAwaited());
    ASSERT_EQ(obs.trumps.size(), 1u);
    EXPECT_EQ(obs.trumps[0], std::make_pair(1, expected));
    EXPECT_TRUE(e.MainButtonInfo().enabled);
  }
}

// The chooser answers kNoSuit, so the deal waits in the Trump phase: the button is disabled,
// nobody may pick for the computer seat, seat 4 has no legal actions, and each Tick asks the
// chooser again.
TEST_F(TrumpSeam, AWaitedTrumpHoldsTheDealUntilTheChooserAnswers) {
  e.SetTrumpChooser(&chooser);
  ASSERT_TRUE(e.StartDeal(false, 2));
  EXPECT_EQ(chooser.asked, 1);
  EXPECT_EQ(st.Phase, Phase::Trump);
  EXPECT_EQ(st.TrumpSuit, kNoSuit);
  EXPECT_TRUE(e.TrumpAwaited());
  EXPECT_TRUE(obs.trumps.empty());
  EXPECT_FALSE(e.MainButtonInfo().enabled);
  const TTableState before = st;
  EXPECT_FALSE(Press(e));
  EXPECT_FALSE(PickTrump(e, kHearts)) << "the player does not choose for a computer seat";
  EXPECT_FALSE(e.Apply(1, Action::TrumpOf(kHearts)));
  EXPECT_TRUE(e.LegalActions(4).empty());
  EXPECT_FALSE(e.Tick()) << "still being worked out";
  EXPECT_EQ(chooser.asked, 2);
  EXPECT_EQ(st.TrumpSuit, before.TrumpSuit);
  EXPECT_EQ(st.Phase, before.Phase);

  chooser.answer = kClubs;
  // Once it answers clubs, the next Tick sets the suit and announces it once for seat 1.
  EXPECT_TRUE(e.Tick());
  EXPECT_EQ(st.TrumpSuit, kClubs);
  EXPECT_FALSE(e.TrumpAwaited());
  ASSERT_EQ(obs.trumps.size(), 1u);
  EXPECT_EQ(obs.trumps[0], std::make_pair(1, kClubs));
  EXPECT_TRUE(e.MainButtonInfo().enabled) << "announced: the player goes on";
  // With the suit set the chooser is not asked again: the count stays at 3.
  EXPECT_FALSE(e.Tick());
  EXPECT_EQ(chooser.asked, 3);
  ASSERT_TRUE(Press(e));
  EXPECT_EQ(st.Phase, Phase::ToBegin);
  for (int s = 1; s <= 4; ++s) EXPECT_EQ(st.HandCount[s], 6);
}

TEST_F(TrumpSeam, AChooserTakenAwayDuringTheWaitLeavesTheRule) {
  e.SetTrumpChooser(&chooser);
  ASSERT_TRUE(e.StartDeal(false, 2));
  ASSERT_TRUE(e.TrumpAwaited());
  // Taking the chooser away during the wait makes the next Tick fall back to the rule.
  e.SetTrumpChooser(nullptr);
  EXPECT_TRUE(e.Tick());
  EXPECT_EQ(st.TrumpSuit, RuleOf(st, 1));
}

TEST(TrumpSeamLan, ComputerSeatsOfALanGameKeepTheRule) {
  // A two-person LAN game: the host plays local seats 1 and 3, and every copy computes their
  // trump by the rule, so the chooser is never asked.
  TTableState st;
  TEngine e(st);
  ScriptedTrump chooser;
  chooser.answer = kNoSuit;
  e.SetTrumpChooser(&chooser);
  e.SetSeedSource([] { return 17u; });
  st.GameMode = GameMode::NewPlayer;
  st.LanGame = true;
  st.LanSeat = 1;
  st.LanExtraHumans = 0;
  ASSERT_TRUE(e.StartDeal(false, 2));
  int computerChoices = 0;
  for (int d = 0; d < 4; ++d) {
    // Over four deals the starter rotates through local seats 1 and 3, the host's computer seats,
    // twice in all, and the rule's suit must be set for them without asking the chooser.
    if (st.DealStarter == 1 || st.DealStarter == 3) {
      ++computerChoices;
      EXPECT_EQ(st.TrumpSuit, RuleOf(st, st.DealStarter));
    } else if (st.TrumpSuit == kNoSuit && st.DealStarter == 4) {
      ASSERT_TRUE(PickTrump(e, kHearts));
    }
    st.Phase = Phase::NextDeal;
    ASSERT_TRUE(e.StartDeal(true, 2));
  }
  EXPECT_EQ(computerChoices, 2);
  EXPECT_EQ(chooser.asked, 0);
  EXPECT_FALSE(e.TrumpAwaited());
}

}  // namespace
}  // namespace belvane
