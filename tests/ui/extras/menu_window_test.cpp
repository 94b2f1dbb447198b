// The extras in the main window: calendar panels and candles, clocks, radio panel, icon
// columns and the "Radio" popup item at window sizes 1 and 4, and a game recorded through the
// window when "Save games as GIFs" is ticked.
#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

#include "app/settings.h"
#include "app/words.h"
#include "ui/common/program_dir.h"
#include "ui/extras/calendar_panels.h"
#include "ui/extras/game_recorder.h"
#include "ui/extras/menu_clock.h"
#include "ui/extras/menu_extras.h"
#include "ui/extras/menu_icons.h"
#include "ui/extras/radio_controller.h"
#include "ui/extras/radio_panel.h"
#include "ui/extras/radio_window.h"
#include "ui/menu/menu_screen.h"
#include "ui/table/presentation_queue.h"
#include "ui/table/table_widget.h"
#include "ui_test_support.h"

namespace belvane {
namespace {

using testing::Rec;
using testing::WriteClub;

// Each test calls Open once, which builds a program folder in a temporary directory (two club
// files, the packages if asked, settings with music and sound off) and leaves a main window on the
// menu; X() and the members below are only usable after that.
class MenuWindow : public ::testing::Test {
 protected:
  void Open(int windowSize, bool packages) {
    ASSERT_TRUE(tmp_.isValid());
    dir_ = std::filesystem::path(tmp_.path().toStdString());
    WriteClub(dir_ / "Belvane.clb", {Rec("Anna", 2.0, 40, 100), Rec("Tester", 0.5, 4, 0)});
    WriteClub(dir_ / "Belvane.net", {Rec("Lan", 0.0, 1, 0)});
    // The packages are copied from the folder the test program runs from into the temporary folder
    // that becomes the program folder at 241; without them the calendar is unavailable and the
    // radio panel shows its missing state, as tested at 367.
    const QString build = QCoreApplication::applicationDirPath() + "/";
    if (packages) {
      for (const char* f : {"ZelCalendar01.dll", "ZelRadio02.dll", "ZelRadio.rad"})
        ASSERT_TRUE(QFile::copy(build + f, tmp_.path() + "/" + f));
    }
    Settings s;
    s.MusicOn = false;
    s.SoundOn = false;
    s.GameSpeed = 6;
    s.WindowSize = static_cast<std::uint8_t>(windowSize);
    s.RadioListFromServer = false;
    ASSERT_TRUE(ReplaceFile(dir_ / "Belvane.ini", FormatSettings(s)));
    SetProgramDir(tmp_.path() + QLatin1Char('/'));
    w_ = std::make_unique<MainWindow>(dir_);
    w_->SetQuestionHandler([](const QString&) { return true; });
    // Questions are answered yes so no box waits for a click, while messages are only collected in
    // messages_ for tests to read.
    w_->SetMessageHandler([this](const QString& m) { messages_ << m; });
    ASSERT_TRUE(w_->Initialize());
    // Checked before LeaveStartScreen: on the start screen both actions are disabled, and
    // SmallWindowWithTheCalendar checks that the menu enables them.
    EXPECT_FALSE(w_->RadioAction()->isEnabled());  // not on the start screen
    EXPECT_FALSE(w_->ChatAction()->isEnabled());
    w_->LeaveStartScreen();
    w_->show();
    ASSERT_TRUE(w_->OnMenu());
    ASSERT_NE(w_->Extras(), nullptr);
  }
  // Dereferences without a check: Open asserts that Extras() is not null before any test uses
  // this.
  MenuExtras& X() { return *w_->Extras(); }

  QTemporaryDir tmp_;
  std::filesystem::path dir_;
  std::unique_ptr<MainWindow> w_;
  QStringList messages_;
};

TEST_F(MenuWindow, SmallWindowWithTheCalendar) {
  Open(1, true);
  EXPECT_TRUE(X().CalendarAvailable());
  EXPECT_TRUE(X().Calendar().Left()->isVisible());
  EXPECT_TRUE(X().Calendar().Right()->isVisible());
  // Window size 1 puts the left calendar panel at 150,95 in window pixels.
  EXPECT_EQ(X().Calendar().Left()->pos(), QPoint(150, 95));
  // The candles make room: design x 40 and 620.
  EXPECT_EQ(w_->Menu()->CandleRect(0).left(), 40);
  EXPECT_EQ(w_->Menu()->CandleRect(1).left(), 620);
  EXPECT_FALSE(X().Clock().isVisible());
  EXPECT_FALSE(X().Board().isVisible());
  EXPECT_FALSE(X().Radio().isVisible());
  // Counts the icon buttons that are shown in the left column (x 5); at window size 1 exactly four
  // of them stand there.
  int left = 0;
  for (int i = 0; i < kMenuIconCount; ++i) {
    MenuIconButton* b = X().Icons().Button(static_cast<MenuIcon>(i));
    if (b->isVisible() && b->x() == 5) ++left;
  }
  EXPECT_EQ(left, 4);
  EXPECT_TRUE(w_->RadioAction()->isEnabled());
  EXPECT_TRUE(w_->ChatAction()->isEnabled());
  // A game hides the extras with the menu.
  ASSERT_TRUE(w_->StartGame(2, "Tester", ""));
  EXPECT_FALSE(X().Calendar().Left()->isVisible());
}

TEST_F(MenuWindow, LargeWindowShowsClocksAndTheRadio) {
  Open(4, true);
  EXPECT_TRUE(X().Clock().isVisible());
  EXPECT_TRUE(X().Board().isVisible());
  EXPECT_TRUE(X().Radio().isVisible());
  EXPECT_EQ(X().Radio().StatePicture(), "GRadioR");
  EXPECT_TRUE(X().Radio().toolTip().endsWith(": Авторадио Moscow"));
  // The clock stands under the left candle, the board under the right one.
  EXPECT_EQ(X().Clock().x(), w_->Menu()->CandleRect(0).left() - 7);
  EXPECT_EQ(X().Board().x(), w_->Menu()->CandleRect(1).left() - 7);
  // The board asks the club (none answers at the test's address) and marks its hint.
  QElapsedTimer clock;
  clock.start();
  while (!X().Board().toolTip().contains("NO CONNECT") && clock.elapsed() < 15000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(X().Board().toolTip().contains("NO CONNECT")) << X().Board().toolTip().toStdString();
  // Only printed as a reference for the layout at size 4; nothing here is checked.
  const QRect radio = X().Radio().geometry();
  std::printf("window size 4: client %dx%d, radio panel at %d,%d %dx%d\n", w_->width(), w_->height(), radio.x(),
              radio.y(), radio.width(), radio.height());
}

// A right click on the radio panel opens the radio window; the menu's popup stays for the
// rest of the menu.
TEST_F(MenuWindow, RightClickOnTheRadioPanelOpensTheRadioWindow) {
  Open(4, true);
  QSignalSpy popup(w_->Menu(), &MenuScreen::popupRequested);
  RadioPanel& panel = X().Radio();
  const QPoint at(100, 50);
  // A context-menu event sent straight to the panel must not reach the menu: popupRequested stays
  // at zero.
  QContextMenuEvent onPanel(QContextMenuEvent::Mouse, at, panel.mapToGlobal(at));
  QCoreApplication::sendEvent(&panel, &onPanel);
  EXPECT_EQ(popup.count(), 0);
  QTest::mouseClick(&panel, Qt::RightButton, Qt::NoModifier, at);
  // The radio window is found as a child of the main window, so a right click has to create it
  // with the window as its parent.
  auto* radio = w_->findChild<TFormRadio*>();
  ASSERT_NE(radio, nullptr);
  EXPECT_TRUE(radio->isVisible());
  radio->reject();
  // The same kind of event sent to the menu itself must still raise exactly one popup after the
  // radio window was closed.
  QContextMenuEvent onMenu(QContextMenuEvent::Mouse, QPoint(300, 20), w_->Menu()->mapToGlobal(QPoint(300, 20)));
  QCoreApplication::sendEvent(w_->Menu(), &onMenu);
  EXPECT_EQ(popup.count(), 1);
}

// Pointing at "Top Ten", an icon or the radio panel opens the menu's balloon: a title and a
// text on light yellow inside a red border, gone when the pointer leaves.
TEST_F(MenuWindow, HintBalloonsOfTheMenu) {
  Open(4, true);
  QAbstractButton* topTen = nullptr;
  // Searches by the visible text; if several buttons carried it, the last one found would be used.
  for (QAbstractButton* b : w_->Menu()->findChildren<QAbstractButton*>())
    if (b->text() == "Top Ten") topTen = b;
  ASSERT_NE(topTen, nullptr);
  const auto icon = [&](MenuIcon i) -> QWidget* { return X().Icons().Button(i); };
  struct Case {
    QWidget* widget;
    const char* title;
    const char* text;
  };
  const Case cases[] = {
      {topTen, "Games in cycle:", "30"},
      {&X().Radio(), "Zel Internet-Radio:", "Авторадио Moscow"},
      {icon(MenuIcon::Help), "Help", "Online-Help"},
      {icon(MenuIcon::Tournament), "Online-Tournament", "Take the place of"},
      {icon(MenuIcon::WorldTopTen), "World Top 10", "Windows / Android / Account"},
      {icon(MenuIcon::Statistics), "Statistics", "World-Statistics"},
      {icon(MenuIcon::Account), "You are not logged in to your account!", "Login to account / Create an account"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_TRUE(c.widget->isVisible());
    // PointAt returns the balloon that appears over the widget, or null if none does; title and
    // text are read from the balloon's properties, not from its pixels.
    QWidget* balloon = testing::PointAt(c.widget);
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->property("balloonTitle").toString(), QString::fromUtf8(c.title));
    EXPECT_EQ(balloon->property("balloonText").toString(), QString::fromUtf8(c.text));
    const QImage shot = balloon->grab().toImage();
    // Halfway down, the left edge is the border and the margin inside it the background.
    EXPECT_EQ(shot.pixelColor(3, shot.height() / 2), kHintBalloonBack);
    EXPECT_EQ(shot.pixelColor(0, shot.height() / 2), kHintBalloonBorder);
    // Each case ends with the balloon gone, so the next case cannot pick up a balloon left over
    // from the one before.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(c.widget, &leave);
    EXPECT_EQ(VisibleHintBalloon(), nullptr);
  }
}

TEST_F(MenuWindow, WithoutPackagesNoCalendarAndTheRadioSaysWhatIsMissing) {
  Open(4, false);
  EXPECT_FALSE(X().CalendarAvailable());
  EXPECT_FALSE(X().Calendar().Left()->isVisible());
  const double sx = w_->AppSettings().ScaleX;
  // The expected left edge is 60 design pixels scaled, plus half of the extra width that 100
  // design pixels gain at this scale; for a scale of 2 that is 120 + 50 = 170.
  EXPECT_EQ(w_->Menu()->CandleRect(0).left(), std::lround(60 * sx) + std::lround((sx - 1) * 100 / 2));
  // Without the radio package the panel shows a different picture and the controller reports
  // itself unavailable.
  EXPECT_EQ(X().Radio().StatePicture(), "GRadioB");
  EXPECT_FALSE(w_->Radio()->Available());
}

TEST_F(MenuWindow, AGameIsRecordedWhenTheOptionIsTicked) {
  Open(1, true);
  w_->AppSettings().SaveGamesAsGif = true;
  w_->AppSettings().GifFrameDelay = 100;
  // Instant presentation and a 1 ms deal tick keep the game short; the frame count is then checked
  // only against bounds, since it depends on the machine's pace.
  w_->Queue().SetInstant(true);
  w_->SetDealTickMs(1);
  QSignalSpy written(w_->Recorder(), &GameRecorder::finished);
  ASSERT_TRUE(w_->StartGame(2, "Tester", ""));
  EXPECT_TRUE(w_->Recorder()->Recording());
  testing::DialogAnswers answers;
  const bool over = testing::DriveUntil(
      [&] {
        QCoreApplication::processEvents();
        return testing::GameOverShown(*w_);
      },
      [&] {
        // Each step does at most one thing: answer a dialog, wait for the queue, press the main
        // button, or play the first card when it is the player's turn; a frame is captured only
        // when none of the first three happened.
        if (testing::AnswerGameDialog(*w_, answers) || w_->Queue().Busy() || testing::ClickMainButton(*w_)) return;
        if (testing::PlayerToPlay(w_->State())) testing::ClickCard(*w_, testing::FirstCard(w_->State(), true));
        else QTest::qWait(1);
        w_->Recorder()->CaptureFrame();
      },
      90000);
  ASSERT_TRUE(over);
  // The recording is finished by leaving to the menu, not by the game's end, so the finished
  // signal is awaited only after this click.
  QTest::mouseClick(w_->Table()->SecondButton(), Qt::LeftButton);  // "Exit to menu" records the result
  ASSERT_TRUE(testing::WaitFor([&] { return written.count() > 0; }, 60000));
  const auto result = written.at(0).at(0).value<AsyncGifRecorder::Result>();
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.path.parent_path(), dir_ / "GIFGame");
  QImageReader reader(QString::fromStdString(result.path.string()));
  // More than 10 frames shows the game was really captured; at most kMaxGifFrames because the
  // recorder stops keeping frames there.
  EXPECT_GT(reader.imageCount(), 10);
  EXPECT_LE(reader.imageCount(), kMaxGifFrames);
}

}  // namespace
}  // namespace belvane

// The Qt application is a global environment, so it exists before any fixture builds a window and
// ends after the last test.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new belvane::testing::QtApplication("uiextras_menu_window"));
  return RUN_ALL_TESTS();
}
