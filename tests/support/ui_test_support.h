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
#include <QTest>
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/club_file.h"
#include "app/file_io.h"
#include "club_test_support.h"
#include "engine/engine.h"
#include "ui/common/hint_balloon.h"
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
