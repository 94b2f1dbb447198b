// The world statistics window: the service's statistics row and the "I like this game!" vote.
#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

#include "app/settings.h"
#include "onlineqt/club_client.h"

class QLabel;
class QPushButton;

namespace belvane {

class TFStat : public QDialog {
 public:
  // `saveSettings` runs after a vote changed the settings.
  TFStat(onlineqt::ClubClient& club, Settings& settings, std::function<void()> saveSettings,
         QWidget* parent = nullptr);

  // Asks for a nick while TopTenNick is "Incognito"; nothing on Cancel. Replaceable for tests.
  std::function<std::optional<std::string>()> askNick;

  QString ValueText(int row) const;
  QPushButton* LikeButton() const { return like_; }
  bool Busy() const { return busy_ > 0; }

 private:
  void Read();
  void Like();
  void SetBusy(bool busy);
  std::optional<std::string> PromptNick();

  onlineqt::ClubClient& club_;
  Settings& settings_;
  std::function<void()> save_;
  QLabel* values_[10] = {};
  QPushButton* like_ = nullptr;
  long long likes_ = 0;
  int busy_ = 0;
};

}  // namespace belvane
