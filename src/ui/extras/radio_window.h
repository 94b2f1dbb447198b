// The radio window: the 28-country filter with flags, the stations of the chosen country,
// play/stop, volume and the station's logo in its frame.
#pragma once

#include <QDialog>
#include <QPoint>
#include <functional>
#include <vector>

#include "extras/radio.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

namespace belvane {

class RadioController;

class TFormRadio : public QDialog {
  Q_OBJECT

 public:
  TFormRadio(RadioController& radio, const QString& programDir, QWidget* parent = nullptr);

  QComboBox* Countries() const { return countries_; }
  QListWidget* StationList() const { return stations_; }
  QToolButton* PlayStop() const { return playStop_; }
  QPushButton* VolumeUpButton() const { return up_; }
  QPushButton* VolumeDownButton() const { return down_; }
  QLabel* VolumePicture() const { return volume_; }
  QLabel* Logo() const { return logo_; }
  QPushButton* OkButton() const { return ok_; }
  // What "Ok" shows first when SaluteButtons is set; empty: the click firework at the pointer.
  void SetFirework(std::function<void(QPoint)> firework) { firework_ = std::move(firework); }

 private:
  void FillStations();
  void StationChosen(int row);
  void Redraw();
  QPixmap RadioPicture(const QString& name) const;

  RadioController& radio_;
  QString programDir_;
  std::vector<StationEntry> shown_;
  bool filling_ = false;
  QComboBox* countries_;
  QListWidget* stations_;
  QToolButton* playStop_;
  QPushButton* up_;
  QPushButton* down_;
  QLabel* volume_;
  QLabel* logo_;
  QLabel* empty_;
  QPushButton* ok_;
  std::function<void(QPoint)> firework_;
};

}  // namespace belvane
