// A club on this computer that does not answer: the offer to start one, the started club
// serving the online windows, and its end with the controller.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTcpServer>
#include <QTemporaryDir>

#include <signal.h>

#include <memory>
#include <optional>

#include "app/settings.h"
#include "club_process.h"
#include "onlineqt/club_client.h"
#include "onlineqt/tour_client.h"
#include "ui/common/menu_words.h"
#include "ui/online/online_controller.h"

namespace belvane {
namespace {

using onlineqt::test::WaitFor;

// Listening on port 0 lets the system choose an unused loopback port, which is read back. The
// probe closes when it goes out of scope, so nothing holds the port until the club uses it.
// Returns 0 when listening fails, and SetUp rejects 0.
quint16 FreePort() {
  QTcpServer probe;
  return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// Signal 0 sends nothing and only checks that the process exists and may be signalled.
// Non-positive ids are refused because kill with 0 or a negative id addresses process groups.
bool Alive(qint64 pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0; }

class LocalClub : public ::testing::Test {
 protected:
  // Nothing listens on the chosen port yet, so the controller's first club operation fails; that
  // is the condition the offer tests need. The notice and ask callbacks record their texts instead
  // of showing dialogs.
  void SetUp() override {
    port_ = FreePort();
    ASSERT_NE(port_, 0);
    ASSERT_TRUE(SetClubAddress(settings_, "http://127.0.0.1:" + std::to_string(port_)));
    QDir(dir_.path()).mkpath("prog");
    // The program folder is created empty; the missing-program test points clubProgram at a file
    // inside it that never exists.
    ctl_ = std::make_unique<OnlineController>(settings_, dir_.filePath("prog").toStdString(), nullptr, false);
    ctl_->clubProgram = BELVANE_CLUB_EXE;
    // The data folder is not created here; the accepted-offer test later expects the started club
    // to have made club.db inside it.
    ctl_->clubDataDir = dir_.filePath("data");
    ctl_->notice = [this](const QString& t) { notices_ << t; };
    // The answer reads yes_ when the question is asked, not when SetUp runs, so a test may set
    // yes_ to false before opening a window.
    ctl_->ask = [this](const QString& t) {
      questions_ << t;
      return yes_;
    };
  }
  void TearDown() override {
    // window_ is a QPointer, so it is null if the dialog is already gone. The window is deleted
    // before the controller, whose destruction also ends a local club it started.
    delete window_;
    ctl_.reset();
  }
  // The player has an online window open; its failed operations may bring the offer.
  void OpenWindow() { window_ = ctl_->OpenPassport(); }
  // One operation; true when the club answered.
  bool CountMembers() {
    // Stays empty until the callback runs. The callback records only whether a count arrived, not
    // the count itself. On a timeout, EXPECT_TRUE records the failure and value_or(false) reports
    // no answer.
    std::optional<bool> answered;
    ctl_->Club().ReadMemberCount([&](std::optional<long long> n) { answered = n.has_value(); });
    EXPECT_TRUE(WaitFor([&] { return answered.has_value(); }));
    return answered.value_or(false);
  }

  QTemporaryDir dir_;
  Settings settings_;
  quint16 port_ = 0;
  std::unique_ptr<OnlineController> ctl_;
  QStringList notices_, questions_;
  bool yes_ = true;
  QPointer<QDialog> window_;
};

// Starting the controller with no online window open, then failing one operation, must not ask the
// player anything.
TEST_F(LocalClub, StartStepsAloneDoNotBringTheOffer) {
  bool started = false;
  ctl_->Start(true, [&] { started = true; });
  ASSERT_TRUE(WaitFor([&] { return started; }));
  EXPECT_FALSE(CountMembers());
  // WaitFor on a predicate that is never true works as a 100 ms pause with the event loop running,
  // so a late question would still be recorded before the check.
  WaitFor([] { return false; }, 100);
  EXPECT_TRUE(questions_.isEmpty());
}

TEST_F(LocalClub, AcceptedOfferStartsAClubThatServesASignUpAndEndsWithTheController) {
  OpenWindow();
  EXPECT_FALSE(CountMembers());
  // The question may come asynchronously after the failed count, so the test waits for it rather
  // than checking at once.
  ASSERT_TRUE(WaitFor([&] { return questions_.size() == 1; }));
  // The expected question is the menu word with the configured address filled into its
  // placeholder.
  EXPECT_EQ(questions_[0], Word(Msg::OnlineStartLocalClub).arg("http://127.0.0.1:" + QString::number(port_)));
  ASSERT_TRUE(WaitFor([&] { return notices_.contains(Word(Msg::OnlineLocalClubStarted)); })) << notices_.join('\n').toStdString();
  EXPECT_TRUE(ctl_->LocalClubRunning());
  EXPECT_TRUE(QFileInfo::exists(dir_.filePath("data/club.db")));

  online::TZelUser u;
  u.Nick = "Newcomer", u.Pw = "pwNewcomer", u.City = "Omsk", u.Country1 = "Russia", u.Country2 = "1-001";
  u.Sex = "M", u.EMail = "newcomer@club.test", u.DateR = "01.02.2020", u.R01 = u.R02 = u.R03 = "xxx";
  std::optional<online::RegisterResult> created;
  // Register, sign-in and the member count all go to the club that the accepted offer started on
  // port_.
  ctl_->Club().Register(u, [&](online::RegisterResult r) { created = r; });
  ASSERT_TRUE(WaitFor([&] { return created.has_value(); }));
  EXPECT_EQ(*created, online::kCreated);
  std::optional<bool> signedIn;
  ctl_->Club().Login(u.Nick, u.Pw, [&](bool ok, online::TZelUser) { signedIn = ok; });
  ASSERT_TRUE(WaitFor([&] { return signedIn.has_value(); }));
  EXPECT_TRUE(*signedIn);
  EXPECT_TRUE(CountMembers());
  // Its tournament has tables: the lobby shows the server on, the tables on the ports after the club's.
  std::optional<std::optional<online::ServerInfo>> info;
  ctl_->Tour().ReadServerInfo([&](std::optional<online::ServerInfo> i) { info = i; });
  ASSERT_TRUE(WaitFor([&] { return info.has_value(); }));
  ASSERT_TRUE(info->has_value());
  EXPECT_EQ((*info)->status, 'Y');
  std::optional<online::TourTables> tables;
  ctl_->Tour().ReadTables([&](bool ok, online::TourTables t) {
    // tables is set only on success, so a failed read shows up as the wait timing out.
    if (ok) tables = t;
  });
  ASSERT_TRUE(WaitFor([&] { return tables.has_value(); }));
  // With the club on port_, its first table listens on port_ + 1.
  EXPECT_EQ((*tables)[0].Port, port_ + 1);

  // Alive is checked right after reset, so destroying the controller must already have ended the
  // club process.
  const qint64 pid = ctl_->LocalClubProcessId();
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(Alive(pid));
  ctl_.reset();
  EXPECT_FALSE(Alive(pid));
}

TEST_F(LocalClub, DeclinedOfferIsNotRepeatedInTheSameRun) {
  // The offer is declined. A second failed count and a pause then show that ask is not called
  // again and that no club runs.
  yes_ = false;
  OpenWindow();
  EXPECT_FALSE(CountMembers());
  ASSERT_TRUE(WaitFor([&] { return questions_.size() == 1; }));
  EXPECT_FALSE(CountMembers());
  WaitFor([] { return false; }, 100);
  EXPECT_EQ(questions_.size(), 1);
  EXPECT_FALSE(ctl_->LocalClubRunning());
}

TEST_F(LocalClub, MissingClubProgramIsToldAndNothingRuns) {
  // The path lies in the empty prog folder, so starting the club program fails.
  ctl_->clubProgram = dir_.filePath("prog/belvane-club");
  OpenWindow();
  EXPECT_FALSE(CountMembers());
  ASSERT_TRUE(WaitFor([&] { return notices_.size() == 1; }));
  // The failure word is filled with an empty argument and compared only as a prefix of the notice.
  EXPECT_TRUE(notices_[0].startsWith(Word(Msg::OnlineLocalClubFailed).arg(QString()))) << notices_[0].toStdString();
  EXPECT_FALSE(ctl_->LocalClubRunning());
}

}  // namespace
}  // namespace belvane
