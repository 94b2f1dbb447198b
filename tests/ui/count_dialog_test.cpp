// The count dialog's picture follows the kind of game; its seven values stay as given.
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "ui/resources/assets.h"
#include "ui/table/dialogs_game.h"
#include "ui_test_support.h"

namespace belvane {
namespace {

using testing::QtApplication;

// The returned pointer is kept in a constant so the registration runs during static
// initialisation, before any test creates a dialog.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtApplication("ui_count_dialog_test"));

// The seven text values carry signs, a decimal point and, in the first, leading spaces; the dialog
// test expects only those spaces trimmed and every other character unchanged.
TCount SampleCount() {
  TCount c;
  c.Count_KonAll = "    41";
  c.Count_KonCur = "11";
  c.Count_ScoBeg = "-120";
  c.Count_ScoCur = "+36";
  c.Count_ScoAll = "-84";
  c.Count_ReiBeg = "1.52";
  c.Count_ReiCur = "1.61";
  return c;
}

// Each case sets a raw mode number and the LAN and online flags on a table state. Mode 6 gives
// LocalClub alone, Lan with the LAN flag and OnlineTable with the online flag, so either flag
// decides over that mode number.
TEST(CountDialog, KindOfGameComesFromTheTable) {
  struct Case {
    const char* what;
    std::uint8_t gameMode;
    bool lan;
    bool online;
    CountKind kind;
  };
  const Case cases[] = {
      {"club record", 3, false, false, CountKind::LocalClub},
      {"new player", 6, false, false, CountKind::LocalClub},
      {"LAN club record", 2, true, false, CountKind::Lan},
      {"LAN new player", 6, true, false, CountKind::Lan},
      {"online account", 7, false, false, CountKind::OnlineAccount},
      {"online table", 8, false, true, CountKind::OnlineTable},
      {"online table before its mode is set", 6, false, true, CountKind::OnlineTable},
  };
  for (const Case& c : cases) {
    TTableState st;
    st.GameMode = GameModeOf(c.gameMode);
    st.LanGame = c.lan;
    st.OnlineGame = c.online;
    // The case label goes into the failure message, so a failing row names itself.
    EXPECT_EQ(CountKindFor(st), c.kind) << c.what;
  }
}

// Each of the four kinds must name a picture that exists among the built-in ones, and the growing
// list makes sure no two kinds share a name.
TEST(CountDialog, EveryKindHasItsOwnBuiltInPicture) {
  QStringList names;
  for (CountKind kind : {CountKind::LocalClub, CountKind::OnlineAccount, CountKind::Lan, CountKind::OnlineTable}) {
    const QString name = CountPictureName(kind);
    EXPECT_TRUE(HasPicture(name)) << name.toStdString();
    EXPECT_FALSE(names.contains(name)) << name.toStdString();
    names << name;
  }
}

TEST(CountDialog, ShowsThePictureOfALocalAndALanGameBesideUnchangedValues) {
  struct Case {
    bool lan;
    const char* picture;
  };
  for (const Case& c : {Case{false, "GCountClub"}, Case{true, "GCountLan"}}) {
    TTableState st;
    st.GameMode = GameMode::Club2;
    st.LanGame = c.lan;
    TFormCount dialog(QStringLiteral("Anna"), SampleCount(), CountKindFor(st));
    // The dialog is shown so that the layout has placed its children and isVisible and mapTo give
    // real answers.
    dialog.show();
    EXPECT_EQ(dialog.PictureName(), c.picture);
    auto* picture = dialog.findChild<QLabel*>(QStringLiteral("countPicture"));
    ASSERT_NE(picture, nullptr);
    // The pixmap is compared as an image, so equal pixels pass even when the pixmap objects
    // differ.
    const QImage shown = picture->pixmap().toImage();
    ASSERT_FALSE(shown.isNull()) << c.picture;
    EXPECT_EQ(shown, LoadPicture(c.picture).toImage()) << c.picture;
    EXPECT_TRUE(picture->isVisible());

    // The first value comes back without its leading spaces; the other six match character for
    // character.
    EXPECT_EQ(dialog.Values(), (QStringList{"41", "11", "-120", "+36", "-84", "1.52", "1.61"}));
    // The value labels are found by the object names countValue0 to countValue6, and each must
    // show the matching entry of Values().
    for (int r = 0; r < 7; ++r) {
      auto* value = dialog.findChild<QLabel*>(QStringLiteral("countValue%1").arg(r));
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(value->text(), dialog.Values()[r]);
      // The lines stand to the right of the picture, clear of it.
      EXPECT_GE(value->mapTo(&dialog, QPoint(0, 0)).x(),
                picture->mapTo(&dialog, QPoint(picture->width(), 0)).x());
    }
    // The Ok button sits below the picture and the lines.
    const int okTop = dialog.OkButton()->mapTo(&dialog, QPoint(0, 0)).y();
    EXPECT_GE(okTop, picture->mapTo(&dialog, QPoint(0, picture->height())).y());
    // The title must end with a colon, two spaces and the player name given to the constructor.
    EXPECT_TRUE(dialog.windowTitle().endsWith(QStringLiteral(":  Anna")));
  }
}

}  // namespace
}  // namespace belvane
