// The table's play aids: whose turn, which cards may be played, the trick's winner, who won
// the deal or game and the team names (all drawn by the table widget), the quick play that
// presses the main button where the press offers no choice, and the window's call for
// attention when a network game waits for the player. It reads the table state once the
// presentation has caught up with it and changes no rule.
#pragma once

#include <functional>
#include <tuple>

#include <QObject>
#include <QTimer>

#include "app/settings.h"
#include "engine/table_state.h"

namespace belvane {

class PresentationQueue;
class TableWidget;
struct TableCues;

// The cues for a state the table shows in full. `playable(index)` tells whether card index
// (1-based) of the local hand may be played now.
TableCues CuesFor(const TTableState& st, const std::function<bool(int)>& playable);

class TableFlow : public QObject {
  Q_OBJECT

 public:
  // `blocked` is true while the window takes no input (a dialog, a question, a flight).
  TableFlow(const TTableState& st, const Settings& settings, TableWidget& table, PresentationQueue& queue,
            std::function<bool()> blocked, QObject* parent = nullptr);

  // Recomputes the cues (after a change the queue does not report, e.g. a closed dialog).
  void Refresh();

  // The pause before a quick press, by phase (milliseconds).
  static int QuickPauseMs(Phase phase);
  // Whether quick play would press the main button now.
  bool QuickPressDue() const;

 signals:
  // The local player's turn began (once per turn).
  void playerTurn();

 private:
  void Drained();
  void ScheduleQuickPress();
  void QuickPress();
  using Moment = std::tuple<int, int, int, int>;  // phase, deal, cards gathered, trick position
  Moment Now() const;

  const TTableState& st_;
  const Settings& settings_;
  TableWidget& table_;
  PresentationQueue& queue_;
  std::function<bool()> blocked_;
  QTimer quick_;
  Moment scheduledFor_{-1, -1, -1, -1};
  bool playerTurnShown_ = false;
};

}  // namespace belvane
