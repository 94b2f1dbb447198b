// The online side of the main window: the shared web client, the account of the run, the
// start-up steps (endpoint directory, start report, automatic sign-in), the windows the main
// menu opens, and the rated game's pre-charge and settlement. Nothing here blocks the window.
#pragma once

#include <QObject>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/settings.h"
#include "onlineqt/account_file.h"
#include "onlineqt/club_client.h"
#include "onlineqt/tour_client.h"
#include "ui/online/online_account.h"
#include "ui/online/tour_lobby.h"

class QProcess;
class QWidget;

namespace belvane {

class OnlineController : public QObject {
  Q_OBJECT

 public:
  // `window` parents the dialogs; the account file lies in the folder above `programDir`.
  OnlineController(Settings& settings, std::filesystem::path programDir, QWidget* window, bool useKeyring = true);
  ~OnlineController() override;

  onlineqt::WebClient& Web() { return *web_; }
  onlineqt::ClubClient& Club() { return *club_; }
  onlineqt::TourClient& Tour() { return *tour_; }
  OnlineAccount& Account() { return account_; }
  onlineqt::AccountFile& File() { return file_; }
  bool ChatAvailable() const { return chatAvailable_; }
  bool RecordsAvailable() const { return recordsAvailable_; }

  // Replaceable for tests: messages, Yes/No questions, the "WWrongs" sound, saving the settings.
  std::function<void(const QString&)> notice;
  std::function<bool(const QString&)> ask;
  std::function<void()> wrongSound;
  std::function<void()> saveSettings;
  // Every web page the player opens (news, top-up) goes here: the system's browser by default.
  std::function<void(const QUrl&)> openUrl;
  // Waits between the pre-charge's attempts (tests shorten them).
  onlineqt::RetryWaits waits;
  // The club program started for a local club that does not answer, and the folder of its
  // database; empty: belvane-club beside the game's program, the per-user data folder.
  QString clubProgram;
  QString clubDataDir;

  // The club address of the settings changed: the next operations go to the new club.
  void ClubAddressChanged();
  // Every address derives from the club of the settings again (no request is made).
  void UseClubOfSettings();
  // This computer's address as the club sees it ("/get_ip.php"), fetched by FetchOutsideAddress;
  // empty while unknown.
  QString OutsideAddress() const { return outsideAddress_; }
  void FetchOutsideAddress(std::function<void()> done = {});
  // The club this controller started (and stops when it is destroyed) runs.
  bool LocalClubRunning() const;
  qint64 LocalClubProcessId() const;

  // The start, with the club of the settings as they are now: the endpoint directory, the start report (unless `reportStart` is false) and the
  // automatic sign-in to the stored account. `done` runs when all three are through.
  void Start(bool reportStart, std::function<void()> done = {});
  // Signs in with the stored account file; `done(signedIn)`.
  void AutoSignIn(std::function<void(bool)> done);

  // The account window; `ratingAllowed` when no LAN game runs. When it closes with "Play global
  // rating" ticked the pre-charge runs, and `rated` is called once the game may begin.
  QDialog* OpenAccount(bool ratingAllowed, std::function<void()> rated);
  QDialog* OpenStatistics();
  QDialog* OpenTopTen(int category);
  // The tournament lobby for the signed-in account; signed out, "Log in to your account!" and
  // nothing. An open lobby is raised instead of a second one.
  QDialog* OpenTournament();
  // The game at a table starts: the lobby's connection and the player's tournament record as
  // the lobby read it. Without a receiver the connection is dropped.
  std::function<void(TableHandOver, online::TZelClient)> tableGameStarts;
  // The chat window; messages above `seen` are marked new (by default the seen number of the
  // chat marks file).
  QDialog* OpenChat(std::optional<long long> seen = std::nullopt);
  QDialog* OpenPassport();

  // After a rated game (state 3): the settlement, retried while the player wants; then, when it
  // was saved and completed the cycle, the cycle entry with its prize. `done(shown rating, place, prize)` with place -1
  // when no cycle was entered; the state falls back to 2.
  struct Settled {
    bool saved = false;
    double rating = 0;
    long long place = -1;
    int prize = 0;
  };
  void SettleRatedGame(long long gameScore, long long scoreAfter, std::function<void(Settled)> done);

  // A rated game left before its end: the club keeps the pre-charge, the state goes back to 2.
  void AbandonRatedGame();

  bool Busy() const { return busy_ > 0; }

 signals:
  // The account state or nick changed: the menu's icons, lamp and slot 5 follow.
  void accountChanged(int state, const QString& nick);

 private:
  void Changed();
  void SetBusy(bool busy);
  void Tell(const QString& text);
  void SettleAttempt(long long keptKonL, long long gameScore, long long scoreAfter, std::function<void(Settled)> done);
  void EnterCycle(Settled settled, long long scoreAfter, std::function<void(Settled)> done);
  void FinishRated(Settled settled, const std::function<void(Settled)>& done);
  // Counts `w` as a window the player opened while it lives.
  QDialog* PlayerWindow(QDialog* w);
  void ClubUnreachable(const QUrl& url);
  void OfferLocalClub();
  void StartLocalClub();
  void StopLocalClub();

  Settings& settings_;
  std::filesystem::path programDir_;
  QWidget* window_;
  std::unique_ptr<onlineqt::WebClient> web_;
  std::unique_ptr<onlineqt::ClubClient> club_;
  std::unique_ptr<onlineqt::TourClient> tour_;
  QPointer<QDialog> lobby_;
  OnlineAccount account_;
  onlineqt::AccountFile file_;
  bool chatAvailable_ = true, recordsAvailable_ = true;
  bool localClubOffered_ = false;
  int playerWindows_ = 0;
  QProcess* localClub_ = nullptr;
  QString outsideAddress_;
  int busy_ = 0;
};

}  // namespace belvane
