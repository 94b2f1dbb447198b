/*
 * Edits the fourteen profile texts of the signed-in account and replaces its picture, changing the
 * shared OnlineAccount in place. kFields lists the rows: each one's slot in TInfo14, its length
 * limit, its hint and its icon. "Update info" saves the texts to the club and reads them back.
 * "Refresh photo" picks a JPEG, shrinks it on a pool thread, uploads it and downloads it again for
 * display. A busy counter shared by both operations sets the wait cursor and disables the buttons.
 * Every callback checks a QPointer to the dialog, because replies can arrive after it has closed.
 */
#include "ui/online/profile_editor.h"

#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>

#include "ui/common/menu_words.h"
#include "ui/common/notice_dialog.h"
#include "ui/resources/assets.h"

namespace belvane {

namespace {

struct ProfileField {
  online::TInfo14::Index index;
  int maxLength;
  Msg hint;
  const char* icon;
};
// The row order here is the editor's order that Field(i) exposes; `index` maps each row to its
// slot in the profile's texts.
constexpr ProfileField kFields[14] = {
    {online::TInfo14::Name1, 20, Msg::ProfYourName, "GAcName1"},
    {online::TInfo14::Name2, 20, Msg::ProfYourLastName, "GAcName2"},
    {online::TInfo14::About, 50, Msg::ProfAbout, "GAcAbout"},
    {online::TInfo14::Telephone, 20, Msg::ProfPhone, "GAcTelephone"},
    {online::TInfo14::EMailO, 50, Msg::ProfEMail, "GAcEMail"},
    {online::TInfo14::WebSite, 50, Msg::ProfWebSite, "GAcWebSite"},
    {online::TInfo14::Skype, 50, Msg::ProfSkype, "GAcSkype"},
    {online::TInfo14::OK, 50, Msg::ProfOK, "GAcOK"},
    {online::TInfo14::VK, 50, Msg::ProfVK, "GAcVK"},
    {online::TInfo14::Telegram, 50, Msg::ProfTelegram, "GAcTelegram"},
    {online::TInfo14::FaceBook, 60, Msg::ProfFacebook, "GAcFaceBook"},
    {online::TInfo14::Twitter, 50, Msg::ProfTwitter, "GAcTwitter"},
    {online::TInfo14::Instagramm, 50, Msg::ProfInstagram, "GAcInstagramm"},
    {online::TInfo14::YouTube, 50, Msg::ProfYouTube, "GAcYouTube"},
};

}  // namespace

TFAcc2::TFAcc2(onlineqt::ClubClient& club, OnlineAccount& account, QWidget* parent)
    : QDialog(parent), club_(club), account_(account) {
  setWindowTitle(Word(Msg::AccPageAboutMe));
  notice = [this](const QString& text) { ShowNotice(this, text); };
  pickFile = [this] { return QFileDialog::getOpenFileName(this, Word(Msg::ProfRefreshPhoto), {}, "JPEG (*.jpg *.jpeg)"); };
  auto* g = new QGridLayout(this);
  picture_ = new QLabel(this);
  picture_->setFixedSize(140, 140);
  g->addWidget(picture_, 0, 0, 6, 1, Qt::AlignTop);
  for (int i = 0; i < 14; ++i) {
    auto* icon = new QLabel(this);
    icon->setPixmap(LoadPicture(kFields[i].icon, QSize(20, 20)));
    g->addWidget(icon, i, 1);
    fields_[i] = new QLineEdit(Qs(account_.user.Info.texts[kFields[i].index]), this);
    fields_[i]->setMaxLength(kFields[i].maxLength);
    fields_[i]->setPlaceholderText(Word(kFields[i].hint));
    fields_[i]->setToolTip(Word(kFields[i].hint));
    fields_[i]->setMinimumWidth(260);
    g->addWidget(fields_[i], i, 2);
    // textEdited fires only on user typing, so filling the fields above does not mark the profile
    // changed.
    connect(fields_[i], &QLineEdit::textEdited, this, [this] {
      changed_ = true;
      update_->setEnabled(busy_ == 0);
    });
  }
  g->addWidget(new QLabel(Word(Msg::ProfVisibleNote), this), 14, 0, 1, 3);
  photo_ = new QPushButton(Word(Msg::ProfRefreshPhoto), this);
  update_ = new QPushButton(Word(Msg::ProfUpdateInfo), this);
  auto* close = new QPushButton(Word(Msg::ButtonClose), this);
  g->addWidget(photo_, 6, 0);
  g->addWidget(update_, 15, 1, 1, 2, Qt::AlignRight);
  g->addWidget(close, 15, 0);
  connect(photo_, &QPushButton::clicked, this, &TFAcc2::RefreshPhoto);
  connect(update_, &QPushButton::clicked, this, &TFAcc2::Update);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  update_->setEnabled(false);
  ShowPicture();
}

TFAcc2::~TFAcc2() {
  // The override cursor is pushed only once per busy stretch, so a single restore balances it when
  // the dialog dies mid-request.
  if (busy_ > 0) QApplication::restoreOverrideCursor();
}

// Nested calls only count: the cursor is set on 0→1 and restored on 1→0. Both buttons are
// re-derived each time, and the photo button stays off after one upload.
void TFAcc2::SetBusy(bool busy) {
  busy_ += busy ? 1 : -1;
  if (busy && busy_ == 1) QApplication::setOverrideCursor(Qt::WaitCursor);
  if (!busy && busy_ == 0) QApplication::restoreOverrideCursor();
  update_->setEnabled(busy_ == 0 && changed_);
  photo_->setEnabled(busy_ == 0 && !photoDone_);
}

void TFAcc2::ShowPicture() {
  QPixmap framed(140, 140);
  framed.fill(Qt::transparent);
  QPainter p(&framed);
  const bool female = account_.user.Sex == "W";
  p.drawPixmap(QRect(20, 20, 100, 100), account_.pictureLoaded[0] ? QPixmap::fromImage(account_.pictures[0])
                                                                   : LoadPicture(female ? "GAcNoF" : "GAcNoM"));
  // The frame is drawn after the picture so it overlaps the picture's 20-pixel inset.
  p.drawPixmap(QRect(10, 10, 120, 120), LoadPicture("GAcFrame"));
  p.end();
  picture_->setPixmap(framed);
}

QByteArray TFAcc2::AvatarJpeg(const QString& path) {
  QImageReader reader(path, "JPEG");
  // Applies the file's orientation tag so camera pictures are not stored sideways.
  reader.setAutoTransform(true);
  QImage image = reader.read();
  if (image.isNull()) return {};
  // Only oversized pictures shrink, keeping the aspect ratio: 4000×3000 becomes 100×75, while
  // 80×60 is kept as is.
  if (image.width() > kPictureSide || image.height() > kPictureSide)
    image = image.scaled(kPictureSide, kPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Converting to RGB32 drops any alpha channel before JPEG encoding at quality 90; a failed save
  // yields an empty result like an unreadable file.
  if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 90)) return {};
  return bytes;
}

void TFAcc2::Update() {
  if (busy_ > 0 || !changed_) return;
  online::TInfo14 info;
  for (int i = 0; i < 14; ++i) {
    QString text = fields_[i]->text();
    // Every '$' and '~' in the texts is sent as a space.
    text.replace('$', ' ').replace('~', ' ');
    info.texts[kFields[i].index] = text.toStdString();
  }
  SetBusy(true);
  QPointer<TFAcc2> self(this);
  OnlineAccount& a = account_;
  onlineqt::ClubClient& club = club_;
  // The callbacks hold the account and the club by reference rather than through `self`, so the
  // read-back still updates the account after the dialog has closed.
  club_.SaveProfile(a.user.Nick, info, [self, &a, &club](bool ok) {
    if (!self) return;
    // On failure changed_ stays true, so "Update info" is enabled again for another try.
    if (!ok) return self->SetBusy(false);
    // changed_ is cleared before the final SetBusy(false), so the button stays disabled once the
    // save has succeeded.
    self->changed_ = false;
    club.ReadProfile(a.user.Nick, [self, &a](std::optional<online::TInfo14> read) {
      if (read) a.user.Info = *read;
      if (self) self->SetBusy(false);
    });
  });
}

void TFAcc2::RefreshPhoto() {
  if (busy_ > 0 || !pickFile) return;
  const QString path = pickFile();
  if (path.isEmpty()) return;
  SetBusy(true);
  QPointer<TFAcc2> self(this);
  // Decoding and scaling a camera picture takes longer than a frame: a worker does it.
  QThreadPool::globalInstance()->start([self, path] {
    QByteArray jpeg = AvatarJpeg(path);
    // Queued to the application object, so the rest runs on the window's thread, where the
    // QPointer check and the widget calls belong.
    QMetaObject::invokeMethod(qApp, [self, jpeg] {
      if (!self) return;
      if (jpeg.isEmpty()) {
        self->SetBusy(false);
        if (self->notice) self->notice(Word(Msg::AccPhotoFailed));
        return;
      }
      OnlineAccount& a = self->account_;
      self->club_.Web().PutAvatar(a.user.Nick, jpeg, [self, &a](const onlineqt::Exchange& e) {
        if (!self) return;
        if (!e.ok) {
          self->SetBusy(false);
          if (self->notice) self->notice(Word(Msg::AccPhotoFailed));
          return;
        }
        DownloadPicture(self->club_.Web(), a.user.Nick, [self, &a](QImage image) {
          // The account's picture is updated even if the dialog has gone; a null download marks it
          // not loaded, and ShowPicture then falls back to the default portrait.
          a.pictureLoaded[0] = !image.isNull();
          a.pictures[0] = image;
          if (!self) return;
          self->ShowPicture();
          // photoDone_ is set before SetBusy(false), so the photo button stays disabled for the
          // rest of this opening.
          self->photoDone_ = true;
          self->SetBusy(false);
        });
      });
    });
  });
}

}  // namespace belvane
