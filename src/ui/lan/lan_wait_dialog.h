// The wait dialog of a LAN game: shown while the host gathers its guests or a guest waits for
// its seat. One status line, the three "player was connected" lines, a turning picture, "Ok"
// and "Cancel", and a one-second check that tells a guest when no game answers.
#pragma once

#include <array>
#include <functional>

#include <QDialog>
#include <QTimer>

#include "messages.h"

class QLabel;
class QPushButton;

namespace belvane {

class WaitDialog : public QDialog {
  Q_OBJECT

 public:
  explicit WaitDialog(QWidget* parent = nullptr);

  void SetStatus(Msg status);
  // Shows the lines "The second/third/fourth player was connected..." for `guests` guests.
  void SetJoined(int guests);
  void SetButtons(bool okEnabled, bool cancelEnabled);
  // Read every second: while it answers true the status reads "There are no accessible games".
  void SetConnectFailed(std::function<bool()> failed) { failed_ = std::move(failed); }
  // The one-second check, also callable at once (tests).
  void Check();
  // Closes the dialog: Accepted when the game starts, Rejected otherwise.
  void Close(bool started) { QDialog::done(started ? Accepted : Rejected); }

  QLabel* StatusLine() const { return status_; }
  QLabel* JoinedLine(int i) const { return joined_[static_cast<std::size_t>(i)]; }  // 0..2
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 signals:
  void okPressed();
  void cancelPressed();

 public slots:
  // Escape and the window's close button count as "Cancel" only while it is enabled.
  void reject() override;

 private:
  QLabel* status_ = nullptr;
  std::array<QLabel*, 3> joined_{};
  QLabel* picture_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QTimer second_;
  QTimer frames_;
  int frame_ = 0;
  std::function<bool()> failed_;
};

}  // namespace belvane
