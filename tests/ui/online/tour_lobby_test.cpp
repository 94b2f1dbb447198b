// The tournament lobby offscreen against a real club with its game tables: seat rules, taking
// a seat, the table connection handed to the game when the table deals, the result in the
// tournament ratings, and a lost connection giving the seat back.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "club_process.h"
#include "net/table_player.h"
#include "onlineqt/club_client.h"
#include "onlineqt/tour_client.h"
#include "ui/online/tour_lobby.h"

namespace belvane {
namespace {

using onlineqt::test::WaitFor;

// Ten free ports in a row for the tables (checked, then given to the club).
quint16 FreeBasePort() {
  for (int attempt = 0; attempt < 50; ++attempt) {
    const auto base = static_cast<quint16>(20000 + QRandomGenerator::global()->bounded(30000));
    bool free = true;
    for (int t = 1; t <= 10 && free; ++t) {
      QTcpServer probe;
      free = probe.listen(QHostAddress::LocalHost, static_cast<quint16>(base + t));
    }
    if (free) return base;
  }
  return 0;
}

// belvane-club serving the web service and the ten tables, computers joining after a second.
class TournamentClub {
 public:
  bool Start() {
    base_ = FreeBasePort();
    if (base_ == 0) return false;
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(BELVANE_CLUB_EXE, {"serve", "--db", "sqlite:" + dir_.filePath("club.db"), "--listen",
                                      "127.0.0.1:0", "--rate", "0", "--hash-rate", "0", "--cheap-hashes", "--tables",
                                      QString::number(base_), "--computers", "1", "--welcome",
                                      "Good luck at the tables"});
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 15000) {
      if (!process_.canReadLine() && !process_.waitForReadyRead(500)) continue;
      while (process_.canReadLine()) {
        const QString line = QString::fromUtf8(process_.readLine());
        const auto at = line.indexOf("http://");
        if (at >= 0) {
          url_ = line.mid(at, line.indexOf(' ', at) - at).trimmed();
          return true;
        }
      }
    }
    return false;
  }
  void Kill() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(10000);
  }
  ~TournamentClub() { Kill(); }
  QString Url() const { return url_; }

 private:
  QTemporaryDir dir_;
  QProcess process_;
  QString url_;
  quint16 base_ = 0;
};

class TourLobby : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(club_.Start());
    web_ = std::make_unique<onlineqt::WebClient>(onlineqt::ClubAddresses::FromClub(QUrl(club_.Url())));
    tour_ = std::make_unique<onlineqt::TourClient>(*web_);
    onlineqt::ClubClient club(*web_);
    online::TZelUser u;
    u.Nick = "Ann";
    u.Pw = "passAnn";
    u.City = "Omsk";
    u.Country1 = "Russia";
    u.Country2 = "1-001";
    u.Sex = "W";
    u.EMail = "ann@club.test";
    u.DateR = "01.02.2020";
    u.R01 = u.R02 = u.R03 = "xxx";
    std::optional<online::RegisterResult> registered;
    club.Register(u, [&](online::RegisterResult r) { registered = r; });
    ASSERT_TRUE(WaitFor([&] { return registered.has_value(); }));
    ASSERT_EQ(*registered, online::kCreated);
    std::optional<bool> in;
    club.Login("Ann", "passAnn", [&](bool ok, online::TZelUser) { in = ok; });
    ASSERT_TRUE(WaitFor([&] { return in.has_value(); }));
    ASSERT_TRUE(*in);
  }

  std::unique_ptr<TFTour4> Lobby() {
    auto lobby = std::make_unique<TFTour4>(*tour_, TourAccount{"Ann", "Omsk", "Russia", "W"}, "");
    lobby->SetNoticeHandler([this](const QString& n) { notices_ << n; });
    lobby->SetSoundHandler([this](const char* s) { sounds_ << s; });
    lobby->show();
    EXPECT_TRUE(WaitFor([&] { return !lobby->Busy() && lobby->ServerOn(); }));
    return lobby;
  }

  TournamentClub club_;
  std::unique_ptr<onlineqt::WebClient> web_;
  std::unique_ptr<onlineqt::TourClient> tour_;
  QStringList notices_, sounds_;
};

TEST_F(TourLobby, ASeatTakenLeadsToTheGameAndItsResultInTheRatings) {
  auto lobby = Lobby();
  EXPECT_EQ(lobby->WelcomeText(), "Good luck at the tables");
  EXPECT_EQ(lobby->WelcomeHeight(), 28);
  EXPECT_EQ(lobby->GameServer(), "127.0.0.1");
  EXPECT_EQ(lobby->SeatButton(2, 1)->text(), "Take the place of");
  EXPECT_TRUE(lobby->SeatButton(2, 1)->isEnabled());
  EXPECT_EQ(lobby->SeatButton(2, 2)->text(), "Free");
  EXPECT_FALSE(lobby->SeatButton(2, 2)->isEnabled());
  EXPECT_TRUE(lobby->PanelText().contains("Ann"));
  EXPECT_TRUE(lobby->ServerAddressField()->isHidden());

  std::optional<TableHandOver> handed;
  lobby->OnGameStart([&](TableHandOver h) { handed = h; });
  lobby->SeatButton(2, 1)->click();
  ASSERT_TRUE(WaitFor([&] { return lobby->OwnTable() == 2 && lobby->TableLinkState() == 2; }, 10000));
  EXPECT_EQ(lobby->OwnSeat(), 1);
  ASSERT_TRUE(WaitFor([&] { return !lobby->Busy(); }));
  if (!handed) {  // the computers may already have filled the table
    EXPECT_EQ(lobby->SeatButton(2, 1)->text(), "Log off");
    EXPECT_FALSE(lobby->CloseButton()->isEnabled());
    EXPECT_FALSE(lobby->SeatButton(3, 1)->isEnabled());  // one seat at a time
    lobby->close();
    EXPECT_TRUE(lobby->isVisible());  // a seated player cannot close the lobby
  }

  // The table fills with computer players and deals: the lobby closes and hands the table on.
  ASSERT_TRUE(WaitFor([&] { return handed.has_value(); }, 20000));
  EXPECT_FALSE(lobby->isVisible());
  EXPECT_EQ(handed->table, 2);
  EXPECT_EQ(handed->seat, 1);
  ASSERT_GE(handed->received.size(), 121);
  EXPECT_EQ(handed->received.front(), 'b');

  // The game played on that connection by the computer player, to the end.
  std::unique_ptr<QTcpSocket> socket(handed->socket);
  table::TablePlayer player(1);
  auto feed = [&](const QByteArray& bytes) {
    const std::string answer = player.OnBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!answer.empty()) socket->write(answer.data(), static_cast<qint64>(answer.size()));
  };
  QObject::connect(socket.get(), &QTcpSocket::readyRead, [&] { feed(socket->readAll()); });
  feed(handed->received);
  ASSERT_TRUE(WaitFor([&] { return player.Over(); }, 120000));
  EXPECT_EQ(player.End(), table::TableEnd::kFinished) << player.Error();

  // The server's own count enters the tournament ratings, and the seats are free again.
  std::optional<online::TZelClient> rating;
  ASSERT_TRUE(WaitFor([&] {
    if (rating && rating->Kon == 1) return true;
    bool asked = false;
    tour_->ReadTourRating("Ann", [&](std::optional<online::TZelClient> r) {
      rating = r;
      asked = true;
    });
    WaitFor([&] { return asked; });
    return rating && rating->Kon == 1;
  }, 10000));
  const auto& st = player.State();
  EXPECT_NE(rating->Score, 0);
  EXPECT_TRUE(st.GamePoints[1] >= 8 || st.GamePoints[2] >= 8);
  bool read = false;
  online::TourTables tables;
  tour_->ReadTables([&](bool ok, online::TourTables t) {
    read = ok;
    tables = t;
  });
  ASSERT_TRUE(WaitFor([&] { return read; }));
  EXPECT_TRUE(tables[1].Seats[0].Free());

  // The lobby opens again with the new tournament values.
  auto again = Lobby();
  EXPECT_EQ(again->Own().Kon, 1);
  EXPECT_EQ(again->Own().Score, rating->Score);
  EXPECT_TRUE(notices_.isEmpty()) << notices_.join("; ").toStdString();
}

TEST_F(TourLobby, ALostTableConnectionGivesTheSeatBack) {
  auto lobby = Lobby();
  lobby->SeatButton(5, 1)->click();
  ASSERT_TRUE(WaitFor([&] { return lobby->OwnTable() == 5 && lobby->TableLinkState() == 2; }, 10000));
  club_.Kill();  // the whole club goes: the table connection breaks
  ASSERT_TRUE(WaitFor([&] { return !notices_.isEmpty(); }, 10000));
  EXPECT_EQ(notices_.front(), "Server connection error!");
  EXPECT_EQ(lobby->OwnTable(), 0);
  EXPECT_EQ(lobby->TableLinkState(), 0);
  ASSERT_TRUE(WaitFor([&] { return !lobby->Busy(); }, 20000));
  EXPECT_FALSE(lobby->ServerOn());
  EXPECT_EQ(lobby->WelcomeText(), "No Connect");
  EXPECT_EQ(lobby->SeatButton(1, 1)->text(), "Server Off");
  EXPECT_FALSE(lobby->SeatButton(1, 1)->isEnabled());
  EXPECT_TRUE(lobby->CloseButton()->isEnabled());
  lobby->close();
  EXPECT_FALSE(lobby->isVisible());
}

}  // namespace
}  // namespace belvane
