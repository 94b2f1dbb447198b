// One game of any kind, from its start to its record: the table state, the engine, the
// computer players and the player's records (club file, history line, series end). The
// window, the LAN copies and the tools drive games through it; the window only shows and
// forwards.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ai/computer_player.h"
#include "app/club_file.h"
#include "app/club_records.h"
#include "app/file_problem.h"
#include "app/history_file.h"
#include "app/settings.h"
#include "engine/engine.h"

namespace belvane {

// The club file of games against the computer ("Belvane.clb") or of LAN games ("Belvane.net").
std::filesystem::path ClubFilePath(const std::filesystem::path& programDir, bool lanGame);

// The first n characters of UTF-8 text, counted as the window counts them (a character
// outside the Basic Multilingual Plane counts two); a character is never split.
std::string Utf8Left(std::string_view utf8, std::size_t n);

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
// The record of the club mode's slot is replaced in one write; a new player's is inserted.
RecordOutcome RecordLocalResult(const std::filesystem::path& programDir, const TTableState& st,
                                const std::string& passwordField, const ClubState& club,
                                const HistoryStamp& when);
// A rated game of the online account: only its history line (kind 1, the account's rating
// after the settlement); the account's records live at the club.
RecordOutcome RecordAccountResult(const std::filesystem::path& programDir, const TTableState& st,
                                  double accountRating, const HistoryStamp& when);

// A game at an online table: only its history line (kind 2) with the four players' names, the
// change of the tournament score and the tournament rating after the game.
RecordOutcome RecordTournamentResult(const std::filesystem::path& programDir, std::string_view names,
                                     std::int32_t scoreChange, double rating, const HistoryStamp& when);

// A game left before its end: the player's record (a club mode) leaves the club.
std::optional<FileProblem> ForfeitRecord(const std::filesystem::path& programDir,
                                         const TTableState& st, const ClubState& club);

// How a game starts: the record it is played for, the typed name and password, and whether
// it is a LAN game (then the LAN session has seated this copy and deals).
struct GameStart {
  GameMode mode = GameMode::NewPlayer;
  std::string name;      // UTF-8 with surrounding blanks removed; a new player's name
  std::string password;  // UTF-8; a new player's password
  bool lan = false;
};

// Why a start did not happen: the record line is empty (nothing to tell) or the club file
// could not be read (problem).
struct StartRefusal {
  std::optional<FileProblem> problem;
};

class GameSession {
 public:
  // programDir holds the club and history files; settings give the game length and keep the
  // last player name; club is the state of the start-up checks.
  GameSession(std::filesystem::path programDir, Settings& settings, const ClubState& club);
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  TEngine& Engine() { return engine_; }
  const TEngine& Engine() const { return engine_; }
  const TTableState& State() const { return st_; }
  // Replaces the computer players (tests); null restores them.
  void SetChooser(CardChooser* chooser) { engine_.SetChooser(chooser ? chooser : &computer_); }
  void SetObserver(TableObserver* o) { engine_.SetObserver(o); }

  // The one start path of every game: the player's record or new player's name and
  // password, and the game set up. On a refusal the table is as it was. A LAN game's
  // session deals next; any other game deals with DealFirst.
  std::optional<StartRefusal> Prepare(const GameStart& start);
  // The first deal of a prepared game; false with RecordProblem when the record could not
  // be read.
  bool DealFirst() { return engine_.StartDeal(false, 2); }
  const std::optional<FileProblem>& RecordProblem() const { return records_.LastProblem(); }
  // A LAN game being set up: the record and the name that travels in the handshake.
  void Announce(GameMode mode, std::string nameUtf8);

  // The online account a rated game (GameMode::Account) is played for, and its rating after
  // the game's settlement, which the history line of that game carries.
  void SetAccountRecord(std::optional<PlayerRecord> account) { records_.SetAccountRecord(std::move(account)); }
  void SetAccountRating(double rating) { accountRating_ = rating; }

  // A game at an online table for the tournament record `own` (nick, games, score, rating):
  // the table's session seats the engine and deals from the table's decks.
  void PrepareTournament(const PlayerRecord& own);
  // What the history line of the finished tournament game carries: the four players' names,
  // the change of the tournament score and the tournament rating after the game.
  void SetTournamentResult(std::string names, std::int32_t scoreChange, double rating) {
    tourNames_ = std::move(names);
    tourScoreChange_ = scoreChange;
    tourRating_ = rating;
  }

  // The stored password field of the player at the table.
  const std::string& PasswordField() const { return passwordField_; }

  // The finished game (ResultReady) goes into the club file and the history; the table closes.
  RecordOutcome RecordResult(const HistoryStamp& when);
  // The game is abandoned: the player's record leaves the club; the table closes.
  std::optional<FileProblem> Forfeit();
  // The table is left without recording anything.
  void Close() { engine_.CloseTable(); }

  // "To change a name" during a game: the record (a club mode) is rewritten with the new name
  // and password and may move in the rating order; the game follows it. False with the
  // problem when the record could not be rewritten; false without one for an empty name.
  bool ChangeName(std::string_view nameUtf8, std::string_view passwordUtf8,
                  std::optional<FileProblem>* problem);

 private:
  std::filesystem::path programDir_;
  Settings& settings_;
  const ClubState& club_;
  TTableState st_;
  TEngine engine_{st_};
  ComputerPlayer computer_;
  ClubFileRecordSource records_;
  std::string passwordField_;
  double accountRating_ = 0.0;
  std::string tourNames_;
  std::int32_t tourScoreChange_ = 0;
  double tourRating_ = 0.0;
};

}  // namespace belvane
