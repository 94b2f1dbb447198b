// The recording of a finished game against the computer (club record, local top ten, history
// line) and the forfeit of an abandoned one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/club_file.h"
#include "app/file_problem.h"
#include "app/history_file.h"
#include "engine/table_state.h"

namespace belvane {

std::filesystem::path ClubFilePath(const std::filesystem::path& programDir, bool lanGame);

// What recording a local or LAN club game did.
struct RecordOutcome {
  double newRating = 0.0;
  bool seriesEnd = false;
  int place = 0;  // local top ten place on a series end, else 0
  std::optional<FileProblem> historyProblem;
  std::optional<FileProblem> clubProblem;
};

// The club record line and history line of a finished game (ResultReady). `passwordField`
// is the record's stored field (a new player's: EncodePassword of the typed password).
// The record of slot GameMode (1..5) is replaced in one write; a new player's (GameMode 6)
// is inserted.
RecordOutcome RecordLocalResult(const std::filesystem::path& programDir, const TTableState& st,
                                const std::string& passwordField, const ClubState& club,
                                const HistoryStamp& when);

// A game left before its end: the player's record (GameMode 1..5) leaves the club.
std::optional<FileProblem> ForfeitRecord(const std::filesystem::path& programDir,
                                         const TTableState& st, const ClubState& club);

}  // namespace belvane
