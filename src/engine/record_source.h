// Where a new game's player record comes from: the club file or the online account.
#pragma once

#include <cstdint>
#include <string>

namespace belvane {

struct PlayerRecord {
  std::string name;
  double rating = 0.0;
  std::int32_t gamesPlayed = 0;
  std::int32_t score = 0;
};

class RecordSource {
 public:
  virtual ~RecordSource() = default;
  // Record line `gameMode` (1..5) of the club file of the mode (LAN or not).
  virtual bool ReadPlayerRecord(int gameMode, bool lanGame, PlayerRecord& out) = 0;
  // The online account; false when there is none.
  virtual bool ReadAccountRecord(PlayerRecord& /*out*/) { return false; }
  // The online tournament record; false when there is none.
  virtual bool ReadTournamentRecord(PlayerRecord& /*out*/) { return false; }
};

}  // namespace belvane
