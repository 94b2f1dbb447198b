// The start screen. The still part is drawn once at the widget's size; each tick repaints only
// the four moving pictures' old and new places, and the name when its colours turn.
#include "ui/menu/start_screen.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <cmath>
#include <numbers>

#include "ui/common/menu_pictures.h"
#include "ui/common/menu_words.h"

namespace belvane {
namespace {

// Ticks of 50 ms (not 20) keep the idle screen cheap; the ring still turns every 200 ms.
constexpr int kTickMs = 50;
// The name changes colour once every four 50 ms ticks, which gives the 200 ms turn; Tick uses the
// same count to decide when the name must be repainted.
constexpr int kTicksPerTurn = 4;
constexpr QRgb kRing[10] = {qRgb(128, 0, 0), qRgb(0, 0, 255),    qRgb(255, 255, 0),
                            qRgb(0, 128, 0), qRgb(255, 0, 0),    qRgb(0, 0, 128),
                            qRgb(255, 128, 64), qRgb(0, 255, 255), qRgb(128, 0, 128),
                            qRgb(0, 255, 0)};
constexpr char kProductName[] = "BELVANE";
constexpr double kLetterStep = 26;
constexpr double kNameTop = 175;
constexpr double kNameHeight = 44;
constexpr QSizeF kMoverSize{60, 70};
// The movers' centres circle on one ellipse through the four starting corners.
constexpr QPointF kOrbitCentre{380, 250};
// Both semi-axes carry the square root of two so that a point at 45 degrees lies 195 design units
// across and 147 down from the centre; at 135 degrees the mover's top-left is 380 - 195 - 30 =
// 155, 250 - 147 - 35 = 68.
constexpr double kOrbitA = 195 * std::numbers::sqrt2;
constexpr double kOrbitB = 147 * std::numbers::sqrt2;
constexpr double kStartAngles[4] = {225, 315, 135, 45};  // degrees: 155,68 550,68 155,362 550,362
// At one degree per 50 ms tick, a full circle takes 360 ticks, or 18 seconds.
constexpr double kDegreesPerTick = 1.0;

// The count leaves out the array's closing null, so it gives 7 here.
int NameLength() { return static_cast<int>(sizeof(kProductName)) - 1; }

// Used for each moving picture whose image is missing: a white rounded card with a centred suit
// sign, red for even indices and black for odd ones.
QImage FallbackMover(int index) {
  QImage image(60, 70, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::white);
  p.setPen(QPen(QColor(60, 60, 60), 2));
  p.drawRoundedRect(QRectF(2, 2, 56, 66), 6, 6);
  static const char16_t kSuits[4] = {u'\u2665', u'\u2660', u'\u2666', u'\u2663'};
  p.setPen(index % 2 == 0 ? QColor(200, 0, 0) : Qt::black);
  QFont font(SansFontFamily());
  font.setPixelSize(40);
  p.setFont(font);
  p.drawText(QRectF(0, 0, 60, 70), Qt::AlignCenter, QString(QChar(kSuits[index % 4])));
  return image;
}

}  // namespace

StartScreen::StartScreen(int language, QWidget* parent) : QWidget(parent), language_(language) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  timer_.setInterval(kTickMs);
  timer_.setTimerType(Qt::CoarseTimer);
  connect(&timer_, &QTimer::timeout, this, &StartScreen::Tick);
}

void StartScreen::setActive(bool active) {
  active_ = active;
  if (active_ && isVisible()) {
    timer_.start();
  } else {
    timer_.stop();
  }
}

// Maps design units (a 760 by 500 field) to widget pixels; toAlignedRect rounds outwards, so a
// repaint covers any pixel that the scaled rectangle partly touches.
QRect StartScreen::ToWidget(const QRectF& design) const {
  return QRectF(origin_ + design.topLeft() * scale_, design.size() * scale_).toAlignedRect();
}

// Centres the name on design x 368 with 13 units per letter on each side: for 7 letters the left
// edge is 290, and the rect spans 26 * 7 + 12 = 194 units, with margins for wide letters and
// descenders.
QRectF StartScreen::NameRect() const {
  const int n = NameLength();
  const double left = 368 - 13 * (n - 1);
  return QRectF(left - 6, kNameTop - 4, kLetterStep * n + 12, kNameHeight + 16);
}

// The y term is subtracted because widget y grows downwards, so rising angles turn the pictures
// anticlockwise on screen; the half size is then taken off to turn the centre into a top-left
// corner.
QPointF StartScreen::MoverPos(int index, int tick) const {
  const double angle = (kStartAngles[index] + tick * kDegreesPerTick) * std::numbers::pi / 180;
  return QPointF(kOrbitCentre.x() + kOrbitA * std::cos(angle) - kMoverSize.width() / 2,
                 kOrbitCentre.y() - kOrbitB * std::sin(angle) - kMoverSize.height() / 2);
}

// Keeps the aspect ratio and centres the field: at 1520 by 800 the scale is min(2, 1.6) = 1.6 and
// the origin is (152, 0). A zero-sized widget would give scale 0, so it falls back to 1.
void StartScreen::BuildStill() {
  scale_ = std::min(width() / 760.0, height() / 500.0);
  if (scale_ <= 0) scale_ = 1;
  origin_ = QPointF((width() - 760 * scale_) / 2, (height() - 500 * scale_) / 2);

  still_ = QPixmap(size());
  still_.fill(Qt::black);
  QPainter p(&still_);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.translate(origin_);
  p.scale(scale_, scale_);

  const QRectF outer(130, 50, 500, 400);
  const QRectF inner(230, 150, 300, 200);
  QRadialGradient glow(outer.center(), 250);
  glow.setColorAt(0, QColor(40, 20, 60));
  glow.setColorAt(1, QColor(5, 5, 20));
  p.setBrush(glow);
  p.setPen(QPen(QColor(200, 160, 60), 5));
  p.drawEllipse(outer);
  p.setPen(QPen(QColor(120, 90, 30), 1.5));
  p.drawEllipse(outer.adjusted(6, 6, -6, -6));
  p.setBrush(QColor(10, 10, 25));
  p.setPen(QPen(QColor(200, 160, 60), 4));
  p.drawEllipse(inner);
  p.setPen(QPen(QColor(120, 90, 30), 1.5));
  p.drawEllipse(inner.adjusted(5, 5, -5, -5));

  QFont decor(DecorFontFamily());
  decor.setPixelSize(24);
  decor.setBold(true);
  p.setFont(decor);
  p.setPen(QColor(255, 0, 0));
  p.drawText(QRectF(230, 240, 300, 32), Qt::AlignHCenter | Qt::AlignTop,
             QString::fromStdString(Text(Msg::StartReleaseDate, language_)));
  p.setPen(QColor(230, 230, 230));
  p.drawText(QRectF(230, 315, 300, 32), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("V ") + QCoreApplication::applicationVersion());

  const QImage logo = MenuImage("Logo");
  if (!logo.isNull()) {
    p.drawImage(QRectF(250, 270, 64, 64), logo);
    p.drawImage(QRectF(445, 270, 64, 64), logo);
  }
  p.end();

  // The moving pictures are scaled here so that they always match the scale that was just
  // computed.
  for (int i = 0; i < 4; ++i) {
    QImage image = MenuImage(QString("GStart%1").arg(i + 1));
    if (image.isNull()) image = FallbackMover(i);
    movers_[i] = ScaledPixmap(image, (kMoverSize * scale_).toSize());
  }
}

// Marks both the old and the new place of every picture as dirty, each grown by a pixel against
// rounding. The name is added only when tick_ reaches a new turn.
void StartScreen::Tick() {
  QRegion dirty;
  for (int i = 0; i < 4; ++i) {
    dirty += ToWidget(QRectF(MoverPos(i, tick_), kMoverSize)).adjusted(-1, -1, 1, 1);
  }
  ++tick_;
  for (int i = 0; i < 4; ++i) {
    dirty += ToWidget(QRectF(MoverPos(i, tick_), kMoverSize)).adjusted(-1, -1, 1, 1);
  }
  if (tick_ % kTicksPerTurn == 0) dirty += ToWidget(NameRect());
  update(dirty);
}

void StartScreen::paintEvent(QPaintEvent* event) {
  // resizeEvent clears still_, so the first paint after a resize rebuilds the still picture and
  // the scale.
  if (still_.size() != size()) BuildStill();
  QPainter p(this);
  const QRect clip = event->rect();
  p.drawPixmap(clip, still_, clip);

  const QRect nameRect = ToWidget(NameRect());
  if (event->region().intersects(nameRect)) {
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(origin_);
    p.scale(scale_, scale_);
    QFont font(SansFontFamily());
    font.setPixelSize(static_cast<int>(kNameHeight));
    font.setBold(true);
    p.setFont(font);
    const int n = NameLength();
    const int turn = tick_ / kTicksPerTurn;
    double x = 368 - 13 * (n - 1);
    for (int i = 0; i < n; ++i) {
      const QString letter(QChar(kProductName[i]));
      // Letter i takes ring colour (i - turn) mod 10; the +10 keeps the left side non-negative,
      // because % of a negative value stays negative. At turn 3, letter 0 gets colour 7, so the
      // colours move one letter to the right per turn.
      p.setPen(QColor(kRing[(i + 10 - turn % 10) % 10]));
      // Wide letters take a few pixels more than the 26-pixel step.
      const double w = p.fontMetrics().horizontalAdvance(letter);
      p.drawText(QPointF(x, kNameTop + kNameHeight), letter);
      x += std::max(kLetterStep, w - 4);
    }
    p.restore();
  }
  for (int i = 0; i < 4; ++i) {
    const QRect r = ToWidget(QRectF(MoverPos(i, tick_), kMoverSize));
    if (event->region().intersects(r)) p.drawPixmap(r.topLeft(), movers_[i]);
  }
}

void StartScreen::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // leaving_ makes a burst of clicks or keys emit finished only once; showEvent clears it for the
  // next showing.
  if (!leaving_) {
    leaving_ = true;
    timer_.stop();
    emit finished();
  }
}

void StartScreen::keyPressEvent(QKeyEvent* event) {
  event->accept();
  if (!leaving_) {
    leaving_ = true;
    timer_.stop();
    emit finished();
  }
}

void StartScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  still_ = QPixmap();
}

void StartScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  leaving_ = false;
  setFocus();
  // setActive starts the timer only while the widget is visible, so the timer is started here
  // again; hideEvent stops it but keeps active_.
  setActive(active_);
}

void StartScreen::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  timer_.stop();
}

}  // namespace belvane
