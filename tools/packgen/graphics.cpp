// Window graphics (ZelCGraph1.dll), calendar pictures (ZelCalendar01.dll) and the radio's
// pictures (ZelRadio02.dll), all drawn here.
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>

#include "pack.h"

namespace packgen {
namespace {

// Turns the size into whole pixels by truncation, so 54 * 0.6 = 32.4 becomes 32 px and 26 * 0.62 =
// 16.12 becomes 16 px.
QFont Font(double pixelSize, bool bold = false) {
  QFont f("DejaVu Sans");
  f.setPixelSize(int(pixelSize));
  f.setBold(bold);
  return f;
}

// Runs the colour from the top edge of r to its bottom edge, so each row has one colour, and fills
// only r.
void Gradient(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.fillRect(r, g);
}

// Shrinks a copy of the font one pixel at a time until the text fits the width of r less 4 px. For
// a 120 px logo that leaves 116 px. It stops at 6 px even if the text is still too wide. A
// translucent black copy is drawn 1.5 px down and right first, so the coloured text drawn after it
// sits on top as a shadow.
void CentredText(QPainter& p, const QRectF& r, const QString& text, const QFont& font, const QColor& c) {
  QFont f = font;
  while (f.pixelSize() > 6 && QFontMetricsF(f).horizontalAdvance(text) > r.width() - 4) {
    f.setPixelSize(f.pixelSize() - 1);
  }
  p.setFont(f);
  p.setPen(QColor(0, 0, 0, 120));
  p.drawText(r.translated(1.5, 1.5), Qt::AlignCenter, text);
  p.setPen(c);
  p.drawText(r, Qt::AlignCenter, text);
}

// ---- window graphics ----

const QColor kPurpleTop(70, 20, 90), kPurpleBottom(150, 70, 170);

// One entry per window. The name is appended to the "GForm" and "GIcon48" picture names, and w and
// h give the size of its background.
struct Window {
  const char* name;  // "Opt" -> "GFormOpt", "GIcon48Opt"
  int w, h;
  // Entry l is the title whose picture name ends in kTitleCodes[l]; the text is read as UTF-8.
  const char* titles[8];  // Eng, Rus, Deu, Fra, Spa, Chi, Ita, Cze
};

// The order of this table also sets the background seeds: the first window gets 1, the fourth gets
// 4.
const Window kWindows[] = {
    {"Opt", 560, 440, {"Options", "Опции", "Optionen", "Options", "Opciones", "选项", "Opzioni", "Možnosti"}},
    {"Speed", 320, 220,
     {"Speed", "Скорость", "Geschwindigkeit", "Vitesse", "Velocidad", "速度", "Velocità", "Rychlost"}},
    {"Pw", 420, 300, {"Password", "Пароль", "Passwort", "Mot de passe", "Contraseña", "密码", "Password", "Heslo"}},
    {"Wait", 320, 140,
     {"Please wait", "Подождите", "Bitte warten", "Patientez", "Espere", "请稍候", "Attendere", "Čekejte"}},
};
// Appended to the window's title picture name, so "GFormOpt" with "Rus" gives "GFormOptRus".
constexpr const char* kTitleCodes[] = {"Eng", "Rus", "Deu", "Fra", "Spa", "Chi", "Ita", "Cze"};

// Draws a purple vertical gradient, then 18 soft glows, then a gold rounded border. Glow positions
// depend only on i and seed, so the same seed always gives the same picture.
QImage WindowBackground(int w, int h, int seed) {
  QImage image = NewImage(w, h);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  Gradient(p, QRectF(0, 0, w, h), kPurpleTop, kPurpleBottom);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 18; ++i) {
    // fmod wraps the position into the picture. With seed 1, i = 6 and w = 320: 6 * 97 + 31 = 613,
    // and 613 mod 320 = 293.
    const double x = std::fmod(i * 97.0 + seed * 31, w), y = std::fmod(i * 53.0 + seed * 17, h);
    // The radius cycles 40, 52, 64, 76, 88 with i % 5. The gradient and the ellipse share it, so
    // each glow fades to nothing exactly at its edge.
    QRadialGradient g(QPointF(x, y), 40 + i % 5 * 12);
    g.setColorAt(0, QColor(255, 220, 255, 40));
    g.setColorAt(1, QColor(255, 220, 255, 0));
    p.setBrush(g);
    p.drawEllipse(QPointF(x, y), 40 + i % 5 * 12, 40 + i % 5 * 12);
  }
  // A 3 px pen on a rectangle inset 2 px keeps the whole border inside the picture.
  p.setPen(QPen(QColor(230, 190, 90), 3));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(2, 2, w - 4, h - 4), 10, 10);
  return image;
}

// Always 300 x 40, whatever the window's width. CentredText starts at 26 px bold and shrinks long
// titles to fit 296 px.
QImage Title(const QString& text) {
  QImage image = NewImage(300, 40);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  CentredText(p, QRectF(0, 0, 300, 40), text, Font(26, true), QColor(255, 225, 120));
  return image;
}

// Draws one icon in r: a gold disc with a purple outline, then marks turned by frame * 36 degrees
// about the centre. Ten Speed frames make a full turn (10 * 36 = 360). Speed gets one hand; other
// icons get six spokes 60 degrees apart, running from 18 % to 32 % of the height.
void DrawIconFrame(QPainter& p, const QRectF& r, int frame, const QString& window) {
  QRadialGradient g(r.center(), r.width() / 2);
  g.setColorAt(0, QColor(255, 240, 160));
  g.setColorAt(1, QColor(200, 120, 30));
  p.setBrush(g);
  p.setPen(QPen(QColor(90, 40, 100), 2));
  p.drawEllipse(r.adjusted(2, 2, -2, -2));
  // The translate and rotate that follow are undone by restore, so the next frame on the same
  // painter starts from the untouched transform.
  p.save();
  p.translate(r.center());
  p.rotate(frame * 36.0);
  p.setPen(QPen(QColor(90, 40, 100), 3, Qt::SolidLine, Qt::RoundCap));
  if (window == "Speed") {
    p.drawLine(QPointF(0, 0), QPointF(0, -r.height() * 0.32));
  } else {
    // Six turns of 60 degrees bring the painter back to the starting angle.
    for (int i = 0; i < 6; ++i) {
      p.drawLine(QPointF(0, -r.height() * 0.18), QPointF(0, -r.height() * 0.32));
      p.rotate(60);
    }
  }
  p.restore();
}

}  // namespace

// The click firework: 30 frames of 100 x 100, sparks flying out from the centre and fading.
QImage Firework() {
  // One strip of 3000 x 100; frame f fills the cell starting at x = 100 * f.
  constexpr int kFrames = 30;
  constexpr int kSparks = 18;
  const QColor colours[] = {QColor(255, 214, 90), QColor(255, 120, 80), QColor(120, 200, 255),
                            QColor(190, 255, 140)};
  QImage strip = NewImage(100 * kFrames, 100);
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing);
  for (int f = 0; f < kFrames; ++f) {
    // Uses f + 1, so t runs from 1/30 to 1 and the first frame already shows sparks.
    const double t = (f + 1) / double(kFrames);  // 0..1 through the burst
    const QPointF centre(100 * f + 50, 50);
    // The square root makes the burst grow fast, then slow: about 8.4 px in the first frame and 46
    // px in the last.
    const double radius = 46 * std::sqrt(t);
    // The sparks fade with t squared: 191 at t = 0.5, and 0 in the last frame, so it vanishes.
    const int alpha = int(255 * (1 - t * t));
    // The flash lasts four frames, with its radius shrinking 14, 12, 10, 8.
    if (f < 4) {  // the flash
      QRadialGradient flash(centre, 14 - 2 * f);
      flash.setColorAt(0, QColor(255, 255, 230, 230));
      flash.setColorAt(1, QColor(255, 255, 230, 0));
      p.setPen(Qt::NoPen);
      p.setBrush(flash);
      p.drawEllipse(centre, 14.0 - 2 * f, 14.0 - 2 * f);
    }
    for (int i = 0; i < kSparks; ++i) {
      // The 18 sparks sit 20 degrees apart, and odd ones are turned a further 0.12 radians so the
      // ring is uneven.
      const double angle = 2 * M_PI * i / kSparks + (i % 2) * 0.12;
      // Every third spark flies the full radius; the others go 82 % of it.
      const double r = radius * (i % 3 == 0 ? 1.0 : 0.82);
      // The tip sinks by 10 t² and the tail (at 70 % of the radius) by 6 t², so the sparks droop
      // more as the burst goes on.
      const QPointF tip = centre + QPointF(std::cos(angle) * r, std::sin(angle) * r + 10 * t * t);
      const QPointF tail = centre + QPointF(std::cos(angle) * r * 0.7, std::sin(angle) * r * 0.7 + 6 * t * t);
      QColor c = colours[i % 4];
      c.setAlpha(alpha);
      p.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(tail, tip);
      // The dot at each tip is 30 more opaque than its line, capped at 255.
      c.setAlpha(std::min(255, alpha + 30));
      p.setPen(Qt::NoPen);
      p.setBrush(c);
      p.drawEllipse(tip, 1.8, 1.8);
    }
  }
  p.end();
  return strip;
}

// Writes the firework, then a background, eight titles and an icon for each window, then two more
// backgrounds. The result is whatever out.Ok() reports after all of these have been handed to out.
bool MakeWindowGraphics(PackageFiles& out) {
  out.Png("GTouch", Firework());
  // Incremented before use, so the windows get seeds 1 to 4, apart from the 9 and 12 used below.
  int seed = 0;
  for (const Window& w : kWindows) {
    const QString name = QString::fromLatin1(w.name);
    out.Png("GForm" + name, WindowBackground(w.w, w.h, ++seed));
    for (int l = 0; l < 8; ++l) out.Png("GForm" + name + kTitleCodes[l], Title(QString::fromUtf8(w.titles[l])));
    // The speed icon is a strip of ten 48 x 48 frames; the others are single pictures.
    const int frames = name == "Speed" ? 10 : 1;
    // 480 px wide for Speed and 48 px for the others.
    QImage icon = NewImage(48 * frames, 48);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    // Each frame gets its own 48 px cell and its index, which sets its rotation.
    for (int f = 0; f < frames; ++f) DrawIconFrame(p, QRectF(48 * f, 0, 48, 48), f, name);
    // Painting is ended before the picture is handed to out.
    p.end();
    out.Png("GIcon48" + name, icon);
  }
  out.Png("GPw", WindowBackground(120, 120, 9));
  // The purple design's main-menu and table background.
  out.Jpeg("BGLilu", WindowBackground(1520, 1000, 12).convertToFormat(QImage::Format_RGB32), 85);
  return out.Ok();
}

// ---- calendar ----

namespace {

// colour is 0xRRGGBB with no alpha byte. QColor built from a QRgb ignores alpha, so it is drawn
// opaque.
struct CalendarPicture {
  const char* name;
  const char* glyph;  // text drawn on the picture
  QRgb colour;
};

// Zodiac signs (26 x 30, placed on the day card) and the year's animals and holiday
// pictures (54 x 70, placed on the base card).
const CalendarPicture kZodiac[] = {
    {"R_01", "♈", 0xc03020}, {"R_02", "♉", 0x806020}, {"R_03", "♊", 0xc0a020}, {"R_04", "♋", 0x2060a0},
    {"R_05", "♌", 0xd07010}, {"R_06", "♍", 0x609030}, {"R_07", "♎", 0x7050a0}, {"R_08", "♏", 0x802040},
    {"R_09", "♐", 0xa04080}, {"R_10", "♑", 0x505050}, {"R_11", "♒", 0x2090c0}, {"R_12", "♓", 0x3070b0}};
// Each of these is drawn as a 54 x 70 rounded box with the glyph in the middle.
const CalendarPicture kPictures[] = {
    {"R_VOSKRIS", "鼠", 0x707070}, {"R_VOSBULL", "牛", 0x805030}, {"R_VOSTIGR", "虎", 0xd08020},
    {"R_VOSRABB", "兔", 0x909090}, {"R_VOSDRAG", "龍", 0x208040}, {"R_VOSSNAK", "蛇", 0x407020},
    {"R_VOSHORS", "馬", 0x804020}, {"R_VOSKOZA", "羊", 0xa0a060}, {"R_VOSMONK", "猴", 0xa06030},
    {"R_VOSPETU", "雞", 0xc03020}, {"R_VOSDOG0", "狗", 0x906040}, {"R_VOSPIG0", "豬", 0xd08090},
    {"R_NEWYEAR", "❄", 0x2070c0},  {"R_PASHA00", "✝", 0xc09020},  {"R_KATKRES", "✝", 0x6040a0},
    {"R_PRAKRES", "☦", 0xc09020},  {"R_ROGDEST", "★", 0x2050a0},  {"R_LOVE000", "♥", 0xd02040},
    {"R_HALLO00", "☾", 0xd06010},  {"R_8MARCH0", "8", 0xd04080},  {"R_ALLPROG", "{}", 0x306030},
    {"R_BABY000", "☺", 0x4090d0},  {"R_FRAMUS0", "♫", 0x2040a0},  {"R_OLD0000", "☕", 0x806040},
    {"R_TEACHER", "✎", 0x406080},  {"R_WAR0000", "★", 0xb02020},  {"R_RUSGEOR", "✠", 0xd08010},
    {"R_RUSORDN", "✪", 0xb02020},  {"R_RUSZNAN", "✦", 0x2050a0},  {"R_USA4JUL", "✶", 0xb02030},
    {"R_USABLAG", "☘", 0x208040},  {"R_USAELVI", "♪", 0x303030},  {"R_USAPATR", "✪", 0x203070},
    {"R_1April0", "☺", 0x3060a0},  {"R_1May000", "✿", 0xa03060}};

// Flags as horizontal stripes (top to bottom).
struct Flag {
  // vertical set true splits the area into side-by-side bands instead of stacked ones.
  const char* name;
  std::vector<QRgb> stripes;
  bool vertical;
};
// Bands are equal in size, so a repeated colour makes a wider band. R_ISPFLAG's middle band is
// half the height. R_ENGFLAG and R_USAFLAG get further marks in FlagPicture.
const Flag kFlags[] = {{"R_RUSFLAG", {0xffffff, 0x1040a0, 0xd02020}, false},
                       {"R_DEUFLAG", {0x000000, 0xd00000, 0xffcc00}, false},
                       {"R_FRAFLAG", {0x1040a0, 0xffffff, 0xd02020}, true},
                       {"R_ISPFLAG", {0xc01010, 0xffc400, 0xffc400, 0xc01010}, false},
                       {"R_USAFLAG", {0xb22234, 0xffffff, 0xb22234, 0xffffff, 0xb22234, 0xffffff, 0xb22234}, false},
                       {"R_ENGFLAG", {0xffffff}, false}};

// With round set, a circle of diameter w - 2 is drawn 3 px down: for 26 x 30 that is 24 px,
// spanning y 3 to 27, and the text is centred in it. Otherwise a rounded box covers the whole
// picture. The text is 62 % or 60 % of the width in size.
QImage Glyph(int w, int h, const CalendarPicture& c, bool round) {
  QImage image = NewImage(w, h);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QColor colour(c.colour);
  // The outline is darkest, the text (darker(120)) a little lighter, and the fill lightest.
  p.setPen(QPen(colour.darker(150), 1.5));
  p.setBrush(colour.lighter(175));
  if (round) {
    p.drawEllipse(QRectF(1, 3, w - 2, w - 2));
  } else {
    p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 6, 6);
  }
  QFont f = Font(round ? w * 0.62 : w * 0.6, true);
  p.setFont(f);
  p.setPen(colour.darker(120));
  p.drawText(round ? QRectF(1, 3, w - 2, w - 2) : QRectF(0, 0, w, h), Qt::AlignCenter, QString::fromUtf8(c.glyph));
  return image;
}

// Draws the flag in a 48 x 34 area at (3, 17) on a 54 x 70 picture, the size of the holiday
// pictures. Each band is 1/n of the area, so R_USAFLAG's seven stripes are about 4.86 px each and
// R_FRAFLAG's three bands are 16 px wide.
QImage FlagPicture(const Flag& f) {
  QImage image = NewImage(54, 70);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF area(3, 17, 48, 34);
  const int n = int(f.stripes.size());
  for (int i = 0; i < n; ++i) {
    const QRectF band = f.vertical ? QRectF(area.x() + area.width() * i / n, area.y(), area.width() / n, area.height())
                                   : QRectF(area.x(), area.y() + area.height() * i / n, area.width(), area.height() / n);
    p.fillRect(band, QColor(f.stripes[std::size_t(i)]));
  }
  // Chosen by name: an 8 px cross centred on the single white band.
  if (QString(f.name) == "R_ENGFLAG") {
    p.fillRect(QRectF(area.center().x() - 4, area.y(), 8, area.height()), QColor(0xce1124));
    p.fillRect(QRectF(area.x(), area.center().y() - 4, area.width(), 8), QColor(0xce1124));
  }
  // Drawn after the stripes so the 20 x 18 block covers their top-left corner.
  if (QString(f.name) == "R_USAFLAG") p.fillRect(QRectF(area.x(), area.y(), 20, 18), QColor(0x3c3b6e));
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(area);
  // The pole runs from the flag's top-left corner down to y 68, near the bottom of the picture.
  p.setPen(QPen(QColor(90, 60, 30), 2));
  p.drawLine(QPointF(3, 17), QPointF(3, 68));
  return image;
}

// Builds a 60 x 100 paper card with a 1 px grey border. The border sits on half-pixel coordinates
// so it lands on whole pixels. A red band runs across the top with four light rings on it.
QImage BaseCard() {
  QImage image = NewImage(60, 100);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(120, 120, 120), 1));
  Gradient(p, QRectF(0, 0, 60, 100), QColor(255, 255, 250), QColor(235, 230, 215));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, 59, 99));
  // fillRect ignores pen and brush, so the band takes no outline.
  p.fillRect(QRectF(1, 1, 58, 9), QColor(180, 40, 40));
  p.setBrush(QColor(250, 250, 250));
  // The grey pen is still set, so each ring is outlined. The rings are at x 10, 23, 36 and 49.
  for (int i = 0; i < 4; ++i) p.drawEllipse(QPointF(10 + i * 13, 5), 2, 2);
  return image;
}

}  // namespace

// Writes the base card, then every zodiac sign at 26 x 30 as a disc, every picture at 54 x 70 as a
// box, and every flag.
bool MakeCalendar(PackageFiles& out) {
  out.Png("R_BASE", BaseCard());
  for (const CalendarPicture& c : kZodiac) out.Png(c.name, Glyph(26, 30, c, true));
  for (const CalendarPicture& c : kPictures) out.Png(c.name, Glyph(54, 70, c, false));
  for (const Flag& f : kFlags) out.Png(f.name, FlagPicture(f));
  return out.Ok();
}

// ---- radio ----

bool MakeRadio(PackageFiles& out) {
  // playing set true gives a green button with two bars, named ...G; false gives a red one with a
  // triangle, named ...R.
  for (bool playing : {true, false}) {
    QImage image = NewImage(64, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(32, 26), 34);
    g.setColorAt(0, playing ? QColor(120, 230, 120) : QColor(240, 120, 110));
    g.setColorAt(1, playing ? QColor(20, 120, 40) : QColor(140, 20, 20));
    p.setBrush(g);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.drawEllipse(QRectF(2, 2, 60, 60));
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    if (playing) {
      p.drawRect(QRectF(21, 20, 8, 24));
      p.drawRect(QRectF(35, 20, 8, 24));
    } else {
      p.drawPolygon(QPolygonF({{24, 18}, {46, 32}, {24, 46}}));
    }
    p.end();
    out.Png(playing ? "RRADIO_MAING" : "RRADIO_MAINR", image);
  }
  // Writes eleven pictures for levels 0 to 10. Bar i is lit when i < v, so level 0 is all grey and
  // level 10 lights all ten bars. The hue falls 12 per bar, from 120 down to 12.
  for (int v = 0; v <= 10; ++v) {
    QImage image = NewImage(120, 24);
    QPainter p(&image);
    for (int i = 0; i < 10; ++i) {
      // The top is 20 - 1.8i and the height 3 + 1.8i, so every bar ends at y = 23 and they rise to
      // the right. Bar 9 spans x 108.2 to 117.2.
      const QRectF bar(2 + i * 11.8, 20 - 1.8 * i, 9, 3 + 1.8 * i);
      p.fillRect(bar, i < v ? QColor::fromHsv(120 - i * 12, 220, 230) : QColor(90, 90, 90));
    }
    p.end();
    // Pads the level to two digits: 3 becomes "RRADIO_VOLUME03".
    out.Png(QString("RRADIO_VOLUME%1").arg(v, 2, 10, QChar('0')), image);
  }
  QImage frame = NewImage(130, 70);
  {
    // Scoped in a block, so the painter is destroyed, ending its painting, before the frame is
    // written.
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 160, 60), 4));
    // A 4 px pen inset 2 px keeps the rounded border inside 130 x 70.
    p.drawRoundedRect(QRectF(2, 2, 126, 66), 8, 8);
  }
  out.Png("RRADIO_RAMKA", frame);
  // Station logos: our own lettering on a coloured badge (not the broadcasters' marks).
  struct Logo {
    // top and bottom give the badge's vertical gradient; text is the label colour.
    const char* name;
    const char* label;
    QRgb top, bottom, text;
  };
  const Logo logos[] = {
      {"RRADIO_LOGO_RADIOUN", "Radio", 0x1e3c8c, 0x0a143c, 0xfae678},
      {"RRADIO_LOGO_AVTORADIO", "Авто", 0xc02020, 0x601010, 0xffffff},
      {"RRADIO_LOGO_MAYAK", "Маяк", 0x2060c0, 0x103060, 0xffffff},
      {"RRADIO_LOGO_RADIOROSSII", "Россия", 0x3050a0, 0x182850, 0xffe080},
      {"RRADIO_LOGO_VESTIFM", "Вести", 0x404040, 0x101010, 0xff4040},
      {"RRADIO_LOGO_RECORD", "Record", 0xf07020, 0x803010, 0xffffff},
      {"RRADIO_LOGO_PARADISE", "Paradise", 0x30a0a0, 0x105050, 0xffffff},
      {"RRADIO_LOGO_SOMAFM", "SomaFM", 0x202020, 0x000000, 0x60e0ff},
      {"RRADIO_LOGO_KEXP", "KEXP", 0xe0e0e0, 0x909090, 0x202020},
      {"RRADIO_LOGO_BBC", "World", 0xb01030, 0x500818, 0xffffff},
      {"RRADIO_LOGO_TRIPLEJ", "triple j", 0xe02020, 0x701010, 0xffffff},
      {"RRADIO_LOGO_DLF", "DLF", 0x1c4c8c, 0x0c2040, 0xffffff},
      {"RRADIO_LOGO_FIP", "FIP", 0xe0206c, 0x700c34, 0xffffff},
      {"RRADIO_LOGO_FRANCEINTER", "Inter", 0xd02030, 0x681018, 0xffffff},
      {"RRADIO_LOGO_FRANCEMUSIQUE", "Musique", 0x8020a0, 0x401050, 0xffffff},
      {"RRADIO_LOGO_RAI", "Rai", 0x2050b0, 0x102858, 0xffffff},
      {"RRADIO_LOGO_NPO", "NPO", 0xff7a00, 0x803d00, 0xffffff},
      {"RRADIO_LOGO_SR", "SR", 0x00a0d0, 0x005068, 0xffffff},
      {"RRADIO_LOGO_CRO", "ČRo", 0x202060, 0x101030, 0xffffff},
  };
  for (const Logo& l : logos) {
    QImage logo = NewImage(120, 60);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    Gradient(p, QRectF(0, 0, 120, 60), QColor(l.top), QColor(l.bottom));
    const QString label = QString::fromUtf8(l.label);
    // Labels longer than six characters start at 17 px and the rest at 24. "Paradise" (8) starts
    // at 17 and "Record" (6) at 24; CentredText shrinks them further if needed.
    CentredText(p, QRectF(0, 0, 120, 60), label, Font(label.size() > 6 ? 17 : 24, true), QColor(l.text));
    p.end();
    out.Png(l.name, logo);
  }
  // The country filter's flags, 24 x 16, by country code: stripes (horizontal unless noted)
  // and a few marks, drawn simply.
  struct CountryFlag {
    const char* code;
    std::vector<QRgb> stripes;
    bool vertical;
    // markColour is the fill for whatever mark is chosen here.
    int mark;  // 0 none, 1 disc, 2 cross (Nordic), 3 canton, 4 union, 5 maple, 6 star
    QRgb markColour;
  };
  // Bands are equal in size, so repeats widen one. In CAN the two middle whites make a 12 px
  // centre with 6 px red sides. In BEL, red covers the top two thirds.
  const CountryFlag flags[] = {
      {"RUS", {0xffffff, 0x1040a0, 0xd02020}, false, 0, 0},
      {"UA0", {0x0057b7, 0xffd700}, false, 0, 0},
      {"BEL", {0xc8313e, 0xc8313e, 0x4aa657}, false, 0, 0},
      {"MOL", {0x0046ae, 0xffd200, 0xcc092f}, true, 0, 0},
      {"EST", {0x0072ce, 0x000000, 0xffffff}, false, 0, 0},
      {"LAT", {0x9e3039, 0xffffff, 0x9e3039}, false, 0, 0},
      {"LIT", {0xfdb913, 0x006a44, 0xc1272d}, false, 0, 0},
      {"ARM", {0xd90012, 0x0033a0, 0xf2a800}, false, 0, 0},
      {"GEO", {0xffffff}, false, 2, 0xe8112d},
      {"AZE", {0x00b5e2, 0xef3340, 0x509e2f}, false, 0, 0},
      {"KZ0", {0x00afca}, false, 1, 0xfec50c},
      {"UZ0", {0x0099b5, 0xffffff, 0x1eb53a}, false, 0, 0},
      {"USA", {0xb22234, 0xffffff, 0xb22234, 0xffffff, 0xb22234, 0xffffff, 0xb22234}, false, 3, 0x3c3b6e},
      {"CAN", {0xd52b1e, 0xffffff, 0xffffff, 0xd52b1e}, true, 5, 0xd52b1e},
      {"UK0", {0x012169}, false, 4, 0xc8102e},
      {"AUS", {0x012169}, false, 6, 0xffffff},
      {"DE0", {0x000000, 0xdd0000, 0xffce00}, false, 0, 0},
      {"FRA", {0x0055a4, 0xffffff, 0xef4135}, true, 0, 0},
      {"ITA", {0x009246, 0xffffff, 0xce2b37}, true, 0, 0},
      {"NED", {0xae1c28, 0xffffff, 0x21468b}, false, 0, 0},
      {"SWE", {0x006aa7}, false, 2, 0xfecc00},
      {"CZ0", {0xffffff, 0xd7141a}, false, 3, 0x11457e},
      {"ESP", {0xaa151b, 0xf1bf00, 0xf1bf00, 0xaa151b}, false, 0, 0},
      {"BRA", {0x009c3b}, false, 1, 0xffdf00},
      {"IND", {0xff9933, 0xffffff, 0x138808}, false, 0, 0},
      {"CHI", {0xee1c25}, false, 6, 0xffff00},
      {"JAP", {0xffffff}, false, 1, 0xbc002d},
      {"SK0", {0xffffff}, false, 1, 0xcd2e3a},
  };
  for (const CountryFlag& f : flags) {
    QImage image = NewImage(24, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int n = int(f.stripes.size());
    for (int i = 0; i < n; ++i) {
      // Each band is 24/n wide or 16/n tall; three stripes are about 5.33 px each.
      const QRectF band = f.vertical ? QRectF(24.0 * i / n, 0, 24.0 / n, 16) : QRectF(0, 16.0 * i / n, 24, 16.0 / n);
      p.fillRect(band, QColor(f.stripes[std::size_t(i)]));
    }
    const QColor mark(f.markColour);
    p.setPen(Qt::NoPen);
    p.setBrush(mark);
    switch (f.mark) {
      // A disc of radius 4.5 at the centre of the 24 x 16 flag.
      case 1: p.drawEllipse(QPointF(12, 8), 4.5, 4.5); break;
      case 2:
        // The upright bar, x 7 to 10, sits toward the hoist; the crossbar, y 6.5 to 9.5, is
        // centred.
        p.fillRect(QRectF(7, 0, 3, 16), mark);
        p.fillRect(QRectF(0, 6.5, 24, 3), mark);
        break;
      case 3:
        // CZ0 gets a triangle from the left edge to (11, 8); every other flag with mark 3 gets a
        // 10 x 8.6 block in the top-left.
        if (QString(f.code) == "CZ0") p.drawPolygon(QPolygonF({{0, 0}, {11, 8}, {0, 16}}));
        else p.fillRect(QRectF(0, 0, 10, 8.6), mark);
        break;
      case 4:
        // The white diagonals and the 5 px white cross come first, so the 3 px coloured cross
        // drawn last sits inside a white border.
        p.setPen(QPen(Qt::white, 3));
        p.drawLine(QPointF(0, 0), QPointF(24, 16));
        p.drawLine(QPointF(24, 0), QPointF(0, 16));
        p.fillRect(QRectF(9.5, 0, 5, 16), Qt::white);
        p.fillRect(QRectF(0, 5.5, 24, 5), Qt::white);
        p.fillRect(QRectF(10.5, 0, 3, 16), mark);
        p.fillRect(QRectF(0, 6.5, 24, 3), mark);
        break;
      case 5: p.drawEllipse(QPointF(12, 8), 3.5, 4); break;
      case 6:
        // Two discs in the mark colour: a larger one at (6, 5) and a smaller one at (17, 11).
        p.drawEllipse(QPointF(6, 5), 2.2, 2.2);
        p.drawEllipse(QPointF(17, 11), 1.6, 1.6);
        break;
      default: break;
    }
    // A 0.8 px border inset 0.4 px stays inside the 24 x 16 picture.
    p.setPen(QPen(QColor(60, 60, 60), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.4, 0.4, 23.2, 15.2));
    p.end();
    out.Png(QString("RFLAG_") + f.code, image);
  }
  return out.Ok();
}

}  // namespace packgen
