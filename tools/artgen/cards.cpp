// Card faces rendered from a free SVG deck, our own weekday backs and the suit signs.
#include <QPainter>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QSvgRenderer>
#include <cmath>
#include <cstdio>

#include "art.h"

namespace artgen {
namespace {

// The largest card the table draws; smaller cards are scaled from it.
constexpr int kCardW = 146;
// Faces and backs are saved at 146 x 198 pixels and recorded as vectors in a box of the same
// units; faces are first rendered at twice this, 292 x 396.
constexpr int kCardH = 198;

// DrawCardFaces joins svg with the rank's svg part to form the deck's element id, and prefix with
// the rank's part to form the picture name.
struct SuitName {
  const char* prefix;  // picture-name prefix
  const char* svg;     // element-name part in the deck
};
// For example, the heart entry with the queen entry gives the deck id heart_queen and the picture
// name Ch3Q.
constexpr SuitName kSuitNames[] = {{"Ch", "heart"}, {"Bu", "diamond"}, {"Kr", "club"}, {"Pi", "spade"}};

struct RankName {
  const char* part;
  const char* svg;
};
// Six ranks per suit, nine to ace, with the ace looked up as element 1; when every id exists this
// gives 24 faces.
constexpr RankName kRankNames[] = {{"09", "9"},    {"10", "10"},   {"2J", "jack"},
                                   {"3Q", "queen"}, {"4K", "king"}, {"5A", "1"}};

// The rectangle is inset by half a unit on each side, so a 1-unit outline stroked on it stays
// inside the w x h picture. The corner radius is 7% of the width, about 10.2 for the 146-wide
// card.
QPainterPath CardShape(double w, double h) {
  QPainterPath path;
  path.addRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), w * 0.07, w * 0.07);
  return path;
}

}  // namespace

// Each face is written twice: once as a bitmap rendered at double size and smoothed down, and once
// as a vector whose drawing renders the same deck element again into the card box.
void DrawCardFaces(Output& out, const QString& deckSvg) {
  QSvgRenderer deck(deckSvg);
  // If the deck cannot be read, no faces are written; a 1 x 1 transparent picture named
  // __missing_deck goes to the output instead.
  if (!deck.isValid()) {
    std::fprintf(stderr, "artgen: cannot read the card deck %s\n", qPrintable(deckSvg));
    out.Save("__missing_deck", NewImage(1, 1));
    return;
  }
  for (const SuitName& suit : kSuitNames) {
    for (const RankName& rank : kRankNames) {
      const QString id = QString("%1_%2").arg(suit.svg, rank.svg);
      const QString name = QString(suit.prefix) + rank.part;
      // A missing element is reported and skipped, so the remaining faces are still written.
      if (!deck.elementExists(id)) {
        std::fprintf(stderr, "artgen: the deck lacks %s\n", qPrintable(id));
        continue;
      }
      // Render at twice the size and scale down: finer lines than direct rendering.
      QImage big = NewImage(kCardW * 2, kCardH * 2);
      {
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The element is stretched to fill the whole 292 x 396 image, whatever its own
        // proportions.
        deck.render(&p, id, QRectF(0, 0, big.width(), big.height()));
      }
      // Both axes shrink by exactly 2 (292 to 146 and 396 to 198), so IgnoreAspectRatio distorts
      // nothing and the size comes out exact.
      out.Save(name, big.scaled(kCardW, kCardH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
      // The vector drawing renders straight into the 146 x 198 unit box, with no double-size step.
      out.SaveVector(name, QSizeF(kCardW, kCardH),
                     [&](QPainter& p) { deck.render(&p, id, QRectF(0, 0, kCardW, kCardH)); });
    }
  }
}

namespace {

// One weekday back. field is the inner panel colour and the tone of the medallion pens. ornament
// colours the pattern, the inner rule and the medallion's inner ring. emblem is the suit shown in
// the medallion.
struct BackStyle {
  const char* name;
  QColor field;
  QColor ornament;
  Suit emblem;
  int pattern;  // 0 lattice, 1 rings, 2 checks, 3 scales
};

// The pattern is built as one outline cut to the field, not clipped while painting: the SVG
// recording of the backs keeps no clip.
void DrawBackPattern(QPainter& p, const QRectF& r, const BackStyle& s) {
  // Every pattern kind adds to this single path. The outline kinds are turned into 1.2-wide
  // strokes before the path is cut to the field rectangle.
  QPainterPath pattern;
  bool filled = false;
  // The grid spacing is 12 units, whatever the field size.
  const double step = 12;
  switch (s.pattern) {
    case 0:
      // Lattice: pairs of crossing diagonals every 12 units. The start is one field height to the
      // left, so the slanted lines also cover the left corners.
      for (double x = r.left() - r.height(); x < r.right() + r.height(); x += step) {
        pattern.moveTo(x, r.top());
        pattern.lineTo(x + r.height() * 0.75, r.bottom());
        pattern.moveTo(x, r.bottom());
        pattern.lineTo(x + r.height() * 0.75, r.top());
      }
      break;
    case 1:
      // Rings of radius about 5.04. Every other row shifts right by half a step, 6 units. Rows and
      // columns run one step past the field, so circles cut by the edge still appear.
      for (double y = r.top(); y < r.bottom() + step; y += step)
        for (double x = r.left() + (int((y - r.top()) / step) % 2) * step / 2; x < r.right() + step; x += step)
          pattern.addEllipse(QPointF(x, y), step * 0.42, step * 0.42);
      break;
    case 2:
      // Checks are filled squares, so the stroking below is skipped for them.
      filled = true;
      // Squares of 6 units are placed every 12 units across each row, rows are 6 units apart, and
      // every other row is offset by 6, which gives a checkerboard.
      for (double y = r.top(); y < r.bottom(); y += step / 2)
        for (double x = r.left() + (int((y - r.top()) / (step / 2)) % 2) * step / 2; x < r.right(); x += step)
          pattern.addRect(QRectF(x, y, step / 2, step / 2));
      break;
    default:
      // Scales: arcs of diameter 12, rows every 7.2 units, with alternate rows offset by 6.
      for (double y = r.top(); y < r.bottom() + step; y += step * 0.6)
        for (double x = r.left() + (int((y - r.top()) / (step * 0.6)) % 2) * step / 2; x < r.right() + step;
             x += step) {
          const QRectF box(x - step / 2, y - step / 2, step, step);
          // arcMoveTo starts a new subpath at the arc's left end, so successive scales are not
          // joined by connecting lines.
          pattern.arcMoveTo(box, 180);
          pattern.arcTo(box, 180, 180);
        }
      break;
  }
  QPainterPath field;
  field.addRect(r);
  // Stroking turns the thin open lines into filled areas; fillPath would otherwise fill their
  // subpaths as polygons.
  if (!filled) {
    QPainterPathStroker stroker;
    stroker.setWidth(1.2);
    pattern = stroker.createStroke(pattern);
  }
  // The lattice and rings overhang the field, and the intersection trims them to r.
  p.fillPath(pattern.intersected(field), s.ornament);
}

}  // namespace

// One lambda draws each style twice, into a 146 x 198 bitmap and into the vector recording, so the
// two match.
void DrawCardBacks(Output& out) {
  // One back per weekday, Monday to Sunday.
  const BackStyle styles[] = {
      {"Ob01Mo", QColor(24, 48, 128), QColor(120, 150, 230), Suit::Spades, 0},
      {"Ob02Tu", QColor(150, 20, 30), QColor(235, 120, 110), Suit::Hearts, 1},
      {"Ob03We", QColor(20, 100, 50), QColor(120, 200, 130), Suit::Clubs, 0},
      {"Ob04Th", QColor(90, 30, 120), QColor(190, 140, 220), Suit::Diamonds, 3},
      {"Ob05Fr", QColor(10, 100, 110), QColor(110, 200, 205), Suit::Spades, 2},
      {"Ob06Su", QColor(110, 50, 20), QColor(220, 160, 90), Suit::Clubs, 1},
      {"Ob07Su", QColor(160, 110, 10), QColor(250, 220, 120), Suit::Hearts, 3},
  };
  const double w = kCardW, h = kCardH;
  const auto drawBack = [&](QPainter& p, const BackStyle& s) {
    // The order is card body, field, pattern, rules, medallion, emblem, rosettes; each layer
    // covers the ones before it.
    const QPainterPath shape = CardShape(w, h);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(250, 248, 240));
    p.drawPath(shape);
    // The field sits 8 units in from each edge and measures 130 x 182. The pattern and the inner
    // rule use it inset by a further 3 units.
    const QRectF field(8, 8, w - 16, h - 16);
    p.setPen(Qt::NoPen);
    p.setBrush(s.field);
    p.drawRoundedRect(field, 5, 5);
    DrawBackPattern(p, field.adjusted(3, 3, -3, -3), s);
    // Double rule around the field.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(s.ornament.lighter(120), 1.5));
    p.drawRoundedRect(field.adjusted(3, 3, -3, -3), 4, 4);
    p.setPen(QPen(s.field.darker(140), 2));
    p.drawRoundedRect(field, 5, 5);
    // Central medallion with the day's suit.
    const QPointF c(w / 2, h / 2);
    // The gradient radius of 36 exceeds the medallion's 30 horizontal radius and falls short of
    // its 38 vertical one, so only the sides reach the darkest stop.
    QRadialGradient glow(c, 36);
    glow.setColorAt(0, QColor(255, 252, 235));
    glow.setColorAt(0.8, QColor(240, 230, 200));
    glow.setColorAt(1, QColor(200, 180, 130));
    p.setPen(QPen(s.field.darker(130), 3));
    p.setBrush(glow);
    p.drawEllipse(c, 30, 38);
    p.setPen(QPen(s.ornament, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 25, 33);
    // The 30 x 32 suit box is centred on the card, at (58, 83) with c = (73, 99).
    DrawSuit(p, s.emblem, QRectF(c.x() - 15, c.y() - 16, 30, 32), s.field, s.field.darker(150));
    // Corner rosettes.
    for (QPointF corner : {QPointF(18, 18), QPointF(w - 18, 18), QPointF(18, h - 18), QPointF(w - 18, h - 18)}) {
      p.setPen(QPen(s.field.darker(150), 1));
      p.setBrush(QColor(250, 245, 225));
      p.drawEllipse(corner, 5, 5);
    }
  };
  for (const BackStyle& s : styles) {
    QImage image = NewImage(kCardW, kCardH);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawBack(p, s);
    // end() finishes painting before the image is handed to Save.
    p.end();
    out.Save(s.name, image);
    out.SaveVector(s.name, QSizeF(kCardW, kCardH), [&](QPainter& vp) { drawBack(vp, s); });
  }
}

// Eight pictures: each suit at 20 and 40 pixels, with the larger one named with a trailing B, for
// example Kres and KresB.
void DrawSuitSigns(Output& out) {
  const char* names[] = {"Cher", "Bubi", "Kres", "Piki"};
  for (int i = 0; i < 4; ++i) {
    for (int size : {20, 40}) {
      const auto draw = [&](QPainter& p) {
        // There is a 6% margin on each side. For size 40, m = 2.4 and the sign fills a 35.2
        // square; for size 20, m = 1.2 and the square is 17.6.
        const double m = size * 0.06;
        DrawSuit(p, kSuits[i], QRectF(m, m, size - 2 * m, size - 2 * m), SuitColour(kSuits[i]),
                 SuitColour(kSuits[i]).darker(160));
      };
      QImage image = NewImage(size, size);
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      draw(p);
      p.end();
      const QString name = QString(names[i]) + (size == 40 ? "B" : "");
      out.Save(name, image);
      out.SaveVector(name, QSizeF(size, size), draw);
    }
  }
}

}  // namespace artgen
