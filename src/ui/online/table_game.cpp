// The online table in the window: connection, session, clocks, chat, seating and pictures.
#include "ui/online/table_game.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QTcpSocket>

#include "app/history_file.h"
#include "ui/common/menu_words.h"
#include "ui/lan/lan_chat_widget.h"
#include "ui/online/online_account.h"
#include "ui/online/seat_pictures.h"
#include "ui/resources/assets.h"
#include "ui/table/table_widget.h"

namespace belvane {

namespace {
// The nick the tournament service gives a seat its computer player fills, and the name such a
// seat plays under, as in games against the computer.
constexpr char kClubComputerNick[] = "X";
constexpr char kComputerName[] = "PC";
constexpr int kClockMs = 1000;
// How long the first seat's copy waits for the table to take its result before reading the
// new tournament score.
constexpr int kResultWaitMs = 3000;
constexpr int kRatingRetries = 10;
constexpr int kRatingRetryMs = 200;

}  // namespace

class TableGame::Transport final : public table::TableTransport {
 public:
  explicit Transport(QTcpSocket* s) : socket_(s) {}
  void Send(std::string_view bytes) override {
    if (socket_ && socket_->state() == QAbstractSocket::ConnectedState)
      socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  void Close() override {
    if (!socket_) return;
    QTcpSocket* s = socket_;
    socket_ = nullptr;
    s->disconnect();
    QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    QTimer::singleShot(3000, s, [s] {
      s->abort();
      s->deleteLater();
    });
    s->disconnectFromHost();
  }

 private:
  QPointer<QTcpSocket> socket_;
};

TableGame::TableGame(GameSession& session, Settings& settings, std::filesystem::path programDir, TableWidget& table,
                     TableObserver& display, onlineqt::TourClient& tour, onlineqt::WebClient& web,
                     TableGameHooks hooks, QObject* parent)
    : QObject(parent),
      ForwardingObserver(&display),
      game_(session),
      st_(session.State()),
      engine_(session.Engine()),
      settings_(settings),
      programDir_(std::move(programDir)),
      table_(table),
      display_(display),
      tour_(tour),
      web_(web),
      hooks_(std::move(hooks)) {
  chat_ = new ChatWidget(settings_, &table_);
  chat_->hide();
  connect(chat_, &ChatWidget::sendRequested, this, [this](const QString& text) {
    if (session_) session_->SendChat(text.toStdString());
  });
  connect(chat_, &ChatWidget::openHandsToggled, this, [this] {
    // The hidden number of the chat's send button, as at a LAN table.
    if (!st_.TableActive) return;
    engine_.SetOpenHands(!st_.OpenHands);
    for (int seat = 1; seat <= 3; ++seat) table_.View().hands[static_cast<std::size_t>(seat)].faceUp = st_.OpenHands;
    table_.ViewChanged();
  });
  for (int seat = 1; seat <= 4; ++seat) {
    auto* l = new QLabel(&table_);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color: #ffe680; font-weight: bold; background: rgba(20, 40, 20, 200);"
                                    " border: 1px solid #c8a040; border-radius: 4px;"));
    l->hide();
    clocks_[static_cast<std::size_t>(seat)] = l;
  }
  clockTimer_.setInterval(kClockMs);
  connect(&clockTimer_, &QTimer::timeout, this, &TableGame::Tick);
  // Pointing at a seat's plate shows the player's saved picture.
  table_.SetPlateTip([this](int seat) { return PictureTip(seat); });
}

QString TableGame::PicturePath(const std::string& nick) const {
  const std::filesystem::path path = SeatPicturePath(programDir_, nick);
  return path.empty() ? QString() : QString::fromStdString(path.string());
}

QString TableGame::PictureTip(int seat) const {
  if (!session_ || !st_.OnlineGame || seat < 1 || seat > 4 || computer_[static_cast<std::size_t>(seat)]) return {};
  const QString path = PicturePath(st_.SeatNames[static_cast<std::size_t>(seat)]);
  if (path.isEmpty() || !QFileInfo::exists(path)) return {};
  return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\">")
      .arg(path.toHtmlEscaped())
      .arg(kSeatPictureWidth / 2)
      .arg(kSeatPictureHeight / 2);
}

TableGame::~TableGame() {
  *alive_ = false;
  End();
}

bool TableGame::Begin(TableHandOver h, const online::TZelClient& own) {
  if (session_ || !h.socket || h.seat < 1 || h.seat > 4) {
    if (h.socket) {
      h.socket->abort();
      h.socket->deleteLater();
    }
    return false;
  }
  own_ = own;
  table_no_ = h.table;
  players_ = {};
  computer_ = {};
  deal_ = 0;
  refusals_.clear();
  PlayerRecord record;
  record.name = own.Nick;
  record.gamesPlayed = static_cast<std::int32_t>(own.Kon);
  record.score = static_cast<std::int32_t>(own.Score);
  record.rating = static_cast<double>(own.Rating);
  game_.PrepareTournament(record);

  socket_ = h.socket;
  socket_->setParent(this);
  transport_ = std::make_unique<Transport>(socket_);
  session_ = std::make_unique<table::OnlineTableSession>(engine_, st_, *transport_, static_cast<table::TableEvents&>(*this));
  session_->SetDisplay(static_cast<TableObserver*>(this));
  engine_.SetObserver(&session_->EngineObserver());
  session_->Start(h.seat);
  for (int seat = 1; seat <= 4; ++seat) engine_.SetSeatName(seat, seat == 4 ? own.Nick : std::string());
  chat_->Clear();
  chat_->SetInputEnabled(true);
  if (hooks_.showTable) hooks_.showTable();

  connect(socket_, &QTcpSocket::readyRead, this, &TableGame::Bytes);
  connect(socket_, &QTcpSocket::disconnected, this, &TableGame::Closed);
  connect(socket_, &QAbstractSocket::errorOccurred, this, &TableGame::Closed);
  clockTimer_.start();
  session_->OnBytes(std::string_view(h.received.constData(), static_cast<std::size_t>(h.received.size())));
  if (session_ && socket_ && socket_->bytesAvailable() > 0) Bytes();
  DrawClocks();
  return true;
}

void TableGame::Bytes() {
  if (!session_ || !socket_) return;
  const QByteArray bytes = socket_->readAll();
  session_->OnBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  DrawClocks();
}

void TableGame::Closed() {
  if (!session_) return;
  // What arrived before the close still counts ("e" and then the close).
  if (socket_ && socket_->bytesAvailable() > 0) Bytes();
  if (session_) session_->OnClosed();
}

void TableGame::Tick() {
  if (!session_) return;
  session_->OnSecond();
  DrawClocks();
}

QString TableGame::ClockText(int seat) const {
  if (seat < 1 || seat > 4) return {};
  const QLabel* l = clocks_[static_cast<std::size_t>(seat)];
  return l->isVisible() ? l->text() : QString();
}

void TableGame::Relayout() {
  const TableLayout& layout = table_.Layout();
  for (int seat = 1; seat <= 4; ++seat) {
    const QRect plate = layout.plate[static_cast<std::size_t>(seat)];
    const int side = std::max(18, plate.height());
    // Beside the plate, towards the table's middle for the right-hand seat.
    const int x = seat == 3 ? plate.left() - 4 - (side + 6) : plate.right() + 4;
    clocks_[static_cast<std::size_t>(seat)]->setGeometry(x, plate.top(), side + 6, side);
    QFont f = clocks_[static_cast<std::size_t>(seat)]->font();
    f.setPixelSize(std::max(10, side * 2 / 3));
    clocks_[static_cast<std::size_t>(seat)]->setFont(f);
  }
  chat_->Relayout(layout);
}

void TableGame::DrawClocks() {
  const int running = session_ && session_->Link() == table::LinkState::kIntroduced ? session_->ClockSeat() : 0;
  if (running == 0 && session_ && session_->Link() != table::LinkState::kIntroduced) clockTimer_.stop();
  Relayout();
  for (int seat = 1; seat <= 4; ++seat) {
    QLabel* l = clocks_[static_cast<std::size_t>(seat)];
    if (seat == running && st_.TableActive) {
      l->setText(QString::number(session_->ClockTicks()));
      l->show();
      l->raise();
    } else {
      l->hide();
    }
  }
}

void TableGame::ActionToSend(const Action& a) {
  ForwardingObserver::ActionToSend(a);
  // The clock moves once the engine's step is done.
  QTimer::singleShot(0, this, [this] { DrawClocks(); });
}

void TableGame::GameOver() {
  ForwardingObserver::GameOver();
  // The first seat has sent the result: its chat is over, and the clocks stop.
  if (session_ && session_->Seat() == 1) chat_->SetInputEnabled(false);
  QTimer::singleShot(0, this, [this] { DrawClocks(); });
}

void TableGame::ChatShown(bool clear) {
  ForwardingObserver::ChatShown(clear);
  if (clear) chat_->Clear();
  chat_->Relayout(table_.Layout());
  chat_->show();
  chat_->raise();
}

void TableGame::ChatLine(int seat, const std::string& utf8Text, bool received) {
  if (received && hooks_.playSound) hooks_.playSound(QStringLiteral("WToMenK"));
  chat_->AddChatLine(seat, QString::fromStdString(utf8Text));
}

void TableGame::ClockBeep(bool hurry) {
  if (hooks_.playSound) hooks_.playSound(hurry ? QStringLiteral("STimerB") : QStringLiteral("STimerA"));
}

void TableGame::Refused(const std::string& why) {
  refusals_.push_back(why);
  if (refusals_.size() > 100) refusals_.erase(refusals_.begin());
}

void TableGame::TableOver(table::TableOutcome outcome, int seat) {
  clockTimer_.stop();
  chat_->SetInputEnabled(false);
  DrawClocks();
  const int local = LocalSeatOfAbsolute(session_ ? session_->Seat() : 1, seat);
  const QString name = local >= 1 && local <= 4 ? QString::fromStdString(st_.SeatNames[static_cast<std::size_t>(local)])
                                                 : QString();
  QString text;
  QString sound;
  switch (outcome) {
    case table::TableOutcome::kPlaying:
    case table::TableOutcome::kEnded: return;
    case table::TableOutcome::kPlayerLeft:
      sound = QStringLiteral("WWrongs");
      text = Word(Msg::OnlinePlayerOfTime) + ' ' + name + ' ' + Word(Msg::OnlinePlayerInterrupted) + '\n' +
             Word(Msg::YouWon);
      break;
    case table::TableOutcome::kPlayerTimeOut:
      sound = QStringLiteral("WKoGutX");
      text = Word(Msg::OnlinePlayerOfTime) + ' ' + name + ' ' + Word(Msg::OnlineTimeIsUp) + '\n' + Word(Msg::YouWon);
      break;
    case table::TableOutcome::kOwnTimeOut:
      sound = QStringLiteral("WWrongs");
      text = Word(Msg::TimeIsUp) + '\n' + Word(Msg::YouLose);
      break;
    case table::TableOutcome::kLost:
      if (hooks_.menuShown && hooks_.menuShown()) return;
      text = Word(Msg::LostConnection);
      break;
  }
  if (!sound.isEmpty() && hooks_.playSound) hooks_.playSound(sound);
  // Not inside the socket's handler: the notice waits for the player.
  std::weak_ptr<bool> alive = alive_;
  QTimer::singleShot(0, this, [this, alive, text] {
    if (alive.expired()) return;
    if (hooks_.notice) hooks_.notice(text);
  });
}

void TableGame::DealArrived(bool) {
  ++deal_;
  DrawClocks();
  Seat(deal_);
}

// Seating at every deal: the four seat records of the table, one per local seat in the order
// 1, 2, 3, 4; each name plate but the player's own shows its nick, and the pictures are saved.
void TableGame::Seat(int deal) {
  if (!session_) return;
  const int own = session_->Seat();
  for (int local = 1; local <= 4; ++local) {
    const int absolute = AbsoluteSeatOfLocal(own, local);
    std::weak_ptr<bool> alive = alive_;
    tour_.ReadClient(table_no_, absolute, [this, alive, deal, local, absolute](std::optional<online::TZelClient> r) {
      if (alive.expired() || deal != deal_ || !session_) return;
      if (!r || r->Nick.empty()) return;
      // A seat the club's computer player took reads as a free one; it plays as a computer
      // seat of a local game does, without a picture of its own.
      const bool computer = r->Nick == kClubComputerNick;
      computer_[static_cast<std::size_t>(local)] = computer;
      if (computer) {
        r->Nick = kComputerName;
      } else {
        // The picture is asked for by the nick as the club spelt it; the table shows it cleaned.
        SavePicture(*r);
        r->Nick = online::SeatNick(r->Nick);
      }
      if (r->Nick.empty()) return;
      players_[static_cast<std::size_t>(absolute - 1)] = *r;
      if (local != 4 && st_.TableActive) {
        engine_.SetSeatName(local, r->Nick);
        ForwardingObserver::NamePlates();
      }
    });
  }
}

void TableGame::SavePicture(const online::TZelClient& who) {
  SaveSeatPictures(web_, programDir_, {SeatPictureOwner{who.Nick, who.Sex}});
}

void TableGame::PrepareRecord(std::function<void()> done) {
  if (!session_) {
    done();
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  // The table's storage writes the result beside the game: a rating that does not have the
  // game yet is read again a few times before the history takes it as it is.
  auto read = std::make_shared<std::function<void(int)>>();
  *read = [this, alive, done, self = std::weak_ptr<std::function<void(int)>>(read)](int attempt) {
    if (alive.expired()) return;
    const std::int32_t fallbackChange = st_.Phase == Phase::TimedOut ? 0 : st_.GameScore;
    tour_.ReadTourRating(own_.Nick, [this, alive, done, fallbackChange, read = self.lock(), attempt](std::optional<online::TZelClient> r) {
      if (alive.expired()) return;
      if (r && r->Kon <= own_.Kon && attempt < kRatingRetries) {
        QTimer::singleShot(kRatingRetryMs, this, [read, attempt] { (*read)(attempt + 1); });
        return;
      }
      std::string names;
      for (int a = 1; a <= 4; ++a) {
        std::string nick = players_[static_cast<std::size_t>(a - 1)].Nick;
        if (nick.empty() && session_ && a == session_->Seat()) nick = own_.Nick;
        if (nick.empty()) nick = st_.SeatNames[static_cast<std::size_t>(LocalSeatOfAbsolute(session_ ? session_->Seat() : 1, a))];
        if (!names.empty()) names += '/';
        names += nick;
      }
      if (r && r->Score >= 0)
        game_.SetTournamentResult(names, online::TourScoreChange(r->Score, own_.Score), static_cast<double>(r->Rating));
      else
        game_.SetTournamentResult(names, fallbackChange, static_cast<double>(own_.Rating));
      done();
    });
  };
  // The first seat's result goes to the table with the sum-up: the table records it before
  // it says "e".
  if (session_->Link() == table::LinkState::kIntroduced) {
    auto waited = std::make_shared<bool>(false);
    auto* poll = new QTimer(this);
    poll->setInterval(50);
    auto started = std::make_shared<int>(0);
    connect(poll, &QTimer::timeout, this, [this, poll, read, started, waited] {
      *started += 50;
      if (*waited) return;
      if (session_ && session_->Link() == table::LinkState::kIntroduced && *started < kResultWaitMs) return;
      *waited = true;
      poll->deleteLater();
      (*read)(0);
    });
    poll->start();
    return;
  }
  (*read)(0);
}

void TableGame::End() {
  clockTimer_.stop();
  for (int seat = 1; seat <= 4; ++seat) clocks_[static_cast<std::size_t>(seat)]->hide();
  chat_->hide();
  if (!session_) return;
  if (session_->Link() == table::LinkState::kIntroduced) session_->Leave();
  Retire();
}

void TableGame::Retire() {
  engine_.SetObserver(&display_);
  if (st_.OnlineGame) engine_.SetUpGame(GameMode::Tournament, true, false);  // OnlineGame := false
  if (transport_) transport_->Close();
  if (socket_) socket_->disconnect(this);
  socket_ = nullptr;
  // The session may be on the stack below this call: it goes once the event is over.
  std::shared_ptr<table::OnlineTableSession> session(std::move(session_));
  std::shared_ptr<Transport> transport(std::move(transport_));
  QTimer::singleShot(0, [session, transport] {});
}

}  // namespace belvane
