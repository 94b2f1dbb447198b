// The stored font names resolve to the free families installed with the game.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>

#include "ui/common/font_standins.h"

namespace belvane {
namespace {

TEST(FontStandIns, StoredNamesResolveToFreeFamilies) {
  int argc = 1;
  char arg0[] = "font_standins_test";
  char* argv[] = {arg0, nullptr};
  QApplication app(argc, argv);
  InstallFontStandIns();
  struct Case { const char* stored; const char* family; };
  // Resolved before any UseFontStandInsFor call, so these are the families of the default
  // language.
  const Case cases[] = {{"Comic Sans MS", "Comic Neue"},
                        {"Courier New", "Liberation Mono"},
                        {"FixedSys", "Liberation Mono"},
                        {"Arial", "Liberation Sans"}};
  for (const Case& c : cases) {
    const QFontInfo info(QFont(QString::fromLatin1(c.stored), 12));
    EXPECT_EQ(info.family(), QString::fromLatin1(c.family)) << c.stored;
  }
  // Each role, in each language, is one family that has every letter of the language's texts.
  const struct {
    int language;
    const char* sample;
  } languages[] = {{0, "Round: 10"},       {1, "Раунд: 10 Щёлкните"}, {2, "Rückenüberschrift"},
                   {5, "精英俱乐部 Round 10"}, {7, "Šedesát šest"},     {8, "エリートクラブ 六十六"},
                   {9, "엘리트 클럽 육십육"}};
  for (const auto& l : languages) {
    UseFontStandInsFor(l.language);
    for (const char* stored : {"Comic Sans MS", "Courier New", "Arial", "Times New Roman"}) {
      const QFont font(QString::fromLatin1(stored), 12);
      const QFontInfo info(font);
      // The metrics use the family the stored name resolved to, so the check covers the font
      // actually chosen and not the stored name.
      const QFontMetrics metrics(QFont(info.family(), 12));
      EXPECT_TRUE(metrics.inFontUcs4(U'A'));
      // Spaces are skipped; every other code point of the sample must be present in that family.
      for (const uint c : QString::fromUtf8(l.sample).toUcs4())
        EXPECT_TRUE(c == ' ' || metrics.inFontUcs4(c))
            << stored << " as " << info.family().toStdString() << " lacks U+" << std::hex << c
            << " for language " << l.language;
    }
  }
  UseFontStandInsFor(0);
}

}  // namespace
}  // namespace belvane
