// The deal review: the finished deals of the running game, one at a time, drawn on the
// table's felt: the six tricks card by card with leader and winner, the marriages, and the
// cards the open-hands solver would have bettered. Each deal is solved off the window's thread.
#pragma once

#include <array>
#include <map>
#include <vector>

#include <QDialog>
#include <QStringList>

#include "ai/deal_review.h"

class QPushButton;

namespace belvane {

class DealReviewWindow : public QDialog {
  Q_OBJECT

 public:
  // `seatNames` by local seat (index 0 unused; empty: "Left", "Partner", "Right", "You").
  // Shows the last deal of `deals`.
  DealReviewWindow(std::vector<DealRecord> deals, std::array<QString, 5> seatNames, double scale,
                   QWidget* parent = nullptr);

  int DealCount() const { return static_cast<int>(deals_.size()); }
  int Current() const { return current_; }
  void ShowDeal(int index);
  // The review of the deal shown has arrived.
  bool Ready() const;
  const DealReview* Shown() const;
  // The trick rows as shown: "trick|leader|cards by seat 1..4|winner|points" (cards by picture
  // name, "-" when not played), and the marriage and loss lines.
  QStringList Rows() const;
  QStringList MarriageLines() const;
  QStringList LossLines() const;
  QString Caption() const;

  QPushButton* PreviousButton() const { return prev_; }
  QPushButton* NextButton() const { return next_; }
  QPushButton* CloseButton() const { return close_; }

 signals:
  void reviewReady(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Solve(int index);
  void Place();
  QString SeatName(int seat) const;
  QString CardText(int id) const;

  std::vector<DealRecord> deals_;
  std::map<int, DealReview> reviews_;
  std::array<QString, 5> seatNames_;
  double s_ = 1.0;
  int current_ = -1;
  QPushButton* prev_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace belvane
