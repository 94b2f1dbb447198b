// Count dialog pictures: one arched niche per kind of game (local club, online account, LAN game,
// online table) with its emblem.
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <functional>

#include "art.h"

namespace artgen {
namespace {

constexpr double kPi = 3.14159265358979;
// Every count picture is 120 x 150, and all figure coordinates below are absolute within it.
constexpr int kW = 120, kH = 150;
const QColor kGold(214, 170, 60);
const QColor kIvory(245, 238, 215);

// The straight sides run from y 146 up to 52 and are joined by a cubic arch whose control points
// at y 10 round the top. The path is drawn twice, first with a 4-wide gold pen, then with a 1-wide
// dark pen on the same line, leaving a thin dark core inside the gold rim.
void Niche(QPainter& p, const QColor& tone) {
  QPainterPath niche;
  niche.moveTo(5, kH - 4);
  niche.lineTo(5, 52);
  niche.cubicTo(5, 10, kW - 5, 10, kW - 5, 52);
  niche.lineTo(kW - 5, kH - 4);
  niche.closeSubpath();
  // The gradient is centred at (60, 75) with radius 90: light in the middle, darker toward the
  // arch and the corners.
  QRadialGradient g(QPointF(kW / 2.0, kH / 2.0), 90);
  g.setColorAt(0, tone.lighter(150));
  g.setColorAt(1, tone.darker(170));
  p.setPen(QPen(kGold, 4));
  p.setBrush(g);
  p.drawPath(niche);
  p.setPen(QPen(QColor(80, 50, 10), 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(niche);
}

// A small card: ivory face with a suit sign, or a red patterned back.
void SmallCard(QPainter& p, const QRectF& r, double angle, Suit suit, bool face) {
  // The card is drawn about its own centre: the painter is translated and rotated, then a
  // rectangle centred on the origin is drawn, so angle turns the card in place. save/restore hands
  // the caller back its transform and pens.
  p.save();
  p.translate(r.center());
  p.rotate(angle);
  const QRectF c(-r.width() / 2, -r.height() / 2, r.width(), r.height());
  p.setPen(QPen(QColor(60, 40, 20), 1));
  p.setBrush(face ? kIvory : QColor(150, 25, 35));
  p.drawRoundedRect(c, 3, 3);
  if (face) {
    // The suit sign is a centred square 60% of the card width.
    const double side = r.width() * 0.6;
    DrawSuit(p, suit, QRectF(-side / 2, -side / 2, side, side), SuitColour(suit));
  } else {
    p.setPen(QPen(kGold, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(c.adjusted(3, 3, -3, -3), 2, 2);
    // The back shows an inset frame and two diagonals forming an X.
    p.drawLine(c.topLeft() + QPointF(3, 3), c.bottomRight() - QPointF(3, 3));
    p.drawLine(c.topRight() + QPointF(-3, 3), c.bottomLeft() + QPointF(3, -3));
  }
  p.restore();
}

// The gradient's centre is offset up-left by 0.35 r and its radius is 1.4 r, so the light side is
// top-left.
void Globe(QPainter& p, QPointF c, double r) {
  QRadialGradient sea(c - QPointF(r * 0.35, r * 0.35), r * 1.4);
  sea.setColorAt(0, QColor(120, 190, 250));
  sea.setColorAt(1, QColor(20, 60, 140));
  p.setPen(QPen(QColor(10, 30, 70), 1.2));
  p.setBrush(sea);
  p.drawEllipse(c, r, r);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(230, 240, 255, 170), 1));
  // Ellipses 0.35 r and 0.7 r wide at full height r, together with the vertical line, form the
  // meridians.
  for (double k : {0.35, 0.7}) p.drawEllipse(c, r * k, r);  // meridians
  p.drawLine(c - QPointF(0, r), c + QPointF(0, r));
  for (double y : {-0.5, 0.0, 0.5}) {  // parallels
    // Each parallel spans the circle's chord at that height. For y = 0.5, half = r * sqrt(0.75),
    // about 31.2 when r = 36.
    const double half = r * std::sqrt(1 - y * y);
    p.drawLine(c + QPointF(-half, y * r), c + QPointF(half, y * r));
  }
}

// The figure is clipped to a circle 1.5 units inside the badge, so the shoulder curve, which
// reaches the badge's bottom edge, stops at the ring instead of crossing it.
void Person(QPainter& p, QPointF c, double r, const QColor& body) {
  // A gold-ringed badge with a head-and-shoulders outline.
  p.setPen(QPen(kGold.darker(130), 2.5));
  p.setBrush(kIvory);
  p.drawEllipse(c, r, r);
  QPainterPath figure;
  figure.addEllipse(c + QPointF(0, -r * 0.32), r * 0.3, r * 0.3);
  figure.moveTo(c + QPointF(-r * 0.66, r));
  figure.cubicTo(c + QPointF(-r * 0.66, r * 0.02), c + QPointF(r * 0.66, r * 0.02),
                 c + QPointF(r * 0.66, r));
  figure.closeSubpath();
  QPainterPath inside;
  inside.addEllipse(c, r - 1.5, r - 1.5);
  p.save();
  p.setClipPath(inside);
  p.setPen(QPen(body.darker(160), 1));
  p.setBrush(body);
  p.drawPath(figure);
  p.restore();
}

// The bezel is 4 units wider than screen on each side, with a neck and foot below it. The glass is
// filled last, with the same dark pen.
void Monitor(QPainter& p, const QRectF& screen, Suit suit) {
  p.setPen(QPen(QColor(30, 30, 35), 1));
  p.setBrush(QColor(70, 72, 80));
  p.drawRoundedRect(screen.adjusted(-4, -4, 4, 4), 3, 3);
  p.drawRect(QRectF(screen.center().x() - 4, screen.bottom() + 4, 8, 6));
  p.drawRoundedRect(QRectF(screen.center().x() - 14, screen.bottom() + 10, 28, 4), 2, 2);
  QLinearGradient glass(screen.topLeft(), screen.bottomRight());
  glass.setColorAt(0, QColor(40, 120, 60));
  glass.setColorAt(1, QColor(10, 60, 25));
  p.setBrush(glass);
  p.drawRect(screen);
  // The on-screen card is 78% of the screen height, with width 0.72 of that: for the 30-high
  // screens used here, 23.4 x about 16.8.
  const double h = screen.height() * 0.78, w = h * 0.72;
  SmallCard(p, QRectF(screen.center().x() - w / 2, screen.center().y() - h / 2, w, h), 0, suit, true);
}

// The two backs, tilted -30 and 30 degrees, are drawn first so the shield covers their inner
// parts.
void Club(QPainter& p) {
  Niche(p, QColor(20, 100, 40));
  SmallCard(p, QRectF(16, 60, 34, 48), -30, Suit::Hearts, false);
  SmallCard(p, QRectF(70, 60, 34, 48), 30, Suit::Spades, false);
  DrawShield(p, QRectF(28, 40, 64, 80));
}

void Account(QPainter& p) {
  Niche(p, QColor(25, 40, 120));
  Globe(p, QPointF(60, 68), 36);
  Person(p, QPointF(84, 112), 20, QColor(170, 25, 35));
}

// The cable is drawn before the monitors; its ends, at (42, 88) and (80, 96), are then hidden
// under the first monitor's foot and the second monitor's screen.
void Lan(QPainter& p) {
  Niche(p, QColor(10, 100, 105));
  // The cable between the two computers.
  QPainterPath cable;
  cable.moveTo(42, 88);
  cable.cubicTo(42, 108, 80, 76, 80, 96);
  p.setPen(QPen(QColor(240, 200, 80), 3, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(cable);
  Monitor(p, QRectF(20, 44, 44, 30), Suit::Hearts);
  Monitor(p, QRectF(58, 96, 44, 30), Suit::Spades);
}

// Chairs stand 40 units from the centre at 0, 90, 180 and 270 degrees. The table disc of radius 32
// then covers their inner parts.
void Table(QPainter& p) {
  Niche(p, QColor(90, 25, 110));
  const QPointF c(60, 94);
  // Four chairs around a round table, seen from above.
  p.setPen(QPen(QColor(50, 25, 10), 1));
  p.setBrush(QColor(140, 85, 40));
  for (int k = 0; k < 4; ++k) {
    const double a = k * kPi / 2;
    p.drawEllipse(c + QPointF(std::cos(a), std::sin(a)) * 40, 9, 9);
  }
  QRadialGradient felt(c, 34);
  felt.setColorAt(0, QColor(40, 150, 70));
  felt.setColorAt(1, QColor(15, 85, 35));
  p.setPen(QPen(QColor(110, 60, 20), 4));
  p.setBrush(felt);
  p.drawEllipse(c, 32, 32);
  const Suit suits[] = {Suit::Hearts, Suit::Clubs, Suit::Diamonds, Suit::Spades};
  for (int k = 0; k < 4; ++k) {
    // Each card sits 14 units from the centre: k = 0 below, 1 left, 2 above, 3 right, rotated by k
    // * 90 degrees.
    const double a = k * kPi / 2 + kPi / 2;
    SmallCard(p, QRectF(c + QPointF(std::cos(a), std::sin(a)) * 14 - QPointF(8, 11), QSizeF(16, 22)),
              k * 90, suits[k], true);
  }
  // A small globe sits in the arch above the table.
  Globe(p, QPointF(60, 32), 13);
}

// The shared wrapper draws into a transparent, antialiased 120 x 150 image. Only bitmaps are saved
// for these pictures, no vectors.
QImage Picture(const std::function<void(QPainter&)>& draw) {
  QImage image = NewImage(kW, kH);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  p.end();
  return image;
}

}  // namespace

void DrawCountArt(Output& out) {
  out.Save("GCountClub", Picture(Club));
  out.Save("GCountAccount", Picture(Account));
  out.Save("GCountLan", Picture(Lan));
  out.Save("GCountTable", Picture(Table));
}

}  // namespace artgen
