// Measures how long the event loop goes without running: a precise 2 ms timer notes the gap
// between its ticks; the longest gap less the interval is the longest stall seen.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace belvane::onlineqt {

class StallMeter : public QObject {
 public:
  explicit StallMeter(QObject* parent = nullptr) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kIntervalMs);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
      const qint64 now = clock_.elapsed();
      const qint64 gap = now - last_ - kIntervalMs;
      if (gap > longest_) longest_ = gap;
      last_ = now;
      ++ticks_;
    });
  }
  void Start() {
    longest_ = 0;
    ticks_ = 0;
    clock_.start();
    last_ = 0;
    timer_.start();
  }
  void Stop() { timer_.stop(); }
  // Continues after a pause without counting the pause as a stall.
  void Resume() {
    last_ = clock_.elapsed();
    timer_.start();
  }
  qint64 LongestStallMs() const { return longest_; }
  qint64 Ticks() const { return ticks_; }

 private:
  static constexpr int kIntervalMs = 2;
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0, longest_ = 0, ticks_ = 0;
};

}  // namespace belvane::onlineqt
