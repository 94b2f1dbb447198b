// The game as a desktop program: the first start's language from the locale, one copy per
// program folder (a second start brings the first forward or says why not), the private
// temporary folder, and SIGTERM ending the run as a confirmed close does. The last ones run the
// real executable offscreen.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <csignal>

#include "app/words.h"
#include "ui/common/single_instance.h"
#include "ui/common/system_language.h"
#include "ui/extras/menu_icons.h"
#include "ui_test_support.h"

namespace belvane {
namespace {

const auto* const kApp = ::testing::AddGlobalTestEnvironment(new testing::QtApplication("desktop_citizen_test"));

// Locales map to the ten word languages by language, not by region: de_AT gives German and zh_TW
// gives Chinese. Polish and Ukrainian give no language.
TEST(SystemLanguage, LocalesOfTheTenLanguagesAndOthers) {
  const struct {
    const char* locale;
    std::optional<int> language;
  } cases[] = {{"en_GB", kEnglish}, {"ru_RU", kRussian}, {"de_AT", kGerman},  {"fr_CA", kFrench},
               {"es_MX", kSpanish}, {"zh_TW", kChinese}, {"it_IT", kItalian}, {"cs_CZ", kCzech},
               {"ja_JP", kJapanese}, {"ko_KR", kKorean}, {"pl_PL", std::nullopt}, {"uk_UA", std::nullopt}};
  // The optional result is compared as a whole, so an unsupported locale must give nullopt
  // exactly.
  for (const auto& c : cases) EXPECT_EQ(WordLanguageOf(QLocale(QString::fromLatin1(c.locale))), c.language) << c.locale;
}

// Two instances on one folder: the first acquires, the second gets kRaisedOther, and the first
// must emit raiseRequested within five seconds. An instance on a different folder acquires on its
// own.
TEST(SingleInstance, SecondStartRaisesTheFirst) {
  QTemporaryDir dir;
  SingleInstance first(dir.path());
  ASSERT_EQ(first.Acquire(), SingleInstance::Start::kFirst);
  // The spy is attached before the second start, so a signal sent during that Acquire is not
  // missed.
  QSignalSpy raised(&first, &SingleInstance::raiseRequested);
  SingleInstance second(dir.path());
  EXPECT_EQ(second.Acquire(), SingleInstance::Start::kRaisedOther);
  EXPECT_TRUE(raised.wait(5000));
  // Another folder is another game.
  QTemporaryDir other;
  SingleInstance elsewhere(other.path());
  EXPECT_EQ(elsewhere.Acquire(), SingleInstance::Start::kFirst);
}

// This process holds Belvane.lock, so the folder looks taken, yet no instance answers. Acquire
// must refuse, and its reason must say "already running" and name the holder's pid, which here is
// the test's own.
TEST(SingleInstance, HeldFolderWithoutAnAnswerIsRefusedWithTheReason) {
  QTemporaryDir dir;
  QLockFile held(QDir(dir.path()).filePath("Belvane.lock"));
  ASSERT_TRUE(held.tryLock(0));
  SingleInstance late(dir.path());
  EXPECT_EQ(late.Acquire(), SingleInstance::Start::kRefused);
  EXPECT_TRUE(late.Reason().contains("already running")) << late.Reason().toStdString();
  EXPECT_TRUE(late.Reason().contains(QString::number(QCoreApplication::applicationPid())));
}

// A peer that connects to the instance's socket and writes 100000 bytes of 'x' must not cause a
// raise within half a second.
TEST(SingleInstance, PeerSendingGarbageRaisesNothing) {
  QTemporaryDir dir;
  SingleInstance first(dir.path());
  ASSERT_EQ(first.Acquire(), SingleInstance::Start::kFirst);
  QSignalSpy raised(&first, &SingleInstance::raiseRequested);
  QLocalSocket peer;
  peer.connectToServer(SingleInstance::SocketName(dir.path()));
  ASSERT_TRUE(peer.waitForConnected(2000));
  peer.write(QByteArray(100000, 'x'));
  peer.waitForBytesWritten(2000);
  EXPECT_FALSE(raised.wait(500));
}

// Every menu icon must show up as a Button with a non-empty name and a press action. Pressing each
// one through accessibility must emit clicked once per icon within two seconds.
TEST(MenuIcons, EveryIconIsANamedButtonForScreenReaders) {
  QWidget parent;
  MenuIcons icons(&parent);
  icons.Relabel(1, {});
  QSignalSpy clicked(&icons, &MenuIcons::clicked);
  for (int i = 0; i < kMenuIconCount; ++i) {
    MenuIconButton* button = icons.Button(static_cast<MenuIcon>(i));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Button) << i;
    EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << i;
    ASSERT_NE(a->actionInterface(), nullptr);
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  }
  EXPECT_TRUE(testing::WaitFor([&] { return clicked.size() == kMenuIconCount; }, 2000));
}

// What a screen reader finds on the main menu: no button without a name.
class MenuAccessibility : public ::testing::Test, public testing::GameWindowHarness {};

// After the main window is built and given 200 ms to settle, every visible button, check box or
// radio button must have a name that is not blank after trimming.
TEST_F(MenuAccessibility, EveryVisibleButtonOfTheMenuHasAName) {
  MakeWindow({});
  QTest::qWait(200);
  QStringList unnamed;
  for (QWidget* w : w_->findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    if (!a) continue;
    const QAccessible::Role role = a->role();
    // Each offender is listed by its class, its parent's class and its parent's object name, so
    // the failure message points at it.
    if ((role == QAccessible::Button || role == QAccessible::CheckBox || role == QAccessible::RadioButton) &&
        a->text(QAccessible::Name).trimmed().isEmpty())
      unnamed << QString::fromLatin1(w->metaObject()->className()) + " in " +
                     QString::fromLatin1(w->parentWidget()->metaObject()->className()) + " " +
                     w->parentWidget()->objectName();
  }
  EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();
}

// The real program on a scratch program folder and temporary folder.
class RunningGame : public ::testing::Test {
 protected:
  // Each test gets fresh program, temporary and home folders. The child runs offscreen with
  // TMPDIR, HOME and XDG_RUNTIME_DIR pointed into them, so the files it makes land in folders the
  // test can inspect.
  void SetUp() override {
    ASSERT_TRUE(programDir_.isValid() && tempDir_.isValid() && home_.isValid());
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert("QT_QPA_PLATFORM", "offscreen");
    env_.insert("TMPDIR", tempDir_.path());
    env_.insert("HOME", home_.path());
    env_.insert("XDG_RUNTIME_DIR", home_.path());
  }
  void Start(QProcess& p) {
    p.setProcessEnvironment(env_);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The game executable named by BELVANE_EXE is started on the scratch program folder passed
    // with --program-dir.
    p.start(BELVANE_EXE, {"--program-dir", programDir_.path()});
    ASSERT_TRUE(p.waitForStarted(10000));
  }
  // The start-up has run once the club files were made.
  bool Started() const { return QFileInfo::exists(QDir(programDir_.path()).filePath("Belvane.net")); }

  QTemporaryDir programDir_, tempDir_, home_;
  QProcessEnvironment env_;
};

// A second process on the same program folder must exit with code 0 and print "already running"
// while the first keeps running. The first is then sent SIGTERM and must finish.
TEST_F(RunningGame, SecondStartBringsTheFirstForwardAndEnds) {
  QProcess first;
  Start(first);
  // Waits up to 30 s for Belvane.net to appear, which marks the end of start-up.
  ASSERT_TRUE(testing::WaitFor([&] { return Started(); }, 30000));
  QProcess second;
  Start(second);
  ASSERT_TRUE(second.waitForFinished(15000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(second.readAll().contains("already running"));
  EXPECT_EQ(first.state(), QProcess::Running);
  ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
  ASSERT_TRUE(first.waitForFinished(15000));
}

// SIGTERM must end the run normally with exit code 0. It must write the settings file anew, leave
// the temporary folder empty and remove the lock file.
TEST_F(RunningGame, SigtermSavesAndLeavesNoTemporaryFiles) {
  QProcess game;
  Start(game);
  ASSERT_TRUE(testing::WaitFor([&] { return Started(); }, 30000));
  // Whatever the run keeps in the temporary folder is in one folder of its own, for its user only.
  for (const QFileInfo& entry : QDir(tempDir_.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
    EXPECT_TRUE(entry.isDir()) << entry.fileName().toStdString();
    EXPECT_EQ(entry.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions()) << entry.fileName().toStdString();
  }
  const QString settings = QDir(programDir_.path()).filePath("Belvane.ini");
  // Removing the settings first means that finding them afterwards shows the SIGTERM path saved
  // them.
  QFile::remove(settings);  // the start may have saved them already
  ::kill(static_cast<pid_t>(game.processId()), SIGTERM);
  ASSERT_TRUE(game.waitForFinished(15000));
  EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(game.exitCode(), 0) << game.readAll().toStdString();
  EXPECT_TRUE(QFileInfo::exists(settings));
  EXPECT_TRUE(QDir(tempDir_.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
  EXPECT_FALSE(QFileInfo::exists(QDir(programDir_.path()).filePath("Belvane.lock")));
}

// The menu music's player is ended with the game even when the game is killed outright.
TEST_F(RunningGame, MusicPlayerDiesWithAKilledGame) {
  // The test is skipped on machines without this soundfont file.
  if (!QFileInfo::exists("/usr/share/sounds/sf2/TimGM6mb.sf2")) GTEST_SKIP() << "no soundfont";
  // A stand-in player that plays for ten minutes and says who it is.
  QTemporaryDir bin;
  const QString pidFile = QDir(bin.path()).filePath("player.pid");
  QFile player(QDir(bin.path()).filePath("fluidsynth"));
  ASSERT_TRUE(player.open(QIODevice::WriteOnly));
  // The script writes its own pid to the file and then execs sleep, so the sleeping process keeps
  // that pid.
  player.write(QStringLiteral("#!/bin/sh\necho $$ > '%1'\nexec sleep 600\n").arg(pidFile).toUtf8());
  player.close();
  player.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Putting the script's folder first on PATH makes the game find it under the name fluidsynth
  // before any installed one.
  env_.insert("PATH", bin.path() + ":" + env_.value("PATH"));
  QProcess game;
  Start(game);
  ASSERT_TRUE(testing::WaitFor([&] { return QFileInfo(pidFile).size() > 0; }, 30000)) << "the music did not start";
  QFile f(pidFile);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const pid_t pid = static_cast<pid_t>(f.readAll().trimmed().toLong());
  ASSERT_GT(pid, 0);
  // Signal 0 sends nothing; the call only checks that the process exists.
  EXPECT_EQ(::kill(pid, 0), 0);
  ::kill(static_cast<pid_t>(game.processId()), SIGKILL);
  ASSERT_TRUE(game.waitForFinished(15000));
  EXPECT_TRUE(testing::WaitFor([&] { return ::kill(pid, 0) != 0; }, 5000)) << "the player outlived the game";
  // A surviving player is killed so it does not outlast the test.
  if (::kill(pid, 0) == 0) ::kill(pid, SIGKILL);
}

}  // namespace
}  // namespace belvane
