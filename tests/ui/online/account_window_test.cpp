// The account window, the profile editor and the passport dialog offscreen against a real club.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "online_fixture.h"
#include "ui/online/account_window.h"
#include "ui/online/online_controller.h"
#include "online/rating.h"
#include "ui/online/passport_dialog.h"
#include "ui/online/profile_editor.h"

namespace belvane {
namespace {

using onlineqt::test::WaitFor;

// Fixture that builds the account window over the shared club client and records every notice,
// question and opened link in lists, so tests read what would have been shown instead of a dialog
// appearing.
class AccountWindow : public OnlineWindows {
 protected:
  // Builds the window over the fixture's account and file and swaps its three hooks for recorders,
  // then waits until it is no longer busy, so each test starts after the window's opening
  // exchanges are in.
  std::unique_ptr<TFAcc1> Open(bool ratingAllowed = true) {
    auto w = std::make_unique<TFAcc1>(*client_, account_, file_, ratingAllowed);
    w->notice = [this](const QString& text) { notices_ << text; };
    w->ask = [this](const QString& text) {
      questions_ << text;
      // The answer to every question is whatever yes_ holds at that moment, so a test sets yes_
      // before the click that asks.
      return yes_;
    };
    w->openUrl = [this](const QUrl& url) { opened_ << url; };
    // EXPECT rather than ASSERT, because gtest allows ASSERT only in functions returning void.
    EXPECT_TRUE(WaitFor([&] { return !w->Busy(); }));
    return w;
  }
  // The default city and e-mail pass the window's checks, as the first row of the cases table
  // shows, so only the nick and password need to be given.
  void Type(TFAcc1& w, const QString& nick, const QString& pw, const QString& city = "Omsk",
            const QString& email = "a@b.org") {
    w.NickEdit()->setText(nick);
    w.PasswordEdit()->setText(pw);
    w.CityEdit()->setText(city);
    w.EMailEdit()->setText(email);
  }
  // Fails with the button's text when it is disabled, since clicking a disabled Qt button does
  // nothing and the later wait would pass without any exchange.
  void Click(TFAcc1& w, QPushButton* b) {
    ASSERT_TRUE(b->isEnabled()) << b->text().toStdString();
    onlineqt::StallMeter sequence;
    sequence.Start();
    b->click();
    ASSERT_TRUE(WaitFor([&] { return !w.Busy(); }));
    // Keeps the longest stall over every measured sequence in the run, not just the last one.
    test::sequenceStall = std::max(test::sequenceStall, sequence.LongestStallMs());
  }
  // Members made through the service directly, as other players would.
  void Member(const std::string& nick, long long zels = 0) {
    online::TZelUser u;
    u.Nick = nick;
    u.Pw = "pass" + nick;
    u.City = "Kiev";
    u.Country1 = "Ukraine";
    u.Country2 = "1-046";
    u.Sex = "W";
    u.EMail = "member@example.org";
    u.DateR = "13.12.2026";
    u.R01 = u.R02 = u.R03 = "xxx";
    // The callback sets done; the wait holds the test until the registration answer has come in.
    bool done = false;
    client_->Register(u, [&](online::RegisterResult r) {
      EXPECT_EQ(r, online::kCreated);
      done = true;
    });
    ASSERT_TRUE(WaitFor([&] { return done; }));
    // Zels are granted only for a non-zero amount, through the club's admin command.
    if (zels) {
      ASSERT_TRUE(club_.Admin({"grant", "--nick", QString::fromStdString(nick), "--amount", QString::number(zels)}));
    }
  }
  // Returns a window already signed in as a member made with Member, whose password follows the
  // same "pass" + nick rule.
  std::unique_ptr<TFAcc1> SignedIn(const std::string& nick) {
    auto w = Open();
    Type(*w, QString::fromStdString(nick), QString::fromStdString("pass" + nick));
    Click(*w, w->LoginButton());
    EXPECT_EQ(account_.state, 2);
    return w;
  }

  // Shared with every window the fixture opens, so a second window sees what the first one stored.
  OnlineAccount account_;
  // Stored account file in the test directory; RatingTickAndTheStoredAccount checks that saving
  // creates it and deleting removes it.
  onlineqt::AccountFile file_{dir_.filePath("ZelUser.zel").toStdString(), false};
  QStringList notices_, questions_;
  QList<QUrl> opened_;
  // Answer given to every question; true unless a test changes it.
  bool yes_ = true;
};

TEST_F(AccountWindow, SignUpSignOutAndSignInAgain) {
  auto w = Open();
  // Six pages, and Create stays disabled until all four fields pass their checks.
  EXPECT_EQ(w->Pages()->count(), 6);
  EXPECT_FALSE(w->CreateButton()->isEnabled());
  EXPECT_EQ(w->MembersText(), "Club members: 0");
  EXPECT_EQ(account_.user.Country1, "Russia");
  EXPECT_EQ(account_.user.Country2, "1-001");
  // The rating box stays disabled until someone signs in.
  EXPECT_FALSE(w->RatingBox()->isEnabled());

  Type(*w, "Anna", "secret1", QString::fromUtf8("Омск"));
  EXPECT_TRUE(w->CreateButton()->isEnabled());  // a Cyrillic city is accepted
  Click(*w, w->CreateButton());
  EXPECT_EQ(notices_.value(0), "Your account has been successfully created!");
  EXPECT_EQ(account_.state, 2);
  EXPECT_EQ(account_.user.Nick, "Anna");
  EXPECT_EQ(account_.user.City, "Омск");
  // The account keeps the scrambled form of the password, not the typed text.
  EXPECT_EQ(account_.user.PwC, online::ScramblePassword("secret1"));
  EXPECT_EQ(w->ResultText(2), "Anna");
  // The balance is shown with a comma before three decimals.
  EXPECT_EQ(w->ResultText(3), "0,000");
  EXPECT_EQ(w->ResultText(5), "0");
  EXPECT_EQ(w->MembersText(), "Club members: 1");
  EXPECT_EQ(w->LoginButton()->text(), "Sign out");
  EXPECT_TRUE(w->RatingBox()->isEnabled());
  EXPECT_TRUE(w->NickEdit()->isReadOnly());

  Click(*w, w->LoginButton());  // sign out: the fields stay, the balance goes
  EXPECT_EQ(account_.state, 1);
  // R04 holds the balance; signing out zeroes it.
  EXPECT_EQ(account_.user.R04, 0);
  EXPECT_EQ(w->NickEdit()->text(), "Anna");
  EXPECT_EQ(w->LoginButton()->text(), "Login to account");

  Click(*w, w->CreateButton());  // the same nick again
  EXPECT_EQ(notices_.value(1), "The club already has a player with the same Nick!");
  EXPECT_EQ(account_.state, 1);
  // A refused create leaves DateR at its unset value.
  EXPECT_EQ(account_.user.DateR, "00.00.0000");

  w->PasswordEdit()->setText("wrong12");
  Click(*w, w->LoginButton());
  EXPECT_EQ(notices_.value(2), "Login failed!");
  EXPECT_EQ(account_.state, 1);
  w->PasswordEdit()->setText("secret1");
  Click(*w, w->LoginButton());
  EXPECT_EQ(account_.state, 2);
  // Only three notices in all: signing out and the second, correct sign-in add none.
  EXPECT_EQ(notices_.size(), 3);
}

TEST_F(AccountWindow, FieldsRefuseWrongKeysAndKeepButtonsShut) {
  auto w = Open();
  // The first row is valid; each later row spoils one field, and Create must be disabled for it.
  struct Case {
    const char* nick;
    const char* pw;
    const char* city;
    const char* email;
    bool create;
  } cases[] = {
      {"Anna", "secret1", "Omsk", "a@b.org", true},
      {"A", "secret1", "Omsk", "a@b.org", false},              // one character
      {"Anna", "abc", "Omsk", "a@b.org", false},               // password too short
      {"Anna", "secret1", "Omsk", "@b.org", false},
      {"Anna", "secret1", "Omsk", "ab.org@", false},
      {"Anna", "secret1", "Omsk", "ab.org", false},
  };
  for (const Case& c : cases) {
    Type(*w, c.nick, c.pw, c.city, c.email);
    // The failure message names the case, since the rows share most values.
    EXPECT_EQ(w->CreateButton()->isEnabled(), c.create) << c.nick << " " << c.pw << " " << c.email;
  }
  w->NickEdit()->clear();
  w->NickEdit()->insert("Annabellannab");  // the field holds 12 characters at most
  EXPECT_EQ(w->NickEdit()->text(), "Annabellanna");
  // Typed keys: a Cyrillic letter is refused in the nick and the password, taken in the city.
  auto typeKeys = [](QLineEdit* edit, const QString& keys) {
    edit->clear();
    for (QChar key : keys) edit->insert(key);
    return edit->text();
  };
  EXPECT_EQ(typeKeys(w->NickEdit(), QString::fromUtf8("Anяn")), "Ann");
  EXPECT_EQ(typeKeys(w->PasswordEdit(), QString::fromUtf8("pwд1")), "pw1");
  // The e-mail field also refuses the Cyrillic letter.
  EXPECT_EQ(typeKeys(w->EMailEdit(), QString::fromUtf8("a@bд.c")), "a@b.c");
  // The city takes Cyrillic but refuses '#'.
  EXPECT_EQ(typeKeys(w->CityEdit(), QString::fromUtf8("Ом#ск")), QString::fromUtf8("Омск"));

  // Africa, entry 12 (Congo Republic): an empty key name.
  w->ContinentBox()->setCurrentIndex(5);
  // setCurrentIndex alone does not emit activated in Qt, so the signal is raised by hand to make
  // the window refill the country list.
  emit w->ContinentBox()->activated(5);
  EXPECT_EQ(w->CountryBox()->count(), 55);
  w->CountryBox()->setCurrentIndex(12);
  emit w->CountryBox()->activated(12);
  // Continent index 5 and entry 12 give the code "6-012"; the country name stays empty for this
  // entry.
  EXPECT_EQ(account_.user.Country2, "6-012");
  EXPECT_EQ(account_.user.Country1, "");
}

TEST_F(AccountWindow, TransfersToAMemberAndRefusesAnUnknownNick) {
  // Anna starts with 50 Zels, Boris with none.
  Member("Anna", 50);
  Member("Boris");
  auto w = SignedIn("Anna");
  EXPECT_EQ(account_.user.R04, 50);
  EXPECT_EQ(w->BalanceText(), "Zels: 50");

  // A zero amount is refused before any exchange.
  w->TransferAmount()->setValue(0);
  w->TransferNick()->setText("Boris");
  w->TransferButton()->click();
  EXPECT_EQ(notices_.value(0), "I can not make an empty transfer!");
  // 51 is over the balance of 50, so this is refused locally as well.
  w->TransferAmount()->setValue(51);
  w->TransferButton()->click();
  EXPECT_EQ(notices_.value(1), "You do not have enough Zels to transfer!");
  EXPECT_FALSE(w->Busy());  // neither asked the club

  // The question is asked, but the answer "no" sends nothing.
  yes_ = false;
  w->TransferAmount()->setValue(20);
  w->TransferButton()->click();
  EXPECT_EQ(questions_.value(0), "Do you really want to transfer to a club member \"Boris\" 20 Zels?");
  EXPECT_FALSE(w->Busy());
  yes_ = true;
  // With yes_ true again, the same transfer goes through, and 50 - 20 leaves 30.
  Click(*w, w->TransferButton());
  EXPECT_EQ(notices_.value(2), "Transfer is successful!");
  EXPECT_EQ(account_.user.R04, 30);
  EXPECT_EQ(w->BalanceText(), "Zels: 30");

  // The club refuses an unknown nick and the balance stays at 30.
  w->TransferNick()->setText("Nobody");
  Click(*w, w->TransferButton());
  EXPECT_EQ(notices_.value(3), "There is no club member with that nick!");
  EXPECT_EQ(account_.user.R04, 30);

  bool read = false;
  // Reads the balance straight from the club, to check that the server holds 30 too.
  client_->ReadBalance("Anna", [&](std::optional<long long> b) {
    EXPECT_EQ(b.value_or(-1), 30);
    read = true;
  });
  ASSERT_TRUE(WaitFor([&] { return read; }));

  // Adding Zels only opens a top-up link through the openUrl hook and shows a notice; the balance
  // is not changed.
  w->AddZelsButton()->click();
  ASSERT_EQ(opened_.size(), 1);
  EXPECT_TRUE(opened_[0].toString().endsWith("/topup.html?amount=100")) << opened_[0].toString().toStdString();
  EXPECT_EQ(notices_.value(4), "Add a comment when you pay, simply by inserting it from the clipboard!\n"
                               "In case of payment, Zels will be credited to the account within 24 hours.");
}

TEST_F(AccountWindow, ServiceGoneMidSequenceLosesNothing) {
  Member("Anna", 40);
  Member("Boris");
  auto w = SignedIn("Anna");
  w->TransferNick()->setText("Boris");
  w->TransferAmount()->setValue(10);
  // The club stops after sign-in, so the transfer's exchange fails.
  StopClub();
  Click(*w, w->TransferButton());
  EXPECT_EQ(notices_.value(0), "No Connect!");
  // The failed transfer leaves the balance as it was.
  EXPECT_EQ(account_.user.R04, 40);

  w->Pages()->setCurrentIndex(1);
  // Page 1's button re-reads the results; findChild returns that page's first button.
  Click(*w, w->Pages()->widget(1)->findChild<QPushButton*>());
  EXPECT_EQ(w->ResultText(3), "No Connect");
  EXPECT_EQ(account_.state, 2);  // a failed read never signs out

  Click(*w, w->LoginButton());  // sign out, then the club is gone
  Click(*w, w->LoginButton());
  EXPECT_EQ(notices_.value(1), "Login failed!");
  EXPECT_EQ(account_.state, 1);

  w.reset();  // closing while nothing runs leaves no busy cursor
  auto again = Open();
  // A fresh window against a stopped club leaves the top row and the member count empty.
  EXPECT_EQ(again->TopRowText(1), "");
  EXPECT_EQ(again->MembersText(), "");
}

TEST_F(AccountWindow, RatingTickAndTheStoredAccount) {
  Member("Anna");
  auto w = SignedIn("Anna");
  ASSERT_TRUE(w->RatingBox()->isEnabled());
  // Ticking the box moves the account to state 3 and unticking returns it to 2, with no wait,
  // since no exchange is needed.
  w->RatingBox()->setChecked(true);
  EXPECT_EQ(account_.state, 3);
  w->RatingBox()->setChecked(false);
  EXPECT_EQ(account_.state, 2);

  // Save and Delete swap their enabled states each time the file is saved or deleted.
  EXPECT_TRUE(w->SaveButton()->isEnabled());
  EXPECT_FALSE(w->DeleteButton()->isEnabled());
  Click(*w, w->SaveButton());
  EXPECT_TRUE(account_.userFileSaved);
  EXPECT_TRUE(QFile::exists(dir_.filePath("ZelUser.zel")));
  EXPECT_FALSE(w->SaveButton()->isEnabled());
  Click(*w, w->DeleteButton());
  EXPECT_FALSE(account_.userFileSaved);
  EXPECT_FALSE(QFile::exists(dir_.filePath("ZelUser.zel")));

  auto lan = Open(false);  // during a LAN game the rating cannot be chosen
  EXPECT_FALSE(lan->RatingBox()->isEnabled());
}

// The main window's side: sign-in from the stored file, the pre-charge when the account window
// closes with "Play global rating", the settlement and a completed cycle's prize.
class RatedGame : public AccountWindow {
 protected:
  // Points the records address at the test club and builds the controller over a "prog" folder in
  // the test directory, with the same recorders as the window fixture.
  void SetUp() override {
    AccountWindow::SetUp();
    settings_.RecordsAddressPlain = (club_.Url() + "/records").toStdString();
    QDir(dir_.path()).mkpath("prog");
    ctl_ = std::make_unique<OnlineController>(settings_, dir_.filePath("prog").toStdString(), nullptr, false);
    ctl_->notice = [this](const QString& t) { notices_ << t; };
    ctl_->ask = [this](const QString& t) {
      questions_ << t;
      return yes_;
    };
    // Counts each wrong-sound call.
    ctl_->wrongSound = [this] { ++wrongs_; };
    ctl_->waits = {20, 30};
  }
  void SignIn(const std::string& nick) {
    bool saved = false, signedIn = false;
    // Writes the nick and password to the controller's file first, because AutoSignIn signs in
    // from that file.
    ctl_->File().Save(nick, "pass" + nick, [&](bool ok, bool) { saved = ok; });
    ASSERT_TRUE(WaitFor([&] { return saved; }));
    ctl_->AutoSignIn([&](bool ok) { signedIn = ok; });
    ASSERT_TRUE(WaitFor([&] { return signedIn; }));
    ASSERT_EQ(ctl_->Account().state, 2);
  }
  // Opens the account window, ticks "Play global rating" and closes it; true once the game may begin.
  bool ChooseRatedGame() {
    bool rated = false;
    // The cast is needed because OpenAccount returns a pointer to the base class; the callback
    // sets rated only when the game may begin.
    auto* w = static_cast<TFAcc1*>(ctl_->OpenAccount(true, [&] { rated = true; }));
    EXPECT_TRUE(WaitFor([&] { return !w->Busy(); }));
    EXPECT_TRUE(w->RatingBox()->isEnabled());
    w->RatingBox()->setChecked(true);
    onlineqt::StallMeter sequence;
    sequence.Start();
    // Accepting with the box ticked starts the pre-charge; the wait is on the controller, which
    // runs it after the window closes.
    w->accept();
    EXPECT_TRUE(WaitFor([&] { return !ctl_->Busy(); }));
    test::sequenceStall = std::max(test::sequenceStall, sequence.LongestStallMs());
    return rated;
  }
  // Reads the game statistics held by the club, not the controller's copy.
  online::TZelGame Stats(const std::string& nick) {
    online::TZelGame g;
    bool done = false;
    ctl_->Club().ReadGameStats(nick, "pass" + nick, {}, [&](bool ok, online::TZelGame read) {
      EXPECT_TRUE(ok);
      g = read;
      done = true;
    });
    EXPECT_TRUE(WaitFor([&] { return done; }));
    return g;
  }
  // Settles the rated game and records the longest stall of that sequence.
  OnlineController::Settled Settle(long long gameScore, long long scoreAfter) {
    OnlineController::Settled result;
    bool done = false;
    onlineqt::StallMeter sequence;
    sequence.Start();
    ctl_->SettleRatedGame(gameScore, scoreAfter, [&](OnlineController::Settled s) {
      result = s;
      done = true;
    });
    EXPECT_TRUE(WaitFor([&] { return done; }));
    test::sequenceStall = std::max(test::sequenceStall, sequence.LongestStallMs());
    return result;
  }

  std::unique_ptr<OnlineController> ctl_;
  int wrongs_ = 0;
};

TEST_F(RatedGame, PreChargeAndSettlementFollowTheFormula) {
  Member("Anna");
  SignIn("Anna");
  ASSERT_TRUE(ChooseRatedGame());
  EXPECT_EQ(ctl_->Account().state, 3);
  online::TZelGame charged = Stats("Anna");
  EXPECT_EQ(charged.Kon, 1);
  // The pre-charge stores a rating of -2000 + 1/30 on the club.
  EXPECT_NEAR(charged.Rating, -2000 + 1.0 / 30, 1e-9);
  EXPECT_EQ(ctl_->Account().game.Kon, 0);  // the program keeps the values read before

  const auto s = Settle(240, 240);
  EXPECT_TRUE(s.saved);
  // Settling a 240 score gives 240 + 1/30; no place is given after one game.
  EXPECT_NEAR(s.rating, 240 + 1.0 / 30, 1e-9);
  EXPECT_EQ(s.place, -1);
  EXPECT_EQ(ctl_->Account().state, 2);
  online::TZelGame settled = Stats("Anna");
  EXPECT_EQ(settled.Kon, 1);
  EXPECT_EQ(settled.KonL, 1);
  EXPECT_EQ(settled.Score, 240);

  auto w = Open();  // the rating top ten and the president now show the rated player
  // 240 + 1/30 is 240.0333, shown as "240,033".
  EXPECT_EQ(w->TopRowText(1), "1 Anna Kiev 240,033");
  EXPECT_EQ(account_.top[0].Nick, "Anna");
}

TEST_F(RatedGame, TheThirtiethGameEntersTheCycleAndWinsThePrize) {
  Member("Anna");
  SignIn("Anna");
  // Each game scores 100, so after game n the running total passed is 100 * n, and KonL counts the
  // games.
  for (int game = 1; game <= 29; ++game) {
    ASSERT_TRUE(ChooseRatedGame()) << game;
    ASSERT_TRUE(Settle(100, 100LL * game).saved) << game;
    ASSERT_EQ(ctl_->Account().game.KonL, game);
  }
  EXPECT_EQ(ctl_->Account().user.R04, 0);
  ASSERT_TRUE(ChooseRatedGame());
  // The thirtieth game ends the cycle at 3000, taking place 1 and a prize of 25 Zels.
  const auto s = Settle(100, 3000);
  EXPECT_TRUE(s.saved);
  EXPECT_EQ(s.place, 1);
  EXPECT_EQ(s.prize, 25);
  EXPECT_EQ(ctl_->Account().user.R04, 25);
  online::TZelGame after = Stats("Anna");
  // Ending the cycle resets KonL and Score to zero, counts one session, keeps 3000 as Best and
  // sets the rating to 3000 / 30 + 1 = 101.
  EXPECT_EQ(after.Kon, 30);
  EXPECT_EQ(after.KonL, 0);
  EXPECT_EQ(after.Score, 0);
  EXPECT_EQ(after.Sessions, 1);
  EXPECT_EQ(after.Best, 3000);
  EXPECT_NEAR(after.Rating, 3000 / 30.0 + 1, 1e-9);
}

TEST_F(RatedGame, ServiceGoneBeforeThePreChargeSignsOut) {
  Member("Anna");
  SignIn("Anna");
  bool rated = false;
  auto* w = static_cast<TFAcc1*>(ctl_->OpenAccount(true, [&] { rated = true; }));
  ASSERT_TRUE(WaitFor([&] { return !w->Busy(); }));
  w->RatingBox()->setChecked(true);
  // The club stops between ticking the box and closing the window, so the pre-charge fails: the
  // game never begins and the account is signed out.
  StopClub();
  w->accept();
  ASSERT_TRUE(WaitFor([&] { return !ctl_->Busy(); }));
  EXPECT_FALSE(rated);
  EXPECT_EQ(notices_.value(0), "Could not connect to server!");
  EXPECT_EQ(ctl_->Account().state, 1);
}

TEST_F(RatedGame, ServiceGoneBeforeTheSettlementAsksAndKeepsThePreCharge) {
  Member("Anna");
  SignIn("Anna");
  ASSERT_TRUE(ChooseRatedGame());
  // Here the club stops after the pre-charge: the settlement asks to repeat, the answer is no, and
  // nothing is saved.
  StopClub();
  yes_ = false;
  const auto s = Settle(240, 240);
  EXPECT_FALSE(s.saved);
  EXPECT_EQ(questions_.value(0), "Could not connect to server!\nRepeat?");
  EXPECT_EQ(ctl_->Account().state, 2);
  EXPECT_EQ(ctl_->Account().game.Kon, 0);  // the program's copy as before the game
}

TEST_F(RatedGame, OutsideAddressAndMovesWithTheClubAddress) {
  bool fetched = false;
  ctl_->FetchOutsideAddress([&] { fetched = true; });
  ASSERT_TRUE(WaitFor([&] { return fetched; }));
  // The outside address is the loopback address because the club runs locally.
  EXPECT_EQ(ctl_->OutsideAddress(), "127.0.0.1");

  // The options move the club: the next operations and the address go to the new one.
  onlineqt::test::ClubProcess other;
  ASSERT_TRUE(other.Start());
  // Registered through client_ on the first club, so the second club still counts no members.
  Member("Anna");
  ASSERT_TRUE(SetClubAddress(settings_, other.Url().toStdString()));
  // Changing the settings alone is not enough; the controller must be told before it uses the new
  // club.
  ctl_->ClubAddressChanged();
  EXPECT_EQ(ctl_->Web().Addresses().club, QUrl(other.Url()));
  std::optional<long long> members;
  // A failed read becomes -1, so the check below tells a failure from zero members.
  ctl_->Club().ReadMemberCount([&](std::optional<long long> n) { members = n.value_or(-1); });
  ASSERT_TRUE(WaitFor([&] { return members.has_value(); }));
  EXPECT_EQ(*members, 0);  // Anna is a member of the first club only
  fetched = false;
  ctl_->FetchOutsideAddress([&] { fetched = true; });
  ASSERT_TRUE(WaitFor([&] { return fetched; }));
  EXPECT_EQ(ctl_->OutsideAddress(), "127.0.0.1");

  // A club that does not answer leaves no address.
  other.Stop();
  fetched = false;
  ctl_->FetchOutsideAddress([&] { fetched = true; });
  ASSERT_TRUE(WaitFor([&] { return fetched; }));
  // A failed fetch clears the address instead of keeping the earlier one.
  EXPECT_TRUE(ctl_->OutsideAddress().isEmpty());
}

TEST_F(AccountWindow, ProfileEditorSavesTextsAndUploadsAScaledPicture) {
  Member("Anna");
  auto w = SignedIn("Anna");
  TFAcc2 editor(*client_, account_);
  QStringList told;
  editor.notice = [&](const QString& t) { told << t; };
  EXPECT_FALSE(editor.UpdateButton()->isEnabled());
  editor.Field(0)->setText("Anna$Maria");
  // setText does not emit textEdited in Qt, so it is emitted by hand to enable Update.
  emit editor.Field(0)->textEdited("Anna$Maria");
  editor.Field(13)->setText("yt~chan");
  emit editor.Field(13)->textEdited("yt~chan");
  ASSERT_TRUE(editor.UpdateButton()->isEnabled());
  editor.UpdateButton()->click();
  ASSERT_TRUE(WaitFor([&] { return !editor.Busy(); }));
  // On update, '$' and '~' in the texts become spaces.
  EXPECT_EQ(account_.user.Info.texts[online::TInfo14::Name1], "Anna Maria");
  EXPECT_EQ(account_.user.Info.texts[online::TInfo14::YouTube], "yt chan");
  EXPECT_FALSE(editor.UpdateButton()->isEnabled());

  const QString bad = dir_.filePath("bad.jpg");
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // A file with a .jpg name but no image in it makes the upload fail with a notice.
  f.write("not a picture");
  f.close();
  editor.pickFile = [&] { return bad; };
  editor.PhotoButton()->click();
  ASSERT_TRUE(WaitFor([&] { return !editor.Busy(); }));
  EXPECT_EQ(told.value(0), "Failed to upload photo to server!");

  const QString good = dir_.filePath("me.jpg");
  // 800 by 600 is stored as 100 by 75, so the 4:3 ratio is kept.
  QImage big(800, 600, QImage::Format_RGB32);
  big.fill(Qt::darkCyan);
  ASSERT_TRUE(big.save(good, "JPEG"));
  editor.pickFile = [&] { return good; };
  editor.PhotoButton()->click();
  ASSERT_TRUE(WaitFor([&] { return !editor.Busy(); }));
  ASSERT_TRUE(account_.pictureLoaded[0]);
  EXPECT_EQ(account_.pictures[0].size(), QSize(100, 75));
  // After a successful upload the photo button is disabled.
  EXPECT_FALSE(editor.PhotoButton()->isEnabled());
}

TEST(PassportDialog, AcceptsCyrillicNicksAndStoresTheFlagCode) {
  Settings s;
  TFormServerInfo d(s);
  // Unlike the account window's nick field, this dialog takes a Cyrillic nick.
  d.NickEdit()->setText(QString::fromUtf8("Ваня"));
  d.CityEdit()->setText("Omsk");
  EXPECT_TRUE(d.OkButton()->isEnabled());
  d.NickEdit()->setText("V");
  EXPECT_FALSE(d.OkButton()->isEnabled());
  // Accepting with a one-character nick does not close the dialog; the result stays Rejected.
  d.accept();
  EXPECT_EQ(d.result(), QDialog::Rejected);
  // Offscreen, the dialog may never have been shown, so focus is checked only while it is visible.
  EXPECT_TRUE(d.NickEdit()->hasFocus() || !d.isVisible());
  d.NickEdit()->setText(QString::fromUtf8("Ваня"));
  d.ContinentBox()->setCurrentIndex(2);
  emit d.ContinentBox()->activated(2);
  // Choosing a continent resets the country to the first entry.
  EXPECT_EQ(d.CountryBox()->currentIndex(), 0);
  d.CountryBox()->setCurrentIndex(34);
  d.SexBox()->setCurrentIndex(1);
  d.accept();
  EXPECT_EQ(s.TopTenNick, "Ваня");
  // Continent index 2 and entry 34 give the code "3-034", and sex index 1 is stored as "W".
  EXPECT_EQ(s.CountryCode, "3-034");
  EXPECT_EQ(s.Sex, "W");
}

}  // namespace
}  // namespace belvane
