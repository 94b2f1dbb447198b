// Table pictures: the felt background, score boards, panel frames, speech plates, markers.
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>
#include <functional>

#include "art.h"

namespace artgen {
namespace {

// Draws a design-size picture at factor k for crisp big variants.
QImage Scaled(int w, int h, double k, const std::function<void(QPainter&)>& draw) {
  // The image is k times the design size and the painter is scaled by k, so draw always works in
  // design units; for example a 155 x 95 board at k = 2 becomes a 310 x 190 image.
  QImage image = NewImage(qRound(w * k), qRound(h * k));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.scale(k, k);
  draw(p);
  // The painter is ended before the image is returned so that all drawing has reached it.
  p.end();
  return image;
}

QImage Felt(int w, int h, unsigned seed) {
  Noise noise(seed);
  // Low-frequency mottling: a coarse random grid smoothly enlarged.
  QImage coarse(w / 38 + 2, h / 38 + 2, QImage::Format_Grayscale8);
  for (int y = 0; y < coarse.height(); ++y)
    for (int x = 0; x < coarse.width(); ++x) coarse.scanLine(y)[x] = uchar(96 + noise.Next() * 64);
  // Smooth enlargement turns the grid cells into soft blotches that vary slowly across the cloth.
  const QImage mottle = coarse.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QImage image(w, h, QImage::Format_RGB32);
  const double cx = w / 2.0, cy = h / 2.0;
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    const uchar* m = mottle.constScanLine(y);
    for (int x = 0; x < w; ++x) {
      // dx and dy run from -1 at the left or top edge to 1 at the right or bottom edge.
      const double dx = (x - cx) / cx, dy = (y - cy) / cy;
      // The vignette is 1 at the centre and 1 - 0.28 * 2 / 2 = 0.72 at the corners, so the felt
      // darkens towards them.
      const double vignette = 1.0 - 0.28 * (dx * dx + dy * dy) / 2;
      // Per-pixel noise plus the mottle's offset from mid-grey makes a small factor around zero
      // that lightens or darkens the pixel.
      const double grain = (noise.Next() - 0.5) * 0.16 + (m[x] - 128) / 128.0 * 0.12;
      const double k = vignette * (1 + grain);
      // The base green (14, 112, 44) is scaled by k, and each channel is clamped to 0..255 in case
      // the grain pushes it out of range.
      line[x] = qRgb(qBound(0, int(14 * k), 255), qBound(0, int(112 * k), 255), qBound(0, int(44 * k), 255));
    }
  }
  // Faint diagonal fibres.
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // One fibre is drawn per 900 pixels: 760 x 500 gives 422 fibres.
  const int fibres = w * h / 900;
  for (int i = 0; i < fibres; ++i) {
    const double x = noise.Next() * w, y = noise.Next() * h, len = 2 + noise.Next() * 5;
    const double a = noise.Next() * 6.283;
    // Both pen colours are almost transparent (alpha 22 or 26), so a fibre only slightly lightens
    // or darkens the cloth.
    p.setPen(QPen(noise.Next() < 0.5 ? QColor(120, 200, 130, 22) : QColor(0, 30, 0, 26), 0.8));
    p.drawLine(QPointF(x, y), QPointF(x + std::cos(a) * len, y + std::sin(a) * len));
  }
  return image;
}

// The picture at factor k and its vector source at the design size.
void SaveDrawn(Output& out, const QString& name, int w, int h, double k,
               const std::function<void(QPainter&)>& draw) {
  // The raster at factor k and the vector at the design size come from the same draw function, so
  // the two outputs stay in step.
  out.Save(name, Scaled(w, h, k, draw));
  out.SaveVector(name, QSizeF(w, h), draw);
}

const QColor kGold(196, 160, 70);
const QColor kParchment(250, 243, 222);

void Inset(QPainter& p, const QRectF& r, double radius) {
  // The top edge is darker, reaches plain parchment a quarter of the way down and ends slightly
  // lighter, which makes the panel look recessed into the plate.
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, kParchment.darker(112));
  g.setColorAt(0.25, kParchment);
  g.setColorAt(1, kParchment.lighter(103));
  p.setPen(QPen(QColor(90, 60, 20), 1));
  p.setBrush(g);
  p.drawRoundedRect(r, radius, radius);
}

void ScoreBoard(QPainter& p) {
  DrawPlate(p, QRectF(0, 0, 155, 95), QColor(110, 24, 34), kGold, 9, 4);
  // The left column spans x 9..97 and the right column x 103..146, leaving 6-unit gutters inside
  // the 155 x 95 plate.
  Inset(p, QRectF(9, 9, 88, 52), 6);      // card points (large number)
  Inset(p, QRectF(103, 9, 43, 36), 5);    // game points
  Inset(p, QRectF(103, 50, 43, 36), 5);   // game points of the last deal
  Inset(p, QRectF(9, 66, 88, 20), 5);     // hand marker place
}

void PanelFrame(QPainter& p, double w, double h) {
  DrawPlate(p, QRectF(0, 0, w, h), QColor(60, 40, 20), kGold, 10, 5);
  // The parchment sits 8 units inside the plate on each side; a 120 x 150 frame gives 104 x 134.
  const QRectF inner(8, 8, w - 16, h - 16);
  Inset(p, inner, 6);
  // Fine gold rule and corner dots inside the parchment.
  p.setPen(QPen(kGold.darker(120), 0.8));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(inner.adjusted(3, 3, -3, -3), 4, 4);
  p.setPen(Qt::NoPen);
  p.setBrush(kGold.darker(110));
  // Each dot lies 7 units in from a corner of the parchment, inside the gold rule that is inset by
  // 3.
  for (QPointF c : {inner.topLeft() + QPointF(7, 7), inner.topRight() + QPointF(-7, 7),
                    inner.bottomLeft() + QPointF(7, -7), inner.bottomRight() + QPointF(-7, -7)})
    p.drawEllipse(c, 1.8, 1.8);
}

void SpeechPlate(QPainter& p, const QColor& body) {
  DrawPlate(p, QRectF(0, 0, 160, 22), body, body.lighter(170), 8, 2);
}

void HandUp(QPainter& p) {
  // A gold badge with a hand, index finger up: this team holds the lead.
  QRadialGradient disc(QPointF(13, 11), 18);
  disc.setColorAt(0, QColor(255, 236, 160));
  disc.setColorAt(0.75, kGold);
  disc.setColorAt(1, kGold.darker(150));
  p.setPen(QPen(QColor(80, 50, 10), 1.2));
  p.setBrush(disc);
  p.drawEllipse(QRectF(1, 1, 30, 30));
  QPainterPath hand;
  hand.addRoundedRect(QRectF(11, 14, 12, 10), 3.5, 3.5);    // palm
  hand.addRoundedRect(QRectF(14.2, 4, 4.6, 13), 2.3, 2.3);  // index finger
  hand.addRoundedRect(QRectF(7, 15, 7, 4.2), 2, 2);         // thumb
  // Winding fill followed by simplified() merges the overlapping palm, finger and thumb into one
  // outline, so no inner seams are stroked.
  hand.setFillRule(Qt::WindingFill);
  p.setPen(QPen(QColor(60, 30, 10), 1.1));
  p.setBrush(QColor(255, 252, 242));
  p.drawPath(hand.simplified());
  p.setPen(QPen(QColor(150, 120, 90), 0.8));
  for (double x : {18.8, 21.0}) p.drawLine(QPointF(x, 16), QPointF(x, 19.5));
  p.setPen(QPen(QColor(150, 25, 30), 2));
  p.drawLine(QPointF(11.5, 25), QPointF(22.5, 25));  // cuff
}

void SuitFrame(QPainter& p, const QColor& colour) {
  DrawPlate(p, QRectF(0, 0, 72, 72), colour, kGold, 10, 5);
  // The highlight is centred a little above the middle of the 72 x 72 frame.
  QRadialGradient g(QPointF(36, 32), 34);
  g.setColorAt(0, QColor(255, 253, 245));
  g.setColorAt(1, QColor(228, 218, 196));
  p.setPen(QPen(colour.darker(160), 1.2));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(10, 10, 52, 52), 6, 6);
}

}  // namespace

void DrawTableArt(Output& out) {
  // The two felt sizes use different seeds, so the large one is its own texture and not an
  // enlarged copy; the JPEG qualities are 88 and 86.
  out.SaveJpeg("FonG", Felt(760, 500, 7), 88);
  out.SaveJpeg("FonGB", Felt(1520, 1000, 11), 86);
  // Each Sm/Bg pair is the same design saved at factor 1 and at factor 2.
  SaveDrawn(out, "TabloSm", 155, 95, 1, ScoreBoard);
  SaveDrawn(out, "TabloBg", 155, 95, 2, ScoreBoard);
  SaveDrawn(out, "RamkaBBSm", 120, 150, 1, [](QPainter& p) { PanelFrame(p, 120, 150); });
  SaveDrawn(out, "RamkaBBBg", 120, 150, 2, [](QPainter& p) { PanelFrame(p, 120, 150); });
  SaveDrawn(out, "RamkaERSm", 150, 80, 1, [](QPainter& p) { PanelFrame(p, 150, 80); });
  SaveDrawn(out, "RamkaERBg", 150, 80, 2, [](QPainter& p) { PanelFrame(p, 150, 80); });
  const struct {
    const char* name;
    QColor body;
  } plates[] = {{"SPBlue", QColor(28, 70, 170)},
                {"SPGreen", QColor(24, 120, 44)},
                {"SPRed", QColor(168, 26, 30)},
                {"SPYellow", QColor(176, 132, 0)},
                {"SPFiolet", QColor(112, 40, 150)}};
  for (const auto& plate : plates) {
    const QColor body = plate.body;
    SaveDrawn(out, plate.name, 160, 22, 1, [&](QPainter& p) { SpeechPlate(p, body); });
    // The "B" name is the same plate at double size.
    SaveDrawn(out, QString(plate.name) + "B", 160, 22, 2, [&](QPainter& p) { SpeechPlate(p, body); });
  }
  SaveDrawn(out, "Hand_Up", 32, 32, 1, HandUp);
  SaveDrawn(out, "GMRed", 72, 72, 1, [](QPainter& p) { SuitFrame(p, QColor(160, 24, 30)); });
  SaveDrawn(out, "GMBlue", 72, 72, 1, [](QPainter& p) { SuitFrame(p, QColor(28, 52, 140)); });
}

}  // namespace artgen
