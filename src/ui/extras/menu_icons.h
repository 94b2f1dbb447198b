// The two icon columns of the main menu (48 x 48 icons with hint balloons) that lead to the
// online services and the extras.
#pragma once

#include <QObject>
#include <QString>
#include <QWidget>
#include <array>

namespace belvane {

enum class MenuIcon { MoreGames, Android, Help, Tournament, GooglePlay, Support, WorldTopTen, Statistics, Account };

class MenuIconButton : public QWidget {
  Q_OBJECT

 public:
  MenuIconButton(MenuIcon icon, QWidget* parent);
  MenuIcon Icon() const { return icon_; }
  // accountState: 1 signed out, 2 signed in, 3 a rated game is on.
  void Relabel(int accountState, const QString& nick);
  QString Title() const { return title_; }
  QString Text() const { return text_; }
  // As a click does (a screen reader's press action).
  Q_INVOKABLE void Press();

 signals:
  void clicked(belvane::MenuIcon icon);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  MenuIcon icon_;
  QString title_, text_;
  int accountState_ = 1;
};

class MenuIcons : public QObject {
  Q_OBJECT

 public:
  explicit MenuIcons(QWidget* parent);
  // Places the columns for a client area `width` wide; the store icon only at a scale of 1.3
  // or more and when a store link is configured.
  void Place(int width, double scale, bool storeLinked);
  void SetShown(bool shown);
  void Relabel(int accountState, const QString& nick);
  MenuIconButton* Button(MenuIcon icon) const { return buttons_[static_cast<int>(icon)]; }

 signals:
  void clicked(belvane::MenuIcon icon);

 private:
  std::array<MenuIconButton*, 9> buttons_{};
  bool shown_ = false;
  bool storeShown_ = false;
};

}  // namespace belvane
