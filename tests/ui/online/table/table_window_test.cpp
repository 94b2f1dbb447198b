// The window at an online tournament table against a real belvane-club on loopback: the
// window's player (driven like the other window tests) and three headless players, from the
// lobby through the game to the tournament ratings, the history line and the lobby again; a
// player who leaves, a player whose time runs out, the own time-out and a lost server.
#include <QDir>
#include <QLineEdit>
#include <QTcpSocket>
#include <QTest>

#include <array>
#include <cstdio>
#include <deque>
#include <fstream>
#include <sstream>

#include "app/history_file.h"
#include "net/table_player.h"
#include "onlineqt/tour_client.h"
#include "tournament_club.h"
#include "ui/extras/menu_extras.h"
#include "ui/lan/lan_chat_widget.h"
#include "ui/online/online_controller.h"
#include "ui/online/table_game.h"
#include "ui/online/tour_lobby.h"
#include "ui_test_support.h"

namespace belvane {
namespace {

using namespace belvane::testing;

const auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtApplication("uionline_table_window_test"));

using FirstPacket = std::array<std::array<TCardCode, 3>, 4>;

// A headless copy at a table: its own web client took the seat at the service, its socket
// plays the table by the computer player. A silent one never answers.
struct Headless {
  Headless(int seat, bool silent) : player(seat), silent(silent) {}
  table::TablePlayer player;
  bool silent;
  QTcpSocket socket;
  std::vector<FirstPacket> packets;
  // The game points (teams 1, 2 of the table's first seat's view) before every later deal.
  std::vector<std::pair<int, int>> points;
  void Feed(const QByteArray& bytes) {
    const int before = player.Deals();
    const std::string answer =
        player.OnBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (player.Deals() != before) {
      packets.push_back(player.FirstPacket());
      if (player.Deals() > 1) points.emplace_back(player.State().GamePoints[1], player.State().GamePoints[2]);
    }
    if (!answer.empty() && !silent) socket.write(answer.data(), static_cast<qint64>(answer.size()));
  }
  void Connect(quint16 port) {
    QObject::connect(&socket, &QTcpSocket::connected, [this] {
      const std::string hello = player.Introduction();
      socket.write(hello.data(), static_cast<qint64>(hello.size()));
    });
    QObject::connect(&socket, &QTcpSocket::readyRead, [this] { Feed(socket.readAll()); });
    socket.connectToHost(QHostAddress::LocalHost, port);
  }
};

// The headless players by seat; the window's player is Ann.
const char* const kNicks[] = {"Eve", "Bob", "Cid", "Dan"};
std::string NickAt(int seat, int own) { return seat == own ? "Ann" : kNicks[seat - 1]; }

class TableWindow : public GameWindowHarness, public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(club_.Start(computerSeconds_, clubOptions_));
    MakeWindow({});
    w_->AppSettings().RecordsAddressPlain = (club_.Url() + "/records").toStdString();
    w_->Online()->ClubAddressChanged();
    bool saved = false, signedIn = false;
    w_->Online()->File().Save("Ann", "passAnn", [&](bool ok, bool) { saved = ok; });
    // The window's player is a member of the club.
    onlineqt::WebClient web(onlineqt::ClubAddresses::FromClub(QUrl(club_.Url())));
    SignIn(web, "Ann");
    ASSERT_TRUE(WaitFor([&] { return saved; }));
    w_->Online()->AutoSignIn([&](bool ok) { signedIn = ok; });
    ASSERT_TRUE(WaitFor([&] { return signedIn; }, 15000));
  }

  TFTour4* Lobby() {
    for (TFTour4* l : w_->findChildren<TFTour4*>())
      if (l->isVisible()) return l;
    return nullptr;
  }

  // The window takes seat `own` of table `t` from the lobby opened by the menu's entry; the
  // headless players take the other seats at the service and at the table.
  void Seat(int t, int own, int silentSeat = 0) {
    emit w_->Extras()->iconClicked(MenuIcon::Tournament);
    ASSERT_TRUE(WaitFor([&] { return Lobby() && !Lobby()->Busy() && Lobby()->ServerOn(); }, 15000));
    const auto join = [&](int seat) {
      webs_.push_back(std::make_unique<onlineqt::WebClient>(onlineqt::ClubAddresses::FromClub(QUrl(club_.Url()))));
      SignIn(*webs_.back(), kNicks[seat - 1]);
      onlineqt::TourClient tour(*webs_.back());
      online::TZelClient who;
      who.Nick = kNicks[seat - 1];
      who.Sex = 'M';
      std::optional<online::JoinResult> joined;
      tour.JoinTable(t, seat, online::SeatAction::Take, who, [&](online::JoinResult r) { joined = r; });
      ASSERT_TRUE(WaitFor([&] { return joined.has_value(); }));
      ASSERT_EQ(*joined, online::kJoined) << who.Nick;
      copies_.push_back(std::make_unique<Headless>(seat, seat == silentSeat));
    };
    for (int seat = 1; seat < own; ++seat) join(seat);
    TFTour4* lobby = Lobby();
    lobby->FullRefresh();
    ASSERT_TRUE(WaitFor([&] { return !lobby->Busy() && lobby->SeatButton(t, own)->isEnabled(); }, 10000));
    lobby->SeatButton(t, own)->click();
    ASSERT_TRUE(WaitFor([&] { return lobby->OwnTable() == t && lobby->TableLinkState() == 2; }, 10000));
    for (int seat = own + 1; seat <= 4; ++seat) join(seat);
    for (auto& c : copies_) c->Connect(static_cast<quint16>(club_.BasePort() + t));
    ASSERT_TRUE(WaitFor([&] { return w_->OnlineTable()->Active() && w_->State().TableActive; }, 20000));
  }

  Headless& Copy(int seat) {
    for (auto& c : copies_)
      if (c->player.Seat() == seat) return *c;
    return *copies_.front();
  }

  // The window's player: a suit by turns, the first legal card, the main button.
  void Step() {
    if (AnswerGameDialog(*w_, answers_)) return;
    const TTableState& st = w_->State();
    if (PlayerToPlay(st) && !w_->Queue().Busy()) {
      ClickCard(*w_, FirstCard(st, true));
      return;
    }
    // The game points before every later deal (only seat 1's "Next Round" is live, and the next
    // deck may come in the same read as the deal's score).
    const int before = st.Phase == Phase::NextDeal ? st.DealNumber : st.DealNumber - 1;
    if (st.TableActive && st.Phase != Phase::GameOver && before > static_cast<int>(points_.size()))
      points_.push_back({st.GamePoints[1], st.GamePoints[2]});
    if (ClickMainButton(*w_)) return;
    QTest::qWait(2);
  }

  bool Play(const std::function<bool()>& done, int limitMs = 90000) {
    return DriveGame(done, [this] { Step(); }, limitMs);
  }

  std::vector<HistoryRow> History() {
    std::vector<HistoryRow> rows;
    for (const HistoryListItem& f : ListHistoryFiles(dir_)) {
      std::ifstream in(f.path, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      const HistoryCheck c = CheckHistoryBytes(ss.str());
      for (const HistoryRow& r : HistoryRows(c.entryLines)) rows.push_back(r);
    }
    return rows;
  }

  std::optional<online::TZelClient> Rating(const std::string& nick) {
    onlineqt::TourClient tour(w_->Online()->Web());
    std::optional<online::TZelClient> rating;
    bool asked = false;
    tour.ReadTourRating(nick, [&](std::optional<online::TZelClient> r) {
      rating = r;
      asked = true;
    });
    WaitFor([&] { return asked; });
    return rating;
  }

  // "Games played Online" of the club's statistics.
  long long OnlineGames() {
    onlineqt::ClubClient club(w_->Online()->Web());
    std::optional<long long> games;
    club.ReadStats([&](bool ok, online::TZelStat s) { games = ok ? s.StatX[5] : -1; });
    WaitFor([&] { return games.has_value(); });
    return games.value_or(-1);
  }

  // "Exit to menu" once the game waits for it; then the menu and the lobby again.
  void ExitToMenu() {
    ASSERT_TRUE(WaitFor([&] { return GameOverShown(*w_); }, 20000)) << Describe();
    QTest::mouseClick(w_->Table()->SecondButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return w_->OnMenu() && Lobby() != nullptr; }, 20000)) << Describe();
    EXPECT_FALSE(w_->State().OnlineGame);
    EXPECT_FALSE(w_->OnlineTable()->Active());
  }

  TournamentClub club_;
  QStringList clubOptions_;  // more options of belvane-club serve
  int computerSeconds_ = -1;  // the club's computer players: never
  std::vector<std::unique_ptr<onlineqt::WebClient>> webs_;
  std::deque<std::unique_ptr<Headless>> copies_;
  DialogAnswers answers_;
  std::vector<std::pair<int, int>> points_;  // the window's game points after every scored deal but the last
};

class TableWindowAtSeat : public TableWindow, public ::testing::WithParamInterface<int> {};

TEST_P(TableWindowAtSeat, AWholeGameFromTheLobbyToTheRatingsWithTheSameHandsEverywhere) {
  const int own = GetParam();
  ASSERT_NO_FATAL_FAILURE(Seat(3, own));
  EXPECT_EQ(w_->State().GameMode, GameMode::Tournament);
  EXPECT_EQ(w_->State().OnlineSeat, own);
  EXPECT_EQ(w_->State().GameTarget, 8);
  // A move clock shows at one seat.
  int shown = 0;
  for (int seat = 1; seat <= 4; ++seat) shown += !w_->OnlineTable()->ClockText(seat).isEmpty();
  EXPECT_EQ(shown, 1);

  ASSERT_TRUE(Play([&] { return GameOverShown(*w_); })) << Describe();
  // The game is over at the table: no chat, no clock.
  EXPECT_TRUE(WaitFor([&] { return !w_->OnlineTable()->Chat()->Edit()->isEnabled(); }));
  for (int seat = 1; seat <= 4; ++seat) EXPECT_TRUE(w_->OnlineTable()->ClockText(seat).isEmpty()) << seat;
  for (auto& c : copies_) {
    ASSERT_TRUE(WaitFor([&] { return c->player.Over(); }, 10000)) << c->player.Seat();
    EXPECT_EQ(c->player.End(), table::TableEnd::kFinished) << c->player.Seat() << c->player.Error();
  }
  for (const std::string& why : w_->OnlineTable()->Refusals()) ADD_FAILURE() << why;
  // Same hands at every deal in all four copies, the same game points.
  const auto& deals = w_->Deals().Deals();
  for (auto& c : copies_) {
    ASSERT_EQ(c->packets.size(), deals.size()) << "seat " << c->player.Seat();
    EXPECT_EQ(c->packets, copies_.front()->packets);
    for (std::size_t n = 0; n < deals.size(); ++n)
      for (int a = 1; a <= 4; ++a)
        for (const TCardCode card : c->packets[n][static_cast<std::size_t>(a - 1)])
          EXPECT_TRUE(deals[n].hands[static_cast<std::size_t>(LocalSeatOfAbsolute(own, a))] & (1u << CardBit(card)))
              << "deal " << n + 1 << " seat " << a;
    const TTableState& hs = c->player.State();
    EXPECT_EQ(w_->State().GamePoints[2], hs.GamePoints[TeamOf(LocalSeatOfAbsolute(1, own))]);
    // Deal by deal, in the window's view (its own partnership is team 2).
    std::vector<std::pair<int, int>> seen = c->points;
    if (TeamOf(LocalSeatOfAbsolute(1, own)) == 1)
      for (auto& p : seen) std::swap(p.first, p.second);
    EXPECT_EQ(seen, points_) << "seat " << c->player.Seat();
  }
  EXPECT_EQ(points_.size() + 1, deals.size());
  // The plates name the other players.
  for (int a = 1; a <= 4; ++a)
    if (a != own) {
      EXPECT_TRUE(WaitFor([&] {
        return w_->State().SeatNames[static_cast<std::size_t>(LocalSeatOfAbsolute(own, a))] == NickAt(a, own);
      })) << a;
    }
  const int gameScore = w_->State().GameScore;
  // The partner's plate shows his saved picture.
  ASSERT_TRUE(WaitFor([&] { return !w_->OnlineTable()->PictureTip(2).isEmpty(); }, 10000));
  EXPECT_TRUE(w_->OnlineTable()->PictureTip(2).contains(QString::fromStdString(NickAt(own == 1 ? 2 : 4, own)) + ".bmp"));

  ExitToMenu();
  // The tournament has the game with the server's count; the history line says so.
  const std::optional<online::TZelClient> r = Rating("Ann");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Kon, 1);
  EXPECT_EQ(r->Score, gameScore);
  const std::vector<HistoryRow> rows = History();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].type, "Tourney");
  EXPECT_EQ(std::stoi(rows[0].result), gameScore);
  EXPECT_EQ(QString::fromStdString(rows[0].player).trimmed().toStdString(), NickAt(1, own) + "/" + NickAt(2, own) + "/" + NickAt(3, own) + "/" + NickAt(4, own));
  // The players' pictures were saved at the deals.
  for (int a = 1; a <= 4; ++a)
    EXPECT_TRUE(std::filesystem::exists(dir_ / "History" / (NickAt(a, own) + ".bmp"))) << NickAt(a, own);
  // The game reached the club's statistics, counted by seat 1 alone.
  EXPECT_EQ(OnlineGames(), own == 1 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Seats, TableWindowAtSeat, ::testing::Values(1, 3));

TEST_F(TableWindow, APlayerWhoLeavesMidDealEndsTheTableWithANotice) {
  ASSERT_NO_FATAL_FAILURE(Seat(2, 1));
  // A few cards, then Cid leaves.
  ASSERT_TRUE(Play([&] { return w_->State().Phase == Phase::Play && w_->State().TrickPos >= 3; })) << Describe();
  Headless& cid = Copy(3);
  // A chat line first: it shows on the table in Cid's colour; the window's own goes out.
  const std::string hello = table::Encode({table::Chat{"gl hf"}, 3});
  cid.socket.write(hello.data(), static_cast<qint64>(hello.size()));
  const auto shown = [&](const std::string& text) {
    for (const auto& line : w_->OnlineTable()->Chat()->Display().Lines())
      if (line.text == text) return true;
    return false;
  };
  ASSERT_TRUE(WaitFor([&] { return shown("gl hf"); }, 10000));
  EXPECT_TRUE(w_->OnlineTable()->Chat()->isVisible());
  w_->OnlineTable()->Chat()->Edit()->setText("thanks");
  QTest::keyClick(w_->OnlineTable()->Chat()->Edit(), Qt::Key_Return);
  EXPECT_TRUE(shown("thanks"));
  const std::string bye = cid.player.LeaveFrame();
  cid.socket.write(bye.data(), static_cast<qint64>(bye.size()));
  cid.socket.disconnectFromHost();
  ASSERT_TRUE(WaitFor([&] { return !messages_.isEmpty(); }, 15000)) << Describe();
  EXPECT_EQ(messages_.front(), "Player Cid interrupted the game!\nYou won!");
  EXPECT_EQ(w_->State().Phase, Phase::TimedOut);
  EXPECT_TRUE(w_->OnlineTable()->ClockText(1).isEmpty() && w_->OnlineTable()->ClockText(4).isEmpty());
  ExitToMenu();
  const std::vector<HistoryRow> rows = History();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].type, "Tourney");
  // The leaver's side lost in the first deal, as if the others had reached 8 to 0.
  EXPECT_EQ(std::stoi(rows[0].result), 2000);
}

// Not a check: with BELVANE_SHOT_DIR set, saves a picture of the window at a table in play
// (seat plates with the nicks, the move clock, the chat) for scripts/screenshots-online.sh.
TEST_F(TableWindow, PictureOfATableInPlay) {
  const QString dir = qEnvironmentVariable("BELVANE_SHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "BELVANE_SHOT_DIR is not set";
  ASSERT_NO_FATAL_FAILURE(Seat(9, 2));
  ASSERT_TRUE(Play([&] { return w_->State().PlayedNext - 1 + w_->State().TrickPos - 1 >= 6; })) << Describe();
  for (int seat : {1, 3}) {
    const std::string line = table::Encode({table::Chat{seat == 1 ? "Good luck!" : "Thanks, you too"}, seat});
    Copy(seat).socket.write(line.data(), static_cast<qint64>(line.size()));
  }
  // The plates' nicks come from the service, the chat through the table.
  WaitFor([&] {
    const auto& names = w_->State().SeatNames;
    return !names[1].empty() && !names[2].empty() && !names[3].empty();
  }, 5000);
  QTest::qWait(1500);
  QDir().mkpath(dir);
  const QString path = dir + "/table-in-play.png";
  ASSERT_TRUE(w_->grab().save(path));
  std::printf("%s\n", qPrintable(path));
}

// The server's move clock shortened, so that a silent player's time is called in seconds.
class TableWindowQuickClock : public TableWindow {
 protected:
  TableWindowQuickClock() { clubOptions_ = {"--move-seconds", "5"}; }
};

TEST_F(TableWindowQuickClock, AnotherPlayersTimeRunsOut) {
  // Dan never answers; the server calls his time when it is his turn.
  ASSERT_NO_FATAL_FAILURE(Seat(6, 2, 4));
  ASSERT_TRUE(Play([&] { return !messages_.isEmpty(); }, 120000)) << Describe();
  EXPECT_EQ(messages_.front(), "Player Dan time is up!\nYou won!");
  EXPECT_EQ(w_->State().Phase, Phase::TimedOut);
  ExitToMenu();
}

TEST_F(TableWindow, TheOwnClockRunsOutWhenThePlayerDoesNotAct) {
  ASSERT_NO_FATAL_FAILURE(Seat(7, 1));
  w_->OnlineTable()->SetClockInterval(5);  // the test does not wait 26 s
  ASSERT_TRUE(WaitFor([&] { return !messages_.isEmpty(); }, 20000)) << Describe();
  EXPECT_EQ(messages_.front(), "Your time is up!\nYou lose!");
  EXPECT_EQ(w_->State().Phase, Phase::TimedOut);
  for (auto& c : copies_) {
    ASSERT_TRUE(WaitFor([&] { return c->player.Over(); }, 10000));
    EXPECT_EQ(c->player.End(), table::TableEnd::kTimedOut);
    EXPECT_EQ(c->player.EndSeat(), 1);
  }
  ExitToMenu();
}

// The club's computer players fill the seats a lone player leaves empty.
class TableWindowWithComputers : public TableWindow {
 protected:
  TableWindowWithComputers() { computerSeconds_ = 1; }
};

TEST_F(TableWindowWithComputers, TheClubsComputerPlayersSitAsComputers) {
  emit w_->Extras()->iconClicked(MenuIcon::Tournament);
  ASSERT_TRUE(WaitFor([&] { return Lobby() && !Lobby()->Busy() && Lobby()->ServerOn(); }, 15000));
  TFTour4* lobby = Lobby();
  ASSERT_TRUE(WaitFor([&] { return lobby->SeatButton(4, 1)->isEnabled(); }, 10000));
  lobby->SeatButton(4, 1)->click();
  ASSERT_TRUE(WaitFor([&] { return w_->OnlineTable()->Active() && w_->State().TableActive; }, 20000)) << Describe();
  ASSERT_TRUE(Play([&] { return GameOverShown(*w_); }, 120000)) << Describe();
  // Their plates read as a computer's at a game against the computer, without a picture.
  for (int seat = 1; seat <= 3; ++seat) {
    EXPECT_TRUE(WaitFor([&] { return w_->State().SeatNames[static_cast<std::size_t>(seat)] == "PC"; })) << seat;
    EXPECT_TRUE(w_->OnlineTable()->PictureTip(seat).isEmpty()) << seat;
  }
  ExitToMenu();
  const std::vector<HistoryRow> rows = History();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(QString::fromStdString(rows[0].player).trimmed().toStdString(), "Ann/PC/PC/PC");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "History" / "X.bmp"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "History" / "PC.bmp"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "History" / "Ann.bmp"));
  EXPECT_EQ(OnlineGames(), 1);
}

class TableWindowLostServer : public TableWindow, public ::testing::WithParamInterface<int> {};

// The server goes at the deal's first card (0) or after `n` cards.
TEST_P(TableWindowLostServer, TheServerGoingAwayBreaksTheTableOff) {
  ASSERT_NO_FATAL_FAILURE(Seat(8, 1));
  const int cards = GetParam();
  ASSERT_TRUE(Play([&] { return w_->State().PlayedNext - 1 + w_->State().TrickPos - 1 >= cards; })) << Describe();
  club_.Kill();
  ASSERT_TRUE(WaitFor([&] { return !messages_.isEmpty(); }, 15000)) << Describe();
  EXPECT_EQ(messages_.front(), "Lost connection with the server!");
  EXPECT_EQ(w_->State().Phase, Phase::TimedOut);
  ASSERT_TRUE(WaitFor([&] { return GameOverShown(*w_); }, 20000)) << Describe();
  QTest::mouseClick(w_->Table()->SecondButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return w_->OnMenu(); }, 30000)) << Describe();
  EXPECT_FALSE(w_->State().OnlineGame);
  const std::vector<HistoryRow> rows = History();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].type, "Tourney");
}

INSTANTIATE_TEST_SUITE_P(Moments, TableWindowLostServer, ::testing::Values(0, 6));

}  // namespace
}  // namespace belvane
