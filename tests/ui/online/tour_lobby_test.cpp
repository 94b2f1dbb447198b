// The tournament lobby offscreen against a real club with its game tables: seat rules, taking
// a seat, the table connection handed to the game when the table deals, the result in the
// tournament ratings, and a lost connection giving the seat back.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QCoreApplication>
#include <QDir>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "club_process.h"
#include "tournament_club.h"
#include "net/table_player.h"
#include "onlineqt/club_client.h"
#include "onlineqt/tour_client.h"
#include "ui/common/hint_balloon.h"
#include "ui/online/file_writer.h"
#include "ui/online/online_controller.h"
#include "ui/online/seat_pictures.h"
#include "ui/online/topten_viewer.h"
#include "ui/online/tour_lobby.h"

namespace belvane {
namespace {

using onlineqt::test::WaitFor;

class TourLobby : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(club_.Start(ComputerSeconds(), MoreOptions()));
    web_ = std::make_unique<onlineqt::WebClient>(onlineqt::ClubAddresses::FromClub(QUrl(club_.Url())));
    tour_ = std::make_unique<onlineqt::TourClient>(*web_);
    SignIn(*web_, "Ann");
  }
  virtual int ComputerSeconds() const { return 1; }
  virtual QStringList MoreOptions() const { return {}; }

  // Ann's account picture at the club: a JPEG of one colour, or bytes that only look like one.
  void PutAvatar(const QByteArray& jpeg) {
    std::optional<bool> put;
    web_->PutAvatar("Ann", jpeg, [&](const onlineqt::Exchange& e) { put = e.ok; });
    ASSERT_TRUE(WaitFor([&] { return put.has_value(); }));
    ASSERT_TRUE(*put);
  }
  static QByteArray Jpeg(QColor colour) {
    QImage image(120, 150, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
  }

  std::optional<online::TZelClient> Rating(const std::string& nick) {
    std::optional<online::TZelClient> rating;
    bool asked = false;
    tour_->ReadTourRating(nick, [&](std::optional<online::TZelClient> r) {
      rating = r;
      asked = true;
    });
    WaitFor([&] { return asked; });
    return rating;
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
  // Resting on a seat shows the table's rules.
  const QPoint at(10, 5);
  QHelpEvent help(QEvent::ToolTip, at, lobby->SeatButton(2, 1)->mapToGlobal(at));
  QCoreApplication::sendEvent(lobby->SeatButton(2, 1), &help);
  QWidget* balloon = VisibleHintBalloon();
  ASSERT_NE(balloon, nullptr);
  EXPECT_EQ(balloon->property("balloonTitle").toString(), "Rules");
  EXPECT_EQ(balloon->property("balloonText").toString(), "Game to 8 numbers: Yes");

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

  // The score-table viewer's tournament category lists the player by each key, with her place.
  onlineqt::ClubClient club(*web_);
  Settings settings;
  QTemporaryDir dir;
  TFormServerRead viewer(club, settings, dir.path().toStdString(), "Ann", "Omsk", 5, tour_.get());
  ASSERT_TRUE(WaitFor([&] { return !viewer.Busy(); }));
  EXPECT_EQ(viewer.Title(), "WINDOWS. ONLINE TOURNAMENT");
  EXPECT_TRUE(viewer.TourKeyBox()->isVisibleTo(&viewer));
  EXPECT_TRUE(viewer.ListText().startsWith("1. [1-001] ")) << viewer.ListText().toStdString();
  EXPECT_TRUE(viewer.ListText().endsWith("Ann Omsk " + QString::number(rating->Score)));
  EXPECT_TRUE(viewer.ForText().endsWith("Your place: 1")) << viewer.ForText().toStdString();
  EXPECT_TRUE(viewer.MedalShown());
  viewer.TourKeyBox()->setCurrentIndex(2);  // by games
  ASSERT_TRUE(WaitFor([&] { return !viewer.Busy(); }));
  EXPECT_TRUE(viewer.ListText().endsWith("Ann Omsk 1")) << viewer.ListText().toStdString();
  viewer.TourKeyBox()->setCurrentIndex(0);
  ASSERT_TRUE(WaitFor([&] { return !viewer.Busy(); }));

  // The lobby opens again with the new tournament values.
  auto again = Lobby();
  EXPECT_EQ(again->Own().Kon, 1);
  EXPECT_EQ(again->Own().Score, rating->Score);

  // "Top 10" without the window-graphics viewer: the lobby's own top ten, with the medal.
  auto* own = dynamic_cast<TFormTourTop10*>(again->ShowTopTen());
  ASSERT_NE(own, nullptr);
  ASSERT_TRUE(WaitFor([&] { return !own->Busy(); }));
  EXPECT_TRUE(own->ListText().startsWith("1. [1-001] ")) << own->ListText().toStdString();
  EXPECT_TRUE(own->ListText().contains("Ann Omsk")) << own->ListText().toStdString();
  EXPECT_EQ(own->PlaceText(), "Your place: 1");
  EXPECT_TRUE(own->MedalShown());
  own->close();
  // With it, the score-table viewer at the tournament category; an opener that declines
  // leaves the lobby's own window.
  TFormServerRead* opened = nullptr;
  again->SetTopTenViewer([&]() -> QDialog* {
    opened = new TFormServerRead(club, settings, dir.path().toStdString(), "Ann", "Omsk", 5, tour_.get(), again.get());
    return opened;
  });
  EXPECT_EQ(again->ShowTopTen(), opened);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->Category(), 5);
  ASSERT_TRUE(WaitFor([&] { return !opened->Busy(); }));
  again->SetTopTenViewer([]() -> QDialog* { return nullptr; });
  EXPECT_NE(dynamic_cast<TFormTourTop10*>(again->ShowTopTen()), nullptr);
  EXPECT_TRUE(notices_.isEmpty()) << notices_.join("; ").toStdString();
}

TEST_F(TourLobby, TheLampAndThePanelPictureFollowTheServerAndTheAccount) {
  auto lobby = Lobby();
  EXPECT_EQ(lobby->Lamp()->objectName(), "GTourOn");
  EXPECT_EQ(lobby->Lamp()->toolTip(), "Server On");
  EXPECT_FALSE(lobby->Lamp()->pixmap().isNull());
  // No account picture yet: the default face, not an empty panel.
  EXPECT_FALSE(lobby->PanelShowsAccountPicture());
  EXPECT_FALSE(lobby->PanelPicture().isNull());

  PutAvatar(Jpeg(QColor(200, 20, 20)));
  auto withPicture = Lobby();
  ASSERT_TRUE(WaitFor([&] { return withPicture->PanelShowsAccountPicture(); }));
  const QImage shown = withPicture->PanelPicture().toImage();
  EXPECT_EQ(shown.size(), QSize(100, 100));
  EXPECT_GT(qRed(shown.pixel(50, 50)), 150);
  EXPECT_LT(qGreen(shown.pixel(50, 50)), 80);

  // A stored picture that does not decode gives the default face again.
  PutAvatar(QByteArray("\xFF\xD8\xFFnot a picture at all\xFF\xD9", 25));
  auto broken = Lobby();
  ASSERT_TRUE(WaitFor([&] { return !broken->Busy(); }));
  EXPECT_FALSE(broken->PanelShowsAccountPicture());
  EXPECT_FALSE(broken->PanelPicture().isNull());

  // The club goes: the lamp goes out.
  club_.Kill();
  broken->FullRefresh();
  ASSERT_TRUE(WaitFor([&] { return !broken->Busy(); }, 20000));
  EXPECT_EQ(broken->Lamp()->objectName(), "GTourOff");
  EXPECT_EQ(broken->Lamp()->toolTip(), "Server Off");
}

// Seating at a deal keeps every player's picture as a 200 x 250 bitmap in the history folder;
// a player without one gets the default face, and a nick unfit for a file name is left out.
TEST_F(TourLobby, SeatPicturesAreSavedForTheHistory) {
  PutAvatar(Jpeg(QColor(20, 20, 200)));
  QTemporaryDir dir;
  std::optional<std::vector<std::string>> saved;
  SaveSeatPictures(*web_, dir.path().toStdString(), {{"Ann", 'W'}, {"Bob", 'M'}, {"../Eve", 'W'}, {"", 'M'}},
                   [&](std::vector<std::string> nicks) { saved = nicks; });
  ASSERT_TRUE(WaitFor([&] { return saved.has_value(); }, 10000));
  std::sort(saved->begin(), saved->end());
  EXPECT_EQ(*saved, (std::vector<std::string>{"Ann", "Bob"}));
  const QImage ann(dir.filePath("History/Ann.bmp"));
  ASSERT_EQ(ann.size(), QSize(200, 250));
  EXPECT_GT(qBlue(ann.pixel(100, 125)), 150);
  const QImage bob(dir.filePath("History/Bob.bmp"));
  EXPECT_EQ(bob.size(), QSize(200, 250));
  EXPECT_FALSE(QFile::exists(dir.filePath("Eve.bmp")));
  EXPECT_EQ(QDir(dir.filePath("History")).entryList(QDir::Files).size(), 2);

  for (const char* nick : {"Ann", "Bob_2", "Jo Jo"}) EXPECT_TRUE(NickFitsFileName(nick)) << nick;
  for (const std::string& nick : std::vector<std::string>{"", ".", "..", "a/b", "a\\b", "c:", "x?", "end.", std::string(65, 'a')})
    EXPECT_FALSE(NickFitsFileName(nick)) << nick;
}

// A club that names its organiser: the organiser's lobby shows the server-address field.
class TourLobbyOfTheOrganiser : public TourLobby {
 protected:
  QStringList MoreOptions() const override { return {"--organiser", "Ann"}; }
};

TEST_F(TourLobbyOfTheOrganiser, TheOrganiserSeesTheServerAddressField) {
  auto lobby = Lobby();
  EXPECT_EQ(lobby->OrganiserNick(), "Ann");
  EXPECT_TRUE(lobby->ServerAddressField()->isVisible());
  // An organiser given by the program itself wins over the club's.
  TFTour4 other(*tour_, TourAccount{"Ann", "Omsk", "Russia", "W"}, "Zed");
  other.show();
  ASSERT_TRUE(WaitFor([&] { return !other.Busy() && other.ServerOn(); }));
  EXPECT_EQ(other.OrganiserNick(), "Zed");
  EXPECT_FALSE(other.ServerAddressField()->isVisible());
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

// The main menu's tournament entry and the viewer's tournament category, through the window's
// online controller: the lobby only for a signed-in account; an empty top ten before any game,
// "No Connect" once the club is gone.
TEST_F(TourLobby, TheMenuEntryOpensTheLobbyOnlyWhenSignedIn) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("prog");
  Settings settings;
  settings.RecordsAddressPlain = (club_.Url() + "/records").toStdString();
  OnlineController ctl(settings, dir.filePath("prog").toStdString(), nullptr, false);
  ctl.notice = [this](const QString& t) { notices_ << t; };
  ctl.ask = [](const QString&) { return false; };

  EXPECT_EQ(ctl.OpenTournament(), nullptr);
  EXPECT_EQ(notices_, QStringList{"Log in to your account!"});
  notices_.clear();

  bool saved = false, signedIn = false;
  ctl.File().Save("Ann", "passAnn", [&](bool ok, bool) { saved = ok; });
  ASSERT_TRUE(WaitFor([&] { return saved; }));
  ctl.AutoSignIn([&](bool ok) { signedIn = ok; });
  ASSERT_TRUE(WaitFor([&] { return signedIn; }));
  auto* lobby = dynamic_cast<TFTour4*>(ctl.OpenTournament());
  ASSERT_NE(lobby, nullptr);
  EXPECT_EQ(ctl.OpenTournament(), lobby);  // one lobby at a time
  ASSERT_TRUE(WaitFor([&] { return !lobby->Busy() && lobby->ServerOn(); }));
  EXPECT_TRUE(lobby->isVisible());
  EXPECT_EQ(lobby->Own().Nick, "Ann");
  EXPECT_EQ(lobby->Own().City, "Omsk");
  EXPECT_EQ(lobby->SeatButton(1, 1)->text(), "Take the place of");
  QPointer<TFTour4> open(lobby);
  lobby->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(open.isNull());  // deleted on close

  auto* viewer = dynamic_cast<TFormServerRead*>(ctl.OpenTopTen(5));
  ASSERT_NE(viewer, nullptr);
  ASSERT_TRUE(WaitFor([&] { return !viewer->Busy(); }));
  EXPECT_EQ(viewer->ListText(), "");  // no tournament game recorded yet
  club_.Kill();
  viewer->Choose(5);
  ASSERT_TRUE(WaitFor([&] { return !viewer->Busy(); }, 20000));
  EXPECT_EQ(viewer->ListText(), "No Connect");
  EXPECT_TRUE(viewer->ForText().endsWith("No Connect")) << viewer->ForText().toStdString();
  viewer->close();
  EXPECT_TRUE(notices_.isEmpty()) << notices_.join("; ").toStdString();
}

// Four copies from the lobby: the lobby's player and three headless players who took their
// seats at the service too, no computers; every deal gives every copy the same hands, and the
// game enters the ratings of all four.
class TourLobbyOfHumans : public TourLobby {
 protected:
  int ComputerSeconds() const override { return -1; }
};

struct HeadlessCopy {
  explicit HeadlessCopy(int seat) : player(seat), out(&socket) {}
  table::TablePlayer player;
  QTcpSocket socket;
  QTcpSocket* out;  // where the answers go: its own socket, or the one the lobby handed on
  std::vector<std::array<std::array<TCardCode, 3>, 4>> packets;  // the first packet of every deal
  void Feed(const QByteArray& bytes) {
    const int before = player.Deals();
    const std::string answer = player.OnBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (player.Deals() != before) packets.push_back(player.FirstPacket());
    if (!answer.empty()) out->write(answer.data(), static_cast<qint64>(answer.size()));
  }
};

TEST_F(TourLobbyOfHumans, FourCopiesPlayFromTheLobbyToTheRatingsWithTheSameHands) {
  auto lobby = Lobby();
  std::optional<TableHandOver> handed;
  lobby->OnGameStart([&](TableHandOver h) { handed = h; });
  lobby->SeatButton(4, 1)->click();
  ASSERT_TRUE(WaitFor([&] { return lobby->OwnTable() == 4 && lobby->TableLinkState() == 2; }, 10000));

  // Three more players take seats 2..4 in order at the service and connect to the table.
  const char* nicks[] = {"Bob", "Cid", "Dan"};
  std::vector<std::unique_ptr<onlineqt::WebClient>> webs;
  std::vector<std::unique_ptr<HeadlessCopy>> copies;
  copies.push_back(std::make_unique<HeadlessCopy>(1));
  for (int seat = 2; seat <= 4; ++seat) {
    webs.push_back(std::make_unique<onlineqt::WebClient>(onlineqt::ClubAddresses::FromClub(QUrl(club_.Url()))));
    SignIn(*webs.back(), nicks[seat - 2]);
    onlineqt::TourClient tour(*webs.back());
    online::TZelClient who;
    who.Nick = nicks[seat - 2];
    std::optional<online::JoinResult> joined;
    tour.JoinTable(4, seat, online::SeatAction::Take, who, [&](online::JoinResult r) { joined = r; });
    ASSERT_TRUE(WaitFor([&] { return joined.has_value(); }));
    ASSERT_EQ(*joined, online::kJoined) << who.Nick;
    copies.push_back(std::make_unique<HeadlessCopy>(seat));
    HeadlessCopy* c = copies.back().get();
    QObject::connect(&c->socket, &QTcpSocket::connected, [c] {
      const std::string hello = c->player.Introduction();
      c->socket.write(hello.data(), static_cast<qint64>(hello.size()));
    });
    QObject::connect(&c->socket, &QTcpSocket::readyRead, [c] { c->Feed(c->socket.readAll()); });
    c->socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(club_.BasePort() + 4));
  }

  // The fourth seat fills the table: the server deals, the lobby hands its connection on.
  ASSERT_TRUE(WaitFor([&] { return handed.has_value(); }, 20000));
  std::unique_ptr<QTcpSocket> first(handed->socket);
  HeadlessCopy& own = *copies[0];
  own.out = first.get();
  QObject::connect(first.get(), &QTcpSocket::readyRead, [&] { own.Feed(first->readAll()); });
  own.Feed(handed->received);
  ASSERT_TRUE(WaitFor([&] {
    for (auto& c : copies)
      if (!c->player.Over()) return false;
    return true;
  }, 120000));
  for (auto& c : copies) EXPECT_EQ(c->player.End(), table::TableEnd::kFinished) << c->player.Seat() << c->player.Error();
  ASSERT_GE(copies[0]->packets.size(), 2u);
  for (auto& c : copies) EXPECT_EQ(c->packets, copies[0]->packets) << "seat " << c->player.Seat();

  // Every player's tournament record has the game, with the server's count.
  std::array<long long, 4> scores{};
  for (int seat = 1; seat <= 4; ++seat) {
    const std::string nick = seat == 1 ? "Ann" : nicks[seat - 2];
    std::optional<online::TZelClient> r;
    ASSERT_TRUE(WaitFor([&] {
      r = Rating(nick);
      return r && r->Kon == 1;
    }, 10000)) << nick;
    scores[static_cast<std::size_t>(seat - 1)] = r->Score;
  }
  EXPECT_NE(scores[0], 0);
  EXPECT_EQ(scores[0], scores[1]);
  EXPECT_EQ(scores[2], -scores[0]);
  EXPECT_EQ(scores[3], -scores[0]);
}

}  // namespace
}  // namespace belvane
