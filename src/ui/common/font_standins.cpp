// Free fonts standing in for the font names the settings file stores, per language.
#include "ui/common/font_standins.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace belvane {
namespace {

constexpr int kRussian = 1;
constexpr int kChinese = 5;
constexpr int kJapanese = 8;
constexpr int kKorean = 9;

enum class Role { kComic, kMono, kSans, kSerif };

struct StoredName {
  const char* stored;
  Role role;
};
constexpr StoredName kStoredNames[] = {
    {"Comic Sans MS", Role::kComic}, {"Courier New", Role::kMono},  {"FixedSys", Role::kMono},
    {"Fixedsys", Role::kMono},       {"Arial", Role::kSans},        {"Times New Roman", Role::kSerif},
};

// Noto CJK covers Latin, Cyrillic and the CJK scripts in one family; its regional cut follows
// the language.
QString CjkRegion(int language) {
  switch (language) {
    case kJapanese: return QStringLiteral("JP");
    case kKorean: return QStringLiteral("KR");
    default: return QStringLiteral("SC");
  }
}

QStringList Families(Role role, int language) {
  const bool cjk = language == kChinese || language == kJapanese || language == kKorean;
  if (cjk) {
    const QString region = CjkRegion(language);
    switch (role) {
      case Role::kMono: return {"Noto Sans Mono CJK " + region, "Liberation Mono"};
      case Role::kSerif: return {"Noto Serif CJK " + region, "Liberation Serif"};
      default: return {"Noto Sans CJK " + region, "Liberation Sans"};
    }
  }
  switch (role) {
    case Role::kComic:
      // Comic Neue has no Cyrillic: Russian gets a family that has all its letters.
      if (language == kRussian) return {"DejaVu Sans"};
      return {"Comic Neue", "DejaVu Sans"};
    case Role::kMono: return {"Liberation Mono", "DejaVu Sans Mono"};
    case Role::kSans: return {"Liberation Sans", "DejaVu Sans"};
    case Role::kSerif: return {"Liberation Serif", "DejaVu Serif"};
  }
  return {};
}

}  // namespace

void UseFontStandInsFor(int language) {
  for (const StoredName& n : kStoredNames) {
    const QString stored = QString::fromLatin1(n.stored);
    QFont::removeSubstitutions(stored);
    QFont::insertSubstitutions(stored, Families(n.role, language));
  }
}

void InstallFontStandIns() { UseFontStandInsFor(0); }

}  // namespace belvane
