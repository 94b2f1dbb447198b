// The owner-drawn buttons of the main menu: a bevelled plate in one of the menu styles, the
// text turning yellow under the mouse.
#pragma once

#include <QAbstractButton>
#include <QColor>

namespace belvane {

enum class ButtonStyle { DRed, DGreen, DBlue, DNavy, DYellow, DViolet, DOrang, DCards };

class MenuButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit MenuButton(QWidget* parent = nullptr);

  void setStyle(ButtonStyle style, QColor text, int light = 0);
  // Club table rows are left-aligned in the fixed-pitch font; other buttons centred.
  void setLeftAligned(bool left);
  // A panel (the club header) is drawn like a button but takes no clicks.
  void setPanel(bool panel);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  ButtonStyle style_ = ButtonStyle::DRed;
  QColor text_ = Qt::white;
  int light_ = 0;
  bool left_ = false;
  bool panel_ = false;
  bool hover_ = false;
};

// The body colour of a style (light level 0..100 mixes it towards white).
QColor StyleColour(ButtonStyle style, int light);

}  // namespace belvane
