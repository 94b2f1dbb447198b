// The speed dialog: the slider sets GameSpeed as it moves; the purple design animates its
// icon at the pace of the chosen speed.
#include <QSlider>
#include <QTest>

#include "options_fixture.h"
#include "ui/common/options_look.h"
#include "ui/options/speed_dialog.h"

namespace belvane {
namespace {

using Fixture = testing::OptionsFixture;

// Range 1..6 and a start value of 4 are read from the dialog built on the fixture's settings.
TEST_F(Fixture, SpeedSliderSetsTheSpeedAsItMoves) {
  int changed = 0;
  SpeedDialog dialog(s, [&] { ++changed; }, ProgramDir());
  EXPECT_EQ(dialog.windowTitle(), "Choice of speed");
  EXPECT_EQ(dialog.Slider()->value(), 4);
  EXPECT_EQ(dialog.Slider()->minimum(), 1);
  EXPECT_EQ(dialog.Slider()->maximum(), 6);
  // Each setValue must write GameSpeed at once and fire the callback; three moves away from 4 give
  // exactly three calls.
  for (int v : {1, 2, 6}) {
    dialog.Slider()->setValue(v);
    EXPECT_EQ(s.GameSpeed, v);
  }
  EXPECT_EQ(changed, 3);
  dialog.show();
  dialog.OkButton()->click();
  EXPECT_FALSE(dialog.isVisible());
}

// With CGraph1 installed and picture dialogs on, showing starts the icon timer, whose interval
// follows the speed: speed 2 gives 95 ms and speed 5 gives 40 ms.
TEST_F(Fixture, PurpleSpeedDialogAnimatesItsIconByTheSpeed) {
  Install(Package::CGraph1, true);
  s.PictureDialogs = true;
  s.GameSpeed = 2;
  SpeedDialog dialog(s, {}, ProgramDir());
  dialog.show();
  EXPECT_TRUE(dialog.IconTimer().isActive());
  EXPECT_EQ(dialog.IconTimer().interval(), 95);
  dialog.Slider()->setValue(5);
  EXPECT_EQ(dialog.IconTimer().interval(), 40);
  const int before = dialog.IconFrame();
  // At 40 ms a 200 ms wait allows several ticks, so the frame must have moved.
  QTest::qWait(200);
  EXPECT_NE(dialog.IconFrame(), before);
  dialog.hide();
  EXPECT_FALSE(dialog.IconTimer().isActive());
}

// Without the package, showing switches the settings to the grey design: PictureDialogs off,
// DialogStyle 2, and no timer.
TEST_F(Fixture, PurpleSpeedDialogWithoutThePackageTurnsGrey) {
  s.PictureDialogs = true;
  SpeedDialog dialog(s, {}, ProgramDir());
  dialog.show();
  EXPECT_FALSE(s.PictureDialogs);
  EXPECT_EQ(s.DialogStyle, 2);
  EXPECT_FALSE(dialog.IconTimer().isActive());
}

}  // namespace
}  // namespace belvane
