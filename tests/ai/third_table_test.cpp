// Every entry of the third-hand trump-lead table, played through the decision procedure.
// The rows are kept here in their written form and parsed independently of the code's table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/computer_player.h"
#include "table_builder.h"

namespace belvane::testing {
namespace {

// One written row: the trump rank led, the trump rank played second, and the third seat's entries
// as "holding: play" pairs joined by "; ".
struct WrittenRow {
  const char* led;
  const char* second;
  const char* entries;
};

// Each row has 15 entries. Two of them carry an "if the ... is played, else" condition and expand
// into two cases each, giving the 137 cases checked below.
constexpr WrittenRow kRows[] = {
    {"A", "10", "K-Q-J-9: J; K-Q-J: J; K-Q-9: 9; K-J-9: J; Q-J-9: Q; K-Q: K; K-J: J; K-9: 9; "
                "Q-J: Q; Q-9: 9 if the King of trumps is played, else Q; J-9: J; K: K; Q: Q; "
                "J: J; 9: 9"},
    {"A", "K", "10-Q-J-9: 10; 10-Q-J: 10; 10-Q-9: 10; 10-J-9: 10 if the Queen of trumps is "
               "played, else J; Q-J-9: Q; 10-Q: 10; 10-J: J; 10-9: 9; Q-J: Q; Q-9: Q; J-9: J; "
               "10: 10; Q: Q; J: J; 9: 9"},
    {"A", "Q", "10-K-J-9: 10; 10-K-J: 10; 10-K-9: 10; 10-J-9: J; K-J-9: K; 10-K: 10; 10-J: J; "
               "10-9: 9; K-J: K; K-9: K; J-9: J; 10: 10; K: K; J: J; 9: 9"},
    {"A", "J", "10-K-Q-9: 10; 10-K-Q: 10; 10-K-9: 10; 10-Q-9: Q; K-Q-9: 9; 10-K: 10; 10-Q: Q; "
               "10-9: 9; K-Q: K; K-9: K; Q-9: Q; 10: 10; K: K; Q: Q; 9: 9"},
    {"A", "9", "10-K-Q-J: 10; 10-K-Q: 10; 10-K-J: 10; 10-Q-J: Q; K-Q-J: J; 10-K: 10; 10-Q: Q; "
               "10-J: J; K-Q: K; K-J: K; Q-J: Q; 10: 10; K: K; Q: Q; J: J"},
    {"10", "K", "A-Q-J-9: A; A-Q-J: A; A-Q-9: A; A-J-9: J; Q-J-9: 9; A-9: 9; A-J: J; A-Q: A; "
                "Q-J: J; Q-9: 9; J-9: 9; A: A; Q: Q; J: J; 9: 9"},
    {"10", "Q", "A-K-J-9: A; A-K-J: A; A-K-9: A; A-J-9: J; K-J-9: 9; A-9: 9; A-J: J; A-K: A; "
                "K-J: J; K-9: 9; J-9: 9; A: A; K: K; J: J; 9: 9"},
    {"10", "J", "A-K-Q-9: A; A-K-Q: A; A-K-9: A; A-Q-9: Q; K-Q-9: 9; A-9: 9; A-Q: Q; A-K: A; "
                "K-Q: Q; K-9: 9; Q-9: 9; A: A; K: K; Q: Q; 9: 9"},
    {"10", "9", "A-K-Q-J: A; A-K-Q: A; A-K-J: A; A-Q-J: Q; K-Q-J: J; A-J: J; A-Q: Q; A-K: A; "
                "K-Q: Q; K-J: J; Q-J: J; A: A; K: K; Q: Q; J: J"},
};

// Spades are trump; ranks are written as in the table.
std::string Spade(std::string_view rank) {
  // Maps a rank as written in the rows to its spade picture name and throws on anything else, so a
  // typo in a row fails the test instead of being skipped.
  if (rank == "A") return "Pi5A";
  if (rank == "10") return "Pi10";
  if (rank == "K") return "Pi4K";
  if (rank == "Q") return "Pi3Q";
  if (rank == "J") return "Pi2J";
  if (rank == "9") return "Pi09";
  throw std::invalid_argument("rank " + std::string(rank));
}
// Only the King and the Queen appear in the rows' conditions; any other word throws.
std::string RankOfWord(std::string_view word) {
  if (word == "King") return "K";
  if (word == "Queen") return "Q";
  throw std::invalid_argument("rank word " + std::string(word));
}

// Always returns at least one part: text without sep gives itself, and adjacent separators give
// empty parts. The last part runs to the end because next - at with npos asks for the rest of the
// string.
std::vector<std::string> Split(std::string_view text, std::string_view sep) {
  std::vector<std::string> parts;
  for (std::size_t at = 0;;) {
    const std::size_t next = text.find(sep, at);
    parts.emplace_back(text.substr(at, next - at));
    if (next == std::string_view::npos) return parts;
    at = next + sep.size();
  }
}

struct TableCase {
  std::string name;
  std::string trick;
  std::string hand;
  std::string played;
  std::string expected;
};

// Builds one case per entry. The trick is the led card then the second card, the hand is the
// listed trumps plus two side cards, and the expected card is the spade of the written play.
std::vector<TableCase> AllCases() {
  std::vector<TableCase> cases;
  for (const WrittenRow& row : kRows) {
    const std::string trick = Spade(row.led) + " " + Spade(row.second);
    for (const std::string& entry : Split(row.entries, "; ")) {
      const auto colon = entry.find(": ");
      const std::string holding = entry.substr(0, colon);
      std::string hand;
      for (const std::string& r : Split(holding, "-")) hand += Spade(r) + " ";
      hand += "Ch09 Kr2J";  // side cards play no part
      const std::string play = entry.substr(colon + 2);
      const std::string base = std::string(row.led) + " led, " + row.second + " second, " + holding;
      const auto cond = play.find(" if the ");
      if (cond == std::string::npos) {
        cases.push_back({base, trick, hand, "", Spade(play)});
        continue;
      }
      // "X if the King of trumps is played, else Y"
      const std::string then = play.substr(0, cond);
      // " if the " is 8 characters, so cond + 8 is where the rank word starts. For "9 if the King
      // of trumps is played, else Q" this gives then "9", word "King" and otherwise "Q".
      const std::string word = play.substr(cond + 8, play.find(' ', cond + 8) - (cond + 8));
      const std::string otherwise = play.substr(play.rfind(' ') + 1);
      // In the "played" case the named trump is put among the played cards, so the seat can see it
      // is gone; the "out" case leaves it unaccounted for.
      cases.push_back({base + " (" + word + " played)", trick, hand, Spade(RankOfWord(word)),
                       Spade(then)});
      cases.push_back({base + " (" + word + " out)", trick, hand, "", Spade(otherwise)});
    }
  }
  return cases;
}

TEST(ThirdOnTrumpLead, EveryWrittenEntry) {
  const std::vector<TableCase> cases = AllCases();
  ASSERT_EQ(cases.size(), 9u * 15u + 2u);
  for (const TableCase& c : cases) {
    // Leader 2 with two cards already in the trick puts the hand in third position.
    const TTableState st = MakeState(
        {.trump = "Pi", .hand = c.hand, .trick = c.trick, .played = c.played, .leader = 2});
    const Choice choice = DecideForSeat(st);
    EXPECT_EQ(CardAtSlot(st, choice.slot), c.expected) << c.name << " (rule: " << choice.rule << ")";
    // Checks the rule as well as the card, so a right card reached by another rule still fails.
    EXPECT_EQ(choice.rule, "trump-lead table") << c.name;
  }
}

// Leads of King, Queen, Jack and nine: the ace if held, else the lowest trump; the written
// exceptions are in the decision tests.
TEST(ThirdOnTrumpLead, LowLeadsTakeTheAceElseTheLowestTrump) {
  // The ace is never led here and never second, so every trick holds two of the five lower trumps.
  const char* leads[] = {"K", "Q", "J", "9"};
  const char* seconds[] = {"10", "K", "Q", "J", "9"};
  for (const char* led : leads)
    for (const char* second : seconds) {
      if (std::string_view(led) == second) continue;
      const std::string trick = Spade(led) + " " + Spade(second);
      std::vector<std::string> rest;
      // 9, J, Q, K, 10 is trump order from low to high. Removing led and second leaves three
      // ranks: K led and 10 second leave 9, J, Q, so low is the nine and next the jack.
      for (const char* r : {"9", "J", "Q", "K", "10"})
        if (std::string_view(r) != led && std::string_view(r) != second) rest.push_back(r);
      // rest is low to high; hold the lowest two of the rest with and without the ace.
      const std::string low = Spade(rest[0]), next = Spade(rest[1]);
      // Nine led and queen second skips only the no-ace check; the ace is still expected there.
      const bool exception = (std::string_view(led) == "9" && std::string_view(second) == "Q");
      if (!exception) {
        const TTableState st = MakeState({.trump = "Pi", .hand = low + " " + next + " Ch09",
                                          .trick = trick, .leader = 3});
        EXPECT_EQ(CardAtSlot(st, DecideForSeat(st).slot), low) << led << "/" << second;
      }
      // With the ace the hand is three trumps and no side card, and the ace must be chosen over
      // the lowest trump.
      const TTableState withAce = MakeState(
          {.trump = "Pi", .hand = "Pi5A " + low + " " + next, .trick = trick, .leader = 3});
      EXPECT_EQ(CardAtSlot(withAce, DecideForSeat(withAce).slot), "Pi5A") << led << "/" << second;
    }
}

}  // namespace
}  // namespace belvane::testing
