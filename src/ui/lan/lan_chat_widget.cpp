// The chat line's widget: display rows painted over the frame picture, the edit field, the send
// button and its hidden-number listener.
#include "ui/lan/lan_chat_widget.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "ui/resources/assets.h"
#include "ui/table/table_layout.h"
#include "ui/table/table_pictures.h"

namespace belvane {

namespace {
// The chat line's place on the 760 x 500 table: the display frame (150 x 80) with the edit
// field and the send button under it, left of the bottom hand.
constexpr int kX1 = 15, kY1 = 398, kX2 = 165, kY2 = 498;
// Display frame height in design pixels. The edit row starts just below it, at kRowTop.
constexpr int kFrameHeight = 80;
constexpr int kRowTop = 81;
// Height of the edit field and the send button, in design pixels.
constexpr int kRowHeight = 18;
constexpr int kSendWidth = 30;

// std::lround rounds halves away from zero, so 121.5 becomes 122.
int Round(double v) { return static_cast<int>(std::lround(v)); }
}  // namespace

// StrongFocus lets the send button hold keyboard focus, so its focus changes and key presses reach
// eventFilter for the hidden number. The widget stays hidden until the controller shows it.
ChatWidget::ChatWidget(const Settings& settings, QWidget* parent) : QWidget(parent), settings_(settings) {
  edit_ = new QLineEdit(this);
  edit_->setMaxLength(kMaxText);
  send_ = new QPushButton(QStringLiteral(">"), this);
  send_->setFocusPolicy(Qt::StrongFocus);
  send_->installEventFilter(this);
  connect(edit_, &QLineEdit::returnPressed, this, &ChatWidget::Send);
  connect(send_, &QPushButton::clicked, this, &ChatWidget::Send);
  hide();
}

// All design values are multiplied by the table scale and rounded. At scale 1.5 the row starts at
// 122 (121.5 rounded), it is 27 high, and the send button is 45 wide. The edit field takes the
// width minus 47, which leaves a 2-pixel gap before the button.
void ChatWidget::Relayout(const TableLayout& layout) {
  scale_ = layout.scale.s;
  sizeOne_ = layout.scale.sizeOne;
  setGeometry(DesignRect(layout.scale, kX1, kY1, kX2, kY2));
  const int row = Round(kRowTop * scale_);
  const int rowHeight = Round(kRowHeight * scale_);
  const int sendWidth = Round(kSendWidth * scale_);
  edit_->setGeometry(0, row, width() - sendWidth - 2, rowHeight);
  send_->setGeometry(width() - sendWidth, row, sendWidth, rowHeight);
  QFont f = ChatFont();
  f.setPixelSize(std::max(6, Round(11 * scale_)));
  edit_->setFont(f);
  send_->setFont(f);
  update();
}

// The display font is the settings' serif font at its size-14 role, scaled, and never below 6
// pixels.
QFont ChatWidget::ChatFont() const {
  QFont f(QString::fromStdString(settings_.FontSerif));
  f.setPixelSize(std::max(6, Round(FontSize(14, FontRole::Serif, settings_) * scale_)));
  return f;
}

// Only the top kFrameHeight design pixels are display; the edit row lies below them.
QRect ChatWidget::DisplayRect() const { return {0, 0, width(), Round(kFrameHeight * scale_)}; }

// ChatDisplay measures widths through this callback in the display font, so a line is cut to what
// actually fits. The limit is kTextWidth scaled, for example 170 pixels at scale 2.
void ChatWidget::AddChatLine(int seatDigit, const QString& text) {
  const QFontMetrics metrics(ChatFont());
  display_.Add(
      seatDigit, text.toStdString(),
      [&](std::string_view s) {
        return metrics.horizontalAdvance(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
      },
      Round(kTextWidth * scale_));
  update();
}

void ChatWidget::Clear() {
  display_.Clear();
  update();
}

void ChatWidget::SetInputEnabled(bool on) {
  edit_->setEnabled(on);
  send_->setEnabled(on);
}

// Empty text is never sent. The field is cleared only after the signal, so receivers see the text
// while it is still in the field.
void ChatWidget::Send() {
  const QString text = edit_->text();
  if (text.isEmpty()) return;
  emit sendRequested(text);
  edit_->clear();
}

// Rows whose seat is 0 are empty and skipped. Row j's text top is at 14 j + 3 design pixels: 17
// for row 1 and 59 for row 4 at scale 1. Adding the ascent turns that top into drawText's
// baseline.
void ChatWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRect frame = DisplayRect();
  // The small frame at its own size at table size 1, the big one stretched otherwise.
  const QString name = sizeOne_ ? QStringLiteral("RamkaERSm") : QStringLiteral("RamkaERBg");
  p.drawPixmap(frame.topLeft(), TablePicture(name, frame.size()));
  p.setFont(ChatFont());
  const int ascent = QFontMetrics(p.font()).ascent();
  const auto& lines = display_.Lines();
  for (int j = 1; j <= lan::ChatDisplay::kLines; ++j) {
    const auto& line = lines[static_cast<std::size_t>(j - 1)];
    if (line.seat == 0) continue;
    const lan::ChatRgb c = lan::ChatColour(line.seat);
    p.setPen(QColor(c.r, c.g, c.b));
    // Row j's text top sits at 14 j + 3 design pixels.
    p.drawText(QPoint(Round(20 * scale_), Round((14 * j + 3) * scale_) + ascent),
               QString::fromStdString(line.text));
  }
}

// Focus changes on the send button and each ASCII character typed on it go to the hidden-number
// tracker. Every time Key reports a match, openHandsToggled is emitted, and non-ASCII characters
// are skipped. The base filter's result is returned, so the button still receives the events.
bool ChatWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == send_) {
    switch (event->type()) {
      case QEvent::FocusIn:
      case QEvent::FocusOut:
        hidden_.FocusChanged();
        break;
      case QEvent::KeyPress: {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        for (QChar ch : typed)
          if (ch.unicode() < 128 && hidden_.Key(static_cast<char>(ch.unicode()))) emit openHandsToggled();
        break;
      }
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace belvane
