// Our own card designs, drawn in a 146 x 198 design box and scaled to the box asked for. Text
// is turned into outlines so that the picture looks the same at every size and in SVG.
#include "own_decks.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <cmath>

namespace artgen {
namespace {

// Every drawing call below uses these design units. DrawOwnCard scales them to the requested box.
constexpr double kW = 146, kH = 198;

const QColor kRed(200, 20, 30), kBlue(20, 80, 200), kGreen(20, 130, 45), kBlack(25, 25, 25);
const QColor kGold(196, 150, 40);

// Sets without a free deck of their own. 19 and 20 show only courts (their nines, tens and
// aces come from set 21); 25 and 27 draw courts and aces over the pips of sets 22 and 16.
const OwnDeckStyle kStyles[] = {
    {18, "four colours", {kRed, kBlue, kGreen, kBlack}, false, QColor(255, 255, 255), QColor(236, 242, 250), CourtFrame::Plain},
    {19, "gilded courts", {kRed, kRed, kBlack, kBlack}, false, QColor(255, 255, 255), QColor(250, 240, 210), CourtFrame::Gilded},
    {20, "heraldic courts", {kRed, kRed, kBlack, kBlack}, false, QColor(255, 255, 255), QColor(232, 236, 246), CourtFrame::Shield},
    {22, "large index", {kRed, kRed, kBlack, kBlack}, true, QColor(255, 255, 255), QColor(240, 240, 236), CourtFrame::Plain},
    {23, "four colours, large index", {kRed, kBlue, kGreen, kBlack}, true, QColor(255, 253, 244), QColor(238, 244, 236), CourtFrame::Plain},
    {24, "four colours on cream, gilded courts", {kRed, kBlue, kGreen, kBlack}, false, QColor(252, 246, 228), QColor(248, 234, 200), CourtFrame::Gilded},
    {25, "large index, gilded courts", {kRed, kRed, kBlack, kBlack}, true, QColor(255, 255, 255), QColor(250, 240, 210), CourtFrame::Gilded},
    {26, "large index on blue-grey", {QColor(190, 20, 40), QColor(190, 20, 40), QColor(20, 30, 60), QColor(20, 30, 60)}, true, QColor(236, 241, 247), QColor(220, 229, 240), CourtFrame::Shield},
    {27, "large index, heraldic courts", {kRed, kRed, kBlack, kBlack}, true, QColor(255, 255, 255), QColor(232, 236, 246), CourtFrame::Shield},
    {40, "four colours, heraldic courts", {kRed, kBlue, kGreen, kBlack}, false, QColor(255, 255, 255), QColor(244, 238, 250), CourtFrame::Shield},
    {45, "four colours, large index on ivory", {QColor(215, 40, 20), QColor(30, 110, 210), QColor(30, 140, 60), kBlack}, true, QColor(255, 250, 236), QColor(250, 236, 220), CourtFrame::Gilded},
};

// Draws a suit in a unit square: 0 a heart, 1 a diamond, 2 a club, and any other value a spade.
// Winding fill makes the club's overlapping circles and stem fill as one solid shape without
// holes.
QPainterPath SuitShape(int suit) {
  QPainterPath p;
  p.setFillRule(Qt::WindingFill);
  switch (suit) {
    case 0:
      p.moveTo(0.5, 0.95);
      p.cubicTo(0.1, 0.62, -0.05, 0.38, 0.12, 0.18);
      p.cubicTo(0.26, 0.02, 0.45, 0.08, 0.5, 0.26);
      p.cubicTo(0.55, 0.08, 0.74, 0.02, 0.88, 0.18);
      p.cubicTo(1.05, 0.38, 0.9, 0.62, 0.5, 0.95);
      break;
    case 1:
      p.moveTo(0.5, 0.02);
      p.quadTo(0.66, 0.3, 0.86, 0.5);
      p.quadTo(0.66, 0.7, 0.5, 0.98);
      p.quadTo(0.34, 0.7, 0.14, 0.5);
      p.quadTo(0.34, 0.3, 0.5, 0.02);
      break;
    case 2:
      p.addEllipse(QPointF(0.5, 0.27), 0.21, 0.21);
      p.addEllipse(QPointF(0.27, 0.57), 0.21, 0.21);
      p.addEllipse(QPointF(0.73, 0.57), 0.21, 0.21);
      p.moveTo(0.46, 0.5);
      p.quadTo(0.45, 0.85, 0.3, 0.97);
      p.lineTo(0.7, 0.97);
      p.quadTo(0.55, 0.85, 0.54, 0.5);
      p.closeSubpath();
      break;
    default:
      p.moveTo(0.5, 0.03);
      p.cubicTo(0.3, 0.3, 0.0, 0.42, 0.1, 0.65);
      p.cubicTo(0.2, 0.82, 0.4, 0.78, 0.47, 0.66);
      p.quadTo(0.45, 0.86, 0.3, 0.97);
      p.lineTo(0.7, 0.97);
      p.quadTo(0.55, 0.86, 0.53, 0.66);
      p.cubicTo(0.6, 0.78, 0.8, 0.82, 0.9, 0.65);
      p.cubicTo(1.0, 0.42, 0.7, 0.3, 0.5, 0.03);
      break;
  }
  return p;
}

// The shape is moved so that its centre sits at centre before turning, so a turned pip stays in
// the same place. The unit shape is scaled to size × size.
void Pip(QPainter& p, int suit, const QColor& ink, QPointF centre, double size, bool upsideDown) {
  p.save();
  p.translate(centre);
  if (upsideDown) p.rotate(180);
  p.translate(-size / 2, -size / 2);
  p.scale(size, size);
  p.fillPath(SuitShape(suit), ink);
  p.restore();
}

constexpr const char* kRankText[] = {"9", "10", "J", "Q", "K", "A"};

// The text is laid out at 100 pixels, then scaled evenly so its bounding box is exactly height
// tall, with its top-left corner at the origin.
QPainterPath TextOutline(const QString& text, double height, bool condensed) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setBold(true);
  font.setPixelSize(100);
  if (condensed) font.setStretch(QFont::Condensed);
  QPainterPath path;
  path.addText(0, 0, font, text);
  const QRectF b = path.boundingRect();
  QTransform t;
  t.scale(height / b.height(), height / b.height());
  t.translate(-b.left(), -b.top());
  return t.map(path);
}

// Rank above suit, centred on a column in the top-left corner; drawn again turned round.
void Index(QPainter& p, const OwnDeckStyle& s, int suit, int rank) {
  // The large index uses a 38-pixel rank and a 26-pixel sign, against 20 and 16 for the normal
  // index.
  const double rankH = s.largeIndex ? 38 : 20, signSize = s.largeIndex ? 26 : 16;
  const double column = s.largeIndex ? 22 : 16, top = s.largeIndex ? 8 : 9;
  // Rank 1 ("10") is set in a condensed face because it has two digits.
  QPainterPath text = TextOutline(QString::fromLatin1(kRankText[rank]), rankH, rank == 1);
  const double maxWidth = s.largeIndex ? 36 : 24;
  // A rank that is too wide is squeezed only across, so its height stays the same.
  if (text.boundingRect().width() > maxWidth) {
    QTransform squeeze;
    squeeze.scale(maxWidth / text.boundingRect().width(), 1);
    text = squeeze.map(text);
  }
  text.translate(column - text.boundingRect().width() / 2, top);
  for (int turn = 0; turn < 2; ++turn) {
    p.save();
    if (turn == 1) {
      // Translating by the card size and then turning 180 degrees maps (x, y) to (kW - x, kH - y).
      // This puts the second copy in the opposite corner.
      p.translate(kW, kH);
      p.rotate(180);
    }
    p.fillPath(text, s.ink[std::size_t(suit)]);
    // The sign sits 4 pixels below the rank, centred on the same column.
    Pip(p, suit, s.ink[std::size_t(suit)], QPointF(column, top + rankH + 4 + signSize / 2), signSize, false);
    p.restore();
  }
}

// The corners of the pip grid. The large index gets a narrower grid so the pips stay clear of the
// wider corner index.
QRectF PipArea(const OwnDeckStyle& s) {
  return s.largeIndex ? QRectF(50, 34, 46, 130) : QRectF(38, 30, 70, 138);
}

void Pips(QPainter& p, const OwnDeckStyle& s, int suit, int rank) {
  const QRectF a = PipArea(s);
  const double size = s.largeIndex ? 20 : 24;
  const QColor ink = s.ink[std::size_t(suit)];
  auto at = [&](double fx, double fy) {
    // Pips in the lower half are turned upside down. The centre pip at fy = 0.5 is not turned.
    Pip(p, suit, ink, QPointF(a.left() + fx * a.width(), a.top() + fy * a.height()), size, fy > 0.5);
  };
  // Eight pips in four rows down both sides. Rank 0 adds one centre pip for nine, and rank 1 adds
  // two at 1/6 and 5/6 for ten.
  for (double fy : {0.0, 1.0 / 3, 2.0 / 3, 1.0}) {
    at(0, fy);
    at(1, fy);
  }
  if (rank == 0) {
    at(0.5, 0.5);
  } else {
    at(0.5, 1.0 / 6);
    at(0.5, 5.0 / 6);
  }
}

void Ace(QPainter& p, const OwnDeckStyle& s, int suit) {
  const QColor ink = s.ink[std::size_t(suit)];
  const QPointF c(kW / 2, kH / 2);
  // The ace sign is 62 units, or 50 with the large index. A faint ring at 0.78 of that size
  // surrounds it, and gilded sets add a gold ring at 0.86.
  const double size = s.largeIndex ? 50 : 62;
  QColor ring = ink;
  ring.setAlpha(70);
  p.setPen(QPen(ring, 1.6));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, size * 0.78, size * 0.78);
  if (s.frame == CourtFrame::Gilded) {
    p.setPen(QPen(kGold, 1.2));
    p.drawEllipse(c, size * 0.86, size * 0.86);
  }
  Pip(p, suit, ink, c, size, false);
}

// The crown in a unit square: five points, three ball tips and a band along the bottom.
QPainterPath Crown() {
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  path.moveTo(0.05, 0.8);
  path.lineTo(0.0, 0.25);
  path.lineTo(0.27, 0.52);
  path.lineTo(0.5, 0.08);
  path.lineTo(0.73, 0.52);
  path.lineTo(1.0, 0.25);
  path.lineTo(0.95, 0.8);
  path.closeSubpath();
  for (QPointF tip : {QPointF(0.0, 0.22), QPointF(0.5, 0.06), QPointF(1.0, 0.22)}) path.addEllipse(tip, 0.07, 0.07);
  path.addRect(QRectF(0.05, 0.84, 0.9, 0.12));
  return path;
}

QPainterPath Tiara() {
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  path.moveTo(0.0, 0.9);
  path.cubicTo(0.1, 0.45, 0.3, 0.3, 0.5, 0.28);
  path.cubicTo(0.7, 0.3, 0.9, 0.45, 1.0, 0.9);
  path.lineTo(0.86, 0.9);
  path.cubicTo(0.78, 0.6, 0.64, 0.5, 0.5, 0.5);
  path.cubicTo(0.36, 0.5, 0.22, 0.6, 0.14, 0.9);
  path.closeSubpath();
  for (double t : {0.12, 0.3, 0.7, 0.88}) {
    // The jewels follow a sine arch from 0.9 at the ends up to about 0.32 in the middle.
    const double x = t, y = 0.9 - std::sin(t * M_PI) * 0.58;
    path.addEllipse(QPointF(x, y - 0.06), 0.05, 0.05);
  }
  return path;
}

// The cap is a dome with a brim and a feather rising to the top-right corner.
QPainterPath Cap() {
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  path.moveTo(0.1, 0.85);
  path.cubicTo(0.1, 0.4, 0.9, 0.4, 0.9, 0.85);
  path.closeSubpath();
  path.addRect(QRectF(0.05, 0.82, 0.9, 0.12));
  // The feather.
  path.moveTo(0.55, 0.55);
  path.cubicTo(0.7, 0.2, 0.95, 0.05, 1.0, 0.0);
  path.cubicTo(0.95, 0.2, 0.8, 0.45, 0.62, 0.6);
  path.closeSubpath();
  return path;
}

// The shield has a straight top and straight sides down to 55% of its height, then two curves that
// meet in a point at the bottom centre.
QPainterPath ShieldOutline(const QRectF& r) {
  QPainterPath path;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right(), r.top());
  path.lineTo(r.right(), r.top() + r.height() * 0.55);
  path.cubicTo(r.right(), r.bottom() - r.height() * 0.15, r.center().x() + r.width() * 0.2, r.bottom(),
               r.center().x(), r.bottom());
  path.cubicTo(r.center().x() - r.width() * 0.2, r.bottom(), r.left(), r.bottom() - r.height() * 0.15,
               r.left(), r.top() + r.height() * 0.55);
  path.closeSubpath();
  return path;
}

// One half of a court: the emblem of the rank with a suit sign at its foot.
void CourtHalf(QPainter& p, const OwnDeckStyle& s, int suit, int rank, const QRectF& half) {
  const QColor ink = s.ink[std::size_t(suit)];
  // The emblem takes the middle 60% of the half's width, from 10% to 55% of its height. The suit
  // sign below it is centred at 78% of the height and is 30% of the height in size.
  const QRectF emblem(half.center().x() - half.width() * 0.3, half.top() + half.height() * 0.1,
                      half.width() * 0.6, half.height() * 0.45);
  // Rank 2 gets the cap, rank 3 the tiara, and any other rank the crown.
  const QPainterPath shape = rank == 2 ? Cap() : rank == 3 ? Tiara() : Crown();
  QTransform t;
  t.translate(emblem.left(), emblem.top());
  t.scale(emblem.width(), emblem.height());
  const QPainterPath mapped = t.map(shape);
  // The cap is filled in the suit ink, while the tiara and crown are gilded.
  p.fillPath(mapped, rank == 2 ? ink : kGold);
  p.strokePath(mapped, QPen(ink.darker(130), 1.0));
  if (rank == 4) {
    // Jewels on the king's band.
    for (double fx : {0.3, 0.5, 0.7})
      p.fillPath([&] {
        QPainterPath j;
        j.addEllipse(QPointF(emblem.left() + fx * emblem.width(), emblem.top() + 0.9 * emblem.height()), 2.2, 2.2);
        return j;
      }(), ink);
  } else if (rank == 3) {
    Pip(p, suit, ink, QPointF(emblem.center().x(), emblem.top() + emblem.height() * 0.38), emblem.height() * 0.34, false);
  }
  const double sign = half.height() * 0.3;
  Pip(p, suit, ink, QPointF(half.center().x(), half.top() + half.height() * 0.78), sign, false);
}

void Court(QPainter& p, const OwnDeckStyle& s, int suit, int rank) {
  const QColor ink = s.ink[std::size_t(suit)];
  // The panel is narrower with the large index so it starts at x = 44, clear of the corner index,
  // which can reach x = 40.
  const QRectF panel = s.largeIndex ? QRectF(44, 22, 58, 154) : QRectF(30, 22, 86, 154);
  QPainterPath outline;
  if (s.frame == CourtFrame::Shield) {
    outline.addRoundedRect(panel, 6, 6);
  } else {
    outline.addRect(panel);
  }
  p.fillPath(outline, s.courtField);
  // Only the top half is laid out. The second pass draws it again turned 180 degrees about the
  // card centre, which fills the bottom half.
  const QRectF top(panel.left(), panel.top(), panel.width(), panel.height() / 2);
  for (int turn = 0; turn < 2; ++turn) {
    p.save();
    if (turn == 1) {
      p.translate(kW, kH);
      p.rotate(180);
    }
    if (s.frame == CourtFrame::Shield) {
      const QRectF shield = top.adjusted(top.width() * 0.12, 6, -top.width() * 0.12, -4);
      const QPainterPath sp = ShieldOutline(shield);
      p.fillPath(sp, Qt::white);
      p.strokePath(sp, QPen(kGold, 1.6));
      CourtHalf(p, s, suit, rank, shield.adjusted(2, 2, -2, -6));
    } else {
      CourtHalf(p, s, suit, rank, top.adjusted(2, 2, -2, -2));
    }
    p.restore();
  }
  p.setPen(QPen(ink, 0.8));
  // A thin line divides the two halves across the middle of the card.
  p.drawLine(QPointF(panel.left() + 6, kH / 2), QPointF(panel.right() - 6, kH / 2));
  if (s.frame == CourtFrame::Gilded) {
    p.strokePath(outline, QPen(kGold, 2.4));
    QPainterPath inner;
    inner.addRect(panel.adjusted(3, 3, -3, -3));
    p.strokePath(inner, QPen(kGold, 0.8));
  } else {
    p.strokePath(outline, QPen(ink, 1.4));
  }
}

}  // namespace

// Searches the table by set number and returns nullptr when the set has no design here.
const OwnDeckStyle* OwnDeck(int cardSet) {
  for (const OwnDeckStyle& s : kStyles)
    if (s.set == cardSet) return &s;
  return nullptr;
}

std::array<int, 11> OwnDeckSets() {
  std::array<int, 11> sets{};
  // This check ties the array size of 11 to the table, so adding or removing a style will not
  // compile until both match.
  static_assert(std::size(kStyles) == 11);
  for (std::size_t i = 0; i < sets.size(); ++i) sets[i] = kStyles[i].set;
  return sets;
}

// Ranks 0 to 5 stand for nine, ten, jack, queen, king and ace, following kRankText. The index is
// drawn last so it lies on top. The two scale factors differ when the box's shape differs from 146
// x 198.
void DrawOwnCard(QPainter& p, const OwnDeckStyle& style, int suit, int rank, const QRectF& box) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(box.topLeft());
  p.scale(box.width() / kW, box.height() / kH);
  QPainterPath card;
  // The 0.75 inset keeps the 1.2-wide border, which reaches 0.6 outside the path, inside the box.
  card.addRoundedRect(QRectF(0.75, 0.75, kW - 1.5, kH - 1.5), 9, 9);
  p.fillPath(card, style.ground);
  p.strokePath(card, QPen(QColor(90, 90, 90), 1.2));
  if (rank <= 1) {
    Pips(p, style, suit, rank);
  } else if (rank == 5) {
    Ace(p, style, suit);
  } else {
    Court(p, style, suit, rank);
  }
  Index(p, style, suit, rank);
  p.restore();
}

QImage OwnCardImage(const OwnDeckStyle& style, int suit, int rank, int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  // A transparent start leaves the area outside the rounded corners clear.
  image.fill(Qt::transparent);
  QPainter p(&image);
  DrawOwnCard(p, style, suit, rank, QRectF(0, 0, width, height));
  return image;
}

QByteArray OwnCardSvg(const OwnDeckStyle& style, int suit, int rank, int width, int height) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(QSize(width, height));
  // The view box matches the size, so one SVG unit equals one pixel and the drawing box maps
  // straight onto it.
  svg.setViewBox(QRect(0, 0, width, height));
  {
    // The painter ends at the brace, so the generator has finished the document before the buffer
    // is read.
    QPainter p(&svg);
    DrawOwnCard(p, style, suit, rank, QRectF(0, 0, width, height));
  }
  return buffer.data();
}

}  // namespace artgen
