// "Choice of speed": a slider 1..6 that sets GameSpeed as it moves. In the grey designs its
// heading follows DialogStyle; in the purple one it shows the window-graphics background and
// an animated icon whose pace follows the chosen speed.
#pragma once

#include <QDialog>
#include <QImage>
#include <QTimer>
#include <functional>
#include <vector>

#include "app/settings.h"

class QLabel;
class QSlider;

namespace belvane {

class OptionsButton;

class SpeedDialog : public QDialog {
  Q_OBJECT

 public:
  // `settings` must outlive the dialog; `changed` runs after every change of GameSpeed.
  SpeedDialog(Settings& settings, std::function<void()> changed, QString programDir,
              QWidget* parent = nullptr);

  QSlider* Slider() const { return slider_; }
  OptionsButton* OkButton() const { return ok_; }
  // The icon's animation (running only in the purple design while the dialog is shown).
  const QTimer& IconTimer() const { return iconTimer_; }
  int IconFrame() const { return iconFrame_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Skin();

  Settings& settings_;
  std::function<void()> changed_;
  QString programDir_;
  QLabel* label_ = nullptr;
  QSlider* slider_ = nullptr;
  OptionsButton* ok_ = nullptr;
  QImage background_;
  QImage title_;
  std::vector<QImage> iconFrames_;
  QTimer iconTimer_;
  int iconFrame_ = 0;
};

// The icon's place in the 320 x 220 window.
inline constexpr QPoint kSpeedIconPos{55, 138};

// Opens the dialog modally over `parent`; true when GameSpeed changed. `changed` as above.
// An empty `programDir` means ProgramDir().
bool ShowSpeedDialog(QWidget* parent, Settings& settings, std::function<void()> changed = {},
                     const QString& programDir = {});

}  // namespace belvane
