// Main-menu and start-screen pictures: title, captions, club emblems, candles, flames, animations.
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTransform>
#include <cmath>

#include "art.h"

namespace artgen {
namespace {

// Used to turn a frame index into a fraction of a full turn in the animations.
constexpr double kPi = 3.14159265358979;

// One language's texts. The code is added to a prefix to make the file names, for example
// "CapEng", "EliteEng" and "Net__Eng".
struct LanguageTexts {
  const char* code;
  const char* caption;
  const char* elite;
  const char* net;
};
// The strings are UTF-8 and DrawMenuArt converts them with fromUtf8. Pictures are saved in the
// order of this table.
const LanguageTexts kLanguages[] = {
    {"Eng", "Sixty-Six", "Elite Club", "Network Club"},
    {"Rus", "Шестьдесят шесть", "Элитный клуб", "Сетевой клуб"},
    {"Deu", "Sechsundsechzig", "Elite-Klub", "Netzwerk-Klub"},
    {"Fra", "Soixante-six", "Club d'élite", "Club en réseau"},
    {"Spa", "Sesenta y seis", "Club de élite", "Club en red"},
    {"Chi", "六十六", "精英俱乐部", "网络俱乐部"},
    {"Ita", "Sessantasei", "Club d'élite", "Club in rete"},
    {"Cze", "Šedesát šest", "Elitní klub", "Síťový klub"},
    {"Jap", "六十六", "エリートクラブ", "ネットワーククラブ"},
    {"Kor", "육십육", "엘리트 클럽", "네트워크 클럽"},
};

const QColor kGold(214, 170, 60);

}  // namespace

// Quartered shield with the four suits under a small crown, in the box (w = 0.8 h).
void DrawShield(QPainter& p, const QRectF& box) {
  // The shield is drawn in an 80 x 100 design space and scaled into the box. With w = 0.8 h both
  // scale factors are equal, for example a 64 x 80 box gives 0.8 on each axis. The outer save and
  // restore hand the painter back to the caller unchanged.
  p.save();
  p.translate(box.topLeft());
  p.scale(box.width() / 80.0, box.height() / 100.0);
  QPainterPath shield;
  shield.moveTo(8, 22);
  shield.lineTo(72, 22);
  shield.lineTo(72, 58);
  shield.cubicTo(72, 78, 56, 90, 40, 98);
  shield.cubicTo(24, 90, 8, 78, 8, 58);
  shield.closeSubpath();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // The clip applies only to the four quarter fills. Restoring it before the rim is drawn keeps
  // the outer half of the 4.5-pixel rim from being cut off.
  p.save();
  p.setClipPath(shield);
  // The quarters meet at x = 40 and y = 60. Red and blue sit diagonally opposite, with cream in
  // the other two quarters.
  p.fillRect(QRectF(0, 0, 40, 60), QColor(150, 20, 30));
  p.fillRect(QRectF(40, 0, 40, 60), QColor(245, 238, 215));
  p.fillRect(QRectF(0, 60, 40, 40), QColor(245, 238, 215));
  p.fillRect(QRectF(40, 60, 40, 40), QColor(25, 45, 120));
  p.restore();
  // Each suit colour contrasts with its quarter: light signs on the red and blue quarters, dark
  // and red signs on the cream ones.
  DrawSuit(p, Suit::Hearts, QRectF(15, 30, 18, 18), QColor(245, 238, 215));
  DrawSuit(p, Suit::Spades, QRectF(47, 30, 18, 18), QColor(25, 25, 30));
  DrawSuit(p, Suit::Diamonds, QRectF(16, 63, 16, 20), QColor(190, 20, 30));
  DrawSuit(p, Suit::Clubs, QRectF(47, 64, 16, 16), QColor(245, 238, 215));
  QLinearGradient rim(0, 20, 0, 100);
  rim.setColorAt(0, kGold.lighter(140));
  rim.setColorAt(1, kGold.darker(150));
  // The rim is stroked twice on the same path: a wide gold gradient, then a 1-pixel dark line
  // along its middle.
  p.setPen(QPen(QBrush(rim), 4.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(shield);
  p.setPen(QPen(QColor(60, 40, 10), 1));
  p.drawPath(shield);
  // Crown.
  QPainterPath crown;
  // The crown's base at y = 19 sits just above the shield's top edge at y = 22. Its peaks reach y
  // = 4 and y = 1.
  crown.moveTo(18, 19);
  crown.lineTo(14, 4);
  crown.lineTo(28, 12);
  crown.lineTo(40, 1);
  crown.lineTo(52, 12);
  crown.lineTo(66, 4);
  crown.lineTo(62, 19);
  crown.closeSubpath();
  // The pen is still the thin dark one, so the gold-filled crown gets a dark outline.
  p.setBrush(QBrush(rim));
  p.drawPath(crown);
  p.setBrush(QColor(190, 20, 30));
  p.drawEllipse(QPointF(40, 13), 2.5, 2.5);
  p.restore();
}

namespace {

// Caption and emblem pictures are drawn in one warm colour so the menu can recolour them.
QImage TextBanner(int w, int h, const QString& text, double fontPx, bool shields) {
  // With shields on, each shield is 0.96 h tall and 0.8 of that wide. For h = 80 this gives sh =
  // 76.8 and sw = 61.44, so the text box runs from 69.44 to 630.56 on a 700-pixel banner.
  QImage image = NewImage(w, h);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  double left = 0, right = w;
  if (shields) {
    const double sh = h * 0.96, sw = sh * 0.8;
    DrawShield(p, QRectF(2, (h - sh) / 2, sw, sh));
    DrawShield(p, QRectF(w - sw - 2, (h - sh) / 2, sw, sh));
    left = sw + 8;
    right = w - sw - 8;
  }
  const QRectF box(left, 0, right - left, h);
  // The size passed to FitFont is 94% of the text box, which leaves a margin inside it.
  const QFont font = FitFont(ComicFont(fontPx, true), text, box.size() * 0.94);
  // The outline width grows with the banner height: 4.9 pixels on the 140-pixel captions and 2.8
  // on the 80-pixel club banners.
  DrawOutlinedText(p, box, text, font, QColor(236, 150, 40), QColor(70, 20, 10), h * 0.035);
  p.end();
  return image;
}

// Drawn for the 600 x 180 title image. The word is centred by its advance width on a 600-pixel
// line, with its baseline at y = 118.
void Title(QPainter& p) {
  QFont font = SerifFont(120, true);
  font.setItalic(true);
  font.setLetterSpacing(QFont::PercentageSpacing, 104);
  QLinearGradient g(0, 20, 0, 150);
  g.setColorAt(0, QColor(255, 240, 170));
  g.setColorAt(0.5, QColor(225, 175, 55));
  g.setColorAt(1, QColor(150, 95, 20));
  QPainterPath path;
  QFontMetricsF fm(font);
  const QString text = "Belvane";
  // The same path is drawn three times: a shadow offset by (4, 5), a 6-pixel dark stroke, then the
  // gradient fill. The fill covers the inner half of the stroke, so the outline shows 3 pixels
  // wide.
  path.addText(QPointF((600 - fm.horizontalAdvance(text)) / 2, 118), font, text);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 110));
  p.drawPath(path.translated(4, 5));
  p.setPen(QPen(QColor(70, 30, 5), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawPath(path);
  // Flourish with the four suits underneath.
  p.setPen(QPen(QColor(225, 175, 55), 3, Qt::SolidLine, Qt::RoundCap));
  // The two lines leave a gap from x = 230 to x = 370. The four 24-pixel signs at 246 + 28 i run
  // from 246 to 354, centred on x = 300.
  p.drawLine(QPointF(90, 150), QPointF(230, 150));
  p.drawLine(QPointF(370, 150), QPointF(510, 150));
  const Suit order[] = {Suit::Hearts, Suit::Clubs, Suit::Diamonds, Suit::Spades};
  for (int i = 0; i < 4; ++i)
    DrawSuit(p, order[i], QRectF(246 + i * 28, 138, 24, 24), SuitColour(order[i]), QColor(255, 230, 150));
}

// Drawn into the 100 x 200 candle image. The brass gradient runs across the full width, so every
// part gets the same light band.
void Candles(QPainter& p) {
  QLinearGradient brass(0, 0, 100, 0);
  brass.setColorAt(0, QColor(120, 80, 20));
  brass.setColorAt(0.45, QColor(240, 200, 110));
  brass.setColorAt(1, QColor(110, 70, 20));
  const QPen outline(QColor(60, 35, 5), 1);
  // Arms from the stem to the side cups.
  QPainterPath arms;
  // Each arm is a cubic curve from one side cup down and up to the opposite cup, so the two curves
  // cross below the stem.
  arms.moveTo(26, 112);
  arms.cubicTo(26, 140, 74, 140, 74, 112);
  arms.moveTo(76, 112);
  arms.cubicTo(76, 140, 26, 140, 26, 112);
  // A 7-pixel dark stroke followed by a 5-pixel brass stroke leaves a 1-pixel dark edge on each
  // side of the arm.
  p.setPen(QPen(QColor(60, 35, 5), 7, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(arms);
  p.setPen(QPen(QBrush(brass), 5, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(arms);
  // Stem and base.
  p.setPen(outline);
  p.setBrush(brass);
  p.drawRoundedRect(QRectF(46, 110, 10, 70), 3, 3);
  p.drawEllipse(QRectF(42, 140, 18, 12));
  p.drawEllipse(QRectF(44, 160, 14, 10));
  QPainterPath base;
  base.moveTo(30, 196);
  base.cubicTo(32, 184, 44, 178, 51, 176);
  base.cubicTo(58, 178, 70, 184, 72, 196);
  base.closeSubpath();
  p.drawPath(base);
  p.drawRoundedRect(QRectF(26, 193, 50, 6), 2, 2);
  // Candles: wicks under the flame places (26,44), (51,30), (76,44).
  const struct {
    // Each candle's wax runs from its top down to y = 108. For a side candle that is 108 - 46 = 62
    // pixels, and the taller middle candle is 76.
    double cx, top;
  } candles[] = {{26, 46}, {51, 32}, {76, 46}};
  for (const auto& c : candles) {
    QLinearGradient waxGrad(c.cx - 5, 0, c.cx + 5, 0);
    waxGrad.setColorAt(0, QColor(215, 200, 170));
    waxGrad.setColorAt(0.4, QColor(255, 250, 235));
    waxGrad.setColorAt(1, QColor(200, 180, 150));
    p.setPen(QPen(QColor(150, 130, 100), 0.8));
    p.setBrush(waxGrad);
    p.drawRoundedRect(QRectF(c.cx - 5, c.top, 10, 108 - c.top), 2, 2);
    // A drip of wax.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 252, 240));
    p.drawRoundedRect(QRectF(c.cx - 4, c.top + 1, 3, 9), 1.5, 1.5);
    p.setPen(QPen(QColor(40, 30, 20), 1.2));
    // The wick rises 3 pixels above the wax top.
    p.drawLine(QPointF(c.cx, c.top), QPointF(c.cx, c.top - 3));
    // Cup.
    p.setPen(outline);
    p.setBrush(brass);
    // The cup is drawn after the wax, so its band at y = 106 to 112 hides the bottom of the candle
    // at 108.
    p.drawRoundedRect(QRectF(c.cx - 9, 106, 18, 6), 2, 2);
  }
}

// Flame frame k (0..5) in a 20 x 30 cell: the flames lean and breathe.
void Flame(QPainter& p, int k) {
  // k indexes both tables, so it must stay between 0 and 5, matching the six cells drawn in
  // DrawMenuArt. The flame's foot is at (10, 29), near the bottom of the 20 x 30 cell.
  const double lean[] = {0, 1.5, 2.2, 0.8, -1.2, -2.0};
  const double height[] = {24, 26, 23, 27, 25, 22};
  const double bx = 10, by = 29;
  const double tipY = by - height[k];
  QRadialGradient glow(QPointF(bx, by - 8), 11);
  glow.setColorAt(0, QColor(255, 200, 80, 110));
  glow.setColorAt(1, QColor(255, 160, 40, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(QPointF(bx, by - 8), 10, 11);
  // Builds a teardrop from the leaning tip down to the base and back. For example, with k = 2 and
  // scale 1 the height is 23, so the tip is at (12.2, 5). scale shrinks the width, the height and
  // the lean together, which gives the smaller inner core.
  auto drop = [&](double scale) {
    QPainterPath path;
    const double w = 4.6 * scale, h = (by - tipY) * scale;
    const double baseY = by - 1;
    path.moveTo(bx + lean[k] * scale, baseY - h);
    path.cubicTo(bx + w * 0.5 + lean[k] * 0.3, baseY - h * 0.55, bx + w, baseY - h * 0.25, bx, baseY);
    path.cubicTo(bx - w, baseY - h * 0.25, bx - w * 0.5 + lean[k] * 0.3, baseY - h * 0.55,
                 bx + lean[k] * scale, baseY - h);
    return path;
  };
  QLinearGradient outer(0, tipY, 0, by);
  outer.setColorAt(0, QColor(255, 120, 20, 220));
  outer.setColorAt(0.6, QColor(255, 175, 40));
  outer.setColorAt(1, QColor(200, 80, 20));
  p.setBrush(outer);
  p.drawPath(drop(1.0));
  QLinearGradient inner(0, tipY, 0, by);
  inner.setColorAt(0, QColor(255, 250, 200));
  inner.setColorAt(1, QColor(255, 230, 120));
  p.setBrush(inner);
  p.drawPath(drop(0.55));
  // A small translucent blue spot at the foot of the flame.
  p.setBrush(QColor(90, 120, 255, 150));
  p.drawEllipse(QPointF(bx, by - 2.5), 1.6, 2);
}

// Reads a card face that has already been saved in the output folder. This is why main draws the
// faces before the menu art.
QImage Card(const Output& out, const QString& name) { return QImage(out.Dir() + "/" + name + ".png"); }

// Fills a 160 x 200 cell, the same size as one frame of the menu animations.
void Backdrop(QPainter& p, const QColor& tone) {
  // An arched niche framed in gold, the resting place of the menu animations.
  QPainterPath niche;
  niche.moveTo(8, 196);
  niche.lineTo(8, 70);
  niche.cubicTo(8, 20, 152, 20, 152, 70);
  niche.lineTo(152, 196);
  niche.closeSubpath();
  QRadialGradient g(QPointF(80, 110), 110);
  g.setColorAt(0, tone.lighter(150));
  g.setColorAt(1, tone.darker(160));
  p.setPen(QPen(QColor(214, 170, 60), 4));
  p.setBrush(g);
  p.drawPath(niche);
  p.setPen(QPen(QColor(80, 50, 10), 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(niche);
}

// The four aces fan out and close again.
QImage FanAnimation(const Output& out, int frames) {
  const QString aces[] = {"Ch5A", "Kr5A", "Bu5A", "Pi5A"};
  QImage cards[4];
  for (int i = 0; i < 4; ++i)
    cards[i] = Card(out, aces[i]).scaled(58, 79, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // The frames sit side by side, 160 pixels each. Clipping to each frame's cell keeps the turned
  // cards from spilling into the next frame.
  QImage strip = NewImage(160 * frames, 200);
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  for (int f = 0; f < frames; ++f) {
    // t runs from 0 up to just below 1, so the last frame does not repeat the first and the loop
    // joins smoothly. With 33 frames, f = 16 gives t ≈ 0.485 and a spread of about 0.998.
    const double t = double(f) / frames;
    const double spread = 0.5 - 0.5 * std::cos(2 * kPi * t);  // 0 -> 1 -> 0
    p.save();
    p.setClipRect(f * 160, 0, 160, 200);
    for (int i = 0; i < 4; ++i) {
      p.save();
      // The pivot lies 31 pixels below the bottom edge of each card. At full spread the four cards
      // turn by -27, -9, 9 and 27 degrees.
      p.translate(f * 160 + 80, 178);
      p.rotate((i - 1.5) * 18 * spread);
      p.drawImage(QPointF(-29, -110), cards[i]);
      p.restore();
    }
    p.restore();
  }
  p.end();
  return strip;
}

// A king turns over and over, showing the back between.
QImage FlipAnimation(const Output& out, int frames) {
  const QImage face = Card(out, "Ch4K").scaled(90, 122, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QImage back = Card(out, "Ob07Su").scaled(90, 122, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QImage strip = NewImage(160 * frames, 200);
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  for (int f = 0; f < frames; ++f) {
    // One full turn over the strip. cos gives the card's horizontal squeeze, and its sign picks
    // the face or the back. sin makes the card bob up and down by up to 6 pixels.
    const double angle = 2 * kPi * f / frames;
    const double sx = std::cos(angle);
    const double bob = std::sin(angle) * 6;
    p.save();
    p.setClipRect(f * 160, 0, 160, 200);
    p.translate(f * 160 + 80, 112 + bob);
    // Shadow on the floor of the niche.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    // The shadow's y offset cancels the bob, so it stays at y = 188 in every frame. It narrows
    // with the card but never below a quarter of its full width.
    p.drawEllipse(QPointF(0, 76 - bob), 45 * std::max(0.25, std::fabs(sx)), 6);
    // The 0.02 floor keeps the scale from reaching zero on the frames where the card is edge-on.
    p.scale(std::max(0.02, std::fabs(sx)), 1.0);
    p.drawImage(QPointF(-45, -61), sx >= 0 ? face : back);
    p.restore();
    // Sparkles circling the card.
    p.save();
    p.setClipRect(f * 160, 0, 160, 200);
    p.setPen(Qt::NoPen);
    for (int s = 0; s < 3; ++s) {
      // 2.094 is about a third of a turn, so the three sparkles are evenly spaced. They circle an
      // ellipse of radius 60 by 70 twice in each loop.
      const double a = angle * 2 + s * 2.094;
      const QPointF c(f * 160 + 80 + std::cos(a) * 60, 112 + std::sin(a) * 70);
      const double r = 5 + 2.5 * std::sin(angle * 3 + s);
      QRadialGradient glow(c, r * 1.6);
      glow.setColorAt(0, QColor(255, 240, 170, 160));
      glow.setColorAt(1, QColor(255, 220, 120, 0));
      p.setBrush(glow);
      p.drawEllipse(c, r * 1.6, r * 1.6);
      QPainterPath star;
      // The eight star points alternate between the full radius and a quarter of it.
      for (int i = 0; i < 8; ++i) {
        const double b = i * kPi / 4, rr = (i % 2 == 0) ? r : r * 0.25;
        const QPointF pt(c.x() + std::cos(b) * rr, c.y() + std::sin(b) * rr);
        i == 0 ? star.moveTo(pt) : star.lineTo(pt);
      }
      star.closeSubpath();
      p.setBrush(QColor(255, 250, 215));
      p.drawPath(star);
    }
    p.restore();
  }
  p.end();
  return strip;
}

// Fills the 64 x 64 logo: a gold disc with a red inner disc. The suits sit at the four compass
// points: spades at the top, hearts on the right, clubs at the bottom and diamonds on the left.
void Logo(QPainter& p) {
  QRadialGradient g(QPointF(26, 24), 40);
  g.setColorAt(0, QColor(255, 235, 160));
  g.setColorAt(0.7, QColor(214, 170, 60));
  g.setColorAt(1, QColor(140, 95, 25));
  p.setPen(QPen(QColor(80, 50, 10), 1.5));
  p.setBrush(g);
  p.drawEllipse(QRectF(2, 2, 60, 60));
  p.setBrush(QColor(120, 20, 30));
  p.drawEllipse(QRectF(9, 9, 46, 46));
  const QRectF boxes[] = {QRectF(25, 12, 14, 15), QRectF(38, 25, 14, 14), QRectF(25, 37, 14, 15),
                          QRectF(12, 24, 14, 16)};
  const Suit order[] = {Suit::Spades, Suit::Hearts, Suit::Clubs, Suit::Diamonds};
  for (int i = 0; i < 4; ++i) DrawSuit(p, order[i], boxes[i], QColor(250, 235, 190));
}

void StartCard(QPainter& p, Suit suit) {
  DrawPlate(p, QRectF(1, 1, 58, 68), QColor(250, 246, 232), QColor(214, 170, 60), 7, 3);
  // The suit sign is filled with its suit colour and outlined in a darker shade of it.
  DrawSuit(p, suit, QRectF(12, 16, 36, 38), SuitColour(suit), SuitColour(suit).darker(150));
}

}  // namespace

// Each picture gets its own painter, which is ended before the image is saved.
void DrawMenuArt(Output& out) {
  {
    QImage title = NewImage(600, 180);
    QPainter p(&title);
    p.setRenderHint(QPainter::Antialiasing);
    Title(p);
    p.end();
    out.Save("GTitle", title);
  }
  for (const LanguageTexts& lang : kLanguages) {
    // Every language gets three pictures: an 800 x 140 caption and two 700 x 80 club banners with
    // shields.
    out.Save(QString("Cap") + lang.code, TextBanner(800, 140, QString::fromUtf8(lang.caption), 110, false));
    out.Save(QString("Elite") + lang.code, TextBanner(700, 80, QString::fromUtf8(lang.elite), 62, true));
    out.Save(QString("Net__") + lang.code, TextBanner(700, 80, QString::fromUtf8(lang.net), 62, true));
  }
  {
    QImage candle = NewImage(100, 200);
    QPainter p(&candle);
    p.setRenderHint(QPainter::Antialiasing);
    Candles(p);
    p.end();
    out.Save("GCandle", candle);
  }
  {
    // Six 20 x 30 flame frames side by side, each drawn with the painter shifted to its own cell.
    QImage flames = NewImage(20 * 6, 30);
    QPainter p(&flames);
    p.setRenderHint(QPainter::Antialiasing);
    for (int k = 0; k < 6; ++k) {
      p.save();
      p.translate(k * 20, 0);
      Flame(p, k);
      p.restore();
    }
    p.end();
    // The last argument is the number of frames in the strip.
    out.Save("GFlame", flames, 6);
  }
  // Both menu strips are 160 x 33 = 5280 pixels wide.
  constexpr int kMenuFrames = 33;
  out.Save("GifMenu1", FanAnimation(out, kMenuFrames), kMenuFrames);
  out.Save("GifMenu2", FlipAnimation(out, kMenuFrames), kMenuFrames);
  // Two niche backgrounds, one green and one violet, saved as PngMenu1 and PngMenu2.
  const QColor tones[] = {QColor(40, 70, 40), QColor(50, 40, 80)};
  for (int i = 0; i < 2; ++i) {
    QImage image = NewImage(160, 200);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Backdrop(p, tones[i]);
    p.end();
    out.Save(QString("PngMenu%1").arg(i + 1), image);
  }
  {
    QImage logo = NewImage(64, 64);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    Logo(p);
    p.end();
    out.Save("Logo", logo);
  }
  // The start cards are saved as GStart1 to GStart4 in the order hearts, spades, diamonds, clubs.
  const Suit startSuits[] = {Suit::Hearts, Suit::Spades, Suit::Diamonds, Suit::Clubs};
  for (int i = 0; i < 4; ++i) {
    QImage image = NewImage(60, 70);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    StartCard(p, startSuits[i]);
    p.end();
    out.Save(QString("GStart%1").arg(i + 1), image);
  }
}

}  // namespace artgen
