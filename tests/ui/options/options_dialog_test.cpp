// The options dialog through its controls: each option's field and the main window's hook,
// the language change, the remembered page, the designs and salute, Ok and Esc.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "options_fixture.h"
#include "ui/common/options_look.h"
#include "ui/options/speed_dialog.h"

namespace belvane {
namespace {

using Fixture = testing::OptionsFixture;

// Wraps Text(m, language) in a QString so expectations compare against the same word table the
// dialog reads, with language defaulting to kEnglish as the fixture's SetUp sets it.
QString W(Msg m, int language = kEnglish) { return QString::fromStdString(Text(m, language)); }

TEST_F(Fixture, EachCheckBoxSetsItsFieldAndTellsTheMainWindow) {
  // Pairs a pointer-to-member into OptionsControls with one into Settings, so a single loop
  // reaches each check box through C().*box and reads its setting through s.*field.
  struct Case {
    const char* name;
    QCheckBox* OptionsControls::*box;
    bool Settings::*field;
    OptionsChange change;
  };
  const Case cases[] = {
      {"sound", &OptionsControls::sound, &Settings::SoundOn, OptionsChange::Sound},
      {"music", &OptionsControls::music, &Settings::MusicOn, OptionsChange::Music},
      {"gif", &OptionsControls::gifAnimation, &Settings::GifAnimation, OptionsChange::GifAnimation},
      {"fly", &OptionsControls::fly, &Settings::FlyCards, OptionsChange::FlyCards},
      {"cursor", &OptionsControls::ownCursor, &Settings::OwnCursor, OptionsChange::OwnCursor},
      {"buttons", &OptionsControls::newButtons, &Settings::NewButtons, OptionsChange::NewButtons},
      {"multiplayer", &OptionsControls::multiplayer, &Settings::LanGame, OptionsChange::LanGame},
      {"short game", &OptionsControls::shortGame, &Settings::ShortGame, OptionsChange::ShortGame},
  };
  for (const Case& c : cases) {
    // Cleared for each case so the one-element comparison after the first click sees only this
    // box's hook call.
    changes.clear();
    QCheckBox* box = C().*c.box;
    const bool before = s.*c.field;
    // The box must start out mirroring its setting, or the two clicks below would not be a clean
    // toggle and back; ASSERT stops the test at the first mismatch.
    ASSERT_EQ(box->isChecked(), before) << c.name;
    box->click();
    EXPECT_EQ(s.*c.field, !before) << c.name;
    // Exactly one OptionsChange per click: a click that raised a second kind of change, or none,
    // would make the vector differ from {c.change}.
    EXPECT_EQ(changes, std::vector<OptionsChange>{c.change}) << c.name;
    // The second click restores the field and adds a second entry, so the hook fires when
    // switching off as well as on.
    box->click();
    EXPECT_EQ(s.*c.field, before) << c.name;
    EXPECT_EQ(changes.size(), 2u) << c.name;
  }
}

// OwnCursor is set before the first Dialog() call builds the dialog, so it starts with the arrow;
// the clicks then restyle the open dialog's cursor and both the ok and speed buttons without
// rebuilding it.
TEST_F(Fixture, CursorAndButtonStyleApplyToTheDialogAtOnce) {
  s.OwnCursor = false;
  EXPECT_EQ(Dialog().cursor().shape(), Qt::ArrowCursor);
  C().ownCursor->click();
  EXPECT_EQ(Dialog().cursor().shape(), Qt::BitmapCursor);
  EXPECT_FALSE(C().ok->newStyle());
  C().newButtons->click();
  EXPECT_TRUE(C().ok->newStyle());
  EXPECT_TRUE(C().speed->newStyle());
}

TEST_F(Fixture, WindowSizeListFollowsTheScreenAndStopsGifSaving) {
  // Set before C() first builds the dialog, because the size list is filled at construction; at
  // this screen size three entries appear, against five at the fixture's default 1920x1080.
  fx.screenSize = QSize(1366, 768);
  s.SaveGamesAsGif = true;
  QComboBox* sizes = C().windowSize;
  ASSERT_EQ(sizes->count(), 3);
  EXPECT_EQ(sizes->itemText(2), "Average window 1");
  EXPECT_TRUE(C().saveGif->isEnabled());
  // Index 2 carries item data 3, which lands in WindowSize; this size also clears SaveGamesAsGif
  // and disables and unchecks saveGif.
  sizes->setCurrentIndex(2);
  EXPECT_EQ(s.WindowSize, 3);
  EXPECT_FALSE(s.SaveGamesAsGif);
  EXPECT_TRUE(Changed(OptionsChange::WindowSize));
  EXPECT_FALSE(C().saveGif->isEnabled());
  EXPECT_FALSE(C().saveGif->isChecked());
  // Index 0 carries data 1, and this size lets saveGif be enabled again.
  sizes->setCurrentIndex(0);
  EXPECT_EQ(s.WindowSize, 1);
  EXPECT_TRUE(C().saveGif->isEnabled());
}

// With the default 1920x1080 screen all five sizes are listed, each item's data being its index
// plus one, e.g. "Large window" at index 4 holds 5.
TEST_F(Fixture, LargeScreenListsEveryWindowSize) {
  const QStringList expected{"Small window", "Full screen", "Average window 1", "Average window 2", "Large window"};
  QStringList items;
  for (int i = 0; i < C().windowSize->count(); ++i) {
    items << C().windowSize->itemText(i);
    EXPECT_EQ(C().windowSize->itemData(i).toInt(), i + 1);
  }
  EXPECT_EQ(items, expected);
}

TEST_F(Fixture, KoreanRelabelsTheDialogAtOnce) {
  int mainWindowRelabels = 0;
  // Replaces the fixture's hook so that, at the moment OptionsChange::Language arrives, it can
  // check the global language is already Korean; the language must be switched before the main
  // window is told.
  fx.changed = [&](OptionsChange c) {
    changes.push_back(c);
    if (c == OptionsChange::Language) {
      ++mainWindowRelabels;
      EXPECT_EQ(CurrentLanguage(), kKorean);  // the main window relabels in the new language
    }
  };
  // The combo's index is the language number itself, so kKorean serves as the index.
  C().language->setCurrentIndex(kKorean);
  EXPECT_EQ(s.Language, kKorean);
  EXPECT_EQ(CurrentLanguage(), kKorean);
  EXPECT_EQ(mainWindowRelabels, 1);
  EXPECT_EQ(Dialog().windowTitle(), W(Msg::MenuOptions, kKorean));
  EXPECT_EQ(C().pages->tabText(kPageGeneral), W(Msg::OptPageGeneral, kKorean));
  EXPECT_EQ(C().sound->text(), W(Msg::OptSound, kKorean));
  EXPECT_EQ(C().cardSets->item(1)->text(), W(Msg::CardSet01, kKorean));
  EXPECT_EQ(C().windowSize->itemText(0), W(Msg::OptSmallWindow, kKorean));
  // The flag label keeps the name of its picture in the "flagName" property, which is what this
  // compares.
  EXPECT_EQ(C().flag->property("flagName").toString(), "FlagOKor");
  EXPECT_FALSE(C().flag->pixmap().isNull());
  // Korean has no pictures of its own: the title picture is the English one.
  EXPECT_EQ(Dialog().TitlePictureName(), "GFormOptEng");
}

// Languages are visited from 1 up and 0 last, so every step is a real change; starting at 0, the
// index already selected in English, would emit no index change and nothing would relabel.
TEST_F(Fixture, EveryLanguageRelabelsPagesAndControls) {
  // Both tables are indexed by language number; entries 8 and 9 of titles are GFormOptEng, since
  // those languages reuse the English title picture.
  const char* flags[] = {"FlagOEng", "FlagORus", "FlagODeu", "FlagOFra", "FlagOSpa",
                         "FlagOChi", "FlagOIta", "FlagOCze", "FlagOJap", "FlagOKor"};
  const char* titles[] = {"GFormOptEng", "GFormOptRus", "GFormOptDeu", "GFormOptFra", "GFormOptSpa",
                          "GFormOptChi", "GFormOptIta", "GFormOptCze", "GFormOptEng", "GFormOptEng"};
  for (int l : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}) {
    C().language->setCurrentIndex(l);
    ASSERT_EQ(s.Language, l);
    for (int page = 0; page < kOptionsPages; ++page)
      EXPECT_FALSE(C().pages->tabText(page).isEmpty()) << l << " " << page;
    EXPECT_EQ(C().pages->tabText(kPageDesign), W(Msg::OptPageDesign, l));
    EXPECT_EQ(C().shortGame->text(), W(Msg::OptShortGame, l));
    EXPECT_EQ(C().colours->item(6)->text(), W(Msg::Colour6, l));
    EXPECT_EQ(C().dialogDesign->itemText(3), W(Msg::OptPurple, l));
    // The caption is the translated label, "=" and the stored GameSpeed; a fresh Settings holds 4,
    // as the speed test also shows.
    EXPECT_EQ(C().speed->text(), W(Msg::OptSpeed, l) + "=4");
    EXPECT_EQ(C().flag->property("flagName").toString(), flags[l]);
    EXPECT_EQ(Dialog().TitlePictureName(), titles[l]);
  }
}

// All settings are written before Dialog() first builds the dialog, so construction and the
// following ReLabel both have to select from them; BackgroundSet 4 shows as row 3, DeckBack 9
// checks random, WindowSize 4 is found by item data and DialogStyle 3 is index 2.
TEST_F(Fixture, RelabelKeepsEverySelection) {
  s.CardSet = 1;
  s.DeckBack = 9;
  s.BackgroundSet = 4;
  s.BackgroundColour = 5;
  s.WindowSize = 4;
  s.GifCaptureArea = 2;
  s.RadioListFromServer = false;
  s.TableDesign = 1;
  s.DialogStyle = 3;
  Dialog().ReLabel();
  EXPECT_EQ(C().cardSets->currentRow(), 1);
  EXPECT_EQ(C().backs->currentRow(), 9);
  EXPECT_TRUE(C().random->isChecked());
  EXPECT_EQ(C().backgrounds->currentRow(), 3);
  EXPECT_EQ(C().colours->currentRow(), 5);
  EXPECT_EQ(C().windowSize->currentData().toInt(), 4);
  EXPECT_TRUE(C().saveScreen->isChecked());
  EXPECT_TRUE(C().fromDisk->isChecked());
  EXPECT_EQ(C().tableDesign->currentIndex(), 1);
  EXPECT_EQ(C().dialogDesign->currentIndex(), 2);
  EXPECT_TRUE(changes.empty());  // re-selecting is not a change
}

// CloseDialog destroys the dialog and the next C() builds a new one, which opens on the page kept
// in the static TFormOptions::RememberedPage, so the choice outlives the instance.
TEST_F(Fixture, DialogOpensOnTheLastPage) {
  C().pages->setCurrentIndex(kPageFonts);
  CloseDialog();
  EXPECT_EQ(TFormOptions::RememberedPage(), kPageFonts);
  EXPECT_EQ(C().pages->currentIndex(), kPageFonts);
  C().pages->setCurrentIndex(kPageGeneral);
  CloseDialog();
  EXPECT_EQ(C().pages->currentIndex(), kPageGeneral);
}

// Each show asks fx.playSound for "WOpenFo" only while SoundOn holds; after SoundOn is cleared a
// second show adds nothing.
TEST_F(Fixture, ShowingPlaysTheOpeningSoundOnlyWithSound) {
  Dialog().show();
  EXPECT_EQ(sounds, QStringList{"WOpenFo"});
  Dialog().hide();
  s.SoundOn = false;
  Dialog().show();
  EXPECT_EQ(sounds.size(), 1);
}

TEST_F(Fixture, SpeedButtonOpensTheSpeedDialogAndRebuildsItsCaption) {
  EXPECT_EQ(C().speed->text(), "Speed=4");
  // speed->click() opens SpeedDialog modally and blocks, so this zero-delay timer, queued first,
  // runs inside the modal loop, finds the dialog as the active modal widget, sets 6 and presses
  // Ok; an ASSERT failure here only leaves the lambda.
  QTimer::singleShot(0, [] {
    auto* speed = qobject_cast<SpeedDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(speed, nullptr);
    speed->Slider()->setValue(6);
    speed->OkButton()->click();
  });
  C().speed->click();
  // After the modal dialog returns, the stored speed and the rebuilt caption both show 6.
  EXPECT_EQ(s.GameSpeed, 6);
  EXPECT_EQ(C().speed->text(), "Speed=6");
  EXPECT_TRUE(Changed(OptionsChange::GameSpeed));
}

// The first dialog is built while fx.openPassport is empty and its button is disabled; once the
// hook is set, the dialog is destroyed and rebuilt, and the new one enables the button and calls
// the hook once per click.
TEST_F(Fixture, PassportNeedsTheAccountWindow) {
  EXPECT_FALSE(C().passport->isEnabled());
  CloseDialog();
  int opened = 0;
  fx.openPassport = [&] { ++opened; };
  EXPECT_TRUE(C().passport->isEnabled());
  C().passport->click();
  EXPECT_EQ(opened, 1);
}

TEST_F(Fixture, FontRolesScalesAndDefault) {
  // Each role row loads its own font name and scale into the shared fontName and fontScale
  // controls.
  C().fontRoles->setCurrentRow(2);  // "Special font 1": the fixed role
  EXPECT_EQ(C().fontRoles->item(2)->text(), "Special font 1");
  EXPECT_EQ(C().fontName->currentText(), "FixedSys");
  EXPECT_EQ(C().fontScale->value(), 100);
  // The scale goes only to the selected role's field: ScaleFixed becomes 120 while ScaleDecor
  // keeps 100.
  C().fontScale->setValue(120);
  EXPECT_EQ(s.ScaleFixed, 120);
  EXPECT_EQ(s.ScaleDecor, 100);
  EXPECT_TRUE(Changed(OptionsChange::Fonts));
  C().fontScale->setValue(151);  // beyond the box: ignored
  // The spin box clamps 151 to its maximum, so 150 is what reaches the setting.
  EXPECT_EQ(s.ScaleFixed, 150);
  C().fontName->setCurrentText(C().fontName->itemText(0));
  EXPECT_EQ(s.FontFixed, C().fontName->itemText(0).toStdString());
  // Row 3 shows its own font, so switching rows reloads the shared controls from that role's
  // settings.
  C().fontRoles->setCurrentRow(3);
  EXPECT_EQ(C().fontName->currentText(), "Courier New");
  // Row 3 is selected, yet Default still puts FontFixed and ScaleFixed back, and returning to row
  // 2 shows the restored 100.
  C().fontDefault->click();
  EXPECT_EQ(s.FontFixed, "FixedSys");
  EXPECT_EQ(s.ScaleFixed, 100);
  C().fontRoles->setCurrentRow(2);
  EXPECT_EQ(C().fontScale->value(), 100);
}

TEST_F(Fixture, GifDetailsFollowTheCheckBox) {
  // A fresh Settings does not save games as GIF, so the frame delay and capture area start
  // disabled until saveGif is checked.
  EXPECT_FALSE(C().frameDelay->isEnabled());
  C().saveGif->click();
  EXPECT_TRUE(s.SaveGamesAsGif);
  EXPECT_TRUE(C().frameDelay->isEnabled());
  EXPECT_TRUE(C().saveScreen->isEnabled());
  C().saveScreen->click();
  // The capture area is stored as a number: saveScreen gives 2 and saveMainWindow gives 1.
  EXPECT_EQ(s.GifCaptureArea, 2);
  C().frameDelay->setValue(250);
  EXPECT_EQ(s.GifFrameDelay, 250);
  C().saveMainWindow->click();
  EXPECT_EQ(s.GifCaptureArea, 1);
  EXPECT_TRUE(Changed(OptionsChange::SaveGames));
}

TEST_F(Fixture, RadioListChoiceIsStored) {
  // A fresh Settings reads the radio list from the server, so fromServer starts checked.
  EXPECT_TRUE(C().fromServer->isChecked());
  C().fromDisk->click();
  EXPECT_FALSE(s.RadioListFromServer);
  EXPECT_TRUE(Changed(OptionsChange::RadioList));
  C().fromServer->click();
  EXPECT_TRUE(s.RadioListFromServer);
}

TEST_F(Fixture, ClubAddressIsCheckedBeforeItIsKept) {
  // Switches to the page holding the address field before editing it.
  C().pages->setCurrentIndex(kPageDll);
  EXPECT_EQ(C().clubAddress->text(), "http://127.0.0.1:8080");

  C().clubAddress->setText("https://club.example:8443/");
  // The address is only checked and stored when editingFinished is emitted, not while the text
  // changes.
  emit C().clubAddress->editingFinished();
  // A trailing slash is stripped from the field, and the stored records address is that text with
  // "/records" appended.
  EXPECT_EQ(s.RecordsAddressPlain, "https://club.example:8443/records");
  EXPECT_EQ(C().clubAddress->text(), "https://club.example:8443");
  EXPECT_TRUE(Changed(OptionsChange::ClubAddress));
  EXPECT_TRUE(notices.isEmpty());

  changes.clear();
  // Three rejected forms: no scheme, a non-http scheme, and a port above 65535; each raises the
  // same notice and leaves both the stored address and the field as they were, with no ClubAddress
  // change.
  for (const char* bad : {"club.example", "ftp://club.example", "http://club.example:99999"}) {
    C().clubAddress->setText(bad);
    emit C().clubAddress->editingFinished();
  }
  EXPECT_EQ(notices.size(), 3);
  EXPECT_EQ(notices.value(0), W(Msg::OptBadClubAddress));
  EXPECT_EQ(s.RecordsAddressPlain, "https://club.example:8443/records");
  EXPECT_EQ(C().clubAddress->text(), "https://club.example:8443");
  EXPECT_FALSE(Changed(OptionsChange::ClubAddress));
}

// Without ZelCGraph1.dll, each purple choice raises one notice and both combos go back to index 0,
// i.e. TableDesign 0 and DialogStyle 2 with PictureDialogs off.
TEST_F(Fixture, PurpleDesignsWithoutWindowGraphicsReturnToTheFirstItems) {
  struct Case {
    const char* name;
    QComboBox* OptionsControls::*list;
    int item;
  };
  for (const Case& c : {Case{"table", &OptionsControls::tableDesign, 1},
                        Case{"dialog concise", &OptionsControls::dialogDesign, 1},
                        Case{"dialog ribbons", &OptionsControls::dialogDesign, 2},
                        Case{"dialog purple", &OptionsControls::dialogDesign, 3}}) {
    // Cleared for each case so exactly one notice per choice is expected.
    notices.clear();
    (C().*c.list)->setCurrentIndex(c.item);
    EXPECT_EQ(notices, QStringList{"Can`t find the file ZelCGraph1.dll"}) << c.name;
    EXPECT_FALSE(s.PictureDialogs) << c.name;
    EXPECT_EQ(s.DialogStyle, 2) << c.name;
    EXPECT_EQ(s.TableDesign, 0) << c.name;
    EXPECT_EQ(C().tableDesign->currentIndex(), 0) << c.name;
    EXPECT_EQ(C().dialogDesign->currentIndex(), 0) << c.name;
  }
  // The purple menu needs the package's background.
  notices.clear();
  // The menu design is refused in the same way: MenuDesign stays 0 and the combo returns to index
  // 0.
  C().menuDesign->setCurrentIndex(1);
  EXPECT_EQ(s.MenuDesign, 0);
  EXPECT_EQ(C().menuDesign->currentIndex(), 0);
  EXPECT_EQ(notices, QStringList{"Can`t find the file ZelCGraph1.dll"});
}

TEST_F(Fixture, DesignsWithWindowGraphics) {
  // The package is linked into the parent folder, which the dialog also searches.
  Install(Package::CGraph1, true);
  C().tableDesign->setCurrentIndex(1);
  EXPECT_EQ(s.TableDesign, 1);
  EXPECT_TRUE(C().backgrounds->isEnabled());
  // The purple menu disables the background and colour lists, and returning to menu design 0
  // enables them again.
  C().menuDesign->setCurrentIndex(1);
  EXPECT_EQ(s.MenuDesign, 1);
  EXPECT_FALSE(C().backgrounds->isEnabled());
  EXPECT_FALSE(C().colours->isEnabled());
  // Dialog index 2 stores style 3 without pictures; index 3 also turns PictureDialogs on.
  C().dialogDesign->setCurrentIndex(2);
  EXPECT_EQ(s.DialogStyle, 3);
  EXPECT_FALSE(s.PictureDialogs);
  C().dialogDesign->setCurrentIndex(3);
  EXPECT_TRUE(s.PictureDialogs);
  EXPECT_TRUE(notices.isEmpty());
  EXPECT_TRUE(Changed(OptionsChange::Design));
  C().menuDesign->setCurrentIndex(0);
  EXPECT_TRUE(C().backgrounds->isEnabled());
}

TEST_F(Fixture, PictureDialogsWithoutThePackageFallBackWhenShown) {
  // Building the dialog and relabelling with PictureDialogs on but no package turns it off, sets
  // style 2 and raises the missing-file notice.
  s.PictureDialogs = true;
  Dialog().ReLabel();
  EXPECT_FALSE(s.PictureDialogs);
  EXPECT_EQ(s.DialogStyle, 2);
  EXPECT_TRUE(notices.contains("Can`t find the file ZelCGraph1.dll"));
}

TEST_F(Fixture, SaluteNeedsWindowGraphics) {
  s.SaluteButtons = true;
  s.SaluteCards = true;
  // Showing checks the packages: the salute flags are cleared, the button disabled and a Salute
  // change raised.
  Dialog().show();
  EXPECT_FALSE(C().saluteButtons->isEnabled());
  EXPECT_FALSE(s.SaluteButtons);
  EXPECT_FALSE(s.SaluteCards);
  EXPECT_TRUE(Changed(OptionsChange::Salute));
  Install(Package::CGraph1);
  C().pages->setCurrentIndex(kPageDesign);  // showing the page checks the packages again
  // Leaves the design page again; saluteButtons is now enabled after the recheck.
  C().pages->setCurrentIndex(kPageDll);
  EXPECT_TRUE(C().saluteButtons->isEnabled());
  C().saluteButtons->click();
  EXPECT_TRUE(s.SaluteButtons);
}

TEST_F(Fixture, OkAndEscCloseWithTheFireworkWhenSaluting) {
  struct Case {
    bool salute;
    bool esc;
  };
  // Each case builds its own dialog, independent of the fixture's, and covers Ok and Esc with and
  // without the salute.
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    fireworks = 0;
    s.SaluteButtons = c.salute;
    // The link is removed at the end of each case because QFile::link fails on an existing target
    // and Install would assert.
    Install(Package::CGraph1);
    TFormOptions dialog(s, fx);
    dialog.show();
    if (c.esc) {
      QTest::keyClick(&dialog, Qt::Key_Escape);
    } else {
      dialog.Controls().ok->click();
    }
    EXPECT_FALSE(dialog.isVisible());
    // A firework is fired once only when SaluteButtons is on, whichever way the dialog closed.
    EXPECT_EQ(fireworks, c.salute ? 1 : 0);
    QFile::remove(ProgramDir() + "ZelCGraph1.dll");
  }
}

}  // namespace
}  // namespace belvane
