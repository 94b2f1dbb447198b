// The speed dialog.
#include "ui/options/speed_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

#include "app/options_rules.h"
#include "ui/common/menu_words.h"
#include "ui/common/options_look.h"
#include "ui/common/program_dir.h"

namespace belvane {
namespace {

constexpr QSize kSpeedWindow{320, 220};
constexpr int kIconSize = 48;

}  // namespace

SpeedDialog::SpeedDialog(Settings& settings, std::function<void()> changed, QString programDir,
                         QWidget* parent)
    : QDialog(parent), settings_(settings), changed_(std::move(changed)), programDir_(std::move(programDir)) {
  // An empty folder means the graphics are looked up relative to ProgramDir().
  if (programDir_.isEmpty()) programDir_ = ProgramDir();
  setFixedSize(kSpeedWindow);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, kHeadingHeight + 6, 24, 14);
  label_ = new QLabel(this);
  label_->setAlignment(Qt::AlignCenter);
  layout->addWidget(label_);

  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setRange(1, 6);
  slider_->setPageStep(1);
  slider_->setTickPosition(QSlider::TicksBelow);
  slider_->setTickInterval(1);
  // Clamped so an out-of-range stored speed puts the handle at an end. The value is set before
  // valueChanged is connected, so opening the dialog neither writes GameSpeed nor runs changed_.
  slider_->setValue(std::clamp<int>(settings_.GameSpeed, 1, 6));
  layout->addWidget(slider_);
  // Space kept under the slider for the numbers that paintEvent draws.
  layout->addSpacing(22);  // the numbers 1 to 6 under the ticks (painted)
  layout->addStretch();

  ok_ = new OptionsButton(this);
  ok_->setMinimumWidth(90);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok_, 0, Qt::AlignRight);

  connect(slider_, &QSlider::valueChanged, this, [this](int v) {
    // Returning on an unchanged value keeps changed_ to real changes; the 1..6 range makes the
    // narrowing cast lossless.
    if (v == settings_.GameSpeed) return;
    settings_.GameSpeed = static_cast<std::uint8_t>(v);
    // The icon's pace follows the speed as the slider moves.
    iconTimer_.setInterval(SpeedIconIntervalMs(v));
    if (changed_) changed_();
  });
  connect(&iconTimer_, &QTimer::timeout, this, [this] {
    if (iconFrames_.empty()) return;
    // Wraps round: with 4 frames, frame 3 goes back to 0. Only the icon's square is repainted.
    iconFrame_ = (iconFrame_ + 1) % static_cast<int>(iconFrames_.size());
    update(QRect(kSpeedIconPos, QSize(kIconSize, kIconSize)));
  });
  Skin();
}

void SpeedDialog::Skin() {
  setWindowTitle(Word(Msg::SpeedCaption));
  label_->setText(Word(Msg::SpeedSelect));
  ok_->setText(Word(Msg::ButtonOk));
  ApplyButtonStyle(this, settings_.NewButtons);
  // Cleared first so a design without window graphics paints no stale background or icon.
  background_ = QImage();
  iconFrames_.clear();
  if (settings_.PictureDialogs) {
    background_ = WindowGraphic("GFormSpeed", programDir_);
    if (background_.isNull()) {
      // Without the window graphics the grey design stays for the rest of the run.
      settings_.PictureDialogs = false;
      settings_.DialogStyle = 2;
    } else {
      title_ = WindowGraphic("GFormSpeed" + QString::fromLatin1(LanguageCode(settings_.Language).data()), programDir_);
      const QImage strip = WindowGraphic("GIcon48Speed", programDir_);
      // Frames are cut left to right from a strip of 48-pixel squares until kSpeedIconFrames or
      // the strip's width runs out; a 150-pixel strip gives 3 frames (144 fits, 192 does not).
      for (int f = 0; f < kSpeedIconFrames && (f + 1) * kIconSize <= strip.width(); ++f)
        iconFrames_.push_back(strip.copy(f * kIconSize, 0, kIconSize, kIconSize));
    }
  }
  ApplySkin(this, SkinFor(settings_));
  ApplyCursors(this, settings_.OwnCursor);
  // Set even without frames; the timer only starts in showEvent when frames exist.
  iconTimer_.setInterval(SpeedIconIntervalMs(settings_.GameSpeed));
}

void SpeedDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Started on show and stopped on hide, so the icon does not advance while hidden.
  if (!iconFrames_.empty()) iconTimer_.start();
}

void SpeedDialog::hideEvent(QHideEvent* event) {
  iconTimer_.stop();
  QDialog::hideEvent(event);
}

void SpeedDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The heading of the aristocratic design writes "Speed" in capitals.
  const DialogSkin skin = SkinFor(settings_);
  // The purple design passes no caption; its heading comes from the title picture.
  PaintDialogFace(p, rect(), skin, skin == DialogSkin::Purple ? QString() : Word(Msg::PopupSpeed),
                  background_, title_);
  if (!iconFrames_.empty())
    p.drawImage(kSpeedIconPos, iconFrames_[static_cast<std::size_t>(iconFrame_)]);

  // The numbers under the slider's ticks.
  QStyleOptionSlider option;
  option.initFrom(slider_);
  option.orientation = Qt::Horizontal;
  option.minimum = slider_->minimum();
  option.maximum = slider_->maximum();
  // The handle length aligns each number with the handle's centre: sliderPositionFromValue gives
  // the handle's left offset over the width minus the handle, and half the handle is added. With
  // width 272 and handle 20, 1 sits at x+10 and 6 at x+262.
  const int handle = slider_->style()->pixelMetric(QStyle::PM_SliderLength, &option, slider_);
  const QRect g = slider_->geometry();
  p.setPen(palette().color(QPalette::WindowText));
  QFont font = p.font();
  font.setBold(true);
  p.setFont(font);
  for (int v = 1; v <= 6; ++v) {
    const int x = g.x() + handle / 2 +
                  QStyle::sliderPositionFromValue(1, 6, v, g.width() - handle);
    // A 30 x 20 box centred on x, just below the slider.
    p.drawText(QRect(x - 15, g.bottom() + 2, 30, 20), Qt::AlignCenter, QString::number(v));
  }
}

bool ShowSpeedDialog(QWidget* parent, Settings& settings, std::function<void()> changed,
                     const QString& programDir) {
  // GameSpeed is written live while the slider moves, so only the net change counts: 3 to 5 and
  // back to 3 returns false, even though changed_ ran twice.
  const int before = settings.GameSpeed;
  SpeedDialog dialog(settings, std::move(changed), programDir, parent);
  dialog.exec();
  return settings.GameSpeed != before;
}

}  // namespace belvane
