// Every text of the windows fits its place in all ten languages: each label, button, check
// box, group title and tab row of the options dialog (every page), the welcome, change-name,
// top-ten and history windows and the main menu is measured in the font it is drawn in.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <memory>

#include "app/words.h"
#include "ui/common/font_standins.h"
#include "ui/common/text_fit.h"
#include "ui/menu/history_window_impl.h"
#include "ui/menu/menu_button.h"
#include "ui/menu/menu_screen.h"
#include "ui/menu/topten_window_impl.h"
#include "ui/menu/welcome_dialog_impl.h"
#include "ui/options/options_dialog.h"

namespace belvane {
namespace {

// One QApplication for the whole binary: created before the first test and destroyed after the
// last one.
class App : public ::testing::Environment {
 public:
  void SetUp() override {
    // Static because QApplication keeps a reference to argc and uses argv, so both must outlive
    // it.
    static int argc = 1;
    static char arg0[] = "label_fit_test";
    static char* argv[] = {arg0, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QApplication> app_;
};
// Registered during static initialisation, so the environment is in place before RUN_ALL_TESTS
// runs.
const auto* const kApp = ::testing::AddGlobalTestEnvironment(new App);

QString Describe(const QWidget* w, const QString& text) {
  return QString::fromLatin1(w->metaObject()->className()) + " \"" + text + "\"";
}

// Texts of `top` and its visible children that do not fit, as "what: needs N, has M".
QStringList Misfits(QWidget* top) {
  QStringList out;
  QList<QWidget*> all = top->findChildren<QWidget*>();
  // The top widget is always measured; its children only when visible relative to it, so widgets
  // on hidden tab pages are skipped.
  all.prepend(top);
  for (QWidget* w : all) {
    if (!w->isVisibleTo(top) && w != top) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      const QString text = label->text();
      // Wrapping labels and rich text are skipped because the width of a single line says nothing
      // about whether they fit.
      if (text.isEmpty() || label->wordWrap() || Qt::mightBeRichText(text)) continue;
      const int need = TextExtent(label->font(), text).width();
      const int room = label->contentsRect().width();
      // One pixel of tolerance: a text 1 pixel wider than the room still passes.
      if (need > room + 1) out << Describe(w, text) + QString(": needs %1, has %2").arg(need).arg(room);
    } else if (auto* menuButton = qobject_cast<MenuButton*>(w)) {
      // Painted with a font fitted to the button: it must still be readable.
      const QFont fitted = FitFont(menuButton->font(), menuButton->text(), menuButton->rect().adjusted(2, 0, -2, 0).size());
      if (TextExtent(fitted, menuButton->text()).width() > menuButton->width() - 4)
        out << Describe(w, menuButton->text()) + ": does not fit even in the smallest font";
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      if (button->text().isEmpty()) continue;
      const int need = button->sizeHint().width();
      if (need > button->width() + 1)
        out << Describe(w, button->text()) + QString(": needs %1, has %2").arg(need).arg(button->width());
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      // The title needs its advance plus 16 pixels for the frame around it; empty titles are
      // skipped.
      const int need = group->fontMetrics().horizontalAdvance(group->title()) + 16;
      if (!group->title().isEmpty() && need > group->width())
        out << Describe(w, group->title()) + QString(": needs %1, has %2").arg(need).arg(group->width());
    } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
      int need = 0;
      for (int i = 0; i < bar->count(); ++i) need += bar->tabRect(i).width();
      // The tabs are compared with the width of the tab widget that holds the bar, since that is
      // the room the row really has.
      const int room = bar->parentWidget() ? bar->parentWidget()->width() : bar->width();
      if (need > room) out << Describe(w, bar->tabText(0) + "...") + QString(": needs %1, has %2").arg(need).arg(room);
    }
  }
  return out;
}

// Shows the widget and runs events five times so that layouts give children their final sizes
// before they are measured.
void Settle(QWidget* w) {
  w->show();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

TEST(LabelFit, EveryTextFitsInEveryLanguage) {
  QTemporaryDir dir;
  QStringList misfits;
  for (int language = 0; language <= kKorean; ++language) {
    SetLanguage(language);
    UseFontStandInsFor(language);
    const QString code = QString::fromLatin1(LanguageCode(language).data());
    const auto collect = [&](const QString& window, QWidget* w) {
      Settle(w);
      for (const QString& m : Misfits(w)) misfits << code + " " + window + ": " + m;
    };
    Settings s;
    s.Language = static_cast<std::uint8_t>(language);
    {
      OptionsEffects fx;
      fx.programDir = dir.path() + '/';
      fx.screenSize = QSize(1920, 1080);
      fx.notice = [](const QString&) {};
      TFormOptions options(s, fx);
      auto* pages = options.findChild<QTabWidget*>();
      ASSERT_NE(pages, nullptr);
      // Each page is made current so its widgets count as visible and are measured.
      for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        collect("options page " + QString::number(page + 1), &options);
      }
    }
    {
      WelcomeDialog welcome(nullptr, 6, "Mr.X", "");
      collect("welcome", &welcome);
      ChangeNameDialog change(nullptr, "Mr.X", "");
      collect("change name", &change);
      TopTenWindow top(nullptr, false);
      collect("top ten", &top);
      HistoryWindow history(nullptr);
      collect("history", &history);
    }
    {
      MenuScreen menu(s);
      // The menu is measured at a fixed 760x500.
      menu.resize(760, 500);
      menu.reloadClub();
      collect("menu", &menu);
    }
  }
  // Restores English for anything that runs after this test.
  SetLanguage(kEnglish);
  UseFontStandInsFor(kEnglish);
  EXPECT_TRUE(misfits.isEmpty()) << misfits.size() << " texts do not fit:\n" << misfits.join('\n').toStdString();
}

}  // namespace
}  // namespace belvane
