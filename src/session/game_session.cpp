// A game's start path, its records and the name change during a game.
#include "session/game_session.h"

#include <algorithm>
#include <utility>

#include "engine/game_score.h"

namespace belvane {

namespace {
// These limits are counted in UTF-16 units by Utf8Left, not in bytes.
constexpr std::size_t kNameCharacters = 20;     // a player's name, as the club file keeps it
constexpr std::size_t kPasswordCharacters = 5;  // a password
constexpr std::size_t kHistoryNameCharacters = 51;

// Length in bytes of the UTF-8 sequence starting with `lead`, and the UTF-16 units it counts.
std::size_t SequenceBytes(unsigned char lead) {
  // The lead byte's high bits give the length. A continuation byte or an invalid lead advances one
  // byte.
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;  // a stray byte counts as one character
}
}  // namespace

std::filesystem::path ClubFilePath(const std::filesystem::path& programDir, bool lanGame) {
  return programDir / std::string(ClubFileName(lanGame));
}

// Cuts only at whole sequences, counting a four-byte sequence as two units and any other as one.
// "ab😀c" with n = 3 gives "ab", because the emoji would make 4. The min keeps a truncated final
// sequence inside the string.
std::string Utf8Left(std::string_view utf8, std::size_t n) {
  std::size_t at = 0;
  std::size_t units = 0;
  while (at < utf8.size()) {
    const std::size_t bytes = std::min(SequenceBytes(static_cast<unsigned char>(utf8[at])), utf8.size() - at);
    const std::size_t width = bytes == 4 ? 2 : 1;
    if (units + width > n) break;
    units += width;
    at += bytes;
  }
  return std::string(utf8.substr(0, at));
}

RecordOutcome RecordLocalResult(const std::filesystem::path& programDir, const TTableState& st,
                                const std::string& passwordField, const ClubState& club,
                                const HistoryStamp& when) {
  RecordOutcome out;
  // seriesEnd holds on every thirtieth game, for example 30 and 60.
  out.newRating = NewRating(st.GameNumber, st.GameScore, st.Rating);
  out.seriesEnd = st.GameNumber % 30 == 0;

  HisStr entry;
  // A LAN game names its human players, the local one first.
  std::string name = st.LanGame ? st.SeatNames[4] : st.PlayerName;
  if (st.LanGame) {
    for (int seat = 1; seat <= 3; ++seat)
      if ((seat == 2 || st.LanExtraHumans == 2) && !st.SeatNames[static_cast<std::size_t>(seat)].empty())
        name += "/" + st.SeatNames[static_cast<std::size_t>(seat)];
  }
  entry.HName = Utf8Left(name, kHistoryNameCharacters);
  entry.HKon = 1;
  entry.HRes = st.GameScore;
  entry.HRei = out.newRating;
  // The four record paths mark entries with different Ac values: 0 local, 3 LAN, 1 account, 2
  // tournament.
  entry.Ac = st.LanGame ? 3 : 0;
  // A history problem does not stop the club write; both problems are returned separately.
  out.historyProblem = SaveHistory(programDir, {entry}, when);

  ClubGameResult game;
  game.gameMode = NumberOf(st.GameMode);
  game.name = st.PlayerName;
  game.newRating = out.newRating;
  game.gameNumber = st.GameNumber;
  game.scoreAfter = st.ScoreAfter;
  game.passwordField = passwordField;
  const InsertOutcome written = RecordClubResult(ClubFilePath(programDir, st.LanGame), game, club);
  out.place = written.place;
  out.clubProblem = written.problem;
  return out;
}

RecordOutcome RecordAccountResult(const std::filesystem::path& programDir, const TTableState& st,
                                  double accountRating, const HistoryStamp& when) {
  RecordOutcome out;
  out.newRating = accountRating;
  HisStr entry;
  entry.HName = Utf8Left(st.PlayerName, kHistoryNameCharacters);
  entry.HKon = 1;
  entry.HRes = st.GameScore;
  entry.HRei = accountRating;
  entry.Ac = 1;
  out.historyProblem = SaveHistory(programDir, {entry}, when);
  return out;
}

RecordOutcome RecordTournamentResult(const std::filesystem::path& programDir, std::string_view names,
                                     std::int32_t scoreChange, double rating, const HistoryStamp& when) {
  RecordOutcome out;
  out.newRating = rating;
  HisStr entry;
  entry.HName = Utf8Left(names, kHistoryNameCharacters);
  entry.HKon = 1;
  entry.HRes = scoreChange;
  entry.HRei = rating;
  entry.Ac = 2;
  out.historyProblem = SaveHistory(programDir, {entry}, when);
  return out;
}

// Only club-record modes touch a file; other modes return nothing.
std::optional<FileProblem> ForfeitRecord(const std::filesystem::path& programDir,
                                         const TTableState& st, const ClubState& club) {
  if (!IsClubRecord(st.GameMode)) return std::nullopt;
  return RemoveRecord(ClubFilePath(programDir, st.LanGame), ClubSlotOf(st.GameMode), club);
}

GameSession::GameSession(std::filesystem::path programDir, Settings& settings, const ClubState& club)
    : programDir_(std::move(programDir)), settings_(settings), club_(club), records_(programDir_) {
  // The engine holds pointers to the session's own members, so they live as long as the session
  // does.
  engine_.SetChooser(&computer_);
  engine_.SetRecordSource(&records_);
}

// A club mode needs a non-empty slot, and the refusal carries any file problem. A new player's
// name is cut to 20 units and replaced by "Mr.X" when blank. A failed account read refuses without
// a problem.
std::optional<StartRefusal> GameSession::Prepare(const GameStart& start) {
  if (IsClubRecord(start.mode)) {
    std::optional<FileProblem> problem;
    const std::optional<ClubRecord> r =
        ReadRecord(ClubFilePath(programDir_, start.lan), ClubSlotOf(start.mode), &problem);
    if (!r || r->empty) return StartRefusal{problem};
    passwordField_ = r->passwordField;
  } else if (start.mode == GameMode::NewPlayer) {
    const std::string name = Utf8Left(start.name, kNameCharacters);
    engine_.SetPlayerName(name.empty() ? std::string("Mr.X") : name);
    settings_.PlayerName = st_.PlayerName;
    passwordField_ = EncodePassword(Utf8Left(start.password, kPasswordCharacters));
  } else if (start.mode == GameMode::Account && !start.lan) {
    PlayerRecord account;
    if (!records_.ReadAccountRecord(account)) return StartRefusal{};
    engine_.SetPlayerName(account.name);
    passwordField_.clear();
  } else {
    return StartRefusal{};  // online games start from their own records
  }
  // A LAN session has seated this copy: LanSeat, LanExtraHumans and the seat names are set.
  engine_.SetUpGame(start.mode, settings_.ShortGame, start.lan);
  return std::nullopt;
}

// A tournament game is always short and never LAN.
void GameSession::PrepareTournament(const PlayerRecord& own) {
  records_.SetTournamentRecord(own);
  engine_.SetPlayerName(own.name);
  passwordField_.clear();
  engine_.SetUpGame(GameMode::Tournament, true, false);
}

void GameSession::Announce(GameMode mode, std::string nameUtf8) {
  engine_.SetPlayerName(std::move(nameUtf8));
  engine_.SetUpGame(mode, st_.ShortGame, st_.LanGame);
}

// Without a ready result, nothing is recorded and the table stays open. Otherwise the table closes
// after recording, whatever problems were reported.
RecordOutcome GameSession::RecordResult(const HistoryStamp& when) {
  if (!st_.ResultReady) return {};
  RecordOutcome out = st_.GameMode == GameMode::Account
                          ? RecordAccountResult(programDir_, st_, accountRating_, when)
                      : st_.GameMode == GameMode::Tournament
                          ? RecordTournamentResult(programDir_, tourNames_, tourScoreChange_, tourRating_, when)
                          : RecordLocalResult(programDir_, st_, passwordField_, club_, when);
  engine_.CloseTable();
  return out;
}

std::optional<FileProblem> GameSession::Forfeit() {
  std::optional<FileProblem> problem = ForfeitRecord(programDir_, st_, club_);
  engine_.CloseTable();
  return problem;
}

// A name that is blank after cutting is refused before any file is touched. Names in the session
// change only after the club record has been rewritten.
bool GameSession::ChangeName(std::string_view nameUtf8, std::string_view passwordUtf8,
                             std::optional<FileProblem>* problem) {
  const std::string newName = Utf8Left(nameUtf8, kNameCharacters);
  const std::string newField = EncodePassword(Utf8Left(passwordUtf8, kPasswordCharacters));
  if (newName.empty()) return false;
  if (IsClubRecord(st_.GameMode)) {
    const std::filesystem::path club = ClubFilePath(programDir_, st_.LanGame);
    std::optional<ClubRecord> record = ReadRecord(club, ClubSlotOf(st_.GameMode), problem);
    if (!record || record->empty) return false;
    record->name = newName;
    record->passwordField = newField;
    const InsertOutcome written = ReplaceRecord(club, ClubSlotOf(st_.GameMode), *record, false, club_);
    if (written.problem) {
      if (problem) *problem = written.problem;
      return false;
    }
    // An equal rating is placed above its equal, so the record may have moved: the game's
    // result must later replace this record, not the one now in its old slot.
    for (int slot = 1; slot <= 5; ++slot) {
      const std::optional<ClubRecord> r = ReadRecord(club, slot);
      if (r && !r->empty && r->name == newName && r->passwordField == newField &&
          r->gamesPlayed == record->gamesPlayed) {
        engine_.MoveToRecord(GameModeOf(slot));
        break;
      }
    }
  }
  engine_.SetPlayerName(newName);
  engine_.SetSeatName(4, newName);
  passwordField_ = newField;
  settings_.PlayerName = newName;
  return true;
}

}  // namespace belvane
