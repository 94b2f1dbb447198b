// Saves pictures of the options dialog's pages and the speed dialog for a look by eye:
//   options_screenshots PROGRAM_DIR OUT_DIR
// PROGRAM_DIR holds (or its parent holds) the packages; the pictures go to OUT_DIR as PNG.
#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTextStream>

#include "app/words.h"
#include "ui/common/options_look.h"
#include "ui/options/options_dialog.h"
#include "ui/options/speed_dialog.h"

using namespace belvane;

namespace {

void Save(QWidget& w, const QString& path) {
  w.grab().save(path);
  QTextStream(stdout) << path << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // With fewer than two arguments the usage line goes to stderr and the run exits with 2; any
  // arguments past the second are ignored.
  if (argc < 3) {
    QTextStream(stderr) << "usage: options_screenshots PROGRAM_DIR OUT_DIR\n";
    return 2;
  }
  // Made absolute and ended with a slash, so a relative PROGRAM_DIR works and the folder has the
  // trailing-slash form that the program folder of the tests also has.
  const QString programDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + "/";
  const QString out = QString::fromLocal8Bit(argv[2]);
  // mkpath creates OUT_DIR with any missing parents and succeeds if it already exists.
  QDir().mkpath(out);
  // Page names by index, used only in file names; pages[page] is read for every page below
  // kOptionsPages, so this list must be at least that long.
  const char* pages[] = {"general", "cards", "decks", "game", "fonts", "bg", "savegames", "dll", "design"};

  // One Settings object serves every variant: the card, back and background fields set here stay
  // the same, while each pass overwrites the language and design fields.
  Settings s;
  s.CardSet = 32;
  s.DeckBack = 3;
  s.BackgroundSet = 6;
  s.BackgroundColour = 4;
  OptionsEffects fx;
  fx.programDir = programDir;
  fx.screenSize = QSize(1920, 1080);
  // The passport action does nothing, and notices are printed to stderr rather than shown.
  fx.openPassport = [] {};
  fx.notice = [](const QString& text) { QTextStream(stderr) << "notice: " << text << "\n"; };

  struct Variant {
    const char* name;
    int language;
    int dialogDesignItem;  // 0 aristocratic, 1 concise, 2 ribbons, 3 purple
    bool newButtons;
  };
  const Variant variants[] = {{"eng", kEnglish, 0, false}, {"rus-concise", kRussian, 1, true},
                              {"kor-ribbons", kKorean, 2, false}, {"chi-purple", kChinese, 3, false}};
  for (const Variant& v : variants) {
    s.Language = static_cast<std::uint8_t>(v.language);
    SetLanguage(v.language);
    // Design item to settings: item 3 (purple) alone turns on PictureDialogs; DialogStyle is 1 for
    // item 1, 3 for item 2, and 2 for items 0 and 3, so "kor-ribbons" gets style 3.
    s.PictureDialogs = v.dialogDesignItem == 3;
    s.DialogStyle = v.dialogDesignItem == 1 ? 1 : v.dialogDesignItem == 2 ? 3 : 2;
    s.NewButtons = v.newButtons;
    // A fresh dialog for each variant, built after SetLanguage so that it picks up the new
    // language and design.
    TFormOptions dialog(s, fx);
    dialog.show();
    // Only the English variant saves every page; the other variants save only the general, cards
    // and design pages.
    const bool all = v.language == kEnglish;
    for (int page = 0; page < kOptionsPages; ++page) {
      if (!all && page != kPageGeneral && page != kPageCards && page != kPageDesign) continue;
      dialog.Controls().pages->setCurrentIndex(page);
      // processEvents lets the page switch lay out and paint before grab() takes the picture.
      app.processEvents();
      Save(dialog, QString("%1/options-%2-%3-%4.png").arg(out, v.name).arg(page).arg(pages[page]));
    }
    // The speed dialog gets an empty change callback and the same settings, so it shows the same
    // language and design.
    SpeedDialog speed(s, {}, programDir);
    speed.show();
    app.processEvents();
    Save(speed, QString("%1/speed-%2.png").arg(out, v.name));
  }
  return 0;
}
