// The club file as the engine sees it: the record read at a new game, and the club part of
// recording a finished game (record line, series end, local top ten).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/club_file.h"
#include "engine/record_source.h"

namespace belvane {

// Reads record `gameMode` of ProgramDir + Belvane.clb (Belvane.net in a LAN game).
class ClubFileRecordSource : public RecordSource {
 public:
  explicit ClubFileRecordSource(std::filesystem::path programDir) : programDir_(std::move(programDir)) {}
  bool ReadPlayerRecord(int gameMode, bool lanGame, PlayerRecord& out) override;
  // The online account's record of a rated game (nick, rating, counted games, cycle score).
  void SetAccountRecord(std::optional<PlayerRecord> account) { account_ = std::move(account); }
  bool ReadAccountRecord(PlayerRecord& out) override {
    if (!account_) return false;
    out = *account_;
    return true;
  }
  // The tournament record of an online table's game (nick, tournament games, score, rating).
  void SetTournamentRecord(std::optional<PlayerRecord> record) { tournament_ = std::move(record); }
  bool ReadTournamentRecord(PlayerRecord& out) override {
    if (!tournament_) return false;
    out = *tournament_;
    return true;
  }
  // Why the last read failed: the file is missing or damaged; nothing for an empty slot.
  const std::optional<FileProblem>& LastProblem() const { return lastProblem_; }

 private:
  std::filesystem::path programDir_;
  std::optional<FileProblem> lastProblem_;
  std::optional<PlayerRecord> account_;
  std::optional<PlayerRecord> tournament_;
};

// The finished game as it goes into the club file.
struct ClubGameResult {
  int gameMode = 6;           // 1..5 the record's slot; 6 a guest
  std::string name;           // UTF-8
  double newRating = 0.0;
  std::int32_t gameNumber = 1;  // becomes the games played
  std::int32_t scoreAfter = 0;
  std::string passwordField;  // the record's 15 digits; empty for an empty password
};

// Removes the player's record from its slot and stores the new one in rating order, in
// one write; a game that completes a series of 30 first enters the local top ten and then
// restarts the score at 0. Returns the top ten place (0 when none or no series end).
InsertOutcome RecordClubResult(const std::filesystem::path& clubPath, const ClubGameResult& game,
                               const ClubState& state);

}  // namespace belvane
