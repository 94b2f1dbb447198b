// Club records for the engine.
#include "app/club_records.h"

namespace belvane {

bool ClubFileRecordSource::ReadPlayerRecord(int gameMode, bool lanGame, PlayerRecord& out) {
  // Cleared before the read so that LastProblem never reports a problem left over from an earlier
  // call.
  lastProblem_.reset();
  const auto record = ReadRecord(programDir_ / ClubFileName(lanGame), gameMode, &lastProblem_);
  if (!record) return false;
  out.name = record->name;
  out.rating = record->rating;
  out.gamesPlayed = record->gamesPlayed;
  out.score = record->score;
  return true;
}

InsertOutcome RecordClubResult(const std::filesystem::path& clubPath, const ClubGameResult& game,
                               const ClubState& state) {
  ClubRecord record;
  record.name = game.name;
  record.rating = game.newRating;
  record.gamesPlayed = game.gameNumber;
  record.score = game.scoreAfter;
  // An empty password field is stored as the encoding of the empty password, not as an empty
  // field.
  record.passwordField = game.passwordField.empty() ? EncodePassword("") : game.passwordField;
  // A series ends on games 30, 60, 90 and so on: game 45 gives 45 % 30 = 15, so no series end, and
  // game 0 never counts.
  const bool seriesEnd = game.gameNumber > 0 && game.gameNumber % 30 == 0;
  return ReplaceRecord(clubPath, game.gameMode, record, seriesEnd, state);
}

}  // namespace belvane
