// What the window tests share: the application object, club files to start from, waiting, and
// the clicks of the window's player (seat 4) during a game.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QPoint>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/club_file.h"
#include "app/file_io.h"
#include "app/settings.h"
#include "club_test_support.h"
#include "engine/engine.h"
#include "ui/common/hint_balloon.h"
#include "ui/common/program_dir.h"
#include "ui/online/result_window.h"
#include "ui/shell/main_window.h"
#include "ui/table/dialogs_game.h"
#include "ui/table/presentation_queue.h"
#include "ui/table/table_widget.h"

namespace belvane::testing {

// Widgets need an application object; this works under any test main. Register one per program:
// ::testing::AddGlobalTestEnvironment(new QtApplication("name")).
class QtApplication : public ::testing::Environment {
 public:
  explicit QtApplication(std::string programName) : programName_(std::move(programName)) {}
  void SetUp() override {
    if (QApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::string arg0;
    arg0 = programName_;
    static int argc = 1;
    static char* argv[] = {arg0.data(), nullptr};
    new QApplication(argc, argv);
  }

 private:
  std::string programName_;
};

// Runs the event loop until done() holds or limitMs pass.
inline bool WaitFor(const std::function<bool()>& done, int limitMs = 10000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < limitMs) QTest::qWait(2);
  return done();
}

// Calls step() until done() holds or limitMs pass; done() is asked before every step.
inline bool DriveUntil(const std::function<bool()>& done, const std::function<void()>& step, int limitMs) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < limitMs) {
    if (done()) return true;
    step();
  }
  return done();
}

// Drives a window's game: calls step() until done() holds or limitMs pass, and lets the events
// run before every look at done(), so that every state they leave is seen before the next step.
inline bool DriveGame(const std::function<bool()>& done, const std::function<void()>& step, int limitMs) {
  return DriveUntil(
      [&] {
        QCoreApplication::processEvents();
        return done();
      },
      step, limitMs);
}

// What a game window starts from: the club of records, the settings that matter to a game.
struct GameWindowSetup {
  std::vector<ClubRecord> club;
  bool quickPlay = false;
  bool sound = false;
  int windowSize = 1;
};

// A main window on a temporary program folder, on the menu, with instant card flights and a
// fast deal tick; its questions get `answer`, and questions and messages are kept.
class GameWindowHarness {
 public:
  void MakeWindow(const GameWindowSetup& setup) {
    ASSERT_TRUE(tmp_.isValid());
    dir_ = std::filesystem::path(tmp_.path().toStdString());
    WriteClub(dir_ / "Belvane.clb", setup.club);
    WriteClub(dir_ / "Belvane.net", {Rec("Lan", 0.0, 1, 0)});
    Settings s;
    s.MusicOn = false;
    s.SoundOn = setup.sound;
    s.GameSpeed = 6;
    s.QuickPlay = setup.quickPlay;
    s.WindowSize = static_cast<std::uint8_t>(setup.windowSize);
    ASSERT_TRUE(ReplaceFile(dir_ / "Belvane.ini", FormatSettings(s)));
    SetProgramDir(tmp_.path() + QLatin1Char('/'));
    w_ = std::make_unique<MainWindow>(dir_);
    w_->SetQuestionHandler([this](const QString& q) {
      questions_ << q;
      return answer_;
    });
    w_->SetMessageHandler([this](const QString& m) { messages_ << m; });
    ASSERT_TRUE(w_->Initialize());
    w_->LeaveStartScreen();
    w_->Queue().SetInstant(true);
    w_->SetDealTickMs(1);
    w_->show();
    w_->activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(w_->OnMenu());
  }

  // Where the game stands, for failure messages.
  std::string Describe() const {
    const TTableState& st = w_->State();
    return "phase " + std::to_string(static_cast<int>(st.Phase)) + " deal " + std::to_string(st.DealNumber) +
           " seat " + std::to_string(st.SeatToPlay) + " trickPos " + std::to_string(st.TrickPos) + " busy " +
           std::to_string(w_->Queue().Busy()) + " flying " + std::to_string(w_->Table()->Flying()) + " dialog " +
           std::to_string(w_->GameDialog() != nullptr) + " main " +
           std::to_string(w_->Table()->MainButton()->isVisible()) +
           std::to_string(w_->Table()->MainButton()->isEnabled()) + " timer " +
           std::to_string(w_->PlayTimer().isActive()) + " trump " + std::to_string(st.TrumpSuit);
  }

 protected:
  QTemporaryDir tmp_;
  std::filesystem::path dir_;
  std::unique_ptr<MainWindow> w_;
  QStringList questions_;
  QStringList messages_;
  bool answer_ = true;
};

// Rests the pointer on `w` (its tooltip request) and returns the hint balloon then shown.
inline QWidget* PointAt(QWidget* w) {
  const QPoint at(w->width() / 2, w->height() / 2);
  QHelpEvent help(QEvent::ToolTip, at, w->mapToGlobal(at));
  QCoreApplication::sendEvent(w, &help);
  return VisibleHintBalloon();
}

// Clicks the index-th card (from 1) of the window player's hand.
inline void ClickCard(MainWindow& w, int index) {
  const std::vector<int> lefts = w.Table()->HandCardLefts(4);
  ASSERT_GE(index, 1);
  ASSERT_LE(index, static_cast<int>(lefts.size()));
  const QPoint at(lefts[static_cast<std::size_t>(index - 1)] + 3, w.Table()->Layout().hand[4].top() + 10);
  QTest::mouseClick(w.Table(), Qt::LeftButton, Qt::NoModifier, at);
}

// What the player's answers to the game dialogs saw.
struct DialogAnswers {
  int trumpDialogs = 0;     // suit dialogs answered, the suits taken by turns
  QStringList countValues;  // the last count dialog's values
  QStringList endLines;     // the end-of-game dialog's lines
  int resultWindows = 0;    // world top-ten offers at a series end, closed unanswered
};

// Answers the open game dialog, if any: a suit by turns, "Ok" on the count and end-of-game
// dialogs. False when no dialog is open.
inline bool AnswerGameDialog(MainWindow& w, DialogAnswers& answers) {
  QDialog* d = w.GameDialog();
  if (!d) return false;
  if (auto* mast = qobject_cast<TFormMast*>(d)) {
    ++answers.trumpDialogs;
    QTest::mouseClick(mast->SuitButton(answers.trumpDialogs % 4), Qt::LeftButton);
  } else if (auto* count = qobject_cast<TFormCount*>(d)) {
    answers.countValues = count->Values();
    QTest::mouseClick(count->OkButton(), Qt::LeftButton);
  } else if (auto* end = qobject_cast<TFormEndGame*>(d)) {
    answers.endLines = end->Lines();
    QTest::mouseClick(end->OkButton(), Qt::LeftButton);
  } else if (dynamic_cast<TFormServerWrite*>(d)) {
    ++answers.resultWindows;
    d->reject();
  }
  return true;
}

// Clicks the table's main button when it can be clicked.
inline bool ClickMainButton(MainWindow& w) {
  QPushButton* main = w.Table()->MainButton();
  if (!main->isVisible() || !main->isEnabled()) return false;
  QTest::mouseClick(main, Qt::LeftButton);
  return true;
}

// The window's player is to play a card to the trick.
inline bool PlayerToPlay(const TTableState& st) {
  return st.TableActive && st.Phase == Phase::Play && st.SeatToPlay == 4 && st.TrickPos <= 4;
}

// The first card of the window player's hand that is legal (or illegal) now; 0 when none.
inline int FirstCard(const TTableState& st, bool legal) {
  for (int k = 1; k <= st.HandCount[4]; ++k)
    if (IsIllegalFor(st, 4, k) != legal) return k;
  return 0;
}

// The finished game waits for "Exit to menu".
inline bool GameOverShown(MainWindow& w) {
  return !w.GameDialog() && !w.Queue().Busy() && w.State().ResultReady && w.Table()->SecondButton()->isVisible() &&
         w.Table()->SecondButton()->isEnabled();
}

}  // namespace belvane::testing
