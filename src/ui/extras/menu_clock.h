// The digital clock and the information board of the main menu (115 x 64 each, at the large
// window sizes). They repaint twice a second, when the colon blinks, and nothing else.
#pragma once

#include <QDateTime>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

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

// What the club said for a design: the value, and for the score tables the row's nick and
// flag code (an empty table has neither value nor nick).
struct BoardReading {
  bool ok = false;  // the request succeeded
  std::optional<long long> value;
  std::string nick, flagCode;
};

// The board: the design's icon, value in its digit set ("00" while no value came) and hint.
class InfoBoard : public QWidget {
  Q_OBJECT

 public:
  explicit InfoBoard(QWidget* parent = nullptr);
  // Asks the club for a design's value; the answer comes back on the event loop.
  using Source = std::function<void(int design, std::function<void(BoardReading)> done)>;
  void SetSource(Source source) { source_ = std::move(source); }
  void SetSignedIn(bool signedIn) { signedIn_ = signedIn; }
  // Design 1..7; a value that could not be fetched leaves "00" and marks the hint.
  void ShowDesign(int design, bool signedIn = false);
  int Design() const { return design_; }
  QString Digits() const { return digits_; }
  QString Unit() const { return unit_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Show(const BoardReading& reading);
  Source source_;
  bool signedIn_ = false;
  int generation_ = 0;  // a later design drops an earlier answer
  QString hint_;
  int design_ = 1;
  QString digits_ = "00";
  QString unit_;
  QString icon_;
  QString flag_;  // design 3: the flag code of the table's first row
};

}  // namespace belvane
