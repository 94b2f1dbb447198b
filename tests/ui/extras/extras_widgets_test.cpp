// The calendar panels and the radio window and panel, offscreen, with the packages of the
// build beside the program.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "app/settings.h"
#include "app/words.h"
#include "extras/calendar.h"
#include "extras/radio.h"
#include "ui/extras/calendar_panels.h"
#include "ui/extras/radio_controller.h"
#include "ui/extras/radio_panel.h"
#include "ui/extras/radio_window.h"
#include "ui/packages/packages.h"
#include "ui/resources/assets.h"
#include "ui_test_support.h"

namespace belvane {
namespace {

// The build's program folder holds the packages and the station list.
QString BuildProgramDir() { return QCoreApplication::applicationDirPath() + "/"; }

// The calendar package must hold its base picture, the picture of every holiday in the table,
// twelve zodiac pictures and the animal picture of each year from 2020 to 2031.
TEST(CalendarPackage, HoldsEveryPictureTheCalendarNames) {
  PackageReader package(Package::Calendar01, BuildProgramDir());
  ASSERT_TRUE(package.Found());
  EXPECT_FALSE(package.Picture("R_BASE").isNull());
  for (const HolidayEntry& e : HolidayTable()) EXPECT_FALSE(package.Picture(QString::fromStdString(e.picture)).isNull()) << e.picture;
  for (int sign = 0; sign < 12; ++sign) EXPECT_FALSE(package.Picture(QString::fromStdString(ZodiacPicture(sign))).isNull());
  for (int year = 2020; year < 2032; ++year)
    EXPECT_FALSE(package.Picture(QString::fromStdString(std::string(AnimalPicture(year)))).isNull()) << year;
}

// The radio package must hold a flag for every country index, the logo of every station in
// ZelRadio.rad, volume pictures from 0 to 100 in steps of ten and four named control pictures.
TEST(RadioPackage, HoldsTheFlagsLogosAndControls) {
  PackageReader package(Package::Radio02, BuildProgramDir());
  ASSERT_TRUE(package.Found());
  for (int c = 0; c < kRadioCountryCount; ++c)
    EXPECT_FALSE(package.Picture(QString::fromStdString(RadioFlagPicture(c))).isNull()) << c;
  // The station list is read from ZelRadio.rad in the build folder, not from the package.
  const auto list = ReadWholeFile((BuildProgramDir() + "ZelRadio.rad").toStdString());
  ASSERT_TRUE(list);
  for (const StationEntry& e : ParseStationList(*list))
    EXPECT_FALSE(package.Picture(QString::fromStdString(e.station.logo)).isNull()) << e.station.logo;
  for (int v = 0; v <= 100; v += 10)
    EXPECT_FALSE(package.Picture(QString::fromStdString(RadioVolumePicture(v))).isNull());
  for (const char* name : {"RRADIO_MAING", "RRADIO_MAINR", "RRADIO_RAMKA", "RRADIO_LOGO_RADIOUN"})
    EXPECT_FALSE(package.Picture(name).isNull()) << name;
}

// With the clock at noon on 21 September 2026, four pictures are built. The left panel shows the
// sign, and the right one moves from the year through two holidays and back to the year in three
// steps.
TEST(CalendarPanels, PicturesAndTheTenSecondCycle) {
  QWidget menu;
  CalendarPanels panels(&menu);
  QDateTime now(QDate(2026, 9, 21), QTime(12, 0));
  // The lambda captures now by reference, so later assignments to now change the time the panels
  // see.
  panels.SetClock([&] { return now; });
  ASSERT_TRUE(panels.Rebuild(BuildProgramDir(), kEnglish));
  panels.SetShown(true);
  ASSERT_EQ(panels.Pictures().pictures.size(), 4u);
  EXPECT_EQ(panels.Left()->toolTip(), "Virgo");
  EXPECT_EQ(panels.Right()->toolTip(), "Year Of The Horse");
  EXPECT_EQ(panels.Left()->pixmap().size(), QSize(60, 100));
  panels.Step();
  EXPECT_TRUE(panels.Right()->toolTip().startsWith("The day of the victory of Russian regiments"));
  panels.Step();
  EXPECT_EQ(panels.Right()->toolTip(), "Nativity Of The Virgin (The Orthodox holiday)");
  panels.Step();
  EXPECT_EQ(panels.Right()->toolTip(), "Year Of The Horse");
  // Just after midnight the next day is built.
  now = QDateTime(QDate(2026, 9, 22), QTime(0, 0, 10));
  // The step after midnight must notice the new date and rebuild, and that day has only two
  // pictures.
  panels.Step();
  EXPECT_EQ(panels.Pictures().pictures.size(), 2u);
  EXPECT_EQ(panels.Left()->toolTip(), "Virgo");
  // Outside the menu both panels are hidden.
  panels.SetShown(false);
  EXPECT_TRUE(panels.Left()->isHidden());
  // Without the package there is nothing to show.
  QTemporaryDir empty;
  // Rebuild returns false for a folder that does not exist, and showing the panels then leaves
  // them hidden.
  EXPECT_FALSE(panels.Rebuild(empty.path() + "/sub/", kEnglish));
  panels.SetShown(true);
  EXPECT_TRUE(panels.Left()->isHidden());
}

// The fixture copies the radio package and station list into a fresh bin folder, so a test can
// delete them, and it turns off fetching the list from the server.
class RadioWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    dir_ = tmp_.path() + "/bin/";
    QDir().mkpath(dir_);
    for (const char* f : {"ZelRadio02.dll", "ZelRadio.rad"}) ASSERT_TRUE(QFile::copy(BuildProgramDir() + f, dir_ + f));
    settings_.RadioListFromServer = false;
  }
  QTemporaryDir tmp_;
  QString dir_;
  Settings settings_;
};

// A first start with no saved state shows country 0 of 28 and at least three stations with the
// default one selected. The radio is stopped at volume 30 with a volume picture, and the panel
// shows the stopped picture and a tooltip naming the station.
TEST_F(RadioWindow, FirstStartShowsTheDefaultStationStoppedInRussia) {
  RadioController radio(dir_, settings_);
  radio.LoadRadioState();
  ASSERT_TRUE(radio.Available());
  TFormRadio window(radio, dir_);
  EXPECT_EQ(window.Countries()->currentIndex(), 0);
  EXPECT_EQ(window.Countries()->count(), 28);
  EXPECT_GE(window.StationList()->count(), 3);
  EXPECT_EQ(window.StationList()->currentItem()->text(), "Авторадио Moscow");
  EXPECT_FALSE(radio.Playing());
  EXPECT_EQ(radio.State().volume, 30);
  EXPECT_FALSE(window.VolumePicture()->pixmap().isNull());
  RadioPanel panel(radio);
  EXPECT_EQ(panel.StatePicture(), "GRadioR");
  EXPECT_EQ(panel.toolTip(), "Zel Internet-Radio: Авторадио Moscow");
}

TEST_F(RadioWindow, CountryFilterStationsVolumeAndTheSavedState) {
  {
    RadioController radio(dir_, settings_);
    radio.LoadRadioState();
    TFormRadio window(radio, dir_);
    window.Countries()->setCurrentIndex(17);  // France
    EXPECT_EQ(radio.State().country, 17);
    ASSERT_GE(window.StationList()->count(), 2);
    // A country's list without the current station selects its first and makes it current.
    EXPECT_EQ(window.StationList()->currentRow(), 0);
    EXPECT_EQ(radio.State().station.country, "France");
    window.StationList()->setCurrentRow(1);
    const std::string chosen = radio.State().station.name;
    EXPECT_EQ(window.Logo()->toolTip().toStdString(), chosen);
    // Twelve clicks up reach the top of 100, and one click down gives 90.
    for (int i = 0; i < 12; ++i) QTest::mouseClick(window.VolumeUpButton(), Qt::LeftButton);
    EXPECT_EQ(radio.State().volume, 100);
    QTest::mouseClick(window.VolumeDownButton(), Qt::LeftButton);
    EXPECT_EQ(radio.State().volume, 90);
    window.Countries()->setCurrentIndex(12);  // USA
    window.Countries()->setCurrentIndex(26);  // Japan: no station in the list
    EXPECT_EQ(window.StationList()->count(), 0);
    // Coming back to France after a country with no stations selects the station that is still
    // current.
    window.Countries()->setCurrentIndex(17);
    EXPECT_EQ(window.StationList()->currentItem()->text().toStdString(), radio.State().station.name);
    ASSERT_TRUE(radio.SaveRadioState());
  }
  RadioController again(dir_, settings_);
  again.LoadRadioState();
  EXPECT_EQ(again.State().country, 17);
  EXPECT_EQ(again.State().volume, 90);
  EXPECT_EQ(again.State().station.country, "France");
}

// "Ok" closes the window, with the click firework first when SaluteButtons is set; Escape
// closes it without.
TEST_F(RadioWindow, OkShowsTheClickFireworkFirstWithSaluteButtons) {
  // SaluteButtons is set before the controller and window are built. The callback checks that the
  // window is still visible and counts its calls: Ok fires it once only with salute on, and Escape
  // never does.
  for (const bool salute : {false, true}) {
    SCOPED_TRACE(salute);
    settings_.SaluteButtons = salute;
    RadioController radio(dir_, settings_);
    radio.LoadRadioState();
    TFormRadio window(radio, dir_);
    int fireworks = 0;
    window.SetFirework([&](QPoint) {
      ++fireworks;
      EXPECT_TRUE(window.isVisible());  // before the window goes
    });
    window.show();
    QTest::mouseClick(window.OkButton(), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(fireworks, salute ? 1 : 0);
    window.show();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(fireworks, salute ? 1 : 0);
  }
}

TEST_F(RadioWindow, WithoutThePackageTheRadioIsUnavailable) {
  // Without the package file the controller is unavailable. A click on the panel emits
  // unavailableClicked instead of playing, and the message names both files.
  QFile::remove(dir_ + "ZelRadio02.dll");
  RadioController radio(dir_, settings_);
  radio.LoadRadioState();
  EXPECT_FALSE(radio.Available());
  RadioPanel panel(radio);
  QSignalSpy unavailable(&panel, &RadioPanel::unavailableClicked);
  QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
  EXPECT_EQ(unavailable.count(), 1);
  EXPECT_FALSE(radio.Playing());
  EXPECT_EQ(RadioController::UnavailableText(), "Can`t find ZelRadio.rad + ZelRadio02.dll");
}

}  // namespace
}  // namespace belvane

// The Qt application environment is registered after InitGoogleTest has read the command line.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new belvane::testing::QtApplication("uiextras_widgets"));
  return RUN_ALL_TESTS();
}
