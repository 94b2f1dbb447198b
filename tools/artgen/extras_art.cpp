// Pictures of the main menu's extras, drawn here: the radio on its shelf with its state lamps,
// the GIF notice bar, the music player's buttons, the clock and information board with their
// digit sets, and the icons of the two icon columns.
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>
#include <functional>

#include "art.h"

namespace artgen {

namespace {

// Turns on shape and text antialiasing and returns the painter so the call can be used in-line.
// The 16 x 16 four-square icon below does not call it, so its squares keep hard edges.
QPainter& Smooth(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  return p;
}

// A wooden shelf board, 220 x 54.
QImage Shelf() {
  // The fixed seed 7 gives the same grain lines on every run.
  QImage img = NewImage(220, 54);
  QPainter p(&img);
  Smooth(p);
  Noise n(7);
  // The board's gradient spans only its 24-unit height; the rows below hold just the brackets.
  QLinearGradient g(0, 0, 0, 24);
  g.setColorAt(0, QColor(160, 105, 55));
  g.setColorAt(1, QColor(105, 62, 30));
  p.setPen(QPen(QColor(70, 40, 18), 1.5));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(2, 2, 216, 22), 3, 3);
  p.setPen(QPen(QColor(90, 55, 25, 120), 1));
  // Nine grain lines, each at a random height between 6 and 20. Their ends are drawn from 6 to 36
  // and from 160 to 200, with up to one unit of slope either way.
  for (int i = 0; i < 9; ++i) {
    const double y = 6 + n.Next() * 14;
    p.drawLine(QPointF(6 + n.Next() * 30, y), QPointF(200 - n.Next() * 40, y + n.Next() * 2 - 1));
  }
  // two brackets
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(QColor(120, 120, 125));
  // The brackets at x 30 and 180 hang from the board's underside at y 24 down to 50, with a curved
  // inner edge.
  for (double x : {30.0, 180.0}) {
    QPainterPath b;
    b.moveTo(x, 24);
    b.lineTo(x + 10, 24);
    b.lineTo(x + 10, 50);
    b.quadTo(x + 8, 34, x, 28);
    b.closeSubpath();
    p.drawPath(b);
  }
  return img;
}

// The radio cabinet, 146 x 70: wood, a speaker grille and a tuning dial; the lamp at
// (118, 12) is left dark for the state pictures.
QImage Radio() {
  // Each RadioLamp picture has the same 146 x 70 size, so placed at the same origin its lamp lands
  // on the socket drawn here at (118, 16).
  QImage img = NewImage(146, 70);
  QPainter p(&img);
  Smooth(p);
  QLinearGradient wood(0, 0, 0, 70);
  wood.setColorAt(0, QColor(150, 80, 40));
  wood.setColorAt(1, QColor(90, 45, 20));
  p.setPen(QPen(QColor(50, 25, 10), 2));
  p.setBrush(wood);
  p.drawRoundedRect(QRectF(2, 2, 142, 66), 12, 12);
  // grille
  p.setBrush(QColor(210, 190, 150));
  p.setPen(QPen(QColor(80, 50, 30), 1.5));
  p.drawRoundedRect(QRectF(10, 10, 62, 50), 6, 6);
  p.setPen(QPen(QColor(150, 120, 80), 1.2));
  // Eight grille bars every 6 units, from y 15 to 57.
  for (int i = 0; i < 8; ++i) p.drawLine(QPointF(14, 15 + i * 6), QPointF(68, 15 + i * 6));
  // dial
  p.setPen(QPen(QColor(60, 40, 20), 1.2));
  p.setBrush(QColor(245, 230, 180));
  p.drawRoundedRect(QRectF(80, 30, 58, 16), 3, 3);
  p.setPen(QPen(QColor(80, 60, 30), 1));
  // Eleven ticks every 5 units. Odd ticks end at y 37 and even ones at 39, so every second tick is
  // longer.
  for (int i = 0; i < 11; ++i) p.drawLine(QPointF(84 + i * 5, 33), QPointF(84 + i * 5, i % 2 ? 37 : 39));
  p.setPen(QPen(QColor(200, 30, 20), 1.5));
  // The red needle at x 104 crosses the whole dial.
  p.drawLine(QPointF(104, 31), QPointF(104, 45));
  // knobs
  p.setPen(QPen(QColor(40, 25, 10), 1));
  for (double x : {90.0, 128.0}) {
    QRadialGradient k(x - 2, 56, 8);
    k.setColorAt(0, QColor(230, 220, 200));
    k.setColorAt(1, QColor(110, 90, 70));
    p.setBrush(k);
    p.drawEllipse(QPointF(x, 57), 6, 6);
  }
  // lamp socket
  p.setBrush(QColor(40, 30, 20));
  p.drawEllipse(QPointF(118, 16), 7, 7);
  return img;
}

// The state lamp drawn over the radio at the same place.
QImage RadioLamp(const QColor& colour) {
  // An invalid colour, as passed for GRadioB, draws a grey unlit lamp. A valid one draws a lit
  // lens of radius 5.5 with its highlight up-left and a translucent halo of radius 9.
  QImage img = NewImage(146, 70);
  QPainter p(&img);
  Smooth(p);
  if (colour.isValid()) {
    QRadialGradient g(116, 14, 8);
    g.setColorAt(0, colour.lighter(170));
    g.setColorAt(1, colour);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(118, 16), 5.5, 5.5);
    QColor glow = colour;
    // An alpha of 70 out of 255 lets the socket and the wood show through the halo.
    glow.setAlpha(70);
    p.setBrush(glow);
    p.drawEllipse(QPointF(118, 16), 9, 9);
  } else {
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(QColor(70, 70, 70));
    p.drawEllipse(QPointF(118, 16), 5.5, 5.5);
  }
  return img;
}

QImage NoticeBar() {
  // Only the plate is drawn here, with a cream body and a gold rim.
  QImage img = NewImage(175, 40);
  QPainter p(&img);
  Smooth(p);
  DrawPlate(p, QRectF(1, 1, 173, 38), QColor(255, 248, 215), QColor(190, 150, 60), 7, 3);
  return img;
}

// Round 61 x 61 player buttons.
QImage PlayerButton(int kind) {
  // kind selects the symbol: 0 play, 1 pause, 2 next, any other value the volume face.
  QImage img = NewImage(61, 61);
  QPainter p(&img);
  Smooth(p);
  QRadialGradient g(24, 20, 40);
  g.setColorAt(0, QColor(120, 160, 230));
  g.setColorAt(1, QColor(20, 40, 110));
  p.setPen(QPen(QColor(220, 190, 90), 3));
  p.setBrush(g);
  p.drawEllipse(QRectF(3, 3, 55, 55));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 250, 240));
  switch (kind) {
    case 0: p.drawPolygon(QPolygonF({{24, 18}, {43, 30.5}, {24, 43}})); break;  // play
    case 1:                                                                   // pause
      p.drawRect(QRectF(21, 19, 7, 23));
      p.drawRect(QRectF(33, 19, 7, 23));
      break;
    case 2:  // next
      p.drawPolygon(QPolygonF({{17, 19}, {31, 30.5}, {17, 42}}));
      p.drawPolygon(QPolygonF({{30, 19}, {44, 30.5}, {30, 42}}));
      p.drawRect(QRectF(44, 19, 4, 23));
      break;
    default: {  // volume: minus on the left, plus on the right, room for the number
      p.setBrush(QColor(0, 0, 0, 60));
      p.drawRoundedRect(QRectF(17, 22, 27, 18), 4, 4);
      p.setBrush(QColor(250, 250, 240));
      // The minus bar is centred on (11, 30.5). The plus is made of this horizontal bar and the
      // vertical one below, both centred on (50, 30.5).
      p.drawRect(QRectF(7, 29, 8, 3));
      p.drawRect(QRectF(46, 29, 8, 3));
      p.drawRect(QRectF(48.5, 26.5, 3, 8));
      break;
    }
  }
  return img;
}

QImage ClockBackground() {
  QImage img = NewImage(115, 64);
  QPainter p(&img);
  Smooth(p);
  DrawPlate(p, QRectF(1, 1, 113, 62), QColor(25, 25, 30), QColor(170, 140, 70), 8, 3);
  // The dark 99 x 44 face is inset 7 units from the sides and 9 from the top and bottom, so the
  // plate's rim stays visible around it.
  p.fillRect(QRectF(8, 10, 99, 44), QColor(8, 12, 10));
  return img;
}

// Seven-segment digits, 20 x 34, in the given colour; 10 is a minus sign.
QImage Digit(int d, const QColor& on) {
  // Bit i of each entry says whether seg[i] is lit. Entries 0 to 9 are the digits and entry 10 the
  // minus, so d must be from 0 to 10.
  static const int kSegments[11] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F, 0x40};
  QImage img = NewImage(20, 34);
  QPainter p(&img);
  Smooth(p);
  // The rectangles follow bit order: 0 top, 1 upper right, 2 lower right, 3 bottom, 4 lower left,
  // 5 upper left, 6 middle.
  const QRectF seg[7] = {{4, 1, 12, 3}, {16, 4, 3, 12}, {16, 18, 3, 12}, {4, 30, 12, 3},
                         {1, 18, 3, 12}, {1, 4, 3, 12},  {4, 15.5, 12, 3}};
  QColor off = on;
  // Unlit segments keep the colour at alpha 28, a faint ghost of the full figure behind each lit
  // digit.
  off.setAlpha(28);
  for (int i = 0; i < 7; ++i) p.fillRect(seg[i], (kSegments[d] >> i) & 1 ? on : off);
  return img;
}

QImage Colon(const QColor& on) {
  // Two dots at y 3 and 14 in a 6 x 18 picture. Only the first colour set gets one, saved as
  // GBClockP.
  QImage img = NewImage(6, 18);
  QPainter p(&img);
  Smooth(p);
  p.setPen(Qt::NoPen);
  p.setBrush(on);
  p.drawEllipse(QPointF(3, 3), 2.5, 2.5);
  p.drawEllipse(QPointF(3, 14), 2.5, 2.5);
  return img;
}

QImage Icon48(const QColor& a, const QColor& b, const std::function<void(QPainter&)>& draw) {
  // The common 48 x 48 tile is a rounded square with a radial gradient from a at the top-left to
  // b, outlined in a darker b. draw then adds its symbol on top.
  QImage img = NewImage(48, 48);
  QPainter p(&img);
  Smooth(p);
  QRadialGradient g(18, 14, 40);
  g.setColorAt(0, a);
  g.setColorAt(1, b);
  p.setPen(QPen(b.darker(160), 1.5));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(2, 2, 44, 44), 9, 9);
  draw(p);
  return img;
}

void Gift(QPainter& p, const QColor& ribbon) {
  // The box and lid are cream with a dark outline; the ribbon band and the two bow loops follow in
  // the given colour, without an outline.
  p.setPen(QPen(QColor(60, 40, 20), 1));
  p.setBrush(QColor(250, 245, 230));
  p.drawRect(QRectF(11, 20, 26, 19));
  p.drawRect(QRectF(9, 15, 30, 6));
  p.setPen(Qt::NoPen);
  p.setBrush(ribbon);
  p.drawRect(QRectF(21.5, 15, 5, 24));
  p.drawEllipse(QRectF(13, 8, 11, 8));
  p.drawEllipse(QRectF(24, 8, 11, 8));
}

void Letter(QPainter& p, const QString& text, double size, const QColor& c = Qt::white) {
  // The text is centred in the tile's 44 x 44 interior in bold sans at the given pixel size, white
  // by default.
  p.setFont(SansFont(size, true));
  p.setPen(c);
  p.drawText(QRectF(2, 2, 44, 44), Qt::AlignCenter, text);
}

QImage Lamp(const QColor& c) {
  // A 24 x 24 round lamp whose highlight sits at (9, 9), up-left of the centre (12, 12).
  QImage img = NewImage(24, 24);
  QPainter p(&img);
  Smooth(p);
  QRadialGradient g(9, 9, 12);
  g.setColorAt(0, c.lighter(180));
  g.setColorAt(1, c.darker(130));
  p.setPen(QPen(c.darker(200), 1));
  p.setBrush(g);
  p.drawEllipse(QRectF(2, 2, 20, 20));
  return img;
}

// The tournament lobby's server lamp, 40 x 40: a glass bulb in a brass socket, lit green
// (server on) or dark with a dull red glass (off).
QImage ServerLamp(bool on) {
  QImage img = NewImage(40, 40);
  QPainter p(&img);
  Smooth(p);
  QLinearGradient brass(8, 0, 32, 0);
  brass.setColorAt(0, QColor(150, 110, 40));
  brass.setColorAt(0.5, QColor(240, 210, 130));
  brass.setColorAt(1, QColor(130, 95, 30));
  p.setPen(QPen(QColor(90, 65, 20), 1));
  p.setBrush(brass);
  p.drawRoundedRect(QRectF(11, 28, 18, 10), 2, 2);
  p.drawLine(QPointF(12, 31.5), QPointF(28, 31.5));
  p.drawLine(QPointF(12, 34.5), QPointF(28, 34.5));
  // When off, the glass is a dull red with a weaker highlight and no halo. When on, the green halo
  // is painted first so the bulb sits over it.
  const QColor glass = on ? QColor(40, 210, 70) : QColor(120, 40, 35);
  if (on) {
    QRadialGradient halo(20, 15, 19);
    halo.setColorAt(0, QColor(120, 255, 140, 150));
    halo.setColorAt(1, QColor(120, 255, 140, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(QPointF(20, 15), 19, 15);
  }
  QRadialGradient g(16, 11, 15);
  g.setColorAt(0, on ? glass.lighter(190) : glass.lighter(140));
  g.setColorAt(0.6, glass);
  g.setColorAt(1, glass.darker(on ? 140 : 170));
  p.setPen(QPen(glass.darker(220), 1));
  p.setBrush(g);
  p.drawEllipse(QRectF(8, 3, 24, 26));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, on ? 200 : 110));
  p.drawEllipse(QRectF(13, 8, 6, 4));
  return img;
}

}  // namespace

// Saves bitmaps only, each under a fixed name.
void DrawExtrasArt(Output& out) {
  out.Save("GPolkaNw", Shelf());
  out.Save("GRadioA", Radio());
  out.Save("GRadioB", RadioLamp({}));
  out.Save("GRadioR", RadioLamp(QColor(200, 30, 20)));
  out.Save("GRadioG", RadioLamp(QColor(30, 190, 40)));
  out.Save("AdvBar3", NoticeBar());
  out.Save("MP_Play", PlayerButton(0));
  out.Save("MP_Pause", PlayerButton(1));
  out.Save("MP_Next", PlayerButton(2));
  out.Save("MP_Volume", PlayerButton(3));
  out.Save("GClockBG", ClockBackground());
  // Eight colour sets, each giving eleven digit pictures: the prefix with 0 to 9, and the prefix
  // with M for the minus, for example GRClock7 and GRClockM.
  const std::pair<const char*, QColor> sets[] = {
      {"GBClock", QColor(80, 220, 255)}, {"GRClock", QColor(255, 70, 60)},  {"GAClock", QColor(255, 190, 40)},
      {"GGClock", QColor(70, 230, 90)},  {"GYClock", QColor(255, 240, 70)}, {"GVClock", QColor(200, 110, 255)},
      {"GLClock", QColor(120, 255, 200)}, {"GNClock", QColor(240, 240, 240)}};
  for (const auto& [prefix, colour] : sets) {
    for (int d = 0; d <= 9; ++d) out.Save(QString("%1%2").arg(prefix).arg(d), Digit(d, colour));
    out.Save(QString("%1M").arg(prefix), Digit(10, colour));
  }
  out.Save("GBClockP", Colon(QColor(80, 220, 255)));
  out.Save("AdvGiftR", Icon48(QColor(255, 140, 120), QColor(170, 20, 20), [](QPainter& p) { Gift(p, QColor(200, 30, 40)); }));
  out.Save("AdvGiftG", Icon48(QColor(150, 240, 140), QColor(20, 120, 30), [](QPainter& p) { Gift(p, QColor(30, 150, 50)); }));
  out.Save("Android", Icon48(QColor(190, 240, 140), QColor(70, 140, 40), [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawChord(QRectF(12, 10, 24, 22), 0, 180 * 16);
    p.drawRoundedRect(QRectF(12, 22, 24, 16), 3, 3);
    p.setBrush(QColor(70, 140, 40));
    p.drawEllipse(QPointF(19, 16), 1.8, 1.8);
    p.drawEllipse(QPointF(29, 16), 1.8, 1.8);
  }));
  out.Save("GHelp48", Icon48(QColor(150, 200, 255), QColor(20, 70, 160), [](QPainter& p) { Letter(p, "?", 32); }));
  out.Save("GTourney48", Icon48(QColor(255, 230, 130), QColor(170, 120, 10), [](QPainter& p) {
    p.setPen(QPen(QColor(110, 70, 0), 1));
    p.setBrush(QColor(255, 215, 60));
    QPainterPath cup;
    cup.moveTo(14, 11);
    cup.lineTo(34, 11);
    cup.quadTo(34, 28, 24, 30);
    cup.quadTo(14, 28, 14, 11);
    p.drawPath(cup);
    p.drawRect(QRectF(22, 30, 4, 6));
    p.drawRect(QRectF(16, 36, 16, 4));
  }));
  out.Save("GooglePlay", Icon48(QColor(240, 240, 240), QColor(120, 120, 120), [](QPainter& p) {
    p.setPen(Qt::NoPen);
    // Three triangles and a quadrilateral, all sharing the point (27, 24), each in its own colour.
    const QColor c[4] = {QColor(0, 160, 230), QColor(0, 200, 100), QColor(250, 190, 0), QColor(230, 40, 60)};
    p.setBrush(c[0]);
    p.drawPolygon(QPolygonF({{14, 10}, {27, 24}, {14, 38}}));
    p.setBrush(c[1]);
    p.drawPolygon(QPolygonF({{14, 10}, {33, 20}, {27, 24}}));
    p.setBrush(c[3]);
    p.drawPolygon(QPolygonF({{14, 38}, {27, 24}, {33, 28}}));
    p.setBrush(c[2]);
    p.drawPolygon(QPolygonF({{27, 24}, {33, 20}, {38, 24}, {33, 28}}));
  }));
  out.Save("Earth48", Icon48(QColor(140, 200, 255), QColor(20, 80, 170), [](QPainter& p) {
    p.setPen(QPen(QColor(230, 250, 255), 1.5));
    p.setBrush(QColor(40, 150, 70));
    p.drawEllipse(QRectF(9, 9, 30, 30));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(17, 9, 14, 30));
    p.drawLine(QPointF(9, 24), QPointF(39, 24));
  }));
  out.Save("Stats", Icon48(QColor(250, 250, 250), QColor(130, 130, 140), [](QPainter& p) {
    p.setPen(Qt::NoPen);
    const double h[4] = {12, 20, 16, 27};
    const QColor c[4] = {QColor(220, 60, 50), QColor(250, 180, 30), QColor(60, 170, 70), QColor(40, 110, 210)};
    for (int i = 0; i < 4; ++i) {
      p.setBrush(c[i]);
      // The bars stand on y 38, 7.5 units apart, with heights 12, 20, 16 and 27.
      p.drawRect(QRectF(10 + i * 7.5, 38 - h[i], 6, h[i]));
    }
  }));
  out.Save("Account48", Icon48(QColor(220, 220, 250), QColor(60, 60, 140), [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 250, 255));
    p.drawEllipse(QRectF(18, 9, 12, 13));
    p.drawChord(QRectF(11, 24, 26, 24), 0, 180 * 16);
  }));
  // An immediately called lambda builds this picture in place.
  out.Save("Windows", [] {
    QImage img = NewImage(16, 16);
    QPainter p(&img);
    const QColor c[4] = {QColor(240, 80, 40), QColor(120, 190, 30), QColor(0, 160, 240), QColor(255, 190, 0)};
    // i % 2 picks the column and i / 2 the row, so i = 3 lands at (8.5, 8.5). Each square is 6.5
    // units.
    for (int i = 0; i < 4; ++i) p.fillRect(QRectF(1 + (i % 2) * 7.5, 1 + (i / 2) * 7.5, 6.5, 6.5), c[i]);
    return img;
  }());
  out.Save("GZels128", [] {
    QImage img = NewImage(128, 128);
    QPainter p(&img);
    Smooth(p);
    QRadialGradient g(50, 45, 70);
    g.setColorAt(0, QColor(255, 235, 140));
    g.setColorAt(1, QColor(190, 130, 20));
    p.setPen(QPen(QColor(120, 80, 10), 4));
    p.setBrush(g);
    p.drawEllipse(QRectF(6, 6, 116, 116));
    p.setFont(SerifFont(70, true));
    p.setPen(QColor(130, 85, 10));
    // The letter is centred in the disc at a fixed 70-pixel bold serif, without fitting, so its
    // size depends on the font's own metrics.
    p.drawText(QRectF(6, 6, 116, 116), Qt::AlignCenter, "Z");
    return img;
  }());
  out.Save("LampR24", Lamp(QColor(220, 40, 30)));
  out.Save("LampY24", Lamp(QColor(250, 210, 30)));
  out.Save("LampG24", Lamp(QColor(40, 200, 60)));
  // The lit and unlit server lamps are saved as a pair.
  out.Save("GTourOn", ServerLamp(true));
  out.Save("GTourOff", ServerLamp(false));
}

}  // namespace artgen
