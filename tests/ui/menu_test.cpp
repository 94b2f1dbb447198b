// The menu side offscreen: the club table from a club file and its column toggle, the welcome
// and name-change dialogs' refusals, the history window's file list, the local top ten,
// caption recolouring, the choice of the program folder and the club files of a first start.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/club_file.h"
#include "app/file_io.h"
#include "app/history_file.h"
#include "app/settings.h"
#include "app/words.h"
#include "ui/common/help_viewer.h"
#include "ui/common/program_dir.h"
#include "ui/menu/history_window_impl.h"
#include "ui/menu/menu_caption.h"
#include "ui/menu/menu_screen.h"
#include "ui/menu/topten_window_impl.h"
#include "ui/menu/welcome_dialog_impl.h"
#include "ui/shell/main_window.h"
#include "ui_test_support.h"

namespace belvane {
namespace {

// Q gives the text of the current language for a Msg, as a QString.
QString Q(Msg m) { return QString::fromStdString(Text(m)); }

using testing::QtApplication;
using testing::Rec;
using testing::WriteClub;

// Registers the Qt application environment with gtest before any test of this binary runs.
[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplication("menu_tests"));

// Fixture with a temporary folder as program folder, English texts, a local club file of three
// records and a network club file of one record.
class MenuSide : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    SetProgramDir(dir_.path());
    SetLanguage(kEnglish);
    root_ = std::filesystem::path(dir_.path().toStdString());
    // Top tens of 1000, 900, ... 100.
    WriteClub(root_ / "Belvane.clb",
              {Rec("Anna", 3.5, 40, 1200, "abc"), Rec("Boris", 2.0, 12, 300, ""), Rec("Clara", 1.0, 5, -100, "12345")},
              1000, 100);
    // The network club holds the single record Lan1; the top-ten test removes this file to see an
    // empty list.
    WriteClub(root_ / "Belvane.net", {Rec("Lan1", 0.5, 2, 20, "")}, 1000, 100);
  }
  // The program folder is reset so no later test in this binary uses the deleted temporary folder.
  void TearDown() override { SetProgramDir({}); }

  QTemporaryDir dir_;
  std::filesystem::path root_;
};

// Returns the first child button whose text matches exactly, or nullptr; tests that click the
// result at once depend on the text being found.
QAbstractButton* ButtonWithText(QWidget* parent, const QString& text) {
  for (QAbstractButton* b : parent->findChildren<QAbstractButton*>()) {
    if (b->text() == text) return b;
  }
  return nullptr;
}

TEST_F(MenuSide, MenuShowsTheClubOfTheCurrentModeAndModeTogglesTheColumn) {
  Settings settings;
  settings.ClubColumn = 1;
  MenuScreen menu(settings);
  menu.resize(760, 500);
  QStringList texts = menu.clubTexts();
  // Six texts: the header row followed by five slots. Three records are written, so slot 4 shows
  // the free-place text.
  ASSERT_EQ(texts.size(), 6);
  EXPECT_EQ(texts[0], Q(Msg::ClubHeaderScore));
  EXPECT_TRUE(texts[1].startsWith("Anna")) << texts[1].toStdString();
  EXPECT_TRUE(texts[1].trimmed().endsWith("1200")) << texts[1].toStdString();
  EXPECT_TRUE(texts[2].startsWith("Boris"));
  EXPECT_TRUE(texts[3].startsWith("Clara"));
  EXPECT_EQ(texts[4], Q(Msg::TourFree)) << "an emptied record is a free place for a new player";

  // The mode button switches ClubColumn between 1 and 2. Column 2 shows the rating with a decimal
  // comma, so Anna's 3.5 appears as "3,50".
  QAbstractButton* mode = ButtonWithText(&menu, Q(Msg::MenuMode));
  ASSERT_NE(mode, nullptr);
  mode->click();
  EXPECT_EQ(settings.ClubColumn, 2);
  texts = menu.clubTexts();
  EXPECT_EQ(texts[0], Q(Msg::ClubHeaderRating));
  EXPECT_TRUE(texts[1].trimmed().endsWith("3,50")) << texts[1].toStdString();
  mode->click();
  EXPECT_EQ(settings.ClubColumn, 1);
  EXPECT_EQ(menu.clubTexts()[0], Q(Msg::ClubHeaderScore));

  // Changing LanGame alone does not change the table; reloadClub reads the network club, whose
  // first row is Lan1.
  settings.LanGame = true;
  menu.reloadClub();
  EXPECT_TRUE(menu.clubTexts()[1].startsWith("Lan1"));
}

TEST_F(MenuSide, ClickingTheCaptionCyclesItsColour) {
  Settings settings;
  settings.CaptionColour = 6;
  MenuScreen menu(settings);
  menu.resize(760, 500);
  // Sends a bare left press straight to the menu widget, which need not be shown for this.
  auto click = [&menu](QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, menu.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&menu, &press);
  };
  click({380, 47});  // the caption's middle at window size 1
  // The colour cycles 6 to 7 to 1; a press on the background leaves it unchanged.
  EXPECT_EQ(settings.CaptionColour, 7);
  click({380, 47});
  EXPECT_EQ(settings.CaptionColour, 1);
  click({20, 480});  // bare background
  EXPECT_EQ(settings.CaptionColour, 1);
}

TEST_F(MenuSide, HelpOpensTheLanguagesOwnDocumentElseTheEnglishOne) {
  for (const char* code : {"Eng", "Rus"}) {
    // Only English and Russian help documents exist in the folder, so other languages must fall
    // back to the English one.
    QDir().mkpath(dir_.path() + "/help/" + code);
    QFile page(dir_.path() + "/help/" + code + "/index.html");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
  }
  struct Case {
    int language;
    const char* file;
    bool translated;
  } cases[] = {{kEnglish, "/help/Eng/index.html", true},
               {kRussian, "/help/Rus/index.html", true},
               {kGerman, "/help/Eng/index.html", false},
               {kKorean, "/help/Eng/index.html", true}};  // Korean uses the English pictures and help
  // HelpDocumentPath returns the path and reports through the pointer whether the document counts
  // as translated. German falls back with false and Korean with true; cleanPath makes the
  // comparison ignore doubled slashes.
  for (const Case& c : cases) {
    bool translated = false;
    const QString path = HelpDocumentPath(c.language, &translated);
    EXPECT_EQ(QDir::cleanPath(path), QDir::cleanPath(dir_.path() + c.file)) << c.language;
    EXPECT_EQ(translated, c.translated) << c.language;
  }
}

TEST_F(MenuSide, MenuButtonsReportTheirChoice) {
  Settings settings;
  settings.SoundOn = false;
  MenuScreen menu(settings);
  std::vector<int> chosen;
  QObject::connect(&menu, &MenuScreen::playerChosen, [&](int mode) { chosen.push_back(mode); });
  int topTen = 0, history = 0, exits = 0;
  QObject::connect(&menu, &MenuScreen::topTenRequested, [&] { ++topTen; });
  QObject::connect(&menu, &MenuScreen::historyRequested, [&] { ++history; });
  QObject::connect(&menu, &MenuScreen::exitRequested, [&] { ++exits; });
  // New Player reports mode 6. The button carrying club row 2's text, Boris's record, reports 2.
  ButtonWithText(&menu, Q(Msg::MenuNewPlayer))->click();
  const QStringList texts = menu.clubTexts();
  ButtonWithText(&menu, texts[2])->click();
  ButtonWithText(&menu, Q(Msg::MenuTopTen))->click();
  ButtonWithText(&menu, Q(Msg::MenuHistory))->click();
  ButtonWithText(&menu, Q(Msg::MenuExit))->click();
  EXPECT_EQ(chosen, (std::vector<int>{6, 2}));
  EXPECT_EQ(topTen, 1);
  EXPECT_EQ(history, 1);
  EXPECT_EQ(exits, 1);
}

TEST_F(MenuSide, MenuWithoutAClubFileShowsEmptySlots) {
  std::filesystem::remove(root_ / "Belvane.clb");
  Settings settings;
  MenuScreen menu(settings);
  const QStringList texts = menu.clubTexts();
  // With no club file every slot text is empty, not the free-place text.
  for (int k = 1; k <= 5; ++k) EXPECT_TRUE(texts[k].isEmpty());
}

// One welcome-dialog case: the mode, the record's name and stored password, and what is typed in
// the password and repeat fields.
struct WelcomeCase {
  const char* what;
  int gameMode;
  const char* name;
  const char* stored;
  const char* typed;
  const char* again;
  std::optional<Msg> refusal;
};

// Refusal() names the message the dialog would show, and accept() closes it as accepted only when
// no refusal is left. Stored "abc  " accepts typed "abc" with or without the blanks, but not
// "ABC".
TEST(WelcomeDialog, RefusesWhatThePlayerMayNotConfirm) {
  const WelcomeCase cases[] = {
      {"right password", 1, "Anna", "abc  ", "abc", "", std::nullopt},
      {"right password typed with its blanks", 1, "Anna", "abc  ", "abc  ", "", std::nullopt},
      {"wrong password", 1, "Anna", "abc  ", "abd", "", Msg::ErrIncorrectPassword},
      {"empty typed, password set", 3, "Clara", "12345", "", "", Msg::ErrIncorrectPassword},
      {"empty password stored", 2, "Boris", "     ", "", "", std::nullopt},
      {"password is case-sensitive", 1, "Anna", "abc  ", "ABC", "", Msg::ErrIncorrectPassword},
      {"new player, passwords alike", 6, "Mr.X", "", "qq", "qq", std::nullopt},
      {"new player, passwords differ", 6, "Mr.X", "", "qq", "qw", Msg::ErrPasswordsDiffer},
      {"new player, blank name", 6, "   ", "", "", "", Msg::ErrIncorrectName},
  };
  for (const WelcomeCase& c : cases) {
    // A new dialog for each case, so no typed text carries over; the name field is filled only in
    // mode 6, the new-player mode.
    WelcomeDialog dialog(nullptr, c.gameMode, c.name, c.stored);
    dialog.setShowMessages(false);
    if (c.gameMode == 6) dialog.nameField()->setText(c.name);
    dialog.passwordField()->setText(c.typed);
    dialog.againField()->setText(c.again);
    EXPECT_EQ(dialog.Refusal(), c.refusal) << c.what;
    dialog.accept();
    EXPECT_EQ(dialog.result() == QDialog::Accepted, !c.refusal.has_value()) << c.what;
  }
}

TEST(WelcomeDialog, OpensWithTheNameAsTheModeWants) {
  SetLanguage(kEnglish);
  // In record mode the name is shown trimmed, and the name and repeat fields are disabled; the
  // password field takes at most five characters and hides them.
  WelcomeDialog record(nullptr, 2, "Boris               ", "");
  EXPECT_EQ(record.nameField()->text(), "Boris");
  EXPECT_FALSE(record.nameField()->isEnabled());
  EXPECT_FALSE(record.againField()->isEnabled());
  EXPECT_EQ(record.passwordField()->maxLength(), 5);
  EXPECT_EQ(record.passwordField()->echoMode(), QLineEdit::Password);

  WelcomeDialog remembered(nullptr, 6, "  Vera ", "");
  EXPECT_EQ(remembered.nameField()->text(), "Vera");
  EXPECT_TRUE(remembered.nameField()->isEnabled());
  // The 21-character name and the empty name are both replaced by the default name.
  WelcomeDialog tooLong(nullptr, 6, "A name of twenty-one!", "");
  EXPECT_EQ(tooLong.nameField()->text(), Q(Msg::DefaultName));
  WelcomeDialog none(nullptr, 6, "", "");
  EXPECT_EQ(none.nameField()->text(), Q(Msg::DefaultName));
}

TEST(ChangeNameDialog, NeedsTheOldPasswordAndTheNewOneTwice) {
  struct Case {
    const char* current;
    const char* name;
    const char* password;
    const char* again;
    std::optional<Msg> refusal;
  } cases[] = {
      {"abc", "Anya", "xyz", "xyz", std::nullopt},
      {"abd", "Anya", "xyz", "xyz", Msg::ErrIncorrectPassword},
      {"abc", "  ", "xyz", "xyz", Msg::ErrIncorrectName},
      {"abc", "Anya", "xyz", "xy", Msg::ErrPasswordsDiffer},
  };
  for (const Case& c : cases) {
    // Every case starts from Anna with stored password "abc  ": the current password must match
    // it, the new name must not be blank and the new password must be typed twice alike.
    ChangeNameDialog dialog(nullptr, "Anna", "abc  ");
    dialog.setShowMessages(false);
    dialog.currentField()->setText(c.current);
    dialog.nameField()->setText(c.name);
    dialog.passwordField()->setText(c.password);
    dialog.againField()->setText(c.again);
    EXPECT_EQ(dialog.Refusal(), c.refusal) << c.name << "/" << c.current;
  }
}

// Writes history file n with one entry per name, all with result 120, rating 1.25 and the same
// stamp; the parent folder is created first so the file has a folder to go into.
void WriteHistory(const std::filesystem::path& root, int n, const std::vector<std::string>& names) {
  std::vector<std::string> lines;
  for (const std::string& name : names) {
    HisStr entry;
    entry.HName = name;
    entry.HRes = 120;
    entry.HRei = 1.25;
    lines.push_back(FormatHistoryEntry(entry, HistoryStamp{2026, 12, 9, 9, 5}));
  }
  std::filesystem::create_directories(HistoryFilePath(root, n).parent_path());
  ASSERT_TRUE(ReplaceFile(HistoryFilePath(root, n), FormatHistoryFile(lines)));
}

TEST_F(MenuSide, HistoryWindowListsTheIntactFilesOfTheFolder) {
  WriteHistory(root_, 1, {"Anna", "Boris"});
  WriteHistory(root_, 2, {"Clara", "Anna", "Eva"});
  WriteHistory(root_, 4, {"Unreachable"});  // file 3 is missing, so file 4 is not listed
  HistoryWindow window(nullptr);
  // Files 1 and 2 are listed; the last one, file 2, is selected, and its three rows show time
  // "9:05" and rating "1,25".
  ASSERT_EQ(window.fileList()->count(), 2);
  EXPECT_TRUE(window.fileList()->item(0)->text().startsWith("File I0001 "));
  EXPECT_TRUE(window.fileList()->item(1)->text().startsWith("File I0002 "));
  EXPECT_EQ(window.fileList()->currentRow(), 1) << "the last file is shown first";
  ASSERT_EQ(window.table()->rowCount(), 3);
  EXPECT_EQ(window.table()->item(0, 0)->text(), "9:05");
  EXPECT_EQ(window.table()->item(0, 2)->text(), "Clara");
  EXPECT_EQ(window.table()->item(0, 4)->text(), "120");
  EXPECT_EQ(window.table()->item(0, 5)->text(), "1,25");
  EXPECT_EQ(window.table()->item(0, 6)->text(), "Local");
  window.fileList()->setCurrentRow(0);
  // Choosing file 1 shows its two rows, and a new window opens again on that row.
  EXPECT_EQ(window.table()->rowCount(), 2);

  // The window reopens on the file chosen last.
  HistoryWindow again(nullptr);
  EXPECT_EQ(again.fileList()->currentRow(), 0);
}

TEST_F(MenuSide, HistoryWindowWithoutFilesSaysSo) {
  std::string bytes = "damaged";
  std::filesystem::create_directories(HistoryFilePath(root_, 1).parent_path());
  ASSERT_TRUE(ReplaceFile(HistoryFilePath(root_, 1), bytes));
  HistoryWindow window(nullptr);
  // A folder holding only an unreadable file shows one disabled line with the no-files text and an
  // empty table.
  ASSERT_EQ(window.fileList()->count(), 1);
  EXPECT_EQ(window.fileList()->item(0)->text(), Q(Msg::HistoryNoFiles));
  EXPECT_FALSE(window.fileList()->isEnabled());
  EXPECT_EQ(window.table()->rowCount(), 0);
}

TEST_F(MenuSide, TopTenWindowReadsTheClubOfItsMode) {
  TopTenWindow local(nullptr, false);
  // The local mode reads ten top-ten entries from the local club, from 1000 at the top down to
  // 100.
  ASSERT_EQ(local.entries().size(), 10u);
  EXPECT_EQ(local.entries()[0].name, "Vera");
  EXPECT_EQ(local.entries()[0].score, 1000);
  EXPECT_EQ(local.entries()[9].score, 100);
  std::filesystem::remove(root_ / "Belvane.net");
  TopTenWindow lan(nullptr, true);
  // Without the network club file the LAN list is empty rather than an error.
  EXPECT_TRUE(lan.entries().empty());
}

TEST(CaptionColour, PixelRulesAndTheCycle) {
  struct Case {
    int colour;
    QRgb in, out;
  } cases[] = {
      {1, qRgb(200, 100, 50), qRgb(200, 100, 50)},
      {2, qRgb(200, 100, 50), qRgb(200, 35 + 66, 35)},  // B = round(50 x 0.7), G = B + round(165 x 0.4)
      {2, qRgb(50, 100, 20), qRgb(50, 100, 20)},        // G not below R: unchanged
      {3, qRgb(200, 100, 50), qRgb(200, 200, 50)},
      {4, qRgb(200, 100, 50), qRgb(100, 200, 50)},
      {5, qRgb(200, 100, 50), qRgb(50, 200, 200)},
      {6, qRgb(200, 100, 50), qRgb(50, 100, 200)},
      {7, qRgb(200, 100, 50), qRgb(200, 100, 200)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RecolourPixel(c.in, c.colour), c.out) << "colour " << c.colour;
  }
  // Recolouring keeps the alpha channel: 77 stays 77.
  EXPECT_EQ(qAlpha(RecolourPixel(qRgba(200, 100, 50, 77), 4)), 77);
  int colour = 1;
  // Seven calls of NextCaptionColour starting from colour 1 come back to 1.
  for (int click = 0; click < 7; ++click) colour = NextCaptionColour(colour);
  EXPECT_EQ(colour, 1) << "seven clicks return to the first colour";
}

TEST(ProgramDir, ExplicitOptionWins) {
  QTemporaryDir dir;
  const QString wanted = dir.path() + "/given";
  for (const QStringList& args : {QStringList{"belvane", "--program-dir", wanted},
                                  QStringList{"belvane", "--program-dir=" + wanted}}) {
    // Both option forms give the absolute path with a trailing slash, set ProgramDir to it and
    // create the folder if it is missing.
    const QString chosen = ResolveProgramDir(args);
    EXPECT_EQ(chosen, QDir(wanted).absolutePath() + "/");
    EXPECT_EQ(ProgramDir(), chosen);
    EXPECT_TRUE(QDir(wanted).exists());
  }
  SetProgramDir({});
}

TEST(ProgramDir, BuildTreeElseUserFolderSeededFromTheInstallation) {
  QTemporaryDir root;
  const QString exe = root.path() + "/bin", data = root.path() + "/share/belvane",
                home = root.path() + "/home";
  QDir().mkpath(exe);
  QDir().mkpath(data);
  auto write = [](const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  auto read = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  write(data + "/Belvane.clb", "installed clb");
  write(data + "/Belvane.net", "installed net");

  // No club files beside the executable: the per-user folder, seeded on first use.
  const QString user = home + "/belvane/";
  // With no club files beside the executable, the user folder is chosen and both club files are
  // copied into it from the data folder.
  EXPECT_EQ(ResolveProgramDirFrom({"belvane"}, exe, data, home), user);
  EXPECT_EQ(read(user + "Belvane.clb"), "installed clb");
  EXPECT_EQ(read(user + "Belvane.net"), "installed net");

  // Later starts keep the player's own files.
  write(user + "Belvane.clb", "played clb");
  // A second resolution keeps the player's changed file and leaves no ".part" file behind.
  EXPECT_EQ(ResolveProgramDirFrom({"belvane"}, exe, data, home), user);
  EXPECT_EQ(read(user + "Belvane.clb"), "played clb");
  EXPECT_FALSE(QFile::exists(user + "Belvane.clb.part"));

  // A build tree holds its club files beside the executable and uses that folder.
  write(exe + "/Belvane.clb", "build clb");
  write(exe + "/Belvane.net", "build net");
  // Club files beside the executable take precedence over the user folder.
  EXPECT_EQ(ResolveProgramDirFrom({"belvane"}, exe, data, home), QDir(exe).absolutePath() + "/");
  SetProgramDir({});
}

// A first start on a folder without club files makes fresh ones and reaches the menu, and so
// does the next start; a damaged club file stops the start with its message and is kept.
TEST(FirstStart, MakesMissingClubFilesAndKeepsADamagedOne) {
  // Each start below builds a new MainWindow on the same folder, like a separate program start;
  // the settings turn music, sound and the server radio list off.
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const std::filesystem::path dir(tmp.path().toStdString());
  const auto clb = dir / "Belvane.clb", net = dir / "Belvane.net";
  Settings s;
  s.MusicOn = false;
  s.SoundOn = false;
  s.RadioListFromServer = false;
  ASSERT_TRUE(ReplaceFile(dir / "Belvane.ini", FormatSettings(s)));
  SetProgramDir(tmp.path());
  SetLanguage(kEnglish);
  QStringList messages;
  // Returns Initialize's result; on success the club shown on the menu is checked as well.
  auto start = [&] {
    messages.clear();
    MainWindow w(dir);
    w.SetMessageHandler([&messages](const QString& m) { messages << m; });
    const bool ok = w.Initialize();
    if (ok) {
      w.LeaveStartScreen();
      EXPECT_TRUE(w.OnMenu());
      const QStringList texts = w.Menu()->clubTexts();
      for (int slot = 1; slot <= 5; ++slot) EXPECT_NE(texts[slot], Q(Msg::TourFree)) << "a fresh club has five members";
    }
    w.close();
    return ok;
  };

  EXPECT_TRUE(start());
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  // value_or("") lets a missing file compare as empty instead of stopping the test.
  const std::string freshClb = ReadWholeFile(clb).value_or(""), freshNet = ReadWholeFile(net).value_or("");
  EXPECT_FALSE(FindClubFault(SplitLines(freshClb)));
  EXPECT_FALSE(FindClubFault(SplitLines(freshNet)));

  EXPECT_TRUE(start()) << "the second start";
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

  // One extra character makes the network club damaged: the start fails with one message naming
  // its path, and both files stay as they were.
  const std::string damaged = freshNet + "x";
  ASSERT_TRUE(ReplaceFile(net, damaged));
  EXPECT_FALSE(start());
  EXPECT_EQ(messages, QStringList{"The incorrect file \"" + QString::fromStdString(net.string()) + "\"!"});
  EXPECT_EQ(ReadWholeFile(net), damaged) << "a damaged file is kept for the player to look at";
  EXPECT_EQ(ReadWholeFile(clb), freshClb);

  std::filesystem::remove(net);
  // Only the missing file is made again, and it matches the first fresh one byte for byte.
  EXPECT_TRUE(start()) << "only the missing file is made again";
  EXPECT_EQ(ReadWholeFile(net), freshNet);
  SetProgramDir({});
}

}  // namespace
}  // namespace belvane

