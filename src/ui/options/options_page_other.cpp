// The pages "Game", "Fonts", "Save games", "DLL" and "Design".
#include "ui/options/options_page_other.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/options_rules.h"
#include "ui/common/menu_words.h"
#include "ui/common/options_look.h"

namespace belvane {
namespace {

// Gives a package's file name as Latin-1 text; the missing-graphics notice uses it.
QString FileName(Package p) { return QString::fromLatin1(PackageFileName(p).data()); }

// Maps a role-list row to a font role, clamped to 0..3. For example, row -1 (no current row) gives
// the first role, and row 7 gives the fourth.
FontRole RoleAt(int row) { return kFontRoles[std::size_t(std::clamp(row, 0, 3))]; }

}  // namespace

OptionsGamePage::OptionsGamePage(OptionsPageHost& host) : OptionsTab(host) {
  QWidget* page = this;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(16, 16, 16, 16);
  c_.shortGame = new QCheckBox(page);
  connect(c_.shortGame, &QCheckBox::toggled, this, [this](bool on) {
    // Same guard as the other pages: it ignores changes made while syncing_ is set and values
    // equal to the stored one.
    if (syncing_ || s_.ShortGame == on) return;
    s_.ShortGame = on;
    host_.Changed(OptionsChange::ShortGame);
  });
  column->addWidget(c_.shortGame);
  // The computer players' level, for the partner and for the opponents.
  auto* levels = new QGridLayout;
  // Builds a label and a two-item level combo for one Settings field. The items start with empty
  // text that ReLabel fills in, and the chosen row is stored as the level itself, 0 or 1.
  const auto level = [this, page, levels](int row, QLabel*& label, QComboBox*& box, std::uint8_t Settings::*field) {
    label = new QLabel(page);
    box = new QComboBox(page);
    box->addItems({QString(), QString()});
    connect(box, &QComboBox::currentIndexChanged, this, [this, field](int index) {
      // Index -1 appears when the combo has no current item and is ignored, so it never reaches
      // the uint8_t field.
      if (syncing_ || index < 0 || s_.*field == index) return;
      s_.*field = static_cast<std::uint8_t>(index);
      host_.Changed(OptionsChange::Levels);
    });
    levels->addWidget(label, row, 0);
    levels->addWidget(box, row, 1);
  };
  level(0, c_.partnerLabel, c_.partnerLevel, &Settings::PartnerLevel);
  level(1, c_.opponentLabel, c_.opponentLevel, &Settings::OpponentLevel);
  levels->setColumnStretch(2, 1);
  column->addLayout(levels);
  c_.quickPlay = new QCheckBox(page);
  connect(c_.quickPlay, &QCheckBox::toggled, this, [this](bool on) {
    if (syncing_ || s_.QuickPlay == on) return;
    s_.QuickPlay = on;
    host_.Changed(OptionsChange::QuickPlay);
  });
  column->addWidget(c_.quickPlay);
  column->addStretch();
}

OptionsFontsPage::OptionsFontsPage(OptionsPageHost& host) : OptionsTab(host) {
  QWidget* page = this;
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(12, 12, 12, 12);
  c_.fontRoles = new QListWidget(page);
  // The list is 4 * 22 + 8 = 96 pixels high, enough for the four role rows without a scroll bar.
  c_.fontRoles->setFixedSize(200, 4 * 22 + 8);
  connect(c_.fontRoles, &QListWidget::currentRowChanged, this, [this] {
    // Choosing another role only redisplays that role's name, percent and sample. It does not
    // change s_.
    if (!syncing_) ShowFontRole();
  });
  grid->addWidget(c_.fontRoles, 0, 0, 3, 1, Qt::AlignTop);

  c_.fontName = new QComboBox(page);
  c_.fontName->addItems(QFontDatabase::families());
  connect(c_.fontName, &QComboBox::currentTextChanged, this, [this](const QString& name) {
    // Empty text comes while the combo has no current item and would otherwise wipe the font name.
    if (syncing_ || name.isEmpty()) return;
    // FontName returns a reference into s_, so the assignment below writes the setting directly.
    // The role is taken from the list's current row, clamped by RoleAt.
    std::string& field = FontName(s_, RoleAt(c_.fontRoles->currentRow()));
    if (field == name.toStdString()) return;
    field = name.toStdString();
    host_.Changed(OptionsChange::Fonts);
    // Redisplays the role so the sample is drawn in the newly chosen font.
    ShowFontRole();
  });
  grid->addWidget(c_.fontName, 0, 1, 1, 2);

  c_.scaleLabel = new QLabel(page);
  grid->addWidget(c_.scaleLabel, 1, 1);
  c_.fontScale = new QSpinBox(page);
  c_.fontScale->setRange(kMinFontScale, kMaxFontScale);
  connect(c_.fontScale, &QSpinBox::valueChanged, this, [this](int percent) {
    if (syncing_) return;
    const FontRole role = RoleAt(c_.fontRoles->currentRow());
    // The change is reported only when the value differs and SetFontScale accepts it. Otherwise s_
    // is left as SetFontScale leaves it and nothing is reported.
    if (FontScale(s_, role) == percent || !SetFontScale(s_, role, percent)) return;
    host_.Changed(OptionsChange::Fonts);
    ShowFontRole();
  });
  grid->addWidget(c_.fontScale, 1, 2);

  c_.fontSample = new QLabel(page);
  c_.fontSample->setAlignment(Qt::AlignCenter);
  c_.fontSample->setMinimumHeight(110);
  c_.fontSample->setFrameShape(QFrame::StyledPanel);
  c_.fontSample->setAutoFillBackground(true);
  c_.fontSample->setBackgroundRole(QPalette::Base);
  c_.fontSample->setForegroundRole(QPalette::Text);
  c_.fontSample->setText("AaBbCc 123");
  grid->addWidget(c_.fontSample, 3, 0, 1, 3);

  c_.fontDefault = new OptionsButton(page);
  connect(c_.fontDefault, &QPushButton::clicked, this, [this] {
    // ResetFonts puts every role back to its default. SyncFromSettings then refills the widgets,
    // including the sample.
    ResetFonts(s_);
    host_.Changed(OptionsChange::Fonts);
    host_.SyncFromSettings();
  });
  grid->addWidget(c_.fontDefault, 4, 2);
  grid->setRowStretch(2, 1);
  grid->setRowStretch(5, 1);
  grid->setColumnStretch(1, 1);
}

void OptionsFontsPage::ShowFontRole() {
  // The flag is saved and restored rather than cleared. When called from Sync while syncing_ is
  // already set, it stays set. While it is set, the setCurrentText and setValue calls below cannot
  // re-enter their handlers and write back to s_.
  const bool was = syncing_;
  syncing_ = true;
  // max(0, …) treats an empty list (row -1) as the first role.
  const FontRole role = RoleAt(std::max(0, c_.fontRoles->currentRow()));
  const QString name = QString::fromStdString(FontName(s_, role));
  // A stored name this system lacks is still shown as the role's font.
  if (c_.fontName->findText(name) < 0) c_.fontName->addItem(name);
  c_.fontName->setCurrentText(name);
  c_.fontScale->setValue(FontScale(s_, role));
  QFont sample(name);
  // The sample's pixel size comes from FontSize with a base of 24 for this role and the current
  // settings. It is never smaller than 6 pixels.
  sample.setPixelSize(std::max(6, FontSize(24, role, s_)));
  c_.fontSample->setFont(sample);
  syncing_ = was;
}

OptionsSaveGamesPage::OptionsSaveGamesPage(OptionsPageHost& host) : OptionsTab(host) {
  QWidget* page = this;
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(16, 16, 16, 16);
  c_.saveGif = new QCheckBox(page);
  connect(c_.saveGif, &QCheckBox::toggled, this, [this](bool on) {
    // When GifSavingAvailable is false, toggles are ignored, and Sync also disables the box. After
    // a real change, SyncFromSettings enables or disables the detail widgets to match.
    if (syncing_ || s_.SaveGamesAsGif == on || !GifSavingAvailable(s_)) return;
    s_.SaveGamesAsGif = on;
    host_.Changed(OptionsChange::SaveGames);
    host_.SyncFromSettings();
  });
  grid->addWidget(c_.saveGif, 0, 0, 1, 3);
  grid->setColumnMinimumWidth(0, 22);  // the details stand indented under the box
  c_.saveMainWindow = new QRadioButton(page);
  c_.saveScreen = new QRadioButton(page);
  for (QRadioButton* b : {c_.saveMainWindow, c_.saveScreen}) {
    // Capture area code 1 is the main window and 2 is the screen. Sync checks the screen button
    // for 2 and the main-window button for any other value.
    const int area = b == c_.saveMainWindow ? 1 : 2;
    connect(b, &QRadioButton::toggled, this, [this, area](bool on) {
      // Only the button that turns on acts. The other button's toggled(false) from the exclusive
      // switch is ignored.
      if (syncing_ || !on || s_.GifCaptureArea == area) return;
      s_.GifCaptureArea = static_cast<std::uint8_t>(area);
      host_.Changed(OptionsChange::SaveGames);
    });
  }
  grid->addWidget(c_.saveMainWindow, 1, 1, 1, 2);
  grid->addWidget(c_.saveScreen, 2, 1, 1, 2);
  c_.delayLabel = new QLabel(page);
  grid->addWidget(c_.delayLabel, 3, 1);
  c_.frameDelay = new QSpinBox(page);
  c_.frameDelay->setRange(kMinFrameDelay, kMaxFrameDelay);
  c_.frameDelay->setSingleStep(10);
  connect(c_.frameDelay, &QSpinBox::valueChanged, this, [this](int ms) {
    // SetFrameDelay can refuse a value, and then nothing is reported.
    if (syncing_ || ms == s_.GifFrameDelay || !SetFrameDelay(s_, ms)) return;
    host_.Changed(OptionsChange::SaveGames);
  });
  grid->addWidget(c_.frameDelay, 3, 2, Qt::AlignLeft);
  grid->setRowStretch(4, 1);
  grid->setColumnStretch(3, 1);
}

OptionsDllPage::OptionsDllPage(OptionsPageHost& host) : OptionsTab(host) {
  QWidget* page = this;
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(12, 12, 12, 12);
  int i = 0;
  // Lays out package buttons two per row, package i at row i / 2 and column i % 2. For example,
  // the fifth package (i = 4) goes to row 2, column 0. The radio group below is placed at row 4.
  for (Package p : kPackageFiles) {
    grid->addWidget(host_.PackageButton(p, page), i / 2, i % 2);
    ++i;
  }
  c_.radioList = new QGroupBox(page);
  auto* radio = new QVBoxLayout(c_.radioList);
  c_.fromServer = new QRadioButton(c_.radioList);
  c_.fromDisk = new QRadioButton(c_.radioList);
  radio->addWidget(c_.fromServer);
  radio->addWidget(c_.fromDisk);
  // Only fromServer is connected. The two radio buttons share a parent and are exclusive, so
  // fromServer's toggled value alone tells which source is chosen.
  connect(c_.fromServer, &QRadioButton::toggled, this, [this](bool fromServer) {
    if (syncing_ || s_.RadioListFromServer == fromServer) return;
    s_.RadioListFromServer = fromServer;
    host_.Changed(OptionsChange::RadioList);
  });
  grid->addWidget(c_.radioList, 4, 0, 1, 2);
  c_.online = new QGroupBox(page);
  auto* online = new QGridLayout(c_.online);
  c_.clubLabel = new QLabel(c_.online);
  c_.clubAddress = new QLineEdit(c_.online);
  c_.clubAddress->setMaxLength(200);
  c_.clubAddress->setPlaceholderText(QStringLiteral("http://127.0.0.1:8080"));
  c_.clubLabel->setBuddy(c_.clubAddress);
  online->addWidget(c_.clubLabel, 0, 0);
  online->addWidget(c_.clubAddress, 0, 1);
  online->setColumnStretch(1, 1);
  connect(c_.clubAddress, &QLineEdit::editingFinished, this, [this] {
    // editingFinished fires when Return is pressed or the field loses focus, and both paths go
    // through TakeClubAddress.
    if (!syncing_) TakeClubAddress();
  });
  grid->addWidget(c_.online, 5, 0, 1, 2);
  grid->setRowStretch(6, 1);
}

void OptionsDllPage::TakeClubAddress() {
  // Surrounding spaces are dropped before comparing, so retyping the stored address with spaces
  // around it changes nothing.
  const QString typed = c_.clubAddress->text().trimmed();
  const QString stored = QString::fromStdString(ClubAddress(s_));
  if (typed == stored) return;
  if (!SetClubAddress(s_, typed.toStdString())) {
    // Shown again first: the message's focus change must not take the bad text a second time.
    const bool was = syncing_;
    syncing_ = true;
    c_.clubAddress->setText(stored);
    syncing_ = was;
    host_.Notice(Word(Msg::OptBadClubAddress));
    return;
  }
  // The field is refilled from s_, so it shows the address as SetClubAddress stored it rather than
  // as typed.
  c_.clubAddress->setText(QString::fromStdString(ClubAddress(s_)));
  host_.Changed(OptionsChange::ClubAddress);
}

OptionsDesignPage::OptionsDesignPage(OptionsPageHost& host) : OptionsTab(host) {
  QWidget* page = this;
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(12, 12, 12, 12);
  grid->setVerticalSpacing(4);
  grid->setHorizontalSpacing(18);
  // Builds one design list. The label goes in the given row, the combo in the next row, and a
  // 12-pixel gap in the row after that. The three lists at rows 0, 3 and 6 therefore fill rows 0
  // to 8, above the stretch row 9 and the package button in row 10.
  const auto list = [&](QLabel*& label, QComboBox*& combo, int row, void (OptionsDesignPage::*choose)(int)) {
    label = new QLabel(page);
    combo = new QComboBox(page);
    grid->addWidget(label, row, 0);
    grid->addWidget(combo, row + 1, 0);
    grid->setRowMinimumHeight(row + 2, 12);
    connect(combo, &QComboBox::currentIndexChanged, this, [this, choose](int item) {
      // Calls the chosen member function through its pointer. Item -1, which appears while a combo
      // is cleared, is skipped.
      if (!syncing_ && item >= 0) (this->*choose)(item);
    });
  };
  list(c_.menuDesignLabel, c_.menuDesign, 0, &OptionsDesignPage::ChooseMenuDesign);
  list(c_.tableDesignLabel, c_.tableDesign, 3, &OptionsDesignPage::ChooseTableDesign);
  list(c_.dialogDesignLabel, c_.dialogDesign, 6, &OptionsDesignPage::ChooseDialogDesign);

  c_.salute = new QGroupBox(page);
  auto* salute = new QVBoxLayout(c_.salute);
  c_.saluteButtons = new QCheckBox(c_.salute);
  c_.saluteCards = new QCheckBox(c_.salute);
  salute->addWidget(c_.saluteButtons);
  salute->addWidget(c_.saluteCards);
  for (QCheckBox* box : {c_.saluteButtons, c_.saluteCards}) {
    // Each box picks its own Settings field once here, and its handler writes only that field.
    bool Settings::*field = box == c_.saluteButtons ? &Settings::SaluteButtons : &Settings::SaluteCards;
    connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
      if (syncing_ || s_.*field == on) return;
      s_.*field = on;
      host_.Changed(OptionsChange::Salute);
    });
  }
  grid->addWidget(c_.salute, 0, 1, 5, 1);
  grid->addWidget(host_.PackageButton(Package::CGraph1, page), 10, 1);
  grid->setRowStretch(9, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
}

void OptionsGamePage::ReLabel() {
  c_.shortGame->setText(Word(Msg::OptShortGame));
  c_.partnerLabel->setText(Word(Msg::OptPartnerLevel));
  c_.opponentLabel->setText(Word(Msg::OptOpponentLevel));
  // Only the item texts are replaced, so both combos keep their current level.
  for (QComboBox* box : {c_.partnerLevel, c_.opponentLevel}) {
    box->setItemText(0, Word(Msg::LevelClassic));
    box->setItemText(1, Word(Msg::LevelExpert));
  }
  c_.quickPlay->setText(Word(Msg::OptQuickPlay));
}

void OptionsFontsPage::ReLabel() {
  // Remembers the current role, with -1 read as 0, so it can be selected again after the list is
  // cleared and refilled.
  const int role = std::max(0, c_.fontRoles->currentRow());
  c_.fontRoles->clear();
  c_.fontRoles->addItems({Word(Msg::OptLargeFont), Word(Msg::OptSmallFont),
                          Word(Msg::OptSpecialFont) + " 1", Word(Msg::OptSpecialFont) + " 2"});
  c_.fontRoles->setCurrentRow(role);
  c_.scaleLabel->setText(Word(Msg::OptScalePercent));
  c_.fontDefault->setText(Word(Msg::OptDefault));
}

void OptionsSaveGamesPage::ReLabel() {
  c_.saveGif->setText(Word(Msg::OptSaveGamesAsGif));
  c_.saveMainWindow->setText(Word(Msg::OptSaveMainWindow));
  c_.saveScreen->setText(Word(Msg::OptSaveScreen));
  c_.delayLabel->setText(Word(Msg::OptFrameDelay));
}

void OptionsDllPage::ReLabel() {
  c_.radioList->setTitle(Word(Msg::OptRadioList));
  c_.fromServer->setText(Word(Msg::OptFromServer));
  c_.fromDisk->setText(Word(Msg::OptFromDisk));
  c_.online->setTitle(Word(Msg::OptOnline));
  c_.clubLabel->setText(Word(Msg::OptClubAddress));
}

void OptionsDesignPage::ReLabel() {
  c_.menuDesignLabel->setText(Word(Msg::OptMenuDesign));
  c_.tableDesignLabel->setText(Word(Msg::OptTableDesign));
  c_.dialogDesignLabel->setText(Word(Msg::OptDialogDesign));
  for (QComboBox* combo : {c_.menuDesign, c_.tableDesign}) {
    // Clearing and refilling loses the selection. The stored designs are selected again only by
    // Sync.
    combo->clear();
    combo->addItems({Word(Msg::OptCustomizable), Word(Msg::OptPurple)});
  }
  c_.dialogDesign->clear();
  c_.dialogDesign->addItems({Word(Msg::OptGrayAristocratic), Word(Msg::OptGrayConcise),
                             Word(Msg::OptGrayRibbons), Word(Msg::OptPurple)});
  c_.salute->setTitle(Word(Msg::OptSalute));
  c_.saluteButtons->setText(Word(Msg::OptSaluteButtons));
  c_.saluteCards->setText(Word(Msg::OptSaluteCards));
}

void OptionsGamePage::Sync() {
  c_.shortGame->setChecked(s_.ShortGame);
  // Any level other than 1 is shown as the first item.
  c_.partnerLevel->setCurrentIndex(s_.PartnerLevel == 1 ? 1 : 0);
  c_.opponentLevel->setCurrentIndex(s_.OpponentLevel == 1 ? 1 : 0);
  c_.quickPlay->setChecked(s_.QuickPlay);
}

void OptionsFontsPage::Sync() {
  // Makes sure some role is current before ShowFontRole reads the role's settings.
  if (c_.fontRoles->currentRow() < 0) c_.fontRoles->setCurrentRow(0);
  ShowFontRole();
}

void OptionsSaveGamesPage::Sync() {
  const bool gif = GifSavingAvailable(s_);
  c_.saveGif->setEnabled(gif);
  c_.saveGif->setChecked(s_.SaveGamesAsGif);
  // The capture area and frame-delay widgets are enabled only when GIF saving is both available
  // and switched on.
  const bool details = gif && s_.SaveGamesAsGif;
  for (QWidget* w : std::initializer_list<QWidget*>{c_.saveMainWindow, c_.saveScreen, c_.delayLabel, c_.frameDelay})
    w->setEnabled(details);
  (s_.GifCaptureArea == 2 ? c_.saveScreen : c_.saveMainWindow)->setChecked(true);
  c_.frameDelay->setValue(s_.GifFrameDelay);
}

void OptionsDllPage::Sync() {
  (s_.RadioListFromServer ? c_.fromServer : c_.fromDisk)->setChecked(true);
  c_.clubAddress->setText(QString::fromStdString(ClubAddress(s_)));
}

void OptionsDesignPage::Sync() {
  c_.menuDesign->setCurrentIndex(s_.MenuDesign == 1 ? 1 : 0);
  c_.tableDesign->setCurrentIndex(s_.TableDesign == 1 ? 1 : 0);
  c_.dialogDesign->setCurrentIndex(DialogDesignItem(s_));
  c_.saluteButtons->setChecked(s_.SaluteButtons);
  c_.saluteCards->setChecked(s_.SaluteCards);
}

bool OptionsDesignPage::CheckWindowGraphics() {
  // Only designs that need the window graphics are checked. The test is whether the CGraph1
  // package holds the picture GIcon48Opt.
  if (!DesignNeedsWindowGraphics(s_)) return true;
  const PackageReader package(Package::CGraph1, host_.Dir());
  if (package.Has("GIcon48Opt")) return true;
  // When the picture is missing, every design is reset and the notice names the missing file. The
  // false result tells ChooseTableDesign to relabel.
  ResetDesigns(s_);
  host_.Notice(Word(Msg::FileCantFind) + " " + FileName(Package::CGraph1));
  return false;
}

void OptionsDesignPage::ChooseMenuDesign(int item) {
  if (item == s_.MenuDesign) return;
  s_.MenuDesign = static_cast<std::uint8_t>(item);
  // The purple menu's background comes from the window graphics; the loader returns the
  // design to "Customizable" when it cannot.
  if (fx_.reloadBackground) {
    fx_.reloadBackground();
  } else {
    QImage unused;
    // LoadBackground is called here only for its effect on s_. The image it loads is thrown away.
    LoadBackground(s_, s_.MenuDesign == 1, unused, host_.Sources());
  }
  host_.Changed(OptionsChange::Design);
  // The widgets are refreshed, so a design the loader reset to Customizable shows at once.
  host_.SyncFromSettings();
}

void OptionsDesignPage::ChooseTableDesign(int item) {
  if (item == s_.TableDesign) return;
  s_.TableDesign = static_cast<std::uint8_t>(item);
  // The check runs before the change is reported and may reset the designs. If it fails, the whole
  // dialog is relabelled, which rebuilds the design lists, and SyncFromSettings then selects what
  // s_ holds.
  const bool ok = CheckWindowGraphics();
  host_.Changed(OptionsChange::Design);
  if (!ok) host_.ReLabel();
  host_.SyncFromSettings();
}

void OptionsDesignPage::ChooseDialogDesign(int item) {
  // DialogDesignItem maps the settings to a combo row, and ApplyDialogDesignItem writes a row back
  // into s_.
  if (item == DialogDesignItem(s_)) return;
  ApplyDialogDesignItem(s_, item);
  // The check's result is not needed here, because the dialog is always relabelled below.
  CheckWindowGraphics();
  host_.Changed(OptionsChange::Design);
  // The dialog takes the new design at once.
  host_.ReLabel();
}

}  // namespace belvane
