// The main menu's two calendar panels: today's pictures drawn from the calendar package (the
// day card, the animal of the year, one card per holiday), the left panel with the day card,
// the right one cycling through the others every 10 seconds, and a rebuild just after
// midnight.
#pragma once

#include <QDate>
#include <QLabel>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

#include "extras/calendar.h"

namespace belvane {

struct CalendarPictures {
  bool available = false;
  std::vector<QPixmap> pictures;  // 60 x 100 each
  QStringList hints;
};

// Draws today's calendar; not available without ZelCalendar01.dll. Sizes 0 select 12 and 8.
CalendarPictures BuildCalendarPictures(const QString& programDir, const QDate& today, int language,
                                       const QString& fontName, int daySize = 0, int monthSize = 0);

class CalendarPanels : public QObject {
  Q_OBJECT

 public:
  explicit CalendarPanels(QWidget* parent);

  // Builds today's calendar; false (and both panels hidden) without the package.
  bool Rebuild(const QString& programDir, int language);
  bool Available() const { return current_.available; }
  // Top-left corners of the two 60 x 100 panels.
  void Place(QPoint left, QPoint right);
  // Shown only while the main menu is shown and the calendar is available.
  void SetShown(bool shown);
  // The right panel's next picture (the 10-second step; also checks for midnight).
  void Step();
  QLabel* Left() const { return left_; }
  QLabel* Right() const { return right_; }
  int RightIndex() const { return rightIndex_; }
  const CalendarPictures& Pictures() const { return current_; }
  // The clock the midnight check reads (tests).
  void SetClock(std::function<QDateTime()> now) { now_ = std::move(now); }

 private:
  void ShowRight();

  QLabel* left_;
  QLabel* right_;
  QTimer timer_;
  CalendarPictures current_;
  int rightIndex_ = 1;  // 1..n-1 into the pictures
  QString programDir_;
  int language_ = 0;
  bool shown_ = false;
  std::function<QDateTime()> now_;
};

}  // namespace belvane
