// The chat window "Zel Games Chat": the last ten messages of the club's chat board, the input
// line and the two options kept in ZelChatZel.ini.
#pragma once

#include <QDialog>
#include <QTimer>

#include <array>
#include <filesystem>
#include <functional>

#include "app/settings.h"
#include "online/account_rules.h"
#include "onlineqt/club_client.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace belvane {

class TFormChat : public QDialog {
 public:
  TFormChat(onlineqt::ClubClient& club, const Settings& settings, std::filesystem::path chatFile,
            QWidget* parent = nullptr);

  // Shows a message to the player (the modal notice by default). Replaceable for tests.
  std::function<void(const QString&)> notice;
  // Opens the passport dialog; the input condition is checked again afterwards.
  std::function<void()> openPassport;

  QString RowText(int row) const;  // row 1..10 as shown, "" for an empty row
  int RowPictures(int row) const;  // the flag and face drawn before it
  QLineEdit* Input() const { return input_; }
  QPushButton* SendButton() const { return send_; }
  QCheckBox* LastAtBottom() const { return bottom_; }
  const online::ChatMarks& Marks() const { return marks_; }
  bool Busy() const { return busy_ > 0; }
  void RecheckInput();  // the 15-second tick
  // Messages above `seen` carry the "new" mark (by default the file's number at opening).
  void SetSeen(long long seen);

 private:
  void Read();
  void Show();
  void Send();
  void SaveMarks();
  void SetBusy(bool busy);

  onlineqt::ClubClient& club_;
  const Settings& settings_;
  std::filesystem::path file_;
  online::ChatMarks marks_;
  long long seenAtOpen_ = 0;
  std::array<online::TZelRecord, 10> rows_{};
  bool readOk_ = false;
  QLabel* lines_[10] = {};
  QLabel* flags_[10] = {};
  QLabel* faces_[10] = {};
  QLineEdit* input_ = nullptr;
  QPushButton* send_ = nullptr;
  QCheckBox* bottom_ = nullptr;
  QCheckBox* openOnNew_ = nullptr;
  QTimer recheck_;
  int busy_ = 0;
};

}  // namespace belvane
