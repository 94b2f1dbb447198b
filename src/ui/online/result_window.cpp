/*
 * Shows a dialog with the player's passport nick, city and country, the cycle score and, once
 * sent, the place, and submits the score to the club. Recheck redraws the passport and enables
 * Send only when the nick and city pass validation, no send has succeeded and none is pending. It
 * runs at construction, after the passport button and around each send. Send marks the dialog
 * busy, shows a wait cursor and hands ClubClient a callback that clears busy and either records
 * the place or raises the notice.
 */
#include "ui/online/result_window.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "online/account_rules.h"
#include "ui/common/menu_words.h"
#include "ui/common/notice_dialog.h"

namespace belvane {

TFormServerWrite::TFormServerWrite(onlineqt::ClubClient& club, const Settings& settings, long long cycleScore,
                                   QWidget* parent)
    : QDialog(parent), club_(club), settings_(settings), score_(cycleScore) {
  setWindowTitle(Word(Msg::WorldTopTenCaption));
  // The default notice is the modal ShowNotice over this dialog; as a public member it can be
  // replaced before a failed send uses it.
  notice = [this](const QString& text) { ShowNotice(this, text); };
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(Word(Msg::WordNick), this), 0, 0);
  nick_ = new QLabel(this);
  grid->addWidget(nick_, 0, 1);
  grid->addWidget(new QLabel(Word(Msg::WordCity) + " & " + Word(Msg::WordCountry), this), 1, 0);
  city_ = new QLabel(this);
  grid->addWidget(city_, 1, 1);
  grid->addWidget(new QLabel(Word(Msg::WorldYourScore), this), 2, 0);
  grid->addWidget(new QLabel(QString::number(score_), this), 2, 1);
  grid->addWidget(new QLabel(Word(Msg::WorldYourPlace), this), 3, 0);
  place_ = new QLabel(this);
  grid->addWidget(place_, 3, 1);
  send_ = new QPushButton(Word(Msg::ButtonSend), this);
  auto* passport = new QPushButton(Word(Msg::ButtonPassport), this);
  auto* close = new QPushButton(Word(Msg::ButtonClose), this);
  grid->addWidget(send_, 4, 0);
  grid->addWidget(passport, 4, 1);
  grid->addWidget(close, 4, 2);
  connect(send_, &QPushButton::clicked, this, &TFormServerWrite::Send);
  // The passport dialog may change the nick or city in the shared settings, so the check runs
  // again afterwards; without openPassport set, the button only rechecks.
  connect(passport, &QPushButton::clicked, this, [this] {
    if (openPassport) openPassport();
    Recheck();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  Recheck();
}

QString TFormServerWrite::PlaceText() const { return place_->text(); }

void TFormServerWrite::ShowPassport() {
  const QString face = settings_.Sex == "W" ? QStringLiteral("\u2640") : QStringLiteral("\u2642");
  nick_->setText(QString::fromStdString(settings_.TopTenNick) + " " + face);
  city_->setText(QString::fromStdString(settings_.City) + " [" + QString::fromStdString(settings_.CountryCode) + "]");
}

void TFormServerWrite::Recheck() {
  ShowPassport();
  // The nick must validate to exactly 3, while the city accepts 2 or more.
  const bool latinNick = online::Validate(online::Field::PassportNick, settings_.TopTenNick) == 3;
  const bool city = online::Validate(online::Field::City, settings_.City) >= 2;
  send_->setEnabled(latinNick && city && !sent_ && !busy_);
}

void TFormServerWrite::Send() {
  if (busy_ || sent_) return;
  busy_ = true;
  // Disables Send at once, so another click during the request does nothing.
  Recheck();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The dialog may be closed and deleted before the reply; the QPointer is then null and the
  // callback stops after restoring the cursor.
  QPointer<TFormServerWrite> self(this);
  club_.SubmitResult(online::kDesktopTable, settings_.TopTenNick, settings_.City, settings_.CountryCode, score_,
                     settings_.Sex, "#", "#", [self](std::optional<long long> place) {
                       // Restored before the self check, so the wait cursor set in Send is always
                       // undone when the reply arrives.
                       QApplication::restoreOverrideCursor();
                       if (!self) return;
                       self->busy_ = false;
                       if (place) {
                         self->sent_ = true;
                         self->place_->setText(QString::number(*place));
                       }
                       self->Recheck();
                       // Recheck runs before the notice, so Send is enabled again for a retry
                       // while the failure is shown.
                       if (!place) self->notice(Word(Msg::ErrWriteResult));
                     });
}

}  // namespace belvane
