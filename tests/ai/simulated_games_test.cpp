// Seeded all-computer games through the engine: every decision legal, made by a rule, and
// without touching the state; traces identical for the same seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ai/computer_player.h"
#include "ai/knowledge.h"
#include "simulator.h"

namespace belvane::testing {
namespace {

// Wraps the rule player and checks each decision against the play rules and the state.
class CheckingChooser final : public CardChooser {
 public:
  int ChooseSlot(const TTableState& st) override {
    ++decisions;
    const int seat = st.SeatToPlay;
    std::uint32_t mask = 0;
    for (int k = 1; k <= 6; ++k)
      if (const int b = CardBit(st.HandCards[seat][k]); b >= 0) mask |= 1u << b;
    EXPECT_EQ(mask, st.HandMask[seat]) << "hand mask out of step with the slots";

    const TTableState before = st;
    const Choice c = DecideForSeat(st);
    EXPECT_EQ(std::memcmp(&before.HandCards, &st.HandCards, sizeof st.HandCards), 0);
    EXPECT_EQ(std::memcmp(&before.TrickCards, &st.TrickCards, sizeof st.TrickCards), 0);
    EXPECT_EQ(before.PlayedMask, st.PlayedMask);

    EXPECT_GE(c.slot, 1);
    EXPECT_LE(c.slot, st.HandCount[seat]);
    EXPECT_FALSE(IsIllegalFor(st, seat, c.slot)) << "rule " << c.rule;
    EXPECT_NE(c.rule, kFallbackRule) << "trick position " << int(st.TrickPos);
    EXPECT_EQ(seat_.ChooseSlot(st), c.slot) << "the engine's path chose another slot";
    return c.slot;
  }
  long decisions = 0;

 private:
  ComputerPlayer seat_;
};

struct RunCase {
  std::uint32_t seed;
  bool shortGame;
};

class SimulatedGames : public ::testing::TestWithParam<RunCase> {};

TEST_P(SimulatedGames, EveryDecisionIsLegalAndComesFromARule) {
  CheckingChooser checker;
  sim::Simulator sim(GetParam().seed, GetParam().shortGame, nullptr);
  sim.UseChooser(&checker);
  for (int g = 0; g < 60; ++g) ASSERT_TRUE(sim.PlayGame()) << "game " << g + 1;
  const sim::Totals& t = sim.Total();
  EXPECT_EQ(t.games, 60);
  EXPECT_EQ(t.refusals, 0u);
  EXPECT_EQ(t.gamesWon[1] + t.gamesWon[2], 60);
  EXPECT_GT(checker.decisions, 60 * 4 * 4);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SimulatedGames,
                         ::testing::Values(RunCase{1, false}, RunCase{2, true},
                                           RunCase{0xFFFFFFFFu, false}, RunCase{20240607, true}));

std::string TraceOf(std::uint32_t seed, int games, bool shortGame) {
  std::FILE* f = std::tmpfile();
  if (!f) return "no temporary file";
  {
    sim::Simulator sim(seed, shortGame, f);
    for (int g = 0; g < games; ++g)
      if (!sim.PlayGame()) return "refused";
  }
  std::string text(static_cast<std::size_t>(std::ftell(f)), '\0');
  std::rewind(f);
  const std::size_t n = std::fread(text.data(), 1, text.size(), f);
  std::fclose(f);
  text.resize(n);
  return text;
}

TEST(SimulatorTrace, SameSeedSameBytesOtherSeedOtherBytes) {
  const std::string a = TraceOf(99, 3, false);
  ASSERT_GT(a.size(), 1000u);
  EXPECT_EQ(a, TraceOf(99, 3, false));
  EXPECT_NE(a, TraceOf(100, 3, false));
}

std::uint64_t Fnv1a(const std::string& text) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Pins every shuffle, hand, decision, trick and score of a few whole games: a change in any
// rule, in the hand order or in the generator shows here.
TEST(SimulatorTrace, GoldenTracesStayByteForByte) {
  struct Case { std::uint32_t seed; bool shortGame; std::uint64_t hash; };
  const Case cases[] = {{7, false, 5571159382765125027ull}, {8, true, 6112630176769074224ull}};
  for (const Case& c : cases)
    EXPECT_EQ(Fnv1a(TraceOf(c.seed, 5, c.shortGame)), c.hash) << std::hex << "seed " << c.seed;
}

// Totals of long fixed-seed runs without a trace, and a digest of every deal's outcome (trump,
// the order of the gathered cards, the cards left on the table, the card points, the loser
// and the game points): the lean path without an observer plays exactly the same deals.
struct LongRun {
  std::uint32_t seed;
  bool shortGame;
  std::int64_t games, deals, wonByTeam1, wonByTeam2, gameScoreSum;
  std::uint64_t digest;
};

LongRun PlayLongRun(std::uint32_t seed, bool shortGame, int deals) {
  sim::Simulator sim(seed, shortGame, nullptr);
  LongRun r{seed, shortGame, 0, 0, 0, 0, 0, 14695981039346656037ull};
  const auto mix = [&r](unsigned v) { r.digest = (r.digest ^ v) * 1099511628211ull; };
  for (int d = 0; d < deals; ++d) {
    if (!sim.PlayDeal()) {
      ADD_FAILURE() << "refused in deal " << d + 1;
      break;
    }
    const TTableState& st = sim.State();
    mix(st.TrumpSuit);
    for (int i = 1; i < st.PlayedNext && i <= 24; ++i) mix(static_cast<unsigned>(CardBit(st.PlayedCards[i])));
    for (int p = 1; p <= 4; ++p) mix(static_cast<unsigned>(CardBit(st.TrickCards[p]) + 1));
    mix(st.TeamPoints[1]);
    mix(st.TeamPoints[2]);
    mix(st.DealLoser);
    mix(st.DealGamePoints);
  }
  const sim::Totals& t = sim.Total();
  r.games = t.games;
  r.deals = t.deals;
  r.wonByTeam1 = t.gamesWon[1];
  r.wonByTeam2 = t.gamesWon[2];
  r.gameScoreSum = t.gameScoreSum;
  EXPECT_EQ(t.refusals, 0u);
  EXPECT_EQ(t.ruleFallbacks, 0u);
  return r;
}

TEST(SimulatorTotals, FixedSeedRunsGiveTheRecordedTotals) {
  const LongRun expected[] = {
      // seed, short, games, deals, won by team 1, won by team 2, sum of game scores, digest
      {1, false, 2296, 20000, 1129, 1167, 57740, 15602077650627454960ull},
      {12345, false, 2287, 20000, 1139, 1148, 32000, 1180948278804836754ull},
      {0xFFFFFFFFu, true, 2938, 20000, 1447, 1491, 68850, 16232984283834126475ull},
  };
  for (const LongRun& e : expected) {
    const LongRun got = PlayLongRun(e.seed, e.shortGame, static_cast<int>(e.deals));
    EXPECT_EQ(got.deals, e.deals) << "seed " << e.seed;
    EXPECT_EQ(got.games, e.games) << "seed " << e.seed;
    EXPECT_EQ(got.wonByTeam1, e.wonByTeam1) << "seed " << e.seed;
    EXPECT_EQ(got.wonByTeam2, e.wonByTeam2) << "seed " << e.seed;
    EXPECT_EQ(got.gameScoreSum, e.gameScoreSum) << "seed " << e.seed;
    EXPECT_EQ(got.digest, e.digest) << "seed " << e.seed;
  }
}

TEST(SimulatorTrace, OneDealLinePerDealThenOneGameLine) {
  const std::string text = TraceOf(5, 2, true);
  int deals = 0, games = 0, dealsInGame = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    ASSERT_NE(end, std::string::npos) << "every line ends with a line feed";
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    ASSERT_EQ(line.front(), '{');
    ASSERT_EQ(line.back(), '}');
    if (line.rfind("{\"type\":\"deal\",", 0) == 0) {
      ++deals;
      ++dealsInGame;
      EXPECT_NE(line.find("\"short\":true"), std::string::npos);
      // 24 deck cards + at most 24 plays each with its hand of up to 6 + tricks.
      EXPECT_NE(line.find("\"plays\":[{\"seat\":"), std::string::npos);
    } else {
      ASSERT_EQ(line.rfind("{\"type\":\"game\",", 0), 0u) << line;
      ++games;
      EXPECT_NE(line.find("\"deals\":" + std::to_string(dealsInGame) + "}"), std::string::npos)
          << line;
      dealsInGame = 0;
    }
  }
  EXPECT_EQ(games, 2);
  EXPECT_GE(deals, 2 * 3);
}

}  // namespace
}  // namespace belvane::testing
