// End-of-series pictures: the three result animations, the medal and the place numbers.
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>
#include <functional>

#include "art.h"

namespace artgen {
namespace {

constexpr double kPi = 3.14159265358979;
// Each animation is a strip of 20 frames, each 200 x 160, laid side by side: 4000 x 160 in all.
constexpr int kW = 200, kH = 160, kFrames = 20;

const QColor kGold(222, 178, 60);

// An eight-point star whose points alternate between radius r and 0.28 r every 45 degrees.
void Sparkle(QPainter& p, QPointF c, double r, int alpha) {
  QPainterPath star;
  for (int i = 0; i < 8; ++i) {
    const double a = i * kPi / 4, rr = (i % 2 == 0) ? r : r * 0.28;
    const QPointF pt(c.x() + std::cos(a) * rr, c.y() + std::sin(a) * rr);
    i == 0 ? star.moveTo(pt) : star.lineTo(pt);
  }
  star.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 250, 200, alpha));
  p.drawPath(star);
}

// glint (0 to 1) places the bright stop of a horizontal gradient spanning x 60 to 140. qBound
// keeps it between 0.05 and 0.95, off the end stops at 0 and 1. At glint 0.5 the highlight falls
// at x 100, the cup's centre line.
void Cup(QPainter& p, double glint) {
  QLinearGradient g(60, 0, 140, 0);
  g.setColorAt(0, kGold.darker(160));
  g.setColorAt(qBound(0.05, glint, 0.95), QColor(255, 245, 190));
  g.setColorAt(1, kGold.darker(170));
  const QPen outline(QColor(90, 55, 10), 1.5);
  // The handles use the gradient as a 7-wide round-capped pen. Each handle is half an ellipse: the
  // left one is the left half, the right one the right half.
  p.setPen(QPen(QBrush(g), 7, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(48, 30, 30, 40), 90 * 16, 180 * 16);    // handles
  p.drawArc(QRectF(122, 30, 30, 40), -90 * 16, 180 * 16);
  QPainterPath bowl;
  bowl.moveTo(62, 24);
  bowl.lineTo(138, 24);
  bowl.cubicTo(138, 80, 114, 96, 100, 98);
  bowl.cubicTo(86, 96, 62, 80, 62, 24);
  p.setPen(outline);
  p.setBrush(g);
  p.drawPath(bowl);
  p.drawRect(QRectF(94, 98, 12, 18));
  p.drawRoundedRect(QRectF(76, 116, 48, 10), 3, 3);
  p.drawRoundedRect(QRectF(68, 126, 64, 14), 3, 3);
  DrawSuit(p, Suit::Hearts, QRectF(88, 40, 24, 24), QColor(190, 20, 30), QColor(90, 10, 10));
}

// pulse from 0 to 1 grows the central star's radius from 26 to 30.
void Wreath(QPainter& p, double pulse) {
  p.setPen(Qt::NoPen);
  for (int side = -1; side <= 1; side += 2) {
    for (int i = 0; i < 9; ++i) {
      // Nine leaves per side sit on radius 52 around (100, 78). They start 0.35 rad from straight
      // down and step 0.27 rad, mirrored by side = -1 and 1.
      const double a = kPi / 2 + side * (0.35 + i * 0.27);
      const QPointF c(100 + std::cos(a) * 52, 78 + std::sin(a) * 52);
      p.save();
      p.translate(c);
      // Each leaf is rotated to its position angle plus 60 degrees toward its own side.
      p.rotate(a * 180 / kPi + side * 60);
      QLinearGradient g(-10, 0, 10, 0);
      g.setColorAt(0, QColor(40, 120, 40));
      g.setColorAt(1, QColor(120, 190, 80));
      p.setBrush(g);
      p.drawEllipse(QRectF(-11, -4.5, 22, 9));
      p.restore();
    }
  }
  const double r = 26 + pulse * 4;
  QRadialGradient glow(QPointF(100, 78), r * 1.6);
  glow.setColorAt(0, QColor(255, 240, 160, 180));
  glow.setColorAt(1, QColor(255, 220, 120, 0));
  p.setBrush(glow);
  // A glow disc of radius 1.6 r, fading to transparent, sits behind the star.
  p.drawEllipse(QPointF(100, 78), r * 1.6, r * 1.6);
  QPainterPath star;
  for (int i = 0; i < 10; ++i) {
    // Ten points starting straight up and alternating between r and 0.45 r give a five-pointed
    // star.
    const double a = -kPi / 2 + i * kPi / 5, rr = (i % 2 == 0) ? r : r * 0.45;
    const QPointF pt(100 + std::cos(a) * rr, 78 + std::sin(a) * rr);
    i == 0 ? star.moveTo(pt) : star.lineTo(pt);
  }
  star.closeSubpath();
  QLinearGradient sg(0, 78 - r, 0, 78 + r);
  sg.setColorAt(0, QColor(255, 240, 160));
  sg.setColorAt(1, kGold.darker(130));
  p.setPen(QPen(QColor(110, 70, 10), 1.2));
  p.setBrush(sg);
  p.drawPath(star);
}

void RainCloud(QPainter& p, int frame) {
  // Drops fall in a loop: each frame moves them by a twentieth of the fall.
  p.setPen(QPen(QColor(120, 160, 230, 200), 2, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < 14; ++i) {
    // Stepping 37 modulo 92 spreads the 14 drops over x 56 to 147. For example, i = 3 gives 56 +
    // 111 % 92 = 75.
    const double x = 56 + (i * 37) % 92;
    // Each drop has its own offset i * 0.37. Adding frame / 20 and wrapping at 1 moves it 4 units
    // per frame down an 80-unit fall from y 70. Frame 20 would equal frame 0, so the strip loops
    // without a jump.
    const double phase = std::fmod(i * 0.37 + double(frame) / kFrames, 1.0);
    const double y = 70 + phase * 80;
    p.drawLine(QPointF(x, y), QPointF(x - 2, y + 8));
  }
  QPainterPath cloud;
  cloud.addEllipse(QRectF(40, 34, 50, 40));
  cloud.addEllipse(QRectF(70, 18, 60, 52));
  cloud.addEllipse(QRectF(112, 32, 50, 40));
  cloud.addRoundedRect(QRectF(52, 50, 100, 28), 14, 14);
  // WindingFill makes the overlapping shapes one solid area, and simplified() merges them into one
  // outline, so the pen does not trace the inner overlaps.
  cloud.setFillRule(Qt::WindingFill);
  QLinearGradient g(0, 18, 0, 78);
  g.setColorAt(0, QColor(170, 175, 190));
  g.setColorAt(1, QColor(95, 100, 118));
  p.setPen(QPen(QColor(60, 62, 75), 1.5));
  p.setBrush(g);
  p.drawPath(cloud.simplified());
}

// Each frame is drawn in its own 200-wide slot. translate moves the origin, the clip stops drawing
// from spilling into the neighbouring frames, and restore resets both before the next frame.
QImage Strip(const std::function<void(QPainter&, int)>& draw) {
  QImage strip = NewImage(kW * kFrames, kH);
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing);
  for (int f = 0; f < kFrames; ++f) {
    p.save();
    p.translate(f * kW, 0);
    p.setClipRect(0, 0, kW, kH);
    draw(p, f);
    p.restore();
  }
  p.end();
  return strip;
}

// The picture is 100 x 140. The ribbons are drawn first, so the disc covers their lower ends.
void Medal(QPainter& p) {
  // Ribbon.
  QPainterPath left, right;
  left.moveTo(22, 0);
  left.lineTo(48, 0);
  left.lineTo(62, 70);
  left.lineTo(44, 74);
  left.closeSubpath();
  right.moveTo(78, 0);
  right.lineTo(52, 0);
  right.lineTo(38, 70);
  right.lineTo(56, 74);
  right.closeSubpath();
  p.setPen(QPen(QColor(40, 20, 60), 1));
  p.setBrush(QColor(30, 60, 150));
  p.drawPath(left);
  p.setBrush(QColor(170, 25, 35));
  p.drawPath(right);
  // Disc with a raised rim; the place number sits in its centre (50, 100).
  QRadialGradient g(QPointF(42, 90), 46);
  g.setColorAt(0, QColor(255, 240, 170));
  g.setColorAt(0.7, kGold);
  g.setColorAt(1, kGold.darker(160));
  p.setPen(QPen(QColor(100, 65, 10), 1.5));
  p.setBrush(g);
  p.drawEllipse(QPointF(50, 100), 38, 38);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kGold.darker(140), 2));
  p.drawEllipse(QPointF(50, 100), 31, 31);
  // 24 dots every 15 degrees at radius 34.5, between the outer edge at 38 and the inner ring at
  // 31.
  for (int i = 0; i < 24; ++i) {
    const double a = i * kPi / 12;
    p.drawPoint(QPointF(50 + std::cos(a) * 34.5, 100 + std::sin(a) * 34.5));
  }
}

// FitFont shrinks the 40-pixel bold serif until the number fits 44 x 44, so 10 may come out
// smaller than the single digits.
void Place(QPainter& p, int place) {
  const QString text = QString::number(place);
  const QRectF box(0, 0, 48, 48);
  const QFont font = FitFont(SerifFont(40, true), text, QSizeF(44, 44));
  DrawOutlinedText(p, box, text, font, QColor(150, 20, 30), QColor(255, 245, 210), 1.6);
}

}  // namespace

void DrawEndGameArt(Output& out) {
  // For the Best strip, t runs from 0 to 0.95 across the frames and moves the cup's glint. Each of
  // the five sparkles follows sin(phase * pi), peaking at radius 11 and full opacity, with phases
  // 0.2 apart.
  out.Save("GEndBest", Strip([](QPainter& p, int f) {
             const double t = double(f) / kFrames;
             Cup(p, t);
             for (int s = 0; s < 5; ++s) {
               const double phase = std::fmod(t + s * 0.2, 1.0);
               // The sparkle centres are at x 40, 70, 100, 130 and 160, with y cycling through 20,
               // 60 and 100.
               const QPointF c(40 + s * 30, 20 + (s % 3) * 40);
               Sparkle(p, c, 4 + 7 * std::sin(phase * kPi), int(255 * std::sin(phase * kPi)));
             }
           }),
           kFrames);
  // 0.5 - 0.5 cos gives 0 at frame 0, 1 at frame 10 and back toward 0, so the star swells and
  // shrinks once per loop.
  out.Save("GEndGood", Strip([](QPainter& p, int f) { Wreath(p, 0.5 - 0.5 * std::cos(2 * kPi * f / kFrames)); }),
           kFrames);
  out.Save("GEndBads", Strip([](QPainter& p, int f) { RainCloud(p, f); }), kFrames);
  QImage medal = NewImage(100, 140);
  {
    QPainter p(&medal);
    p.setRenderHint(QPainter::Antialiasing);
    Medal(p);
  }
  out.Save("GMedal", medal);
  for (int place = 1; place <= 10; ++place) {
    QImage image = NewImage(48, 48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Place(p, place);
    p.end();
    // The place is padded to two digits: GPlace01 to GPlace10.
    out.Save(QString("GPlace%1").arg(place, 2, 10, QChar('0')), image);
  }
}

}  // namespace artgen
