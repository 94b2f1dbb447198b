// The digital clock and the information board of the main menu (115 x 64 each, at the large
// window sizes). They repaint twice a second, when the colon blinks, and nothing else.
#pragma once

#include <QDateTime>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace belvane {

class MenuClock : public QWidget {
  Q_OBJECT

 public:
  explicit MenuClock(QWidget* parent = nullptr);
  void SetClock(std::function<QDateTime()> now) { now_ = std::move(now); }
  void SetRunning(bool on);
  // The information board's design, switched in the second 01 of every minute.
  int BoardDesign() const;

 signals:
  void minuteStarted(int design);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Tick();
  std::function<QDateTime()> now_;
  QTimer timer_;
  int switchedMinute_ = -1;
};

// The board: the design's icon, value in its digit set ("00" while no value came) and hint.
class InfoBoard : public QWidget {
  Q_OBJECT

 public:
  explicit InfoBoard(QWidget* parent = nullptr);
  // Design 1..7; a value that could not be fetched leaves "00" and marks the hint.
  void ShowDesign(int design, bool signedIn = false);
  int Design() const { return design_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int design_ = 1;
  QString digits_ = "00";
  QString unit_;
  QString icon_;
};

}  // namespace belvane
