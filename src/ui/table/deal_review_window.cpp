// The deal review window: solving in the thread pool, drawing on the table's felt.
#include "ui/table/deal_review_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>
#include <cmath>
#include <memory>

#include "ui/common/menu_words.h"
#include "ui/table/table_accessible.h"
#include "ui/table/table_pictures.h"

namespace belvane {

namespace {

// Design size of the window; everything is scaled by the window's factor.
constexpr int kWidth = 720;
// Design units: a card is 30 by 42, and each trick row is 48 tall from kGridTop. The six rows
// therefore end at 92 + 6 * 48 = 380, just above the marriage and loss lines that paintEvent draws
// from 384.
constexpr int kHeight = 540;
constexpr int kCardW = 30;
constexpr int kCardH = 42;
constexpr int kGridTop = 92;
constexpr int kRowH = 48;
// Left edges of the columns: trick, leader, the four seats, winner, points.
constexpr std::array<int, 8> kColumn{20, 78, 180, 260, 340, 420, 500, 640};

// kGold is used for frames, trick numbers and headline results. kCream is used for ordinary text.
const QColor kGold(255, 205, 40);
const QColor kCream(255, 245, 200);

// A negative id means the seat has no card in that trick, shown as "-" in the text rows.
QString Picture(int id) { return id >= 0 ? QString::fromStdString(CardPictureName(CardOfId(id))) : QStringLiteral("-"); }

// A positive loss is shown with a true minus sign (U+2212). For example, lost 5 gives "−5", lost
// -3 gives "3" and lost 0 gives "0".
QString Signed(int lost) { return lost > 0 ? QString(QChar(0x2212)) + QString::number(lost) : QString::number(-lost); }

}  // namespace

// The scale is held at 0.5 or more, and the window's size is fixed from it: scale 1.5 gives 1080
// by 810. The window opens on the last deal. With no deals this is ShowDeal(-1), which disables
// both arrows and leaves current_ as it was.
DealReviewWindow::DealReviewWindow(std::vector<DealRecord> deals, std::array<QString, 5> seatNames, double scale,
                                   QWidget* parent)
    : QDialog(parent), deals_(std::move(deals)), seatNames_(std::move(seatNames)), s_(std::max(0.5, scale)) {
  setWindowTitle(Word(Msg::PopupDealReview));
  setFixedSize(static_cast<int>(std::lround(kWidth * s_)), static_cast<int>(std::lround(kHeight * s_)));
  const QString look = QStringLiteral(
      "QPushButton { color: #fff5c8; background: #1c3a24; border: 1px solid #ffcd28; border-radius: 4px;"
      " padding: 3px 12px; font-weight: bold; }"
      "QPushButton:hover { color: #ffcd28; } QPushButton:disabled { color: #6f7f6f; border-color: #5a6a4a; }");
  // The arrows and Close take focus by Tab only, so clicking them leaves keyboard focus where it
  // was.
  prev_ = new QPushButton(QString(QChar(0x25C0)), this);
  next_ = new QPushButton(QString(QChar(0x25B6)), this);
  close_ = new QPushButton(Word(Msg::ButtonClose), this);
  for (QPushButton* b : {prev_, next_, close_}) {
    b->setStyleSheet(look);
    b->setFocusPolicy(Qt::TabFocus);
  }
  // The arrows step through ShowDeal, which checks the range, so the buttons need no bounds of
  // their own.
  connect(prev_, &QPushButton::clicked, this, [this] { ShowDeal(current_ - 1); });
  connect(next_, &QPushButton::clicked, this, [this] { ShowDeal(current_ + 1); });
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
  // Close is the default button, so Enter closes the dialog.
  close_->setDefault(true);
  Place();
  ShowDeal(DealCount() - 1);
}

// The buttons sit in a strip 40 design units above the bottom edge. The arrows are at the left,
// and Close is 124 units in from the right edge.
void DealReviewWindow::Place() {
  const auto px = [this](double v) { return static_cast<int>(std::lround(v * s_)); };
  const int y = height() - px(40);
  prev_->setGeometry(px(24), y, px(44), px(28));
  next_->setGeometry(px(74), y, px(44), px(28));
  close_->setGeometry(width() - px(124), y, px(100), px(28));
}

// Placing again on each resize keeps the bottom strip anchored to the current width and height.
void DealReviewWindow::resizeEvent(QResizeEvent* event) {
  Place();
  QDialog::resizeEvent(event);
}

// Left or PageUp and Right or PageDown go through the same ShowDeal path as the arrows. Other keys
// keep QDialog's handling, such as Escape.
void DealReviewWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Left || event->key() == Qt::Key_PageUp) {
    ShowDeal(current_ - 1);
    return;
  }
  if (event->key() == Qt::Key_Right || event->key() == Qt::Key_PageDown) {
    ShowDeal(current_ + 1);
    return;
  }
  QDialog::keyPressEvent(event);
}

// An out-of-range index only disables both arrows and repaints. A valid index becomes current, and
// its review is started the first time that deal is shown. reviews_ then holds either a pending
// placeholder or the result, so a deal is never solved twice.
void DealReviewWindow::ShowDeal(int index) {
  if (index < 0 || index >= DealCount()) {
    prev_->setEnabled(false);
    next_->setEnabled(false);
    update();
    return;
  }
  current_ = index;
  prev_->setEnabled(index > 0);
  next_->setEnabled(index + 1 < DealCount());
  if (!reviews_.count(index)) Solve(index);
  update();
}

// Runs once per deal index. The result comes back to the window's thread later, so painting
// meanwhile sees the placeholder and shows the solving message.
void DealReviewWindow::Solve(int index) {
  // Marked as under way by an invalid placeholder until the worker's review arrives.
  DealReview pending;
  // dealNumber -1 is the marker Ready() tests for.
  pending.dealNumber = -1;
  reviews_[index] = pending;
  QPointer<DealReviewWindow> self(this);
  // The deal is copied so the worker does not read deals_, which goes away with the window.
  const DealRecord deal = deals_[static_cast<std::size_t>(index)];
  // Each task builds its own solver, so reviews of several deals can run at once without sharing
  // one.
  QThreadPool::globalInstance()->start([self, deal, index] {
    auto solver = std::make_unique<solver::Solver>(16);
    auto review = std::make_shared<DealReview>(ReviewDeal(deal, *solver));
    // Queued through qApp, the store happens on the main thread. The QPointer check drops the
    // result if the window has closed meanwhile. reviewReady is emitted for every finished deal,
    // but only the current one repaints.
    QMetaObject::invokeMethod(qApp, [self, review, index] {
      if (!self) return;
      self->reviews_[index] = *review;
      if (index == self->current_) self->update();
      emit self->reviewReady(index);
    }, Qt::QueuedConnection);
  });
}

// Ready is true only when the shown deal has an entry and it is no longer the placeholder.
bool DealReviewWindow::Ready() const {
  const DealReview* r = Shown();
  return r && r->dealNumber != -1;
}

const DealReview* DealReviewWindow::Shown() const {
  const auto it = reviews_.find(current_);
  return it == reviews_.end() ? nullptr : &it->second;
}

// Seats outside 1..4 give an empty name. A name is used only if it is non-empty and exactly one
// seat has it after trimming. When two computer seats are both called "Bot", same is 2, so each
// falls back to the word for its index: seat 2 gives ReviewSeatPartner and seat 4 gives
// ReviewSeatYou.
QString DealReviewWindow::SeatName(int seat) const {
  if (seat < 1 || seat > 4) return {};
  // A name tells the seat only when no other seat has it (the computer seats share theirs).
  const QString n = seatNames_[static_cast<std::size_t>(seat)].trimmed();
  int same = 0;
  for (int other = 1; other <= 4; ++other) same += seatNames_[static_cast<std::size_t>(other)].trimmed() == n ? 1 : 0;
  if (!n.isEmpty() && same == 1) return n;
  static constexpr std::array<Msg, 5> kSeat{Msg::ReviewSeatYou, Msg::ReviewSeatLeft, Msg::ReviewSeatPartner,
                                            Msg::ReviewSeatRight, Msg::ReviewSeatYou};
  return Word(kSeat[static_cast<std::size_t>(seat)]);
}

QString DealReviewWindow::CardText(int id) const { return CardSpokenName(CardOfId(id)); }

// The caption adds the current deal's number as ReviewRound to the window title.
QString DealReviewWindow::Caption() const {
  if (current_ < 0) return Word(Msg::PopupDealReview);
  return Word(Msg::PopupDealReview) + QStringLiteral(" \u2014 ") +
         Word(Msg::ReviewRound).arg(deals_[static_cast<std::size_t>(current_)].dealNumber);
}

// Each trick becomes one text row "number|leader|four cards|winner|points", for example
// "1|…|…|…|25". The list stays empty until the review is ready and valid.
QStringList DealReviewWindow::Rows() const {
  QStringList rows;
  const DealReview* r = Shown();
  if (!Ready() || !r->valid) return rows;
  for (std::size_t i = 0; i < r->tricks.size(); ++i) {
    const ReviewTrick& t = r->tricks[i];
    QStringList cards;
    for (int seat = 1; seat <= 4; ++seat) cards << Picture(t.cards[static_cast<std::size_t>(seat)]);
    rows << QStringLiteral("%1|%2|%3|%4|%5")
                .arg(i + 1)
                .arg(SeatName(t.leader), cards.join(QLatin1Char(' ')), SeatName(t.winner))
                .arg(t.points);
  }
  return rows;
}

// Unlike Rows, this list is filled once the review is ready, whether or not it is valid.
QStringList DealReviewWindow::MarriageLines() const {
  QStringList lines;
  const DealReview* r = Shown();
  if (!Ready()) return lines;
  for (const ReviewMarriage& m : r->marriages)
    lines << Word(Msg::ReviewMarriageLine).arg(m.trick).arg(SeatName(m.seat)).arg(m.value);
  return lines;
}

// Each mistake gives one line: its trick, its seat, the better card, the card played, then the
// game points and card points lost, both signed.
QStringList DealReviewWindow::LossLines() const {
  QStringList lines;
  const DealReview* r = Shown();
  if (!Ready()) return lines;
  for (const ReviewMistake& m : r->mistakes)
    lines << Word(Msg::ReviewLossLine)
                 .arg(m.trick)
                 .arg(SeatName(m.seat), CardText(m.better), CardText(m.played), Signed(m.gamePointsLost),
                      Signed(m.pointsLost));
  return lines;
}

// Painting stops early at two points: with no deal it shows ReviewNoDeals, and while solving it
// shows ReviewSolving. Past those it draws the result line, the column heads, up to six trick
// rows, the marriages and then the losses.
void DealReviewWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const auto px = [this](double v) { return static_cast<int>(std::lround(v * s_)); };
  const auto font = [this](int size, bool bold) {
    QFont f(QStringLiteral("DejaVu Serif"));
    // Font sizes scale with the window but never drop below 8 pixels.
    f.setPixelSize(std::max(8, static_cast<int>(std::lround(size * s_))));
    f.setBold(bold);
    return f;
  };
  // The table's felt with the gold frame of its banners.
  QRadialGradient felt(rect().center(), std::max(width(), height()) * 0.75);
  felt.setColorAt(0, QColor(38, 112, 60));
  felt.setColorAt(1, QColor(10, 52, 28));
  p.fillRect(rect(), felt);
  p.setPen(QPen(kGold, std::max(1.5, 2 * s_)));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(rect()).adjusted(3 * s_, 3 * s_, -3 * s_, -3 * s_), 8 * s_, 8 * s_);

  // Every text is drawn twice: a translucent black copy one pixel down and right, then the colour
  // on top.
  const auto shadowText = [&p](const QRect& r, int flags, const QString& text, const QColor& colour) {
    p.setPen(QColor(0, 0, 0, 170));
    p.drawText(r.translated(1, 1), flags, text);
    p.setPen(colour);
    p.drawText(r, flags, text);
  };

  p.setFont(font(20, true));
  shadowText(QRect(px(24), px(12), width() - px(48), px(30)), Qt::AlignLeft | Qt::AlignVCenter, Caption(), kCream);
  if (current_ < 0) {
    p.setFont(font(15, false));
    shadowText(rect(), Qt::AlignCenter | Qt::TextWordWrap, Word(Msg::ReviewNoDeals), kCream);
    return;
  }
  const DealRecord& deal = deals_[static_cast<std::size_t>(current_)];
  // Trump: word and sign at the right of the heading.
  p.setFont(font(15, true));
  const QRect trumpBox(width() - px(190), px(14), px(130), px(26));
  shadowText(trumpBox, Qt::AlignRight | Qt::AlignVCenter, Word(Msg::TrumpColon), kCream);
  p.drawPixmap(QRect(width() - px(54), px(14), px(26), px(26)), SuitSignPicture(deal.trump, QSize(px(26), px(26))));

  if (!Ready()) {
    p.setFont(font(15, false));
    shadowText(rect(), Qt::AlignCenter, Word(Msg::ReviewSolving), kCream);
    return;
  }
  const DealReview& r = *Shown();
  p.setFont(font(14, false));
  QString result = Word(Msg::ReviewUnfinished);
  // A missing winner (team 0) or an invalid review gives the unfinished text. Team 2 is ours, and
  // 3 - winner picks the other team's points: for winner 2, points[2] comes before points[1].
  if (r.valid && r.winnerTeam != 0) {
    const int winner = r.winnerTeam;
    result = Word(Msg::ReviewResult)
                 .arg(Word(winner == 2 ? Msg::ReviewTeamOurs : Msg::ReviewTeamTheirs))
                 .arg(r.gamePoints)
                 .arg(r.points[static_cast<std::size_t>(winner)])
                 .arg(r.points[static_cast<std::size_t>(3 - winner)]);
  }
  shadowText(QRect(px(24), px(44), width() - px(48), px(22)), Qt::AlignLeft | Qt::AlignVCenter, result, kGold);

  // Column heads.
  p.setFont(font(12, true));
  const std::array<QString, 8> heads{Word(Msg::ReviewTrick), Word(Msg::ReviewLed), SeatName(1), SeatName(2),
                                     SeatName(3), SeatName(4), Word(Msg::ReviewWon), Word(Msg::ReviewPoints)};
  for (std::size_t c = 0; c < heads.size(); ++c) {
    // A head runs to 6 units before the next column. The last head, at 640, runs to kWidth - 20 =
    // 700 and gets 60 units, and any longer text is elided.
    const int right = c + 1 < kColumn.size() ? kColumn[c + 1] - 6 : kWidth - 20;
    const QRect box(px(kColumn[c]), px(kGridTop - 26), px(right - kColumn[c]), px(20));
    const QString text = QFontMetrics(p.font()).elidedText(heads[c], Qt::ElideRight, box.width());
    shadowText(box, Qt::AlignLeft | Qt::AlignVCenter, text, kCream);
  }
  p.setPen(QPen(QColor(255, 205, 40, 120), 1));
  p.drawLine(px(20), px(kGridTop - 4), width() - px(20), px(kGridTop - 4));

  // Which cards the solver would have changed, to mark them in the grid.
  std::array<std::array<bool, 5>, 7> marked{};
  for (const ReviewMistake& m : r.mistakes)
    if (m.trick >= 1 && m.trick <= 6) marked[static_cast<std::size_t>(m.trick)][static_cast<std::size_t>(m.seat)] = true;

  // The grid has room for six tricks only, and any further tricks are not drawn.
  for (std::size_t i = 0; i < r.tricks.size() && i < 6; ++i) {
    const ReviewTrick& t = r.tricks[i];
    const int top = px(kGridTop + static_cast<int>(i) * kRowH);
    const int mid = top + px(kCardH) / 2;
    p.setFont(font(15, true));
    shadowText(QRect(px(kColumn[0]), top, px(36), px(kCardH)), Qt::AlignLeft | Qt::AlignVCenter,
               QString::number(i + 1), kGold);
    p.setFont(font(12, false));
    const auto nameCell = [&](int column, const QString& name) {
      // The name cell ends 8 units before the next column. The leader column, for example, gets
      // 180 - 78 - 8 = 94 units.
      const int w = px(kColumn[static_cast<std::size_t>(column) + 1] - kColumn[static_cast<std::size_t>(column)] - 8);
      shadowText(QRect(px(kColumn[static_cast<std::size_t>(column)]), mid - px(10), w, px(20)),
                 Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(p.font()).elidedText(name, Qt::ElideRight, w), kCream);
    };
    nameCell(1, SeatName(t.leader));
    nameCell(6, t.winner ? SeatName(t.winner) : QStringLiteral("\u2014"));
    p.setFont(font(14, true));
    shadowText(QRect(px(kColumn[7]), top, px(60), px(kCardH)), Qt::AlignLeft | Qt::AlignVCenter,
               QString::number(t.points), kCream);
    for (int seat = 1; seat <= 4; ++seat) {
      const int id = t.cards[static_cast<std::size_t>(seat)];
      if (id < 0) continue;
      // Seat s is drawn in column s + 1, so seats 1..4 use the columns at 180, 260, 340 and 420.
      const QRect card(px(kColumn[static_cast<std::size_t>(seat + 1)]), top, px(kCardW), px(kCardH));
      // The face is requested at the device pixel size so cards stay sharp on high-density
      // screens.
      p.drawPixmap(card, CardFace(CardOfId(id), card.size() * devicePixelRatioF()));
      if (seat == t.winner) {
        p.setPen(QPen(kGold, std::max(2.0, 3 * s_)));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(card).adjusted(-2, -2, 2, 2), 4 * s_, 4 * s_);
      }
      if (seat == t.leader) {
        // The lead: a small gold pointer at the card's left.
        const QPointF tip(card.left() - 3 * s_, card.center().y());
        p.setPen(Qt::NoPen);
        p.setBrush(kGold);
        p.drawPolygon(QPolygonF({tip, tip + QPointF(-7 * s_, -6 * s_), tip + QPointF(-7 * s_, 6 * s_)}));
      }
      if (marked[i + 1][static_cast<std::size_t>(seat)]) {
        // A card the solver would have changed: a red dot at its corner.
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(QColor(220, 40, 40));
        p.drawEllipse(QPointF(card.right() + 2 * s_, card.top() + 2 * s_), 6 * s_, 6 * s_);
      }
    }
  }

  // Marriages and the cards that would have done better.
  int y = px(kGridTop + 6 * kRowH + 4);
  p.setFont(font(12, false));
  const QStringList marriages = MarriageLines();
  if (!marriages.isEmpty()) {
    shadowText(QRect(px(24), y, width() - px(48), px(18)), Qt::AlignLeft | Qt::AlignVCenter,
               Word(Msg::ReviewMarriages) + QLatin1Char(' ') + marriages.join(QStringLiteral("; ")), kCream);
    y += px(20);
  }
  const QStringList losses = LossLines();
  // The lowest 46 units are kept free for the button strip.
  const int bottom = height() - px(46);
  if (losses.isEmpty()) {
    shadowText(QRect(px(24), y, width() - px(48), px(18)), Qt::AlignLeft | Qt::AlignVCenter, Word(Msg::ReviewNoLoss),
               kGold);
    return;
  }
  p.setFont(font(12, true));
  shadowText(QRect(px(24), y, width() - px(48), px(18)), Qt::AlignLeft | Qt::AlignVCenter, Word(Msg::ReviewLosses),
             kGold);
  y += px(19);
  p.setFont(font(11, false));
  const int lineH = QFontMetrics(p.font()).height() + 1;
  for (int i = 0; i < losses.size() && y + lineH <= bottom; ++i, y += lineH) {
    const bool lastRoom = y + 2 * lineH > bottom && i + 1 < losses.size();
    const QString text = lastRoom ? QStringLiteral("\u2026 (%1)").arg(losses.size() - i) : losses[i];
    shadowText(QRect(px(32), y, width() - px(56), lineH), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(p.font()).elidedText(text, Qt::ElideRight, width() - px(56)), kCream);
    if (lastRoom) break;
  }
}

}  // namespace belvane
