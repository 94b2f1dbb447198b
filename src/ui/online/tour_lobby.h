// The online tournament's lobby TFTour4 (ten tables of four seats, the player panel, the
// server lamp, the 10-second refresh and the 1-second connection watch) with the opening of
// the table connection once a seat is taken, and the tournament top ten TFormTourTop10.
// Everything runs on the event loop: service calls are asynchronous, and replies that arrive
// after the window is gone are dropped.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "online/tournament.h"
#include "onlineqt/tour_client.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTcpSocket;
class QComboBox;

namespace belvane {

// The signed-in account as the lobby needs it.
struct TourAccount {
  std::string nick, city, country1, sex;
};

// The table connection, handed over when the game server deals the table's first game: the
// socket (its parent is cleared) and what arrived on it from the deck message on.
struct TableHandOver {
  QTcpSocket* socket = nullptr;
  int table = 0, seat = 0;
  QByteArray received;
};

class TFTour4 : public QDialog {
 public:
  TFTour4(onlineqt::TourClient& tour, TourAccount account, std::string organiserNick, QWidget* parent = nullptr);
  ~TFTour4() override;

  // The game starts: the lobby closes and the window takes the connection (the receiver owns
  // the socket).
  void OnGameStart(std::function<void(TableHandOver)> f) { onGameStart_ = std::move(f); }
  // Notices ("Attention") and sounds go through these; by default the notice dialog and none.
  void SetNoticeHandler(std::function<void(const QString&)> f) { notice_ = std::move(f); }
  void SetSoundHandler(std::function<void(const char*)> f) { sound_ = std::move(f); }

  void FullRefresh();
  bool Busy() const { return pending_ > 0; }

  // "Top 10": `open` shows the score-table viewer at its tournament category (used with the
  // window-graphics package) and returns it, or null when the viewer is not to be used; the
  // lobby's own TFormTourTop10 opens otherwise. Returns the window opened.
  void SetTopTenViewer(std::function<QDialog*()> open) { topTenViewer_ = std::move(open); }
  QDialog* ShowTopTen();

  // The organiser nick: the one given when the lobby was made, else the one the club names in
  // its server information. Only the organiser sees the server-address field.
  std::string OrganiserNick() const { return organiser_.empty() ? clubOrganiser_ : organiser_; }
  // The player panel's picture: the account picture, or the default face while there is none.
  QPixmap PanelPicture() const;
  bool PanelShowsAccountPicture() const { return !ownPicture_.isNull(); }
  QLabel* Lamp() const { return lamp_; }

  QPushButton* SeatButton(int table, int seat) const { return seats_[static_cast<std::size_t>((table - 1) * 4 + seat - 1)]; }
  QPushButton* TopTenButton() const { return topTen_; }
  QPushButton* RefreshButton() const { return refresh_; }
  QPushButton* CloseButton() const { return close_; }
  QLineEdit* ServerAddressField() const { return serverAddress_; }
  QString WelcomeText() const;
  int WelcomeHeight() const;
  bool ServerOn() const { return status_ == 'Y'; }
  QString PanelText() const;
  int OwnTable() const { return ownTable_; }
  int OwnSeat() const { return ownSeat_; }
  int TableLinkState() const { return linkState_; }
  const online::TZelClient& Own() const { return own_; }
  std::string GameServer() const { return gameServer_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void BuildOwnRecord();
  void DrawPanel();
  void ApplyRefresh();
  void SeatClicked(int table, int seat);
  void TakeSeat(int table, int seat);
  void LeaveSeat(int table, int seat);
  void ClearSeats(int table, int from, int to, char sex);
  void Watch();
  void OpenTableConnection(int table, int seat);
  void CloseTableConnection(bool sayLeave);
  void TableBytes();
  void Unseat() { ownTable_ = ownSeat_ = 0; linkState_ = 0; }
  // Calls `f` unless the window has gone meanwhile; counts the calls under way.
  template <typename F>
  auto Guarded(F f);
  void Notice(const QString& text);
  void Sound(const char* name);
  bool Organiser() const { return !OrganiserNick().empty() && OrganiserNick() == account_.nick; }
  void LearnOrganiser(const std::string& clubOrganiser);
  void FetchPanelPicture();
  void DrawPanelPicture();
  void DrawLamp(bool on);

  onlineqt::TourClient& tour_;
  TourAccount account_;
  std::string organiser_;
  std::string clubOrganiser_;
  std::function<QDialog*()> topTenViewer_;
  QImage ownPicture_;
  online::TZelClient own_;
  online::TourTables tables_{};
  bool tablesOk_ = false;
  bool infoOk_ = false;
  char status_ = 'X';
  std::string welcome_;
  std::string gameServer_;
  long long basePort_ = 0;
  int ownTable_ = 0, ownSeat_ = 0, linkState_ = 0;
  bool lanConnectFailed_ = false;
  bool seatChange_ = false;  // a take or leave is under way
  int refreshGeneration_ = 0;
  int refreshParts_ = 0;
  int pending_ = 0;
  std::optional<long long> place_;
  bool placeRead_ = false;
  QTimer refreshTimer_, watchTimer_;
  QTcpSocket* socket_ = nullptr;
  QByteArray received_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::function<void(TableHandOver)> onGameStart_;
  std::function<void(const QString&)> notice_;
  std::function<void(const char*)> sound_;

  QLabel* welcomeLine_ = nullptr;
  QLabel* panel_ = nullptr;
  QLabel* picture_ = nullptr;
  QLabel* lamp_ = nullptr;
  QLineEdit* serverAddress_ = nullptr;
  QPushButton* topTen_ = nullptr;
  QPushButton* refresh_ = nullptr;
  QPushButton* close_ = nullptr;
  std::array<QPushButton*, 40> seats_{};
};

// The tournament top ten with its choice of key; the last key chosen stays while the program runs.
class TFormTourTop10 : public QDialog {
 public:
  TFormTourTop10(onlineqt::TourClient& tour, online::TZelClient own, QWidget* parent = nullptr);
  ~TFormTourTop10() override;
  void Choose(online::TourKey key);
  QString ListText() const;   // the rows as text, one a line, or "No Connect"
  QString PlaceText() const;
  bool MedalShown() const;    // the medal with the place picture, for places 1..10
  bool Busy() const { return pending_ > 0; }

 private:
  void ShowRows(const std::array<online::TourTopRow, 10>& rows);

  onlineqt::TourClient& tour_;
  online::TZelClient own_;
  int generation_ = 0;
  int pending_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  QComboBox* key_ = nullptr;
  QLabel* list_ = nullptr;     // "No Connect"
  QWidget* rows_ = nullptr;    // place, flag, sex face, nick, city and value of each row
  QStringList lines_;
  QLabel* place_ = nullptr;
  QLabel* medal_ = nullptr;
};

}  // namespace belvane
