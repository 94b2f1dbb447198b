// The stored font names resolve to the free families installed with the game.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>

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
  const Case cases[] = {{"Comic Sans MS", "Comic Neue"},
                        {"Courier New", "Liberation Mono"},
                        {"FixedSys", "Liberation Mono"},
                        {"Arial", "Liberation Sans"}};
  for (const Case& c : cases) {
    const QFontInfo info(QFont(QString::fromLatin1(c.stored), 12));
    EXPECT_EQ(info.family(), QString::fromLatin1(c.family)) << c.stored;
  }
}

}  // namespace
}  // namespace belvane
