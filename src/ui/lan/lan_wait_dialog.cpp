// The wait dialog: texts from the word table, the turning picture and the buttons' signals.
#include "ui/lan/lan_wait_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/menu_dialog_look.h"
#include "ui/common/menu_words.h"

namespace belvane {

namespace {
// The status check runs once a second; the picture advances every 100 ms, so one full turn of
// twelve frames takes 1.2 s.
constexpr int kCheckMs = 1000;
constexpr int kFrameMs = 100;
constexpr int kFrames = 12;
constexpr int kPictureSize = 48;

// One frame of the turning picture: twelve spokes, the current one brightest.
QPixmap SpinnerFrame(int frame) {
  QPixmap pm(kPictureSize, kPictureSize);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(kPictureSize / 2.0, kPictureSize / 2.0);
  for (int k = 0; k < kFrames; ++k) {
    // How many steps spoke k lags the current frame; adding kFrames keeps the left side
    // non-negative, so age is 0..11. With frame 2 and k 5, age is (2-5+12)%12 = 9 and alpha
    // 255-162 = 93; age 0 gives full 255, the oldest spoke 57.
    const int age = (frame - k + kFrames) % kFrames;
    QColor c(220, 180, 60);
    c.setAlpha(255 - age * 18);
    p.setPen(QPen(c, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, -10), QPointF(0, -20));
    // Each spoke turns the painter by 30 degrees, so spoke k is drawn at k*30 degrees and the
    // twelve close the circle.
    p.rotate(360.0 / kFrames);
  }
  return pm;
}
}  // namespace

WaitDialog::WaitDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Word(Msg::PleaseWait));
  ApplyDialogLook(this);
  status_ = new QLabel(this);
  status_->setWordWrap(true);
  const Msg lines[3] = {Msg::WaitSecondConnected, Msg::WaitThirdConnected, Msg::WaitFourthConnected};
  for (std::size_t i = 0; i < joined_.size(); ++i) {
    joined_[i] = new QLabel(Word(lines[i]), this);
    joined_[i]->hide();
  }
  picture_ = new QLabel(this);
  picture_->setFixedSize(kPictureSize, kPictureSize);
  picture_->setPixmap(SpinnerFrame(0));
  ok_ = new QPushButton(Word(Msg::ButtonOk), this);
  cancel_ = new QPushButton(Word(Msg::ButtonCancel), this);
  // "Ok" stays off until SetButtons enables it; with auto-default off, Enter presses neither
  // button.
  ok_->setEnabled(false);
  ok_->setAutoDefault(false);
  cancel_->setAutoDefault(false);
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (ok_->isEnabled()) emit okPressed();
  });
  connect(cancel_, &QPushButton::clicked, this, [this] {
    if (cancel_->isEnabled()) emit cancelPressed();
  });

  auto* texts = new QVBoxLayout;
  texts->addWidget(status_);
  for (QLabel* l : joined_) texts->addWidget(l);
  texts->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(picture_, 0, Qt::AlignTop);
  top->addLayout(texts, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 16, 20, 12);
  layout->addLayout(top);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  setMinimumWidth(380);

  second_.setInterval(kCheckMs);
  connect(&second_, &QTimer::timeout, this, &WaitDialog::Check);
  // Both timers start here and run for the dialog's whole life, not only while it is shown.
  second_.start();
  frames_.setInterval(kFrameMs);
  connect(&frames_, &QTimer::timeout, this, [this] {
    frame_ = (frame_ + 1) % kFrames;
    picture_->setPixmap(SpinnerFrame(frame_));
  });
  frames_.start();
}

void WaitDialog::SetStatus(Msg status) { status_->setText(Word(status)); }

void WaitDialog::SetJoined(int guests) {
  // Line i shows when i < guests: 0 hides all three, 2 shows the first two, 3 or more shows all.
  for (int i = 0; i < 3; ++i) joined_[static_cast<std::size_t>(i)]->setVisible(i < guests);
}

void WaitDialog::SetButtons(bool okEnabled, bool cancelEnabled) {
  ok_->setEnabled(okEnabled);
  cancel_->setEnabled(cancelEnabled);
}

void WaitDialog::Check() {
  // Without a callback nothing happens; a false answer leaves whatever status was set last.
  if (failed_ && failed_()) SetStatus(Msg::WaitNoGames);
}

void WaitDialog::reject() {
  // The dialog is not closed here; whoever handles cancelPressed ends it through Close.
  if (cancel_->isEnabled()) emit cancelPressed();
}

}  // namespace belvane
