// The statistics service's game report and the account's line in club slot 5.
#include <gtest/gtest.h>

#include "online/game_report.h"

namespace belvane::online {
namespace {

using Counters = std::array<long long, 12>;

TEST(GameReport, CountersByKindOfGame) {
  struct Case {
    FinishedGame game;
    Counters expected;
  };
  // Unlisted trailing counters are zero. Against the computer, counter 0 counts the game; counter
  // 1 is set when the second field is 30 or 60; a positive score goes to counter 2 and a negative
  // one, as its size, to counter 3.
  const Case cases[] = {
      {{FinishedKind::AgainstComputer, 7, 46}, {1, 0, 46, 0}},
      {{FinishedKind::AgainstComputer, 8, -12}, {1, 0, 0, 12}},
      {{FinishedKind::AgainstComputer, 30, 150}, {1, 1, 150, 0}},
      {{FinishedKind::AgainstComputer, 60, 0}, {1, 1, 0, 0}},
      {{FinishedKind::Lan, 30, 200, 1}, {0, 0, 0, 0, 1}},
      {{FinishedKind::Lan, 5, 200, 3}, {}},
      {{FinishedKind::Tournament, 1, -400, 0, 1}, {0, 0, 0, 0, 0, 1}},
      {{FinishedKind::Tournament, 1, 400, 0, 4}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GameCounters(c.game), c.expected) << static_cast<int>(c.game.kind) << " " << c.game.gameScore;
    // A game is reportable exactly when some counter is non-zero, so both all-zero cases must
    // report nothing.
    EXPECT_EQ(Reportable(GameCounters(c.game)), c.expected != Counters{});
  }
}

TEST(GameReport, AccountLineOfClubSlotFive) {
  TZelGame g;
  g.Kon = 41;
  g.KonL = 11;
  g.Score = -350;
  g.Rating = 104.5;
  // View 1 shows KonL and Score; view 2 shows Kon and the rating rounded to a whole number: 104.5
  // gives 105 and -7.6 gives -8.
  EXPECT_EQ(AccountSlotText("Anna", g, 1), "Anna                     11      -350");
  EXPECT_EQ(AccountSlotText("Anna", g, 2), "Anna                       41     105");
  g.Rating = -7.6;
  EXPECT_EQ(AccountSlotText("TwelveLetter", g, 2), "TwelveLetter               41      -8");
}

}  // namespace
}  // namespace belvane::online
