/*
 * Shows ten statistics read from the club and lets the player send one like. Read fills the value
 * labels from ReadStats. Like asks for a nick while the nick is "Incognito", calls ReportLike and,
 * on acceptance, marks LikeSent, raises the shown count and saves the settings. SetBusy counts
 * pending requests, keeping the wait cursor on and the like button off while any is open.
 */
#include "ui/online/stats_window.h"

#include <QApplication>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "online/account_rules.h"
#include "ui/common/menu_words.h"

namespace belvane {

TFStat::TFStat(onlineqt::ClubClient& club, Settings& settings, std::function<void()> saveSettings, QWidget* parent)
    : QDialog(parent), club_(club), settings_(settings), save_(std::move(saveSettings)) {
  setWindowTitle(Word(Msg::StatsCaption));
  // By default askNick is PromptNick; being public, it can be replaced.
  askNick = [this] { return PromptNick(); };
  auto* grid = new QGridLayout(this);
  const Msg labels[10] = {Msg::StatsStarts,       Msg::StatsUniqueStarts, Msg::StatsLikes,     Msg::StatsLastLike,
                          Msg::StatsGamesWithPc,  Msg::StatsCyclesWithPc, Msg::StatsPeopleWin, Msg::StatsPeopleLoss,
                          Msg::StatsGamesNet,     Msg::StatsGamesOnline};
  for (int i = 0; i < 10; ++i) {
    grid->addWidget(new QLabel(Word(labels[i]) + ":", this), i, 0);
    values_[i] = new QLabel(this);
    // The names value1..value10 follow the 1-based row that ValueText takes.
    values_[i]->setObjectName(QString("value%1").arg(i + 1));
    grid->addWidget(values_[i], i, 1);
  }
  grid->addWidget(new QLabel(Word(Msg::StatsSinceVersion), this), 10, 0, 1, 2);
  like_ = new QPushButton(Word(Msg::StatsILike), this);
  auto* close = new QPushButton(Word(Msg::ButtonClose), this);
  grid->addWidget(like_, 11, 0);
  grid->addWidget(close, 11, 1);
  connect(like_, &QPushButton::clicked, this, &TFStat::Like);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  like_->setEnabled(!settings_.LikeSent);
  Read();
}

// Row is 1-based and must lie in 1..10: ValueText(1) reads values_[0].
QString TFStat::ValueText(int row) const { return values_[row - 1]->text(); }

void TFStat::SetBusy(bool busy) {
  // A counter rather than a flag, so overlapping Read and Like requests keep the cursor until both
  // end. The cursor is set when the count goes from 0 to 1 and restored when it goes from 1 to 0.
  busy_ += busy ? 1 : -1;
  if (busy && busy_ == 1) QApplication::setOverrideCursor(Qt::WaitCursor);
  if (!busy && busy_ == 0) QApplication::restoreOverrideCursor();
  // The button stays off once a like is sent and while any request is pending.
  like_->setEnabled(busy_ == 0 && !settings_.LikeSent);
}

void TFStat::Read() {
  SetBusy(true);
  QPointer<TFStat> self(this);
  club_.ReadStats([self](bool ok, online::TZelStat s) {
    if (!self) return;
    self->SetBusy(false);
    if (!ok) {
      // On failure only the first row shows the no-connection text; the others keep what they had.
      self->values_[0]->setText(Word(Msg::NoConnect));
      return;
    }
    // Row 4 holds the last like's nick as text, so it gets 0 here and is overwritten just below.
    const long long numbers[10] = {s.Stat1, s.Stat2, s.Stat3, 0, s.StatX[0], s.StatX[1], s.StatX[2], s.StatX[3],
                                   s.StatX[4], s.StatX[5]};
    for (int i = 0; i < 10; ++i) self->values_[i]->setText(QString::number(numbers[i]));
    // A "-" from the service shows as an empty row.
    self->values_[3]->setText(s.Stat4 == "-" ? QString() : QString::fromStdString(s.Stat4));
    // Kept so an accepted like can show the count plus one without reading the statistics again.
    self->likes_ = s.Stat3;
  });
}

std::optional<std::string> TFStat::PromptNick() {
  for (;;) {
    bool ok = false;
    QString nick = QInputDialog::getText(this, Word(Msg::WordNick), Word(Msg::WordNick), QLineEdit::Normal, {}, &ok);
    if (!ok) return std::nullopt;
    // Input is cut to 12 characters before validation; a result below 2 reopens the prompt until
    // it passes or is cancelled.
    std::string text = nick.left(12).toStdString();
    if (online::Validate(online::Field::PassportNick, text) >= 2) return text;
  }
}

void TFStat::Like() {
  if (settings_.LikeSent || busy_ > 0) return;
  // Sending as "Incognito" first needs a real nick. It goes into the settings before the request,
  // even if the like is later refused.
  if (settings_.TopTenNick == "Incognito") {
    auto nick = askNick();
    if (!nick) return;
    settings_.TopTenNick = *nick;
  }
  SetBusy(true);
  QPointer<TFStat> self(this);
  // Copied so the reply shows the nick that was sent, whatever the settings hold by then.
  const std::string nick = settings_.TopTenNick;
  club_.ReportLike(nick, [self, nick](bool accepted) {
    if (!self) return;
    if (accepted) {
      self->settings_.LikeSent = true;
      self->values_[2]->setText(QString::number(++self->likes_));
      self->values_[3]->setText(QString::fromStdString(nick));
      if (self->save_) self->save_();
    }
    // SetBusy runs after LikeSent is set, so the button comes back on only when the like was not
    // accepted.
    self->SetBusy(false);
  });
}

}  // namespace belvane
