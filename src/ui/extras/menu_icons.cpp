// Icon columns.
#include "ui/extras/menu_icons.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/words.h"
#include "ui/common/accessible_button.h"
#include "ui/common/hint_balloon.h"
#include "ui/resources/assets.h"

namespace belvane {

namespace {

// Turns a message into a QString.
QString W(Msg m) { return QString::fromStdString(belvane::Text(m)); }

// Picture name for each icon. An out-of-range value yields an empty name.
QString Picture(MenuIcon icon) {
  switch (icon) {
    case MenuIcon::MoreGames: return "AdvGiftR";
    case MenuIcon::Android: return "Android";
    case MenuIcon::Help: return "GHelp48";
    case MenuIcon::Tournament: return "GTourney48";
    case MenuIcon::GooglePlay: return "GooglePlay";
    case MenuIcon::Support: return "AdvGiftG";
    case MenuIcon::WorldTopTen: return "Earth48";
    case MenuIcon::Statistics: return "Stats";
    case MenuIcon::Account: return "Account48";
    case MenuIcon::News: return "GNews48";
    case MenuIcon::Chat: return "GChat48";
  }
  return {};
}

}  // namespace

// Buttons start hidden; MenuIcons::SetShown decides their visibility. Relabel with state 1 gives
// the signed-out texts from construction on.
MenuIconButton::MenuIconButton(MenuIcon icon, QWidget* parent) : QWidget(parent), icon_(icon) {
  setFixedSize(48, 48);
  setCursor(Qt::PointingHandCursor);
  MarkAccessibleButton(this);
  hide();
  Relabel(1, {});
}

// Only the Account icon depends on accountState and nick. The stored state also picks its lamp in
// paintEvent.
void MenuIconButton::Relabel(int accountState, const QString& nick) {
  accountState_ = accountState;
  const QString quote = QStringLiteral("\"");
  switch (icon_) {
    case MenuIcon::MoreGames: title_ = W(Msg::IconMoreGames); text_ = W(Msg::IconPlayOtherGames); break;
    case MenuIcon::Android: title_ = W(Msg::OptDownload); text_ = quote + "Belvane.apk" + quote; break;
    case MenuIcon::Help: title_ = W(Msg::PopupHelp); text_ = W(Msg::IconOnline) + W(Msg::PopupHelp); break;
    case MenuIcon::Tournament: title_ = W(Msg::IconOnlineTournament); text_ = W(Msg::TourTakePlace); break;
    case MenuIcon::GooglePlay: title_ = quote + "Belvane" + quote + " " + W(Msg::IconOnGooglePlay); text_.clear(); break;
    case MenuIcon::Support: title_ = W(Msg::IconSupportUs); text_ = W(Msg::IconThanksForSupport); break;
    case MenuIcon::WorldTopTen: title_ = W(Msg::IconWorldTop10); text_ = W(Msg::IconWindowsAndroidAccount); break;
    case MenuIcon::Statistics: title_ = W(Msg::StatsCaption); text_ = W(Msg::IconWorld) + W(Msg::StatsCaption); break;
    case MenuIcon::Account:
      // State 3 reads as a rated game and 2 as logged in; any other value reads as not logged in.
      // The nick is shown only for states 2 and up.
      title_ = accountState == 3 ? W(Msg::IconRatedGame) : accountState == 2 ? W(Msg::IconLoggedIn) : W(Msg::IconNotLoggedIn);
      text_ = accountState >= 2 ? nick : W(Msg::AccLogin) + " / " + W(Msg::AccCreateAccount);
      break;
    case MenuIcon::News: title_ = W(Msg::NewsHint); text_.clear(); break;
    case MenuIcon::Chat: title_ = W(Msg::ChatHint); text_.clear(); break;
  }
  // The tooltip is the title alone, or the title and text on two lines when there is text.
  setToolTip(text_.isEmpty() ? title_ : title_ + QLatin1Char('\n') + text_);
  setAccessibleName(title_);
  setAccessibleDescription(text_);
  // The store icon and the news and chat pictures have a plain hint; the others open a balloon.
  if (icon_ != MenuIcon::GooglePlay && icon_ != MenuIcon::News && icon_ != MenuIcon::Chat)
    SetHintBalloon(this, title_, text_);
  update();
}

// An unchanged siren returns early, so no repaint happens.
void MenuIconButton::SetSiren(bool on) {
  if (siren_ == on) return;
  siren_ = on;
  update();
}

void MenuIconButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, LoadPicture(Picture(icon_), QSize(48, 48)));
  if (icon_ == MenuIcon::Account) {
    // The lamp is green, yellow or red by state, drawn 20 × 20 at (26, 26) in the bottom-right
    // corner.
    const char* lamp = accountState_ == 3 ? "LampG24" : accountState_ == 2 ? "LampY24" : "LampR24";
    p.drawPixmap(26, 26, LoadPicture(lamp, QSize(20, 20)));
  }
  // The siren sits in the top-right quarter: blue for News, red for Chat.
  if (siren_) p.drawPixmap(24, 0, LoadPicture(icon_ == MenuIcon::News ? "GSirenaB" : "GSirenaR", QSize(24, 24)));
}

void MenuIconButton::Press() { emit clicked(icon_); }

void MenuIconButton::mouseReleaseEvent(QMouseEvent* event) {
  // Only a left-button release inside the button counts, so releasing after dragging off does
  // nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked(icon_);
}

// Button i gets the enum value i, so Button() can index buttons_ directly by the icon's value.
// Each button's clicked is forwarded as MenuIcons::clicked.
MenuIcons::MenuIcons(QWidget* parent) : QObject(parent) {
  for (int i = 0; i < kMenuIconCount; ++i) {
    buttons_[i] = new MenuIconButton(static_cast<MenuIcon>(i), parent);
    connect(buttons_[i], &MenuIconButton::clicked, this, &MenuIcons::clicked);
  }
}

// MoreGames, Android and Support return false here, so SetShown keeps them hidden.
bool MenuIcons::Served(MenuIcon icon) {
  return icon != MenuIcon::MoreGames && icon != MenuIcon::Android && icon != MenuIcon::Support;
}

// The rows are 53 apart, a 48-pixel icon plus 5. The right column sits at width - 53, giving the
// same 5-pixel margin as the left, and uses only the first four rows.
void MenuIcons::Place(int width, double scale, bool storeLinked) {
  const MenuIcon left[] = {MenuIcon::MoreGames, MenuIcon::Android, MenuIcon::Help, MenuIcon::Tournament, MenuIcon::GooglePlay};
  const MenuIcon right[] = {MenuIcon::Support, MenuIcon::WorldTopTen, MenuIcon::Statistics, MenuIcon::Account};
  const int rows[] = {5, 58, 111, 164, 217};
  for (int i = 0; i < 5; ++i) Button(left[i])->move(5, rows[i]);
  for (int i = 0; i < 4; ++i) Button(right[i])->move(width - 53, rows[i]);
  // In the places of the two hidden icons of the left column.
  Button(MenuIcon::News)->move(5, rows[0]);
  // News and Chat take rows 5 and 58, the places of MoreGames and Android, which Served hides.
  Button(MenuIcon::Chat)->move(5, rows[1]);
  // For example, scale 1.3 with a linked store shows the icon, while scale 1.25 never does.
  storeShown_ = scale >= 1.3 && storeLinked;
  // Visibility is applied again with the stored shown flag, so the new store rule takes effect at
  // once.
  SetShown(shown_);
}

// A button is visible only when the columns are shown and its icon is served; the store icon also
// needs storeShown_.
void MenuIcons::SetShown(bool shown) {
  shown_ = shown;
  for (MenuIconButton* b : buttons_)
    b->setVisible(shown && Served(b->Icon()) && (b->Icon() != MenuIcon::GooglePlay || storeShown_));
}

void MenuIcons::SetSirens(bool news, bool chat) {
  Button(MenuIcon::News)->SetSiren(news);
  Button(MenuIcon::Chat)->SetSiren(chat);
}

void MenuIcons::Relabel(int accountState, const QString& nick) {
  // Every button is relabelled, though only Account uses the arguments.
  for (MenuIconButton* b : buttons_) b->Relabel(accountState, nick);
}

}  // namespace belvane
