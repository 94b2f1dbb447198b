// The desktop result window "World Top Ten": a finished 30-game cycle entered into the desktop
// score table under the player's passport.
#pragma once

#include <QDialog>

#include <functional>

#include "app/settings.h"
#include "onlineqt/club_client.h"

class QLabel;
class QPushButton;

namespace belvane {

class TFormServerWrite : public QDialog {
 public:
  TFormServerWrite(onlineqt::ClubClient& club, const Settings& settings, long long cycleScore,
                   QWidget* parent = nullptr);

  std::function<void(const QString&)> notice;  // the modal notice by default
  std::function<void()> openPassport;           // the passport dialog

  QPushButton* SendButton() const { return send_; }
  QString PlaceText() const;
  bool Busy() const { return busy_; }
  void Recheck();

 private:
  void Send();
  void ShowPassport();

  onlineqt::ClubClient& club_;
  const Settings& settings_;
  long long score_;
  bool sent_ = false;
  bool busy_ = false;
  QLabel* nick_ = nullptr;
  QLabel* place_ = nullptr;
  QLabel* city_ = nullptr;
  QPushButton* send_ = nullptr;
};

}  // namespace belvane
