// The program's own animated cursors: their frames, and the animator that cycles them only while
// the mouse is over a widget that shows one.
#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "ui/common/options_look.h"
#include "ui_test_support.h"

namespace belvane {
namespace {

using testing::QtApplication;

const auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtApplication("ui_cursor_animation_test"));

// Sends a synthetic enter event at local point 2,2 straight to the widget, so the animator sees
// the mouse arrive without a real pointer moving.
void Enter(QWidget* w) {
  QEnterEvent event(QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), w->mapToGlobal(QPointF(2, 2)));
  QCoreApplication::sendEvent(w, &event);
}

// A bare Leave event is sent the same way, with no position.
void Leave(QWidget* w) {
  QEvent event(QEvent::Leave);
  QCoreApplication::sendEvent(w, &event);
}

// Cursors are compared by the cache key of their pixmap, so two cursors with the same key count as
// the same picture.
qint64 Key(const QCursor& c) { return c.pixmap().cacheKey(); }

// A shown window holding a button and a line edit in a vertical layout; both children are owned by
// root and destroyed with it.
struct Window {
  QWidget root;
  QPushButton* button = new QPushButton("Ok", &root);
  QLineEdit* edit = new QLineEdit(&root);
  Window() {
    auto* layout = new QVBoxLayout(&root);
    layout->addWidget(button);
    layout->addWidget(edit);
    root.show();
  }
};

// The arrow has one frame. The hand, wait and edit cursors need at least four bitmap frames, all
// with the hot spot of frame 0 and no two alike.
TEST(CursorFrames, HandWaitAndEditAreAnimatedWithDistinctFramesAndOneHotSpot) {
  EXPECT_EQ(CursorFrameCount(CursorUse::Arrow), 1);
  for (CursorUse use : {CursorUse::Hand, CursorUse::Wait, CursorUse::Edit}) {
    const int n = CursorFrameCount(use);
    ASSERT_GE(n, 4) << int(use);
    const QPoint hot = ProgramCursorFrame(use, 0).hotSpot();
    QSet<QByteArray> seen;
    for (int f = 0; f < n; ++f) {
      const QCursor c = ProgramCursorFrame(use, f);
      EXPECT_EQ(c.shape(), Qt::BitmapCursor);
      EXPECT_EQ(c.hotSpot(), hot) << int(use) << " frame " << f;
      const QImage image = c.pixmap().toImage();
      // The raw pixel bytes of each frame go into a set, so a repeated picture leaves the set
      // smaller than the frame count.
      seen.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(seen.size(), n) << "every frame of " << int(use) << " differs";
    // Frames wrap; the still cursor is the first frame.
    EXPECT_EQ(Key(ProgramCursorFrame(use, n)), Key(ProgramCursorFrame(use, 0)));
    EXPECT_EQ(Key(ProgramCursor(use, true)), Key(ProgramCursorFrame(use, 0)));
  }
}

// Moves the mouse from the root, which shows the arrow, onto the button and then the edit. The
// animator must run only over an animated cursor, follow the hovered widget, and stop on leave or
// hide.
TEST(CursorAnimator, CyclesOnlyWhileTheMouseIsOverAnAnimatedCursor) {
  Window w;
  ApplyCursors(&w.root, true);
  // The animator is one shared instance, so each test must leave it stopped for the next.
  CursorAnimator& animator = CursorAnimator::Instance();
  EXPECT_FALSE(animator.Running());  // nothing runs while the mouse is elsewhere

  Enter(&w.root);  // the arrow is still
  EXPECT_FALSE(animator.Running());

  struct Case {
    QWidget* widget;
    CursorUse use;
  };
  for (const Case& c : {Case{w.button, CursorUse::Hand}, Case{w.edit, CursorUse::Edit}}) {
    Enter(c.widget);
    EXPECT_TRUE(animator.Running());
    EXPECT_EQ(animator.Hovered(), c.widget);
    QSet<qint64> shown{Key(c.widget->cursor())};
    for (int tick = 0; tick < 3; ++tick) {
      // Each wait is one frame period plus 30 ms of slack, so three waits should give at least
      // three different pictures, counting the one shown on entry.
      QTest::qWait(kCursorFrameMs + 30);
      shown.insert(Key(c.widget->cursor()));
    }
    EXPECT_GE(shown.size(), 3) << "the cursor of " << int(c.use) << " moves on";
    Leave(c.widget);
    EXPECT_FALSE(animator.Running());
    // After the leave the widget keeps the first frame as its still cursor.
    EXPECT_EQ(Key(c.widget->cursor()), Key(ProgramCursorFrame(c.use, 0)));
  }

  // Hidden under the mouse: the animation ends.
  Enter(w.button);
  EXPECT_TRUE(animator.Running());
  // Hiding the hovered widget must stop the animator without any Leave event. The button is shown
  // again so the window ends as it began.
  w.button->hide();
  EXPECT_FALSE(animator.Running());
  w.button->show();
}

// Turning the option off while the mouse is on the button stops the animation and gives the
// widgets the system's hand and I-beam shapes.
TEST(CursorAnimator, StopsWhenTheOptionIsTurnedOffUnderTheMouse) {
  Window w;
  ApplyCursors(&w.root, true);
  CursorAnimator& animator = CursorAnimator::Instance();
  Enter(w.button);
  ASSERT_TRUE(animator.Running());
  ApplyCursors(&w.root, false);
  EXPECT_FALSE(animator.Running());
  EXPECT_EQ(w.button->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(w.edit->cursor().shape(), Qt::IBeamCursor);
  // With the system's cursors the widgets are no longer followed.
  Enter(w.button);
  EXPECT_FALSE(animator.Running());
  // Waiting one full frame confirms that no tick has replaced the system's shape.
  QTest::qWait(kCursorFrameMs + 30);
  EXPECT_EQ(w.button->cursor().shape(), Qt::PointingHandCursor);
  Leave(w.button);

  // Turned on again while the mouse rests on the button: followed again.
  ApplyCursors(&w.root, true);
  Enter(w.button);
  EXPECT_TRUE(animator.Running());
  Leave(w.button);
}

// Deleting the hovered edit must stop the animator at once. The pointer in Window is cleared
// because root no longer owns the deleted child.
TEST(CursorAnimator, ADestroyedWidgetUnderTheMouseEndsTheAnimation) {
  Window w;
  ApplyCursors(&w.root, true);
  Enter(w.edit);
  ASSERT_TRUE(CursorAnimator::Instance().Running());
  delete w.edit;
  w.edit = nullptr;
  EXPECT_FALSE(CursorAnimator::Instance().Running());
  QTest::qWait(kCursorFrameMs + 30);  // no tick touches the deleted widget
}

// SetWaitCursor(true) pushes an override cursor that the animator turns, and after two frame
// periods its picture must have changed. Once the override is popped, the animator is stopped
// within one frame period. With false, the plain system wait shape is pushed without animation,
// and the test pops it again.
TEST(CursorAnimator, TheOwnWaitCursorTurnsUntilItIsTakenDown) {
  CursorAnimator& animator = CursorAnimator::Instance();
  SetWaitCursor(true);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(animator.Running());
  const qint64 first = Key(*QGuiApplication::overrideCursor());
  QTest::qWait(kCursorFrameMs * 2 + 30);
  EXPECT_NE(Key(*QGuiApplication::overrideCursor()), first);
  QApplication::restoreOverrideCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  QTest::qWait(kCursorFrameMs + 30);
  EXPECT_FALSE(animator.Running());

  // The system's wait cursor is left alone.
  SetWaitCursor(false);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  EXPECT_FALSE(animator.Running());
  QApplication::restoreOverrideCursor();
}

}  // namespace
}  // namespace belvane
