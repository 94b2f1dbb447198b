// Painting of the menu buttons.
#include "ui/menu/menu_button.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/common/text_fit.h"

namespace belvane {

// Starts from the style's base colour and moves each channel toward 1.0 by light/100, with light
// clamped to 0..100. For example, DRed at light 50 gives red 0.588+0.412×0.5 ≈ 202 and green and
// blue ≈ 137.
QColor StyleColour(ButtonStyle style, int light) {
  QColor c;
  switch (style) {
    case ButtonStyle::DRed: c = QColor(150, 20, 20); break;
    case ButtonStyle::DGreen: c = QColor(20, 110, 30); break;
    case ButtonStyle::DBlue: c = QColor(30, 60, 170); break;
    case ButtonStyle::DNavy: c = QColor(15, 25, 90); break;
    case ButtonStyle::DYellow: c = QColor(170, 140, 20); break;
    case ButtonStyle::DViolet: c = QColor(100, 30, 130); break;
    case ButtonStyle::DOrang: c = QColor(190, 90, 20); break;
    case ButtonStyle::DCards: c = QColor(70, 40, 25); break;
  }
  const double k = std::clamp(light, 0, 100) / 100.0;
  return QColor::fromRgbF(c.redF() + (1 - c.redF()) * k, c.greenF() + (1 - c.greenF()) * k,
                          c.blueF() + (1 - c.blueF()) * k);
}

MenuButton::MenuButton(QWidget* parent) : QAbstractButton(parent) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
}

void MenuButton::setStyle(ButtonStyle style, QColor text, int light) {
  style_ = style;
  text_ = text;
  light_ = light;
  update();
}

void MenuButton::setLeftAligned(bool left) {
  left_ = left;
  update();
}

// A panel lets mouse events pass through to the widget beneath. It shows the arrow cursor, and it
// is never drawn pressed or highlighted.
void MenuButton::setPanel(bool panel) {
  panel_ = panel;
  setAttribute(Qt::WA_TransparentForMouseEvents, panel);
  setCursor(panel ? Qt::ArrowCursor : Qt::PointingHandCursor);
  update();
}

void MenuButton::enterEvent(QEnterEvent* event) {
  hover_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void MenuButton::leaveEvent(QEvent* event) {
  hover_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void MenuButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset puts the 1.2 px rim on pixel centres, so antialiasing keeps it crisp.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // The corner radius is capped at 6 and limited to a quarter of the height. A 30 px button gets
  // 6, and a 20 px button gets about 4.75.
  const double radius = std::min(6.0, r.height() / 4);
  const QColor body = StyleColour(style_, light_);
  const bool down = isDown() && !panel_;

  // When pressed, the gradient runs dark at the top and light at the bottom instead of the
  // reverse, which makes the plate look sunken.
  QLinearGradient fill(r.topLeft(), r.bottomLeft());
  fill.setColorAt(0, down ? body.darker(140) : body.lighter(150));
  fill.setColorAt(0.5, down ? body.darker(115) : body);
  fill.setColorAt(1, down ? body.lighter(110) : body.darker(160));
  p.setBrush(fill);
  const QColor rim = style_ == ButtonStyle::DCards ? QColor(200, 175, 50) : body.lighter(190);
  p.setPen(QPen(rim, 1.2));
  p.drawRoundedRect(r, radius, radius);
  p.setPen(QPen(QColor(0, 0, 0, 90), 1));
  p.setBrush(Qt::NoBrush);
  // A faint dark line one and a half pixels inside the rim gives the bevel.
  p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1, radius - 1);

  p.setPen(hover_ && !panel_ ? QColor(255, 255, 0) : text_);
  // Left-aligned text is indented by a third of the height, 10 px on a 30 px button. Centred text
  // gets 2 px on each side.
  QRectF textRect = r.adjusted(left_ ? height() / 3.0 : 2, 0, -2, 0);
  // Words longer in some languages get a smaller font rather than being cut.
  p.setFont(FitFont(font(), text(), textRect.size().toSize()));
  // The text shifts by one pixel only after the font has been fitted, so pressing never changes
  // the text size.
  if (down) textRect.translate(1, 1);
  p.drawText(textRect, (left_ ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter, text());
}

}  // namespace belvane
