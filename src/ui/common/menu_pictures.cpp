// Picture lookup for the start screen, the menu and its dialogs.
#include "ui/common/menu_pictures.h"

#include <QFontDatabase>
#include <QStringList>
#include <array>

#include "app/words.h"
#include "ui/resources/assets.h"

namespace belvane {

QImage MenuImage(const QString& name) { return LoadPictureImage(name); }

// Example: a still 300×100 picture with expected 3 is cut across into frames at x 0, 100 and 200.
// Pixels left over by the integer division are dropped. A strip shorter than expected gives step 0
// and comes back whole as one frame. When the picture carries its own count, that count is used
// and expected is ignored.
std::vector<QImage> MenuFrames(const QString& name, int expected) {
  std::vector<QImage> frames;
  int count = PictureFrames(name);
  if (count <= 0) return frames;
  if (count == 1 && expected > 1) {
    // A still picture holding a strip without its frame count: cut it along its long side.
    const QImage strip = LoadPictureImage(name);
    const bool across = strip.width() >= strip.height();
    const int step = (across ? strip.width() : strip.height()) / expected;
    if (step <= 0) return {strip};
    for (int i = 0; i < expected; ++i) {
      frames.push_back(across ? strip.copy(i * step, 0, step, strip.height())
                              : strip.copy(0, i * step, strip.width(), step));
    }
    return frames;
  }
  for (int i = 0; i < count; ++i) frames.push_back(LoadFrame(name, i).toImage());
  return frames;
}

QByteArray MenuResource(const QString& name) { return LoadMusic(name); }

// Returns the image unchanged when it already has the size. Otherwise it is stretched without
// keeping its aspect ratio.
QPixmap ScaledPixmap(const QImage& image, const QSize& size) {
  if (image.isNull() || size.isEmpty()) return {};
  if (image.size() == size) return QPixmap::fromImage(image);
  return QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

namespace {

// Returns the first wanted family that is installed, matched case-insensitively but returned in
// the wanted spelling. Otherwise it returns Qt's default family for the style hint.
QString FirstFamily(const QStringList& wanted, QFont::StyleHint hint) {
  const QStringList families = QFontDatabase::families();
  for (const QString& family : wanted) {
    if (families.contains(family, Qt::CaseInsensitive)) return family;
  }
  QFont font;
  font.setStyleHint(hint);
  return font.defaultFamily();
}

}  // namespace

// The families of the current language: where the usual family lacks the language's script,
// one that covers Latin, Cyrillic and that script (as the stand-ins of the stored names do).
QString FamilyFor(int role) {
  const int language = CurrentLanguage();
  // Filled on first use per language and role (role must be 0..2) and never cleared, so fonts
  // installed later are not seen.
  static std::array<std::array<QString, 3>, 10> chosen;
  // Languages outside 0..9 bypass the cache.
  if (language < 0 || language >= 10) return FirstFamily({"DejaVu Sans"}, QFont::SansSerif);
  QString& family = chosen[static_cast<std::size_t>(language)][static_cast<std::size_t>(role)];
  if (!family.isEmpty()) return family;
  // The region suffix matters only for languages 5, 8 and 9: 8 gets JP, 9 gets KR and 5 gets SC.
  const QString region = language == 8 ? "JP" : language == 9 ? "KR" : "SC";
  const bool cjk = language == 5 || language == 8 || language == 9;
  switch (role) {
    case 0:  // decor
      // Language 1 skips the Comic families for its decor font.
      family = cjk ? FirstFamily({"Noto Sans CJK " + region, "Droid Sans Fallback"}, QFont::SansSerif)
               : language == 1 ? FirstFamily({"DejaVu Sans", "Liberation Sans"}, QFont::SansSerif)
                               : FirstFamily({"Comic Neue", "Comic Sans MS", "DejaVu Sans"}, QFont::SansSerif);
      break;
    case 1:  // sans
      family = cjk ? FirstFamily({"Noto Sans CJK " + region, "Droid Sans Fallback"}, QFont::SansSerif)
                   : FirstFamily({"Liberation Sans", "Arial", "DejaVu Sans"}, QFont::SansSerif);
      break;
    default:  // fixed
      family = cjk ? FirstFamily({"Noto Sans Mono CJK " + region, "Droid Sans Fallback"}, QFont::Monospace)
                   : FirstFamily({"Liberation Mono", "DejaVu Sans Mono", "Courier New", "Monospace"},
                                 QFont::Monospace);
      break;
  }
  return family;
}

// Roles: 0 decor, 1 sans, anything else fixed.
QString DecorFontFamily() { return FamilyFor(0); }

QString SansFontFamily() { return FamilyFor(1); }

QString FixedFontFamily() { return FamilyFor(2); }

}  // namespace belvane
