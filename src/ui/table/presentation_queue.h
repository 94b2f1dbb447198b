// The order in which the table shows what the engine reported. The engine runs each operation
// to its end at once; its events wait here and are shown one after another, each step
// holding the next for its flight, sound or dialog, while the window keeps painting.
#pragma once

#include <deque>
#include <functional>

#include <QObject>
#include <QTimer>

namespace belvane {

class PresentationQueue : public QObject {
  Q_OBJECT

 public:
  // What a step asks for once it has been applied.
  static constexpr int kHold = -1;  // wait until Resume() (a dialog, or a flight that ends itself)

  // A step applies its change and returns how long the next step waits: 0 none, a positive
  // number of milliseconds, or kHold.
  using Step = std::function<int()>;

  explicit PresentationQueue(QObject* parent = nullptr);

  void Push(Step step);
  // Ends a kHold (or a timed wait) and goes on with the next step.
  void Resume();
  // Drops every waiting step (a game left for the menu).
  void Clear();

  // True while steps are waiting or a step's wait runs: input must then be ignored.
  bool Busy() const { return !steps_.empty() || waiting_ || holding_ || running_; }

  // Every timed wait becomes zero (tests, and the headless measurement).
  void SetInstant(bool on) { instant_ = on; }
  bool Instant() const { return instant_; }

 signals:
  void drained();

 private:
  void Run();

  std::deque<Step> steps_;
  QTimer wait_;
  bool waiting_ = false;
  bool holding_ = false;
  bool running_ = false;
  bool kickPending_ = false;
  bool instant_ = false;
};

}  // namespace belvane
