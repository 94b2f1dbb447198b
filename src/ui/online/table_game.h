// The game at an online tournament table in the window: takes the lobby's table connection,
// runs the table session on the window's engine, draws the four move clocks and the chat
// line, names the seats and saves the players' pictures at every deal, and at the end reads
// the tournament result for the history line. Everything runs on the event loop.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/settings.h"
#include "engine/engine.h"
#include "net/table_session.h"
#include "online/tournament.h"
#include "onlineqt/tour_client.h"
#include "session/game_session.h"
#include "ui/online/tour_lobby.h"

class QLabel;
class QTcpSocket;

namespace belvane {

class ChatWidget;
class TableWidget;

namespace onlineqt {
class WebClient;
}

// What the controller asks of the main window.
struct TableGameHooks {
  // Shows the table for the game (the menu goes); the session deals when the deck is read.
  std::function<void()> showTable;
  // The modal "Attention" notice, shown once the current event is over.
  std::function<void(const QString& text)> notice;
  std::function<void(const QString& sound)> playSound;
  // True while the main menu is shown (a lost connection is then not reported).
  std::function<bool()> menuShown;
};

class TableGame : public QObject, private table::TableEvents, private ForwardingObserver {
  Q_OBJECT

 public:
  TableGame(GameSession& session, Settings& settings, std::filesystem::path programDir, TableWidget& table,
            TableObserver& display, onlineqt::TourClient& tour, onlineqt::WebClient& web, TableGameHooks hooks,
            QObject* parent = nullptr);
  ~TableGame() override;

  // The lobby's hand-over at the table's first deck, for the player's tournament record
  // (`own`: nick, score, games and rating before the game). False when a table is running.
  bool Begin(TableHandOver h, const online::TZelClient& own);
  // The history line of the finished (or broken-off) game: the tournament's new score and
  // rating are read first; `done` runs when the session may record.
  void PrepareRecord(std::function<void()> done);
  // The table is left (recorded, abandoned or the window closes): "disA" unless over, the
  // connection closes, the engine is given back to the display.
  void End();
  bool Active() const { return session_ != nullptr; }

  // The move clock's tick (1 s; tests shorten it).
  void SetClockInterval(int ms) { clockTimer_.setInterval(ms); }
  table::OnlineTableSession* Session() const { return session_.get(); }
  ChatWidget* Chat() const { return chat_; }
  // The balloon of local seat 1..4's plate: the player's saved picture, empty without one.
  QString PictureTip(int seat) const;
  // The clock shown at local seat 1..4: its text, empty when hidden.
  QString ClockText(int seat) const;
  const std::vector<std::string>& Refusals() const { return refusals_; }
  int Table() const { return table_no_; }
  // The players at absolute seats 1..4 as last read from the service.
  const std::array<online::TZelClient, 4>& Players() const { return players_; }

 private:
  class Transport;

  // TableEvents
  void DealArrived(bool firstOfGame) override;
  void ChatLine(int seat, const std::string& utf8Text, bool received) override;
  void ClockBeep(bool hurry) override;
  void TableOver(table::TableOutcome outcome, int seat) override;
  void Refused(const std::string& why) override;
  // TableObserver: the chat line comes with the deal.
  void ChatShown(bool clear) override;
  void ActionToSend(const Action& a) override;
  void GameOver() override;
  using ForwardingObserver::Refused;

  void Bytes();
  void Closed();
  void Tick();
  void DrawClocks();
  void Relayout();
  void Seat(int deal);
  void SavePicture(const online::TZelClient& who);
  // "History/" + nick + ".bmp"; empty for a nick that cannot name a file there.
  QString PicturePath(const std::string& nick) const;
  void Retire();

  GameSession& game_;
  const TTableState& st_;
  TEngine& engine_;
  Settings& settings_;
  std::filesystem::path programDir_;
  TableWidget& table_;
  TableObserver& display_;
  onlineqt::TourClient& tour_;
  onlineqt::WebClient& web_;
  TableGameHooks hooks_;

  QPointer<QTcpSocket> socket_;
  std::unique_ptr<Transport> transport_;
  std::unique_ptr<table::OnlineTableSession> session_;
  int table_no_ = 0;
  online::TZelClient own_;
  std::array<online::TZelClient, 4> players_{};
  std::array<bool, 5> computer_{};  // by local seat: the club's computer player sits there
  int deal_ = 0;  // the deal being seated; replies of earlier deals are dropped
  ChatWidget* chat_ = nullptr;
  std::array<QLabel*, 5> clocks_{};
  QTimer clockTimer_;
  std::vector<std::string> refusals_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace belvane
