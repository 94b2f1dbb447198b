// The statistics and chat windows offscreen against a real club service.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cstdio>

#include "app/file_io.h"
#include "online_fixture.h"
#include "onlineqt/stall_meter.h"
#include "ui/online/chat_window.h"
#include "ui/online/file_writer.h"
#include "ui/online/result_window.h"
#include "ui/online/stats_window.h"
#include "ui/online/topten_viewer.h"

namespace belvane {
namespace {

using onlineqt::test::WaitFor;

// The marks are written off the window's thread: wait for the writer, then read.
std::optional<std::string> ReadBack(const std::filesystem::path& path) {
  // File writes run on the FileWrites pool. waitForDone blocks until every queued write has
  // finished, so the read sees the latest marks and not an older file.
  FileWrites().waitForDone();
  return ReadWholeFile(path);
}

// The fixture's fresh club starts with zeros. One like disables the button at the click, before
// any reply. After the reply, row 3 counts it, row 4 shows the nick, and LikeSent is saved through
// the callback exactly once.
TEST_F(OnlineWindows, StatisticsShowTheRowAndTakeOneLike) {
  int saved = 0;
  // The third argument runs when the window saves the settings; counting its calls shows the save
  // happens once.
  TFStat window(*client_, settings_, [&] { ++saved; });
  ASSERT_TRUE(WaitFor([&] { return !window.Busy(); }));
  EXPECT_EQ(window.ValueText(1), "0");
  EXPECT_EQ(window.ValueText(3), "0");
  ASSERT_TRUE(window.LikeButton()->isEnabled());
  window.LikeButton()->click();
  EXPECT_FALSE(window.LikeButton()->isEnabled());  // no second vote while the first runs
  ASSERT_TRUE(WaitFor([&] { return !window.Busy(); }));
  EXPECT_EQ(window.ValueText(3), "1");
  EXPECT_EQ(window.ValueText(4), "Anna");
  EXPECT_TRUE(settings_.LikeSent);
  EXPECT_EQ(saved, 1);
  EXPECT_FALSE(window.LikeButton()->isEnabled());

  // A second window built on the same settings sees LikeSent and keeps the button disabled. It is
  // given no save callback.
  TFStat again(*client_, settings_, nullptr);
  ASSERT_TRUE(WaitFor([&] { return !again.Busy(); }));
  EXPECT_EQ(again.ValueText(3), "1");
  EXPECT_EQ(again.ValueText(4), "Anna");
  EXPECT_FALSE(again.LikeButton()->isEnabled());
}

// For the Incognito nick, the like first asks for a nick through askNick. An empty optional means
// the player cancelled, so nothing is sent and nothing changes.
TEST_F(OnlineWindows, IncognitoCancellingTheNickPromptSendsNothing) {
  settings_.TopTenNick = "Incognito";
  TFStat window(*client_, settings_, nullptr);
  ASSERT_TRUE(WaitFor([&] { return !window.Busy(); }));
  // askNick is replaced after the window has loaded, so no real prompt opens during the test.
  window.askNick = [] { return std::optional<std::string>(); };
  window.LikeButton()->click();
  // Busy is false right after the click, which shows that no request was started.
  EXPECT_FALSE(window.Busy());
  EXPECT_FALSE(settings_.LikeSent);
  EXPECT_EQ(settings_.TopTenNick, "Incognito");
  EXPECT_EQ(window.ValueText(3), "0");
}

TEST_F(OnlineWindows, StatisticsWithoutTheServiceSayNoConnect) {
  // The club is stopped before the window is built, so the window's first read fails and row 1
  // shows "No Connect".
  StopClub();
  TFStat window(*client_, settings_, nullptr);
  ASSERT_TRUE(WaitFor([&] { return !window.Busy(); }));
  EXPECT_EQ(window.ValueText(1), "No Connect");
  EXPECT_EQ(window.ValueText(2), "");
}

// The post comes back as row 1, numbered "1. ", with the text on its own line after the header.
// Sending disables the input and clears it. The marks file then holds three CRLF lines, the first
// being the seen count.
TEST_F(OnlineWindows, ChatPostIsShownWithBlanksAndMarksItSeen) {
  TFormChat chat(*client_, settings_, ChatFile());
  ASSERT_TRUE(WaitFor([&] { return !chat.Busy(); }));
  EXPECT_EQ(chat.RowText(1), "");
  ASSERT_TRUE(chat.Input()->isEnabled());
  chat.Input()->setText("Hi all, 2 days");
  chat.SendButton()->click();
  ASSERT_TRUE(WaitFor([&] { return !chat.Busy() && !chat.RowText(1).isEmpty(); }));
  EXPECT_TRUE(chat.RowText(1).startsWith("1. ")) << chat.RowText(1).toStdString();
  EXPECT_TRUE(chat.RowText(1).endsWith("\nHi all, 2 days")) << chat.RowText(1).toStdString();
  // The poster's flag and face are pictures, not codes.
  EXPECT_EQ(chat.RowPictures(1), 2);
  // The country code appears only as a picture and never as text in the row.
  EXPECT_FALSE(chat.RowText(1).contains("1-001")) << chat.RowText(1).toStdString();
  EXPECT_FALSE(chat.Input()->isEnabled());  // until the next 15-second tick
  EXPECT_TRUE(chat.Input()->text().isEmpty());
  EXPECT_EQ(chat.Marks().seen, 1);
  EXPECT_EQ(ReadBack(ChatFile()), std::string("1\r\n0\r\n0\r\n"));
  // RecheckInput runs the check that the periodic tick would run, which enables the input again.
  chat.RecheckInput();
  EXPECT_TRUE(chat.Input()->isEnabled());
  // With last-at-bottom checked, the newest message moves to row 10, and the second line of the
  // marks file records the option.
  chat.LastAtBottom()->setChecked(true);
  EXPECT_TRUE(chat.RowText(10).startsWith("1. "));
  EXPECT_EQ(ReadBack(ChatFile()), std::string("1\r\n1\r\n0\r\n"));
}

TEST_F(OnlineWindows, ChatMarksUnreadMessagesAndRefusesAnInvalidPassport) {
  // The first mark is not a number. Another member's post is made before the window opens, so the
  // window finds one message it has not seen.
  ASSERT_TRUE(ReplaceFile(ChatFile(), "abc\r\n0\r\n0\r\n"));
  std::optional<bool> posted;
  onlineqt::PostChat(*client_, {"Bob", "Tver", "1-001", "M"}, "hello", "x", [&](bool ok, long long) { posted = ok; });
  ASSERT_TRUE(WaitFor([&] { return posted.has_value(); }));
  settings_.City = "A";  // one character: not acceptable
  TFormChat chat(*client_, settings_, ChatFile());
  ASSERT_TRUE(WaitFor([&] { return !chat.Busy(); }));
  EXPECT_TRUE(chat.RowText(1).contains("NEW"));  // "abc" counts as 0: every message is new
  EXPECT_FALSE(chat.Input()->isEnabled());
}

TEST_F(OnlineWindows, ChatWithoutTheServiceTellsAndKeepsTheText) {
  TFormChat chat(*client_, settings_, ChatFile());
  ASSERT_TRUE(WaitFor([&] { return !chat.Busy(); }));
  // The club is stopped after the window has loaded, so only the send fails.
  StopClub();
  QString told;
  chat.notice = [&](const QString& text) { told = text; };
  chat.Input()->setText("still here");
  chat.SendButton()->click();
  ASSERT_TRUE(WaitFor([&] { return !chat.Busy(); }));
  // A failed send reports through notice and keeps the typed text and the enabled input, so the
  // player can try again.
  EXPECT_EQ(told, "Unable to send a message!");
  EXPECT_EQ(chat.Input()->text(), "still here");
  EXPECT_TRUE(chat.Input()->isEnabled());
}

// One click sends the result and disables Send right away. After the reply, the window shows place
// 1 and stays disabled. A second window with another nick sends its own result and also reports
// place 1.
TEST_F(OnlineWindows, CycleResultIsSentOnceAndShowsItsPlace) {
  TFormServerWrite window(*client_, settings_, 3000);
  ASSERT_TRUE(window.SendButton()->isEnabled());
  window.SendButton()->click();
  EXPECT_FALSE(window.SendButton()->isEnabled());
  ASSERT_TRUE(WaitFor([&] { return !window.Busy(); }));
  EXPECT_EQ(window.PlaceText(), "1");
  EXPECT_FALSE(window.SendButton()->isEnabled());  // sent from this window already
  settings_.TopTenNick = "Bob";
  TFormServerWrite second(*client_, settings_, 3100);
  second.SendButton()->click();
  ASSERT_TRUE(WaitFor([&] { return !second.Busy(); }));
  EXPECT_EQ(second.PlaceText(), "1");
}

// A nick in Cyrillic keeps Send disabled. Recheck reads the settings again after the nick changes.
// A failed send leaves Send enabled and the place empty.
TEST_F(OnlineWindows, CycleResultNeedsALatinPassportNickAndSurvivesAFailure) {
  settings_.TopTenNick = "Аня";
  TFormServerWrite cyrillic(*client_, settings_, 3000);
  EXPECT_FALSE(cyrillic.SendButton()->isEnabled());
  settings_.TopTenNick = "Anna";
  cyrillic.Recheck();
  EXPECT_TRUE(cyrillic.SendButton()->isEnabled());
  StopClub();
  QString told;
  cyrillic.notice = [&](const QString& text) { told = text; };
  cyrillic.SendButton()->click();
  ASSERT_TRUE(WaitFor([&] { return !cyrillic.Busy(); }));
  EXPECT_EQ(told, "Unable to write the result of the game!");
  EXPECT_TRUE(cyrillic.SendButton()->isEnabled());  // the player may press "Send" again
  EXPECT_EQ(cyrillic.PlaceText(), "");
}

// One result is submitted in category 6 before the viewer opens on category 3. The viewer shows
// the row with its flag and face, the count of games and the player's own line.
TEST_F(OnlineWindows, ViewerShowsTablesCountsAndThePlayersRows) {
  std::optional<long long> place;
  // A missing place becomes -1, so the wait also ends when the submission fails.
  client_->SubmitResult(6, "Anna", "Omsk", "1-001", 3000, "W", "#", "#", [&](auto p) { place = p.value_or(-1); });
  ASSERT_TRUE(WaitFor([&] { return place.has_value(); }));
  TFormServerRead viewer(*client_, settings_, dir_.path().toStdString(), "", "", 3);
  ASSERT_TRUE(WaitFor([&] { return !viewer.Busy(); }));
  EXPECT_EQ(viewer.Title(), "WINDOWS. SCORE. GAMES IN CYCLE");
  EXPECT_TRUE(viewer.ListText().startsWith("1. [1-001] ")) << viewer.ListText().toStdString();
  EXPECT_TRUE(viewer.ListText().endsWith("Anna Omsk 3000"));
  EXPECT_EQ(viewer.PicturesShown(), 2);  // the row's flag and face
  EXPECT_EQ(viewer.CountText(), "Number of games: 1");
  EXPECT_EQ(viewer.ForText(), "1. Anna 3000");
  viewer.Choose(1);
  ASSERT_TRUE(WaitFor([&] { return !viewer.Busy(); }));
  // Category 1 has no rows after the read, so its list is empty.
  EXPECT_EQ(viewer.ListText(), "");
  viewer.Choose(5);
  // Categories 5 and 6 answer "No Connect" at once, without a read, because the list is checked
  // without waiting on Busy.
  EXPECT_EQ(viewer.ListText(), "No Connect");
  viewer.Choose(6);  // no club file in this folder
  EXPECT_EQ(viewer.ListText(), "No Connect");
  StopClub();
  // With the club stopped, category 4's read fails and the count line is cleared.
  viewer.Choose(4);
  ASSERT_TRUE(WaitFor([&] { return !viewer.Busy(); }));
  EXPECT_EQ(viewer.ListText(), "No Connect");
  EXPECT_EQ(viewer.CountText(), "");
}

TEST_F(OnlineWindows, ViewerOfAPausedServiceOnlySaysSo) {
  // With the top ten marked unavailable, the title alone says so; nothing else is checked.
  settings_.TopTenAvailable = false;
  TFormServerRead viewer(*client_, settings_, dir_.path().toStdString(), "", "", 3);
  EXPECT_EQ(viewer.Title(), "World Top Ten Tournament is temporarily unavailable!");
}

}  // namespace
}  // namespace belvane

int main(int argc, char** argv) {
  // Test discovery runs the program without the test environment: it never needs a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication takes argc by reference and removes Qt's own options, so the test framework
  // parses only what is left. It must exist before any window is built.
  QApplication app(argc, argv);
  QApplication::setApplicationName("Belvane");
  ::testing::InitGoogleTest(&argc, argv);
  // The result is kept and returned after the stall totals are printed, so a failing run still
  // exits nonzero.
  int result = RUN_ALL_TESTS();
  std::printf("longest event-loop stall in the online windows: %lld ms (building the windows included)\n",
              static_cast<long long>(belvane::test::longestStall));
  std::printf("longest event-loop stall while a sequence ran: %lld ms\n",
              static_cast<long long>(belvane::test::sequenceStall));
  return result;
}
