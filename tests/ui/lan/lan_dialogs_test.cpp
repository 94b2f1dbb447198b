// The LAN dialogs of the window over loopback: the welcome dialog's LAN controls and checks,
// the address boxes, the wait dialog's "Ok" rule with one, two and three guests, "Cancel",
// a port that cannot be had, and a guest that finds no game.
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include "lan_window_fixture.h"

namespace belvane::testing {
namespace {

// Registered during static initialisation, so a Qt application exists for every test in this file.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtApplication("uilan_test"));

TEST(AddressBoxes, LocalThenOutsideThenLoopAndTheSixthBoxTakesTheRest) {
  struct Case {
    int locals;
    QStringList texts;
  };
  const Case cases[] = {
      {0, {"out", "127.0.0.1"}},
      {4, {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "out", "127.0.0.1"}},
      // Five interfaces: the outside address is written into the sixth box and replaced.
      {5, {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5", "127.0.0.1"}},
      {6, {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5", "127.0.0.1"}},
  };
  for (const Case& c : cases) {
    QStringList local;
    for (int i = 1; i <= c.locals; ++i) local << QStringLiteral("10.0.0.%1").arg(i);
    const std::vector<AddressBox> boxes = FillAddressBoxes(local, "out", "service", "Loop");
    QStringList texts;
    for (const AddressBox& b : boxes) texts << b.text;
    EXPECT_EQ(texts, c.texts) << c.locals << " local addresses";
    // Whatever the count, the last box carries the loop hint.
    EXPECT_EQ(boxes.back().hint, "Loop");
  }
}

class LanDialogs : public LanWindow {};

// The fixture's settings give the name Hoss, the port 25666 and the server choice; the name is
// capped at 4 characters and every address box starts hidden.
TEST_F(LanDialogs, WelcomeShowsTheLanControlsAndKeepsTheFieldsClean) {
  LanWelcomeDialog* d = OpenWelcome();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->nameField()->text(), "Hoss");
  EXPECT_EQ(d->nameField()->maxLength(), 4);
  EXPECT_TRUE(d->ServerChoice()->isChecked());
  EXPECT_FALSE(d->AddressField()->isEnabled());
  EXPECT_TRUE(d->AddressField()->text().isEmpty());
  EXPECT_EQ(d->PortField()->text(), "25666");
  EXPECT_FALSE(d->GamesField()->isEnabled());
  for (int i = 0; i < LanWelcomeDialog::kAddressBoxes; ++i) EXPECT_TRUE(d->AddressBoxField(i)->isHidden());

  // Choosing the client enables the address box and fills in 127.0.0.1.
  d->ClientChoice()->setChecked(true);
  EXPECT_TRUE(d->AddressField()->isEnabled());
  EXPECT_EQ(d->AddressField()->text(), "127.0.0.1");
  d->AddressField()->clear();
  // Each accepted key is written to the settings at once, without waiting for Ok.
  QTest::keyClicks(d->AddressField(), "10.1.2.3");
  EXPECT_EQ(w_->AppSettings().LanAddress, "10.1.2.3");
  QTest::keyClicks(d->AddressField(), "x");
  EXPECT_EQ(d->AddressField()->text(), "10.1.2.3") << "a letter brings back the remembered address";

  // The port box follows the same rule as the address box: digits are stored in the settings, a
  // letter restores the text.
  d->PortField()->clear();
  QTest::keyClicks(d->PortField(), "4000");
  EXPECT_EQ(w_->AppSettings().LanPort, "4000");
  QTest::keyClicks(d->PortField(), "a");
  EXPECT_EQ(d->PortField()->text(), "4000");

  d->ShowAddresses();
  int shown = 0;
  for (int i = 0; i < LanWelcomeDialog::kAddressBoxes; ++i) shown += d->AddressBoxField(i)->isHidden() ? 0 : 1;
  // Which and how many local addresses exist depends on the machine, so only the lower bound is
  // certain.
  EXPECT_GE(shown, 2);  // at least the outside address and the loop
  d->reject();
}

// Slot 1 of the network club file holds a record and slot 2 is empty; a record fixes the name and
// disables its field.
TEST_F(LanDialogs, RecordButtonsReadTheNetworkClubFile) {
  EXPECT_EQ(OpenWelcome(2), nullptr) << "an empty slot does nothing";
  LanWelcomeDialog* d = OpenWelcome(1);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->nameField()->text(), "Lars");
  EXPECT_FALSE(d->nameField()->isEnabled());
  d->passwordField()->setText("x");
  EXPECT_EQ(d->LanRefusal(), Msg::ErrIncorrectPassword);
  d->passwordField()->clear();
  // A free port lets accept open the wait dialog, so the record's name can be seen on the table.
  d->PortField()->setText(QString::number(FreePort()));
  d->accept();
  ASSERT_NE(w_->Lan()->Wait(), nullptr);
  EXPECT_EQ(w_->State().SeatNames[4], "Lars") << "the record's name travels";
  QTest::mouseClick(w_->Lan()->Wait()->CancelButton(), Qt::LeftButton);
  d->reject();
}

TEST_F(LanDialogs, LongRememberedNameGivesTheDefaultName) {
  w_->AppSettings().PlayerName = "Alexander";
  LanWelcomeDialog* d = OpenWelcome();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->nameField()->text(), "Mr.X");
  d->reject();
}

TEST_F(LanDialogs, OkChecksNameAddressAndPort) {
  struct Case {
    bool client;
    const char* address;
    const char* port;
    std::optional<Msg> refusal;
  };
  // Taken together the cases fix the rules: a client address needs four dot-separated parts of at
  // most three digits each, whatever their values; the server ignores the address; the port must
  // be between 1 and 65535, here 0, 70000 and empty fail.
  const Case cases[] = {
      {true, "192.168.1.10", "25666", std::nullopt},
      {true, "999.1.1.1", "25666", std::nullopt},  // the parts' values are not checked
      {true, "192.168.1.", "25666", Msg::ErrIncorrectIp},
      {true, "192.168.1", "25666", Msg::ErrIncorrectIp},
      {true, "1234.1.1.1", "25666", Msg::ErrIncorrectIp},
      {true, "", "25666", Msg::ErrIncorrectIp},
      {false, "", "25666", std::nullopt},
      {false, "", "", Msg::ErrIncorrectPort},
      {false, "", "70000", Msg::ErrIncorrectPort},
      {false, "", "0", Msg::ErrIncorrectPort},
  };
  LanWelcomeDialog* d = OpenWelcome();
  ASSERT_NE(d, nullptr);
  for (const Case& c : cases) {
    (c.client ? d->ClientChoice() : d->ServerChoice())->setChecked(true);
    d->AddressField()->setText(c.address);
    d->PortField()->setText(c.port);
    EXPECT_EQ(d->LanRefusal(), c.refusal) << c.address << " port " << c.port;
  }
  d->ServerChoice()->setChecked(true);
  d->PortField()->setText("25666");
  // A name made only of spaces is refused.
  d->nameField()->setText("  ");
  EXPECT_EQ(d->LanRefusal(), Msg::ErrIncorrectName);
  d->accept();
  EXPECT_EQ(w_->Lan()->Wait(), nullptr) << "a refused Ok starts nothing";
  d->reject();
}

TEST_F(LanDialogs, WaitDialogOkOnlyWithOneOrThreeGuestsAndCancelDropsThem) {
  const quint16 port = FreePort();
  WaitDialog* wait = Host(port);
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(wait->StatusLine()->text(), W(Msg::WaitConnectOthers));
  EXPECT_FALSE(wait->OkButton()->isEnabled());
  EXPECT_TRUE(wait->CancelButton()->isEnabled());
  // Hosting stores the port in the settings as text.
  EXPECT_EQ(w_->AppSettings().LanPort, std::to_string(port));

  // Each RawGuest connects with a 4-character name; its first message is 26 bytes: the 10 of
  // "connect2+2" and four 4-character seat names, here Hoss, Ann and two PCs.
  RawGuest first(port, "Ann ");
  ASSERT_TRUE(WaitFor([&] { return first.Received().size() >= 26; }));
  EXPECT_EQ(first.Received(), "connect2+2HossAnn PC  PC  ");
  EXPECT_FALSE(wait->JoinedLine(0)->isHidden());
  EXPECT_TRUE(wait->JoinedLine(1)->isHidden());
  EXPECT_TRUE(wait->OkButton()->isEnabled());
  // With one guest Ok is enabled and Cancel disabled.
  EXPECT_FALSE(wait->CancelButton()->isEnabled());

  RawGuest second(port, "Bob ");
  ASSERT_TRUE(WaitFor([&] { return second.Received().size() >= 26; }));
  EXPECT_EQ(second.Received(), "connect2+3HossAnn Bob PC  ");
  // The first guest then receives a 25-byte update, "connect3+" (9 bytes) and the four seat names,
  // right after its own 26 bytes.
  ASSERT_TRUE(WaitFor([&] { return first.Received().size() >= 26 + 25; }));
  EXPECT_EQ(first.Received().mid(26), "connect3+HossAnn Bob PC  ");
  EXPECT_FALSE(wait->JoinedLine(1)->isHidden());
  EXPECT_FALSE(wait->OkButton()->isEnabled()) << "never with two guests";
  EXPECT_TRUE(wait->CancelButton()->isEnabled());

  // Cancel drops both guests but keeps the welcome dialog open.
  QTest::mouseClick(wait->CancelButton(), Qt::LeftButton);
  EXPECT_EQ(w_->Lan()->Wait(), nullptr);
  ASSERT_NE(w_->Lan()->Welcome(), nullptr) << "the welcome dialog stays open";
  EXPECT_FALSE(w_->Lan()->Active());
  EXPECT_TRUE(WaitFor([&] { return first.Closed() && second.Closed(); }));

  // Again from the same welcome dialog, now with three guests and "Ok".
  w_->Lan()->Welcome()->accept();
  wait = w_->Lan()->Wait();
  ASSERT_NE(wait, nullptr);
  std::vector<std::unique_ptr<RawGuest>> guests;
  for (const char* name : {"Ann ", "Bob ", "Cid "}) {
    guests.push_back(std::make_unique<RawGuest>(port, name));
    RawGuest& g = *guests.back();
    ASSERT_TRUE(WaitFor([&] { return g.Received().size() >= 26; }));
  }
  // The third guest's message shows the full table of host and three guests.
  EXPECT_EQ(guests[2]->Received(), "connect2+4HossAnn Bob Cid ");
  ASSERT_TRUE(WaitFor([&] { return !wait->JoinedLine(2)->isHidden(); }));
  EXPECT_TRUE(wait->OkButton()->isEnabled());
  EXPECT_FALSE(wait->CancelButton()->isEnabled());

  QTest::mouseClick(wait->OkButton(), Qt::LeftButton);
  EXPECT_EQ(w_->Lan()->Wait(), nullptr);
  EXPECT_EQ(w_->Lan()->Welcome(), nullptr) << "the welcome dialog closes confirmed";
  EXPECT_TRUE(w_->InGame());
  // Two extra humans: the third guest takes the host's local seat 3, as the comment below says.
  EXPECT_EQ(w_->State().LanExtraHumans, 2);
  EXPECT_EQ(w_->State().SeatNames[3], "Cid ") << "the third guest plays at the host's local seat 3";
  // Every guest gets the first deck after its joining messages.
  for (auto& g : guests) {
    // Waits until at least 122 bytes have arrived from the first 'b' onwards, for each guest.
    ASSERT_TRUE(WaitFor([&] { return g->Received().indexOf('b') >= 0 && g->Received().size() - g->Received().indexOf('b') >= 122; }));
  }
}

// A guest leaving while the host gathers frees its seat: Ok goes back to disabled, its line is
// hidden and Cancel works again.
TEST_F(LanDialogs, GuestLeavingWhileTheHostGathersEmptiesTheTable) {
  const quint16 port = FreePort();
  WaitDialog* wait = Host(port);
  ASSERT_NE(wait, nullptr);
  auto first = std::make_unique<RawGuest>(port, "Ann ");
  ASSERT_TRUE(WaitFor([&] { return wait->OkButton()->isEnabled(); }));
  first.reset();  // the connection closes
  ASSERT_TRUE(WaitFor([&] { return !wait->OkButton()->isEnabled(); }));
  EXPECT_TRUE(wait->JoinedLine(0)->isHidden());
  EXPECT_TRUE(wait->CancelButton()->isEnabled());
  RawGuest again(port, "Bob ");
  ASSERT_TRUE(WaitFor([&] { return again.Received().size() >= 26; }));
  // The next guest gets the seat the first one left, so its message equals that of a first guest.
  EXPECT_EQ(again.Received(), "connect2+2HossBob PC  PC  ") << "the next guest is the first again";
}

TEST_F(LanDialogs, PortThatCannotBeHadIsReportedAndNoWaitDialogOpens) {
  // Another server holds a loopback port, so the host's listen on it is expected to fail.
  QTcpServer taken;
  ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
  EXPECT_EQ(Host(taken.serverPort()), nullptr);
  // The failure gives exactly one message, starting with the port error text, and the welcome
  // dialog stays open for another try.
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].startsWith(W(Msg::ErrIncorrectPort)));
  EXPECT_FALSE(w_->Lan()->Active());
  ASSERT_NE(w_->Lan()->Welcome(), nullptr);
  w_->Lan()->Welcome()->reject();
}

TEST_F(LanDialogs, GuestThatCannotConnectSeesNoAccessibleGamesUntilCancel) {
  const quint16 port = FreePort();
  // Nothing listens on the free port, so the guest cannot connect.
  WaitDialog* wait = Join("127.0.0.1", port);
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(wait->StatusLine()->text(), W(Msg::WaitGame));
  EXPECT_FALSE(wait->OkButton()->isEnabled());
  EXPECT_TRUE(wait->CancelButton()->isEnabled());
  EXPECT_EQ(w_->AppSettings().LanAddress, "127.0.0.1");
  EXPECT_EQ(w_->AppSettings().LanPort, std::to_string(port));
  // Within 3 seconds the status line changes to say no games were found, while the window stays on
  // the menu.
  EXPECT_TRUE(WaitFor([&] { return wait->StatusLine()->text() == W(Msg::WaitNoGames); }, 3000));
  EXPECT_TRUE(w_->OnMenu());
  QTest::mouseClick(wait->CancelButton(), Qt::LeftButton);
  EXPECT_EQ(w_->Lan()->Wait(), nullptr);
  EXPECT_NE(w_->Lan()->Welcome(), nullptr);
  EXPECT_FALSE(w_->Lan()->Active());
  EXPECT_TRUE(messages_.isEmpty()) << "the failure is only shown in the wait dialog";
}

}  // namespace
}  // namespace belvane::testing
