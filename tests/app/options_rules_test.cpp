// The options dialog's rules without widgets: screen sizes, back modifications, designs, fonts.
#include <gtest/gtest.h>

#include "app/options_rules.h"

namespace belvane {
namespace {

// Sizes 1 and 2 are always offered; 3 needs 990 × 670, 4 needs 1290 × 870 and 5 needs 1520 × 1020.
// Each bound is the client size from WindowGeometry plus 20 in height, and the cases sit one below
// each bound in width and in height.
TEST(OptionsRules, WindowSizesFollowTheScreen) {
  struct Case {
    int w, h;
    std::vector<int> sizes;
  };
  const Case cases[] = {
      {800, 600, {1, 2}},          {989, 1080, {1, 2}},         {990, 669, {1, 2}},
      {990, 670, {1, 2, 3}},       {1366, 768, {1, 2, 3}},      {1290, 869, {1, 2, 3}},
      {1290, 870, {1, 2, 3, 4}},   {1519, 1200, {1, 2, 3, 4}},  {1520, 1019, {1, 2, 3, 4}},
      {1520, 1020, {1, 2, 3, 4, 5}}, {3840, 2160, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WindowSizesForScreen(c.w, c.h), c.sizes) << c.w << " x " << c.h;
}

// Sizes 1 to 5 are accepted. Any size but 1 also turns GIF saving off and makes it unavailable.
TEST(OptionsRules, WindowSizeOtherThanSmallStopsGifSaving) {
  for (int size = 1; size <= 5; ++size) {
    Settings s;
    s.SaveGamesAsGif = true;
    ASSERT_TRUE(ChooseWindowSize(s, size));
    EXPECT_EQ(s.WindowSize, size);
    EXPECT_EQ(s.SaveGamesAsGif, size == 1) << size;
    EXPECT_EQ(GifSavingAvailable(s), size == 1);
  }
  Settings s;
  // Refused sizes return false and leave the default size 1.
  for (int bad : {0, 6, -1}) EXPECT_FALSE(ChooseWindowSize(s, bad));
  EXPECT_EQ(s.WindowSize, 1);
}

TEST(OptionsRules, BackModificationsByBackSet) {
  // Back sets 8 to 11 allow only Random and always show it. Every other set up to 12 allows change
  // decks and always one, showing AlwaysOne when the back is fixed and ChangeDecks when it is not.
  for (int back = 0; back < 13; ++back) {
    const bool random = back >= 8 && back <= 11;
    const BackModificationChoices c = EnabledModifications(back);
    EXPECT_EQ(c.changeDecks, !random) << back;
    EXPECT_EQ(c.alwaysOne, !random) << back;
    EXPECT_EQ(c.random, random) << back;
    EXPECT_EQ(ShownModification(back, true), random ? BackModification::Random : BackModification::AlwaysOne);
    EXPECT_EQ(ShownModification(back, false), random ? BackModification::Random : BackModification::ChangeDecks);
  }
}

TEST(OptionsRules, RandomBackSetThenOrdinaryOneShowsChangeDecks) {
  Settings s;
  s.DeckBackFixed = true;
  // Picking a random set clears DeckBackFixed, and AlwaysOne stays refused until an ordinary set
  // is chosen. Set 13 is refused, so set 3 stays.
  ASSERT_TRUE(ChooseBackSet(s, 9));
  EXPECT_FALSE(s.DeckBackFixed);
  EXPECT_EQ(ShownModification(s.DeckBack, s.DeckBackFixed), BackModification::Random);
  EXPECT_FALSE(ChooseModification(s, BackModification::AlwaysOne));  // disabled for set 9
  EXPECT_FALSE(s.DeckBackFixed);
  ASSERT_TRUE(ChooseBackSet(s, 3));
  EXPECT_EQ(ShownModification(s.DeckBack, s.DeckBackFixed), BackModification::ChangeDecks);
  EXPECT_TRUE(ChooseModification(s, BackModification::AlwaysOne));
  EXPECT_TRUE(s.DeckBackFixed);
  EXPECT_FALSE(ChooseModification(s, BackModification::Random));
  EXPECT_TRUE(s.DeckBackFixed);
  EXPECT_FALSE(ChooseBackSet(s, 13));
  EXPECT_EQ(s.DeckBack, 3);
}

TEST(OptionsRules, DialogDesignItems) {
  struct Case {
    int item;
    bool pictureDialogs;
    int dialogStyle;
  };
  // Each case starts with PictureDialogs set, so items 0 to 2 must clear it. They choose dialog
  // styles 2, 1 and 3, and only item 0 needs no window graphics.
  for (const Case c : {Case{0, false, 2}, Case{1, false, 1}, Case{2, false, 3}}) {
    Settings s;
    s.PictureDialogs = true;
    ApplyDialogDesignItem(s, c.item);
    EXPECT_EQ(s.PictureDialogs, c.pictureDialogs);
    EXPECT_EQ(s.DialogStyle, c.dialogStyle);
    EXPECT_EQ(DialogDesignItem(s), c.item);
    EXPECT_EQ(DesignNeedsWindowGraphics(s), c.item != 0);
  }
  Settings s;
  ApplyDialogDesignItem(s, 3);
  EXPECT_TRUE(s.PictureDialogs);
  EXPECT_EQ(DialogDesignItem(s), 3);
  s.MenuDesign = 1;
  s.TableDesign = 1;
  // Menu and table designs of 1 disable the background lists. ResetDesigns brings back style 2,
  // designs 0 and the lists, but item 3's PictureDialogs is cleared too.
  EXPECT_FALSE(BackgroundListsEnabled(s));
  ResetDesigns(s);
  EXPECT_FALSE(s.PictureDialogs);
  EXPECT_EQ(s.DialogStyle, 2);
  EXPECT_EQ(s.MenuDesign, 0);
  EXPECT_EQ(s.TableDesign, 0);
  EXPECT_TRUE(BackgroundListsEnabled(s));
  s.TableDesign = 1;
  EXPECT_TRUE(DesignNeedsWindowGraphics(s));
}

TEST(OptionsRules, FontScalesOutsideTheRangeAreIgnoredAndDefaultRestores) {
  Settings s;
  // Scales from 50 to 150 inclusive are accepted; 49 and 151 return false and keep 100.
  EXPECT_TRUE(SetFontScale(s, FontRole::Fixed, 50));
  EXPECT_TRUE(SetFontScale(s, FontRole::Conew, 150));
  EXPECT_FALSE(SetFontScale(s, FontRole::Decor, 49));
  EXPECT_FALSE(SetFontScale(s, FontRole::Serif, 151));
  EXPECT_EQ(s.ScaleFixed, 50);
  EXPECT_EQ(s.ScaleConew, 150);
  EXPECT_EQ(s.ScaleDecor, 100);
  EXPECT_EQ(s.ScaleSerif, 100);
  FontName(s, FontRole::Serif) = "DejaVu Serif";
  ResetFonts(s);
  const Settings fresh;
  for (FontRole role : kFontRoles) {
    // FontName returns an assignable reference and so takes a non-const Settings, hence the
    // const_cast of the fresh defaults.
    EXPECT_EQ(FontName(s, role), FontName(const_cast<Settings&>(fresh), role));
    EXPECT_EQ(FontScale(s, role), 100);
  }
}

TEST(OptionsRules, SpeedIconPaceAndCaption) {
  // The interval falls from 110 ms by 15 per step down to 65, then by 25 to 40, then by 15 to 25.
  const int expected[] = {110, 95, 80, 65, 40, 25};
  for (int speed = 1; speed <= 6; ++speed) EXPECT_EQ(SpeedIconIntervalMs(speed), expected[speed - 1]);
  EXPECT_EQ(SpeedButtonCaption("Speed", 4), "Speed=4");
}

TEST(OptionsRules, FrameDelayRange) {
  Settings s;
  // Delays from 10 to 5000 inclusive are accepted. A refused value keeps the last accepted one,
  // 5000.
  EXPECT_TRUE(SetFrameDelay(s, 10));
  EXPECT_TRUE(SetFrameDelay(s, 5000));
  EXPECT_FALSE(SetFrameDelay(s, 9));
  EXPECT_FALSE(SetFrameDelay(s, 5001));
  EXPECT_EQ(s.GifFrameDelay, 5000);
}

}  // namespace
}  // namespace belvane
