// The LAN game of the main window: from the welcome dialog's LAN controls and the wait dialog
// to the session that drives the window's engine, the chat line on the table, the host's
// "Expectation of the server..." text and the end of the game. Everything runs on the event
// loop; nothing here waits for the network.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QHostAddress>
#include <QLabel>
#include <QObject>
#include <QPointer>

#include "app/settings.h"
#include "engine/engine.h"
#include "net/lan_session.h"
#include "session/game_session.h"

namespace belvane {

class ChatWidget;
class LanWelcomeDialog;
class PresentationQueue;
class TableWidget;
class WaitDialog;

namespace lan {
class QtGuestTransport;
class QtHostTransport;
}  // namespace lan

// What the controller asks of the main window.
struct LanWindowHooks {
  // Shows the table for a LAN game of this record (1..5) or new player (6), as the new-game
  // command does before StartDeal; false when the record cannot be used.
  std::function<bool(int gameMode, const QString& name, const QString& password)> enterTable;
  // The table is left for the main menu without recording anything.
  std::function<void()> leaveTable;
  // The game was broken off: close the suit dialog if it is open, show the message, go to the menu.
  std::function<void(const QString& message)> interrupted;
  // A message box (a port that cannot be had).
  std::function<void(const QString& message)> tell;
  std::function<void(const QString& sound)> playSound;
};

class LanController : public QObject, private lan::LanEvents, private ForwardingObserver {
  Q_OBJECT

 public:
  LanController(GameSession& session, Settings& settings, std::filesystem::path programDir,
                TableWidget& table, PresentationQueue& queue, TableObserver& display,
                LanWindowHooks hooks, QWidget* dialogParent);
  ~LanController() override;

  // The new-game command while LanGame is set: the welcome dialog with the LAN controls.
  void NewGame(int gameMode);
  // Closes every connection and gives the engine back to the display; the window calls it
  // whenever it returns to the menu (game over, left, broken off).
  void End();
  bool Active() const { return host_ || guest_; }

  // Where the host listens (all interfaces; the tests keep to 127.0.0.1).
  void SetListenAddress(const QHostAddress& a) { listenAddress_ = a; }
  // The outside address of the welcome dialog's address boxes and the service that told it.
  void SetOutsideAddress(std::function<QString()> f, std::function<QString()> service = {}) {
    outside_ = std::move(f);
    service_ = std::move(service);
  }
  // The table's layout changed: the chat line follows.
  void Relayout();

  LanWelcomeDialog* Welcome() const;
  WaitDialog* Wait() const;
  ChatWidget* Chat() const { return chat_; }
  QLabel* ServerWaitText() const { return serverWait_; }
  lan::LanHost* Host() const { return host_.get(); }
  lan::LanGuest* Guest() const { return guest_.get(); }
  const std::vector<std::string>& Refusals() const { return refusals_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The welcome dialog's "Ok" passed its checks.
  void StartFromWelcome();
  void HostOk();
  void WaitCancelled();
  void OpenWait(Msg status, bool guest);
  void CloseWait(bool started);
  void ConfirmWelcome();
  // Puts the running session and its transport aside; they go once their sockets have closed.
  void Retire();
  lan::LanSession* Session() const;

  // LanEvents
  void GuestsChanged(int guests, bool mayStart) override;
  void Seated(int lanSeat) override;
  void ConnectFailed() override;
  void ChatLine(int seatDigit, const std::string& utf8Text, bool received) override;
  void GameInterrupted() override;
  void ConnectionClosed() override;
  void Refused(const std::string& why) override;
  using ForwardingObserver::Refused;

  // TableObserver: every hook goes on to the window's display; the chat and the host's
  // waiting text are shown in the order of the game.
  void TableCleared() override;
  void ChatShown(bool clear) override;
  void AwaitingDeck(int hostLocalSeat) override;

  void ToggleOpenHands();

  GameSession& session_;
  const TTableState& st_;
  TEngine& engine_;
  Settings& settings_;
  std::filesystem::path programDir_;
  TableWidget& table_;
  PresentationQueue& queue_;
  TableObserver& display_;
  LanWindowHooks hooks_;
  QWidget* dialogParent_;
  QHostAddress listenAddress_ = QHostAddress::Any;
  std::function<QString()> outside_;
  std::function<QString()> service_;

  QPointer<LanWelcomeDialog> welcome_;
  QPointer<WaitDialog> wait_;
  ChatWidget* chat_ = nullptr;
  QLabel* serverWait_ = nullptr;

  // The game being set up: the record or new player and the typed name and password.
  int gameMode_ = 6;
  QString name_;
  QString password_;
  bool tableEntered_ = false;
  bool interruptPending_ = false;
  bool chatFresh_ = false;  // the chat has not been shown since the table was entered

  std::unique_ptr<lan::QtHostTransport> hostTransport_;
  std::unique_ptr<lan::QtGuestTransport> guestTransport_;
  std::unique_ptr<lan::LanHost> host_;
  std::unique_ptr<lan::LanGuest> guest_;
  // Sessions and transports of ended games, kept until their last bytes have gone out.
  std::vector<std::unique_ptr<QObject>> retiredTransports_;
  std::vector<std::unique_ptr<lan::LanSession>> retiredSessions_;
  std::vector<std::string> refusals_;
};

}  // namespace belvane
