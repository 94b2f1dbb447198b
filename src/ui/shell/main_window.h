// The main window: shows the game session's table, forwards the player's input to it, owns
// the settings and the play timer, and switches between the start screen, the main menu
// and the game table.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <utility>
#include <vector>

#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include "ai/deal_review.h"
#include "ai/level_chooser.h"
#include "ai/solver.h"
#include "app/club_file.h"
#include "app/settings.h"
#include "engine/engine.h"
#include "session/game_session.h"
#include "ui/packages/packages.h"

class QAction;
class QDialog;
class QMenu;
class QPushButton;
class QStackedWidget;
class QUrl;

namespace belvane {

class EngineAdapter;
class GameRecorder;
class MenuExtras;
class RadioController;
class WebMusicPlayer;
class LanController;
class MenuScreen;
class ChatNewsChecks;
class OnlineController;
class TableGame;
struct BoardReading;
class PresentationQueue;
class StartScreen;
class TableSounds;
class TableWidget;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // `programDir` holds the settings, club and history files.
  explicit MainWindow(std::filesystem::path programDir, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The one-time initialisation of the first paint; a missing club file is made fresh first.
  // True when the club files passed their checks. Runs by itself after the first paint;
  // callable earlier (tests).
  bool Initialize();
  // Leaves the start screen for the main menu.
  void LeaveStartScreen();

  // Starts a game for club slot gameMode (1..5) or a new player (6), as when the welcome
  // dialog is confirmed with this name and password.
  bool StartGame(int gameMode, const QString& name, const QString& password);

  // Yes/No questions and messages go through these; tests answer them.
  void SetQuestionHandler(std::function<bool(const QString&)> f) { ask_ = std::move(f); }
  void SetMessageHandler(std::function<void(const QString&)> f) { tell_ = std::move(f); }
  // The web pages the player opens (tests keep them instead of starting a browser).
  void SetUrlOpener(std::function<void(const QUrl&)> f);
  // Replaces the computer players (tests).
  void SetChooser(CardChooser* chooser);
  // The computer seats by level (tests read how the Expert's decisions arrived).
  const LevelChooser& Levels() const { return levels_; }
  LevelChooser& Levels() { return levels_; }
  // The deals of the running game as played.
  DealLog& Deals() { return dealLog_; }
  QAction* HintAction() const { return actHint_; }
  QAction* ReviewAction() const { return actReview_; }
  // The deal review window while it is open.
  QDialog* ReviewWindow() const { return review_; }

  Settings& AppSettings() { return settings_; }
  TEngine& Engine() { return session_.Engine(); }
  const TTableState& State() const { return session_.State(); }
  GameSession& Session() { return session_; }
  TableWidget* Table() const { return table_; }
  MenuScreen* Menu() const { return menu_; }
  PresentationQueue& Queue() const { return *queue_; }
  // The LAN game's dialogs, session and chat line.
  LanController* Lan() const { return lan_; }
  // The game dialog open over the table (suit, count, end of series, speed), if any.
  QDialog* GameDialog() const { return dialog_; }
  // The extras: radio, web music, game recording and the menu's extra panels.
  RadioController* Radio() const { return radio_; }
  WebMusicPlayer* Music() const { return music_; }
  GameRecorder* Recorder() const { return recorder_; }
  MenuExtras* Extras() const { return extras_; }
  // The web client, the account of the run and the online windows.
  OnlineController* Online() const { return online_; }
  // The game at an online tournament table.
  TableGame* OnlineTable() const { return tableGame_; }
  QAction* RadioAction() const { return actRadio_; }
  QAction* ChatAction() const { return actChat_; }
  bool InGame() const;
  bool OnMenu() const;
  QTimer& PlayTimer() { return playTimer_; }
  // Overrides the play timer's period during a deal (tests; 0 restores the rule's period).
  void SetDealTickMs(int ms) { tickOverrideMs_ = ms; }

 public slots:
  void ShowMenu();
  void LeaveGame();      // the popup's "Exit to menu": asks, then forfeits the game
  void ShowGeneralCount();
  void ShowSpeedDialog();
  void ChangeName();  // the popup's "To change a name" during a game
  void ShowOptions();
  void ShowRadioWindow();  // the popup's "Radio" and the radio panel's right click
  void ShowAbout();
  // The popup's "Hint" (F5): the Expert's card for the player's hand, marked on the card and
  // spoken; worked out off the window's thread and dropped when the table has moved on.
  void ShowHint();
  // The popup's "Deal review" (F6) and the table's button after a deal: the finished deals of
  // the running game.
  void ShowDealReview();
  // A new WindowSize (1..5): the window takes its size at once; the pictures for the new size
  // are made off the window's thread and replace the old ones when ready.
  void ChangeWindowSize(int size);

 signals:
  // The one-time initialisation has run: the start screen shows (true), or a club file failed
  // its check and the window closes (false).
  void started(bool ok);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // What leaving the table now loses, for the leave questions.
  QString LossText() const;
  // Puts the window in the middle of the screen's available area.
  void Centre(const QRect& available);
  void BuildPopup();
  void LoadTablePictures();
  // Loads the table's pictures for the current settings on a worker thread.
  void LoadTablePicturesInBackground();
  void Relabel();
  void PlayTimerTick();
  void MainButtonClicked();
  void Salute(QPoint globalCentre);  // the click firework of the salute options
  void SecondButtonClicked();
  void HandCardClicked(int index);
  void CardNameRequested(int seat, int index, bool onTable);
  void PlayerChosen(int gameMode);
  void AskTrump();
  void ShowCount(const TCount& count, bool resumeQueue);
  void RecordResult();
  // The tournament game's history line, then the menu and the lobby again.
  void RecordTournamentResult();
  void ReturnToMenu();
  // The table of a new game: menu off, table cleared and shown, ready for StartDeal.
  void ShowTableForGame();
  // The one start path: the record or new player set up, the table shown; a game against the
  // computer deals at once, a LAN game's session deals.
  bool EnterTable(int gameMode, const QString& name, const QString& password, bool lan);
  void ApplySize();
  void MenuIconClicked(int icon);
  // The account's state and nick on the menu's icons.
  void ShowAccountState();
  // The chat window (the chat siren cleared first) and the sirens on the menu's pictures.
  void OpenChat();
  void ShowSirens();
  // Club slot 5 shows the signed-in account (its statistics read afresh) or the fifth record.
  void ShowAccountSlot();
  void OpenAccount();
  // The desktop result window of a completed 30-game cycle; the menu when it closes.
  void OpenResultWindow(long long cycleScore);
  // The finished game's counters to the club's statistics.
  void ReportFinishedGame();
  // The information board's value of a design, from the club.
  void ReadBoard(int design, std::function<void(BoardReading)> done);
  // After the pre-charge: the rated game of the account starts at once.
  void StartRatedGame();
  bool Ask(const QString& text);
  void Tell(const QString& text);
  void TellProblem(const FileProblem& p);
  void OpenDialog(QDialog* d, std::function<void(QDialog*)> finished);
  bool InputBlocked() const;
  // Collects a finished Expert decision, or starts one for the seat to play; true while
  // one is being worked out.
  bool ExpertThinking();
  // While an Expert seat's trump is awaited: collects or starts its choice, then lets the
  // engine take it when the table is free.
  void TrumpWaitTick();
  void ApplyLevels();
  // Enables the hint for games against the computer and the review once a deal is finished.
  void UpdateAidItems();
  void HintReady(std::uint64_t signature, int card);
  // Says the card's name from the voice package (nothing without it or with the sound off).
  void SpeakCard(TCardCode card);

  std::filesystem::path programDir_;
  Settings settings_;
  ClubState club_;
  GameSession session_;
  const TTableState& st_;  // the session's table state, read only
  // Records each deal on the engine's way to the table (and to a LAN session's display).
  DealLog dealLog_;
  // The computer seats by the levels of the settings; an Expert seat's card is worked out
  // on another thread with its own solver while the table waits.
  LevelChooser levels_;
  std::unique_ptr<solver::Solver> thinker_ = std::make_unique<solver::Solver>(13);
  std::future<std::pair<std::uint64_t, int>> thinking_;
  // The engine's trump question goes to the levels with the settings applied; an Expert's
  // choice is worked out like its cards, and trumpWait_ runs until the engine has it.
  struct TrumpSeats final : TrumpChooser {
    explicit TrumpSeats(MainWindow& w) : window(w) {}
    std::uint8_t ChooseTrump(const TTableState& st, int seat) override;
    MainWindow& window;
  };
  TrumpSeats trumpSeats_{*this};
  QTimer trumpWait_;
  std::unique_ptr<solver::Solver> trumpThinker_ = std::make_unique<solver::Solver>(13);
  std::future<std::pair<std::uint64_t, std::uint8_t>> trumpThinking_;

  QStackedWidget* stack_ = nullptr;
  StartScreen* start_ = nullptr;
  MenuScreen* menu_ = nullptr;
  TableWidget* table_ = nullptr;
  PresentationQueue* queue_ = nullptr;
  TableSounds* sounds_ = nullptr;
  EngineAdapter* adapter_ = nullptr;
  LanController* lan_ = nullptr;
  QPointer<QDialog> dialog_;
  TCardPictures cards_;
  QImage background_;
  bool picturesLoaded_ = false;
  int pictureGeneration_ = 0;  // the latest background load of the table's pictures

  QMenu* popup_ = nullptr;
  QAction* actGeneralCount_ = nullptr;
  QAction* actExitToMenu_ = nullptr;
  QAction* actChangeName_ = nullptr;
  QAction* actSpeed_ = nullptr;
  QAction* actHelp_ = nullptr;
  QAction* actRadio_ = nullptr;
  QAction* actChat_ = nullptr;
  QAction* actHint_ = nullptr;
  QAction* actReview_ = nullptr;
  QPointer<QDialog> review_;
  bool hintPending_ = false;
  std::uint64_t hintSignature_ = 0;
  RadioController* radio_ = nullptr;
  WebMusicPlayer* music_ = nullptr;
  GameRecorder* recorder_ = nullptr;
  MenuExtras* extras_ = nullptr;
  OnlineController* online_ = nullptr;
  TableGame* tableGame_ = nullptr;
  ChatNewsChecks* checks_ = nullptr;
  QTimer checksTimer_;  // the 10-second news and chat checks
  QPointer<QDialog> chat_;
  int accountSlotGeneration_ = 0;  // the latest read for slot 5
  std::vector<std::pair<QAction*, Msg>> laterItems_;

  QTimer playTimer_;
  bool firstPaint_ = true;
  bool initialized_ = false;
  bool checksFailed_ = false;
  int tickOverrideMs_ = 0;
  bool asking_ = false;
  bool saluting_ = false;
  bool settling_ = false;  // a rated game's settlement is under way
  std::function<bool(const QString&)> ask_;
  std::function<void(const QString&)> tell_;
};

}  // namespace belvane
