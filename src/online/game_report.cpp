/*
 * Turns a finished game into the twelve report counters, and formats the signed-in account's menu
 * line from its game record.
 */
#include "online/game_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "online/rating.h"

namespace belvane::online {

std::array<long long, 12> GameCounters(const FinishedGame& game) {
  std::array<long long, 12> r{};
  switch (game.kind) {
    case FinishedKind::AgainstComputer:
      r[0] = 1;
      // With kCycleGames 30, gameNumber 60 adds 1 but 0 does not. A score of -15 sets r[3] to 15
      // and leaves r[2] at 0.
      r[1] = game.gameNumber > 0 && game.gameNumber % kCycleGames == 0 ? 1 : 0;
      r[2] = std::max(0LL, game.gameScore);
      r[3] = std::max(0LL, -game.gameScore);
      break;
    case FinishedKind::Lan: r[4] = game.lanSeat == 1 ? 1 : 0; break;
    case FinishedKind::Tournament: r[5] = game.onlineSeat == 1 ? 1 : 0; break;
  }
  return r;
}

bool Reportable(const std::array<long long, 12>& counters) {
  return std::any_of(counters.begin(), counters.end(), [](long long v) { return v != 0; });
}

std::string AccountSlotText(const std::string& nick, const TZelGame& game, int column) {
  std::string text = nick;
  // The nick is Latin by the account rules; count characters, not bytes, all the same.
  std::size_t chars = 0;
  // Counts bytes that are not UTF-8 continuation bytes (10xxxxxx). A nick of 20 or more characters
  // is neither padded nor cut.
  for (unsigned char c : nick) chars += (c & 0xC0) != 0x80;
  if (chars < 20) text.append(20 - chars, ' ');
  char tail[48];
  if (column == 2) {
    std::snprintf(tail, sizeof tail, "  %7lld  %6lld", game.Kon, std::llround(game.Rating));
  } else {
    std::snprintf(tail, sizeof tail, "    %3lld    %6lld", game.KonL, game.Score);
  }
  return text + tail;
}

}  // namespace belvane::online
