// What the main menu shows besides its club table and buttons: the calendar panels, the
// digital clock and information board, the radio panel, the icon columns and the music
// player's buttons, placed from the menu's own elements and shown only with the menu.
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

#include "ui/extras/menu_icons.h"

namespace belvane {

struct Settings;
class CalendarPanels;
class InfoBoard;
class MenuClock;
class MusicButtons;
class RadioController;
class RadioPanel;
class WebMusicPlayer;

class MenuExtras : public QObject {
  Q_OBJECT

 public:
  MenuExtras(QWidget* menu, const Settings& settings, QString programDir, RadioController& radio,
             WebMusicPlayer& music);

  // Today's calendar, built each time the menu is laid out; true when the package is there.
  bool RebuildCalendar();
  bool CalendarAvailable() const;

  // Places of the menu's elements the extras are placed from.
  struct Anchors {
    QSize client;
    QRect leftCandle, rightCandle, topTen, options, leftAnimation, newPlayer, lastSlot;
  };
  void Layout(const Anchors& a);
  void SetShown(bool shown);

  // The clocks stand at window sizes 4 and 5, and at full screen wider than 1290 x 850.
  static bool ClocksShown(const Settings& s);
  bool RadioPlaying() const;

  CalendarPanels& Calendar() const { return *calendar_; }
  MenuClock& Clock() const { return *clock_; }
  InfoBoard& Board() const { return *board_; }
  RadioPanel& Radio() const { return *radioPanel_; }
  MenuIcons& Icons() const { return *icons_; }
  MusicButtons& Music() const { return *musicButtons_; }

 signals:
  void iconClicked(belvane::MenuIcon icon);
  void radioWindowRequested();
  void radioUnavailable();

 private:
  QWidget* menu_;
  const Settings& settings_;
  QString programDir_;
  RadioController& radio_;
  CalendarPanels* calendar_;
  MenuClock* clock_;
  InfoBoard* board_;
  RadioPanel* radioPanel_;
  MenuIcons* icons_;
  MusicButtons* musicButtons_;
  bool shown_ = false;
  bool clocks_ = false;
  bool radioShown_ = false;
};

}  // namespace belvane
