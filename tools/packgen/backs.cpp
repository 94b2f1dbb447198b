// Card backs of back sets 1..12 and the big classic backs of narrow-faced sets: backs of the
// free SVG decks for the classic and "other" sets, drawn patterns for the rest.
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>
#include <functional>
#include <memory>

#include "app/card_sizes.h"
#include "pack.h"

namespace packgen {
namespace {

enum class Pattern { Classic, Carpet, Crosses, Checks, Diamonds, Knit, Paws, Flowers, Planets, Folk };

// Per back set: the decks whose backs it shows (in weekday order), else a drawn pattern.
struct BackSet {
  // The set number used in the back picture names.
  int deckBack;
  Pattern pattern;
  // Indexed by back number k. A k beyond the list uses the drawn pattern instead.
  std::vector<const char*> decks;
};

// Built once on first use. The jobs in MakeCardBacks keep references into this list.
const std::vector<BackSet>& BackSets() {
  static const std::vector<BackSet> sets = {
      {1, Pattern::Classic,
       {"aisleriot/cards/anglo.svgz", "aisleriot/cards/bellot.svgz", "aisleriot/cards/dondorf.svgz",
        "aisleriot/cards/guyenne-classic.svgz", "aisleriot/cards/paris.svgz",
        "aisleriot/cards/swiss-xvii.svgz", "aisleriot/cards/tarocco.svgz"}},
      {2, Pattern::Classic,
       {"aisleriot/cards/ancient_french.svgz", "aisleriot/cards/berlin.svgz",
        "aisleriot/cards/lattmann.svgz", "aisleriot/cards/rheinland.svgz", "aisleriot/cards/orell.svgz",
        "aisleriot/cards/slavic_costumes.svgz", "aisleriot/cards/tigullio.svgz"}},
      {3, Pattern::Carpet, {}},
      {4, Pattern::Crosses, {}},
      {5, Pattern::Checks, {}},
      {6, Pattern::Diamonds, {}},
      {7, Pattern::Knit, {}},
      {8, Pattern::Paws, {}},
      {9, Pattern::Flowers, {}},
      {10, Pattern::Planets, {}},
      {11, Pattern::Diamonds,
       {"carddecks/svg-oxygen/oxygen.svgz", "carddecks/svg-oxygen-air/oxygen-air.svgz",
        "carddecks/svg-oxygen-white/oxygen-white.svgz", "carddecks/svg-penguins/penguins.svgz",
        "carddecks/svg-konqi-modern/konqi.svgz", "carddecks/svg-jolly-royal/jolly-royal.svgz",
        "carddecks/svg-ancient-egyptians/Ancient_Egyptians.svgz", "carddecks/svg-nicu-white/white.svgz",
        "carddecks/svg-standard/standard.svgz", "aisleriot/cards/tango.svgz"}},
      {12, Pattern::Folk, {}},
  };
  return sets;
}

// One colour per weekday (and three more for the ten-back sets).
const QColor kDayColours[] = {{24, 48, 128}, {150, 20, 30},  {20, 100, 50}, {90, 30, 120}, {10, 100, 110},
                              {110, 50, 20}, {160, 110, 10}, {60, 70, 80},  {170, 30, 90}, {90, 100, 20}};

// Equal to the big wide size of 146×198, so drawing at that size needs no scaling.
constexpr double kW = 146, kH = 198;  // drawing units; every size is scaled from them

// Runs one step past each edge, so shapes centred near the border are drawn partly; the clip in
// DrawnBack trims them.
void Tile(double step, const std::function<void(double, double)>& draw) {
  for (double y = 0; y < kH + step; y += step) {
    for (double x = 0; x < kW + step; x += step) draw(x, y);
  }
}

// Expects a painter that is already scaled to kW×kH units and clipped to the inner panel. `k`
// picks the suit, the rotation or the colour variant, so each back of a set differs.
void DrawPattern(QPainter& p, Pattern pattern, const QColor& dark, int k) {
  const QColor light = dark.lighter(230);
  p.setPen(Qt::NoPen);
  switch (pattern) {
    case Pattern::Classic:
      p.setPen(QPen(light, 1.2));
      // Starting at -kH lets the diagonals in both directions cover the whole width.
      for (double d = -kH; d < kW + kH; d += 8) {
        p.drawLine(QPointF(d, 0), QPointF(d + kH, kH));
        p.drawLine(QPointF(d + kH, 0), QPointF(d, kH));
      }
      p.setPen(QPen(light, 3));
      p.setBrush(dark);
      p.drawEllipse(QPointF(kW / 2, kH / 2), 34, 46);
      p.setPen(Qt::NoPen);
      p.setBrush(light);
      p.save();
      p.translate(kW / 2 - 16, kH / 2 - 16);
      p.scale(32, 32);
      // The suit cycles with the back number: k % 4.
      p.drawPath(SuitPath(k % 4));
      p.restore();
      break;
    case Pattern::Carpet:
      for (int i = 0; i < 12; ++i) {
        p.setBrush(i % 2 ? dark : light);
        // Twelve nested rectangles, each 6 units smaller per side and alternating in colour. The
        // last one, at i = 11, is 14×22.
        p.drawRect(QRectF(6 * i, 6 * i, kW - 12 * i, kH - 12 * i));
      }
      p.setBrush(dark.darker(130));
      Tile(18, [&](double x, double y) {
        p.drawPolygon(QPolygonF({{x, y - 4}, {x + 4, y}, {x, y + 4}, {x - 4, y}}));
      });
      break;
    case Pattern::Crosses:
      p.setBrush(light);
      Tile(16, [&](double x, double y) {
        p.drawRect(QRectF(x - 1.5, y - 6, 3, 12));
        p.drawRect(QRectF(x - 6, y - 1.5, 12, 3));
      });
      break;
    case Pattern::Checks:
      p.setBrush(light);
      Tile(12, [&](double x, double y) {
        // The tile step equals the square size, so x/12 and y/12 are whole cell indices and
        // alternate like a chessboard.
        if ((int(x / 12) + int(y / 12)) % 2 == 0) p.drawRect(QRectF(x, y, 12, 12));
      });
      break;
    case Pattern::Diamonds:
      p.setBrush(light);
      Tile(20, [&](double x, double y) {
        p.drawPolygon(QPolygonF({{x, y - 9}, {x + 7, y}, {x, y + 9}, {x - 7, y}}));
      });
      break;
    case Pattern::Knit:
      p.setPen(QPen(light, 2.2));
      for (double y = 0; y < kH; y += 8) {
        for (double x = 0; x < kW; x += 10) {
          p.drawLine(QPointF(x, y), QPointF(x + 5, y + 6));
          p.drawLine(QPointF(x + 5, y + 6), QPointF(x + 10, y));
        }
      }
      break;
    case Pattern::Paws:
      p.setBrush(light);
      Tile(28, [&](double x, double y) {
        // Odd rows are shifted by half a step.
        const double ox = (int(y / 28) % 2) ? 14 : 0;
        p.drawEllipse(QPointF(x + ox, y + 4), 5, 4);
        for (int t = -1; t <= 1; ++t) p.drawEllipse(QPointF(x + ox + 5 * t, y - 3 - (t == 0 ? 2 : 0)), 2, 2.5);
      });
      break;
    case Pattern::Flowers:
      Tile(26, [&](double x, double y) {
        p.setBrush(light);
        for (int i = 0; i < 5; ++i) {
          // Adding k (in radians) turns the petals differently on each back.
          const double a = i * 2 * M_PI / 5 + k;
          p.drawEllipse(QPointF(x + 5 * std::cos(a), y + 5 * std::sin(a)), 4, 4);
        }
        p.setBrush(QColor(240, 210, 60));
        p.drawEllipse(QPointF(x, y), 2.5, 2.5);
      });
      break;
    case Pattern::Planets:
      p.setBrush(light);
      Tile(11, [&](double x, double y) {
        // The formula scatters dots so that only some tile points get one.
        if ((int(x * 7 + y * 13) % 5) == 0) p.drawEllipse(QPointF(x + 3, y + 2), 0.8, 0.8);
      });
      for (int i = 0; i < 3; ++i) {
        const QPointF c(30 + 45 * i, 40 + 55 * i);
        // The offsets k+3 to k+5 never equal k modulo 10, so a planet never takes the panel's own
        // colour k % 10.
        p.setBrush(kDayColours[(k + i + 3) % 10].lighter(160));
        p.setPen(Qt::NoPen);
        p.drawEllipse(c, 14 - 2 * i, 14 - 2 * i);
        p.setPen(QPen(light, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 24 - 3 * i, 6);
        p.setPen(Qt::NoPen);
      }
      break;
    case Pattern::Folk: {
      // Covers the dark panel with cream. The parity of k swaps red and gold.
      p.fillRect(QRectF(0, 0, kW, kH), QColor(245, 235, 210));
      const QColor red(180, 20, 30), gold(200, 150, 30);
      for (double y = 6; y < kH; y += 22) {
        p.setBrush(k % 2 ? gold : red);
        for (double x = 0; x < kW; x += 16) p.drawPolygon(QPolygonF({{x, y}, {x + 8, y + 8}, {x + 16, y}}));
        p.setBrush(k % 2 ? red : gold);
        for (double x = 8; x < kW; x += 16) {
          p.drawPolygon(QPolygonF({{x, y + 10}, {x + 4, y + 14}, {x, y + 18}, {x - 4, y + 14}}));
        }
      }
      break;
    }
  }
}

QImage DrawnBack(Pattern pattern, int k, int w, int h) {
  QImage image = NewImage(w, h);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Scales kW×kH units to w×h. At 126×198 the scaling is not uniform, so the pattern is narrowed.
  p.scale(w / kW, h / kH);
  QPainterPath card;
  card.addRoundedRect(QRectF(0.5, 0.5, kW - 1, kH - 1), 8, 8);
  p.fillPath(card, Qt::white);
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.drawPath(card);
  QPainterPath inner;
  inner.addRoundedRect(QRectF(7, 7, kW - 14, kH - 14), 5, 5);
  const QColor dark = kDayColours[k % 10];
  p.fillPath(inner, dark);
  p.setClipPath(inner);
  DrawPattern(p, pattern, dark, k);
  return image;
}

// Renders the SVG element "back" stretched over the whole picture.
QImage DeckBack(QSvgRenderer& svg, int w, int h) {
  QImage image = NewImage(w, h);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  svg.render(&p, "back", QRectF(0, 0, w, h));
  return image;
}

// Samples every third pixel in each direction and counts opaque pixels that are not near-white.
// Each sample stands for about 9 pixels, so inked·9·10 > area means more than 10 % inked. For a
// 69×94 back, 736 samples are taken and at least 73 must be inked.
bool Inked(const QImage& image) {
  int inked = 0;
  for (int y = 0; y < image.height(); y += 3) {
    for (int x = 0; x < image.width(); x += 3) {
      const QRgb c = image.pixel(x, y);
      if (qAlpha(c) > 128 && (qRed(c) < 200 || qGreen(c) < 200 || qBlue(c) < 200)) ++inked;
    }
  }
  return inked * 9 * 10 > image.width() * image.height();  // more than 10 %
}

struct Size {
  int w, h;
  bool big, wide;
};
// Normal wide, big wide and big narrow sizes.
constexpr Size kSizes[] = {{69, 94, false, true}, {146, 198, true, true}, {126, 198, true, false}};

// Uses deck k's SVG back when the file exists, is valid, has a "back" element and is inked at the
// small size; otherwise it uses the drawn pattern. The choice is made once, so all three sizes
// come from the same source.
void MakeBack(PackageFiles& out, const QString& shareDir, const BackSet& set, int k) {
  std::unique_ptr<QSvgRenderer> svg;
  if (k < int(set.decks.size())) {
    const QString path = shareDir + "/" + set.decks[std::size_t(k)];
    if (QFileInfo::exists(path)) svg = std::make_unique<QSvgRenderer>(path);
    if (svg && !(svg->isValid() && svg->elementExists("back") && Inked(DeckBack(*svg, 69, 94)))) svg.reset();
  }
  for (const Size& s : kSizes) {
    const QImage image = svg ? DeckBack(*svg, s.w, s.h) : DrawnBack(set.pattern, k, s.w, s.h);
    // Picture numbers start at 1.
    out.Png(QString::fromStdString(belvane::BackPictureName(set.deckBack, k + 1, s.big, s.wide)), image);
  }
}

}  // namespace

// The deck path configured for back k of the set, or "drawn pattern" beyond the deck list. Returns
// an empty string for an unknown set. It does not check the share folder.
QString BackSetSource(int deckBack, int k) {
  for (const BackSet& set : BackSets()) {
    if (set.deckBack == deckBack) {
      return k < int(set.decks.size()) ? QString::fromLatin1(set.decks[std::size_t(k)])
                                       : QString("drawn pattern");
    }
  }
  return {};
}

bool MakeCardBacks(PackageFiles& out, const QString& shareDir) {
  std::vector<std::function<void()>> jobs;
  for (const BackSet& set : BackSets()) {
    for (int k = 0; k < belvane::BackCount(set.deckBack); ++k) {
      // `set` and `shareDir` are captured by reference; `set` points into the static list from
      // BackSets.
      jobs.push_back([&out, &shareDir, &set, k] { MakeBack(out, shareDir, set, k); });
    }
  }
  // The classic backs at the big size of narrow faces ("Ob01MoU" ..).
  for (int k = 0; k < belvane::BackCount(0); ++k) {
    // The set-0 classic backs are always drawn, only at the big narrow size of 126×198.
    jobs.push_back([&out, k] {
      out.Png(QString::fromStdString(belvane::BackPictureName(0, k + 1, true, false)),
              DrawnBack(Pattern::Classic, k, 126, 198));
    });
  }
  RunParallel(jobs);
  return out.Ok();
}

}  // namespace packgen
