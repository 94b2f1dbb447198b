// Output folder, fonts, suit shapes and plate drawing shared by every picture family.
#include "art.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QSvgGenerator>
#include <QTextStream>
#include <cstdio>

namespace artgen {

// Creates the output folder and any missing parents.
Output::Output(QString dir) : dir_(std::move(dir)) { QDir().mkpath(dir_); }

void Output::Save(const QString& name, const QImage& image, int frames) {
  // Frames text goes on a copy, and only when frames exceed one, so the caller's image is
  // unchanged.
  QImage copy = image;
  if (frames > 1) copy.setText("Frames", QString::number(frames));
  QImageWriter writer(dir_ + "/" + name + ".png", "png");
  writer.setQuality(0);  // PNG: the strongest deflate level
  // A failed write is reported and clears ok_, but saving continues.
  if (!writer.write(copy)) {
    std::fprintf(stderr, "artgen: cannot write %s: %s\n", qPrintable(name),
                 qPrintable(writer.errorString()));
    ok_ = false;
  }
}

void Output::SaveVector(const QString& name, const QSizeF& size, const std::function<void(QPainter&)>& draw) {
  // The SVG files go to a "vectors" folder beside the output folder, not inside it: for an output
  // folder "out/png" they land in "out/vectors".
  const QString dir = QFileInfo(dir_).absolutePath() + "/vectors";
  QDir().mkpath(dir);
  QSvgGenerator svg;
  svg.setFileName(dir + "/" + name + ".svg");
  // The SVG size is rounded to whole pixels while the view box keeps the fractional size.
  svg.setSize(size.toSize());
  svg.setViewBox(QRectF(QPointF(0, 0), size));
  QPainter p;
  if (!p.begin(&svg)) {
    std::fprintf(stderr, "artgen: cannot write the vector source of %s\n", qPrintable(name));
    ok_ = false;
    return;
  }
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  p.end();
}

void Output::SaveJpeg(const QString& name, const QImage& image, int quality) {
  QImageWriter writer(dir_ + "/" + name + ".jpg", "jpeg");
  writer.setQuality(quality);
  writer.setOptimizedWrite(true);
  // Converted to RGB32 first, since JPEG has no alpha channel.
  if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) {
    std::fprintf(stderr, "artgen: cannot write %s: %s\n", qPrintable(name),
                 qPrintable(writer.errorString()));
    ok_ = false;
  }
}

// Every suit is built in the unit square and scaled by its caller; simplified() merges overlapping
// pieces, such as the club's three circles, stem and foot, into one outline.
QPainterPath SuitPath(Suit suit) {
  QPainterPath path;
  switch (suit) {
    case Suit::Hearts:
      path.moveTo(0.5, 0.98);
      path.cubicTo(0.38, 0.80, 0.02, 0.62, 0.02, 0.32);
      path.cubicTo(0.02, 0.12, 0.16, 0.02, 0.29, 0.02);
      path.cubicTo(0.40, 0.02, 0.47, 0.09, 0.5, 0.19);
      path.cubicTo(0.53, 0.09, 0.60, 0.02, 0.71, 0.02);
      path.cubicTo(0.84, 0.02, 0.98, 0.12, 0.98, 0.32);
      path.cubicTo(0.98, 0.62, 0.62, 0.80, 0.5, 0.98);
      break;
    case Suit::Diamonds:
      path.moveTo(0.5, 0.0);
      path.quadTo(0.68, 0.27, 0.88, 0.5);
      path.quadTo(0.68, 0.73, 0.5, 1.0);
      path.quadTo(0.32, 0.73, 0.12, 0.5);
      path.quadTo(0.32, 0.27, 0.5, 0.0);
      break;
    case Suit::Clubs:
      path.addEllipse(QPointF(0.5, 0.26), 0.22, 0.22);
      path.addEllipse(QPointF(0.25, 0.56), 0.22, 0.22);
      path.addEllipse(QPointF(0.75, 0.56), 0.22, 0.22);
      path.addRect(QRectF(0.4, 0.3, 0.2, 0.35));
      path.moveTo(0.5, 0.5);
      path.cubicTo(0.52, 0.8, 0.6, 0.9, 0.72, 0.98);
      path.lineTo(0.28, 0.98);
      path.cubicTo(0.4, 0.9, 0.48, 0.8, 0.5, 0.5);
      // Winding fill makes the overlapping club pieces fill as one shape.
      path.setFillRule(Qt::WindingFill);
      break;
    case Suit::Spades:
      path.moveTo(0.5, 0.02);
      path.cubicTo(0.62, 0.2, 0.98, 0.38, 0.98, 0.62);
      path.cubicTo(0.98, 0.80, 0.84, 0.86, 0.72, 0.86);
      path.cubicTo(0.62, 0.86, 0.55, 0.8, 0.52, 0.74);
      path.cubicTo(0.54, 0.86, 0.6, 0.93, 0.72, 0.98);
      path.lineTo(0.28, 0.98);
      path.cubicTo(0.4, 0.93, 0.46, 0.86, 0.48, 0.74);
      path.cubicTo(0.45, 0.8, 0.38, 0.86, 0.28, 0.86);
      path.cubicTo(0.16, 0.86, 0.02, 0.80, 0.02, 0.62);
      path.cubicTo(0.02, 0.38, 0.38, 0.2, 0.5, 0.02);
      break;
  }
  return path.simplified();
}

QColor SuitColour(Suit suit) {
  return (suit == Suit::Hearts || suit == Suit::Diamonds) ? QColor(200, 16, 32) : QColor(20, 20, 28);
}

void DrawSuit(QPainter& p, Suit suit, const QRectF& box, const QColor& fill, const QColor& outline) {
  p.save();
  p.translate(box.topLeft());
  // Scaling by the box maps the unit-square path onto it, which may distort the suit when the box
  // is not square.
  p.scale(box.width(), box.height());
  p.setBrush(fill);
  if (outline.isValid()) {
    QPen pen(outline, 1.5);
    // A cosmetic pen keeps the outline 1.5 pixels wide whatever the box scale.
    pen.setCosmetic(true);
    p.setPen(pen);
  } else {
    p.setPen(Qt::NoPen);
  }
  p.drawPath(SuitPath(suit));
  p.restore();
}

QImage NewImage(int w, int h, const QColor& fill) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(fill);
  return image;
}

static QFont MakeFont(const QString& family, double pixelSize, bool bold) {
  QFont font(family);
  // Rounded to whole pixels and never below 1.
  font.setPixelSize(qMax(1, qRound(pixelSize)));
  font.setBold(bold);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

QFont ComicFont(double pixelSize, bool bold) { return MakeFont("Comic Neue", pixelSize, bold); }
QFont SerifFont(double pixelSize, bool bold) { return MakeFont("Liberation Serif", pixelSize, bold); }
QFont SansFont(double pixelSize, bool bold) { return MakeFont("Liberation Sans", pixelSize, bold); }

// Shrinks one pixel at a time until the text's width and line height fit the box, stopping at 6
// pixels even if it still does not fit; a font whose size was set in points reports pixelSize() −1
// and is returned unchanged.
QFont FitFont(QFont font, const QString& text, const QSizeF& box) {
  while (font.pixelSize() > 6) {
    QFontMetricsF fm(font);
    if (fm.horizontalAdvance(text) <= box.width() && fm.height() <= box.height()) break;
    font.setPixelSize(font.pixelSize() - 1);
  }
  return font;
}

void DrawOutlinedText(QPainter& p, const QRectF& box, const QString& text, const QFont& font,
                      const QColor& fill, const QColor& outline, double outlineWidth) {
  QFontMetricsF fm(font);
  const double w = fm.horizontalAdvance(text);
  // Centred horizontally by advance width; the baseline sits at the box centre plus half of ascent
  // minus descent.
  const QPointF origin(box.center().x() - w / 2, box.center().y() + (fm.ascent() - fm.descent()) / 2);
  QPainterPath path;
  path.addText(origin, font, text);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Painting order: a translucent shadow offset by 0.8 × outline width, then the outline stroked
  // at twice the width so half shows outside the glyphs, then the fill over it.
  p.translate(outlineWidth * 0.8, outlineWidth * 0.8);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 90));
  p.drawPath(path);
  // The shadow offset is undone so the outline and fill line up with the box.
  p.translate(-outlineWidth * 0.8, -outlineWidth * 0.8);
  if (outlineWidth > 0) {
    p.setPen(QPen(outline, outlineWidth * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawPath(path);
  p.restore();
}

void DrawPlate(QPainter& p, const QRectF& r, const QColor& body, const QColor& rim, double radius,
               double rimWidth) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient rimGrad(r.topLeft(), r.bottomLeft());
  rimGrad.setColorAt(0, rim.lighter(150));
  rimGrad.setColorAt(0.5, rim);
  rimGrad.setColorAt(1, rim.darker(170));
  p.setPen(QPen(QColor(0, 0, 0, 140), 1));
  p.setBrush(rimGrad);
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  const QRectF inner = r.adjusted(rimWidth, rimWidth, -rimWidth, -rimWidth);
  QLinearGradient bodyGrad(inner.topLeft(), inner.bottomLeft());
  bodyGrad.setColorAt(0, body.lighter(135));
  bodyGrad.setColorAt(0.45, body);
  bodyGrad.setColorAt(1, body.darker(150));
  p.setPen(QPen(rim.darker(200), 1));
  p.setBrush(bodyGrad);
  // The inner radius shrinks by 0.6 × rim width, e.g. 8 − 0.6 × 5 = 5, and is clamped at zero.
  const double innerRadius = qMax(0.0, radius - rimWidth * 0.6);
  p.drawRoundedRect(inner, innerRadius, innerRadius);
  // A soft gloss over the upper half.
  QLinearGradient gloss(inner.topLeft(), QPointF(inner.left(), inner.center().y()));
  gloss.setColorAt(0, QColor(255, 255, 255, 70));
  gloss.setColorAt(1, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(gloss);
  p.drawRoundedRect(QRectF(inner.left() + 1, inner.top() + 1, inner.width() - 2, inner.height() / 2),
                    innerRadius, innerRadius);
  p.restore();
}

double Noise::Next() {
  // A xorshift step with shifts 13, 17 and 5.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // The low 24 bits divided by 2^24 give a value in [0, 1).
  return (state_ & 0xffffff) / double(0x1000000);
}

}  // namespace artgen
