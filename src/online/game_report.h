// What a finished game tells the club: the twelve counters of the statistics service's game
// report, and the account's line in club slot 5 of the main menu.
#pragma once

#include <array>
#include <string>

#include "online/records.h"

namespace belvane::online {

enum class FinishedKind { AgainstComputer, Lan, Tournament };

struct FinishedGame {
  FinishedKind kind = FinishedKind::AgainstComputer;
  long long gameNumber = 0;  // the game's number in the player's count
  long long gameScore = 0;
  int lanSeat = 0;     // LAN games: the copy's seat (1 hosts)
  int onlineSeat = 0;  // tournament games: the copy's seat at the table
};

// R1..R12. A game against the computer (rated account games too) counts 1, a completed cycle
// of 30 one more, and its score as a win or a loss; a LAN game is counted by the host alone,
// a tournament game by seat 1 alone.
std::array<long long, 12> GameCounters(const FinishedGame& game);
// Whether there is anything to report (a LAN guest or a tournament seat other than 1 has not).
bool Reportable(const std::array<long long, 12>& counters);

// Club slot 5 with the signed-in account: the nick padded to 20 characters, then for column 1
// the games of the cycle (3 wide) and its score (6 wide) after four blanks each, for column 2
// the counted games (7 wide) and the rating as a whole number (6 wide) after two blanks each.
std::string AccountSlotText(const std::string& nick, const TZelGame& game, int column);

}  // namespace belvane::online
