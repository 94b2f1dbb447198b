// Radio window.
#include "ui/extras/radio_window.h"

#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/settings.h"
#include "app/words.h"
#include "ui/common/options_firework.h"
#include "ui/extras/radio_controller.h"
#include "ui/packages/packages.h"

namespace belvane {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Countries are added in index order from 0 to kRadioCountryCount - 1. The combo index is
// therefore the same number that ChooseCountry takes and that State().country holds.
TFormRadio::TFormRadio(RadioController& radio, const QString& programDir, QWidget* parent)
    : QDialog(parent), radio_(radio), programDir_(programDir) {
  setObjectName("TFormRadio");
  setWindowTitle(Q(Text(Msg::RadioName)));
  countries_ = new QComboBox(this);
  countries_->setIconSize(QSize(24, 16));
  for (int i = 0; i < kRadioCountryCount; ++i)
    countries_->addItem(QIcon(RadioPicture(QString::fromStdString(RadioFlagPicture(i)))),
                        QString::fromUtf8(RadioCountries()[i].name.data(), static_cast<int>(RadioCountries()[i].name.size())));
  stations_ = new QListWidget(this);
  stations_->setIconSize(QSize(24, 16));
  stations_->setMinimumSize(260, 260);
  empty_ = new QLabel(this);
  empty_->setWordWrap(true);
  empty_->setAlignment(Qt::AlignCenter);
  logo_ = new QLabel(this);
  logo_->setFixedSize(130, 70);
  logo_->setAlignment(Qt::AlignCenter);
  playStop_ = new QToolButton(this);
  playStop_->setIconSize(QSize(64, 64));
  playStop_->setAutoRaise(true);
  volume_ = new QLabel(this);
  volume_->setFixedSize(120, 24);
  down_ = new QPushButton("-", this);
  up_ = new QPushButton("+", this);
  for (QPushButton* b : {down_, up_}) b->setFixedSize(28, 24);
  ok_ = new QPushButton(Q(Text(Msg::ButtonOk)), this);

  auto* left = new QVBoxLayout;
  left->addWidget(countries_);
  left->addWidget(stations_, 1);
  left->addWidget(empty_);
  auto* volumeRow = new QHBoxLayout;
  volumeRow->addWidget(down_);
  volumeRow->addWidget(volume_);
  volumeRow->addWidget(up_);
  auto* right = new QVBoxLayout;
  right->addWidget(logo_, 0, Qt::AlignHCenter);
  right->addWidget(playStop_, 0, Qt::AlignHCenter);
  right->addLayout(volumeRow);
  right->addStretch(1);
  right->addWidget(ok_, 0, Qt::AlignRight);
  auto* top = new QHBoxLayout(this);
  top->addLayout(left, 1);
  top->addLayout(right);

  // The controller learns the new country before FillStations runs, because FillStations reads
  // State().country. Index changes made while filling_ is set are ignored, and so is -1.
  connect(countries_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (filling_ || index < 0) return;
    radio_.ChooseCountry(index);
    FillStations();
  });
  // Clearing the list and restoring the saved row both emit this signal. filling_ keeps those
  // emissions from reaching ChooseStation, so only user picks and FillStations' deliberate
  // first-row pick change the station.
  connect(stations_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!filling_) StationChosen(row);
  });
  connect(playStop_, &QToolButton::clicked, this, [this] { radio_.Toggle(); });
  connect(up_, &QPushButton::clicked, this, [this] { radio_.VolumeUp(); });
  connect(down_, &QPushButton::clicked, this, [this] { radio_.VolumeDown(); });
  // With SaluteButtons set, the hook from SetFirework runs at the pointer if one is set; otherwise
  // the package click firework plays. The dialog is accepted either way.
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (radio_.AppSettings().SaluteButtons) {
      const QPoint at = QCursor::pos();
      if (firework_) firework_(at);
      else PlayClickFirework(programDir_, at);
    }
    accept();
  });
  connect(&radio_, &RadioController::changed, this, &TFormRadio::Redraw);

  // Restoring the saved country must not call ChooseCountry, so the change happens under filling_.
  // FillStations then runs explicitly, because the guarded handler skipped it.
  filling_ = true;
  countries_->setCurrentIndex(radio_.State().country);
  filling_ = false;
  FillStations();
  Redraw();
}

// A new PackageReader for the Radio02 package is built on every call. A name the package lacks
// gives a null pixmap, which Redraw checks for.
QPixmap TFormRadio::RadioPicture(const QString& name) const {
  PackageReader package(Package::Radio02, programDir_);
  return QPixmap::fromImage(package.Picture(name));
}

// The station whose name matches the saved one is reselected silently. If none matches, filling_
// is already false, so setCurrentRow(0) emits and ChooseStation makes the first station current.
// Example: a country with 3 stations and the saved station second selects row 1 with no call. A
// saved station from another country chooses row 0.
void TFormRadio::FillStations() {
  filling_ = true;
  stations_->clear();
  shown_ = StationsOfCountry(radio_.Stations(), radio_.State().country);
  const QIcon flag(RadioPicture(QString::fromStdString(RadioFlagPicture(radio_.State().country))));
  int current = -1;
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    stations_->addItem(new QListWidgetItem(flag, Q(shown_[i].station.name)));
    if (shown_[i].station.name == radio_.State().station.name) current = static_cast<int>(i);
  }
  // With no stations, a dash is shown and the early return leaves the saved station untouched.
  empty_->setVisible(shown_.empty());
  empty_->setText(shown_.empty() ? QStringLiteral("—") : QString());
  filling_ = false;
  if (shown_.empty()) return;
  if (current < 0) {
    stations_->setCurrentRow(0);  // the first station becomes the current one
  } else {
    filling_ = true;
    stations_->setCurrentRow(current);
    filling_ = false;
  }
}

// shown_ is rebuilt by FillStations, so a stray row is checked against its current size before
// indexing.
void TFormRadio::StationChosen(int row) {
  if (row < 0 || row >= static_cast<int>(shown_.size())) return;
  radio_.ChooseStation(shown_[static_cast<std::size_t>(row)]);
}

// The logo is composed on a transparent 130 x 70 canvas. It is scaled to fit 120 x 60 with its
// aspect kept and drawn at (5, 5), so a 240 x 60 logo becomes 120 x 30. A station without a usable
// logo falls back to the default one, and the frame is painted last, over the logo.
void TFormRadio::Redraw() {
  const RadioState& s = radio_.State();
  playStop_->setIcon(QIcon(RadioPicture(s.playing ? "RRADIO_MAING" : "RRADIO_MAINR")));
  volume_->setPixmap(RadioPicture(QString::fromStdString(RadioVolumePicture(s.volume))));
  volume_->setToolTip(QString::number(s.volume));
  QPixmap framed(130, 70);
  framed.fill(Qt::transparent);
  QPainter p(&framed);
  QPixmap logo = RadioPicture(QString::fromStdString(s.station.logo));
  if (logo.isNull()) logo = RadioPicture(QString::fromUtf8(kDefaultStationLogo.data()));
  if (!logo.isNull()) p.drawPixmap(5, 5, logo.scaled(120, 60, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  const QPixmap frame = RadioPicture("RRADIO_RAMKA");
  if (!frame.isNull()) p.drawPixmap(0, 0, frame);
  p.end();
  logo_->setPixmap(framed);
  logo_->setToolTip(Q(s.station.name));
}

}  // namespace belvane
