// Caption recolouring, pixel by pixel.
#include "ui/menu/menu_caption.h"

#include <cmath>
#include <cstdlib>

namespace belvane {

// Each case rearranges or copies the red, green and blue values. Case 2 changes only pixels where
// red dominates. For example, (200, 60, 40) becomes b = round(40×0.7) = 28 and g =
// 28+round(172×0.4) = 97, giving (200, 97, 28).
QRgb RecolourPixel(QRgb pixel, int colour) {
  int r = qRed(pixel);
  int g = qGreen(pixel);
  int b = qBlue(pixel);
  switch (colour) {
    case 2:
      if (g < r && b < r) {
        b = static_cast<int>(std::lround(std::min(b, g) * 0.7));
        g = b + static_cast<int>(std::lround(std::abs(r - b) * 0.4));
      }
      break;
    case 3: g = r; break;
    case 4: std::swap(r, g); break;
    case 5: {
      const int oldR = r;
      r = b;
      g = oldR;
      b = oldR;
      break;
    }
    case 6: std::swap(r, b); break;
    case 7: b = r; break;
    default: return pixel;
  }
  return qRgba(r, g, b, qAlpha(pixel));
}

QImage RecolourCaption(const QImage& image, int colour) {
  // Colour 1, values outside 2..7 and null images are returned as they are, without conversion.
  if (colour <= 1 || colour > kCaptionColours || image.isNull()) return image;
  // Work on straight (not premultiplied) colours so that the rules see the real values.
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) line[x] = RecolourPixel(line[x], colour);
  }
  return out;
}

}  // namespace belvane
