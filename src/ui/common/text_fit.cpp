// Measuring texts and shrinking fonts until they fit.
#include "ui/common/text_fit.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>
#include <algorithm>

namespace belvane {

// The height is the line height times the number of parts, so a text ending in "\n" counts one
// more, empty line: "a\nbc" gives two lines and the width of "bc".
QSize TextExtent(const QFont& font, const QString& text) {
  const QFontMetrics metrics(font);
  const QStringList lines = text.split(QLatin1Char('\n'));
  int width = 0;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  return {width, metrics.height() * static_cast<int>(lines.size())};
}

QFont FitFont(QFont font, const QString& text, QSize room, int minPixels) {
  if (room.isEmpty() || text.isEmpty()) return font;
  // A font set in points reports a pixel size of -1, so the size it resolves to is taken from
  // QFontInfo; setting it explicitly lets each later step shrink by one whole pixel.
  int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
  font.setPixelSize(pixels);
  for (;;) {
    const QSize need = TextExtent(font, text);
    // The loop always ends at minPixels, even if the text still does not fit; a font already at or
    // below minPixels is measured once and returned unchanged.
    if ((need.width() <= room.width() && need.height() <= room.height()) || pixels <= minPixels) return font;
    font.setPixelSize(--pixels);
  }
}

}  // namespace belvane
