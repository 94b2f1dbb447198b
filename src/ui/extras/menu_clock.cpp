// Digital clock and information board.
#include "ui/extras/menu_clock.h"

#include <QPainter>
#include <QPointer>

#include "app/words.h"
#include "extras/menu_board.h"
#include "ui/resources/assets.h"

namespace belvane {

// now_ defaults to the system clock and SetClock can replace it. Every time Tick and paintEvent
// read goes through it, so both see the same clock.
MenuClock::MenuClock(QWidget* parent) : QWidget(parent), now_([] { return QDateTime::currentDateTime(); }) {
  setFixedSize(115, 64);
  // The timer is single-shot because each Tick works out its own next delay from the current
  // milliseconds. This keeps the wakes tied to the half-second edges instead of drifting.
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &MenuClock::Tick);
}

// Turning on calls Tick at once, which repaints and arms the timer. Turning off stops the pending
// shot, so no more repaints or minuteStarted signals follow.
void MenuClock::SetRunning(bool on) {
  if (on) Tick();
  else timer_.stop();
}

// Reads the minute through now_, so it gives the same design that Tick emits for that minute.
int MenuClock::BoardDesign() const { return belvane::BoardDesign(now_().time().minute()); }

void MenuClock::Tick() {
  // This time also sets the next delay below. For example, msec 730 gives 500 - 230 + 1 = 271 ms,
  // which wakes at msec 001 of the next second, just past the colon's edge.
  const QTime t = now_().time();
  update();
  // Tick runs about twice within second 01. switchedMinute_ (starting at -1) lets the signal fire
  // only once per minute.
  if (t.second() == 1 && switchedMinute_ != t.minute()) {
    switchedMinute_ = t.minute();
    emit minuteStarted(belvane::BoardDesign(t.minute()));
  }
  // Wake at the next half second, when the colon turns on or off.
  timer_.start(500 - t.msec() % 500 + 1);
}

void MenuClock::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, LoadPicture("GClockBG"));
  const QTime t = now_().time();
  const auto digit = [&](int x, int d) { p.drawPixmap(x, 15, LoadPicture(QString("GBClock%1").arg(d))); };
  // The tens digit of the hour is left out when it is zero. For example, 9:05 draws only a 9 at x
  // 34.
  if (t.hour() / 10) digit(14, t.hour() / 10);
  digit(34, t.hour() % 10);
  digit(61, t.minute() / 10);
  digit(81, t.minute() % 10);
  // The colon is drawn only in the second half of each second. Tick wakes near msec 001 and 501,
  // so there is a repaint on each side of the change.
  if (t.msec() > 500) p.drawPixmap(55, 24, LoadPicture("GBClockP"));
}

InfoBoard::InfoBoard(QWidget* parent) : QWidget(parent) { setFixedSize(115, 64); }

void InfoBoard::ShowDesign(int design, bool signedIn) {
  // Design 6 falls back to 7 unless either the argument or the stored SetSignedIn flag is true.
  // For example, ShowDesign(6) from the clock's signal gives 7 until SetSignedIn(true) has been
  // called.
  design_ = design == 6 && !(signedIn || signedIn_) ? 7 : design;
  // These are reset before asking, so a failed or valueless answer shows "00" without the previous
  // design's unit or flag.
  digits_ = "00";
  unit_.clear();
  flag_.clear();
  switch (design_) {
    case 1: hint_ = QString::fromStdString(Text(Msg::BoardDynamicIq)); icon_ = "Windows"; break;
    case 2: hint_ = QString::fromStdString(Text(Msg::StatsGamesWithPc)); icon_ = "Windows"; break;
    case 3: hint_ = QString::fromStdString(Text(Msg::BoardBestWindows)); icon_ = "Windows"; break;
    case 4: hint_ = QString::fromStdString(Text(Msg::BoardBestAndroid)); icon_ = "Android"; break;
    case 5: hint_ = QString::fromStdString(Text(Msg::BoardBestAccount)); icon_ = "Account48"; break;
    case 6: hint_ = QString::fromStdString(Text(Msg::AccPageZels)); icon_ = "GZels128"; break;
    default: hint_ = QString::fromStdString(Text(Msg::AccClubMembers)); icon_ = "Account48"; break;
  }
  // The callback captures this number. Show runs only if no later ShowDesign has bumped
  // generation_ and the QPointer still sees a live widget.
  const int generation = ++generation_;
  // Without a source, the board shows at once as a failed reading, with "NO CONNECT" in the hint.
  if (!source_) {
    Show({});
    return;
  }
  // The plain hint stands while the answer is pending; Show replaces it.
  setToolTip(hint_);
  QPointer<InfoBoard> self(this);
  source_(design_, [self, generation](BoardReading reading) {
    if (self && self->generation_ == generation) self->Show(reading);
  });
  update();
}

void InfoBoard::Show(const BoardReading& r) {
  QString hint = hint_;
  // Designs 3 to 5 are the score tables; their hint gets the row's nick appended right after the
  // text.
  const bool table = design_ >= 3 && design_ <= 5;
  if (!r.ok) {
    // The separator differs by design: design 7 uses a space, tables use none, and the others use
    // ": ".
    hint += design_ == 7 ? " NO CONNECT" : table ? "NO CONNECT" : ": NO CONNECT";
  } else {
    // A successful reading without a value, such as an empty table, keeps "00".
    if (r.value) {
      const BoardValue v = FormatBoardValue(*r.value);
      digits_ = QString::fromStdString(v.digits);
      unit_ = QString::fromStdString(v.unit);
    }
    if (table) hint += r.nick.empty() ? QStringLiteral("No") : QString::fromStdString(r.nick);
    if (design_ == 3) flag_ = QString::fromStdString(r.flagCode);
  }
  setToolTip(hint);
  update();
}

void InfoBoard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawPixmap(0, 0, LoadPicture("GClockBG"));
  p.drawPixmap(10, 10, LoadPicture(icon_, QSize(16, 16)));
  // A flag code "C-NNN": frame NNN of continent C's flag strip.
  if (design_ == 3 && flag_.size() == 5 && flag_[1] == QLatin1Char('-'))
    p.drawPixmap(90, 10, LoadFrame(QStringLiteral("GFlags") + flag_[0], flag_.mid(2).toInt()));
  if (design_ == 1 || design_ == 2) {
    QFont f("Comic Sans MS");
    f.setPointSize(8);
    p.setFont(f);
    p.setPen(design_ == 1 ? QColor(255, 0, 0) : QColor(0, 255, 255));
    p.drawText(90, 10 + p.fontMetrics().ascent(), design_ == 1 ? "IQ" : "D");
  }
  const QString set = QString::fromStdString(BoardDigitSet(design_));
  // Place i draws the character at index i of digits_. A minus sign uses the picture suffix "M".
  const auto places = BoardDigitPlaces(static_cast<int>(digits_.size()));
  for (int i = 0; i < static_cast<int>(places.size()); ++i) {
    const QChar c = digits_[i];
    const QString name = set + (c == '-' ? QString("M") : QString(c));
    // A place width of 0 draws the picture at its own size; otherwise it is scaled to that width
    // and 40 high.
    const QSize size = places[i].width ? QSize(places[i].width, 40) : QSize();
    p.drawPixmap(places[i].x, 15, LoadPicture(name, size));
  }
  if (!unit_.isEmpty()) {
    QFont f("MS Sans Serif");
    f.setPointSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0, 255, 255));
    p.drawText(90, 25 + p.fontMetrics().ascent(), unit_);
  }
}

}  // namespace belvane
