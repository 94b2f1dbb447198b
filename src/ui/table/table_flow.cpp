// Play aids of the table and the quick press of its main button.
#include "ui/table/table_flow.h"

#include <QApplication>
#include <QPushButton>

#include "app/words.h"
#include "engine/cards.h"
#include "ui/table/presentation_queue.h"
#include "ui/table/table_widget.h"

namespace belvane {

namespace {

QString Tr(Msg m) { return QString::fromStdString(Text(m)); }

QString TeamName(const TTableState& st, int team) {
  // Team 2 holds the local seat 4 and its partner 2; team 1 the seats 1 and 3.
  const int a = team == 2 ? 4 : 1;
  const int b = team == 2 ? 2 : 3;
  const QString first = QString::fromStdString(st.SeatNames[static_cast<std::size_t>(a)]);
  const QString second = QString::fromStdString(st.SeatNames[static_cast<std::size_t>(b)]);
  if (first.isEmpty() || second.isEmpty()) return first + second;
  return first + QStringLiteral(" & ") + second;
}

bool TrickComplete(const TTableState& st) {
  for (int p = 1; p <= 4; ++p)
    if (!IsCard(st.TrickCards[static_cast<std::size_t>(p)])) return false;
  return true;
}

}  // namespace

TableCues CuesFor(const TTableState& st, const std::function<bool(int)>& playable) {
  TableCues c;
  if (!st.TableActive) return c;
  for (int team = 1; team <= 2; ++team) c.teamLabels[static_cast<std::size_t>(team)] = TeamName(st, team);
  for (int seat = 1; seat <= 4; ++seat)
    c.seatNames[static_cast<std::size_t>(seat)] = QString::fromStdString(st.SeatNames[static_cast<std::size_t>(seat)]);
  if (st.Phase == Phase::Play && st.TrickPos <= 4 && st.SeatToPlay >= 1 && st.SeatToPlay <= 4) {
    c.turnSeat = st.SeatToPlay;
    if (st.SeatToPlay == 4 && playable) {
      const int n = st.HandCount[4];
      bool any = false;
      for (int k = 1; k <= n; ++k) any = any || playable(k);
      // Nothing playable means the hand is not live (input blocked): dim nothing.
      if (any)
        for (int k = 1; k <= n; ++k)
          if (!playable(k)) c.dimmed.push_back(st.HandCards[4][static_cast<std::size_t>(k)]);
    }
  }
  if ((st.Phase == Phase::TrickDone || st.Phase == Phase::DealOver) && TrickComplete(st))
    c.winnerSeat = st.TrickLeader;
  if (st.Phase == Phase::NextDeal || st.Phase == Phase::GameOver) {
    const int winner = 3 - st.DealLoser;
    if (winner == 1 || winner == 2)
      c.banner = Tr(Msg::BannerDealWon).arg(TeamName(st, winner)).arg(st.DealGamePoints);
    if (st.Phase == Phase::GameOver) {
      const int gameWinner = st.GamePoints[1] > st.GamePoints[2] ? 1 : 2;
      c.banner += QLatin1Char('\n') + Tr(Msg::BannerGameWon)
                                          .arg(TeamName(st, gameWinner))
                                          .arg(st.GamePoints[static_cast<std::size_t>(gameWinner)])
                                          .arg(st.GamePoints[static_cast<std::size_t>(3 - gameWinner)]);
    }
  }
  return c;
}

TableFlow::TableFlow(const TTableState& st, const Settings& settings, TableWidget& table, PresentationQueue& queue,
                     std::function<bool()> blocked, QObject* parent)
    : QObject(parent), st_(st), settings_(settings), table_(table), queue_(queue), blocked_(std::move(blocked)) {
  quick_.setSingleShot(true);
  connect(&quick_, &QTimer::timeout, this, &TableFlow::QuickPress);
  connect(&queue_, &PresentationQueue::drained, this, &TableFlow::Drained);
}

int TableFlow::QuickPauseMs(Phase phase) {
  switch (phase) {
    case Phase::TrickDone: return 900;  // long enough to see the trick and its winner
    case Phase::DealOver: return 1200;
    default: return 600;
  }
}

TableFlow::Moment TableFlow::Now() const {
  return {static_cast<int>(st_.Phase), st_.DealNumber, st_.PlayedNext, st_.TrickPos};
}

void TableFlow::Refresh() {
  if (!st_.TableActive) {
    table_.SetCues(TableCues{});
    playerTurnShown_ = false;
    return;
  }
  if (queue_.Busy()) return;  // the table still shows an earlier state
  table_.SetCues(CuesFor(st_, [this](int index) { return table_.Playable(index); }));
  const bool turn = table_.Cues().turnSeat == 4;
  if (turn && !playerTurnShown_) {
    // A network game waits for this player: a window in the background asks for attention.
    if ((st_.LanGame || st_.OnlineGame) && !table_.window()->isActiveWindow()) QApplication::alert(table_.window());
    emit playerTurn();
  }
  playerTurnShown_ = turn;
}

void TableFlow::Drained() {
  Refresh();
  ScheduleQuickPress();
}

bool TableFlow::QuickPressDue() const {
  if (!settings_.QuickPlay || !st_.TableActive) return false;
  if (st_.Phase != Phase::Trump && st_.Phase != Phase::TrickDone && st_.Phase != Phase::DealOver) return false;
  const QPushButton* b = table_.MainButton();
  return b->isVisible() && b->isEnabled();
}

void TableFlow::ScheduleQuickPress() {
  if (!QuickPressDue()) return;
  if (quick_.isActive() && scheduledFor_ == Now()) return;
  scheduledFor_ = Now();
  quick_.start(queue_.Instant() ? 0 : QuickPauseMs(st_.Phase));
}

void TableFlow::QuickPress() {
  if (Now() != scheduledFor_ || !QuickPressDue()) return;  // the player pressed first, or the game moved on
  if (blocked_ && blocked_()) {
    quick_.start(200);  // a dialog or question is open: try again once it has gone
    return;
  }
  // The same path as the player's press, so a network game sends the same messages.
  table_.MainButton()->click();
}

}  // namespace belvane
