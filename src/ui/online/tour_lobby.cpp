// The tournament lobby and its top ten (see tour_lobby.h).
#include "ui/online/tour_lobby.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QVBoxLayout>

#include "net/table_codec.h"
#include "ui/common/hint_balloon.h"
#include "ui/common/menu_words.h"
#include "ui/common/notice_dialog.h"
#include "ui/online/online_account.h"
#include "ui/resources/assets.h"

namespace belvane {
namespace {

using online::SeatAction;
using online::TourKey;
using online::TZelClient;

// Side in pixels of the player picture in the panel.
constexpr int kPanelPicture = 100;
constexpr int kLampSide = 40;
// Interval in milliseconds of the full refresh of tables and server info.
constexpr int kRefreshMs = 10000;
// Interval in milliseconds at which Watch checks for a broken table connection.
constexpr int kWatchMs = 1000;

}  // namespace

// Wraps a callback for the tour client. pending_ goes up when the wrapper is made and down when it
// is called. The wrapper holds a weak copy of alive_, so after the destructor resets alive_ the
// callback returns without touching this.
template <typename F>
auto TFTour4::Guarded(F f) {
  ++pending_;
  std::weak_ptr<bool> alive = alive_;
  return [this, alive, f = std::move(f)](auto&&... args) {
    if (alive.expired()) return;
    --pending_;
    f(std::forward<decltype(args)>(args)...);
  };
}

// Builds the welcome line, the player panel, a grid of four seat buttons per tournament table, and
// the bottom row of lamp, address field and buttons. It then starts the refresh and the player's
// own data.
TFTour4::TFTour4(onlineqt::TourClient& tour, TourAccount account, std::string organiserNick, QWidget* parent)
    : QDialog(parent), tour_(tour), account_(std::move(account)), organiser_(std::move(organiserNick)) {
  setObjectName("TFTour4");
  setWindowTitle(Word(Msg::TourCaption));
  auto* outer = new QVBoxLayout(this);
  welcomeLine_ = new QLabel(this);
  welcomeLine_->setObjectName("LabelWelcome");
  welcomeLine_->setAlignment(Qt::AlignCenter);
  outer->addWidget(welcomeLine_);

  auto* middle = new QHBoxLayout;
  auto* panelColumn = new QVBoxLayout;
  picture_ = new QLabel(this);
  picture_->setObjectName("ImagePlayer");
  picture_->setFixedSize(kPanelPicture, kPanelPicture);
  panelColumn->addWidget(picture_);
  panel_ = new QLabel(this);
  panel_->setObjectName("PanelMyResults");
  panel_->setMinimumWidth(170);
  panel_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  panelColumn->addWidget(panel_, 1);
  middle->addLayout(panelColumn);

  auto* grid = new QGridLayout;
  const QString rules = Word(Msg::OptShortGame) + QStringLiteral(": ") + Word(Msg::WordYes);
  for (int t = 1; t <= online::kTourTables; ++t) {
    grid->addWidget(new QLabel(QStringLiteral("\u2116 %1").arg(t), this), t - 1, 0);
    for (int s = 1; s <= 4; ++s) {
      auto* b = new QPushButton(this);
      // The name is "ButtonT", the table number in two digits and a seat letter: table 3, seat 2
      // gives "ButtonT03b".
      b->setObjectName(QStringLiteral("ButtonT%1%2").arg(t, 2, 10, QLatin1Char('0')).arg(QChar('a' + s - 1)));
      SetHintBalloon(b, Word(Msg::TourRules), rules);
      b->setMinimumWidth(130);
      connect(b, &QPushButton::clicked, this, [this, t, s] { SeatClicked(t, s); });
      // Flat index (t-1)*4+s-1, which SeatButton also uses; table 2, seat 3 lands at 6.
      seats_[static_cast<std::size_t>((t - 1) * 4 + s - 1)] = b;
      grid->addWidget(b, t - 1, s);
    }
  }
  middle->addLayout(grid);
  outer->addLayout(middle);

  auto* bottom = new QHBoxLayout;
  lamp_ = new QLabel(this);
  lamp_->setFixedSize(kLampSide, kLampSide);
  // The lamp shows off until the first refresh finds the server on.
  DrawLamp(false);
  bottom->addWidget(lamp_);
  serverAddress_ = new QLineEdit(this);
  serverAddress_->setObjectName("EditServerAddress");
  serverAddress_->setMaxLength(64);
  // The address field is shown only to the organiser, and LearnOrganiser updates this once the
  // club names the organiser.
  serverAddress_->setVisible(Organiser());
  bottom->addWidget(serverAddress_);
  bottom->addStretch();
  topTen_ = new QPushButton(Word(Msg::WordTop10), this);
  refresh_ = new QPushButton(Word(Msg::ButtonRefresh), this);
  close_ = new QPushButton(Word(Msg::ButtonClose), this);
  // autoDefault is turned off so that Enter does not press any of these buttons.
  for (QPushButton* b : {topTen_, refresh_, close_}) {
    b->setAutoDefault(false);
    bottom->addWidget(b);
  }
  outer->addLayout(bottom);
  connect(topTen_, &QPushButton::clicked, this, [this] { ShowTopTen(); });
  connect(refresh_, &QPushButton::clicked, this, [this] {
    FullRefresh();
  });
  connect(close_, &QPushButton::clicked, this, [this] { close(); });

  // Opening: a full refresh, the timers, and the player's own record.
  FullRefresh();
  // After the first FullRefresh, the timers refresh every 10 s and check the connection every
  // second.
  connect(&refreshTimer_, &QTimer::timeout, this, [this] { FullRefresh(); });
  connect(&watchTimer_, &QTimer::timeout, this, [this] { Watch(); });
  refreshTimer_.start(kRefreshMs);
  Unseat();
  // Cleared before the watch timer starts, so Watch does not react to a failure left from before.
  lanConnectFailed_ = false;
  watchTimer_.start(kWatchMs);
  BuildOwnRecord();
  FetchPanelPicture();
}

// Resetting alive_ expires every weak copy held by Guarded and TFormTourTop10-style callbacks, so
// replies arriving after destruction are ignored.
TFTour4::~TFTour4() { alive_.reset(); }

QString TFTour4::WelcomeText() const { return welcomeLine_->text(); }
// The pixel size that ApplyRefresh last set from the welcome text.
int TFTour4::WelcomeHeight() const { return welcomeLine_->font().pixelSize(); }
QString TFTour4::PanelText() const { return panel_->text(); }
QPixmap TFTour4::PanelPicture() const { return picture_->pixmap(); }

// A notice_ hook, when set, takes the text in place of the notice dialog.
void TFTour4::Notice(const QString& text) {
  if (notice_) notice_(text);
  else ShowNotice(this, text);
}

void TFTour4::Sound(const char* name) {
  if (sound_) sound_(name);
}

// Fills own_ from the account, then chains the rating read into a place read by score. If the
// rating read fails, the values stay 0 and the place is still asked for score 0. DrawPanel at the
// end draws at once with an empty place.
void TFTour4::BuildOwnRecord() {
  own_ = TZelClient{};
  own_.Nick = account_.nick;
  own_.Country = account_.country1;
  own_.City = account_.city;
  // Uses the first character of the account's sex, or 'M' when it is empty.
  own_.Sex = account_.sex.empty() ? 'M' : account_.sex[0];
  tour_.ReadTourRating(account_.nick, Guarded([this](std::optional<TZelClient> r) {
    if (r) {
      own_.Score = r->Score;
      own_.Kon = r->Kon;
      own_.Rating = r->Rating;
    }
    tour_.ReadTourPlace(TourKey::Score, own_.Score, Guarded([this](std::optional<long long> p) {
      place_ = p;
      placeRead_ = true;
      DrawPanel();
    }));
  }));
  // Until this reply arrives, own_.IP stays empty; TakeSeat compares it with the earlier seats'
  // addresses.
  tour_.ReadExternalAddress(Guarded([this](std::optional<std::string> ip) {
    if (ip) own_.IP = *ip;
  }));
  DrawPanel();
}

void TFTour4::DrawPanel() {
  // The place is empty before the first reply, a number on success, and "No Connect" when the read
  // fails.
  const QString place = !placeRead_ ? QString() : place_ ? QString::number(*place_) : Word(Msg::NoConnect);
  panel_->setText(Word(Msg::AccPageMyResults) + QStringLiteral("\n\n") + Word(Msg::WordNick) + QStringLiteral(": ") +
                  Qs(own_.Nick) + QLatin1Char('\n') + Word(Msg::WorldYourScore) + QStringLiteral(": ") +
                  QString::number(own_.Score) + QLatin1Char('\n') + Word(Msg::WorldYourPlace) + QStringLiteral(": ") +
                  place + QLatin1Char('\n') + Word(Msg::WordRating) + QStringLiteral(": ") +
                  QString::number(own_.Rating) + QLatin1Char('\n') + Word(Msg::TourGame) + QStringLiteral(": ") +
                  QString::number(own_.Kon) + QLatin1Char('\n') + Word(Msg::WordCity) + QStringLiteral(": ") +
                  Qs(own_.City));
}

void TFTour4::FullRefresh() {
  // Both parts capture this generation. A stale reply returns before decrementing, so it cannot
  // disturb the fresh count of 2. ApplyRefresh runs once, when both current replies are in.
  const int generation = ++refreshGeneration_;
  refreshParts_ = 2;
  tour_.ReadTables(Guarded([this, generation](bool ok, online::TourTables tables) {
    if (generation != refreshGeneration_) return;
    tablesOk_ = ok;
    if (ok) tables_ = tables;
    if (--refreshParts_ == 0) ApplyRefresh();
  }));
  tour_.ReadServerInfo(Guarded([this, generation](std::optional<online::ServerInfo> info) {
    if (generation != refreshGeneration_) return;
    infoOk_ = info.has_value();
    // A failed info read sets the status to 'X', which keeps the server off in ApplyRefresh.
    status_ = info ? info->status : 'X';
    welcome_ = info ? info->welcome : std::string();
    if (info) LearnOrganiser(info->organiser);
    if (--refreshParts_ == 0) ApplyRefresh();
  }));
  // The panel is redrawn with a fresh place; score, games and rating were read at the opening.
  tour_.ReadTourPlace(TourKey::Score, own_.Score, Guarded([this](std::optional<long long> p) {
    place_ = p;
    placeRead_ = true;
    DrawPanel();
  }));
}

void TFTour4::ApplyRefresh() {
  const QString welcome = infoOk_ ? Qs(welcome_) : Word(Msg::NoConnect);
  QFont font = welcomeLine_->font();
  // The welcome text's own content decides the font height, which WelcomeHeight then reports.
  font.setPixelSize(online::WelcomeFontHeight(welcome.toStdString()));
  welcomeLine_->setFont(font);
  welcomeLine_->setText(welcome);
  if (tablesOk_) {
    // The first table supplies the game server. The port base is one less than its port, so table
    // t connects to basePort_+t; with port 5001, table 3 uses 5003.
    gameServer_ = tables_[0].IP;
    basePort_ = tables_[0].Port - 1;
  }
  // The server counts as on only when both reads succeeded and the status is 'Y'.
  const bool on = tablesOk_ && infoOk_ && status_ == 'Y';
  // A player seated while the server is off gets his own seat cleared, and the connection is
  // closed without a Leave frame.
  if (ownTable_ != 0 && !on) {
    ClearSeats(ownTable_, ownSeat_, ownSeat_, 'M');
    CloseTableConnection(false);
    Unseat();
  }
  // A seat 1 left free ends the table's waiting: the player no longer counts as seated there.
  if (ownTable_ != 0 && tables_[static_cast<std::size_t>(ownTable_ - 1)].Seats[0].Free()) {
    CloseTableConnection(false);
    Unseat();
  }
  for (int t = 1; t <= online::kTourTables; ++t) {
    for (int s = 1; s <= 4; ++s) {
      QPushButton* b = SeatButton(t, s);
      if (!on) {
        b->setText(Word(Msg::TourServerOff));
        b->setEnabled(false);
        continue;
      }
      // SeatRule decides each button's kind, nick, rating and whether it is enabled, using the
      // player's own table and seat.
      const online::SeatButton rule = online::SeatRule(tables_[static_cast<std::size_t>(t - 1)], t, s, ownTable_, ownSeat_);
      switch (rule.kind) {
        case online::SeatButton::Kind::Taken:
          b->setText(Qs(rule.nick) + QStringLiteral(" : ") + QString::number(rule.rating));
          break;
        case online::SeatButton::Kind::LogOff: b->setText(Word(Msg::TourLogOff)); break;
        case online::SeatButton::Kind::TakePlace: b->setText(Word(Msg::TourTakePlace)); break;
        case online::SeatButton::Kind::Free: b->setText(Word(Msg::TourFree)); break;
        case online::SeatButton::Kind::ServerOff: b->setText(Word(Msg::TourServerOff)); break;
      }
      b->setEnabled(rule.enabled);
    }
  }
  DrawLamp(on);
  // While seated with the server on, Top 10, Refresh and Close are disabled; closeEvent and reject
  // also refuse to close.
  const bool locked = ownTable_ != 0 && on;
  for (QPushButton* b : {topTen_, refresh_, close_}) b->setEnabled(!locked);
}

void TFTour4::SeatClicked(int table, int seat) {
  // Clicks are ignored while a join or leave reply is pending. Clicking the own seat leaves it, a
  // different seat is taken only when unseated, and anything else is ignored.
  if (seatChange_) return;
  if (ownTable_ == table && ownSeat_ == seat) LeaveSeat(table, seat);
  else if (ownTable_ == 0) TakeSeat(table, seat);
}

void TFTour4::TakeSeat(int table, int seat) {
  // Stays set until the join reply arrives or the address check refuses the seat.
  seatChange_ = true;
  auto join = [this, table, seat] {
    tour_.JoinTable(table, seat, SeatAction::Take, own_, Guarded([this, table, seat](online::JoinResult r) {
      seatChange_ = false;
      // On failure the sound plays and the seats are refreshed to show who holds them now.
      if (r != online::kJoined) {
        Sound("WWrongs");
        FullRefresh();
        return;
      }
      ownTable_ = table;
      ownSeat_ = seat;
      // linkState_ 1 means connecting; the connected handler sends the hello frame and moves it to
      // 2.
      linkState_ = 1;
      // A non-empty address typed by the organiser replaces the game server for this connection.
      if (Organiser() && !serverAddress_->text().trimmed().isEmpty())
        gameServer_ = serverAddress_->text().trimmed().toStdString();
      OpenTableConnection(table, seat);
      FullRefresh();
    }));
  };
  // Seat 1 has no earlier seats to check against.
  if (seat == 1) return join();
  // The same-address rule, against every seat before this one.
  auto left = std::make_shared<int>(seat - 1);
  auto refused = std::make_shared<bool>(false);
  for (int k = 1; k < seat; ++k) {
    tour_.ReadClient(table, k, Guarded([this, left, refused, join](std::optional<TZelClient> c) {
      // A failed read for a seat never refuses.
      if (c && online::SameAddressRefused(c->IP, own_.IP, gameServer_, Organiser())) *refused = true;
      if (--*left > 0) return;
      if (!*refused) return join();
      // On a refusal seatChange_ is cleared so that another seat can be tried.
      seatChange_ = false;
      Notice(Word(Msg::TourSameIp));
    }));
  }
}

void TFTour4::LeaveSeat(int table, int seat) {
  if (seat > 3) return;  // seat 4 cannot leave from the lobby
  seatChange_ = true;
  tour_.JoinTable(table, seat, SeatAction::Leave, online::VacantClient('X'),
                  Guarded([this, table, seat](online::JoinResult r) {
                    seatChange_ = false;
                    if (r != online::kJoined) {
                      Sound("WWrongs");
                      return;
                    }
                    // Leaving seat 1 clears seats 2 and 3, and leaving seat 2 clears seat 3. Seat
                    // 4 is never cleared here.
                    if (seat <= 2) ClearSeats(table, seat + 1, 3, 'M');
                    // true sends a Leave frame when the socket is still connected.
                    CloseTableConnection(true);
                    ownTable_ = ownSeat_ = 0;
                    FullRefresh();
                    linkState_ = 0;
                  }));
}

// Sends one Clear per seat in the range and ignores the replies.
void TFTour4::ClearSeats(int table, int from, int to, char sex) {
  for (int k = from; k <= to; ++k)
    tour_.JoinTable(table, k, SeatAction::Clear, online::VacantClient(sex), Guarded([](online::JoinResult) {}));
}

void TFTour4::Watch() {
  // The flag is set by a lost socket or an unsound frame, and the failure is handled on the next
  // timer tick.
  if (!lanConnectFailed_) return;
  lanConnectFailed_ = false;
  // The seat and every later one are given back before the notice waits for the player.
  if (ownTable_ != 0) ClearSeats(ownTable_, ownSeat_, 4, 'M');
  CloseTableConnection(false);
  Unseat();
  FullRefresh();
  Notice(Word(Msg::TourConnectionError));
}

void TFTour4::OpenTableConnection(int table, int seat) {
  // Any earlier socket is closed first, and the bytes from it are dropped.
  CloseTableConnection(false);
  received_.clear();
  socket_ = new QTcpSocket(this);
  QTcpSocket* s = socket_;
  // Signals are checked against socket_, so a socket that has since been replaced is ignored.
  connect(s, &QTcpSocket::connected, this, [this, s, seat] {
    if (s != socket_ || linkState_ != 1) return;
    s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const std::string hello = table::Encode(table::Frame{table::Connect{}, seat});
    s->write(hello.data(), static_cast<qint64>(hello.size()));
    linkState_ = 2;
  });
  connect(s, &QTcpSocket::readyRead, this, [this, s] {
    if (s == socket_) TableBytes();
  });
  // A loss counts only while connecting or connected (linkState_ 1 or 2), and it only sets the
  // flag for Watch.
  auto lost = [this, s] {
    if (s == socket_ && (linkState_ == 1 || linkState_ == 2)) lanConnectFailed_ = true;
  };
  connect(s, &QTcpSocket::disconnected, this, lost);
  connect(s, &QAbstractSocket::errorOccurred, this, lost);
  // The port is the base plus the table number, as set in ApplyRefresh.
  s->connectToHost(Qs(gameServer_), static_cast<quint16>(basePort_ + table));
}

// The socket is detached from this dialog's slots before closing, so its later signals cannot set
// lanConnectFailed_. It is deleted on disconnect, or aborted and deleted after 5 s.
void TFTour4::CloseTableConnection(bool sayLeave) {
  if (!socket_) return;
  QTcpSocket* s = socket_;
  socket_ = nullptr;
  s->disconnect(this);
  if (sayLeave && s->state() == QAbstractSocket::ConnectedState && ownSeat_ >= 1) {
    const std::string bye = table::Encode(table::Frame{table::Leave{}, ownSeat_});
    s->write(bye.data(), static_cast<qint64>(bye.size()));
  }
  connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
  QTimer::singleShot(5000, s, [s] {
    s->abort();
    s->deleteLater();
  });
  s->disconnectFromHost();
}

// Before the game only the deck matters; other frames (chat) are read past. Anything unsound
// counts as a broken connection.
void TFTour4::TableBytes() {
  // Bytes pile up in received_. A partial frame or deck returns and waits for the next readyRead.
  received_ += socket_->readAll();
  while (!received_.isEmpty()) {
    // A leading 'b' begins a deck of kDeckLength bytes; every other frame has the fixed
    // kFrameLength.
    if (received_.front() == 'b') {
      if (static_cast<std::size_t>(received_.size()) < table::kDeckLength) return;
      table::Decoder check(table::From::kServer);
      check.Feed(std::string_view(received_.constData(), table::kDeckLength));
      auto m = check.Next();
      if (!m || !std::holds_alternative<table::Deck>(*m)) {
        lanConnectFailed_ = true;
        return;
      }
      // The game starts: the seat is no longer the lobby's, and the window takes the table.
      TableHandOver h{socket_, ownTable_, ownSeat_, received_};
      socket_->disconnect(this);
      // With no parent, closing or deleting the dialog leaves the socket alive for the game.
      socket_->setParent(nullptr);
      socket_ = nullptr;
      received_.clear();
      // closeEvent and reject refuse while ownTable_ is nonzero; Unseat() is called before
      // close().
      Unseat();
      refreshTimer_.stop();
      watchTimer_.stop();
      auto start = onGameStart_;
      close();
      if (start) {
        start(h);
      } else {
        // With no game-start hook, the handed-over socket is aborted and freed.
        h.socket->abort();
        h.socket->deleteLater();
      }
      return;
    }
    if (static_cast<std::size_t>(received_.size()) < table::kFrameLength) return;
    // Valid frames other than the deck are dropped; an unsound one ends reading and flags the
    // connection as broken.
    if (!table::DecodeFrame(std::string_view(received_.constData(), table::kFrameLength), table::From::kServer)) {
      lanConnectFailed_ = true;
      return;
    }
    received_.remove(0, static_cast<qsizetype>(table::kFrameLength));
  }
}

void TFTour4::closeEvent(QCloseEvent* e) {
  if (ownTable_ != 0) {  // a seated player stays until he leaves his seat
    // Ignoring the event keeps the window open.
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);  // through reject()
}

// "Close", Esc and the window's own close all end here.
void TFTour4::reject() {
  // Refused while seated. Otherwise the timers stop and the socket closes without a Leave frame.
  if (ownTable_ != 0) return;
  refreshTimer_.stop();
  watchTimer_.stop();
  CloseTableConnection(false);
  QDialog::reject();
}

// The organiser, the player panel's picture, the lamp and "Top 10".

void TFTour4::LearnOrganiser(const std::string& clubOrganiser) {
  // The visibility of the address field is recomputed only when the organiser's name changes.
  if (clubOrganiser == clubOrganiser_) return;
  clubOrganiser_ = clubOrganiser;
  serverAddress_->setVisible(Organiser());
}

void TFTour4::FetchPanelPicture() {
  // Draws at once with the current picture, then again when the download arrives.
  DrawPanelPicture();
  DownloadPicture(tour_.Web(), account_.nick, Guarded([this](QImage picture) {
    ownPicture_ = picture;
    DrawPanelPicture();
  }));
}

void TFTour4::DrawPanelPicture() {
  picture_->setPixmap(PlayerPicture(ownPicture_, own_.Sex, kPanelPicture));
}

void TFTour4::DrawLamp(bool on) {
  // The same name serves as the object name and the picture to load.
  const char* name = on ? "GTourOn" : "GTourOff";
  const QString hint = on ? Word(Msg::TourServerOn) : Word(Msg::TourServerOff);
  lamp_->setObjectName(name);
  lamp_->setPixmap(LoadPicture(name, QSize(kLampSide, kLampSide)));
  lamp_->setToolTip(hint);
  lamp_->setAccessibleName(hint);
}

QDialog* TFTour4::ShowTopTen() {
  // A hook may supply its own viewer. If it gives null, a fresh top ten is opened window-modal
  // with open() and deleted on close.
  if (topTenViewer_) {
    if (QDialog* viewer = topTenViewer_()) return viewer;
  }
  auto* w = new TFormTourTop10(tour_, own_, this);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->open();
  return w;
}

// The top ten.

namespace {
// A key local to this file, separate from the viewer's variable of the same name, since both sit
// in anonymous namespaces.
TourKey lastTourKey = TourKey::Score;
constexpr TourKey kKeys[3] = {TourKey::Score, TourKey::Rating, TourKey::Games};
}  // namespace

// own_ is a copy of the player's record at opening, so the values used for the place do not change
// later.
TFormTourTop10::TFormTourTop10(onlineqt::TourClient& tour, TZelClient own, QWidget* parent)
    : QDialog(parent), tour_(tour), own_(std::move(own)) {
  setObjectName("TFormTourTop10");
  setWindowTitle(Word(Msg::TourTopTenCaption));
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(Word(Msg::TourTopTenHeading), this);
  heading->setAlignment(Qt::AlignCenter);
  layout->addWidget(heading);
  key_ = new QComboBox(this);
  key_->addItems({Word(Msg::WordScore), Word(Msg::WordRating), Word(Msg::WordGames)});
  layout->addWidget(key_);
  list_ = new QLabel(this);
  list_->setMinimumWidth(420);
  layout->addWidget(list_);
  rows_ = new QWidget(this);
  new QGridLayout(rows_);
  layout->addWidget(rows_);
  auto* placeRow = new QHBoxLayout;
  medal_ = new QLabel(this);
  medal_->setObjectName("ImageMedal");
  medal_->hide();
  placeRow->addWidget(medal_);
  place_ = new QLabel(this);
  placeRow->addWidget(place_, 1);
  layout->addLayout(placeRow);
  auto* ok = new QPushButton(Word(Msg::ButtonOk), this);
  layout->addWidget(ok, 0, Qt::AlignRight);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  int index = 0;
  for (int i = 0; i < 3; ++i)
    if (kKeys[i] == lastTourKey) index = i;
  // The key is preselected before the signal is connected, so only the Choose call below loads.
  key_->setCurrentIndex(index);
  connect(key_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0 && i < 3) Choose(kKeys[i]);
  });
  Choose(lastTourKey);
}

// Resetting alive_ makes the pending replies in Choose return at once.
TFormTourTop10::~TFormTourTop10() { alive_.reset(); }

// With no rows drawn, the label's text, such as "No Connect", is returned.
QString TFormTourTop10::ListText() const { return lines_.isEmpty() ? list_->text() : lines_.join(QLatin1Char('\n')); }
bool TFormTourTop10::MedalShown() const { return !medal_->isHidden() && !medal_->pixmap().isNull(); }

// Ten rows of place, flag, sex face, nick, city and value.
void TFormTourTop10::ShowRows(const std::array<online::TourTopRow, 10>& rows) {
  auto* grid = static_cast<QGridLayout*>(rows_->layout());
  while (QLayoutItem* item = grid->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  lines_.clear();
  int line = 0;
  for (const auto& r : rows) {
    // Skipped rows do not advance line, so the grid has no gaps, while the place shown still comes
    // from r.Place.
    if (r.Empty() || r.Nick == "#") continue;
    lines_ << QStringLiteral("%1. [%2] %3 %4 %5  %6")
                  .arg(r.Place)
                  .arg(Qs(r.Country), r.Sex == 'W' ? QStringLiteral("\u2640") : QStringLiteral("\u2642"), Qs(r.Nick),
                       Qs(r.City))
                  .arg(r.Value);
    auto* flag = new QLabel(rows_);
    flag->setPixmap(FlagPixmap(r.Country));
    flag->setToolTip(Qs(r.Country));
    auto* face = new QLabel(rows_);
    face->setPixmap(SexFace(r.Sex, 16));
    QLabel* cells[] = {new QLabel(QString::number(r.Place) + QLatin1Char('.'), rows_), flag, face,
                       new QLabel(Qs(r.Nick), rows_), new QLabel(Qs(r.City), rows_),
                       new QLabel(QString::number(r.Value), rows_)};
    for (int c = 0; c < 6; ++c) grid->addWidget(cells[c], line, c);
    ++line;
  }
}
QString TFormTourTop10::PlaceText() const { return place_->text(); }

// The key is stored for later dialogs. pending_ rises by two, one for each read; with no games it
// drops by one at once, because the place read is never sent.
void TFormTourTop10::Choose(TourKey key) {
  lastTourKey = key;
  const int generation = ++generation_;
  std::weak_ptr<bool> alive = alive_;
  pending_ += 2;
  tour_.ReadTourTop(key, [this, alive, generation](bool ok, std::array<online::TourTopRow, 10> rows) {
    if (alive.expired()) return;
    --pending_;
    // Stale replies still lower pending_ before they are dropped.
    if (generation != generation_) return;
    if (!ok) {
      // On failure the rows are cleared and the message label is shown; on success that label is
      // hidden.
      ShowRows({});
      list_->setText(Word(Msg::NoConnect));
      list_->show();
      return;
    }
    list_->clear();
    list_->hide();
    ShowRows(rows);
  });
  medal_->hide();
  // Without a tournament game the player has no place (the club would rank a 0 first).
  if (own_.Kon <= 0) {
    --pending_;
    place_->setText(Word(Msg::WorldYourPlace) + QStringLiteral(": -"));
    return;
  }
  // Picks the player's value for the key: Score, Rating, or Kon for Games.
  const long long value = key == TourKey::Score ? own_.Score : key == TourKey::Rating ? own_.Rating : own_.Kon;
  tour_.ReadTourPlace(key, value, [this, alive, generation](std::optional<long long> place) {
    if (alive.expired()) return;
    --pending_;
    if (generation != generation_) return;
    medal_->hide();
    if (!place) {
      place_->setText(Word(Msg::WorldYourPlace) + QStringLiteral(": ") + Word(Msg::NoConnect));
      return;
    }
    const QPixmap medal = MedalPicture(*place, QSize(50, 70));
    medal_->setPixmap(medal);
    // A null medal pixmap leaves the medal label hidden.
    medal_->setVisible(!medal.isNull());
    place_->setText(Word(Msg::WorldYourPlace) + QStringLiteral(": ") + QString::number(*place));
  });
}

}  // namespace belvane
