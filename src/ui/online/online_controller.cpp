/*
 * Owns the web, club and tournament clients and the account, and carries the program's online
 * actions: start-up (directory, start report, automatic sign-in), opening the online windows,
 * settling a rated game, and offering to launch a local club program when the configured local
 * club cannot be reached. Windows go through PlayerWindow, which counts them while they exist, and
 * busy_ counts rated-game exchanges; both decide whether an unreachable club is reported. A rated
 * game moves from state 3, to PreCharge when the account window closes, to SettleRatedGame after
 * play, to an optional cycle entry and back to state 2. Replies capture a QPointer and do nothing
 * once the controller is gone.
 */
#include "ui/online/online_controller.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include "online/account_rules.h"
#include "online/club_address.h"
#include "ui/common/menu_words.h"
#include "ui/common/notice_dialog.h"
#include "ui/common/program_dir.h"
#include "ui/online/account_window.h"
#include "ui/online/chat_window.h"
#include "ui/online/passport_dialog.h"
#include "ui/online/stats_window.h"
#include "ui/online/topten_viewer.h"
#include "ui/online/tour_lobby.h"
#include "ui/packages/packages.h"

namespace belvane {
namespace {
// The number of tournament tables passed to the local club, which also sets how far the table
// ports shift.
constexpr int kTableCount = 10;
// A lone player at a table of the local club waits this long for others before computers sit down.
constexpr int kLocalComputerSeconds = 10;
}  // namespace

OnlineController::OnlineController(Settings& settings, std::filesystem::path programDir, QWidget* window,
                                   bool useKeyring)
    : QObject(window),
      settings_(settings),
      programDir_(std::move(programDir)),
      window_(window),
      web_(std::make_unique<onlineqt::WebClient>(
          onlineqt::ClubAddresses::FromRecordsAddress(settings.RecordsAddressPlain))),
      club_(std::make_unique<onlineqt::ClubClient>(*web_)),
      tour_(std::make_unique<onlineqt::TourClient>(*web_)),
      file_(online::OnlineFilePath(programDir_, "ZelUser.zel"), useKeyring) {
  // These are default handlers that callers may replace.
  notice = [this](const QString& text) { ShowNotice(window_, text); };
  openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  ask = [this](const QString& text) {
    return QMessageBox::question(window_, Word(Msg::NoticeCaption), text) == QMessageBox::Yes;
  };
  // Every unreachable report from the web client comes here, whichever request caused it.
  connect(web_.get(), &onlineqt::WebClient::unreachable, this, &OnlineController::ClubUnreachable);
}

OnlineController::~OnlineController() {
  // A pending wait cursor is restored and a running local club is stopped.
  if (busy_ > 0) QApplication::restoreOverrideCursor();
  StopLocalClub();
}

void OnlineController::UseClubOfSettings() {
  // The outside address belonged to the previous club, so it is dropped until fetched again.
  web_->Addresses() = onlineqt::ClubAddresses::FromRecordsAddress(settings_.RecordsAddressPlain);
  outsideAddress_.clear();
}

void OnlineController::ClubAddressChanged() {
  UseClubOfSettings();
  FetchOutsideAddress();
  QPointer<OnlineController> self(this);
  web_->FetchDirectory([self](bool ok, const online::Directory& d) {
    if (!self) return;
    // A failed directory read counts as available, so only the directory itself can turn chat or
    // records off.
    self->chatAvailable_ = !ok || d.chatAvailable;
    self->recordsAvailable_ = !ok || d.recordsAvailable;
  });
}

void OnlineController::FetchOutsideAddress(std::function<void()> done) {
  QPointer<OnlineController> self(this);
  web_->Get(web_->Addresses().getIp, [self, done](const onlineqt::Exchange& e) {
    if (!self) return;
    // Read as UTF-8 and trimmed; anything but a short single line is no address.
    const QString text = e.ok ? QString::fromUtf8(e.body.data(), qsizetype(e.body.size())).trimmed() : QString();
    // A failed request, a reply over 64 characters, or one with a newline or space gives an empty
    // address.
    self->outsideAddress_ = text.size() <= 64 && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char(' '))
                                ? text
                                : QString();
    if (done) done();
  });
}

bool OnlineController::LocalClubRunning() const {
  // False when no process was ever started or it is not in the Running state.
  return localClub_ && localClub_->state() == QProcess::Running;
}

qint64 OnlineController::LocalClubProcessId() const { return LocalClubRunning() ? localClub_->processId() : 0; }

QDialog* OnlineController::PlayerWindow(QDialog* w) {
  // The count drops only when the dialog is destroyed, which the callers arrange with
  // WA_DeleteOnClose.
  ++playerWindows_;
  QPointer<OnlineController> self(this);
  connect(w, &QObject::destroyed, this, [self] {
    if (self) --self->playerWindows_;
  });
  return w;
}

void OnlineController::ClubUnreachable(const QUrl& url) {
  // Only what the player started (an online window, a rated game's exchanges), not the start
  // steps or the background checks; only the configured club itself, not a role moved elsewhere.
  if (playerWindows_ == 0 && busy_ == 0) return;
  const QUrl club = web_->Addresses().club;
  // The offer is made at most once in the controller's life, and only for a URL with the club's
  // host and port.
  if (localClubOffered_ || url.host() != club.host() || url.port() != club.port()) return;
  const std::string address = ClubAddress(settings_);
  // Applies only to an address IsLocalClub accepts, served over plain http.
  if (!online::IsLocalClub(address) || club.scheme() != QLatin1String("http")) return;
  localClubOffered_ = true;
  // Asked after the failed operation has told its own story.
  QTimer::singleShot(0, this, &OnlineController::OfferLocalClub);
}

void OnlineController::OfferLocalClub() {
  const QString club = QString::fromStdString(ClubAddress(settings_));
  // With no ask handler, or a No answer, nothing starts.
  if (!ask || !ask(Word(Msg::OnlineStartLocalClub).arg(club))) return;
  StartLocalClub();
}

void OnlineController::StartLocalClub() {
  // A set clubProgram overrides the search for the companion program.
  const QString program =
      clubProgram.isEmpty() ? FindCompanionProgram(QStringLiteral("belvane-club")) : clubProgram;
  QString dataDir = clubDataDir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                          : clubDataDir;
  // An empty path also fails here, and the notice then names the default program.
  if (!QFileInfo(program).isExecutable())
    return Tell(Word(Msg::OnlineLocalClubFailed).arg(program.isEmpty() ? QStringLiteral("belvane-club") : program));
  // AppDataLocation can come back empty, which is reported like a failed mkpath.
  if (dataDir.isEmpty() || !QDir().mkpath(dataDir)) return Tell(Word(Msg::OnlineLocalClubFailed).arg(dataDir));
  const QUrl club = web_->Addresses().club;
  QString host = club.host();
  if (host == QLatin1String("localhost")) host = QStringLiteral("127.0.0.1");
  if (host.contains(QLatin1Char(':'))) host = QLatin1Char('[') + host + QLatin1Char(']');
  // A URL with no port uses 80.
  const int port = club.port(80);
  localClub_ = new QProcess(this);
  localClub_->setProcessChannelMode(QProcess::MergedChannels);
  QPointer<QProcess> process(localClub_);
  // Shared by the three handlers. Once the club prints " serving ", later errors and exits are no
  // longer reported.
  auto started = std::make_shared<bool>(false);
  connect(localClub_, &QProcess::readyReadStandardOutput, this, [this, process, started] {
    if (!process) return;
    // Only complete lines are read; a partial line waits for the next signal.
    while (process->canReadLine()) {
      const QString line = QString::fromUtf8(process->readLine());
      if (!*started && line.contains(QLatin1String(" serving "))) {
        *started = true;
        Tell(Word(Msg::OnlineLocalClubStarted));
      }
    }
  });
  connect(localClub_, &QProcess::errorOccurred, this, [this, process, started](QProcess::ProcessError error) {
    // Only a start failure is handled here; an exit before serving is reported by the finished
    // handler.
    if (!process || *started || error != QProcess::FailedToStart) return;
    Tell(Word(Msg::OnlineLocalClubFailed).arg(process->errorString()));
  });
  connect(localClub_, &QProcess::finished, this, [this, process, started] {
    if (!process || *started) return;
    // Gone before it served: its last words say why (a port in use, a database it cannot open).
    const QString said = QString::fromUtf8(process->readAll()).trimmed().section(QLatin1Char('\n'), -1);
    Tell(Word(Msg::OnlineLocalClubFailed).arg(said.isEmpty() ? process->errorString() : said));
  });
  // The tournament's ten tables on the ports after the club's (before it near the top), and
  // computer players for the seats a lone player leaves empty.
  const int tables = port + kTableCount <= 65535 ? port : port - kTableCount - 1;
  localClub_->start(program, {QStringLiteral("serve"), QStringLiteral("--db"),
                              QStringLiteral("sqlite:") + QDir(dataDir).filePath(QStringLiteral("club.db")),
                              QStringLiteral("--listen"), host + QLatin1Char(':') + QString::number(port),
                              QStringLiteral("--tables"), QString::number(tables), QStringLiteral("--computers"),
                              QString::number(kLocalComputerSeconds)});
}

void OnlineController::StopLocalClub() {
  if (!localClub_) return;
  // Handlers are detached first, so the stop below raises no failure notice.
  localClub_->disconnect(this);
  if (localClub_->state() != QProcess::NotRunning) {
    localClub_->terminate();
    // Blocks for up to 3 seconds after terminate, then kills and waits up to 2 more.
    if (!localClub_->waitForFinished(3000)) {
      localClub_->kill();
      localClub_->waitForFinished(2000);
    }
  }
  delete localClub_;
  localClub_ = nullptr;
}

void OnlineController::Tell(const QString& text) {
  if (notice) notice(text);
}

void OnlineController::SetBusy(bool busy) {
  // The wait cursor is pushed on the step from 0 to 1 and restored on the return to 0.
  busy_ += busy ? 1 : -1;
  if (busy && busy_ == 1) QApplication::setOverrideCursor(Qt::WaitCursor);
  if (!busy && busy_ == 0) QApplication::restoreOverrideCursor();
}

// Emits the state and nick so the window can redraw its account display.
void OnlineController::Changed() { emit accountChanged(account_.state, Qs(account_.user.Nick)); }

void OnlineController::Start(bool reportStart, std::function<void()> done) {
  UseClubOfSettings();  // the settings were loaded after this controller was made
  FetchOutsideAddress();  // for the LAN dialog's address boxes
  QPointer<OnlineController> self(this);
  web_->FetchDirectory([self, reportStart, done](bool ok, const online::Directory& d) {
    if (!self) return;
    // The same rule as ClubAddressChanged: a failed read leaves both features available.
    self->chatAvailable_ = !ok || d.chatAvailable;
    self->recordsAvailable_ = !ok || d.recordsAvailable;
    auto signIn = [self, done] {
      if (!self) return;
      self->AutoSignIn([done](bool) {
        if (done) done();
      });
    };
    // Without a start report, sign-in follows the directory read directly.
    if (!reportStart) return signIn();
    // Only an accepted first report sets and saves StartReported, so a refused or failed one
    // counts as first again next start. Sign-in follows in every case.
    const bool first = !self->settings_.StartReported;
    self->club_->ReportStart(first, [self, first, signIn](bool accepted) {
      if (!self) return;
      if (first && accepted) {
        self->settings_.StartReported = true;
        if (self->saveSettings) self->saveSettings();
      }
      signIn();
    });
  });
}

void OnlineController::AutoSignIn(std::function<void(bool)> done) {
  // Reset before the load, so an account that is missing or fails to load leaves state 1.
  account_.state = 1;
  account_.userFileSaved = false;
  QPointer<OnlineController> self(this);
  file_.Load([self, done](std::optional<onlineqt::StoredAccount> stored) {
    if (!self) return;
    // With no stored account, done(false) runs without emitting Changed.
    if (!stored) return done(false);
    self->account_.userFileSaved = true;
    const std::string pw = online::SignInPassword(stored->password);
    self->club_->Login(stored->nick, pw, [self, pw, done](bool ok, online::TZelUser user) {
      if (!self) return;
      // The user record is stored and Changed fires even when the login fails; only success sets
      // state 2.
      user.PwC = online::ScramblePassword(pw);
      self->account_.user = user;
      if (ok) self->account_.state = 2;
      self->Changed();
      done(ok);
    });
  });
}

QDialog* OnlineController::OpenAccount(bool ratingAllowed, std::function<void()> rated) {
  // Rating is offered only when it is allowed and the player is signed in.
  auto* w = new TFAcc1(*club_, account_, file_, ratingAllowed && account_.SignedIn(), window_);
  w->notice = [this](const QString& t) { Tell(t); };
  w->ask = [this](const QString& t) { return ask && ask(t); };
  w->openUrl = [this](const QUrl& url) {
    if (openUrl) openUrl(url);
  };
  w->setAttribute(Qt::WA_DeleteOnClose);
  // Captured so that closing the window emits Changed only when the state or nick differs.
  const int stateAtOpen = account_.state;
  const std::string nickAtOpen = account_.user.Nick;
  QPointer<OnlineController> self(this);
  connect(w, &QDialog::finished, this, [self, stateAtOpen, nickAtOpen, rated] {
    if (!self) return;
    OnlineAccount& a = self->account_;
    // State 3 at close means a rated game was chosen, so PreCharge runs under the busy count.
    if (a.state == 3) {
      self->SetBusy(true);
      onlineqt::PreCharge(
          *self->club_, a.user.Nick, a.user.Pw, a.game,
          [self] {
            // The first callback plays the wrong sound when PreCharge calls it and a handler is
            // set.
            if (self && self->wrongSound) self->wrongSound();
          },
          [self, rated](bool ok, online::TZelGame kept) {
            if (!self) return;
            self->SetBusy(false);
            // The game returned by PreCharge replaces the held one whether or not it succeeded.
            self->account_.game = kept;
            if (ok) {
              self->Changed();
              if (rated) rated();
              return;
            }
            self->Tell(Word(Msg::ErrConnectServer));
            // A failed PreCharge shows the server error and signs the player out.
            self->account_.SignOut();
            self->Changed();
          },
          self->waits);
      return;
    }
    if (a.state != stateAtOpen || a.user.Nick != nickAtOpen) self->Changed();
  });
  w->open();
  return PlayerWindow(w);
}

QDialog* OnlineController::OpenStatistics() {
  auto* w = new TFStat(*club_, settings_, [this] {
    if (saveSettings) saveSettings();
  }, window_);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->open();
  return PlayerWindow(w);
}

QDialog* OnlineController::OpenTopTen(int category) {
  // With records turned off by the directory, the player gets a notice and no window opens.
  if (!recordsAvailable_) {
    Tell(Word(Msg::ErrTournamentUnavailable));
    return nullptr;
  }
  auto* w = new TFormServerRead(*club_, settings_, programDir_, account_.user.Nick, account_.user.City, category,
                                tour_.get(), window_);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->open();
  return PlayerWindow(w);
}

QDialog* OnlineController::OpenTournament() {
  if (!account_.SignedIn()) {
    Tell(Word(Msg::TourLogInFirst));
    return nullptr;
  }
  // Only one lobby is opened; a second request raises the existing one.
  if (lobby_) {
    lobby_->raise();
    lobby_->activateWindow();
    return lobby_;
  }
  const online::TZelUser& u = account_.user;
  auto* w = new TFTour4(*tour_, TourAccount{u.Nick, u.City, u.Country1, u.Sex}, std::string(), window_);
  w->SetNoticeHandler([this](const QString& text) { Tell(text); });
  w->SetSoundHandler([this](const char* name) {
    if (std::string_view(name) == "WWrongs" && wrongSound) wrongSound();
  });
  QPointer<TFTour4> lobby(w);
  // "Top 10": with the window graphics the score-table viewer at the tournament's category,
  // else the lobby's own top ten.
  w->SetTopTenViewer([this, lobby]() -> QDialog* {
    // No viewer is built when the lobby is gone or the CGraph1 package is not found.
    if (!lobby || FindPackage(Package::CGraph1, QString::fromStdString(programDir_.string())).isEmpty())
      return nullptr;
    constexpr int kTournamentCategory = 5;
    auto* v = new TFormServerRead(*club_, settings_, programDir_, account_.user.Nick, account_.user.City,
                                  kTournamentCategory, tour_.get(), lobby);
    v->setAttribute(Qt::WA_DeleteOnClose);
    v->open();
    return v;
  });
  w->OnGameStart([this, lobby](TableHandOver h) {
    // The table is handed over only while a handler is set and the lobby still exists. Otherwise
    // its socket is aborted and deleted later.
    if (tableGameStarts && lobby) {
      tableGameStarts(std::move(h), lobby->Own());
      return;
    }
    h.socket->abort();
    h.socket->deleteLater();
  });
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->open();
  lobby_ = w;
  return PlayerWindow(w);
}

QDialog* OnlineController::OpenChat(std::optional<long long> seen) {
  if (!chatAvailable_) {
    Tell(Word(Msg::ErrChatUnavailable));
    return nullptr;
  }
  auto* w = new TFormChat(*club_, settings_, online::OnlineFilePath(programDir_, "ZelChatZel.ini"), window_);
  // A seen number from BeforeChat overrides the file's number for the NEW tags.
  if (seen) w->SetSeen(*seen);
  w->notice = [this](const QString& t) { Tell(t); };
  QPointer<TFormChat> chat(w);
  w->openPassport = [this, chat] {
    if (QDialog* d = OpenPassport()) {
      // Connected with the chat window as context, so the connection ends if the chat window is
      // destroyed first.
      connect(d, &QDialog::finished, chat, [chat] {
        if (chat) chat->RecheckInput();
      });
    }
  };
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->open();
  return PlayerWindow(w);
}

QDialog* OnlineController::OpenPassport() {
  auto* d = new TFormServerInfo(settings_, window_);
  d->setAttribute(Qt::WA_DeleteOnClose);
  // Only an accepted passport saves the settings.
  connect(d, &QDialog::accepted, this, [this] {
    if (saveSettings) saveSettings();
  });
  d->open();
  return PlayerWindow(d);
}

void OnlineController::SettleRatedGame(long long gameScore, long long scoreAfter, std::function<void(Settled)> done) {
  // Outside state 3, done gets a default Settled at once and no busy count is taken.
  if (account_.state != 3) return done({});
  SetBusy(true);
  // The KonL held at the start is passed on, so every retry starts from the same value.
  SettleAttempt(account_.game.KonL, gameScore, scoreAfter, std::move(done));
}

void OnlineController::SettleAttempt(long long keptKonL, long long gameScore, long long scoreAfter,
                                     std::function<void(Settled)> done) {
  // Each attempt replaces the game, so KonL is restored before it.
  account_.game.KonL = keptKonL;
  QPointer<OnlineController> self(this);
  onlineqt::Settle(*club_, account_.user.Nick, account_.user.Pw, account_.game, gameScore, scoreAfter,
                   [self, keptKonL, gameScore, scoreAfter, done](bool saved, online::TZelGame game) {
                     if (!self) return;
                     self->account_.game = game;
                     Settled s{saved, game.Rating};
                     // A saved result goes on to the cycle entry. Otherwise the player may retry;
                     // a No answer, or no ask handler, finishes with saved false. The busy count
                     // stays up through retries until FinishRated.
                     if (saved) return self->EnterCycle(s, scoreAfter, done);
                     if (self->ask && self->ask(Word(Msg::ErrConnectServer) + "\n" + Word(Msg::AskRepeat)))
                       return self->SettleAttempt(keptKonL, gameScore, scoreAfter, done);
                     self->FinishRated(s, done);
                   });
}

void OnlineController::AbandonRatedGame() {
  if (account_.state != 3) return;
  account_.state = 2;
  Changed();
}

void OnlineController::FinishRated(Settled s, const std::function<void(Settled)>& done) {
  SetBusy(false);
  account_.state = 2;  // each rated game is chosen again in the account window
  Changed();
  if (done) done(s);
}

void OnlineController::EnterCycle(Settled s, long long scoreAfter, std::function<void(Settled)> done) {
  // When KonL is nonzero after settling, the cycle entry is skipped.
  if (account_.game.KonL != 0) return FinishRated(s, done);
  QPointer<OnlineController> self(this);
  onlineqt::EnterCycle(*club_, account_.user, scoreAfter, [self, s, scoreAfter, done](onlineqt::CycleEntry entry) mutable {
    if (!self) return;
    if (!entry.submitted) {
      // A failed entry can be retried, or the game finishes without a place or prize.
      if (self->ask && self->ask(Word(Msg::ErrWriteResult) + " " + Word(Msg::AskRepeat)))
        return self->EnterCycle(s, scoreAfter, done);
      return self->FinishRated(s, done);
    }
    s.place = entry.place;
    s.prize = entry.prize;
    // The balance replaces R04 only when the entry returned one.
    if (entry.balance) self->account_.user.R04 = *entry.balance;
    self->FinishRated(s, done);
  });
}

}  // namespace belvane
