// The radio panel of the main menu: a radio on a shelf whose lamp shows the state; a left
// click starts or stops the radio, a right click opens the radio window.
#pragma once

#include <QWidget>

namespace belvane {

class RadioController;

class RadioPanel : public QWidget {
  Q_OBJECT

 public:
  RadioPanel(RadioController& radio, QWidget* parent = nullptr);
  // "GRadioB" without a station, "GRadioR" stopped, "GRadioG" playing.
  QString StatePicture() const;

 signals:
  void windowRequested();
  void unavailableClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // The right button belongs to the radio window, not to the menu's popup behind the panel.
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void UpdateHint();
  RadioController& radio_;
};

}  // namespace belvane
