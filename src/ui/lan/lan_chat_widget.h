// The chat line of a LAN table: a four-line display in the seats' colours, an edit field of
// 15 characters and a send button, in the table's bottom-left corner. The send button also
// listens for the hidden number that lays the other hands open.
#pragma once

#include <QWidget>

#include "app/settings.h"
#include "net/chat_line.h"

class QLineEdit;
class QPushButton;

namespace belvane {

struct TableLayout;

class ChatWidget : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxText = 15;
  static constexpr int kTextWidth = 85;  // design pixels a display line may take

  ChatWidget(const Settings& settings, QWidget* parent);

  // Places the widget for the table's current scale.
  void Relayout(const TableLayout& layout);

  // AddChatLine: the text, cut to the display's width, in the colour of seat digit 1..4.
  void AddChatLine(int seatDigit, const QString& text);
  void Clear();
  // Edit field and send button; off once the connection has closed.
  void SetInputEnabled(bool on);

  const lan::ChatDisplay& Display() const { return display_; }
  QLineEdit* Edit() const { return edit_; }
  QPushButton* SendButton() const { return send_; }

 signals:
  // A non-empty line was sent (Enter or the button); the field is cleared afterwards.
  void sendRequested(const QString& text);
  void openHandsToggled();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Send();
  QFont ChatFont() const;
  QRect DisplayRect() const;

  const Settings& settings_;
  double scale_ = 1.0;
  bool sizeOne_ = true;
  lan::ChatDisplay display_;
  lan::HiddenNumber hidden_;
  QLineEdit* edit_ = nullptr;
  QPushButton* send_ = nullptr;
};

}  // namespace belvane
