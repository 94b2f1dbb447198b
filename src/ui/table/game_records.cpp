// Club file and history writes of a finished or abandoned game.
#include "ui/table/game_records.h"

#include <QString>

#include "app/club_records.h"
#include "engine/game_score.h"

namespace belvane {

std::filesystem::path ClubFilePath(const std::filesystem::path& programDir, bool lanGame) {
  return programDir / std::string(ClubFileName(lanGame));
}

RecordOutcome RecordLocalResult(const std::filesystem::path& programDir, const TTableState& st,
                                const std::string& passwordField, const ClubState& club,
                                const HistoryStamp& when) {
  RecordOutcome out;
  // The new rating comes from the game number, the game score and the current rating.
  out.newRating = NewRating(st.GameNumber, st.GameScore, st.Rating);
  // Every 30th game ends a series: games 30 and 60 do, and game 31 does not.
  out.seriesEnd = st.GameNumber % 30 == 0;

  HisStr entry;
  // A LAN game names its human players, the local one first.
  std::string name = st.LanGame ? st.SeatNames[4] : st.PlayerName;
  if (st.LanGame) {
    for (int seat = 1; seat <= 3; ++seat)
      if ((seat == 2 || st.LanExtraHumans == 2) && !st.SeatNames[static_cast<std::size_t>(seat)].empty())
        name += "/" + st.SeatNames[static_cast<std::size_t>(seat)];
  }
  entry.HName = QString::fromStdString(name).left(51).toStdString();  // whole characters
  entry.HKon = 1;
  entry.HRes = st.GameScore;
  entry.HRei = out.newRating;
  entry.Ac = st.LanGame ? 3 : 0;
  // The history is written first. Its problem is kept, and the club write still runs.
  out.historyProblem = SaveHistory(programDir, {entry}, when);

  ClubGameResult game;
  game.gameMode = st.GameMode;
  game.name = st.PlayerName;
  game.newRating = out.newRating;
  game.gameNumber = st.GameNumber;
  game.scoreAfter = st.ScoreAfter;
  game.passwordField = passwordField;
  // Whether the game was over LAN picks the club file. The insert reports the place and any
  // problem.
  const InsertOutcome written = RecordClubResult(ClubFilePath(programDir, st.LanGame), game, club);
  out.place = written.place;
  out.clubProblem = written.problem;
  return out;
}

std::optional<FileProblem> ForfeitRecord(const std::filesystem::path& programDir,
                                         const TTableState& st, const ClubState& club) {
  // For a game mode outside 1 to 5, nothing is removed and no problem is reported.
  if (st.GameMode < 1 || st.GameMode > 5) return std::nullopt;
  return RemoveRecord(ClubFilePath(programDir, st.LanGame), st.GameMode, club);
}

}  // namespace belvane
