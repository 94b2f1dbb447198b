// Hint balloons: one balloon window for the whole program and one event filter that answers
// the tooltip requests of the widgets that have a balloon.
#include "ui/common/hint_balloon.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include "ui/common/menu_pictures.h"

namespace belvane {
namespace {

// Each property is kept both on the owner widget and, copied by Refresh, on the balloon itself,
// where readers of VisibleHintBalloon find them.
constexpr char kTitleProperty[] = "balloonTitle";
constexpr char kTextProperty[] = "balloonText";
constexpr int kPad = 6;
constexpr int kGap = 2;          // between title and text
constexpr int kStem = 8;         // height of the stem that points at the pointer
constexpr int kStemX = 14;       // the stem's tip from the balloon's left edge
constexpr int kRadius = 6;
constexpr int kPointerGap = 18;  // below the pointer, clear of the cursor's picture
constexpr int kMaxTextWidth = 360;

// A single top-level tooltip window that never takes focus or input. owner_ is a QPointer, so a
// destroyed owner turns Refresh into a no-op.
class Balloon : public QWidget {
 public:
  Balloon()
      : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                             Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("hintBalloon"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    hideTimer_.setSingleShot(true);
    hideTimer_.setInterval(kHintBalloonMs);
    QObject::connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
  }

  QWidget* Owner() const { return owner_; }

  // Each tooltip request restarts the single-shot timer, so the balloon stays kHintBalloonMs after
  // the last request and then hides.
  void ShowFor(QWidget* owner, QPoint pointer) {
    owner_ = owner;
    pointer_ = pointer;
    Refresh();
    show();
    raise();
    hideTimer_.start();
  }

  // New texts of the owner while the balloon shows.
  void Refresh() {
    if (!owner_) return;
    const QString title = owner_->property(kTitleProperty).toString();
    const QString text = owner_->property(kTextProperty).toString();
    // Copied onto the balloon so paintEvent draws exactly the texts that were measured here, even
    // if the owner's properties change without a Refresh.
    setProperty(kTitleProperty, title);
    setProperty(kTextProperty, text);
    const QFontMetrics titleMetrics(TitleFont()), textMetrics(TextFont());
    // Wraps at kMaxTextWidth inside a 1000 px tall box. An empty text gives an empty rectangle,
    // which the gap and paintEvent both skip.
    titleBox_ = title.isEmpty() ? QRect() : titleMetrics.boundingRect(QRect(0, 0, kMaxTextWidth, 1000), Qt::TextWordWrap, title);
    textBox_ = text.isEmpty() ? QRect() : textMetrics.boundingRect(QRect(0, 0, kMaxTextWidth, 1000), Qt::TextWordWrap, text);
    const int gap = titleBox_.isEmpty() || textBox_.isEmpty() ? 0 : kGap;
    const QSize body(std::max(titleBox_.width(), textBox_.width()) + 2 * kPad,
                     titleBox_.height() + gap + textBox_.height() + 2 * kPad);
    // Example: a 100×15 title and a 200×30 text give a body of 212×59 (200+12 wide, 15+2+30+12
    // tall) and a window of 212×67. The width is never below 14+8+6 = 28, so the stem fits.
    const QSize whole(std::max(body.width(), kStemX + kStem + kRadius), body.height() + kStem);
    // Below the pointer where the screen has room, else above it with the stem underneath.
    const QScreen* screen = QGuiApplication::screenAt(pointer_);
    // With no screen under the pointer, a 4000 px square around it stands in for the screen, so
    // the clamping below still has bounds.
    const QRect area = screen ? screen->availableGeometry() : QRect(pointer_ - QPoint(2000, 2000), QSize(4000, 4000));
    // Example: pointer y 1000, window height 67, area bottom 1050. Since 1000+18+67 = 1085 > 1050,
    // the balloon goes above.
    below_ = pointer_.y() + kPointerGap + whole.height() <= area.bottom();
    // Keeps the stem near the pointer while holding the window inside the area. The max keeps the
    // upper bound at or above area.left() when the window is wider than the area, which std::clamp
    // requires.
    int left = std::clamp(pointer_.x() - kStemX, area.left(), std::max(area.left(), area.right() - whole.width()));
    // Below the pointer, the body's top lands kPointerGap under it, with the stem's tip 10 px
    // under it. Above, the window's bottom sits 2 px over the pointer.
    const int top = below_ ? pointer_.y() + kPointerGap - kStem : pointer_.y() - whole.height() - 2;
    setFixedSize(whole);
    move(left, top);
    // Clamped to [14, width−14] so the stem's base, ±kStem around stemX_, stays on the straight
    // edge clear of the rounded corners.
    stemX_ = std::clamp(pointer_.x() - left, kRadius + kStem, whole.width() - kRadius - kStem);
    // The mask cuts the window to the outline. paintEvent fills the rest in the border colour and
    // the inset shape in the back colour, which leaves a one-pixel red rim.
    setMask(QRegion(Shape(0).toFillPolygon().toPolygon()));
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), kHintBalloonBorder);
    p.setPen(Qt::NoPen);
    p.setBrush(kHintBalloonBack);
    p.drawPath(Shape(1));
    const int bodyTop = below_ ? kStem : 0;
    p.setPen(Qt::black);
    // The box spans the window's width, which can exceed the measured text width when the 28 px
    // minimum or the wider of the two texts applies.
    QRect box(kPad, bodyTop + kPad, width() - 2 * kPad, titleBox_.height());
    if (!titleBox_.isEmpty()) {
      p.setFont(TitleFont());
      p.drawText(box, Qt::TextWordWrap, property(kTitleProperty).toString());
      box.translate(0, titleBox_.height() + (textBox_.isEmpty() ? 0 : kGap));
    }
    if (!textBox_.isEmpty()) {
      box.setHeight(textBox_.height());
      p.setFont(TextFont());
      p.drawText(box, Qt::TextWordWrap, property(kTextProperty).toString());
    }
  }

 private:
  static QFont TextFont() {
    QFont f(DecorFontFamily());
    f.setPointSize(kHintBalloonPointSize);
    return f;
  }
  static QFont TitleFont() {
    QFont f = TextFont();
    f.setBold(true);
    return f;
  }
  // The rounded body with its stem, `inset` pixels inside the window's edge (the border).
  QPainterPath Shape(int inset) const {
    const int bodyTop = below_ ? kStem : 0;
    const QRectF body = QRectF(0, bodyTop, width(), height() - kStem).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(body, kRadius, kRadius);
    QPainterPath stem;
    const double tipY = below_ ? inset : height() - inset;
    // The stem's base sits one pixel inside the body, so the triangle overlaps the rounded
    // rectangle and the union has no seam.
    const double baseY = below_ ? body.top() + 1 : body.bottom() - 1;
    stem.moveTo(stemX_ - kStem + inset, baseY);
    stem.lineTo(stemX_, tipY + (below_ ? inset : -inset));
    stem.lineTo(stemX_ + kStem - inset, baseY);
    stem.closeSubpath();
    return path.united(stem);
  }

  QPointer<QWidget> owner_;
  QPoint pointer_;
  QRect titleBox_, textBox_;
  int stemX_ = kStemX;
  bool below_ = true;
  QTimer hideTimer_;
};

// One filter serves every widget with a balloon. A ToolTip event is consumed only when the widget
// has a title or a text; otherwise it passes on, so Qt's plain tooltip shows.
class BalloonFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    switch (event->type()) {
      case QEvent::ToolTip: {
        if (widget->property(kTitleProperty).toString().isEmpty() && widget->property(kTextProperty).toString().isEmpty())
          return false;  // the plain tooltip
        Window().ShowFor(widget, static_cast<QHelpEvent*>(event)->globalPos());
        return true;
      }
      case QEvent::Leave:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::Hide:
        // Hides only when the event comes from the widget the balloon belongs to, so leaving some
        // other watched widget leaves it up.
        if (balloon_ && balloon_->Owner() == widget) balloon_->hide();
        return false;
      default:
        return false;
    }
  }

  // The balloon is created lazily on the first tooltip request and has no parent.
  Balloon& Window() {
    if (!balloon_) balloon_ = new Balloon;
    return *balloon_;
  }
  Balloon* Shown() const { return balloon_ && balloon_->isVisible() ? balloon_ : nullptr; }
  void Close() { delete balloon_; }

 private:
  QPointer<Balloon> balloon_;
};

// Stays null until a QApplication exists, so SetHintBalloon does nothing before then. The filter
// is owned by qApp, while the parentless balloon is deleted by the post routine.
QPointer<BalloonFilter>& Filter() {
  static QPointer<BalloonFilter> filter;
  if (!filter && qApp) {
    filter = new BalloonFilter;
    filter->setParent(qApp);
    // Windows go before the application does.
    qAddPostRoutine([] {
      if (filter) filter->Close();
    });
  }
  return filter;
}

}  // namespace

// The "hasBalloonFilter" property installs the filter once per widget however often this is
// called. Texts are stored even when both are empty, and the filter then lets the plain tooltip
// through.
void SetHintBalloon(QWidget* widget, const QString& title, const QString& text) {
  BalloonFilter* filter = Filter();
  if (!widget || !filter) return;
  widget->setProperty(kTitleProperty, title);
  widget->setProperty(kTextProperty, text);
  if (!widget->property("hasBalloonFilter").toBool()) {
    widget->setProperty("hasBalloonFilter", true);
    widget->installEventFilter(filter);
  }
  // A balloon already showing for this widget is updated in place, or hidden when both new texts
  // are empty.
  if (Balloon* shown = filter->Shown(); shown && shown->Owner() == widget) {
    if (title.isEmpty() && text.isEmpty()) shown->hide();
    else shown->Refresh();
  }
}

// Null when the balloon was never created or is hidden. Like SetHintBalloon, this creates the
// filter once an application exists.
QWidget* VisibleHintBalloon() {
  BalloonFilter* filter = Filter();
  return filter ? filter->Shown() : nullptr;
}

}  // namespace belvane
