// The LAN game in the window: dialogs, session and transport, chat line and the game's end.
#include "ui/lan/lan_controller.h"

#include <QEvent>
#include <QTimer>

#include "app/club_file.h"
#include "netqt/qt_lan_transport.h"
#include "ui/common/menu_words.h"
#include "ui/lan/lan_chat_widget.h"
#include "ui/lan/lan_wait_dialog.h"
#include "ui/lan/lan_welcome_dialog.h"
#include "ui/table/presentation_queue.h"
#include "ui/table/table_widget.h"

namespace belvane {

namespace {
// How long an ended game's sockets may take to send their last bytes ("abort") and close.
constexpr int kRetireMs = 3000;

// Owns an ended game's transports and sessions. Retire keeps it alive through the shared_ptr
// captured by a timer lambda, and it is freed when that lambda is destroyed.
struct RetiredGame {
  std::unique_ptr<lan::QtHostTransport> hostTransport;
  std::unique_ptr<lan::QtGuestTransport> guestTransport;
  std::unique_ptr<lan::LanHost> host;
  std::unique_ptr<lan::LanGuest> guest;
};
}  // namespace

// The chat line and the server-wait label are children of the table widget. The event filter on
// the table keeps them placed when it resizes.
LanController::LanController(GameSession& session, Settings& settings, std::filesystem::path programDir,
                             TableWidget& table, PresentationQueue& queue, TableObserver& display,
                             LanWindowHooks hooks, QWidget* dialogParent)
    : QObject(dialogParent),
      ForwardingObserver(&display),
      session_(session),
      st_(session.State()),
      engine_(session.Engine()),
      settings_(settings),
      programDir_(std::move(programDir)),
      table_(table),
      queue_(queue),
      display_(display),
      hooks_(std::move(hooks)),
      dialogParent_(dialogParent) {
  chat_ = new ChatWidget(settings_, &table_);
  // Text goes to whichever session exists and is dropped when there is none.
  connect(chat_, &ChatWidget::sendRequested, this, [this](const QString& text) {
    if (lan::LanSession* s = Session()) s->SendChat(text.toStdString());
  });
  connect(chat_, &ChatWidget::openHandsToggled, this, &LanController::ToggleOpenHands);
  serverWait_ = new QLabel(&table_);
  serverWait_->setAlignment(Qt::AlignCenter);
  serverWait_->setWordWrap(true);
  serverWait_->setStyleSheet(QStringLiteral("color: #fff6c8; font-weight: bold; background: transparent;"));
  serverWait_->hide();
  table_.installEventFilter(this);
  Relayout();
}

// The session leaves first. Each transport is then detached from the session so that neither calls
// back into it afterwards.
LanController::~LanController() {
  if (lan::LanSession* s = Session()) s->Leave();
  if (hostTransport_) hostTransport_->SetSession(nullptr);
  if (guestTransport_) guestTransport_->SetSession(nullptr);
}

LanWelcomeDialog* LanController::Welcome() const { return welcome_; }
WaitDialog* LanController::Wait() const { return wait_; }

// The host session wins when both exist; with neither, the result is null.
lan::LanSession* LanController::Session() const {
  if (host_) return host_.get();
  return guest_.get();
}

// The deferred call makes the chat line use the layout the table computes in its own resize
// handler, not the previous one.
bool LanController::eventFilter(QObject* watched, QEvent* event) {
  // The table lays itself out in its own resize handler, which runs after this filter.
  if (watched == &table_ && event->type() == QEvent::Resize) QTimer::singleShot(0, this, &LanController::Relayout);
  return QObject::eventFilter(watched, event);
}

void LanController::Relayout() {
  chat_->Relayout(table_.Layout());
  if (serverWait_->isVisible()) serverWait_->raise();
}

// Modes 1 to 5 read the matching club slot for name and password; mode 6 uses the player name with
// no password. An open welcome dialog, an active game or a mode outside 1 to 6 leaves everything
// as it is.
void LanController::NewGame(int gameMode) {
  if (welcome_ || Active() || gameMode < 1 || gameMode > 6) return;
  QString name;
  QString password;
  if (gameMode <= 5) {
    const std::optional<ClubRecord> r = ReadRecord(ClubFilePath(programDir_, true), gameMode);
    if (!r || r->empty) return;  // an empty club slot does nothing
    name = QString::fromStdString(r->name);
    password = QString::fromStdString(DecodePassword(r->passwordField).value_or(std::string()));
  } else {
    name = QString::fromStdString(settings_.PlayerName);
  }
  gameMode_ = gameMode;
  auto* d = new LanWelcomeDialog(dialogParent_, gameMode, name, password, settings_);
  d->setAttribute(Qt::WA_DeleteOnClose);
  d->SetOutsideAddress(outside_, service_);
  connect(d, &LanWelcomeDialog::startRequested, this, &LanController::StartFromWelcome);
  welcome_ = d;
  d->open();
}

// Each transport is created before its session, and then the transport is bound back to that
// session. The engine's observer becomes the session's EngineObserver. The session's display is
// this controller, which forwards to the table display. If listening fails, Retire drops the
// half-built host and the player is told why. The chosen port is written to the settings before
// any connection is tried.
void LanController::StartFromWelcome() {
  if (!welcome_ || Active() || welcome_->LanRefusal()) return;
  name_ = welcome_->name();
  password_ = welcome_->password();
  // The name that travels in the handshake and on the host's plate: four characters of it.
  session_.Announce(GameModeOf(gameMode_), name_.toStdString());
  const quint16 port = welcome_->Port();
  settings_.LanPort = std::to_string(port);
  interruptPending_ = false;
  tableEntered_ = false;

  if (welcome_->Server()) {
    hostTransport_ = std::make_unique<lan::QtHostTransport>();
    host_ = std::make_unique<lan::LanHost>(engine_, session_.State(), *hostTransport_, static_cast<lan::LanEvents&>(*this));
    hostTransport_->SetSession(host_.get());
    if (!hostTransport_->Listen(port, listenAddress_)) {
      const QString why = hostTransport_->ErrorText();
      Retire();
      hooks_.tell(Word(Msg::ErrIncorrectPort) + QLatin1Char('\n') + why);
      return;
    }
    host_->SetDisplay(static_cast<TableObserver*>(this));
    engine_.SetObserver(&host_->EngineObserver());
    host_->StartHosting();
    OpenWait(Msg::WaitConnectOthers, false);
    return;
  }
  const QString address = welcome_->Address();
  settings_.LanAddress = address.toStdString();
  guestTransport_ = std::make_unique<lan::QtGuestTransport>();
  guest_ = std::make_unique<lan::LanGuest>(engine_, session_.State(), *guestTransport_, static_cast<lan::LanEvents&>(*this));
  guestTransport_->SetSession(guest_.get());
  guest_->SetDisplay(static_cast<TableObserver*>(this));
  engine_.SetObserver(&guest_->EngineObserver());
  guest_->StartJoining();
  OpenWait(Msg::WaitGame, true);
  guestTransport_->ConnectTo(address, port);
}

// The wait dialog sits over the welcome dialog while that is open. It starts with no guests, OK
// off and Cancel on. A guest's dialog also gets a check that reports a failed connection.
void LanController::OpenWait(Msg status, bool guest) {
  auto* d = new WaitDialog(welcome_ ? static_cast<QWidget*>(welcome_) : dialogParent_);
  d->setAttribute(Qt::WA_DeleteOnClose);
  d->SetStatus(status);
  d->SetJoined(0);
  d->SetButtons(false, true);
  if (guest) d->SetConnectFailed([this] { return guest_ && guest_->ConnectFailed(); });
  connect(d, &WaitDialog::okPressed, this, &LanController::HostOk);
  connect(d, &WaitDialog::cancelPressed, this, &LanController::WaitCancelled);
  wait_ = d;
  d->open();
}

// The pointer is cleared before Confirm runs, so any call that reaches here again during Confirm
// returns at once.
void LanController::ConfirmWelcome() {
  if (!welcome_) return;
  LanWelcomeDialog* d = welcome_;
  welcome_ = nullptr;
  d->Confirm();
}

// As with the welcome dialog, wait_ is cleared first, so re-entry during Close finds no dialog.
void LanController::CloseWait(bool started) {
  if (!wait_) return;
  WaitDialog* d = wait_;
  wait_ = nullptr;
  d->Close(started);
}

// Only a host whose session allows starting gets past this check. If the table cannot be entered
// or the game will not start, End takes the guests' seats and the menu returns.
void LanController::HostOk() {
  if (!host_ || !host_->MayStart()) return;
  CloseWait(true);
  ConfirmWelcome();
  tableEntered_ = hooks_.enterTable(gameMode_, name_, password_);
  chatFresh_ = true;
  chat_->SetInputEnabled(true);
  if (!tableEntered_ || !host_->StartGame()) {
    // The record could not be read: the guests lose their seats and the menu comes back.
    End();
    hooks_.leaveTable();
  }
}

// Leave is sent before Retire moves the session away; afterwards the dialog closes as not started.
void LanController::WaitCancelled() {
  if (lan::LanSession* s = Session()) s->Leave();
  Retire();
  CloseWait(false);
}

// Leave and Retire happen only while a game is active. The hiding, the closing and the flag resets
// happen on every call, and clearing interruptPending_ cancels a pending interrupt message.
void LanController::End() {
  if (Active()) {
    if (lan::LanSession* s = Session()) s->Leave();
    Retire();
  }
  CloseWait(false);
  chat_->hide();
  serverWait_->hide();
  tableEntered_ = false;
  interruptPending_ = false;
}

// The engine is handed back to the table display before the sessions move away, so it no longer
// reports to them. The transports are detached and everything is moved into a RetiredGame. That
// game lives for kRetireMs, 3000 ms, so the sockets can send their last bytes before they are
// destroyed.
void LanController::Retire() {
  if (!Active() && !hostTransport_ && !guestTransport_) return;
  engine_.SetObserver(&display_);
  auto game = std::make_shared<RetiredGame>();
  if (hostTransport_) hostTransport_->SetSession(nullptr);
  if (guestTransport_) guestTransport_->SetSession(nullptr);
  game->hostTransport = std::move(hostTransport_);
  game->guestTransport = std::move(guestTransport_);
  game->host = std::move(host_);
  game->guest = std::move(guest_);
  QTimer::singleShot(kRetireMs, this, [game] {});
}

// ---- Session events --------------------------------------------------------------------

void LanController::GuestsChanged(int guests, bool mayStart) {
  // OK is enabled exactly when the session may start, and Cancel exactly when it may not.
  if (!wait_) return;
  wait_->SetJoined(guests);
  wait_->SetButtons(mayStart, !mayStart);
}

// The guest's counterpart of HostOk: it closes the dialogs, enters the table and opens the chat
// for the new record.
void LanController::Seated(int) {
  CloseWait(true);
  ConfirmWelcome();
  tableEntered_ = hooks_.enterTable(gameMode_, name_, password_);
  chatFresh_ = true;
  chat_->SetInputEnabled(true);
}

void LanController::ConnectFailed() {
  // Swallowed: the wait dialog's one-second check says that no game answers.
}

// Only received lines play the sound; the player's own echoed lines arrive silently.
void LanController::ChatLine(int seatDigit, const std::string& utf8Text, bool received) {
  if (received) hooks_.playSound(QStringLiteral("WToMenK"));
  chat_->AddChatLine(seatDigit, QString::fromStdString(utf8Text));
}

// The flag lets End, or a second report, cancel the message before the deferred call runs.
void LanController::GameInterrupted() {
  interruptPending_ = true;
  // Not inside the socket's handler: the message box waits for the player.
  QTimer::singleShot(0, this, [this] {
    if (!interruptPending_) return;
    interruptPending_ = false;
    hooks_.playSound(QStringLiteral("WWrongs"));
    hooks_.interrupted(Word(Msg::LanOneOfPlayers) + QLatin1Char(' ') + Word(Msg::LanHasInterrupted) +
                       QLatin1Char('\n') + Word(Msg::LanPressOkForMenu));
  });
}

// The condition is checked again in the deferred call, because the table or the flags may change
// before it runs.
void LanController::ConnectionClosed() {
  chat_->SetInputEnabled(false);
  // Seated, but the game never got onto the table (the record could not be read): back to
  // the menu rather than a table that waits for nothing.
  if (tableEntered_ && !st_.TableActive && !interruptPending_) {
    QTimer::singleShot(0, this, [this] {
      if (tableEntered_ && !st_.TableActive && !interruptPending_) hooks_.leaveTable();
    });
  }
}

// At most the last 100 refusal reasons are kept; a 101st drops the oldest.
void LanController::Refused(const std::string& why) {
  refusals_.push_back(why);
  if (refusals_.size() > 100) refusals_.erase(refusals_.begin());
}

// ---- Display hooks of a LAN table ------------------------------------------------------

void LanController::TableCleared() {
  // Queued so that the wait label disappears in the presentation's order, together with the
  // cleared table.
  ForwardingObserver::TableCleared();
  queue_.Push([this] {
    serverWait_->hide();
    return 0;
  });
}

void LanController::ChatShown(bool clear) {
  ForwardingObserver::ChatShown(clear);
  // Cleared once, when a record's first game comes onto the table; the later deals of that
  // game keep what the players said. At once, not in the presentation's order: lines that
  // arrive while the table still shows earlier steps must not be wiped by a late clear.
  if (clear && chatFresh_) chat_->Clear();
  // Cleared after every show, so later deals of the same record never clear again.
  chatFresh_ = false;
  chat_->Relayout(table_.Layout());
  chat_->show();
  chat_->raise();
}

// Seats outside 1 to 4 are ignored. Hands 1 to 3 of the view are emptied and the label covers the
// host's hand area. Its font is 18 scaled and at least 10 pixels, so scale 0.5 gives 10 rather
// than 9.
void LanController::AwaitingDeck(int hostLocalSeat) {
  ForwardingObserver::AwaitingDeck(hostLocalSeat);
  if (hostLocalSeat < 1 || hostLocalSeat > 4) return;
  queue_.Push([this, hostLocalSeat] {
    for (int seat = 1; seat <= 3; ++seat) table_.View().hands[static_cast<std::size_t>(seat)] = ViewHand{};
    table_.ViewChanged();
    serverWait_->setText(Word(Msg::ExpectationOfServer));
    serverWait_->setGeometry(table_.Layout().hand[static_cast<std::size_t>(hostLocalSeat)]);
    QFont f = serverWait_->font();
    f.setPixelSize(std::max(10, static_cast<int>(18 * table_.Layout().scale.s)));
    serverWait_->setFont(f);
    serverWait_->show();
    serverWait_->raise();
    return 0;
  });
}

// Works only while a table is active. Hands 1 to 3 of the view turn face up or down to follow the
// engine's new OpenHands flag.
void LanController::ToggleOpenHands() {
  if (!st_.TableActive) return;
  engine_.SetOpenHands(!st_.OpenHands);
  for (int seat = 1; seat <= 3; ++seat) table_.View().hands[static_cast<std::size_t>(seat)].faceUp = st_.OpenHands;
  table_.ViewChanged();
}

}  // namespace belvane
