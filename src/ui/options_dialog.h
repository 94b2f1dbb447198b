// The options dialog (TFormOptions): nine pages that edit Settings in place, every change
// taking effect at once through the main window's hooks. Closing the dialog does not save.
#pragma once

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QUrl>
#include <array>
#include <functional>
#include <vector>

#include "app/card_sizes.h"
#include "app/settings.h"
#include "ui/packages.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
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
};

// The main window's side of the dialog. Every member may be left empty: the dialog then does
// the part it can itself (the picture loads with their fallbacks into scratch holders, the
// notice, the firework) and skips the rest.
struct OptionsEffects {
  QString programDir;          // empty: ProgramDir()
  QSize screenSize;            // empty: the size of the screen the dialog is on
  QNetworkAccessManager* network = nullptr;  // the shared HTTP client for package downloads
  QUrl packageServer{QString(kPackageServer)};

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

class TFormOptions : public QDialog {
  Q_OBJECT

 public:
  // `settings` and `effects` must outlive the dialog.
  TFormOptions(Settings& settings, OptionsEffects& effects, QWidget* parent = nullptr);
  ~TFormOptions() override;

  const OptionsControls& Controls() const { return c_; }
  // The options-dialog part of ReLabel: re-skin for the design, all texts, the lists rebuilt
  // and re-selected from the settings, the flag. Runs when shown and on a language change.
  void ReLabel();
  // The package buttons' and salute boxes' availability (pages Cards, Decks, BG, DLL, Design).
  void UpdatePackageButtons();
  // Starts downloading a package (as its button does); false when one is already running.
  bool DownloadPackage(Package package);
  PackageDownloader* Downloader() const { return downloader_; }

  // The title picture name of the purple design ("GFormOpt" + LanguageCode).
  QString TitlePictureName() const;
  // The page the next dialog opens on.
  static int RememberedPage();

  void accept() override;
  void reject() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* BuildGeneral();
  QWidget* BuildCards();
  QWidget* BuildDecks();
  QWidget* BuildGame();
  QWidget* BuildFonts();
  QWidget* BuildBackground();
  QWidget* BuildSaveGames();
  QWidget* BuildDll();
  QWidget* BuildDesign();
  OptionsButton* PackageButton(Package package, QWidget* parent);

  void ReLabelGeneral();
  void ReLabelPictures();
  void ReLabelOther();
  void Skin();
  // Selects every control's value from the settings without reacting to it.
  void SyncFromSettings();
  void SyncGeneral();
  void SyncPictures();
  void SyncOther();
  void ShowFontRole();

  void Changed(OptionsChange change);
  void Sound(const QString& name);
  void Notice(const QString& text);
  void Firework();
  PictureSources Sources();
  QString Dir() const;

  void ChooseLanguage(int language);
  void ChooseWindowSizeItem(int index);
  void ChooseCardSet(int set);
  void ChooseBack(int back);
  void ChooseBackground(int set, int colour);
  void ChooseMenuDesign(int item);
  void ChooseTableDesign(int item);
  void ChooseDialogDesign(int item);
  bool CheckWindowGraphics();
  void DownloadFinished(Package package, bool ok);

  QIcon CardSetIcon(int set);
  QIcon BackIcon(int back);
  void UpdateCardPreview();
  void UpdateBackPreview();
  void UpdateBackgroundPreview();

  Settings& s_;
  OptionsEffects& fx_;
  OptionsControls c_;
  bool syncing_ = false;
  bool closing_ = false;
  QImage background_;  // purple design
  QImage title_;
  QImage icon_;
  PackageDownloader* downloader_ = nullptr;
  QNetworkAccessManager* ownNetwork_ = nullptr;
  TCardPictures scratch_;  // holders for loads the main window did not take over
  QHash<int, QIcon> cardIcons_;
  QHash<int, QIcon> backIcons_;
};

// Opens the options dialog modally over `parent`; it edits `settings` in place and uses
// `effects` for the immediate effects.
void ShowOptionsDialog(QWidget* parent, Settings& settings, OptionsEffects& effects);

}  // namespace belvane
