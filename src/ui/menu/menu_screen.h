// The main menu: title, caption and club emblem, the club table of the current club file with
// its column toggle, the menu buttons, two animated pictures and two candles whose flames
// flicker. Only the flames and the animated pictures are repainted while it idles.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "app/settings.h"

namespace belvane {

class MenuButton;
class MenuExtras;

class MenuScreen : public QWidget {
  Q_OBJECT

 public:
  // `settings` stays owned by the caller and must outlive the menu; "Mode" and the caption
  // click change ClubColumn and CaptionColour in it. The club file is read from
  // ProgramDir() (Belvane.net when LanGame is set, else Belvane.clb).
  explicit MenuScreen(Settings& settings, QWidget* parent = nullptr);
  ~MenuScreen() override;

  // Starts (true) or stops (false) the flames, the animated pictures and, when MusicOn is
  // set, the menu music. The caller deactivates the menu when a game starts.
  void setMenuActive(bool active);
  bool menuActive() const { return active_; }

  // The club table texts as shown (header first, then slots 1..5); for tests.
  QStringList clubTexts() const;

  // Slot 5 shows the signed-in account instead of the fifth record (not in the LAN club): its
  // text for club column 1 or 2, empty for none. A click on it still says playerChosen(5).
  void SetAccountLine(std::function<QString(int column)> line);
  bool AccountShown() const { return accountShown_; }

  // The calendar panels, clocks, radio panel, icon columns and music buttons; placed with the
  // menu and shown with it. Owned by the menu widget (they are its children).
  void SetExtras(MenuExtras* extras);
  MenuExtras* Extras() const { return extras_; }
  QRect CandleRect(int i) const { return candleRects_[i]; }

 public slots:
  // Re-reads the club file and the settings (language, designs, window size) and lays the
  // menu out again (after a game, after option changes).
  void reloadClub();

 signals:
  void playerChosen(int gameMode);  // 1..5 club slots, 6 "New Player"
  void topTenRequested();
  void historyRequested();
  void optionsRequested();
  void exitRequested();
  // A named sound ("WOpenFo" for "Top Ten", "History", "Options" and "Mode"), emitted only
  // when SoundOn is set; the window's sound player plays it. (A chosen player's sound belongs
  // to the new-game command.)
  void soundRequested(const QString& name);
  // A right click on the menu: the window's popup menu at this global position.
  void popupRequested(QPoint globalPos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void ToggleMode();
  void CycleCaptionColour();
  void Layout();
  void ApplyStyles();
  void FillClubTable();
  void RebuildBackground();
  // The background picture of the settings' set, colour and menu design, loaded once per change.
  const QImage& MenuBackground();
  void Tick();
  void UpdateTimers();
  void PlayClick();

  QRect Stretched(double x, double y, double w, double h) const;
  QRect Proportional(double x, double y, double w, double h) const;
  QRect FixedSize(double x, double y, int w, int h) const;

  Settings& settings_;
  bool active_ = false;
  std::function<QString(int)> accountLine_;
  bool accountShown_ = false;
  MenuExtras* extras_ = nullptr;

  MenuButton* header_ = nullptr;
  std::array<MenuButton*, 5> slots_{};
  MenuButton* newPlayer_ = nullptr;
  MenuButton* topTen_ = nullptr;
  MenuButton* history_ = nullptr;
  MenuButton* options_ = nullptr;
  MenuButton* mode_ = nullptr;
  MenuButton* exit_ = nullptr;

  QRect titleRect_, captionRect_, emblemRect_;
  std::array<QRect, 2> gifRects_{};
  std::array<QRect, 2> candleRects_{};
  std::array<QRect, 6> flameRects_{};

  QPixmap background_;   // menu background, title, caption, emblem and candles at widget size
  QImage backgroundImage_;
  std::array<int, 4> backgroundKey_{-1, -1, -1, -1};
  QPixmap title_;
  QPixmap caption_;
  QPixmap emblem_;
  QPixmap candle_;
  std::vector<QPixmap> flames_;                  // six frames at drawn size
  std::array<std::vector<QPixmap>, 2> gifFrames_;  // frames of the two animated pictures
  std::array<int, 2> gifFrame_{0, 0};
  int gifRunning_ = 0;   // which animated picture runs

  QTimer timer_;
  int flameStep_ = 0;
  int gifTick_ = 0;
};

}  // namespace belvane
