// The "Attention" notice: up to three lines in a large bold font, the third a link.
#include "ui/common/notice_dialog.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/common/menu_dialog_look.h"
#include "ui/common/menu_pictures.h"
#include "ui/common/menu_words.h"

namespace belvane {
namespace {

constexpr int kLeftMargin = 25;
constexpr int kMinWidth = 350;
constexpr int kNarrowWidth = 400;

}  // namespace

// Modal: exec blocks until OK or close. The dialog lives on the stack, so its labels and button go
// with it.
void ShowNotice(QWidget* parent, const QString& text) {
  QDialog dialog(parent);
  dialog.setWindowTitle(Word(Msg::NoticeCaption));
  ApplyDialogLook(&dialog);

  QFont font(DecorFontFamily());
  font.setPixelSize(20);
  font.setBold(true);
  QStringList lines = text.split('\n');
  while (lines.size() > 3) lines.removeLast();

  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(kLeftMargin, 20, kLeftMargin, 14);
  int widest = 0;
  for (int i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed().isEmpty() ? QString() : lines[i];
    if (line.isEmpty()) continue;
    auto* label = new QLabel(&dialog);
    QFont lineFont = font;
    lineFont.setUnderline(i == 2);
    label->setFont(lineFont);
    label->setAlignment(Qt::AlignHCenter);
    // The widest line is measured in the font it is shown in, underline included.
    widest = std::max(widest, QFontMetrics(lineFont).horizontalAdvance(line));
    // Strict parsing: only a valid http or https address in the third slot becomes a link.
    const QUrl url(line.trimmed(), QUrl::StrictMode);
    const bool web = url.isValid() && (url.scheme() == "http" || url.scheme() == "https");
    if (i == 2 && web) {
      // The third line is a web address; anything else is only shown, never opened.
      label->setText(QStringLiteral("<a href=\"%1\" style=\"color:#ffe070\">%2</a>")
                         .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), line.toHtmlEscaped()));
      label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
      label->setCursor(Qt::PointingHandCursor);
      QObject::connect(label, &QLabel::linkActivated,
                       [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });
    } else {
      label->setTextFormat(Qt::PlainText);
      label->setText(line);
    }
    layout->addWidget(label);
  }
  layout->addSpacing(12);
  auto* ok = new QPushButton(Word(Msg::ButtonOk), &dialog);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  // Example: a widest line of 200 gives a sum of 275, below 350, so the width is 400 and the
  // button 400−10−50 = 340. A widest line of 400 gives 475 and a 415 button. The button is never
  // narrower than 80.
  const int sum = widest + kLeftMargin + 50;
  const int width = sum >= kMinWidth ? sum : kNarrowWidth;
  ok->setFixedWidth(width - 10 - 2 * kLeftMargin > 80 ? width - 10 - 2 * kLeftMargin : 80);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  dialog.setFixedWidth(width);
  dialog.exec();
}

}  // namespace belvane
