// Scripted table states for the computer-player tests, cards written by picture name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/table_state.h"

namespace belvane::testing {

// One seat's decision situation. Cards are picture names separated by spaces ("Ch5A Pi09");
// suits are prefixes ("Pi"). The hand belongs to the seat to play: the seat after the trick
// cards already on the table, counted from `leader`.
struct Scene {
  std::string_view trump;
  std::string_view hand;
  std::string_view trick = "";
  std::string_view played = "";
  int leader = 1;
  int team1Points = 0;
  int team2Points = 0;
};

// Throws std::invalid_argument on a bad name or a card placed twice.
TTableState MakeState(const Scene& scene);

std::vector<TCardCode> ParseCards(std::string_view names);
std::uint8_t ParseSuit(std::string_view prefix);
int SuitOf(std::string_view prefix);  // suit index 0..3

// Picture name of a slot of the seat to play, "-" for slot 0 or an empty slot.
std::string CardAtSlot(const TTableState& st, int slot);

}  // namespace belvane::testing
