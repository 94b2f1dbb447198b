// The local top ten: the ten best finished series of the current club file drawn on a plaque.
#include "ui/menu/topten_window.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

#include "app/club_file.h"
#include "ui/common/menu_dialog_look.h"
#include "ui/common/menu_pictures.h"
#include "ui/common/menu_words.h"
#include "ui/common/program_dir.h"
#include "ui/menu/topten_window_impl.h"

namespace belvane {
namespace {

constexpr int kWidth = 450;
constexpr int kHeight = 560;

}  // namespace

TopTenWindow::TopTenWindow(QWidget* parent, bool lan) : QDialog(parent), lan_(lan) {
  setWindowTitle(Word(Msg::MenuTopTen));
  ApplyDialogLook(this);
  setFixedSize(kWidth, kHeight);
  // entries_ stays empty when the file cannot be read or FindClubFault reports a fault, and the
  // plaque then shows ten numbered rows with nothing beside them.
  const std::optional<ClubLines> lines = ReadClubLines(
      std::filesystem::path(ProgramDir().toStdString()) / std::string(ClubFileName(lan)));
  if (lines && !FindClubFault(*lines)) entries_ = TopTen(*lines);
  auto* ok = new QPushButton(Word(Msg::ButtonOk), this);
  ok->setGeometry(kWidth / 2 - 50, kHeight - 46, 100, 32);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// The coordinates are fixed for the 450 by 560 size set in the constructor. The plaque stops 56
// pixels above the bottom edge, which leaves room for the OK button at y 514.
void TopTenWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  QLinearGradient paper(0, 0, 0, height());
  paper.setColorAt(0, QColor(250, 240, 205));
  paper.setColorAt(1, QColor(225, 205, 160));
  p.fillRect(rect(), QColor(90, 20, 20));
  p.setBrush(paper);
  p.setPen(QPen(QColor(200, 160, 60), 4));
  p.drawRoundedRect(QRectF(10, 10, width() - 20, height() - 66), 12, 12);

  const QImage title = MenuImage("GTitle");
  if (!title.isNull()) p.drawImage(QRectF(125, 18, 200, 60), title);

  QFont font(DecorFontFamily());
  font.setPixelSize(17);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(128, 0, 0));
  // The fixed titles stay English in every language.
  p.drawText(QRectF(0, 85, 450, 24), Qt::AlignHCenter | Qt::AlignTop,
             lan_ ? "WINDOWS. NET GAMES" : "WINDOWS. LOCAL GAMES WITH PC");
  p.setPen(QColor(30, 30, 30));
  p.drawText(QRectF(70, 120, 160, 24), Qt::AlignHCenter | Qt::AlignTop, Word(Msg::MenuTopTen));
  p.drawText(QRectF(250, 120, 150, 24), Qt::AlignHCenter | Qt::AlignTop, Word(Msg::TopTenScore));
  p.setPen(QPen(QColor(160, 120, 40), 1));
  p.drawLine(60, 146, 400, 146);

  // Rows are 33 pixels apart, from y 150 down to y 447 for row 10; the first three numbers are
  // red. A row whose entry is missing or flagged empty shows only its number.
  for (int n = 1; n <= 10; ++n) {
    const int y = 150 + 33 * (n - 1);
    p.setPen(n <= 3 ? QColor(200, 0, 0) : QColor(0, 0, 128));
    p.drawText(QRectF(70, y, 30, 28), Qt::AlignLeft | Qt::AlignVCenter, QString("%1.").arg(n));
    if (n - 1 < static_cast<int>(entries_.size()) && !entries_[n - 1].empty) {
      const TopTenEntry& e = entries_[n - 1];
      p.drawText(QRectF(95, y, 220, 28), Qt::AlignLeft | Qt::AlignVCenter,
                 QString::fromStdString(e.name));
      p.drawText(QRectF(280, y, 100, 28), Qt::AlignRight | Qt::AlignVCenter,
                 QString::number(e.score));
    }
  }
}

// The dialog lives on the stack, and exec blocks until OK or closing.
void ShowTopTenWindow(QWidget* parent, bool lan) {
  TopTenWindow window(parent, lan);
  window.exec();
}

}  // namespace belvane

// The dialog class lives in its own header; have it processed by moc here.
#include "moc_topten_window_impl.cpp"
