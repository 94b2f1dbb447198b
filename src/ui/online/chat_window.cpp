/*
 * A chat dialog showing up to ten records of the club's chat table, with an input line and two
 * options stored in the marks file. The constructor loads the marks, builds the rows, starts a
 * 15-second check of whether nick and city pass validation, and reads the table. Read stores the
 * rows and Show redraws them, tagging messages numbered above seenAtOpen_ as NEW. Send posts a
 * line, then stores the returned number as seen and reads again. busy_ counts pending requests,
 * and the wait cursor and Send button follow that count.
 */
#include "ui/online/chat_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTime>

#include "app/file_io.h"
#include "ui/online/file_writer.h"
#include "ui/online/online_account.h"
#include "ui/common/menu_words.h"
#include "ui/common/notice_dialog.h"

namespace belvane {
namespace {

constexpr int kRecheckMs = 15000;

}  // namespace

TFormChat::TFormChat(onlineqt::ClubClient& club, const Settings& settings, std::filesystem::path chatFile,
                     QWidget* parent)
    : QDialog(parent), club_(club), settings_(settings), file_(std::move(chatFile)) {
  setWindowTitle(Word(Msg::ChatCaption));
  notice = [this](const QString& text) { ShowNotice(this, text); };
  auto bytes = ReadWholeFile(file_);
  // Any failed read, not only a missing file, leaves marks_ at its defaults and writes them.
  if (bytes) {
    marks_ = online::ReadChatMarks(*bytes);
  } else {
    SaveMarks();  // a missing file is created with "1", "0", "0"
  }
  // Starts from the file's number; SetSeen can replace it before or after the read returns.
  seenAtOpen_ = marks_.seen;

  auto* grid = new QGridLayout(this);
  for (int i = 0; i < 10; ++i) {
    // A row: the poster's flag and face, then the two lines of text.
    auto* row = new QWidget(this);
    row->setAutoFillBackground(true);
    QPalette p = row->palette();
    // Odd rows are light blue and even rows are cream.
    p.setColor(QPalette::Window, i % 2 ? QColor(224, 236, 255) : QColor(255, 255, 240));
    row->setPalette(p);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(2, 1, 2, 1);
    flags_[i] = new QLabel(row);
    flags_[i]->setFixedWidth(16);
    faces_[i] = new QLabel(row);
    faces_[i]->setFixedWidth(18);
    lines_[i] = new QLabel(row);
    lines_[i]->setTextFormat(Qt::PlainText);
    lines_[i]->setMinimumWidth(520);
    h->addWidget(flags_[i], 0, Qt::AlignTop);
    h->addWidget(faces_[i], 0, Qt::AlignTop);
    h->addWidget(lines_[i], 1);
    // Each row spans all four columns in grid rows 0 to 9. The input goes in row 10, the options
    // in 11 and the buttons in 12.
    grid->addWidget(row, i, 0, 1, 4);
  }
  input_ = new QLineEdit(this);
  input_->setMaxLength(80);
  send_ = new QPushButton(Word(Msg::ButtonSend), this);
  grid->addWidget(input_, 10, 0, 1, 3);
  grid->addWidget(send_, 10, 3);
  bottom_ = new QCheckBox(Word(Msg::ChatLastAtBottom), this);
  openOnNew_ = new QCheckBox(Word(Msg::ChatOpenOnNew), this);
  bottom_->setChecked(marks_.lastAtBottom);
  openOnNew_->setChecked(marks_.openOnNew);
  grid->addWidget(bottom_, 11, 0, 1, 2);
  grid->addWidget(openOnNew_, 11, 2, 1, 2);
  auto* passport = new QPushButton(Word(Msg::ButtonPassport), this);
  auto* close = new QPushButton(Word(Msg::ButtonClose), this);
  grid->addWidget(passport, 12, 2);
  grid->addWidget(close, 12, 3);

  connect(bottom_, &QCheckBox::toggled, this, [this](bool on) {
    marks_.lastAtBottom = on;
    SaveMarks();
    // Redrawn at once so the order flips as soon as the box is toggled.
    Show();
  });
  connect(openOnNew_, &QCheckBox::toggled, this, [this](bool on) {
    marks_.openOnNew = on;
    SaveMarks();
  });
  connect(input_, &QLineEdit::returnPressed, this, &TFormChat::Send);
  connect(send_, &QPushButton::clicked, this, &TFormChat::Send);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(passport, &QPushButton::clicked, this, [this] {
    if (openPassport) openPassport();
    // Checked again as soon as openPassport returns.
    RecheckInput();
  });
  passport->setEnabled(true);
  recheck_.setInterval(kRecheckMs);
  // The periodic check lets settings changed elsewhere enable the input within 15 seconds. The
  // call below sets the state before the first tick.
  connect(&recheck_, &QTimer::timeout, this, &TFormChat::RecheckInput);
  recheck_.start();
  RecheckInput();
  Read();
}

void TFormChat::SetBusy(bool busy) {
  // The wait cursor is pushed on the step from 0 to 1 and restored on the step from 1 to 0, so
  // overlapping requests share one cursor.
  busy_ += busy ? 1 : -1;
  if (busy && busy_ == 1) QApplication::setOverrideCursor(Qt::WaitCursor);
  if (!busy && busy_ == 0) QApplication::restoreOverrideCursor();
  // Send is usable only with nothing pending and the input enabled.
  send_->setEnabled(busy_ == 0 && input_->isEnabled());
}

void TFormChat::RecheckInput() {
  const auto nick = online::Validate(online::Field::PassportNick, settings_.TopTenNick);
  const auto city = online::Validate(online::Field::City, settings_.City);
  // Results use the lamp scale (1 red, 2 yellow, 3 green), so both yellow and green results allow
  // posting.
  const bool allowed = nick >= 2 && city >= 2;
  input_->setEnabled(allowed);
  // Makes Send visible again after a successful Send hid it.
  send_->setVisible(true);
  send_->setEnabled(allowed && busy_ == 0);
}

// Runs on every option toggle, so the options persist at once.
void TFormChat::SaveMarks() { WriteFileInBackground(file_, online::WriteChatMarks(marks_)); }

void TFormChat::Read() {
  SetBusy(true);
  QPointer<TFormChat> self(this);
  club_.ReadTopTen(online::kChatTable, [self](bool ok, const std::array<online::TZelRecord, 10>& rows) {
    if (!self) return;
    self->SetBusy(false);
    // rows_ is replaced even on failure. readOk_ false makes Show print the no-connection text.
    self->readOk_ = ok;
    self->rows_ = rows;
    self->Show();
  });
}

void TFormChat::SetSeen(long long seen) {
  seenAtOpen_ = seen;
  // Before any successful read there is nothing to redraw. The first successful read's Show uses
  // the new number.
  if (readOk_) Show();
}

// Rows are 1-based over the label arrays, so row 1 reads lines_[0].
QString TFormChat::RowText(int row) const { return lines_[row - 1]->text(); }

int TFormChat::RowPictures(int row) const {
  // Each non-null pixmap adds 1 through the bool-to-int conversion, giving 0, 1 or 2.
  return !flags_[row - 1]->pixmap().isNull() + !faces_[row - 1]->pixmap().isNull();
}

void TFormChat::Show() {
  for (int i = 0; i < 10; ++i) {
    // Every label is cleared first, so a shorter list leaves no stale rows.
    lines_[i]->clear();
    flags_[i]->clear();
    faces_[i]->clear();
  }
  if (!readOk_) {
    lines_[0]->setText(Word(Msg::NoConnect));
    return;
  }
  int shown = 0;
  for (const online::TZelRecord& m : rows_) {
    // Empty records take no slot, so shown counts only filled rows.
    if (m.Empty()) continue;
    // With 120 as seen, message 121 is new and 120 is not.
    const bool isNew = m.Score > seenAtOpen_;
    QString first = QString("%1. %2 : %3 %4 : %5")
                        .arg(m.Score)
                        .arg(Qs(m.City), Qs(online::ChatDisplay(m.R09)), Qs(m.R08), Qs(m.Nick));
    QString text = first + "\n" + Qs(online::ChatDisplay(m.R10));
    // Puts the tag at the end of the first line, before the newline, and at the end of the second.
    if (isNew) text.replace("\n", "   NEW\n").append("   NEW");
    // With lastAtBottom, three records land in rows 9, 8 and 7 and the top rows stay empty.
    // Otherwise they fill rows 0, 1 and 2.
    const int index = marks_.lastAtBottom ? 9 - shown : shown;
    lines_[index]->setText(text);
    flags_[index]->setPixmap(FlagPixmap(m.Country));
    flags_[index]->setToolTip(Qs(m.Country));
    // "W" gives the female face; anything else gives the male face.
    faces_[index]->setPixmap(SexFace(m.R07 == "W" ? 'W' : 'M', 16));
    ++shown;
  }
}

void TFormChat::Send() {
  const std::string message = input_->text().toStdString();
  // Enter and the button both come here. The call is ignored when the input is empty, a request is
  // pending or the input is disabled.
  if (message.empty() || busy_ > 0 || !input_->isEnabled()) return;
  // Joins the time (hh:mm:ss), the date (dd.MM.yyyy) and the application name with underscores.
  const QString stamp = QTime::currentTime().toString("hh:mm:ss") + "_" + QDate::currentDate().toString("dd.MM.yyyy") +
                        "_" + QApplication::applicationName();
  onlineqt::Passport p{settings_.TopTenNick, settings_.City, settings_.CountryCode, settings_.Sex};
  SetBusy(true);
  QPointer<TFormChat> self(this);
  onlineqt::PostChat(club_, p, message, stamp.toStdString(), [self](bool ok, long long number) {
    if (!self) return;
    self->SetBusy(false);
    if (!ok) {
      self->notice(Word(Msg::ChatSendFailed));
      return;
    }
    self->input_->clear();
    // After a post the input stays disabled and Send stays hidden until the next RecheckInput,
    // from the timer or the passport button.
    self->input_->setEnabled(false);
    self->send_->setVisible(false);
    // The post's own number becomes seen in both the file and the window, so the player's message
    // is not tagged NEW.
    self->marks_.seen = number;
    self->seenAtOpen_ = number;
    self->SaveMarks();
    self->Read();
  });
}

}  // namespace belvane
