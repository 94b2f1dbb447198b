// The main window against a real belvane-club on loopback, as a player meets it: the club's
// address kept in the settings and used again after a restart, the stored account signed in
// there and shown in club slot 5, a rated game played and settled through the window, a desktop
// cycle's result window, and every address the game opens or fetches leading to that club or
// to the game's own help.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextBrowser>
#include <QTest>

#include <cmath>

#include "app/options_rules.h"
#include "online/account_rules.h"
#include "online/club_address.h"
#include "online/rating.h"
#include "tournament_club.h"
#include "ui/extras/menu_extras.h"
#include "ui/extras/music_buttons.h"
#include "ui/extras/radio_controller.h"
#include "ui/menu/menu_screen.h"
#include "ui/online/account_window.h"
#include "ui/online/online_controller.h"
#include "ui/online/result_window.h"
#include "ui/online/topten_viewer.h"
#include "ui_test_support.h"

namespace belvane {
namespace {

using namespace belvane::testing;

const auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtApplication("uionline_window_test"));

quint16 FreePort() {
  QTcpServer probe;
  return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

class OnlineWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(club_.Start());
    ASSERT_TRUE(tmp_.isValid());
    root_ = tmp_.path().toStdString();
    prog_ = root_ / "prog";
    std::filesystem::create_directories(prog_);
    club_records_ = {Rec("Tester", 1.5, 10, 300)};
  }
  void TearDown() override {
    if (w_) w_->close();
    w_.reset();
  }

  // The settings file of a player who set `club` in the options earlier.
  void WriteSettings(const std::string& club) {
    WriteClub(prog_ / "Belvane.clb", club_records_);
    WriteClub(prog_ / "Belvane.net", {Rec("Lan", 0.0, 1, 0)});
    Settings s;
    s.MusicOn = false;
    s.SoundOn = false;
    s.GameSpeed = 6;
    s.TopTenNick = "Anna";
    s.City = "Omsk";
    s.StartReported = false;  // a new installation
    ASSERT_TRUE(SetClubAddress(s, club));
    ASSERT_TRUE(ReplaceFile(prog_ / "Belvane.ini", FormatSettings(s)));
  }
  // The account "Ann" of the club, kept in ZelUser.zel above the program folder.
  void StoreAccount() {
    onlineqt::WebClient web(onlineqt::ClubAddresses::FromClub(QUrl(club_.Url())));
    SignIn(web, "Ann");
    ASSERT_TRUE(ReplaceFile(online::OnlineFilePath(prog_, "ZelUser.zel"),
                            online::WriteUserFile({"Ann", online::ScramblePassword("passAnn")})));
  }

  void Open() {
    SetProgramDir(QString::fromStdString(prog_.string()) + QLatin1Char('/'));
    w_ = std::make_unique<MainWindow>(prog_);
    w_->SetQuestionHandler([this](const QString& q) {
      questions_ << q;
      return true;
    });
    w_->SetMessageHandler([this](const QString& m) { messages_ << m; });
    w_->SetUrlOpener([this](const QUrl& url) { opened_ << url; });
    ASSERT_TRUE(w_->Initialize());
    w_->LeaveStartScreen();
    w_->Queue().SetInstant(true);
    w_->SetDealTickMs(1);
    w_->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w_->OnMenu());
  }
  // Closes the window as the player does; the settings are saved.
  void Close() {
    w_->close();
    w_.reset();
  }
  bool SignedIn() { return WaitFor([&] { return w_->Online()->Account().state == 2; }, 15000); }

  online::TZelStat Stats() {
    onlineqt::WebClient web(onlineqt::ClubAddresses::FromClub(QUrl(club_.Url())));
    onlineqt::ClubClient club(web);
    std::optional<online::TZelStat> stats;
    club.ReadStats([&](bool ok, online::TZelStat s) { stats = ok ? s : online::TZelStat{}; });
    EXPECT_TRUE(WaitFor([&] { return stats.has_value(); }));
    return stats.value_or(online::TZelStat{});
  }
  online::TZelGame GameStats() {
    onlineqt::WebClient web(onlineqt::ClubAddresses::FromClub(QUrl(club_.Url())));
    onlineqt::ClubClient club(web);
    std::optional<online::TZelGame> game;
    club.ReadGameStats("Ann", "passAnn", {}, [&](bool ok, online::TZelGame g) { game = ok ? g : online::TZelGame{}; });
    EXPECT_TRUE(WaitFor([&] { return game.has_value(); }));
    return game.value_or(online::TZelGame{});
  }

  // The online windows have no meta-object of their own: found among the dialogs by type.
  template <typename T>
  T* Visible() {
    for (QDialog* d : w_->findChildren<QDialog*>())
      if (auto* t = dynamic_cast<T*>(d); t && t->isVisible()) return t;
    return nullptr;
  }

  // Plays the game on the table to its end; `onDialog` answers dialogs AnswerGameDialog does not know.
  bool PlayToTheEnd() {
    return DriveGame([&] { return GameOverShown(*w_); },
                     [&] {
                       if (AnswerGameDialog(*w_, answers_) || w_->Queue().Busy() || ClickMainButton(*w_)) return;
                       if (PlayerToPlay(w_->State())) ClickCard(*w_, FirstCard(w_->State(), true));
                       else QTest::qWait(1);
                     },
                     120000);
  }

  std::string Describe() const {
    const TTableState& st = w_->State();
    return "phase " + std::to_string(static_cast<int>(st.Phase)) + " deal " + std::to_string(st.DealNumber) +
           " dialog " + std::to_string(w_->GameDialog() != nullptr) + " messages " + messages_.join('|').toStdString();
  }

  bool SameClub(const QUrl& url) const {
    const QUrl club(club_.Url());
    return url.scheme() == club.scheme() && url.host() == club.host() && url.port() == club.port();
  }

  onlineqt::test::ClubProcess club_;
  QTemporaryDir tmp_;
  std::filesystem::path root_, prog_;
  std::vector<ClubRecord> club_records_;
  std::unique_ptr<MainWindow> w_;
  QStringList questions_, messages_;
  QList<QUrl> opened_;
  DialogAnswers answers_;
};

TEST_F(OnlineWindow, TheClubSetInTheOptionsIsSignedInToAfterARestart) {
  // First run: nothing answers at the club of the settings; the player sets the club.
  ASSERT_NO_FATAL_FAILURE(WriteSettings("http://127.0.0.1:" + std::to_string(FreePort())));
  ASSERT_NO_FATAL_FAILURE(StoreAccount());
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_FALSE(WaitFor([&] { return w_->Online()->Account().state == 2; }, 1000));
  ASSERT_TRUE(SetClubAddress(w_->AppSettings(), club_.Url().toStdString()));
  w_->Online()->ClubAddressChanged();  // as the options page does
  // A font chosen for this run, with its percent.
  FontName(w_->AppSettings(), FontRole::Serif) = "DejaVu Serif";
  w_->AppSettings().ScaleSerif = 120;
  Close();

  // Second run: the stored club is the one every role goes to; the account signs in there.
  ASSERT_NO_FATAL_FAILURE(Open());
  for (const QUrl& url : w_->Online()->Web().Addresses().All()) EXPECT_TRUE(SameClub(url)) << url.toString().toStdString();
  ASSERT_TRUE(SignedIn()) << messages_.join('\n').toStdString();
  EXPECT_TRUE(questions_.isEmpty()) << questions_.join('\n').toStdString();  // no offer of a local club
  // The start report of this run reached the club, as this installation's first.
  const online::TZelStat stats = Stats();
  EXPECT_EQ(stats.Stat1, 1);
  EXPECT_EQ(stats.Stat2, 1);
  // The font is back to its default, its percent kept.
  Settings fresh;
  EXPECT_EQ(FontName(w_->AppSettings(), FontRole::Serif), FontName(fresh, FontRole::Serif));
  EXPECT_EQ(w_->AppSettings().ScaleSerif, 120);

  // Club slot 5 shows the account; "Mode" switches its columns; a click opens the account window.
  MenuScreen* menu = w_->Menu();
  ASSERT_TRUE(WaitFor([&] { return menu->AccountShown(); }));
  EXPECT_EQ(menu->clubTexts()[5], "Ann                       0         0");
  EXPECT_EQ(menu->clubTexts()[1].left(6), "Tester");
  for (QAbstractButton* b : menu->findChildren<QAbstractButton*>())
    if (b->text() == "Mode") b->click();
  EXPECT_EQ(menu->clubTexts()[5], "Ann                         0       0");
  for (QAbstractButton* b : menu->findChildren<QAbstractButton*>())
    if (b->text().startsWith("Ann")) b->click();
  EXPECT_NE(Visible<TFAcc1>(), nullptr);
}

TEST_F(OnlineWindow, ARatedGameIsPlayedAndSettledThroughTheWindowAndCounted) {
  ASSERT_NO_FATAL_FAILURE(WriteSettings(club_.Url().toStdString()));
  ASSERT_NO_FATAL_FAILURE(StoreAccount());
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(SignedIn());
  // The account window, "Play global rating" ticked, closed: the pre-charge, then the game.
  emit w_->Extras()->iconClicked(MenuIcon::Account);
  TFAcc1* account = Visible<TFAcc1>();
  ASSERT_NE(account, nullptr);
  ASSERT_TRUE(WaitFor([&] { return !account->Busy() && account->RatingBox()->isEnabled(); }));
  account->RatingBox()->setChecked(true);
  EXPECT_EQ(w_->Online()->Account().state, 3);
  account->accept();
  ASSERT_TRUE(WaitFor([&] { return w_->InGame(); }, 15000)) << messages_.join('\n').toStdString();
  EXPECT_EQ(w_->State().GameMode, GameMode::Account);
  // The club holds the pre-charge while the game runs.
  EXPECT_EQ(GameStats().Kon, 1);
  EXPECT_LT(GameStats().Rating, -1000);

  ASSERT_TRUE(PlayToTheEnd()) << Describe();
  const long long gameScore = w_->State().GameScore;
  const long long scoreAfter = w_->State().ScoreAfter;
  QTest::mouseClick(w_->Table()->SecondButton(), Qt::LeftButton);  // "Exit to menu" settles
  ASSERT_TRUE(WaitFor([&] { return w_->OnMenu() && w_->Online()->Account().state == 2; }, 15000)) << Describe();

  // The settlement: one counted game, its score in the rating, the cycle's first game.
  const online::TZelGame g = GameStats();
  EXPECT_EQ(g.Kon, 1);
  EXPECT_EQ(g.KonL, 1);
  EXPECT_EQ(g.Score, scoreAfter);
  EXPECT_NEAR(g.Rating, static_cast<double>(gameScore) + 1.0 / 30, 1e-6);
  // The game reached the world statistics as a game against the computer.
  const online::TZelStat stats = Stats();
  EXPECT_EQ(stats.StatX[0], 1);
  EXPECT_EQ(stats.StatX[1], 0);
  EXPECT_EQ(stats.StatX[2], std::max(0LL, gameScore));
  EXPECT_EQ(stats.StatX[3], std::max(0LL, -gameScore));
  EXPECT_EQ(stats.StatX[4] + stats.StatX[5], 0);
  // Slot 5 shows the account's new cycle.
  ASSERT_TRUE(WaitFor([&] { return w_->Menu()->clubTexts()[5].contains(QString::number(scoreAfter)); }))
      << w_->Menu()->clubTexts()[5].toStdString();
  EXPECT_EQ(w_->Menu()->clubTexts()[5].mid(20, 7), "      1");
}

TEST_F(OnlineWindow, TheThirtiethGameOffersTheDesktopTableAndIsCountedAsACycle) {
  club_records_ = {Rec("Tester", 1.5, 29, 300)};
  ASSERT_NO_FATAL_FAILURE(WriteSettings(club_.Url().toStdString()));
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(w_->StartGame(1, "Tester", ""));
  EXPECT_EQ(w_->State().GameNumber, 30);
  ASSERT_TRUE(PlayToTheEnd()) << Describe();
  const long long scoreAfter = w_->State().ScoreAfter;
  QTest::mouseClick(w_->Table()->SecondButton(), Qt::LeftButton);
  // The end of the series first, then the result window with the passport.
  ASSERT_TRUE(WaitFor([&] { return qobject_cast<TFormEndGame*>(w_->GameDialog()) != nullptr; }));
  QTest::mouseClick(qobject_cast<TFormEndGame*>(w_->GameDialog())->OkButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return dynamic_cast<TFormServerWrite*>(w_->GameDialog()) != nullptr; }));
  auto* result = dynamic_cast<TFormServerWrite*>(w_->GameDialog());
  ASSERT_TRUE(result->SendButton()->isEnabled());
  result->SendButton()->click();
  ASSERT_TRUE(WaitFor([&] { return !result->PlaceText().isEmpty(); }));
  EXPECT_EQ(result->PlaceText(), "1");
  result->accept();
  ASSERT_TRUE(WaitFor([&] { return w_->OnMenu(); }));
  // The desktop table has the cycle; the statistics count the game and the cycle.
  onlineqt::WebClient web(onlineqt::ClubAddresses::FromClub(QUrl(club_.Url())));
  onlineqt::ClubClient club(web);
  std::optional<std::array<online::TZelRecord, 10>> rows;
  club.ReadTopTen(online::kDesktopTable, [&](bool, std::array<online::TZelRecord, 10> r) { rows = r; });
  ASSERT_TRUE(WaitFor([&] { return rows.has_value(); }));
  EXPECT_EQ((*rows)[0].Nick, "Anna");
  EXPECT_EQ((*rows)[0].Score, scoreAfter);
  const online::TZelStat stats = Stats();
  EXPECT_EQ(stats.StatX[0], 1);
  EXPECT_EQ(stats.StatX[1], 1);
}

TEST_F(OnlineWindow, EveryAddressLeadsToTheClubOrToTheHelp) {
  // The club serves a station list for the radio's "From the server".
  const QString list = QCoreApplication::applicationDirPath() + "/ZelRadio.rad";
  ASSERT_TRUE(QFile::exists(list));
  ASSERT_TRUE(club_.Admin({"add-file", list}));
  ASSERT_NO_FATAL_FAILURE(WriteSettings(club_.Url().toStdString()));
  ASSERT_NO_FATAL_FAILURE(StoreAccount());
  // The game's help beside the program.
  std::filesystem::create_directories(prog_ / "help" / "Eng");
  ASSERT_TRUE(QFile::copy(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../../data/help/Eng/index.html"),
                          QString::fromStdString((prog_ / "help" / "Eng" / "index.html").string())));
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(SignedIn());
  const onlineqt::ClubAddresses& a = w_->Online()->Web().Addresses();
  for (const QUrl& url : a.All()) EXPECT_TRUE(SameClub(url)) << url.toString().toStdString();
  EXPECT_TRUE(SameClub(w_->Music()->PlaylistPage()));
  ASSERT_TRUE(WaitFor([&] { return w_->Music()->Loaded(); }));
  // The server's list came from the club and lies above the program folder.
  ASSERT_TRUE(WaitFor([&] { return w_->Radio()->ServerListFetched(); }));
  EXPECT_TRUE(std::filesystem::exists(root_ / "ZelRadio.ser"));

  // The icons the player sees: nothing leads outside the club; the online help is the game's own.
  MenuIcons& icons = w_->Extras()->Icons();
  for (MenuIcon hidden : {MenuIcon::MoreGames, MenuIcon::Android, MenuIcon::Support, MenuIcon::GooglePlay})
    EXPECT_FALSE(icons.Button(hidden)->isVisible()) << static_cast<int>(hidden);
  for (int i = 0; i < kMenuIconCount; ++i) {
    MenuIconButton* b = icons.Button(static_cast<MenuIcon>(i));
    if (!b->isVisible()) continue;
    // No icon lies over another.
    for (int j = 0; j < i; ++j) {
      MenuIconButton* other = icons.Button(static_cast<MenuIcon>(j));
      if (other->isVisible()) EXPECT_FALSE(b->geometry().intersects(other->geometry())) << i << " " << j;
    }
    QTest::mouseClick(b, Qt::LeftButton);
    QCoreApplication::processEvents();
    for (QDialog* d : w_->findChildren<QDialog*>()) {
      if (auto* account = dynamic_cast<TFAcc1*>(d); account && account->isVisible()) {
        ASSERT_TRUE(WaitFor([&] { return !account->Busy(); }));
        account->AddZelsButton()->click();
      }
    }
    for (QDialog* d : w_->findChildren<QDialog*>())
      if (d->isVisible() && d->objectName() != "helpWindow") d->reject();
    WaitFor([] { return false; }, 50);
  }
  auto* help = w_->findChild<QTextBrowser*>("helpBrowser");
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->source().isLocalFile());
  EXPECT_EQ(help->source().fragment(), "online");
  QStringList paths;
  for (const QUrl& url : opened_) {
    EXPECT_TRUE(SameClub(url)) << url.toString().toStdString();
    paths << url.path() + (url.hasQuery() ? "?" + url.query() : QString());
  }
  EXPECT_TRUE(paths.contains("/news.html")) << paths.join(' ').toStdString();
  EXPECT_TRUE(paths.contains("/topup.html?amount=100")) << paths.join(' ').toStdString();
}

// With the window graphics "Top Ten" shows the local top ten in the world viewer; its
// tournament category gives no place to a member without a tournament game.
TEST_F(OnlineWindow, TopTenButtonAndTheTournamentPlaceOfANewcomer) {
  ASSERT_NO_FATAL_FAILURE(WriteSettings(club_.Url().toStdString()));
  ASSERT_NO_FATAL_FAILURE(StoreAccount());
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(SignedIn());
  w_->AppSettings().PictureDialogs = true;
  for (QAbstractButton* b : w_->Menu()->findChildren<QAbstractButton*>())
    if (b->text() == "Top Ten") b->click();
  TFormServerRead* viewer = Visible<TFormServerRead>();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->Category(), 6);
  viewer->Choose(5);
  ASSERT_TRUE(WaitFor([&] { return !viewer->Busy(); }));
  EXPECT_EQ(viewer->ForText(), "Your place: -");
  EXPECT_FALSE(viewer->MedalShown());
  viewer->reject();
}

// The news and chat pictures follow the window's size and never cover an icon.
TEST_F(OnlineWindow, NewsAndChatStayInTheirPlacesAcrossWindowSizes) {
  ASSERT_NO_FATAL_FAILURE(WriteSettings(club_.Url().toStdString()));
  ASSERT_NO_FATAL_FAILURE(Open());
  MenuIcons& icons = w_->Extras()->Icons();
  for (int size : {4, 1}) {
    w_->ChangeWindowSize(size);
    QCoreApplication::processEvents();
    const int width = w_->Menu()->width();
    EXPECT_EQ(icons.Button(MenuIcon::News)->pos(), QPoint(5, 5)) << size;
    EXPECT_EQ(icons.Button(MenuIcon::Chat)->pos(), QPoint(5, 58)) << size;
    EXPECT_EQ(icons.Button(MenuIcon::WorldTopTen)->pos(), QPoint(width - 53, 58)) << size;
    EXPECT_TRUE(icons.Button(MenuIcon::News)->isVisible());
  }
}

}  // namespace
}  // namespace belvane
