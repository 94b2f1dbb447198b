// Designs, buttons, flags and cursors of the option windows.
#include "ui/common/options_look.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QEnterEvent>
#include <QHash>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTabBar>
#include <cmath>

#include "app/words.h"
#include "ui/packages/packages.h"
#include "ui/resources/assets.h"

namespace belvane {
namespace {

// Splits r into equal stripes: columns side by side when vertical is true, rows otherwise.
// Example: three colours on a 30-wide rectangle start at x 0, 10 and 20. The extra half pixel lets
// each band overlap the next, so antialiasing leaves no hairline between them.
void Bands(QPainter& p, const QRectF& r, std::initializer_list<QColor> colours, bool vertical) {
  const int n = static_cast<int>(colours.size());
  int i = 0;
  for (const QColor& c : colours) {
    const QRectF band = vertical ? QRectF(r.x() + r.width() * i / n, r.y(), r.width() / n, r.height())
                                 : QRectF(r.x(), r.y() + r.height() * i / n, r.width(), r.height() / n);
    p.fillRect(band.adjusted(0, 0, 0.5, 0.5), c);
    ++i;
  }
}

// Ten points 36° apart, alternating the outer radius and 0.382 of it. The first point faces
// straight up, then everything is rotated by turn degrees.
QPolygonF Star(QPointF centre, double outer, double turn = 0) {
  QPolygonF star;
  for (int k = 0; k < 10; ++k) {
    const double radius = k % 2 ? outer * 0.382 : outer;
    const double a = (-90 + turn + k * 36) * M_PI / 180;
    star << centre + QPointF(std::cos(a), std::sin(a)) * radius;
  }
  return star;
}

// Expects the painter's pen to be off, as FlagPixmap sets it, so the filled shapes have no
// outline. Sizes follow the height h, and any language not listed gets the English drawing.
void DrawFlag(QPainter& p, int language, const QRectF& r) {
  const double w = r.width(), h = r.height();
  switch (language) {
    case kRussian: Bands(p, r, {Qt::white, QColor(0, 57, 166), QColor(213, 43, 30)}, false); break;
    case kGerman: Bands(p, r, {Qt::black, QColor(221, 0, 0), QColor(255, 206, 0)}, false); break;
    case kFrench: Bands(p, r, {QColor(0, 35, 149), Qt::white, QColor(237, 41, 57)}, true); break;
    case kItalian: Bands(p, r, {QColor(0, 146, 70), Qt::white, QColor(206, 43, 55)}, true); break;
    case kSpanish:
      Bands(p, r, {QColor(170, 21, 27), QColor(241, 191, 0), QColor(241, 191, 0), QColor(170, 21, 27)}, false);
      break;
    case kCzech: {
      Bands(p, r, {Qt::white, QColor(215, 20, 26)}, false);
      p.setBrush(QColor(17, 69, 126));
      p.drawPolygon(QPolygonF{r.topLeft(), QPointF(r.x() + w / 2, r.center().y()), r.bottomLeft()});
      break;
    }
    case kChinese: {
      p.fillRect(r, QColor(238, 28, 37));
      p.setBrush(QColor(255, 255, 0));
      // Grid of h/20: the big star is centred at (5, 5) with radius 3 units, and the four small
      // ones sit at the listed units with radius 1, each turned by 20°.
      const double u = h / 20;
      p.drawPolygon(Star(r.topLeft() + QPointF(5 * u, 5 * u), 3 * u));
      for (const QPointF c : {QPointF(10, 2), QPointF(12, 4), QPointF(12, 7), QPointF(10, 9)})
        p.drawPolygon(Star(r.topLeft() + c * u, u, 20));
      break;
    }
    case kJapanese:
      p.fillRect(r, Qt::white);
      p.setBrush(QColor(188, 0, 45));
      p.drawEllipse(r.center(), h * 0.3, h * 0.3);
      break;
    case kKorean: {
      p.fillRect(r, Qt::white);
      const double rad = h * 0.25;
      const QPointF c = r.center();
      p.setBrush(QColor(205, 46, 58));
      // Angles are in sixteenths of a degree: the upper half is red and the lower half blue. The
      // two half-size circles then make the swirl.
      p.drawPie(QRectF(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad), 0, 180 * 16);
      p.setBrush(QColor(0, 71, 160));
      p.drawPie(QRectF(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad), 180 * 16, 180 * 16);
      p.drawEllipse(c + QPointF(rad / 2, 0), rad / 2, rad / 2);
      p.setBrush(QColor(205, 46, 58));
      p.drawEllipse(c - QPointF(rad / 2, 0), rad / 2, rad / 2);
      p.setPen(QPen(Qt::black, std::max(1.0, h / 22)));
      // Four groups of three short bars, one near each corner. off spreads the bars apart and
      // along sets each bar's length.
      for (const QPointF corner : {QPointF(-1, -1), QPointF(1, -1), QPointF(-1, 1), QPointF(1, 1)}) {
        const QPointF m = c + QPointF(corner.x() * w * 0.33, corner.y() * h * 0.3);
        for (int k = -1; k <= 1; ++k) {
          const QPointF off(-corner.y() * k * h * 0.06, corner.x() * k * h * 0.06);
          const QPointF along(corner.x() * h * 0.07, -corner.y() * h * 0.07);
          p.drawLine(m + off - along, m + off + along);
        }
      }
      p.setPen(Qt::NoPen);
      break;
    }
    default: {  // English: the crosses of the union flag
      p.fillRect(r, QColor(1, 33, 105));
      // The thick diagonal pens would spill past r, so drawing is clipped to it until the end of
      // this case.
      p.setClipRect(r);
      p.setPen(QPen(Qt::white, h * 0.2));
      p.drawLine(r.topLeft(), r.bottomRight());
      p.drawLine(r.bottomLeft(), r.topRight());
      p.setPen(QPen(QColor(200, 16, 46), h * 0.07));
      p.drawLine(r.topLeft(), r.bottomRight());
      p.drawLine(r.bottomLeft(), r.topRight());
      p.setPen(Qt::NoPen);
      p.fillRect(QRectF(r.x(), r.center().y() - h * 0.17, w, h * 0.34), Qt::white);
      p.fillRect(QRectF(r.center().x() - h * 0.17, r.y(), h * 0.34, h), Qt::white);
      p.fillRect(QRectF(r.x(), r.center().y() - h * 0.1, w, h * 0.2), QColor(200, 16, 46));
      p.fillRect(QRectF(r.center().x() - h * 0.1, r.y(), h * 0.2, h), QColor(200, 16, 46));
      p.setClipping(false);
      break;
    }
  }
}

// Own cursors: red shapes with a dark rim, hot spots as the system's. Frames of the animated
// ones: the hand holds a small card that turns over, the hourglass runs out and turns, the
// text bar glows.
constexpr int kHandFrames = 8, kWaitFrames = 8, kEditFrames = 6;

QLinearGradient CursorRed() {
  QLinearGradient red(0, 0, 20, 24);
  red.setColorAt(0, QColor(255, 90, 80));
  red.setColorAt(1, QColor(170, 0, 0));
  return red;
}

// Drawn around (26, 23), to the lower right of the hand.
void TurningCard(QPainter& p, int frame) {
  // Turns once round over the frames: the face (ivory with a red heart dot) and the red back;
  // the near edge leans towards the viewer, so the two halves of the turn differ.
  const double angle = 2 * M_PI * frame / kHandFrames;
  const double turn = std::cos(angle);
  // Example with 8 frames: frame 0 has a cos of 1, so the face is 4.5 wide. Frame 2 has a cos of
  // 0, giving the 0.8 minimum and no decoration because 0.8 < 2. Frame 4 shows the back. The
  // minimum keeps the card visible edge-on.
  const double half = std::max(0.8, 4.5 * std::abs(turn));
  p.save();
  p.translate(26, 23);
  // The shear follows the sine, so the card leans one way on the first half turn and the other way
  // on the second.
  p.shear(0, 0.3 * std::sin(angle));
  const QRectF card(-half, -6, 2 * half, 12);
  p.setPen(QPen(QColor(60, 0, 0), 1));
  p.setBrush(turn >= 0 ? QColor(255, 250, 235) : QColor(190, 20, 20));
  p.drawRoundedRect(card, 1.5, 1.5);
  if (turn >= 0 && half > 2) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 0, 0));
    p.drawEllipse(card.center(), half * 0.45, 2.2);
  } else if (half > 2) {
    p.setPen(QPen(QColor(255, 210, 90), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(card.adjusted(1.5, 1.5, -1.5, -1.5));
  }
  p.restore();
}

void Hourglass(QPainter& p, int frame) {
  // Frames 0..5 the sand runs down; 6 and 7 turn the glass half round to the start.
  const int runFrames = kWaitFrames - 2;
  // Sand runs 0, 0.2 … 1 over frames 0..5. Frames 6 and 7 keep it at 1 while the glass turns 60°
  // and then 120°.
  const double sand = frame < runFrames ? double(frame) / (runFrames - 1) : 1.0;
  const double angle = frame < runFrames ? 0.0 : 60.0 * (frame - runFrames + 1);
  p.save();
  p.translate(12, 12);
  p.rotate(angle);
  p.translate(-12, -12);
  p.setBrush(CursorRed());
  p.drawPolygon(QPolygonF{{4, 2}, {20, 2}, {13, 12}, {20, 22}, {4, 22}, {11, 12}});
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 230, 120));
  // Sand above the waist: a triangle shrinking to the neck.
  const double top = 1 - sand;
  // The 0.02 thresholds skip heaps too small to draw.
  if (top > 0.02) {
    const double y = 11.5 - 7 * top, w = 5.5 * top;
    p.drawPolygon(QPolygonF{{12 - w, y}, {12 + w, y}, {12, 11.8}});
  }
  // Sand below: a heap growing from the floor.
  if (sand > 0.02) {
    const double h = 6.5 * sand, w = 3 + 4.5 * sand;
    p.drawPolygon(QPolygonF{{12 - w, 20.5}, {12 + w, 20.5}, {12, 20.5 - h}});
  }
  // The stream shows on frames 0..4 only: not once the sand has run out at frame 5, nor while the
  // glass turns.
  if (frame < runFrames - 1) p.drawRect(QRectF(11.5, 12, 1, 8));  // the falling stream
  p.restore();
}

// Own cursors, one frame.
QPixmap CursorPixmap(CursorUse use, int frame) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(60, 0, 0), 1.2));
  p.setBrush(CursorRed());
  switch (use) {
    case CursorUse::Arrow:
      p.drawPolygon(QPolygonF{{1, 1}, {1, 21}, {6, 16}, {10, 25}, {13, 24}, {9, 15}, {16, 15}});
      break;
    case CursorUse::Hand: {
      QPainterPath hand;
      hand.addRoundedRect(QRectF(8, 1, 5, 15), 2.5, 2.5);
      hand.addRoundedRect(QRectF(5, 12, 17, 14), 4, 4);
      hand.addRoundedRect(QRectF(2, 13, 5, 9), 2.5, 2.5);
      p.drawPath(hand.simplified());
      p.setPen(QPen(QColor(90, 0, 0), 1));
      for (int x : {12, 16}) p.drawLine(QPointF(x + 1, 13), QPointF(x + 1, 18));
      TurningCard(p, frame);
      break;
    }
    case CursorUse::Wait: Hourglass(p, frame); break;
    case CursorUse::Edit: {
      // The bar brightens and dims again; a spark runs down it.
      const double glow = 0.5 - 0.5 * std::cos(2 * M_PI * frame / kEditFrames);
      p.setPen(QPen(QColor(255, 120, 110, int(110 * glow)), 4.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(8, 2), QPointF(8, 22));
      p.setPen(QPen(QColor(150 + int(105 * glow), int(40 * glow), int(30 * glow)), 2));
      p.drawLine(QPointF(8, 2), QPointF(8, 22));
      p.drawLine(QPointF(4, 2), QPointF(12, 2));
      p.drawLine(QPointF(4, 22), QPointF(12, 22));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(255, 240, 160));
      p.drawEllipse(QPointF(8, 4 + 16.0 * frame / (kEditFrames - 1)), 1.6, 1.6);
      break;
    }
  }
  return pixmap;
}

// Each hot spot must match the drawn shape: the arrow's tip, the raised finger, the hourglass's
// centre and the middle of the text bar.
QPoint CursorHotSpot(CursorUse use) {
  switch (use) {
    case CursorUse::Hand: return {10, 1};
    case CursorUse::Wait: return {12, 12};
    case CursorUse::Edit: return {8, 12};
    case CursorUse::Arrow: break;
  }
  return {1, 1};
}

}  // namespace

// PictureDialogs overrides DialogStyle. Style 1 gives Concise, 3 gives Ribbons, and any other
// value gives Aristocratic.
DialogSkin SkinFor(const Settings& s) {
  if (s.PictureDialogs) return DialogSkin::Purple;
  switch (s.DialogStyle) {
    case 1: return DialogSkin::Concise;
    case 3: return DialogSkin::Ribbons;
    default: return DialogSkin::Aristocratic;
  }
}

// The placeholders are %1 pane, %2 selection, %3 frame, %4 tab, %5 selected tab, %6 text and %7
// disabled text, filled in that order by the single arg call.
QString SkinStyleSheet(DialogSkin skin) {
  const bool purple = skin == DialogSkin::Purple;
  const QString pane = purple ? "rgba(40, 10, 55, 120)" : "rgba(255, 255, 255, 70)";
  const QString frame = purple ? "#e6be5a" : skin == DialogSkin::Ribbons ? "#a01818" : "#7a7a7a";
  const QString tab = purple ? "rgba(90, 30, 110, 200)" : "#c9c9c9";
  const QString tabOn = purple ? "rgba(150, 70, 170, 230)" : skin == DialogSkin::Ribbons ? "#f3e3e3" : "#efefef";
  const QString text = purple ? "#fff1c8" : "#1c1c1c";
  const QString select = purple ? "#7a2a8c" : skin == DialogSkin::Ribbons ? "#a01818" : "#3c5a8c";
  // Check boxes, radio buttons, combo and spin boxes keep the style's own drawing; their
  // colours come from the palette (SkinPalette).
  return QString(
             "QLabel, QCheckBox, QRadioButton { color: %6; }"
             "QLabel:disabled, QCheckBox:disabled, QRadioButton:disabled { color: %7; }"
             "QGroupBox { border: 1px solid %3; border-radius: 5px; margin-top: 10px;"
             " padding-top: 6px; font-weight: bold; }"
             "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 4px; color: %6; }"
             "QTabWidget::pane { border: 1px solid %3; border-radius: 4px; background: %1; top: -1px; }"
             "QTabBar::tab { color: %6; background: %4; border: 1px solid %3; border-bottom: none;"
             " border-top-left-radius: 4px; border-top-right-radius: 4px; padding: 3px 7px; margin-right: 1px; }"
             "QTabBar::tab:selected { background: %5; font-weight: bold; }"
             "QListWidget { background: #fffdf4; color: #1a1a1a; border: 1px solid %3; border-radius: 3px; }"
             "QListWidget::item { padding: 2px 4px; }"
             "QListWidget::item:selected { background: %2; color: white; }"
             "QListWidget:disabled { background: #dcdcdc; color: #8a8a8a; }")
      .arg(pane, select, frame, tab, tabOn, text, purple ? "#b59bbd" : "#8a8a8a");
}

// Sets the sheet, then the palette. Only check boxes and radio buttons that exist at this moment
// get their Base colour; ones added later keep the dialog palette.
void ApplySkin(QWidget* dialog, DialogSkin skin) {
  dialog->setStyleSheet(SkinStyleSheet(skin));
  dialog->setPalette(SkinPalette(skin, QApplication::palette()));
  // The marks of check boxes and radio buttons take the label colour, so in the purple design
  // their boxes are dark.
  for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
    if (!qobject_cast<QCheckBox*>(b) && !qobject_cast<QRadioButton*>(b)) continue;
    QPalette palette = b->palette();
    palette.setColor(QPalette::Base, skin == DialogSkin::Purple ? QColor(58, 18, 74) : QColor(255, 253, 244));
    b->setPalette(palette);
  }
}

// The Active and Inactive groups get the same colours, so an unfocused dialog looks the same as a
// focused one. The Disabled group changes only its two text roles and keeps base's other colours.
QPalette SkinPalette(DialogSkin skin, QPalette base) {
  const bool purple = skin == DialogSkin::Purple;
  const QColor text = purple ? QColor(255, 241, 200) : QColor(28, 28, 28);
  const QColor off = purple ? QColor(181, 155, 189) : QColor(128, 128, 128);
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    base.setColor(g, QPalette::WindowText, text);
    base.setColor(g, QPalette::Text, QColor(26, 26, 26));
    base.setColor(g, QPalette::Base, QColor(255, 253, 244));
    base.setColor(g, QPalette::Button, purple ? QColor(200, 170, 215) : QColor(225, 225, 222));
    base.setColor(g, QPalette::ButtonText, QColor(26, 26, 26));
    base.setColor(g, QPalette::Highlight, purple ? QColor(122, 42, 140)
                                         : skin == DialogSkin::Ribbons ? QColor(160, 24, 24) : QColor(60, 90, 140));
  }
  base.setColor(QPalette::Disabled, QPalette::WindowText, off);
  base.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
  return base;
}

// The Purple skin stretches the background over rect and centres the title picture inside the
// heading less 20×6, keeping its aspect ratio. The caption text is not drawn for Purple. Every
// branch restores the painter's state.
void PaintDialogFace(QPainter& p, const QRect& rect, DialogSkin skin, const QString& caption,
                     const QImage& background, const QImage& title) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF heading(rect.x(), rect.y(), rect.width(), kHeadingHeight);
  if (skin == DialogSkin::Purple) {
    p.drawImage(rect, background);
    if (!title.isNull()) {
      const QSizeF size = QSizeF(title.size()).scaled(heading.size() - QSizeF(20, 6), Qt::KeepAspectRatio);
      p.drawImage(QRectF(heading.center() - QPointF(size.width() / 2, size.height() / 2), size), title);
    }
    p.restore();
    return;
  }
  QLinearGradient face(rect.topLeft(), rect.bottomLeft());
  face.setColorAt(0, skin == DialogSkin::Concise ? QColor(226, 226, 226) : QColor(214, 214, 210));
  face.setColorAt(1, skin == DialogSkin::Concise ? QColor(206, 206, 206) : QColor(172, 172, 168));
  p.fillRect(rect, face);
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(skin == DialogSkin::Concise ? 17 : 20);
  if (skin == DialogSkin::Aristocratic) font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
  p.setFont(font);
  // Aristocratic shows the caption in capitals with 3 px letter spacing.
  const QString shown = skin == DialogSkin::Aristocratic ? caption.toUpper() : caption;
  switch (skin) {
    case DialogSkin::Concise:
      p.setPen(QPen(QColor(120, 120, 120), 1));
      p.drawLine(heading.bottomLeft() + QPointF(10, -4), heading.bottomRight() + QPointF(-10, -4));
      p.setPen(QColor(40, 40, 40));
      p.drawText(heading.adjusted(14, 0, -14, -4), Qt::AlignLeft | Qt::AlignVCenter, shown);
      break;
    case DialogSkin::Aristocratic: {
      QLinearGradient band(heading.topLeft(), heading.bottomLeft());
      band.setColorAt(0, QColor(88, 88, 92));
      band.setColorAt(1, QColor(44, 44, 48));
      p.fillRect(heading, band);
      p.setPen(QPen(QColor(212, 175, 80), 2));
      p.drawLine(heading.bottomLeft() + QPointF(0, -1), heading.bottomRight() + QPointF(0, -1));
      p.drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
      p.setPen(QColor(240, 215, 140));
      p.drawText(heading, Qt::AlignCenter, shown);
      break;
    }
    case DialogSkin::Ribbons: {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(170, 20, 24));
      const double x = rect.right();
      // Red diagonal bands across both top corners, between 34 and 56 px from each corner.
      p.drawPolygon(QPolygonF{QPointF(rect.x(), rect.y() + 34), QPointF(rect.x() + 34, rect.y()),
                              QPointF(rect.x() + 56, rect.y()), QPointF(rect.x(), rect.y() + 56)});
      p.drawPolygon(QPolygonF{QPointF(x, rect.y() + 34), QPointF(x - 34, rect.y()),
                              QPointF(x - 56, rect.y()), QPointF(x, rect.y() + 56)});
      // A 3 px rule under the caption, inset 90 px at each side.
      p.fillRect(QRectF(rect.x() + 90, heading.bottom() - 7, rect.width() - 180, 3), QColor(170, 20, 24));
      p.setPen(QColor(120, 10, 14));
      p.drawText(heading.adjusted(0, 0, 0, -6), Qt::AlignCenter, shown);
      break;
    }
    case DialogSkin::Purple: break;
  }
  p.restore();
}

// Opens a new reader on every call, so callers that need a picture repeatedly keep it themselves,
// as PlayClickFirework does with its frames.
QImage WindowGraphic(const QString& name, const QString& programDir) {
  const PackageReader package(Package::CGraph1, programDir);
  return package.Picture(name);
}

OptionsButton::OptionsButton(QWidget* parent) : QPushButton(parent) {
  setMinimumHeight(28);
  // Tab focus only: a mouse click does not move focus to the button.
  setFocusPolicy(Qt::TabFocus);
}

void OptionsButton::setNewStyle(bool newStyle) {
  newStyle_ = newStyle;
  update();
}

// hover_ drives the yellow text in paintEvent.
void OptionsButton::enterEvent(QEnterEvent* event) {
  hover_ = true;
  update();
  QPushButton::enterEvent(event);
}

void OptionsButton::leaveEvent(QEvent* event) {
  hover_ = false;
  update();
  QPushButton::leaveEvent(event);
}

// Draws the whole button itself without calling the base class, so the style and any style sheet
// do not draw it. Only the font and text come from the widget.
void OptionsButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const bool down = isDown();
  const bool on = isEnabled();
  // New-style buttons are blue and old-style ones red. A disabled button turns grey in either
  // style.
  QColor body = newStyle_ ? QColor(30, 70, 150) : QColor(150, 24, 24);
  if (!on) body = QColor(128, 118, 118);
  if (newStyle_) {
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, down ? body.darker(130) : body.lighter(125));
    fill.setColorAt(1, down ? body : body.darker(125));
    p.setBrush(fill);
    p.setPen(QPen(on ? QColor(140, 200, 255) : QColor(170, 170, 170), 1));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  } else {
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, down ? body.darker(140) : body.lighter(150));
    fill.setColorAt(0.5, down ? body.darker(115) : body);
    fill.setColorAt(1, down ? body.lighter(110) : body.darker(160));
    p.setBrush(fill);
    p.setPen(QPen(on ? QColor(224, 184, 96) : QColor(160, 150, 150), 1.2));
    p.drawRoundedRect(r, 4, 4);
    p.setPen(QPen(QColor(0, 0, 0, 90), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
  }
  if (hasFocus()) {
    p.setPen(QPen(QColor(255, 255, 255, 120), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 3, 3);
  }
  QFont f = font();
  f.setBold(true);
  p.setFont(f);
  // The text colour is chosen in order: disabled grey, then yellow on hover, then cyan for the new
  // style, else white.
  const QColor text = !on ? QColor(205, 200, 200) : hover_ ? QColor(255, 255, 0)
                      : newStyle_ ? QColor(0, 255, 255) : Qt::white;
  p.setPen(text);
  // A pressed button shifts its text one pixel down and to the right.
  p.drawText(r.translated(down ? 1 : 0, down ? 1 : 0), Qt::AlignCenter, this->text());
}

// Covers the root itself as well as every OptionsButton below it.
void ApplyButtonStyle(QWidget* root, bool newButtons) {
  if (auto* self = qobject_cast<OptionsButton*>(root)) self->setNewStyle(newButtons);
  for (OptionsButton* b : root->findChildren<OptionsButton*>()) b->setNewStyle(newButtons);
}

// Uses a stored picture when there is one, else draws the flag. The half-pixel inset puts the
// one-pixel border on pixel centres.
QPixmap FlagPixmap(int language, QSize size) {
  const QString name = QString::fromStdString(FlagPictureName(language));
  if (HasPicture(name)) return LoadPicture(name, size);
  return DrawnPicture(name, size, [&] {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF r(0.5, 0.5, size.width() - 1, size.height() - 1);
    DrawFlag(p, language, r);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    p.end();
    return pixmap;
  });
}

// The Arrow has a single frame and is never animated.
int CursorFrameCount(CursorUse use) {
  switch (use) {
    case CursorUse::Hand: return kHandFrames;
    case CursorUse::Wait: return kWaitFrames;
    case CursorUse::Edit: return kEditFrames;
    case CursorUse::Arrow: break;
  }
  return 1;
}

// Frames wrap in both directions. Example: Hand frame −1 gives ((−1 % 8) + 8) % 8 = 7. The key
// use×100 + frame cannot collide while every count stays below 100. The cache is never emptied.
QCursor ProgramCursorFrame(CursorUse use, int frame) {
  const int count = CursorFrameCount(use);
  frame = ((frame % count) + count) % count;
  // Made once: the same QCursor objects keep the platform's cursor handles cached.
  static QHash<int, QCursor> cursors;
  const int key = static_cast<int>(use) * 100 + frame;
  auto it = cursors.constFind(key);
  if (it == cursors.constEnd()) {
    const QPoint hot = CursorHotSpot(use);
    it = cursors.insert(key, QCursor(CursorPixmap(use, frame), hot.x(), hot.y()));
  }
  return *it;
}

// Without own cursors, the system shapes are used. Own cursors always start at frame 0.
QCursor ProgramCursor(CursorUse use, bool own) {
  if (!own) {
    switch (use) {
      case CursorUse::Arrow: return Qt::ArrowCursor;
      case CursorUse::Hand: return Qt::PointingHandCursor;
      case CursorUse::Wait: return Qt::WaitCursor;
      case CursorUse::Edit: return Qt::IBeamCursor;
    }
  }
  return ProgramCursorFrame(use, 0);
}

// The root shows the arrow and is never animated. Buttons, combos, tab bars and sliders get the
// hand, item views get it on their viewport, and line edits get the text bar. Other widgets keep
// whatever cursor they already had. With own off, animations are removed as well.
void ApplyCursors(QWidget* root, bool own) {
  CursorAnimator& animator = CursorAnimator::Instance();
  animator.Unwatch(root);
  root->setCursor(ProgramCursor(CursorUse::Arrow, own));
  const auto set = [&](QWidget* w, CursorUse use) {
    if (own) animator.Watch(w, use);
    else animator.Unwatch(w);
    w->setCursor(ProgramCursor(use, own));
  };
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
        qobject_cast<QTabBar*>(w) || qobject_cast<QAbstractSlider*>(w)) {
      set(w, CursorUse::Hand);
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
      set(view->viewport(), CursorUse::Hand);
    } else if (qobject_cast<QLineEdit*>(w)) {
      set(w, CursorUse::Edit);
    }
  }
}

// Pushes onto Qt's override-cursor stack, so each call needs a matching restore. Once the own wait
// cursor is no longer on top, Tick ends its animation.
void SetWaitCursor(bool own) {
  QApplication::setOverrideCursor(ProgramCursor(CursorUse::Wait, own));
  if (own) CursorAnimator::Instance().AnimateOverrideWait();
}

// Owned by the application and created again if it has been destroyed.
CursorAnimator& CursorAnimator::Instance() {
  static QPointer<CursorAnimator> instance;
  if (!instance) instance = new CursorAnimator(QCoreApplication::instance());
  return *instance;
}

CursorAnimator::CursorAnimator(QObject* parent) : QObject(parent) {
  timer_.setInterval(kCursorFrameMs);
  connect(&timer_, &QTimer::timeout, this, &CursorAnimator::Tick);
}

// A use with fewer than two frames is unwatched instead. The filter and destroyed connection are
// added once per widget, and watching again only changes the use. A widget already under the
// pointer starts animating at once.
void CursorAnimator::Watch(QWidget* widget, CursorUse use) {
  if (CursorFrameCount(use) < 2) {
    Unwatch(widget);
    return;
  }
  if (!watched_.contains(widget)) {
    widget->installEventFilter(this);
    connect(widget, &QObject::destroyed, this, &CursorAnimator::Forget);
  }
  watched_.insert(widget, use);
  if (widget->underMouse()) Enter(widget);
}

// Returns early for a widget that isn't watched. The timer stops only when the override wait
// animation isn't running either.
void CursorAnimator::Unwatch(QWidget* widget) {
  if (!watched_.remove(widget)) return;
  widget->removeEventFilter(this);
  disconnect(widget, &QObject::destroyed, this, &CursorAnimator::Forget);
  if (hovered_ == widget) {
    hovered_ = nullptr;
    if (!overrideWait_) timer_.stop();
  }
}

void CursorAnimator::AnimateOverrideWait() {
  overrideWait_ = true;
  if (!timer_.isActive()) timer_.start();
}

// Reached from destroyed, when only the QObject part is left, so the comparison is made as
// QObject. hovered_ may already be null.
void CursorAnimator::Forget(QObject* object) {
  watched_.remove(object);
  if (static_cast<QObject*>(hovered_.data()) == object) hovered_ = nullptr;
  if (!hovered_ && !overrideWait_) timer_.stop();
}

void CursorAnimator::Enter(QWidget* widget) {
  hovered_ = widget;
  hoveredUse_ = watched_.value(widget);
  frame_ = 0;
  if (!timer_.isActive()) timer_.start();
}

// Leaves the still first frame on the widget rather than whichever frame was last shown.
void CursorAnimator::Leave(QWidget* widget) {
  if (hovered_ != widget) return;
  hovered_ = nullptr;
  widget->setCursor(ProgramCursorFrame(hoveredUse_, 0));
  if (!overrideWait_) timer_.stop();
}

// Never consumes the event, so the widgets still receive Enter, Leave and Hide.
bool CursorAnimator::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Enter:
      if (auto* w = qobject_cast<QWidget*>(watched); w && watched_.contains(w)) Enter(w);
      break;
    case QEvent::Leave:
    case QEvent::Hide:
      if (auto* w = qobject_cast<QWidget*>(watched)) Leave(w);
      break;
    default: break;
  }
  return false;
}

// Recognises its own wait cursor by pixmap cache key. This works because ProgramCursorFrame
// returns the same cached cursors. Any other bitmap or system shape on top gives false.
bool CursorAnimator::OverrideIsOwnWait() const {
  const QCursor* shown = QGuiApplication::overrideCursor();
  if (!shown || shown->shape() != Qt::BitmapCursor) return false;
  const qint64 key = shown->pixmap().cacheKey();
  for (int f = 0; f < CursorFrameCount(CursorUse::Wait); ++f)
    if (ProgramCursorFrame(CursorUse::Wait, f).pixmap().cacheKey() == key) return true;
  return false;
}

void CursorAnimator::Tick() {
  // Wraps at 8×8×6 = 384, a multiple of every frame count, so each cursor's own frame sequence
  // runs on without a jump at the wrap.
  frame_ = (frame_ + 1) % (kHandFrames * kWaitFrames * kEditFrames);
  if (overrideWait_) {
    // The override cursor was taken down (or another put on top): the wait animation ends.
    if (OverrideIsOwnWait()) QGuiApplication::changeOverrideCursor(ProgramCursorFrame(CursorUse::Wait, frame_));
    else overrideWait_ = false;
  }
  if (hovered_) hovered_->setCursor(ProgramCursorFrame(hoveredUse_, frame_));
  // The timer runs only while a watched widget is hovered or the own wait cursor is showing.
  if (!hovered_ && !overrideWait_) timer_.stop();
}

}  // namespace belvane
