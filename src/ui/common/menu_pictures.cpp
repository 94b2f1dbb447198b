// Picture lookup for the start screen, the menu and its dialogs.
#include "ui/common/menu_pictures.h"

#include <QFontDatabase>
#include <QStringList>

#include "ui/resources/assets.h"

namespace belvane {

QImage MenuImage(const QString& name) { return LoadPictureImage(name); }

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

QPixmap ScaledPixmap(const QImage& image, const QSize& size) {
  if (image.isNull() || size.isEmpty()) return {};
  if (image.size() == size) return QPixmap::fromImage(image);
  return QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

namespace {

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

QString DecorFontFamily() {
  static const QString family =
      FirstFamily({"Comic Neue", "Comic Sans MS", "DejaVu Sans"}, QFont::SansSerif);
  return family;
}

QString SansFontFamily() {
  static const QString family =
      FirstFamily({"Liberation Sans", "Arial", "DejaVu Sans"}, QFont::SansSerif);
  return family;
}

QString FixedFontFamily() {
  static const QString family = FirstFamily(
      {"Liberation Mono", "DejaVu Sans Mono", "Courier New", "Monospace"}, QFont::Monospace);
  return family;
}

}  // namespace belvane
