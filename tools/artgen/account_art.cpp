// The account windows' pictures: the six continents' flag strips (14 x 12 frames, scaled from the
// public-domain flag set in Debian's famfamfam-flag-png), the account-state stars, the profile
// icons, the picture frame and the two default faces.
#include <QFile>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "art.h"
#include "online/countries.h"

namespace artgen {

namespace {

// Each flag becomes a 14 x 12 frame; the source flags are 16 x 11.
constexpr int kFlagW = 14, kFlagH = 12;
const char* kFlagDir = "/usr/share/flags/countries/16x11/";

// Flags the set lacks, drawn from their public descriptions.
QImage DrawnFlag(std::string_view iso) {
  // Drawn at the same 16 x 11 size as the loaded flags, so Flag scales both alike.
  QImage img = NewImage(16, 11, Qt::white);
  QPainter p(&img);
  const QColor red(207, 20, 43);
  // A vertical bar 4 wide and a horizontal bar 3 high cross at the centre, with a 2 x 7 gold bar
  // inside.
  if (iso == "gg") {  // red cross on white, a gold cross inside
    p.fillRect(6, 0, 4, 11, red);
    p.fillRect(0, 4, 16, 3, red);
    p.fillRect(7, 2, 2, 7, QColor(250, 210, 30));
  } else if (iso == "je") {  // red saltire on white
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(red, 2));
    p.drawLine(0, 0, 16, 11);
    p.drawLine(16, 0, 0, 11);
  } else if (iso == "im") {  // red field, a white triskelion mark
    img.fill(red);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1.4));
    for (int k = 0; k < 3; ++k) {
      // Arm k points at k × 120° − 90°, so the first arm goes straight up from (8, 5.5) and the
      // three arms are 3.5 long.
      const double a = k * 2.0944 - 1.5708;
      p.drawLine(QPointF(8, 5.5), QPointF(8 + 3.5 * std::cos(a), 5.5 + 3.5 * std::sin(a)));
    }
  } else {  // "Unknown": a grey flag with a question mark
    img.fill(QColor(200, 200, 205));
    p.setPen(QColor(90, 90, 100));
    p.setFont(SansFont(10, true));
    p.drawText(QRect(0, 0, 16, 11), Qt::AlignCenter, "?");
  }
  return img;
}

// The empty code counts as drawn, so it gets the grey question flag rather than a file lookup.
bool Drawn(std::string_view iso) { return iso.empty() || iso == "gg" || iso == "je" || iso == "im"; }

// Null when the flag set lacks a flag it should have (the package is missing).
QImage Flag(std::string_view iso) {
  QImage source;
  if (Drawn(iso)) source = DrawnFlag(iso);
  else if (!source.load(QString(kFlagDir) + QString::fromLatin1(iso.data(), int(iso.size())) + ".png")) return {};
  QImage flag = NewImage(kFlagW, kFlagH);
  QPainter p(&flag);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The picture fills 14 x 11, and the border rectangle with its one-pixel pen covers the same
  // columns 0 to 13 and rows 0 to 10, leaving the bottom row as NewImage made it.
  p.drawImage(QRect(0, 0, kFlagW, kFlagH - 1), source.convertToFormat(QImage::Format_ARGB32));
  p.setPen(QColor(0, 0, 0, 90));
  p.drawRect(QRect(0, 0, kFlagW - 1, kFlagH - 2));
  return flag;
}

// Ten points alternate between outer and inner radius at 36° (0.6283 rad) steps, starting straight
// up and turned by `turn`.
QPainterPath StarPath(QPointF c, double outer, double inner, double turn) {
  QPainterPath path;
  for (int k = 0; k < 10; ++k) {
    const double r = k % 2 ? inner : outer;
    const double a = -1.5708 + turn + k * 0.6283;
    const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    if (k == 0) path.moveTo(pt);
    else path.lineTo(pt);
  }
  path.closeSubpath();
  return path;
}

// A slowly turning star with a glint: 8 frames of 32 x 32.
QImage Star(const QColor& colour) {
  constexpr int kFrames = 8, kSize = 32;
  QImage strip = NewImage(kSize * kFrames, kSize);
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing);
  for (int f = 0; f < kFrames; ++f) {
    const QPointF c(f * kSize + kSize / 2.0, kSize / 2.0);
    // The gradient's centre is offset up and left, so the light seems to come from the top-left.
    QRadialGradient g(c - QPointF(3, 4), 16);
    g.setColorAt(0, colour.lighter(170));
    g.setColorAt(1, colour.darker(130));
    p.setPen(QPen(colour.darker(200), 1.2));
    p.setBrush(g);
    // Each frame turns the star by a further 4.5° (0.0785 rad).
    p.drawPath(StarPath(c, 14, 6, f * 0.0785));
    // Glint is 0.35 at frame 0 and 1.0 at frame 4, so it brightens and fades across the strip,
    // with alpha from 70 to 200.
    const double glint = 0.35 + 0.65 * std::abs(std::sin(f * 3.14159 / kFrames));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, int(200 * glint)));
    p.drawEllipse(c + QPointF(-4, -5), 2.5 * glint, 2.5 * glint);
  }
  return strip;
}

// A round 24 x 24 profile icon with a white mark drawn by `mark` in a 24-unit box.
QImage ProfileIcon(const QColor& body, const std::function<void(QPainter&)>& mark) {
  QImage img = NewImage(24, 24);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(body.darker(150), 1));
  p.setBrush(body);
  p.drawEllipse(QRectF(1, 1, 22, 22));
  // The white round-capped pen and the cleared brush are in place before `mark` runs, so marks are
  // white outlines unless `mark` sets its own brush.
  p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  mark(p);
  return img;
}

QImage LetterIcon(const QColor& body, const QString& letters) {
  return ProfileIcon(body, [letters](QPainter& p) {
    // Two or more letters use a 9-pixel font, a single letter 12.
    p.setFont(SansFont(letters.size() > 1 ? 9 : 12, true));
    p.drawText(QRectF(1, 1, 22, 22), Qt::AlignCenter, letters);
  });
}

// The default face of a player without a picture: 100 x 100.
QImage Face(bool female) {
  QImage img = NewImage(100, 100, QColor(225, 230, 240));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const QColor hair = female ? QColor(150, 90, 40) : QColor(70, 60, 50);
  // The long hair is drawn first so the head covers its middle.
  if (female) {
    p.setBrush(hair);
    p.drawRoundedRect(QRectF(24, 18, 52, 62), 24, 24);
  }
  p.setBrush(female ? QColor(190, 80, 120) : QColor(60, 90, 160));
  // With start 0 and span 180°, the chord is the ellipse's upper half, rows 70 to 100, forming the
  // shoulders.
  p.drawChord(QRectF(14, 70, 72, 60), 0, 180 * 16);
  p.setBrush(QColor(245, 210, 180));
  p.drawEllipse(QRectF(31, 22, 38, 44));
  p.setBrush(hair);
  p.drawChord(QRectF(29, 18, 42, 30), 0, 180 * 16);
  p.setBrush(QColor(60, 60, 70));
  p.drawEllipse(QRectF(41, 40, 5, 5));
  p.drawEllipse(QRectF(54, 40, 5, 5));
  p.setPen(QPen(QColor(170, 80, 70), 2, Qt::SolidLine, Qt::RoundCap));
  // The arc runs from 200° to 340°, through the bottom of the ellipse, giving a smile.
  p.drawArc(QRectF(43, 46, 14, 10), 200 * 16, 140 * 16);
  return img;
}

// A siren lamp on a base, 24 x 24.
QImage Siren(const QColor& glass) {
  QImage img = NewImage(24, 24);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 60, 70));
  p.drawRoundedRect(QRectF(3, 18, 18, 5), 1.5, 1.5);
  QRadialGradient g(10, 9, 10);
  g.setColorAt(0, glass.lighter(180));
  g.setColorAt(1, glass.darker(120));
  p.setBrush(g);
  QPainterPath dome;
  dome.moveTo(5, 18);
  dome.lineTo(5, 11);
  // Starting at 180° with a negative sweep goes clockwise over the top, closing the dome between
  // the two straight sides.
  dome.arcTo(QRectF(5, 3, 14, 16), 180, -180);
  dome.lineTo(19, 18);
  dome.closeSubpath();
  p.drawPath(dome);
  p.setPen(QPen(glass.lighter(150), 1.2));
  // Three short rays at −0.5, 0 and 0.5 radians from vertical sit above the dome.
  for (double a : {-0.5, 0.0, 0.5}) p.drawLine(QPointF(12 + 11 * std::sin(a), 4 - 3 * std::cos(a)), QPointF(12 + 12.5 * std::sin(a), 2.5 - 3.5 * std::cos(a)));
  return img;
}

// A 48 x 48 round picture of the menu: a newspaper or a speech bubble.
QImage MenuPicture(const QColor& body, bool news) {
  QImage img = NewImage(48, 48);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(body.darker(160), 1.5));
  p.setBrush(body);
  p.drawEllipse(QRectF(2, 2, 44, 44));
  p.setBrush(Qt::white);
  p.setPen(QPen(QColor(70, 70, 80), 1.2));
  if (news) {
    p.drawRect(QRectF(12, 12, 24, 24));
    for (int y = 17; y <= 31; y += 4) p.drawLine(QPointF(15, y), QPointF(33, y));
  } else {
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(10, 12, 28, 18), 6, 6);
    bubble.moveTo(16, 29);
    bubble.lineTo(14, 37);
    bubble.lineTo(23, 29);
    // simplified() merges the tail and the rounded box into one outline, so no seam is stroked
    // where they meet.
    p.drawPath(bubble.simplified());
  }
  return img;
}

}  // namespace

// Returns false at the first missing flag, so the images after it are not written; write failures
// inside Output do not change this result.
bool DrawAccountArt(Output& out) {
  out.Save("GSirenaB", Siren(QColor(40, 110, 240)));
  out.Save("GSirenaR", Siren(QColor(230, 30, 30)));
  out.Save("GNews48", MenuPicture(QColor(90, 150, 220), true));
  out.Save("GChat48", MenuPicture(QColor(240, 170, 60), false));
  for (int c = 1; c <= belvane::online::kContinentCount; ++c) {
    const auto table = belvane::online::CountryTable(c);
    // One 14-pixel frame per country of the continent.
    QImage strip = NewImage(kFlagW * int(table.size()), kFlagH);
    QPainter p(&strip);
    for (std::size_t i = 0; i < table.size(); ++i) {
      const QImage flag = Flag(table[i].iso);
      if (flag.isNull()) {
        std::fprintf(stderr, "artgen: no flag \"%s\" in %s (package famfamfam-flag-png)\n",
                     std::string(table[i].iso).c_str(), kFlagDir);
        return false;
      }
      p.drawImage(int(i) * kFlagW, 0, flag);
    }
    // The painter is ended before the strip is saved, so the image is no longer being painted.
    p.end();
    // The frame count saved with the strip equals the number of countries.
    out.Save(QString("GFlags%1").arg(c), strip, int(table.size()));
  }
  out.Save("StarR0", Star(QColor(220, 40, 30)), 8);
  out.Save("StarY0", Star(QColor(245, 200, 20)), 8);
  out.Save("StarG0", Star(QColor(40, 190, 60)), 8);

  out.Save("GAcName1", ProfileIcon(QColor(70, 120, 200), [](QPainter& p) {
    p.drawEllipse(QRectF(9, 5, 6, 6));
    p.drawArc(QRectF(6, 12, 12, 12), 0, 180 * 16);
  }));
  out.Save("GAcName2", ProfileIcon(QColor(50, 90, 160), [](QPainter& p) {
    p.drawEllipse(QRectF(6, 6, 5, 5));
    p.drawEllipse(QRectF(13, 6, 5, 5));
    p.drawArc(QRectF(4, 12, 16, 12), 0, 180 * 16);
  }));
  out.Save("GAcAbout", LetterIcon(QColor(120, 120, 130), "i"));
  out.Save("GAcTelephone", ProfileIcon(QColor(60, 160, 80), [](QPainter& p) {
    p.drawRoundedRect(QRectF(8, 4, 8, 16), 2, 2);
    p.drawPoint(QPointF(12, 17));
  }));
  out.Save("GAcEMail", ProfileIcon(QColor(200, 70, 60), [](QPainter& p) {
    p.drawRect(QRectF(5, 7, 14, 10));
    p.drawPolyline(QPolygonF({{5, 7}, {12, 13}, {19, 7}}));
  }));
  out.Save("GAcWebSite", ProfileIcon(QColor(40, 140, 170), [](QPainter& p) {
    p.drawEllipse(QRectF(5, 5, 14, 14));
    p.drawEllipse(QRectF(9, 5, 6, 14));
    p.drawLine(QPointF(5, 12), QPointF(19, 12));
  }));
  out.Save("GAcSkype", LetterIcon(QColor(0, 170, 240), "S"));
  out.Save("GAcOK", LetterIcon(QColor(240, 140, 20), "ok"));
  out.Save("GAcVK", LetterIcon(QColor(70, 110, 160), "vk"));
  out.Save("GAcTelegram", ProfileIcon(QColor(40, 160, 220), [](QPainter& p) {
    p.drawPolygon(QPolygonF({{5, 12}, {19, 6}, {16, 19}, {11, 15}}));
  }));
  out.Save("GAcFaceBook", LetterIcon(QColor(60, 90, 150), "f"));
  out.Save("GAcTwitter", LetterIcon(QColor(30, 30, 35), "X"));
  out.Save("GAcInstagramm", ProfileIcon(QColor(190, 60, 140), [](QPainter& p) {
    p.drawRoundedRect(QRectF(5, 5, 14, 14), 4, 4);
    p.drawEllipse(QRectF(9, 9, 6, 6));
  }));
  out.Save("GAcYouTube", ProfileIcon(QColor(220, 30, 30), [](QPainter& p) {
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({{9, 7}, {17, 12}, {9, 17}}));
  }));
  // With the default odd-even fill, the inner 100 x 100 square of the ring is a hole and only the
  // 10-pixel border is filled.
  out.Save("GAcFrame", [] {  // a gilded frame around a 100 x 100 window
    QImage img = NewImage(120, 120);
    QPainter p(&img);
    QPainterPath ring;
    ring.addRect(0, 0, 120, 120);
    ring.addRect(10, 10, 100, 100);
    QLinearGradient g(0, 0, 120, 120);
    g.setColorAt(0, QColor(250, 225, 140));
    g.setColorAt(0.5, QColor(180, 130, 40));
    g.setColorAt(1, QColor(240, 205, 110));
    p.fillPath(ring, g);
    p.setPen(QColor(110, 75, 20));
    p.drawRect(0, 0, 119, 119);
    p.drawRect(9, 9, 101, 101);
    return img;
  }());
  out.Save("GAcNoM", Face(false));
  out.Save("GAcNoF", Face(true));
  return true;
}

}  // namespace artgen
