// The two icon columns of the main menu (48 x 48 icons with hint balloons) that lead to the
// online services and the extras, with the news and chat pictures and their sirens. What the
// club cannot serve (other games, support, the Android package, a store) is not shown: the news
// and chat pictures take the first two places of the left column instead.
#pragma once

#include <QObject>
#include <QString>
#include <QWidget>
#include <array>

namespace belvane {

enum class MenuIcon {
  MoreGames, Android, Help, Tournament, GooglePlay, Support, WorldTopTen, Statistics, Account, News, Chat
};
inline constexpr int kMenuIconCount = 11;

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
  // The siren of the news (blue) or chat (red) picture.
  void SetSiren(bool on);
  bool Siren() const { return siren_; }

 signals:
  void clicked(belvane::MenuIcon icon);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  MenuIcon icon_;
  QString title_, text_;
  int accountState_ = 1;
  bool siren_ = false;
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
  void SetSirens(bool news, bool chat);
  MenuIconButton* Button(MenuIcon icon) const { return buttons_[static_cast<int>(icon)]; }
  // Icons that lead to nothing the club serves stay hidden.
  static bool Served(MenuIcon icon);

 signals:
  void clicked(belvane::MenuIcon icon);

 private:
  std::array<MenuIconButton*, kMenuIconCount> buttons_{};
  bool shown_ = false;
  bool storeShown_ = false;
};

}  // namespace belvane
