// LAN games in the window over loopback: a window-hosted game joined by a headless copy and
// played to the end, a guest lost in mid-game, and the window as the guest of a host made of
// a bare socket (handshake bytes, the host's waiting text, the chat line both ways with its
// scrolling and cut, the hidden number, the host lost).
#include <QLineEdit>
#include <QRadioButton>

#include "engine/shuffle.h"
#include "lan_window_fixture.h"
#include "net/lan_codec.h"
#include "netqt/headless_copy.h"
#include "ui/lan/lan_chat_widget.h"

namespace belvane::testing {
namespace {

// Registers the QtApplication environment with gtest during static initialisation; gtest sets
// global environments up before the first test runs, and the kept pointer only makes the
// registration happen.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtApplication("uilan_test"));

// The exact text both kinds of broken game must show: the first two texts joined by a blank and
// the third after a line break. Tests compare the single recorded message with it character for
// character.
QString Interrupted() {
  return W(Msg::LanOneOfPlayers) + ' ' + W(Msg::LanHasInterrupted) + '\n' + W(Msg::LanPressOkForMenu);
}

// Fixture in which the window is the LAN host and headless copies join it as guests.
class LanWindowGame : public LanWindow {
 protected:
  // The window hosts on a free port and `guest` joins it; "Ok" starts the game.
  void StartHostedGame(lan::HeadlessLanCopy& guest) {
    // The port is found by binding port 0 and releasing it; Host then listens on it through the
    // welcome dialog's server choice.
    const quint16 port = FreePort();
    WaitDialog* wait = Host(port);
    ASSERT_NE(wait, nullptr);
    guest.Join(QStringLiteral("127.0.0.1"), port);
    // The click waits until the wait dialog enables Ok, which here happens after the guest's join
    // reaches the window.
    ASSERT_TRUE(WaitFor([&] { return wait->OkButton()->isEnabled(); }));
    QTest::mouseClick(wait->OkButton(), Qt::LeftButton);
    // A failed ASSERT here returns only from this helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_TRUE(w_->InGame());
  }
};

TEST_F(LanWindowGame, HostedGameWithAHeadlessGuestIsPlayedToTheEndAndRecorded) {
  lan::HeadlessLanCopy guest("Gina");
  ASSERT_NO_FATAL_FAILURE(StartHostedGame(guest));
  // The guest is seated at index 2 of the host's table; index 1 keeps the blank-padded
  // four-character name "PC  ".
  EXPECT_EQ(w_->State().SeatNames[2], "Gina");
  EXPECT_EQ(w_->State().SeatNames[1], "PC  ");

  // Both ends must finish: the window shows its game-over state and the headless guest has left
  // kRunning. The deal number is streamed on failure to show how far the game got.
  ASSERT_TRUE(DriveUntil([&] {
    return GameOverShown() && guest.Result() != lan::HeadlessLanCopy::Outcome::kRunning;
  })) << "deal " << w_->State().DealNumber;
  EXPECT_EQ(guest.Result(), lan::HeadlessLanCopy::Outcome::kFinished);
  // gtest evaluates the streamed message only when the check fails, so front() is never called on
  // an empty list.
  EXPECT_TRUE(guest.Refusals().empty()) << guest.Refusals().front();
  EXPECT_TRUE(w_->Lan()->Refusals().empty()) << w_->Lan()->Refusals().front();
  // Partners: both copies count the same game points for the same teams.
  EXPECT_EQ(w_->State().GamePoints, guest.State().GamePoints);
  EXPECT_EQ(w_->State().DealNumber, guest.State().DealNumber);
  EXPECT_TRUE(w_->Lan()->Chat()->isVisible());
  // messages_ holds every text the window passed to the message handler set in SetUp.
  EXPECT_TRUE(messages_.isEmpty()) << "the guest leaving after the game shows nothing: " << messages_.join('|').toStdString();

  // After the game-over state, the table's second button takes the window back toward the menu.
  QTest::mouseClick(w_->Table()->SecondButton(), Qt::LeftButton);
  ASSERT_TRUE(DriveUntil([&] { return w_->OnMenu(); }, 10000));
  EXPECT_FALSE(w_->Lan()->Active());
  bool recorded = false;
  // Searches the five slots of the network club file for the player "Hoss" named in SetUp's
  // settings. A matching slot sets recorded only when its gamesPlayed is exactly 1.
  for (int slot = 1; slot <= 5; ++slot)
    if (auto r = ReadRecord(dir_ / "Belvane.net", slot); r && !r->empty && r->name == "Hoss") recorded = r->gamesPlayed == 1;
  EXPECT_TRUE(recorded) << "the new player's record goes into the network club file";
}

TEST_F(LanWindowGame, FourPlayerGameHostedByTheWindowIsPlayedToTheEnd) {
  const quint16 port = FreePort();
  WaitDialog* wait = Host(port);
  ASSERT_NE(wait, nullptr);
  std::vector<std::unique_ptr<lan::HeadlessLanCopy>> guests;
  // Guests join one at a time, and each join is awaited before the next, so JoinedLine(joined - 1)
  // is the line of the guest that has just joined.
  for (const char* name : {"Ann", "Bob", "Cid"}) {
    guests.push_back(std::make_unique<lan::HeadlessLanCopy>(name));
    guests.back()->Join(QStringLiteral("127.0.0.1"), port);
    const int joined = static_cast<int>(guests.size());
    ASSERT_TRUE(WaitFor([&] { return !wait->JoinedLine(joined - 1)->isHidden(); }));
    // Ok is expected to be enabled after one and after three guests but disabled after two: joined
    // 1 gives true, 2 gives false, 3 gives true.
    EXPECT_EQ(wait->OkButton()->isEnabled(), joined != 2) << joined << " guests";
  }
  QTest::mouseClick(wait->OkButton(), Qt::LeftButton);
  ASSERT_TRUE(w_->InGame());
  EXPECT_EQ(w_->State().LanExtraHumans, 2);
  ASSERT_TRUE(DriveUntil([&] {
    if (!GameOverShown()) return false;
    for (auto& g : guests)
      if (g->Result() == lan::HeadlessLanCopy::Outcome::kRunning) return false;
    return true;
  })) << "deal " << w_->State().DealNumber;
  for (auto& g : guests) {
    EXPECT_EQ(g->Result(), lan::HeadlessLanCopy::Outcome::kFinished);
    EXPECT_TRUE(g->Refusals().empty());
    EXPECT_EQ(g->State().DealNumber, w_->State().DealNumber);
  }
  // Absolute teams: the window (1) with Ann (2) against Bob (3) and Cid (4).
  EXPECT_EQ(guests[0]->State().GamePoints, w_->State().GamePoints);
  // Ann's copy matches the window's GamePoints as a whole, while Bob's and Cid's copies are
  // compared at crossed indices: Bob's [2] with the window's [1], and Cid's [1] with the window's
  // [2].
  EXPECT_EQ(guests[1]->State().GamePoints[2], w_->State().GamePoints[1]);
  EXPECT_EQ(guests[2]->State().GamePoints[1], w_->State().GamePoints[2]);
  EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(LanWindowGame, HintIsOffAndTheDealsAreKeptForTheReview) {
  lan::HeadlessLanCopy guest("Gina");
  ASSERT_NO_FATAL_FAILURE(StartHostedGame(guest));
  EXPECT_FALSE(w_->HintAction()->isEnabled()) << "no hint against other players";
  // Waits for the moment a hint could apply: the window's player is to play and the presentation
  // queue is idle.
  ASSERT_TRUE(DriveUntil([&] { return PlayerToPlay(w_->State()) && !w_->Queue().Busy(); }));
  EXPECT_FALSE(w_->HintAction()->isEnabled());
  // ShowHint is called directly, past the disabled action; after 100 ms HintedIndex is still 0, so
  // no card is hinted.
  w_->ShowHint();
  QTest::qWait(100);
  EXPECT_EQ(w_->Table()->HintedIndex(), 0);
  // The deal reaches the table through the LAN session and is kept all the same.
  ASSERT_TRUE(DriveUntil([&] { return !w_->Deals().FinishedDeals().empty(); }));
  EXPECT_TRUE(w_->ReviewAction()->isEnabled());
  const DealRecord d = w_->Deals().FinishedDeals().front();
  EXPECT_EQ(d.dealNumber, 1);
  EXPECT_GE(d.plays.size(), 4u);
}

TEST_F(LanWindowGame, GuestLostInMidGameEndsItWithTheInterruptedMessage) {
  lan::HeadlessLanCopy guest("Gina");
  // The guest's step time is set before it joins; the drive below then waits until play is in
  // progress with TrickPos above 1, so the quit falls inside a trick.
  guest.SetStepMs(5);
  ASSERT_NO_FATAL_FAILURE(StartHostedGame(guest));
  ASSERT_TRUE(DriveUntil([&] { return w_->State().Phase == Phase::Play && w_->State().TrickPos > 1; }, 20000));
  guest.Quit();
  ASSERT_TRUE(DriveUntil([&] { return w_->OnMenu(); }, 10000));
  // Exactly one message is shown, and it is the interrupted text, not one message per side.
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_EQ(messages_[0], Interrupted());
  EXPECT_FALSE(w_->Lan()->Active());
  // After the break the table is inactive and the chat is hidden, as on a plain return to the
  // menu.
  EXPECT_FALSE(w_->State().TableActive);
  EXPECT_FALSE(w_->Lan()->Chat()->isVisible());
}

// The window joins a host that is a bare listening socket driven by the test.
class LanWindowGuest : public LanWindow {
 protected:
  // The base SetUp brings the window to the menu; the server then listens on an OS-chosen loopback
  // port and the window joins it as "Gost".
  void SetUp() override {
    LanWindow::SetUp();
    ASSERT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    wait_ = Join(QStringLiteral("127.0.0.1"), server_.serverPort(), QStringLiteral("Gost"));
    ASSERT_NE(wait_, nullptr);
    // Waits for the window's connection to reach the listening socket before taking it with
    // nextPendingConnection.
    ASSERT_TRUE(WaitFor([&] { return server_.hasPendingConnections() || host_; }));
    host_ = server_.nextPendingConnection();
    ASSERT_NE(host_, nullptr);
    // 19 is the length of the handshake the first test checks: a 15-byte prefix followed by the
    // four-character name Gost.
    ASSERT_TRUE(WaitFor([&] { return Read().size() >= 19; }));
  }

  // readAll drains the socket, so the bytes are collected in got_; later checks run endsWith on
  // the whole stream received so far.
  QByteArray& Read() {
    if (host_) got_ += host_->readAll();
    return got_;
  }
  // flush writes the bytes out at once instead of leaving them until the event loop next runs.
  void Say(const QByteArray& bytes) {
    host_->write(bytes);
    host_->flush();
  }
  // Sends one fixed seating message as the host and waits until the window reports that it is in a
  // game.
  void Seat() {
    Say("connect2+2HostGostPC  PC  ");
    ASSERT_TRUE(WaitFor([&] { return w_->InGame(); }));
  }
  // The host's deck message of a deck shuffled from `seed`.
  static QByteArray DeckBytes(std::uint32_t seed) {
    // The same seed always yields the same shuffled deck, so a test can send a known deal; the
    // encoded deck carries false as its last field.
    TTableState st;
    ShuffleDeck(st, seed);
    return QByteArray::fromStdString(lan::Encode(lan::Deck{st.Deck, st.DeckStrength, st.DeckPoints, false}));
  }
  void Deal() {
    // Seed 1234 gives deal 1; the wait ends once the queue is idle and hand 1 in the table view
    // holds three cards.
    Say(DeckBytes(1234));
    ASSERT_TRUE(WaitFor([&] { return w_->State().DealNumber == 1 && !w_->Queue().Busy() &&
                                      w_->Table()->View().hands[1].cards.size() == 3; }));
  }

  QTcpServer server_;
  // The server-side socket of the window's connection; QTcpServer makes it a child of server_,
  // which owns it.
  QTcpSocket* host_ = nullptr;
  QByteArray got_;
  WaitDialog* wait_ = nullptr;
};

TEST_F(LanWindowGuest, HandshakeSeatAndTheHostsWaitingText) {
  EXPECT_EQ(Read(), "zel0625connect1Gost");
  EXPECT_EQ(wait_->StatusLine()->text(), W(Msg::WaitGame));
  ASSERT_NO_FATAL_FAILURE(Seat());
  // Once seated, both the wait dialog and the welcome dialog are gone.
  EXPECT_EQ(w_->Lan()->Wait(), nullptr);
  EXPECT_EQ(w_->Lan()->Welcome(), nullptr);
  EXPECT_EQ(w_->State().LanSeat, 2);
  EXPECT_EQ(w_->State().SeatNames[2], "Host") << "the host is the partner at local seat 2";
  // The host's waiting text is checked only after the queue has shown the seating; it covers the
  // area of hand 2 and is hidden once the deal arrives.
  ASSERT_TRUE(WaitFor([&] { return !w_->Queue().Busy(); }));
  QLabel* text = w_->Lan()->ServerWaitText();
  EXPECT_TRUE(text->isVisible());
  EXPECT_EQ(text->text(), W(Msg::ExpectationOfServer));
  EXPECT_EQ(text->geometry(), w_->Table()->Layout().hand[2]);
  ASSERT_NO_FATAL_FAILURE(Deal());
  EXPECT_FALSE(text->isVisible());
}

TEST_F(LanWindowGuest, ChatLineBothWaysWithScrollingAndCut) {
  ASSERT_NO_FATAL_FAILURE(Seat());
  ChatWidget* chat = w_->Lan()->Chat();
  ASSERT_TRUE(WaitFor([&] { return chat->isVisible(); }));

  Say("s1hello\n");
  ASSERT_TRUE(WaitFor([&] { return chat->Display().Lines()[0].seat == 1; }));
  EXPECT_EQ(chat->Display().Lines()[0].text, "hello");
  EXPECT_TRUE(w_->InGame()) << "chat is no game message";

  QTest::keyClicks(chat->Edit(), "hi there");
  QTest::keyClick(chat->Edit(), Qt::Key_Return);
  EXPECT_TRUE(chat->Edit()->text().isEmpty());
  // The window's own line is shown at once with seat 2, the seat it was given, and is then sent in
  // the same form the host used.
  EXPECT_EQ(chat->Display().Lines()[1], (lan::ChatDisplay::Line{"hi there", 2}));
  ASSERT_TRUE(WaitFor([&] { return Read().endsWith("s2hi there\n"); }));
  // Return on an empty field is pressed, and 20 ms later the stream still ends with the previous
  // line.
  QTest::keyClick(chat->Edit(), Qt::Key_Return);  // an empty field sends nothing
  QTest::qWait(20);
  EXPECT_TRUE(Read().endsWith("s2hi there\n"));

  // A fifth line scrolls the first out.
  for (const char* line : {"s3three\n", "s4four\n", "s1five\n"}) Say(line);
  // The display holds four lines: after the fifth line "hello" is gone, "hi there" is at index 0,
  // the seat 4 line at index 2 and "five" at index 3.
  ASSERT_TRUE(WaitFor([&] { return chat->Display().Lines()[3].text == "five"; }));
  EXPECT_EQ(chat->Display().Lines()[0].text, "hi there");
  EXPECT_EQ(chat->Display().Lines()[2].seat, 4);

  // A long line loses at most twelve characters and ends in "...".
  const std::string longText(40, 'W');
  chat->AddChatLine(3, QString::fromStdString(longText));
  const std::string shown = chat->Display().Lines()[3].text;
  // Worked numbers: 40 W characters become 28 W characters followed by "...", 31 characters in
  // all.
  EXPECT_EQ(shown, std::string(40 - 12, 'W') + "...");
}

TEST_F(LanWindowGuest, ChatRightBehindTheDeckStaysOnTheDisplay) {
  ASSERT_NO_FATAL_FAILURE(Seat());
  // With steps that take time, the chat line sent in the same write as the deck arrives while the
  // deal is still being shown, and it must stay on the display afterwards.
  w_->Queue().SetInstant(false);  // the deal's steps take their time, as on screen
  Say(DeckBytes(99) + "s1hello\n");
  ASSERT_TRUE(WaitFor([&] { return w_->State().DealNumber == 1 && !w_->Queue().Busy(); }));
  EXPECT_EQ(w_->Lan()->Chat()->Display().Lines()[0], (lan::ChatDisplay::Line{"hello", 1}));
}

TEST_F(LanWindowGuest, HiddenNumberOnTheSendButtonLaysTheHandsOpen) {
  ASSERT_NO_FATAL_FAILURE(Seat());
  ASSERT_NO_FATAL_FAILURE(Deal());
  QPushButton* send = w_->Lan()->Chat()->SendButton();
  // Key clicks reach the button only when the window is active and the button has focus, so both
  // are made sure of first.
  w_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w_.get()));
  send->setFocus();
  // "71948" typed into the send button turns OpenHands on and lays hands 1 to 3 face up.
  QTest::keyClicks(send, "71948");
  EXPECT_TRUE(w_->State().OpenHands);
  for (int seat = 1; seat <= 3; ++seat) EXPECT_TRUE(w_->Table()->View().hands[static_cast<std::size_t>(seat)].faceUp);
  // "7194" is typed but left incomplete; moving focus away and back clears it, so the following
  // "8" toggles nothing.
  QTest::keyClicks(send, "7194");
  w_->Lan()->Chat()->Edit()->setFocus();  // losing the focus clears the buffer
  send->setFocus();
  QTest::keyClicks(send, "8");
  EXPECT_TRUE(w_->State().OpenHands);
  // After that "8", typing "71948" makes "871948", which is not the number, so the hands stay
  // open.
  QTest::keyClicks(send, "71948");
  EXPECT_TRUE(w_->State().OpenHands) << "871948 is another number";
  w_->Lan()->Chat()->Edit()->setFocus();
  send->setFocus();
  // After focus clears the buffer again, "071948" toggles the hands closed.
  QTest::keyClicks(send, "071948");  // leading zeros still read as the number
  EXPECT_FALSE(w_->State().OpenHands);
  EXPECT_FALSE(w_->Table()->View().hands[1].faceUp);
}

TEST_F(LanWindowGuest, HostLostDuringTheGameEndsItAndDisablesTheChat) {
  ASSERT_NO_FATAL_FAILURE(Seat());
  ASSERT_NO_FATAL_FAILURE(Deal());
  ChatWidget* chat = w_->Lan()->Chat();
  EXPECT_TRUE(chat->Edit()->isEnabled());
  // Closing the host's socket ends the game: the window returns to the menu, disables the chat
  // edit and its button, and shows the interrupted text once.
  host_->close();
  ASSERT_TRUE(WaitFor([&] { return w_->OnMenu(); }));
  EXPECT_FALSE(chat->Edit()->isEnabled());
  EXPECT_FALSE(chat->SendButton()->isEnabled());
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_EQ(messages_[0], Interrupted());
}

TEST_F(LanWindowGuest, HostileBytesFromTheHostBreakTheGameOffCleanly) {
  ASSERT_NO_FATAL_FAILURE(Seat());
  ASSERT_NO_FATAL_FAILURE(Deal());
  // Bytes the session cannot read: "h9#" followed by 300 0xff bytes. The window must break the
  // game off to the menu with one message and a recorded refusal.
  Say(QByteArray("h9#") + QByteArray(300, '\xff'));
  ASSERT_TRUE(WaitFor([&] { return w_->OnMenu(); }));
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_EQ(messages_[0], Interrupted());
  EXPECT_FALSE(w_->Lan()->Refusals().empty());
  // Accepts either outcome on the host's socket: the window has closed the connection, or nothing
  // more arrives within 10 ms.
  EXPECT_TRUE(WaitFor([&] { return host_->state() == QAbstractSocket::UnconnectedState || host_->waitForReadyRead(10) == false; }));
}

}  // namespace
}  // namespace belvane::testing
