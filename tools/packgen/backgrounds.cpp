// Table backgrounds of sets 1..10 in seven colours: textures made from seeded value noise,
// drawn at the large window size and scaled down for the normal one.
#include <QPainter>
#include <cmath>

#include "app/card_sizes.h"
#include "pack.h"

namespace packgen {
namespace {

// The big size is exactly twice the normal size in each dimension, so scaling down keeps the
// aspect.
constexpr int kBigW = 1520, kBigH = 1000;
constexpr int kNormalW = 760, kNormalH = 500;
constexpr int kJpegQuality = 82;

// Base colours by BackgroundColour: green, red, orange, yellow, blue 1, blue 2, violet.
const QColor kColours[] = {{30, 110, 50}, {140, 30, 35}, {190, 100, 30}, {190, 160, 50},
                           {30, 70, 150}, {20, 110, 140}, {100, 45, 130}};

// Smooth noise in [0, 1) on a lattice of `cell` pixels.
class ValueNoise {
 public:
  // The seed enters every lattice hash, so the same seed always gives the same texture.
  explicit ValueNoise(unsigned seed) : seed_(seed) {}
  // Bilinear interpolation of the hash values at the four surrounding lattice corners, with
  // smoothstepped weights. At integer coordinates it returns the corner value exactly. Each corner
  // value is in [0, 1), so the result is too.
  double At(double x, double y) const {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = Smooth(x - x0), fy = Smooth(y - y0);
    const double a = Hash(x0, y0), b = Hash(x0 + 1, y0), c = Hash(x0, y0 + 1), d = Hash(x0 + 1, y0 + 1);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
  }
  // Adds layers with amplitudes 0.5, 0.25 and so on, so the sum stays below 1 - 0.5^octaves. For
  // example two octaves stay below 0.75. The frequency grows by 2.03 per layer.
  double Octaves(double x, double y, int octaves) const {
    double sum = 0, amp = 0.5, f = 1;
    for (int i = 0; i < octaves; ++i) {
      sum += amp * At(x * f, y * f);
      amp *= 0.5;
      f *= 2.03;
    }
    return sum;
  }

 private:
  // 3t² - 2t³ maps 0 to 0 and 1 to 1, with zero slope at both ends, so cell borders show no
  // creases.
  static double Smooth(double t) { return t * t * (3 - 2 * t); }
  double Hash(int x, int y) const {
    unsigned h = seed_ ^ (unsigned(x) * 374761393u) ^ (unsigned(y) * 668265263u);
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 24 bits divided by 2^24 give a value in [0, 1).
    return double((h ^ (h >> 16)) & 0xFFFFFF) / double(0x1000000);
  }
  unsigned seed_;
};

// Brightness factor around 1.0 for each pixel of texture `set`.
double Texture(int set, const ValueNoise& n, double x, double y) {
  // Each case gives a factor near 1. For example case 1 gives 0.9 + 0.2·[0, 0.75), which is [0.9,
  // 1.05). The default case serves set 10.
  switch (set) {
    case 1: return 0.9 + 0.2 * n.Octaves(x / 3, y / 3, 2);                          // fine felt
    case 2: return 0.85 + 0.3 * n.Octaves(x / 40, y / 40, 4);                       // cloudy baize
    case 3: return 0.9 + 0.12 * (std::sin(x * 0.8) * std::sin(y * 0.8)) + 0.1 * n.At(x / 2, y / 2);  // weave
    case 4: return 0.9 + 0.14 * std::sin((x + y) * 0.5) + 0.08 * n.At(x / 3, y / 3);  // twill
    case 5: return 0.88 + 0.2 * std::fabs(std::sin(x / 90 + 6 * n.Octaves(x / 160, y / 160, 5)));  // marble
    case 6: return 0.85 + 0.3 * std::pow(n.Octaves(x / 14, y / 14, 3), 1.5);            // leather
    // Pixels whose x and y both fall in the first 3 of each 12 are brightened, which gives 3×3
    // dots on a 12-pixel grid.
    case 7: return (int(x) % 12 < 3 && int(y) % 12 < 3 ? 1.12 : 0.94) + 0.06 * n.At(x / 4, y / 4);  // dots
    case 8: return 0.88 + 0.22 * n.Octaves(x / 200, y / 1.5, 3);                      // brushed
    case 9: {                                                                         // embossed lozenges
      // Adding 3000 keeps x - y positive across the image. u and v lie in [-30, 30), and |u| + |v|
      // < 30 marks a lozenge.
      const double u = std::fmod(std::fabs(x + y), 60) - 30, v = std::fmod(std::fabs(x - y + 3000), 60) - 30;
      return 0.92 + 0.1 * ((std::fabs(u) + std::fabs(v)) < 30 ? 1 : -0.4) + 0.08 * n.At(x / 3, y / 3);
    }
    default: return 0.9 + 0.16 * n.Octaves(x / 6, y / 6, 3);                          // velvet
  }
}

QImage Draw(int set, int colour) {
  // The seed comes from the set and colour, so every picture is reproducible.
  const ValueNoise noise(unsigned(set * 97 + colour * 13 + 1));
  const QColor base = kColours[colour];
  QImage image(kBigW, kBigH, QImage::Format_RGB32);
  for (int y = 0; y < kBigH; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    const double dy = (y - kBigH / 2.0) / kBigH;
    for (int x = 0; x < kBigW; ++x) {
      const double dx = (x - kBigW / 2.0) / kBigW;
      // 1.08 at the centre, falling to 1.08 - 0.55·0.5 = 0.805 at the corners, where dx and dy are
      // ±0.5.
      const double vignette = 1.08 - 0.55 * (dx * dx + dy * dy);
      const double f = Texture(set, noise, x, y) * vignette;
      // The factor can exceed 1, so each channel is clamped to 255.
      line[x] = qRgb(std::clamp(int(base.red() * f), 0, 255), std::clamp(int(base.green() * f), 0, 255),
                     std::clamp(int(base.blue() * f), 0, 255));
    }
  }
  return image;
}

}  // namespace

// One job per background that is not built in. Each job writes the big picture (size 5) and its
// scaled-down normal one (size 1). The jobs capture `out` by reference and run in RunParallel
// before out.Ok() gives the result.
bool MakeBackgrounds(PackageFiles& out) {
  std::vector<std::function<void()>> jobs;
  for (int set = 1; set <= belvane::kBackgroundSets; ++set) {
    for (int colour = 0; colour < belvane::kBackgroundColours; ++colour) {
      if (belvane::BackgroundIsBuiltIn(set, colour)) continue;
      jobs.push_back([&out, set, colour] {
        const QImage big = Draw(set, colour);
        out.Jpeg(QString::fromStdString(belvane::BackgroundPictureName(set, colour, 5)), big, kJpegQuality);
        out.Jpeg(QString::fromStdString(belvane::BackgroundPictureName(set, colour, 1)),
                 big.scaled(kNormalW, kNormalH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                 kJpegQuality);
      });
    }
  }
  RunParallel(jobs);
  return out.Ok();
}

}  // namespace packgen
