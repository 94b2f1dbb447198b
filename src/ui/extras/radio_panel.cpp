// Radio panel.
#include "ui/extras/radio_panel.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

#include "app/words.h"
#include "ui/common/hint_balloon.h"
#include "ui/extras/radio_controller.h"
#include "ui/resources/assets.h"

namespace belvane {

// The hint and the picture both follow the controller's changed signal, so a toggle or a station
// chosen in the radio window shows here without polling. The first UpdateHint covers the state the
// panel starts in.
RadioPanel::RadioPanel(RadioController& radio, QWidget* parent) : QWidget(parent), radio_(radio) {
  setFixedSize(220, 125);
  setCursor(Qt::PointingHandCursor);
  connect(&radio_, &RadioController::changed, this, [this] {
    UpdateHint();
    update();
  });
  UpdateHint();
}

// A missing radio package gives the blue lamp even when a station is saved. Only an available
// radio with a named station gets red or green, chosen by its playing flag.
QString RadioPanel::StatePicture() const {
  if (!radio_.Available() || radio_.State().station.name.empty()) return "GRadioB";
  return radio_.Playing() ? "GRadioG" : "GRadioR";
}

void RadioPanel::UpdateHint() {
  const QString name = QString::fromStdString(Text(Msg::RadioName));
  const QString station = QString::fromStdString(radio_.State().station.name);
  setToolTip(name + ": " + station);
  setAccessibleName(name);
  setAccessibleDescription(station);
  SetHintBalloon(this, name + QLatin1Char(':'), station);
}

// The shelf goes first, then the radio body, then the lamp picture at the same origin, so the lamp
// overlays the body.
void RadioPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 71, LoadPicture("GPolkaNw"));
  p.drawPixmap(37, 6, LoadPicture("GRadioA"));
  p.drawPixmap(37, 6, LoadPicture(StatePicture()));
}

// A release outside the panel is ignored, for example when the press began here and the pointer
// was dragged away. While the radio is unavailable, either button only reports unavailableClicked.
void RadioPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (!rect().contains(event->position().toPoint())) return;
  if (!radio_.Available()) {
    emit unavailableClicked();
    return;
  }
  if (event->button() == Qt::LeftButton) radio_.Toggle();
  else if (event->button() == Qt::RightButton) emit windowRequested();
}

void RadioPanel::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

}  // namespace belvane
