// The main window: start-up order, the switch between start screen, menu and table, the
// table's inputs, the recording of a finished game and the close request.
#include "ui/shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QUrl>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QThreadPool>
#include <memory>
#include <algorithm>

#include "app/file_io.h"
#include "app/history_file.h"
#include "app/options_rules.h"
#include "app/words.h"
#include "engine/game_score.h"
#include "online/game_report.h"
#include "ui/common/dialog_scale.h"
#include "ui/common/font_standins.h"
#include "ui/common/help_viewer.h"
#include "ui/common/notice_dialog.h"
#include "ui/common/options_firework.h"
#include "ui/extras/game_recorder.h"
#include "ui/extras/menu_clock.h"
#include "ui/extras/menu_extras.h"
#include "ui/extras/music_buttons.h"
#include "ui/extras/radio_controller.h"
#include "ui/extras/radio_window.h"
#include "ui/common/qt_translations.h"
#include "ui/common/system_language.h"
#include "ui/lan/lan_controller.h"
#include "ui/online/table_game.h"
#include "ui/menu/history_window.h"
#include "ui/menu/menu_screen.h"
#include "ui/menu/music_player.h"
#include "ui/menu/start_screen.h"
#include "ui/menu/topten_window.h"
#include "ui/menu/welcome_dialog.h"
#include "ui/online/chat_news_checks.h"
#include "ui/online/online_controller.h"
#include "ui/online/passport_dialog.h"
#include "ui/online/result_window.h"
#include "ui/options/options_dialog.h"
#include "ui/options/speed_dialog.h"
#include "ui/packages/packages.h"
#include "ui/resources/assets.h"
#include "ui/table/deal_review_window.h"
#include "ui/table/dialogs_game.h"
#include "ui/table/engine_adapter.h"
#include "ui/table/presentation_queue.h"
#include "ui/table/table_flow.h"
#include "ui/table/table_sounds.h"
#include "ui/table/table_widget.h"

namespace belvane {

namespace {
// Period of the play timer until the adapter sets its own through playTimerChanged.
constexpr int kDealTickMs = 200;

// Looks up the text in the current language; Relabel calls it again, so the texts follow a
// language change.
QString Tr(Msg m) { return QString::fromStdString(Text(m)); }
}  // namespace

// Builds the screens and wires the game parts together; the settings and club files are read
// later, in Initialize, after the window has painted once.
MainWindow::MainWindow(std::filesystem::path programDir, QWidget* parent)
    : QMainWindow(parent),
      programDir_(std::move(programDir)),
      session_(programDir_, settings_, club_),
      st_(session_.State()),
      dealLog_(session_.State()) {
  setWindowTitle(QStringLiteral("Belvane"));
  InstallDialogScaler(qobject_cast<QApplication*>(QCoreApplication::instance()));
  stack_ = new QStackedWidget(this);
  setCentralWidget(stack_);
  // A black page, the stack's first and so its current one, shown until Initialize adds the start
  // screen.
  auto* blank = new QWidget(stack_);
  blank->setAutoFillBackground(true);
  blank->setPalette(QPalette(Qt::black));
  stack_->addWidget(blank);

  table_ = new TableWidget(settings_, stack_);
  stack_->addWidget(table_);
  queue_ = new PresentationQueue(this);
  sounds_ = new TableSounds(this);
  adapter_ = new EngineAdapter(st_, settings_, *table_, *queue_, *sounds_, this);
  // The session reports to dealLog_, which is given the adapter as the next one in the chain.
  dealLog_.SetNext(adapter_);
  session_.SetObserver(&dealLog_);
  session_.SetChooser(&levels_);
  // The engine asks trumpSeats_ for a computer seat's trump; it consults levels_ and, on a kNoSuit
  // answer, starts trumpWait_ to poll.
  levels_.SetTrumpHandedIn(true);
  session_.Engine().SetTrumpChooser(&trumpSeats_);
  // Polled every 20 ms while the engine awaits a trump; TrumpWaitTick stops it once the engine no
  // longer waits.
  trumpWait_.setInterval(20);
  connect(&trumpWait_, &QTimer::timeout, this, &MainWindow::TrumpWaitTick);
  // Called at the end of each deal; scored says whether the deal counted.
  dealLog_.SetListener([this](bool scored) {
    // The button comes with the deal's end as the table shows it; the items at once.
    queue_->Push([this, scored] {
      table_->SetReviewButtonVisible(scored);
      // A deal that does not count also clears any hint card left on the table.
      if (!scored) table_->SetHintCard(kEmptyCard);
      return 0;
    });
    UpdateAidItems();
  });
  // The LAN controller drives this window through these hooks; entering a table from it passes lan
  // = true, so EnterTable leaves the dealing to the LAN session.
  LanWindowHooks lanHooks;
  lanHooks.enterTable = [this](int mode, const QString& name, const QString& password) {
    return EnterTable(mode, name, password, true);
  };
  lanHooks.leaveTable = [this] { ReturnToMenu(); };
  lanHooks.interrupted = [this](const QString& text) {
    if (dialog_) dialog_->reject();  // the suit dialog of the trump choice
    Tell(text);
    ReturnToMenu();
  };
  lanHooks.tell = [this](const QString& text) { Tell(text); };
  lanHooks.playSound = [this](const QString& name) { adapter_->PlayNow(name); };
  lan_ = new LanController(session_, settings_, programDir_, *table_, *queue_, dealLog_, std::move(lanHooks),
                           this);

  // A card is playable only while nothing holds the input and the engine lists it among seat 4's
  // legal actions; seat 4 is the local player throughout this window.
  table_->SetPlayableTest([this](int index) {
    return !InputBlocked() && session_.Engine().LegalActions(4).Contains(Action::CardAt(index));
  });
  // Not kept in a member: the window as its parent owns and deletes it.
  new TableFlow(st_, settings_, *table_, *queue_, [this] { return InputBlocked(); }, this);
  // The score panel's tip: the game number and the game's place in the 30-game series; empty while
  // no table is active, so no tip shows.
  table_->SetPanelTip([this] {
    if (!st_.TableActive) return QString();
    return Tr(Msg::CountGeneralNumber) + QLatin1Char(' ') + QString::number(st_.GameNumber) + QLatin1Char('\n') +
           Tr(Msg::CountRoundInCycle) + QLatin1Char(' ') +
           (st_.OnlineGame ? QStringLiteral("1 / 1")  // a table plays one game
                           : QString::number(SeriesGame(st_.GameNumber)) + QStringLiteral(" / 30"));
  });
  connect(table_, &TableWidget::mainButtonClicked, this, &MainWindow::MainButtonClicked);
  connect(table_, &TableWidget::secondButtonClicked, this, &MainWindow::SecondButtonClicked);
  connect(table_, &TableWidget::handCardClicked, this, &MainWindow::HandCardClicked);
  connect(table_, &TableWidget::cardNameRequested, this, &MainWindow::CardNameRequested);
  connect(table_, &TableWidget::tableMenuRequested, this, [this](QPoint at) { popup_->popup(at); });
  connect(table_, &TableWidget::leaveRequested, this, &MainWindow::LeaveGame);
  connect(table_, &TableWidget::reviewButtonClicked, this, &MainWindow::ShowDealReview);
  // A positive tickOverrideMs_ wins over the adapter's period; with 0 and a period of 600 the
  // timer runs every 600 ms.
  connect(adapter_, &EngineAdapter::playTimerChanged, this, [this](int period, bool running) {
    playTimer_.setInterval(tickOverrideMs_ > 0 ? tickOverrideMs_ : period);
    if (running) playTimer_.start();
    else playTimer_.stop();
  });
  // The adapter decides which game items the popup offers; the hint and review items are then
  // worked out again.
  connect(adapter_, &EngineAdapter::menuItemsChanged, this, [this](bool count, bool exit, bool name) {
    actGeneralCount_->setEnabled(count);
    actExitToMenu_->setEnabled(exit);
    actChangeName_->setEnabled(name);
    UpdateAidItems();
  });
  connect(adapter_, &EngineAdapter::trumpWanted, this, &MainWindow::AskTrump);
  connect(adapter_, &EngineAdapter::countWanted, this,
          [this](const TCount& c) { ShowCount(c, true); });

  // Used until the adapter's first playTimerChanged.
  playTimer_.setInterval(kDealTickMs);
  connect(&playTimer_, &QTimer::timeout, this, &MainWindow::PlayTimerTick);
  // The extras live for the run: radio, web music and the game recorder.
  const QString folder = QString::fromStdString(programDir_.string()) + QLatin1Char('/');
  radio_ = new RadioController(folder, settings_, this);
  // Starts without an address; Initialize gives it the club's playlist page once the settings are
  // read.
  music_ = new WebMusicPlayer(QUrl(), this);  // the club's playlist, once the settings are read
  recorder_ = new GameRecorder(this, settings_, programDir_);
  online_ = new OnlineController(settings_, programDir_, this);
  online_->wrongSound = [this] { adapter_->PlayNow(QStringLiteral("WWrongs")); };
  online_->notice = [this](const QString& text) { Tell(text); };
  online_->ask = [this](const QString& text) { return Ask(text); };
  // A problem while saving is told, not treated as fatal.
  online_->saveSettings = [this] {
    if (auto problem = SaveSettings(programDir_, settings_, club_.StartCheckFailed())) TellProblem(*problem);
  };
  connect(online_, &OnlineController::accountChanged, this, [this] {
    ShowAccountState();
    ShowAccountSlot();
  });
  TableGameHooks tableHooks;
  tableHooks.showTable = [this] { ShowTableForGame(); };
  tableHooks.notice = [this](const QString& text) {
    // The suit dialog of the trump choice goes without a suit: the table is over.
    if (dialog_) dialog_->done(QDialog::Rejected);
    Tell(text);
  };
  tableHooks.playSound = [this](const QString& name) { adapter_->PlayNow(name); };
  tableHooks.menuShown = [this] { return OnMenu(); };
  tableGame_ = new TableGame(session_, settings_, programDir_, *table_, dealLog_, online_->Tour(), online_->Web(),
                             std::move(tableHooks), this);
  // A tournament table's connection arrives here; while another game runs or the LAN controller is
  // active, the socket is aborted and freed instead of being handed to tableGame_.
  online_->tableGameStarts = [this](TableHandOver h, online::TZelClient own) {
    // A game of any other kind on the table keeps it; the seat is given up.
    if (InGame() || lan_->Active()) {
      h.socket->abort();
      h.socket->deleteLater();
      return;
    }
    tableGame_->Begin(std::move(h), own);
  };
  // Both are lambdas, read when the LAN controller asks, so a later club change is followed.
  lan_->SetOutsideAddress([this] { return online_->OutsideAddress(); },
                          [this] { return online_->Web().Addresses().club.toString(); });
  checks_ = new ChatNewsChecks(online_->Club(), programDir_, this);
  checks_->menuShown = [this] { return OnMenu(); };
  checks_->gameOn = [this] { return InGame(); };
  checks_->chatOpen = [this] { return chat_ != nullptr; };
  checks_->chatAvailable = [this] { return online_->ChatAvailable(); };
  checks_->playSound = [this](const QString& name) { adapter_->PlayNow(name); };
  checks_->openChat = [this] { OpenChat(); };
  connect(checks_, &ChatNewsChecks::sirensChanged, this, [this] { ShowSirens(); });
  // Every 10 s, but only from Initialize on, where the timer is started.
  checksTimer_.setInterval(10000);
  connect(&checksTimer_, &QTimer::timeout, checks_, &ChatNewsChecks::Tick);
  // A station that starts playing silences the menu tune.
  connect(radio_, &RadioController::startedPlaying, this, [] { MenuMusic::Instance().Stop(); });
  connect(radio_, &RadioController::streamFailed, this, [this](const QString& station, const QString&) {
    Tell(Tr(Msg::RadioCantPlay) + QLatin1Char('\n') + station);
  });
  BuildPopup();

  // The settings still hold their defaults here, as the file is read in Initialize; ApplySize sets
  // the real size when the start screen ends.
  resize(settings_.ClientWidth, settings_.ClientHeight);
  // Before the window is shown Centre uses the client size in place of the frame.
  if (QScreen* display = screen()) Centre(display->availableGeometry());
}

MainWindow::~MainWindow() {
  delete lan_;  // its sessions hold the engine and the state, which go before the children
  lan_ = nullptr;
  delete tableGame_;
  tableGame_ = nullptr;
  // Detached before the members and children go, so nothing the session does while it is destroyed
  // reaches the log.
  session_.SetObserver(nullptr);
}

void MainWindow::SetUrlOpener(std::function<void(const QUrl&)> f) { online_->openUrl = std::move(f); }

// A null chooser brings back the window's own levels_.
void MainWindow::SetChooser(CardChooser* chooser) { session_.SetChooser(chooser ? chooser : &levels_); }

// The items start without text; Relabel fills them in once the language is known.
void MainWindow::BuildPopup() {
  popup_ = new QMenu(this);
  actGeneralCount_ = popup_->addAction(QString(), this, &MainWindow::ShowGeneralCount);
  actExitToMenu_ = popup_->addAction(QString(), this, &MainWindow::LeaveGame);
  actChangeName_ = popup_->addAction(QString(), this, &MainWindow::ChangeName);
  actSpeed_ = popup_->addAction(QString(), this, &MainWindow::ShowSpeedDialog);
  actHint_ = popup_->addAction(QString(), this, &MainWindow::ShowHint);
  actReview_ = popup_->addAction(QString(), this, &MainWindow::ShowDealReview);
  connect(popup_, &QMenu::aboutToShow, this, &MainWindow::UpdateAidItems);
  popup_->addSeparator();
  actHelp_ = popup_->addAction(QString(), this, [this] {
    adapter_->PlayNow(QStringLiteral("WOpenFo"));
    OpenHelp(this);
  });
  actRadio_ = popup_->addAction(Tr(Msg::PopupRadio), this, &MainWindow::ShowRadioWindow);
  actRadio_->setEnabled(false);  // from the main menu on
  laterItems_.emplace_back(actRadio_, Msg::PopupRadio);
  // Windows that come with later work are shown, not yet available; About is there now.
  for (Msg m : {Msg::PopupConvention, Msg::PopupComment, Msg::PopupAbout, Msg::PopupChat}) {
    QAction* a = popup_->addAction(Tr(m));
    a->setEnabled(m == Msg::PopupAbout);  // "Chat" from the main menu on
    if (m == Msg::PopupAbout) connect(a, &QAction::triggered, this, &MainWindow::ShowAbout);
    if (m == Msg::PopupChat) {
      actChat_ = a;
      connect(a, &QAction::triggered, this, [this] { OpenChat(); });
    }
    laterItems_.emplace_back(a, m);
  }
  // The game items stay off until the adapter enables them through menuItemsChanged.
  actGeneralCount_->setEnabled(false);
  actExitToMenu_->setEnabled(false);
  actChangeName_->setEnabled(false);
  actHint_->setEnabled(false);
  actReview_->setEnabled(false);
  // Keys of the items, working while the table has the focus (Escape is the table's own).
  for (const auto& [action, key] : {std::pair{actHelp_, Qt::Key_F1}, std::pair{actGeneralCount_, Qt::Key_F2},
                                    std::pair{actChangeName_, Qt::Key_F3}, std::pair{actSpeed_, Qt::Key_F4},
                                    std::pair{actHint_, Qt::Key_F5}, std::pair{actReview_, Qt::Key_F6}}) {
    // With WidgetWithChildrenShortcut on the table, the keys work only while the table or a child
    // of it has the focus, not on the menu screen.
    action->setShortcut(QKeySequence(key));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    table_->addAction(action);
  }
}

bool MainWindow::event(QEvent* e) {
  // The window's first repaint (children paint through the top level's update request).
  const bool paint = e->type() == QEvent::Paint || e->type() == QEvent::UpdateRequest;
  const bool result = QMainWindow::event(e);
  // firstPaint_ is cleared here so later paints queue nothing more; Initialize also guards itself
  // with initialized_.
  if (firstPaint_ && paint) {
    firstPaint_ = false;
    QTimer::singleShot(0, this, [this] { Initialize(); });
  }
  return result;
}

// Returns whether the start checks passed; a second call only repeats that answer.
bool MainWindow::Initialize() {
  if (initialized_) return !checksFailed_;
  initialized_ = true;
  firstPaint_ = false;
  // Temporary files of writes that were killed are of no use to anybody.
  RemoveStaleTempFiles(programDir_);
  RemoveStaleTempFiles(programDir_ / kHistoryFolder);
  const SettingsLoadReport loaded = LoadSettings(programDir_, settings_);
  // A first start (no settings file yet) speaks the system's language when the game has it.
  if (!loaded.fileRead && !std::filesystem::exists(programDir_ / kSettingsFileName))
    if (const auto system = SystemWordLanguage()) settings_.Language = static_cast<std::uint8_t>(*system);
  // Set before the club files are made and checked so their messages use the chosen language, and
  // set again below after the layout check, which is given the settings.
  SetLanguage(settings_.Language);
  // A folder without club files (a first start) gets fresh ones; a file that is there, even a
  // damaged one, is kept and checked below. One that cannot be written is then missing.
  for (bool lan : {false, true}) MakeMissingClubFile(ClubFilePath(programDir_, lan), lan);
  const std::filesystem::path clb = ClubFilePath(programDir_, false);
  CheckClubLayout(clb, club_, settings_);
  ResetFontNames(settings_);  // a font chosen in the options holds for one run; its percent stays
  SetLanguage(settings_.Language);
  UseQtTranslations(settings_.Language);
  UseFontStandInsFor(settings_.Language);
  // Both the desktop and the LAN club file must pass; the first that fails has its problem told,
  // the window is closed and started(false) is emitted.
  for (bool lan : {false, true}) {
    const ClubCheckResult r = CheckClubFile(ClubFilePath(programDir_, lan), club_);
    if (r.problem) TellProblem(*r.problem);
    if (!r.ok) {
      checksFailed_ = true;
      // Queued, so the close comes after Initialize returns; closeEvent then sees checksFailed_
      // and closes without a question or a save.
      QTimer::singleShot(0, this, &QWidget::close);
      emit started(false);
      return false;
    }
  }
  // The texts and the layout now follow the settings just read.
  Relabel();
  table_->Relayout();
  // Every outside address comes from the club of the settings just read.
  online_->UseClubOfSettings();
  radio_->LoadRadioState(online_->Web().Addresses().radioList);
  music_->SetPlaylistPage(online_->Web().Addresses().playlist);
  music_->LoadPlaylist();
  // The directory, the start report (not from an installation labelled "idd") and the stored
  // account's sign-in run while the start screen shows.
  online_->Start(club_.InstallationLabel != "idd");
  checksTimer_.start();

  start_ = new StartScreen(settings_.Language, stack_);
  stack_->addWidget(start_);
  connect(start_, &StartScreen::finished, this, &MainWindow::LeaveStartScreen);
  stack_->setCurrentWidget(start_);
  start_->setFocus();
  // The menu tune already plays over the start screen when music is on.
  if (settings_.MusicOn) MenuMusic::Instance().Start();
  emit started(true);
  return true;
}

// Removes the start screen and shows the menu; the radio and chat items become usable only from
// here on.
void MainWindow::LeaveStartScreen() {
  if (start_) {
    start_->setActive(false);
    stack_->removeWidget(start_);
    start_->deleteLater();
    start_ = nullptr;
  }
  // The window takes its chosen size only now; the start screen shows at the size set in the
  // constructor.
  ApplySize();
  actRadio_->setEnabled(true);
  actChat_->setEnabled(true);
  ShowMenu();
  radio_->StartIfWanted();
}

// ApplyWindowSize works out the client size from the room it is given; the window then follows
// settings_.ClientWidth and ClientHeight.
void MainWindow::ApplySize() {
  QScreen* display = this->screen();
  // Without a screen a room of 760 by 500 is assumed, the smallest size full screen allows.
  const QRect available = display ? display->availableGeometry() : QRect(0, 0, 760, 500);
  if (settings_.WindowSize == 2) {
    // "Full screen" is the whole screen, without frame or panels.
    const QRect whole = display ? display->geometry() : available;
    ApplyWindowSize(settings_, whole.width(), whole.height());
    // Full screen lifts the fixed size the other modes set: 760 by 500 at least, no upper limit.
    setMinimumSize(760, 500);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // A hidden window only gets the state, which takes effect when it is shown.
    if (isVisible()) showFullScreen();
    else setWindowState(windowState() | Qt::WindowFullScreen);
  } else {
    ApplyWindowSize(settings_, available.width(), available.height());
    if (windowState() & Qt::WindowFullScreen) showNormal();
    // The other sizes fix the window, so it cannot be dragged to a size the table was not laid out
    // for.
    setFixedSize(settings_.ClientWidth, settings_.ClientHeight);
    Centre(available);
  }
  // The game's dialogs grow with the table.
  SetDialogScale(settings_.Scale);
  table_->Relayout();
}

// Centres in the available area, clamped so the top-left never leaves it: a 900-wide frame in an
// 800-wide area sits at the area's left edge, as (800 - 900) / 2 is below 0.
void MainWindow::Centre(const QRect& available) {
  // The frame is known once the window is shown; before that the client size stands for it.
  const QSize frame = isVisible() ? frameGeometry().size() : size();
  const QPoint topLeft(available.x() + std::max(0, (available.width() - frame.width()) / 2),
                       available.y() + std::max(0, (available.height() - frame.height()) / 2));
  move(topLeft);
}

// The first call creates and wires the menu screen and its extras; every call switches to it and
// refreshes its state.
void MainWindow::ShowMenu() {
  if (!menu_) {
    menu_ = new MenuScreen(settings_, stack_);
    stack_->addWidget(menu_);
    connect(menu_, &MenuScreen::playerChosen, this, &MainWindow::PlayerChosen);
    connect(menu_, &MenuScreen::exitRequested, this, &QWidget::close);
    connect(menu_, &MenuScreen::topTenRequested, this, [this] {
      // With the window graphics the world viewer shows the local top ten among the others.
      if (settings_.PictureDialogs) online_->OpenTopTen(settings_.LanGame ? 7 : 6);
      else ShowTopTenWindow(this, settings_.LanGame);
    });
    connect(menu_, &MenuScreen::historyRequested, this, [this] { ShowHistoryWindow(this); });
    connect(menu_, &MenuScreen::optionsRequested, this, &MainWindow::ShowOptions);
    extras_ = new MenuExtras(menu_, settings_, QString::fromStdString(programDir_.string()) + QLatin1Char('/'), *radio_, *music_);
    connect(extras_, &MenuExtras::radioWindowRequested, this, &MainWindow::ShowRadioWindow);
    connect(extras_, &MenuExtras::radioUnavailable, this, [this] { ShowNotice(this, RadioController::UnavailableText()); });
    connect(extras_, &MenuExtras::iconClicked, this, [this](MenuIcon icon) { MenuIconClicked(static_cast<int>(icon)); });
    menu_->SetExtras(extras_);
    extras_->Board().SetSource([this](int design, std::function<void(BoardReading)> done) { ReadBoard(design, done); });
    ShowAccountState();
    connect(menu_, &MenuScreen::soundRequested, this, [this](const QString& name) { adapter_->PlayNow(name); });
    connect(menu_, &MenuScreen::popupRequested, this, [this](QPoint at) { popup_->popup(at); });
  }
  // Read before the switch: true only when the menu was already current, so checks_->MenuShown
  // runs once per arrival and not on a repeated ShowMenu.
  const bool shownBefore = OnMenu();
  // The play timer stops and the game items go off, so nothing ticks the engine from the menu.
  playTimer_.stop();
  actGeneralCount_->setEnabled(false);
  actExitToMenu_->setEnabled(false);
  actChangeName_->setEnabled(false);
  stack_->setCurrentWidget(menu_);
  UpdateAidItems();
  menu_->reloadClub();
  menu_->setMenuActive(true);
  ShowAccountSlot();
  // Each return to the menu looks for news and chat messages at once.
  if (!shownBefore) checks_->MenuShown();
  ShowSirens();
}

// True only on the table page with a game running; the table page after a game has ended does not
// count.
bool MainWindow::InGame() const { return stack_->currentWidget() == table_ && st_.TableActive; }
bool MainWindow::OnMenu() const { return menu_ && stack_->currentWidget() == menu_; }

// Every state that must hold back engine ticks and player clicks: a busy presentation queue, an
// open game dialog or question, a firework, a card in flight, or a running search for a card or a
// trump.
bool MainWindow::InputBlocked() const {
  return queue_->Busy() || dialog_ || asking_ || saluting_ || table_->Flying() || thinking_.valid() ||
         trumpThinking_.valid();
}

// levels_ answers kNoSuit while its expert search has no suit yet; the engine then waits, and
// trumpWait_ polls until TrumpWaitTick has offered the found suit.
std::uint8_t MainWindow::TrumpSeats::ChooseTrump(const TTableState& st, int seat) {
  window.ApplyLevels();
  const std::uint8_t suit = window.levels_.ChooseTrump(st, seat);
  if (suit == kNoSuit) window.trumpWait_.start();
  return suit;
}

void MainWindow::TrumpWaitTick() {
  // A search still running ends the tick at once; the next tick 20 ms later looks again.
  if (trumpThinking_.valid()) {
    if (trumpThinking_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    const auto [signature, suit] = trumpThinking_.get();
    levels_.OfferTrump(signature, suit);  // taken by the engine if the table is still the same
  }
  TEngine& engine = session_.Engine();
  // The trump is chosen or the deal has moved on: polling ends.
  if (!engine.TrumpAwaited()) {
    trumpWait_.stop();
    return;
  }
  ApplyLevels();
  // The search works on a copy of the table, so st_ may change while it runs; only one trump
  // search runs at a time, as a running one returns early above.
  if (levels_.WantsExpertTrump(st_)) {
    const TTableState snapshot = st_;
    const ExpertOptions options = levels_.OptionsFor(st_);
    solver::Solver* solver = trumpThinker_.get();
    trumpThinking_ = std::async(std::launch::async, [snapshot, options, solver] {
      return std::make_pair(LevelChooser::Signature(snapshot),
                            ExpertTrump(snapshot, snapshot.DealStarter, options, *solver));
    });
    return;
  }
  // With the input free the engine is ticked, so it may ask for the trump again.
  if (!InputBlocked()) engine.Tick();
}

// A seat plays Expert only against the computer and with its level setting at 1: seats 1 and 3
// follow OpponentLevel, seat 2 PartnerLevel, and seat 4 is always Classic; on a LAN table a
// setting of 1 still gives Classic.
void MainWindow::ApplyLevels() {
  const bool local = session_.Engine().AgainstComputer();
  const auto level = [local](std::uint8_t v) {
    return local && v == 1 ? PlayerLevel::Expert : PlayerLevel::Classic;
  };
  levels_.SetLevel(1, level(settings_.OpponentLevel));
  levels_.SetLevel(2, level(settings_.PartnerLevel));
  levels_.SetLevel(3, level(settings_.OpponentLevel));
  levels_.SetLevel(4, PlayerLevel::Classic);
}

// True while a card search for a computer seat runs or has just been started, which holds the play
// tick back; a finished search offers its slot to levels_ for the next tick.
bool MainWindow::ExpertThinking() {
  if (thinking_.valid()) {
    if (thinking_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return true;
    const auto [signature, slot] = thinking_.get();
    levels_.Offer(signature, slot);  // used by the next tick if the table is still the same
  }
  ApplyLevels();
  // A search is started only in play, for a computer seat, in a game against the computer, and
  // when levels_ wants the expert for this position.
  if (!st_.TableActive || st_.Phase != Phase::Play || st_.SeatToPlay == 4 || !session_.Engine().AgainstComputer() ||
      !levels_.WantsExpert(st_))
    return false;
  const TTableState snapshot = st_;
  const ExpertOptions options = levels_.OptionsFor(st_);
  solver::Solver* solver = thinker_.get();
  thinking_ = std::async(std::launch::async, [snapshot, options, solver] {
    const int card = ExpertCard(snapshot, options, *solver);
    // A failed search (card below 0) gives slot 0.
    const int slot = card >= 0 ? SlotOfCardId(snapshot, snapshot.SeatToPlay, card) : 0;
    return std::make_pair(LevelChooser::Signature(snapshot), slot);
  });
  return true;
}

// The hint works only in a game against the computer; the review works on the table page once any
// deal has finished.
void MainWindow::UpdateAidItems() {
  const bool onTable = stack_->currentWidget() == table_;
  actHint_->setEnabled(InGame() && session_.Engine().AgainstComputer());
  const auto& deals = dealLog_.Deals();
  actReview_->setEnabled(onTable && std::any_of(deals.begin(), deals.end(), [](const DealRecord& d) { return d.finished; }));
}

void MainWindow::ShowHint() {
  UpdateAidItems();
  if (!actHint_->isEnabled()) return;
  // A hint needs seat 4 on turn in play with a trick position of 1 to 4 and no dialog open;
  // otherwise the wrong sound plays.
  if (st_.Phase != Phase::Play || st_.SeatToPlay != 4 || st_.TrickPos < 1 || st_.TrickPos > 4 || dialog_) {
    adapter_->PlayNow(QStringLiteral("WWrongs"));
    return;
  }
  const std::uint64_t signature = LevelChooser::Signature(st_);
  if (hintPending_ && hintSignature_ == signature) return;  // already being worked out
  // Counts the legal cards in seat 4's hand and keeps the last one found.
  int legal = 0;
  int only = 0;
  for (int k = 1; k <= st_.HandCount[4]; ++k)
    if (!IsIllegalFor(st_, 4, k)) {
      ++legal;
      only = k;
    }
  if (legal == 0) return;
  if (legal == 1) {
    // A single legal card is shown at once, without a search.
    HintReady(signature, CardBit(st_.HandCards[4][static_cast<std::size_t>(only)]));
    return;
  }
  ApplyLevels();
  hintPending_ = true;
  hintSignature_ = signature;
  const TTableState snapshot = st_;
  const ExpertOptions options = levels_.OptionsFor(st_);
  QPointer<MainWindow> self(this);
  // The search runs on the thread pool with its own solver; the result comes back through the
  // event loop, and the QPointer drops it if the window has gone meanwhile.
  QThreadPool::globalInstance()->start([self, snapshot, options, signature] {
    solver::Solver solver(13);
    const int card = ExpertCard(snapshot, options, solver);
    QMetaObject::invokeMethod(qApp, [self, signature, card] {
      if (self) self->HintReady(signature, card);
    }, Qt::QueuedConnection);
  });
}

void MainWindow::HintReady(std::uint64_t signature, int card) {
  // Only the newest request clears the pending mark, so an older answer cannot let a second search
  // for the current position start.
  if (signature == hintSignature_) hintPending_ = false;
  // A hint for a position that has moved on is of no use.
  if (!InGame() || st_.Phase != Phase::Play || st_.SeatToPlay != 4 || signature != LevelChooser::Signature(st_))
    return;
  const TCardCode c = CardOfId(card);
  if (!IsCard(c)) return;
  table_->SetHintCard(c);
  SpeakCard(c);
}

void MainWindow::ShowDealReview() {
  UpdateAidItems();
  if (!actReview_->isEnabled() || dialog_) return;
  // Indexed by seat, 1 to 4; index 0 stays empty.
  std::array<QString, 5> names;
  for (int seat = 1; seat <= 4; ++seat)
    names[static_cast<std::size_t>(seat)] = QString::fromStdString(st_.SeatNames[static_cast<std::size_t>(seat)]);
  adapter_->PlayNow(QStringLiteral("WOpenFo"));
  auto* w = new DealReviewWindow(dealLog_.FinishedDeals(), names, settings_.Scale, this);
  review_ = w;
  // The game waits while the review is open, as for the other game dialogs.
  OpenDialog(w, nullptr);
}

// Slot 5 with the account shown opens the account; a LAN setting hands the game to the LAN
// controller; club slots 1 to 5 take name and password from the club file; other modes use the
// settings' player name.
void MainWindow::PlayerChosen(int gameMode) {
  adapter_->PlayNow(QStringLiteral("WOpenFo"));
  // The account in slot 5 is played through its window.
  if (gameMode == 5 && menu_ && menu_->AccountShown()) {
    OpenAccount();
    return;
  }
  if (settings_.LanGame) {
    lan_->NewGame(gameMode);
    return;
  }
  QString name;
  QString password;
  if (gameMode >= 1 && gameMode <= 5) {
    std::optional<FileProblem> problem;
    const std::optional<ClubRecord> r = ReadRecord(ClubFilePath(programDir_, false), gameMode, &problem);
    if (!r && !problem) {
      // A free club slot is the way in for a new player.
      PlayerChosen(6);
      return;
    }
    // Stops on a failed read or an empty slot.
    if (!r || r->empty) return;
    name = QString::fromStdString(r->name);
    password = QString::fromStdString(DecodePassword(r->passwordField).value_or(std::string()));
  } else {
    name = QString::fromStdString(settings_.PlayerName);
  }
  // Nothing starts when the welcome dialog is cancelled; it may change the name and the password.
  if (!ShowWelcomeDialog(this, gameMode, name, password)) return;
  StartGame(gameMode, name, password);
}

bool MainWindow::StartGame(int gameMode, const QString& name, const QString& password) {
  return EnterTable(gameMode, name, password, false);
}

bool MainWindow::EnterTable(int gameMode, const QString& name, const QString& password, bool lan) {
  const bool rated = gameMode == NumberOf(GameMode::Account) && !lan;
  // Modes 1 to 6 are taken; the account mode passes outside that range too, but only off the LAN.
  if ((gameMode < 1 || gameMode > 6) && !rated) return false;
  GameStart start;
  start.mode = GameModeOf(gameMode);
  start.name = name.trimmed().toStdString();
  start.password = password.toStdString();
  start.lan = lan;
  // Prepare may refuse the start, with or without a problem to tell.
  if (const std::optional<StartRefusal> refused = session_.Prepare(start)) {
    if (refused->problem) TellProblem(*refused->problem);
    return false;
  }
  ShowTableForGame();
  if (lan) return true;  // the LAN session deals
  // If the first deal fails, its record problem is told and the menu comes back.
  if (!session_.DealFirst()) {
    if (session_.RecordProblem()) TellProblem(*session_.RecordProblem());
    ShowMenu();
    return false;
  }
  return true;
}

// Pictures are loaded the first time a table is shown; later games reuse them.
void MainWindow::ShowTableForGame() {
  if (menu_) menu_->setMenuActive(false);
  MenuMusic::Instance().Stop();
  recorder_->StartGifRecording();  // from the empty table of the new game on
  if (!picturesLoaded_) LoadTablePictures();
  // Steps left over from the last game are dropped before the table shows.
  queue_->Clear();
  table_->ResetView();
  stack_->setCurrentWidget(table_);
  table_->Relayout();
}

void MainWindow::PlayTimerTick() {
  // The engine is ticked only on the table page, with no expert search running or just started and
  // nothing holding the input.
  if (stack_->currentWidget() != table_ || ExpertThinking() || InputBlocked()) return;
  session_.Engine().Tick();
}

void MainWindow::MainButtonClicked() {
  if (InputBlocked()) return;
  // The firework blocks until it ends; only then does the button's action apply.
  if (settings_.SaluteButtons)
    Salute(table_->MainButton()->mapToGlobal(table_->MainButton()->rect().center()));
  TEngine& engine = session_.Engine();
  // Seat 4's click becomes whatever action the engine ties to the main button at this moment.
  engine.Apply(4, engine.MainButtonAction());
}

void MainWindow::Salute(QPoint globalCentre) {
  // The firework plays to its end with the event loop running; the table waits for it.
  saluting_ = true;
  PlayClickFirework(QString::fromStdString(programDir_.string()) + QLatin1Char('/'), globalCentre);
  saluting_ = false;
}

void MainWindow::SecondButtonClicked() {
  if (InputBlocked() || !st_.ResultReady) return;  // "Exit to menu" before the end does nothing
  RecordResult();
}

void MainWindow::HandCardClicked(int index) {
  if (InputBlocked() || !st_.TableActive) return;
  // The card firework plays only when it is seat 4's turn in play.
  if (settings_.SaluteCards && st_.Phase == Phase::Play && st_.SeatToPlay == 4) Salute(QCursor::pos());
  // A card the engine accepts clears any hint shown.
  if (session_.Engine().Apply(4, Action::CardAt(index))) table_->SetHintCard(kEmptyCard);
}

void MainWindow::CardNameRequested(int seat, int index, bool onTable) {
  if (!st_.TableActive || seat < 1 || seat > 4) return;
  // The name spoken is of the card the table shows, not one read from the engine state.
  const TableView& v = table_->View();
  TCardCode card = kEmptyCard;
  if (onTable) {
    card = v.trick[static_cast<std::size_t>(seat)];
  } else {
    // Other hands only once they lie open after the deal.
    if (seat != 4 && st_.Phase != Phase::GameOver && st_.Phase != Phase::NextDeal) return;
    const auto& cards = v.hands[static_cast<std::size_t>(seat)].cards;
    // The index is 1-based; one out of range leaves kEmptyCard, which SpeakCard ignores.
    if (index >= 1 && index <= static_cast<int>(cards.size())) card = cards[static_cast<std::size_t>(index - 1)];
  }
  SpeakCard(card);
}

void MainWindow::SpeakCard(TCardCode card) {
  if (!IsCard(card)) return;
  // The voices live in the voice package; without it nothing is spoken.
  const QString code = QString::fromStdString(CardPictureName(card));
  // The key joins picture name and language, e.g. "Ch09Voice2" for Ch09 in language 2, so the
  // voices of different languages stay apart.
  const QString key = code + QStringLiteral("Voice") + QString::number(CurrentLanguage());
  const QString dir = QString::fromStdString(programDir_.string());
  // LoadCardVoice is given the folder with exactly one trailing '/'.
  adapter_->PlayWaveNow(key, LoadCardVoice(code, CurrentLanguage(), dir.endsWith('/') ? dir : dir + '/'));
}

// dialog_ tracks one open game dialog for InputBlocked; it is cleared only if it still points at
// this dialog when it finishes, so a newer dialog is not forgotten. The dialog deletes itself when
// closed.
void MainWindow::OpenDialog(QDialog* d, std::function<void(QDialog*)> finished) {
  d->setAttribute(Qt::WA_DeleteOnClose);
  dialog_ = d;
  connect(d, &QDialog::finished, this, [this, d, finished = std::move(finished)] {
    if (dialog_ == d) dialog_ = nullptr;
    if (finished) finished(d);
  });
  d->open();
}

void MainWindow::AskTrump() {
  auto* d = new TFormMast(this);
  OpenDialog(d, [this](QDialog* dlg) {
    // A kNoSuit answer applies no trump; the paused queue resumes either way.
    const std::uint8_t suit = static_cast<TFormMast*>(dlg)->ChosenSuit();
    if (suit != kNoSuit) session_.Engine().Apply(4, Action::TrumpOf(suit));
    queue_->Resume();
  });
}

// resumeQueue is true for the count the adapter asks for, whose queue waits for it; the count from
// the popup leaves the queue alone.
void MainWindow::ShowCount(const TCount& count, bool resumeQueue) {
  auto* d = new TFormCount(QString::fromStdString(st_.PlayerName), count, CountKindFor(st_), this);
  OpenDialog(d, [this, resumeQueue](QDialog*) {
    if (resumeQueue) queue_->Resume();
  });
}

void MainWindow::ShowGeneralCount() {
  if (!st_.TableActive || dialog_) return;
  TCount c;
  // The score so far, filled from the current state.
  FillCount(st_, c);
  ShowCount(c, false);
}

void MainWindow::ShowSpeedDialog() {
  if (dialog_) return;
  belvane::ShowSpeedDialog(this, settings_, {}, QString::fromStdString(programDir_.string()) + QLatin1Char('/'));
}

void MainWindow::LoadTablePictures() {
  // Loads on the UI thread the first time a table appears; LoadCardFaces fills the backs as well.
  ++pictureGeneration_;  // what a worker still makes is older than this
  PictureSources sources;
  sources.programDir = QString::fromStdString(programDir_.string()) + QLatin1Char('/');
  sources.ownPicture = [](const QString& name) { return LoadPictureImage(name); };
  sources.notice = [this](const QString& text) { ShowNotice(this, text); };
  sources.ownVector = [](const QString& name) { return LoadVectorPicture(name); };
  sources.devicePixelRatio = devicePixelRatioF();
  LoadCardFaces(settings_, cards_, sources);
  // TableDesign 1 asks for the purple background.
  LoadBackground(settings_, settings_.TableDesign == 1, background_, sources);
  picturesLoaded_ = true;
  table_->SetPictureHolders(&cards_, &background_);
  table_->Relayout();
}

void MainWindow::ShowRadioWindow() {
  // An unavailable radio is told even while a dialog is open.
  if (!radio_->Available()) {
    ShowNotice(this, RadioController::UnavailableText());
    return;
  }
  if (dialog_) return;
  adapter_->PlayNow(QStringLiteral("WOpenFo"));
  auto* w = new TFormRadio(*radio_, QString::fromStdString(programDir_.string()) + QLatin1Char('/'), this);
  w->setAttribute(Qt::WA_DeleteOnClose);
  // Opened outside OpenDialog, so it is not tracked in dialog_ and does not hold the game's input.
  w->open();
}

void MainWindow::MenuIconClicked(int icon) {
  const MenuIcon which = static_cast<MenuIcon>(icon);
  // The news and the chat play their sound themselves.
  if (which != MenuIcon::News && which != MenuIcon::Chat) adapter_->PlayNow(QStringLiteral("WOpenFo"));
  switch (which) {
    // No club serves other games, a support page or other editions: these stay hidden.
    case MenuIcon::MoreGames:
    case MenuIcon::Support:
    case MenuIcon::Android:
    case MenuIcon::GooglePlay: break;
    case MenuIcon::Help: OpenHelp(this, QStringLiteral("online")); break;
    case MenuIcon::News: checks_->OpenNews(online_->openUrl); break;
    case MenuIcon::Chat: OpenChat(); break;
    case MenuIcon::Tournament: online_->OpenTournament(); break;
    case MenuIcon::WorldTopTen: online_->OpenTopTen(settings_.LanGame ? 7 : 3); break;
    case MenuIcon::Statistics: online_->OpenStatistics(); break;
    case MenuIcon::Account: OpenAccount(); break;
  }
}

void MainWindow::OpenAccount() {
  // Rated play is offered only off the LAN; the account window calls StartRatedGame when the
  // player starts one.
  online_->OpenAccount(!settings_.LanGame && !lan_->Active(), [this] { StartRatedGame(); });
}

void MainWindow::StartRatedGame() {
  const OnlineAccount& a = online_->Account();
  // Runs only from the menu and with the account in state 3.
  if (!OnMenu() || a.state != 3) return;
  // The record as read before the pre-charge: K counted games, the rating, the cycle's score.
  PlayerRecord record;
  record.name = a.user.Nick;
  record.rating = a.game.Rating;
  record.gamesPlayed = static_cast<std::int32_t>(a.game.Kon);
  record.score = static_cast<std::int32_t>(a.game.Score);
  session_.SetAccountRecord(record);
  // Starts through the same path as a club game, with no name or password.
  StartGame(NumberOf(GameMode::Account), {}, {});
}

void MainWindow::OpenChat() {
  // Only one chat at a time; by the time BeforeChat answers, the window may have gone or another
  // chat may have opened, so both are checked again.
  if (chat_) return;
  adapter_->PlayNow(QStringLiteral("WOpenFo"));
  QPointer<MainWindow> self(this);
  checks_->BeforeChat([self](std::optional<long long> seen) {
    if (!self || self->chat_) return;
    self->chat_ = self->online_->OpenChat(seen);
  });
}

void MainWindow::ShowSirens() {
  if (extras_) extras_->Icons().SetSirens(checks_->NewNews(), checks_->NewChat());
}

void MainWindow::ShowAccountSlot() {
  if (!menu_) return;
  const OnlineAccount& a = online_->Account();
  if (!a.SignedIn() || settings_.LanGame) {
    menu_->SetAccountLine(nullptr);
    return;
  }
  // The account's own statistics, read afresh; slot 5 keeps the club record when they fail.
  const int generation = ++accountSlotGeneration_;
  QPointer<MainWindow> self(this);
  online_->Club().ReadGameStats(a.user.Nick, a.user.Pw, a.game,
                                [self, generation](bool ok, const online::TZelGame& game) {
    if (!self || generation != self->accountSlotGeneration_ || !self->menu_) return;
    const OnlineAccount& now = self->online_->Account();
    // A failed read, or a sign-out meanwhile, removes the line.
    if (!ok || !now.SignedIn()) return self->menu_->SetAccountLine(nullptr);
    const std::string nick = now.user.Nick;
    // The nick is copied into the line's function, which formats each column on request.
    self->menu_->SetAccountLine([nick, game](int column) {
      return QString::fromStdString(online::AccountSlotText(nick, game, column));
    });
  });
}

void MainWindow::ShowAccountState() {
  if (!extras_) return;
  const OnlineAccount& a = online_->Account();
  extras_->Icons().Relabel(a.state, QString::fromStdString(a.user.Nick));
  extras_->Board().SetSignedIn(a.SignedIn());
}

// Board designs: 1 the losses' share in percent from StatX[2] and StatX[3], 2 StatX[0], 3 to 5 the
// top row of a top-ten table, 6 the account's balance, any other the member count.
void MainWindow::ReadBoard(int design, std::function<void(BoardReading)> done) {
  onlineqt::ClubClient& club = online_->Club();
  auto fromStats = [done, design](bool ok, const online::TZelStat& s) {
    BoardReading r;
    r.ok = ok;
    if (!ok) return done(r);
    if (design == 1) {
      const long long wins = s.StatX[2], losses = s.StatX[3];
      // Rounded share of losses: 30 wins and 10 losses give 25; none of either give 0 instead of a
      // division by zero.
      r.value = wins + losses == 0 ? 0 : std::llround(100.0 * static_cast<double>(losses) / static_cast<double>(wins + losses));
    } else {
      r.value = s.StatX[0];
    }
    done(r);
  };
  auto fromCount = [done](std::optional<long long> n) {
    BoardReading r;
    r.ok = n.has_value();
    r.value = n;
    done(r);
  };
  switch (design) {
    case 1:
    case 2: club.ReadStats(fromStats); break;
    case 3:
    case 4:
    case 5: {
      const int table = design == 3 ? online::kDesktopTable : design == 4 ? online::kMobileTable : online::kAccountTable;
      club.ReadTopTen(table, [done](bool ok, const std::array<online::TZelRecord, 10>& rows) {
        BoardReading r;
        r.ok = ok;
        // An empty first row leaves value unset while ok stays true.
        if (ok && !rows[0].Empty()) {
          r.value = rows[0].Score;
          r.nick = rows[0].Nick;
          r.flagCode = rows[0].Country;
        }
        done(r);
      });
      break;
    }
    case 6: club.ReadBalance(online_->Account().user.Nick, fromCount); break;
    default: club.ReadMemberCount(fromCount); break;
  }
}

void MainWindow::ChangeWindowSize(int size) {
  // The cached pictures are of the old size, so the cache is cleared before the layout; the table
  // pictures reload in the background only if they were loaded before.
  settings_.WindowSize = static_cast<std::uint8_t>(size);
  ClearPictureCache();
  ApplySize();
  if (picturesLoaded_) LoadTablePicturesInBackground();  // small or big pictures for the new size
}

void MainWindow::ShowAbout() {
  adapter_->PlayNow(QStringLiteral("WOpenFo"));
  QMessageBox::about(this, Tr(Msg::PopupAbout),
                     QStringLiteral("<h3>Belvane</h3><p>%1</p><p>%2 %3</p>")
                         .arg(Tr(Msg::AboutGame).toHtmlEscaped(), Tr(Msg::AboutVersion).toHtmlEscaped(),
                              QCoreApplication::applicationVersion().toHtmlEscaped()));
}

void MainWindow::LoadTablePicturesInBackground() {
  // Decoding and scaling the packages' pictures takes seconds at the big sizes: a worker does
  // it on copies, and the window keeps the old pictures (scaled) until the new ones are in.
  // A later change makes an earlier result stale.
  const int generation = ++pictureGeneration_;
  // The worker gets copies of the settings, the folder and the pixel ratio; it does not touch the
  // window.
  Settings wanted = settings_;
  const QString dir = QString::fromStdString(programDir_.string()) + QLatin1Char('/');
  const double dpr = devicePixelRatioF();
  QPointer<MainWindow> self(this);
  QThreadPool::globalInstance()->start([self, wanted, dir, generation, dpr]() mutable {
    // Notices are collected and shown afterwards on the UI thread, where Qt widgets must be used.
    auto notices = std::make_shared<QStringList>();
    PictureSources sources;
    sources.programDir = dir;
    sources.ownPicture = [](const QString& name) { return LoadPictureImage(name); };
    sources.ownVector = [](const QString& name) { return LoadVectorPicture(name); };
    sources.devicePixelRatio = dpr;
    sources.notice = [notices](const QString& text) { notices->append(text); };
    auto cards = std::make_shared<TCardPictures>();
    auto background = std::make_shared<QImage>();
    LoadCardFaces(wanted, *cards, sources);
    LoadBackground(wanted, wanted.TableDesign == 1, *background, sources);
    QMetaObject::invokeMethod(qApp, [self, wanted, cards, background, notices, generation] {
      // The window has gone, or a later load raised the generation: this result is dropped.
      if (!self || generation != self->pictureGeneration_) return;
      self->cards_ = std::move(*cards);
      self->background_ = std::move(*background);
      // The loaders' fallbacks (a missing package) hold for the settings too.
      self->settings_.CardSet = wanted.CardSet;
      self->settings_.DeckBack = wanted.DeckBack;
      self->settings_.BackgroundSet = wanted.BackgroundSet;
      self->settings_.BackgroundColour = wanted.BackgroundColour;
      self->table_->SetPictureHolders(&self->cards_, &self->background_);
      self->table_->Relayout();
      // Each notice the loaders collected is shown over the window.
      for (const QString& text : *notices) ShowNotice(self, text);
    }, Qt::QueuedConnection);
  });
}

void MainWindow::ShowOptions() {
  OptionsEffects fx;
  fx.packageServer = online_->Web().Addresses().club;
  fx.programDir = QString::fromStdString(programDir_.string()) + QLatin1Char('/');
  // The table's holders follow the dialog when the table has been shown in this run; before
  // that a choice is still loaded once, into scratch holders, so that a missing package is
  // told and the settings fall back now rather than at the next game.
  const auto sources = [this] {
    PictureSources src;
    src.programDir = QString::fromStdString(programDir_.string()) + QLatin1Char('/');
    src.ownPicture = [](const QString& name) { return LoadPictureImage(name); };
    src.ownVector = [](const QString& name) { return LoadVectorPicture(name); };
    src.devicePixelRatio = devicePixelRatioF();
    src.notice = [this](const QString& text) {
      QWidget* over = QApplication::activeModalWidget();
      ShowNotice(over ? over : this, text);
    };
    return src;
  };
  // Before the first table a choice loads into scratch holders that are thrown away, only so a
  // missing package is told and the settings fall back; after it the live holders are refilled,
  // and the generation is raised so a background load cannot overwrite them.
  fx.reloadCardFaces = [this, sources] {
    if (!picturesLoaded_) {
      TCardPictures scratch;
      return LoadCardFaces(settings_, scratch, sources());
    }
    ++pictureGeneration_;
    const bool ok = LoadCardFaces(settings_, cards_, sources());
    table_->SetPictureHolders(&cards_, &background_);
    return ok;
  };
  fx.reloadCardBacks = [this, sources] {
    if (!picturesLoaded_) {
      TCardPictures scratch;
      // The backs depend on the face width, so the scratch holder takes the width of the chosen
      // card set.
      scratch.WideFaces = IsWideFaced(settings_.CardSet);
      return LoadCardBacks(settings_, scratch, sources());
    }
    ++pictureGeneration_;
    const bool ok = LoadCardBacks(settings_, cards_, sources());
    table_->SetPictureHolders(&cards_, &background_);
    return ok;
  };
  fx.reloadBackground = [this, sources] {
    if (!picturesLoaded_) {
      QImage scratch;
      return LoadBackground(settings_, settings_.TableDesign == 1, scratch, sources());
    }
    ++pictureGeneration_;
    const bool ok = LoadBackground(settings_, settings_.TableDesign == 1, background_, sources());
    table_->SetPictureHolders(&cards_, &background_);
    return ok;
  };
  fx.playSound = [this](const QString& name) { adapter_->PlayNow(name); };
  fx.openPassport = [this] {
    // Over the options dialog, which is modal itself.
    QWidget* over = QApplication::activeModalWidget();
    // Run with exec, so it blocks until the passport dialog closes.
    TFormServerInfo passport(settings_, over ? over : this);
    passport.exec();
  };
  // Whatever changed, the table is laid out and redrawn and the menu rereads the club afterwards.
  fx.changed = [this](OptionsChange change) {
    switch (change) {
      case OptionsChange::Music:
        if (settings_.MusicOn) MenuMusic::Instance().Start();
        else MenuMusic::Instance().Stop();
        break;
      case OptionsChange::WindowSize:
        ChangeWindowSize(settings_.WindowSize);
        break;
      case OptionsChange::ClubAddress:
        online_->ClubAddressChanged();
        // The new club's music and station list.
        music_->SetPlaylistPage(online_->Web().Addresses().playlist);
        music_->LoadPlaylist();
        radio_->LoadRadioState(online_->Web().Addresses().radioList);
        break;
      case OptionsChange::RadioList:
        radio_->LoadRadioState(online_->Web().Addresses().radioList);
        break;
      case OptionsChange::Language:
        SetLanguage(settings_.Language);
        UseQtTranslations(settings_.Language);
        UseFontStandInsFor(settings_.Language);
        Relabel();
        break;
      default:
        break;
    }
    table_->Relayout();
    table_->ViewChanged();
    if (menu_) menu_->reloadClub();
  };
  ShowOptionsDialog(this, settings_, fx);
  // After ShowOptionsDialog returns the menu rereads the club once more.
  if (menu_) menu_->reloadClub();
}

// Gives every popup item its text in the current language; Exit to menu shows Esc, the table's own
// key for it.
void MainWindow::Relabel() {
  actGeneralCount_->setText(Tr(Msg::PopupGeneralScore));
  actExitToMenu_->setText(Tr(Msg::PopupExitToMenu) + QStringLiteral("\tEsc"));
  actChangeName_->setText(Tr(Msg::PopupChangeName));
  actSpeed_->setText(Tr(Msg::PopupSpeed));
  actHelp_->setText(Tr(Msg::PopupHelp));
  actHint_->setText(Tr(Msg::PopupHint));
  actReview_->setText(Tr(Msg::PopupDealReview));
  for (auto& [action, message] : laterItems_) action->setText(Tr(message));
}

void MainWindow::ChangeName() {
  if (!st_.TableActive || dialog_ || InputBlocked()) return;
  QString name = QString::fromStdString(st_.PlayerName);
  // The current password, decoded; empty when it cannot be decoded.
  QString password = QString::fromStdString(DecodePassword(session_.PasswordField()).value_or(std::string()));
  if (!ShowChangeNameDialog(this, name, password)) return;
  std::optional<FileProblem> problem;
  if (!session_.ChangeName(name.trimmed().toStdString(), password.toStdString(), &problem)) {
    if (problem) TellProblem(*problem);
    return;
  }
  const QString newName = QString::fromStdString(st_.PlayerName);
  // The plate of seat 4 takes the new name only when its colour mark is 'y'.
  if (table_->View().plates[4].colour == QLatin1Char('y')) {
    table_->View().plates[4].text = newName;
    table_->ViewChanged();
  }
  ShowNotice(this, ChangedNameText(newName));
}

// A tournament game waits for the table's record, an account game for the rating settlement, any
// other writes history and club at once; the table shows as waiting until then.
void MainWindow::RecordResult() {
  if (!st_.ResultReady) return;
  recorder_->FinishGifRecording();
  table_->View().waiting = true;
  table_->ViewChanged();
  if (st_.GameMode == GameMode::Tournament) {
    RecordTournamentResult();
    return;
  }
  if (st_.GameMode == GameMode::Account) {
    // settling_ keeps a second click from starting a second settlement, and keeps ReturnToMenu
    // from abandoning the rated game meanwhile.
    if (settling_) return;
    settling_ = true;
    ReportFinishedGame();
    // The settlement (and a completed cycle's entry) first: the history line carries the
    // account's rating after it.
    QPointer<MainWindow> self(this);
    online_->SettleRatedGame(st_.GameScore, st_.ScoreAfter, [self](OnlineController::Settled s) {
      if (!self) return;
      self->settling_ = false;
      self->session_.SetAccountRating(s.rating);
      // Taken before RecordResult, for the end-of-game window.
      const long long scoreAfter = self->st_.ScoreAfter;
      const RecordOutcome out = self->session_.RecordResult(NowStamp());
      self->table_->View().waiting = false;
      self->table_->ViewChanged();
      if (out.historyProblem) self->TellProblem(*out.historyProblem);
      // A place below 1 opens no end-of-game window: straight back to the menu.
      if (s.place < 1) return self->ReturnToMenu();
      // Places above 99 show as 99.
      const int place = static_cast<int>(std::min<long long>(s.place, 99));
      self->adapter_->PlayNow(TFormEndGame::SoundFor(place, SeriesKind::OnlineAccount));
      auto* d = new TFormEndGame(place, static_cast<int>(scoreAfter), SeriesKind::OnlineAccount, self, s.prize);
      self->OpenDialog(d, [self](QDialog*) {
        if (self) self->ReturnToMenu();
      });
    });
    return;
  }
  ReportFinishedGame();
  // Taken before RecordResult, as the dialog's callback runs later.
  const bool lan = st_.LanGame;
  const long long cycleScore = st_.ScoreAfter;
  const RecordOutcome out = session_.RecordResult(NowStamp());
  table_->View().waiting = false;
  table_->ViewChanged();
  if (out.historyProblem) TellProblem(*out.historyProblem);
  if (out.clubProblem) TellProblem(*out.clubProblem);
  // Within a series a won or lost game has its sound (a score of 0 has none), then the menu
  // returns.
  if (!out.seriesEnd) {
    if (st_.GameScore > 0) adapter_->PlayNow(QStringLiteral("WKoGood"));
    if (st_.GameScore < 0) adapter_->PlayNow(QStringLiteral("WKoBads"));
    ReturnToMenu();
    return;
  }
  adapter_->PlayNow(TFormEndGame::SoundFor(out.place, SeriesKind::LocalClub));
  auto* d = new TFormEndGame(out.place, st_.ScoreAfter, SeriesKind::LocalClub, this);
  OpenDialog(d, [this, lan, cycleScore](QDialog*) {
    // A desktop cycle may enter the club's desktop score table under the passport; a rated
    // account's cycles go to the account table instead, LAN games to none.
    if (lan || online_->Account().state == 3) return ReturnToMenu();
    OpenResultWindow(cycleScore);
  });
}

void MainWindow::OpenResultWindow(long long cycleScore) {
  auto* w = new TFormServerWrite(online_->Club(), settings_, cycleScore, this);
  w->notice = [this](const QString& text) { Tell(text); };
  // The passport dialog opens over the result window; an accepted passport is saved at once.
  w->openPassport = [this, w] {
    TFormServerInfo passport(settings_, w);
    if (passport.exec() == QDialog::Accepted)
      if (auto problem = SaveSettings(programDir_, settings_, club_.StartCheckFailed())) TellProblem(*problem);
  };
  OpenDialog(w, [this](QDialog*) { ReturnToMenu(); });
}

void MainWindow::ReportFinishedGame() {
  online::FinishedGame game;
  game.kind = st_.GameMode == GameMode::Tournament ? online::FinishedKind::Tournament
              : st_.LanGame                        ? online::FinishedKind::Lan
                                                   : online::FinishedKind::AgainstComputer;
  game.gameNumber = st_.GameNumber;
  game.gameScore = st_.GameScore;
  game.lanSeat = st_.LanSeat;
  game.onlineSeat = st_.OnlineSeat;
  // Counters for the club's statistics, sent only when Reportable allows.
  const std::array<long long, 12> counters = online::GameCounters(game);
  // Fire and forget: a report the club does not take is not told.
  if (online::Reportable(counters)) online_->Club().ReportGame(counters, [](bool) {});
}

void MainWindow::RecordTournamentResult() {
  if (settling_) return;
  settling_ = true;
  ReportFinishedGame();
  QPointer<MainWindow> self(this);
  // tableGame_ calls back when the table's record is ready; the history is written only then.
  tableGame_->PrepareRecord([self] {
    if (!self) return;
    self->settling_ = false;
    const RecordOutcome out = self->session_.RecordResult(NowStamp());
    self->table_->View().waiting = false;
    self->table_->ViewChanged();
    if (out.historyProblem) self->TellProblem(*out.historyProblem);
    self->ReturnToMenu();
    self->online_->OpenTournament();  // the lobby again
  });
}

// Ends every kind of game, calling each End whatever was playing; an unsettled rated game is
// abandoned, but not while its settlement runs.
void MainWindow::ReturnToMenu() {
  recorder_->FinishGifRecording();
  if (!settling_) online_->AbandonRatedGame();
  lan_->End();  // a LAN game closes its connections
  tableGame_->End();  // and so does a table of the tournament
  session_.Close();
  queue_->Clear();
  playTimer_.stop();
  table_->ResetView();
  ShowMenu();
}

void MainWindow::LeaveGame() {
  if (!InGame() || dialog_) return;
  // Leaving is asked first, with the loss it brings; a problem from Forfeit is told.
  if (!Ask(Tr(Msg::AskLeaveToMenu) + QLatin1Char('\n') + LossText())) return;
  if (auto problem = session_.Forfeit()) TellProblem(*problem);
  ReturnToMenu();
}

// After failed start checks the window closes without a question or a save; otherwise a running
// game is confirmed, then radio state and settings are saved and the game is forfeited.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (checksFailed_) {
    event->accept();
    return;
  }
  const bool game = InGame();
  if (game) {
    adapter_->PlayNow(QStringLiteral("WOpenFo"));
    if (!Ask(Tr(Msg::AskLeaveGame) + QLatin1Char('\n') + LossText())) {
      event->ignore();
      return;
    }
  }
  MenuMusic::Instance().Stop();
  // A recording of the game is written whole while the window goes (the recorder waits).
  recorder_->FinishGifRecording();
  // Before Initialize nothing was read, so nothing is written over the files.
  if (initialized_ && !radio_->SaveRadioState())
    TellProblem(FileProblem{Msg::FileDiskWriteError, radio_->StateFilePath().toStdString()});
  if (initialized_)
    if (auto problem = SaveSettings(programDir_, settings_, club_.StartCheckFailed())) TellProblem(*problem);
  if (game) {
    if (auto problem = session_.Forfeit()) TellProblem(*problem);
  }
  playTimer_.stop();
  queue_->Clear();
  event->accept();
}

QString MainWindow::LossText() const {
  // A club record is forfeited by leaving: say whose.
  if (IsClubRecord(st_.GameMode))
    return Tr(Msg::LeaveForfeitsRecord).arg(QString::fromStdString(st_.PlayerName).trimmed());
  return Tr(Msg::AllDataLost);
}

bool MainWindow::Ask(const QString& text) {
  // The game stands still while the question is open.
  asking_ = true;
  // When ask_ is set it answers instead of the message box; No is the box's default.
  const bool yes = ask_ ? ask_(text)
                        : QMessageBox::question(this, QStringLiteral("Belvane"), text,
                                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
  asking_ = false;
  return yes;
}

void MainWindow::Tell(const QString& text) {
  // When tell_ is set it takes the text instead of the warning box.
  if (tell_) {
    tell_(text);
    return;
  }
  QMessageBox::warning(this, QStringLiteral("Belvane"), text);
}

void MainWindow::TellProblem(const FileProblem& p) {
  // The file problem becomes text in the current language.
  Tell(QString::fromStdString(FileProblemText(p, [](Msg m) { return Text(m); })));
}

}  // namespace belvane
