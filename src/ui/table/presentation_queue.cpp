// Step runner of the table's presentation.
#include "ui/table/presentation_queue.h"

namespace belvane {

// The timer is single-shot: each timed wait is started again by Run, and on timeout waiting_ is
// cleared before Run, which would otherwise return at once.
PresentationQueue::PresentationQueue(QObject* parent) : QObject(parent) {
  wait_.setSingleShot(true);
  wait_.setTimerType(Qt::PreciseTimer);
  connect(&wait_, &QTimer::timeout, this, [this] {
    waiting_ = false;
    Run();
  });
}

void PresentationQueue::Push(Step step) {
  steps_.push_back(std::move(step));
  // Steps start from the event loop, never inside the engine operation that reported them.
  if (!waiting_ && !holding_ && !running_ && !kickPending_) {
    kickPending_ = true;
    QTimer::singleShot(0, this, [this] {
      kickPending_ = false;
      Run();
    });
  }
}

void PresentationQueue::Resume() {
  if (!holding_ && !waiting_) return;
  holding_ = false;
  waiting_ = false;
  wait_.stop();
  Run();
}

void PresentationQueue::Clear() {
  steps_.clear();
  wait_.stop();
  waiting_ = false;
  holding_ = false;
}

void PresentationQueue::Run() {
  // A Push or Resume made from inside a running step only queues or clears flags; the outer loop
  // picks the new step up.
  if (running_ || waiting_ || holding_) return;
  running_ = true;
  while (!steps_.empty()) {
    Step step = std::move(steps_.front());
    steps_.pop_front();
    const int wait = step();
    if (wait == kHold) {
      holding_ = true;
      break;
    }
    // In instant mode a positive wait is skipped and the loop goes straight on, but kHold still
    // stops it.
    if (wait > 0 && !instant_) {
      waiting_ = true;
      wait_.start(wait);
      break;
    }
  }
  running_ = false;
  // running_ is already false here, so drained fires only when no step, wait or hold is left.
  if (!Busy()) emit drained();
}

}  // namespace belvane
