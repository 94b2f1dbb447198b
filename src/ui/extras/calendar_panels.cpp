// Calendar panels: drawing the calendar pictures and cycling the right panel.
#include "ui/extras/calendar_panels.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>

#include "ui/packages/packages.h"

namespace belvane {

namespace {

// Every picture and both panels have this size.
constexpr QSize kPictureSize{60, 100};
constexpr int kCycleMs = 10000;

// Text centred between 0 and 60 with its top at y: left = trunc((60 - width) / 2).
void CentredText(QPainter& p, int y, const QString& text) {
  const QFontMetrics m(p.font());
  // drawText takes the baseline, so the font's ascent is added to the top y; a text 20 px wide
  // starts at x 20.
  p.drawText(QPoint((kPictureSize.width() - m.horizontalAdvance(text)) / 2, y + m.ascent()), text);
}

QFont PointFont(const QString& family, int points) {
  QFont f(family);
  f.setPointSize(points);
  return f;
}

}  // namespace

CalendarPictures BuildCalendarPictures(const QString& programDir, const QDate& today, int language,
                                       const QString& fontName, int daySize, int monthSize) {
  CalendarPictures out;
  PackageReader package(Package::Calendar01, programDir);
  // Without the package the result is empty and not available; callers test available before using
  // pictures.
  if (!package.Found()) return out;
  out.available = true;
  // The base picture, when the package has one, is stretched under every card.
  const QImage base = package.Picture("R_BASE");
  const std::vector<CalendarPicture> specs =
      BuildCalendar({today.year(), today.month(), today.day()}, language);
  for (const CalendarPicture& spec : specs) {
    // The image is premultiplied ARGB cleared to transparent, so parts the base does not cover
    // stay see-through.
    QImage image(kPictureSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (!base.isNull()) p.drawImage(QRect(QPoint(), kPictureSize), base);
    const QImage picture = package.Picture(QString::fromStdString(spec.picture));
    if (spec.kind == CalendarPictureKind::Day) {
      // A size of 0 falls back to 12 pt for the day and 8 pt for the month; Sunday's number is
      // drawn red.
      p.setFont(PointFont(fontName, daySize ? daySize : 12));
      p.setPen(spec.sunday ? QColor(255, 0, 0) : QColor(0, 0, 0));
      CentredText(p, 22, QString::number(spec.day));
      const QString month = QString::fromStdString(spec.monthName);
      const int size = monthSize ? monthSize : 8;
      // A month name longer than 8 characters is drawn one point smaller: a 9-letter name at the
      // default size is drawn at 7 pt.
      p.setFont(PointFont(fontName, month.size() > 8 ? size - 1 : size));
      p.setPen(Qt::black);
      CentredText(p, 42, month);
      if (!picture.isNull()) p.drawImage(17, 65, picture);
    } else if (!picture.isNull()) {
      p.drawImage(3, 27, picture);
    }
    p.end();
    out.pictures.push_back(QPixmap::fromImage(image));
    // hints stays parallel to pictures: each index names the same card in both.
    out.hints << QString::fromStdString(spec.hint);
  }
  return out;
}

CalendarPanels::CalendarPanels(QWidget* parent)
    : QObject(parent), left_(new QLabel(parent)), right_(new QLabel(parent)), now_([] { return QDateTime::currentDateTime(); }) {
  for (QLabel* l : {left_, right_}) {
    l->resize(kPictureSize);
    l->hide();
  }
  // The timer runs only while the panels are visible; SetShown starts and stops it.
  timer_.setInterval(kCycleMs);
  connect(&timer_, &QTimer::timeout, this, &CalendarPanels::Step);
}

bool CalendarPanels::Rebuild(const QString& programDir, int language) {
  programDir_ = programDir;
  language_ = language;
  current_ = BuildCalendarPictures(programDir, now_().date(), language, QStringLiteral("Comic Sans MS"));
  // The new day may have fewer pictures. An index past the end restarts at 1: with 3 pictures, an
  // index of 4 becomes 1.
  if (rightIndex_ >= static_cast<int>(current_.pictures.size())) rightIndex_ = 1;
  if (current_.available) {
    left_->setPixmap(current_.pictures[0]);
    left_->setToolTip(current_.hints[0]);
    ShowRight();
  }
  // Visibility is applied again, so a rebuild without the package hides both panels and stops the
  // timer.
  SetShown(shown_);
  return current_.available;
}

void CalendarPanels::Place(QPoint left, QPoint right) {
  left_->move(left);
  right_->move(right);
}

void CalendarPanels::SetShown(bool shown) {
  shown_ = shown;
  const bool visible = shown && current_.available;
  left_->setVisible(visible);
  right_->setVisible(visible);
  if (visible) timer_.start();
  else timer_.stop();
}

void CalendarPanels::Step() {
  const QTime t = now_().time();
  // Any step in the first 30 seconds after midnight rebuilds for the new date. With a 10-second
  // step, more than one step can fall in that window.
  if (t < QTime(0, 0, 30) && !programDir_.isEmpty()) Rebuild(programDir_, language_);
  if (current_.pictures.size() < 2) return;
  // Index 0 is on the left, so the right panel wraps to 1: with 4 pictures it goes 1, 2, 3, 1.
  rightIndex_ = rightIndex_ + 1 >= static_cast<int>(current_.pictures.size()) ? 1 : rightIndex_ + 1;
  ShowRight();
}

void CalendarPanels::ShowRight() {
  // With a single picture the right panel is left as it is.
  if (current_.pictures.size() < 2) return;
  right_->setPixmap(current_.pictures[rightIndex_]);
  right_->setToolTip(current_.hints[rightIndex_]);
}

}  // namespace belvane
