// The news and chat checks of the 10-second timer against a real club.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QThreadPool>

#include "app/file_io.h"
#include "online_fixture.h"
#include "ui/online/chat_news_checks.h"
#include "ui/online/chat_window.h"
#include "ui/online/file_writer.h"

namespace belvane {
namespace {

using onlineqt::test::WaitFor;

// Fixture that runs ChatNewsChecks against the club in a "prog" folder, with recorders for its
// sound, game-state and chat-opening hooks and a counter of siren changes.
class Checks : public OnlineWindows {
 protected:
  void SetUp() override {
    OnlineWindows::SetUp();
    QDir(dir_.path()).mkpath("prog");
    checks_ = std::make_unique<ChatNewsChecks>(*client_, dir_.filePath("prog").toStdString());
    checks_->playSound = [this](const QString& name) { sounds_ << name; };
    checks_->gameOn = [this] { return gameOn_; };
    checks_->openChat = [this] { ++chatOpened_; };
    QObject::connect(checks_.get(), &ChatNewsChecks::sirensChanged, [this](bool, bool) { ++sirenChanges_; });
  }
  // Runs ticks until the checks' exchanges are in.
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) checks_->Tick();
    WaitFor([] { return false; }, 300);
  }
  std::unique_ptr<ChatNewsChecks> checks_;
  QStringList sounds_;
  bool gameOn_ = false;
  int chatOpened_ = 0, sirenChanges_ = 0;
};

TEST_F(Checks, NewsSirenOnANewIssueAndGoneOnceOpened) {
  Ticks(3);
  EXPECT_FALSE(checks_->NewNews());  // no news posted yet
  ASSERT_TRUE(club_.Admin({"post-news", "--title", "Spring cup", "--text", "Tables open at eight"}));
  Ticks(2);
  EXPECT_FALSE(checks_->NewNews());  // only every third tick
  Ticks(1);
  ASSERT_TRUE(WaitFor([&] { return checks_->NewNews(); }));
  QUrl opened;
  // Opening the news clears the siren, passes the news link, plays a sound and writes a read mark.
  checks_->OpenNews([&](const QUrl& url) { opened = url; });
  EXPECT_FALSE(checks_->NewNews());
  EXPECT_TRUE(opened.toString().endsWith("/news.html"));
  EXPECT_EQ(sounds_.value(0), "WOpenFo");
  // The mark is written through the background file writer, so the test waits for that pool before
  // reading the file.
  FileWrites().waitForDone();
  const auto mark = ReadWholeFile(checks_->NewsFile());
  ASSERT_TRUE(mark);
  EXPECT_NE(online::ReadNewsMark(*mark), 0);
  Ticks(3);
  EXPECT_FALSE(checks_->NewNews());  // the seen issue raises nothing
}

TEST_F(Checks, ChatSirenSoundAndTheWindowDuringAGame) {
  bool posted = false;
  // The stamp uses the current time, so the message counts as recent.
  const QString stamp = QDateTime::currentDateTime().toString("hh:mm:ss_dd.MM.yyyy") + "_Belvane";
  onlineqt::PostChat(*client_, {"Boris", "Kiev", "1-046", "M"}, "Hi all", stamp.toStdString(),
                     [&](bool ok, long long) { posted = ok; });
  ASSERT_TRUE(WaitFor([&] { return posted; }));
  ASSERT_TRUE(ReplaceFile(checks_->ChatFile(), "0\r\n0\r\n1\r\n"));  // nothing seen; open on a new message
  gameOn_ = true;
  // With a game on, 89 ticks find nothing and the 90th checks the chat, plays the sound and opens
  // the chat window once.
  Ticks(89);
  EXPECT_FALSE(checks_->NewChat());
  Ticks(1);
  ASSERT_TRUE(WaitFor([&] { return checks_->NewChat(); }));
  EXPECT_EQ(sounds_.value(0), "WToMenK");
  EXPECT_EQ(chatOpened_, 1);
  std::optional<std::optional<long long>> opened;
  // BeforeChat reports what was seen before, here 0, and marks the newest message as seen in the
  // file.
  checks_->BeforeChat([&](std::optional<long long> seen) { opened = seen; });
  ASSERT_TRUE(WaitFor([&] { return opened.has_value(); }));
  EXPECT_FALSE(checks_->NewChat());
  EXPECT_EQ(online::ReadChatMarks(ReadWholeFile(checks_->ChatFile()).value_or("")).seen, checks_->NewestMessage());
  // The window opened from the siren marks the message the check found, though the file now
  // says it is seen; the next opening marks nothing.
  ASSERT_EQ(*opened, 0);
  TFormChat chat(*client_, settings_, checks_->ChatFile());
  // Passing the earlier value 0 makes the window mark the message NEW, although the file already
  // says it is seen.
  chat.SetSeen(**opened);
  ASSERT_TRUE(WaitFor([&] { return !chat.Busy(); }));
  EXPECT_TRUE(chat.RowText(1).contains("Hi all")) << chat.RowText(1).toStdString();
  EXPECT_TRUE(chat.RowText(1).contains("NEW")) << chat.RowText(1).toStdString();
  opened.reset();
  checks_->BeforeChat([&](std::optional<long long> seen) { opened = seen; });
  ASSERT_TRUE(WaitFor([&] { return opened.has_value(); }));
  // The second opening reports the newest message as already seen.
  EXPECT_EQ(*opened, checks_->NewestMessage());
}

TEST_F(Checks, TheMenuShownChecksAtOnce) {
  bool posted = false;
  onlineqt::PostChat(*client_, {"Boris", "Kiev", "1-046", "M"}, "Hello", "12:00:00_01.02.2024_Belvane",
                     [&](bool ok, long long) { posted = ok; });
  ASSERT_TRUE(WaitFor([&] { return posted; }));
  ASSERT_TRUE(ReplaceFile(checks_->ChatFile(), "0\r\n0\r\n0\r\n"));
  ASSERT_TRUE(club_.Admin({"post-news", "--title", "Club open", "--text", "Welcome"}));
  // MenuShown checks chat and news at once, without waiting for the tick count.
  checks_->MenuShown();  // no tick of the timer
  EXPECT_TRUE(WaitFor([&] { return checks_->NewChat() && checks_->NewNews(); }));
  EXPECT_EQ(sounds_.value(0), "WToMenK");
  EXPECT_EQ(chatOpened_, 0);  // on the menu, not during a game
}

TEST_F(Checks, ServiceGoneRaisesNoSiren) {
  StopClub();
  // With the club stopped, 90 ticks raise neither siren and emit no siren change.
  Ticks(90);
  EXPECT_FALSE(checks_->NewNews());
  EXPECT_FALSE(checks_->NewChat());
  EXPECT_EQ(sirenChanges_, 0);
}

}  // namespace
}  // namespace belvane
