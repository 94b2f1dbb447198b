// The options dialog's pages: what they change, the main window's side, their controls, and
// what a page uses of the dialog.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "app/card_sizes.h"
#include "app/settings.h"
#include "ui/packages/packages.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QNetworkAccessManager;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace belvane {

class OptionsButton;
class PicturePreview;

// What changed, for the main window to act on (OptionsEffects::changed).
enum class OptionsChange {
  Sound,         // SoundOn
  Music,         // MusicOn: start or stop the background music now
  GifAnimation,  // GifAnimation: on the main menu restart or stop the animated pictures
  FlyCards,      // FlyCards
  OwnCursor,     // OwnCursor: re-apply the cursors of the open windows (ApplyCursors)
  NewButtons,    // NewButtons: restyle and repaint the owner-drawn buttons
  GameSpeed,     // GameSpeed
  LanGame,       // LanGame: reload the club table from the other club file
  WindowSize,    // WindowSize: ApplyWindowSize, reload faces and backs, lay the menu out
  Language,      // Language: ReLabel of the main window, the menu's language pictures
  ShortGame,     // ShortGame
  Levels,        // PartnerLevel, OpponentLevel: the computer seats of the next decision
  Fonts,         // a font name or percent
  Design,        // MenuDesign, TableDesign, DialogStyle or PictureDialogs (a failed purple
                 // choice resets all of them): restyle the menu, table and open dialogs; a menu
                 // design change has already gone through reloadBackground
  SaveGames,     // SaveGamesAsGif, GifCaptureArea, GifFrameDelay
  RadioList,     // RadioListFromServer: LoadRadioState
  Salute,        // SaluteButtons, SaluteCards
  QuickPlay,     // QuickPlay
  ClubAddress,   // RecordsAddress: the online features move to the new club
};

// The main window's side of the dialog. Every member may be left empty: the dialog then does
// the part it can itself (the picture loads with their fallbacks into scratch holders, the
// notice, the firework) and skips the rest.
struct OptionsEffects {
  QString programDir;          // empty: ProgramDir()
  QSize screenSize;            // empty: the size of the screen the dialog is on
  QNetworkAccessManager* network = nullptr;  // the shared HTTP client for package downloads
  QUrl packageServer;  // the club's address; empty: no download

  std::function<void(OptionsChange)> changed;
  // Reload the main window's holders for the new CardSet / DeckBack / background or menu
  // design; each may fall back (changing the settings) and returns false after a fallback.
  std::function<bool()> reloadCardFaces;
  std::function<bool()> reloadCardBacks;
  std::function<bool()> reloadBackground;
  std::function<void()> openPassport;                // empty: "Passport" is disabled
  std::function<void(const QString&)> playSound;     // called only when SoundOn
  std::function<void(const QString&)> notice;        // empty: ShowNotice over the dialog
  std::function<void(QPoint)> firework;              // empty: PlayClickFirework
};

// The dialog's controls, for the main window's tests and the dialog's own.
struct OptionsControls {
  QTabWidget* pages = nullptr;
  OptionsButton* ok = nullptr;
  // "General"
  QGroupBox* multimedia = nullptr;
  QCheckBox* sound = nullptr;
  QCheckBox* music = nullptr;
  QCheckBox* gifAnimation = nullptr;
  QCheckBox* fly = nullptr;
  QCheckBox* ownCursor = nullptr;
  QCheckBox* newButtons = nullptr;
  QCheckBox* multiplayer = nullptr;
  OptionsButton* speed = nullptr;
  OptionsButton* passport = nullptr;
  QComboBox* windowSize = nullptr;  // item data: the WindowSize value
  QComboBox* language = nullptr;
  QLabel* flag = nullptr;  // property "flagName": the flag picture shown
  // "Cards"
  QListWidget* cardSets = nullptr;
  PicturePreview* cardPreview = nullptr;
  // "Decks"
  QListWidget* backs = nullptr;
  PicturePreview* backPreview = nullptr;
  QGroupBox* modification = nullptr;
  QRadioButton* changeDecks = nullptr;
  QRadioButton* alwaysOne = nullptr;
  QRadioButton* random = nullptr;
  // "Game"
  QCheckBox* shortGame = nullptr;
  QLabel* partnerLabel = nullptr;
  QComboBox* partnerLevel = nullptr;
  QLabel* opponentLabel = nullptr;
  QComboBox* opponentLevel = nullptr;
  QCheckBox* quickPlay = nullptr;
  // "Fonts"
  QListWidget* fontRoles = nullptr;
  QComboBox* fontName = nullptr;
  QLabel* scaleLabel = nullptr;
  QSpinBox* fontScale = nullptr;
  QLabel* fontSample = nullptr;
  OptionsButton* fontDefault = nullptr;
  // "BG"
  QListWidget* backgrounds = nullptr;
  QListWidget* colours = nullptr;
  QLabel* backgroundPreview = nullptr;
  // "Save games"
  QCheckBox* saveGif = nullptr;
  QRadioButton* saveMainWindow = nullptr;
  QRadioButton* saveScreen = nullptr;
  QLabel* delayLabel = nullptr;
  QSpinBox* frameDelay = nullptr;
  // "DLL"
  QGroupBox* radioList = nullptr;
  QRadioButton* fromServer = nullptr;
  QRadioButton* fromDisk = nullptr;
  QGroupBox* online = nullptr;
  QLabel* clubLabel = nullptr;
  QLineEdit* clubAddress = nullptr;
  // "Design"
  QLabel* menuDesignLabel = nullptr;
  QLabel* tableDesignLabel = nullptr;
  QLabel* dialogDesignLabel = nullptr;
  QComboBox* menuDesign = nullptr;
  QComboBox* tableDesign = nullptr;
  QComboBox* dialogDesign = nullptr;
  QGroupBox* salute = nullptr;
  QCheckBox* saluteButtons = nullptr;
  QCheckBox* saluteCards = nullptr;
  // Package buttons of the pages "Cards", "Decks", "BG", "DLL" and "Design".
  std::vector<std::pair<Package, OptionsButton*>> packageButtons;
};

// Page indexes, in tab order.
enum OptionsPage : int {
  kPageGeneral, kPageCards, kPageDecks, kPageGame, kPageFonts, kPageBackground,
  kPageSaveGames, kPageDll, kPageDesign, kOptionsPages
};


// The dialog's side of its pages.
class OptionsPageHost {
 public:
  virtual Settings& EditedSettings() = 0;
  virtual OptionsEffects& Effects() = 0;
  // The controls of every page, filled in as the pages are built.
  virtual OptionsControls& PageControls() = 0;
  // True while the dialog selects its controls from the settings; the controls' signals then
  // change nothing.
  virtual bool& Syncing() = 0;
  // Holders for the picture loads the main window did not take over.
  virtual TCardPictures& ScratchPictures() = 0;
  virtual QDialog* Dialog() = 0;

  virtual void Changed(OptionsChange change) = 0;
  virtual void Notice(const QString& text) = 0;
  virtual PictureSources Sources() = 0;
  virtual QString Dir() const = 0;
  // Selects every page's controls from the settings without reacting to them.
  virtual void SyncFromSettings() = 0;
  // The whole dialog's ReLabel (after a design or language change).
  virtual void ReLabel() = 0;
  // A button that downloads `package`, on `parent`.
  virtual OptionsButton* PackageButton(Package package, QWidget* parent) = 0;

 protected:
  ~OptionsPageHost() = default;
};

// One tab of the options dialog: it builds its controls into the dialog's OptionsControls and
// edits the settings through them.
class OptionsTab : public QWidget {
 public:
  explicit OptionsTab(OptionsPageHost& host);

  // The page's texts and lists for the current language (the dialog is syncing meanwhile).
  virtual void ReLabel() = 0;
  // Selects the page's controls from the settings (the dialog is syncing meanwhile).
  virtual void Sync() = 0;
  // New packages arrived: the page's lists re-read their pictures (the dialog is syncing).
  virtual void PackagesChanged() {}

 protected:
  OptionsPageHost& host_;
  Settings& s_;
  OptionsEffects& fx_;
  OptionsControls& c_;
  bool& syncing_;
};

}  // namespace belvane
