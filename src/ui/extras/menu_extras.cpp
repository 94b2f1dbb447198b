// Menu extras: placing and showing.
#include "ui/extras/menu_extras.h"

#include <QDateTime>
#include <cmath>

#include "app/settings.h"
#include "ui/extras/calendar_panels.h"
#include "ui/extras/menu_clock.h"
#include "ui/extras/music_buttons.h"
#include "ui/extras/radio_controller.h"
#include "ui/extras/radio_panel.h"

namespace belvane {

namespace {

int Round(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

// Every widget is created as a child of menu. The clock, board and radio panel start hidden until
// SetShown decides.
MenuExtras::MenuExtras(QWidget* menu, const Settings& settings, QString programDir, RadioController& radio,
                       WebMusicPlayer& music)
    : QObject(menu),
      menu_(menu),
      settings_(settings),
      programDir_(std::move(programDir)),
      radio_(radio),
      calendar_(new CalendarPanels(menu)),
      clock_(new MenuClock(menu)),
      board_(new InfoBoard(menu)),
      radioPanel_(new RadioPanel(radio, menu)),
      icons_(new MenuIcons(menu)),
      musicButtons_(new MusicButtons(music, menu)) {
  clock_->hide();
  board_->hide();
  radioPanel_->hide();
  connect(icons_, &MenuIcons::clicked, this, &MenuExtras::iconClicked);
  connect(radioPanel_, &RadioPanel::windowRequested, this, &MenuExtras::radioWindowRequested);
  connect(radioPanel_, &RadioPanel::unavailableClicked, this, &MenuExtras::radioUnavailable);
  // The clock's once-a-minute signal drives the board. The board is called with signedIn false, so
  // design 6 depends on the board's SetSignedIn.
  connect(clock_, &MenuClock::minuteStarted, board_, [this](int design) { board_->ShowDesign(design); });
  // When the playlist arrives, the current shown state is applied again, so the music buttons can
  // appear once the player is Ready.
  connect(&music, &WebMusicPlayer::playlistLoaded, this, [this] { SetShown(shown_); });
}

bool MenuExtras::RebuildCalendar() { return calendar_->Rebuild(programDir_, settings_.Language); }

bool MenuExtras::RadioPlaying() const { return radio_.Playing(); }

bool MenuExtras::CalendarAvailable() const { return calendar_->Available(); }

// Window size 2 needs both client sides strictly above the limits; for example, a client exactly
// 1290 wide does not qualify.
bool MenuExtras::ClocksShown(const Settings& s) {
  return s.WindowSize == 4 || s.WindowSize == 5 || (s.WindowSize == 2 && s.ClientWidth > 1290 && s.ClientHeight > 850);
}

void MenuExtras::Layout(const Anchors& a) {
  const double sx = settings_.ScaleX, sy = settings_.ScaleY;
  // fixed scales a design position and shifts it by half the growth of a w × h element, keeping an
  // unscaled widget centred on its scaled place. For example, sx 1.5, x 150 and w 60 give 225 + 15
  // = 240.
  const auto fixed = [&](double x, double y, int w, int h) {
    return QPoint(Round(x * sx) + Round((sx - 1) * w / 2), Round(y * sy) + Round((sy - 1) * h / 2));
  };
  calendar_->Place(fixed(150, 95, 60, 100), fixed(550, 95, 60, 100));

  clocks_ = ClocksShown(settings_);
  // The clock sits at the middle of the gap between 200 pixels below the candle's top and the
  // top-ten table, minus 36. For example, a candle top of 100 and a table top of 500 give a gap of
  // 200 and y = 100 + 200 + 100 - 36 = 364.
  const int gLeft = a.topTen.top() - a.leftCandle.top() - 200;
  clock_->move(a.leftCandle.left() - 7, a.leftCandle.top() + 200 + Round(gLeft / 2.0) - 36);
  const int gRight = a.options.top() - a.rightCandle.top() - 200;
  board_->move(a.rightCandle.left() - 7, a.rightCandle.top() + 200 + Round(gRight / 2.0) - 36);
  // The board is asked for the clock's current design only when the clocks are shown.
  if (clocks_) board_->ShowDesign(clock_->BoardDesign());

  // The radio panel is shown only at scale 1.6 or more. It is centred in the box between the left
  // animation and the new-player element, below the last slot.
  radioShown_ = settings_.Scale >= 1.6;
  const int left = a.leftAnimation.right() + 1, right = a.newPlayer.left();
  const int top = a.lastSlot.bottom() + 1, bottom = a.client.height();
  radioPanel_->move(left + (right - left - radioPanel_->width()) / 2, top + (bottom - top - radioPanel_->height()) / 2);

  // storeLinked is passed as false here, so the store icon stays hidden.
  icons_->Place(a.client.width(), settings_.Scale, false);
  musicButtons_->ShowMusicButtons(shown_, settings_.Scale, a.client.height());
  SetShown(shown_);
}

void MenuExtras::SetShown(bool shown) {
  shown_ = shown;
  calendar_->SetShown(shown);
  // The clock's timer runs only while the clock is visible.
  clock_->setVisible(shown && clocks_);
  clock_->SetRunning(shown && clocks_);
  board_->setVisible(shown && clocks_);
  radioPanel_->setVisible(shown && radioShown_);
  icons_->SetShown(shown);
  musicButtons_->ShowMusicButtons(shown, settings_.Scale, menu_->height());
}

}  // namespace belvane
