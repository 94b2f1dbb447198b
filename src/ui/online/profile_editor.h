// The profile editor: the fourteen profile texts with their limits and hints, the picture
// upload (a JPEG scaled down off the window's thread, then stored at the club's avatar store)
// and "Update info".
#pragma once

#include <QDialog>

#include <functional>

#include "onlineqt/club_client.h"
#include "ui/online/online_account.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace belvane {

class TFAcc2 : public QDialog {
 public:
  static constexpr int kPictureSide = 100;

  TFAcc2(onlineqt::ClubClient& club, OnlineAccount& account, QWidget* parent = nullptr);
  ~TFAcc2() override;

  // Replaceable for tests: the picture file to upload (empty: cancelled) and the messages.
  std::function<QString()> pickFile;
  std::function<void(const QString&)> notice;

  bool Busy() const { return busy_ > 0; }
  QLineEdit* Field(int i) const { return fields_[i]; }  // 0..13 in the editor's order
  QPushButton* PhotoButton() const { return photo_; }
  QPushButton* UpdateButton() const { return update_; }

  // A picture file as the avatar store keeps it: JPEG, at most kPictureSide on each side;
  // empty when the file is not a picture.
  static QByteArray AvatarJpeg(const QString& path);

 private:
  void Update();
  void RefreshPhoto();
  void ShowPicture();
  void SetBusy(bool busy);

  onlineqt::ClubClient& club_;
  OnlineAccount& account_;
  QLineEdit* fields_[14] = {};
  QLabel* picture_ = nullptr;
  QPushButton *photo_ = nullptr, *update_ = nullptr;
  int busy_ = 0;
  bool changed_ = false;
  bool photoDone_ = false;  // one upload per opening
};

}  // namespace belvane
