// The "General" page: multimedia, cursors, buttons, speed, passport, multiplayer, window size
// and language.
#include "ui/options/options_page_general.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "app/options_rules.h"
#include "app/relabel.h"
#include "ui/common/menu_words.h"
#include "ui/common/options_look.h"
#include "ui/options/speed_dialog.h"

namespace belvane {
namespace {

// kFlagSize is the size of the flag label next to the language list, and kFlagIconSize is the size
// of the small flags drawn inside the list's items.
constexpr QSize kFlagSize{48, 32};
constexpr QSize kFlagIconSize{24, 16};

// These are the captions for window-size codes 1 to 5. ReLabel reads kWindowSizeItems[size - 1],
// so code 1 shows OptSmallWindow and code 5 shows OptLargeWindow. The order here must follow the
// codes that WindowSizesForScreen returns.
constexpr std::array<Msg, 5> kWindowSizeItems{Msg::OptSmallWindow, Msg::OptFullScreen,
                                              Msg::OptAverageWindow1, Msg::OptAverageWindow2,
                                              Msg::OptLargeWindow};

}  // namespace

OptionsGeneralPage::OptionsGeneralPage(OptionsPageHost& host) : OptionsTab(host) {
  QWidget* page = this;
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(12, 12, 12, 12);
  grid->setHorizontalSpacing(18);

  c_.multimedia = new QGroupBox(page);
  auto* media = new QVBoxLayout(c_.multimedia);
  // Builds one multimedia check box and ties it to a bool member of Settings through a member
  // pointer. Each box writes only its own field and reports only its own change kind.
  const auto box = [&](QCheckBox*& target, bool Settings::*field, OptionsChange change) {
    target = new QCheckBox(c_.multimedia);
    media->addWidget(target);
    connect(target, &QCheckBox::toggled, this, [this, field, change](bool on) {
      // Toggles that arrive while syncing_ is set are skipped, and so are toggles that match the
      // stored value. Only a real user change reaches s_ and the host.
      if (syncing_ || s_.*field == on) return;
      s_.*field = on;
      host_.Changed(change);
      // The cursor and button-style choices also restyle the dialog at once, besides being
      // reported.
      if (change == OptionsChange::OwnCursor) ApplyCursors(host_.Dialog(), on);
      if (change == OptionsChange::NewButtons) ApplyButtonStyle(host_.Dialog(), on);
    });
  };
  box(c_.sound, &Settings::SoundOn, OptionsChange::Sound);
  box(c_.music, &Settings::MusicOn, OptionsChange::Music);
  box(c_.gifAnimation, &Settings::GifAnimation, OptionsChange::GifAnimation);
  box(c_.fly, &Settings::FlyCards, OptionsChange::FlyCards);
  box(c_.ownCursor, &Settings::OwnCursor, OptionsChange::OwnCursor);
  box(c_.newButtons, &Settings::NewButtons, OptionsChange::NewButtons);
  media->addStretch();
  grid->addWidget(c_.multimedia, 0, 0, 5, 1);
  grid->setVerticalSpacing(10);

  c_.speed = new OptionsButton(page);
  connect(c_.speed, &QPushButton::clicked, this, [this] {
    // The speed dialog works on s_ and reports GameSpeed through the callback. The caption is then
    // rebuilt from whatever s_.GameSpeed holds once ShowSpeedDialog returns.
    ShowSpeedDialog(host_.Dialog(), s_, [this] { host_.Changed(OptionsChange::GameSpeed); }, host_.Dir());
    c_.speed->setText(QString::fromStdString(SpeedButtonCaption(Text(Msg::OptSpeed), s_.GameSpeed)));
  });
  grid->addWidget(c_.speed, 0, 1);

  c_.passport = new OptionsButton(page);
  connect(c_.passport, &QPushButton::clicked, this, [this] {
    // openPassport may be empty. Sync disables the button in that case, and this test covers any
    // click that still gets through.
    if (fx_.openPassport) fx_.openPassport();
  });
  grid->addWidget(c_.passport, 1, 1);

  c_.multiplayer = new QCheckBox(page);
  connect(c_.multiplayer, &QCheckBox::toggled, this, [this](bool on) {
    if (syncing_ || s_.LanGame == on) return;
    s_.LanGame = on;
    host_.Changed(OptionsChange::LanGame);
  });
  grid->addWidget(c_.multiplayer, 2, 1);

  c_.windowSize = new QComboBox(page);
  connect(c_.windowSize, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!syncing_) ChooseWindowSizeItem(index);
  });
  grid->addWidget(c_.windowSize, 3, 1);

  auto* languageRow = new QHBoxLayout;
  c_.language = new QComboBox(page);
  c_.language->setIconSize(kFlagIconSize);
  // Adds one item for each language index from 0 to kKorean inclusive. Because of this, a combo
  // row equals the language number kept in s_.Language, which Sync and the handler below rely on.
  for (int l = 0; l <= kKorean; ++l)
    c_.language->addItem(QIcon(FlagPixmap(l, kFlagIconSize)), QString::fromUtf8(LanguageListItem(l).data()));
  connect(c_.language, &QComboBox::currentIndexChanged, this, [this](int index) {
    // An index of -1 means the list has no current item and is ignored. Re-picking the stored
    // language does nothing.
    if (!syncing_ && index >= 0 && index != s_.Language) ChooseLanguage(index);
  });
  c_.flag = new QLabel(page);
  c_.flag->setFixedSize(kFlagSize);
  languageRow->addWidget(c_.language, 1);
  languageRow->addWidget(c_.flag);
  grid->addLayout(languageRow, 4, 1);
  grid->setRowStretch(5, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
}

void OptionsGeneralPage::ReLabel() {
  c_.multimedia->setTitle(Word(Msg::OptMultimedia));
  c_.sound->setText(Word(Msg::OptSound));
  c_.music->setText(Word(Msg::OptMusic));
  c_.gifAnimation->setText(Word(Msg::OptGifAnimation));
  c_.fly->setText(Word(Msg::OptFlyCards));
  c_.ownCursor->setText(Word(Msg::OptRedCursor));
  c_.newButtons->setText(Word(Msg::OptNewButtons));
  c_.passport->setText(Word(Msg::OptPassport));
  c_.multiplayer->setText(Word(Msg::OptMultiplayer));

  // fx_.screenSize is used first. If it is empty, the dialog's screen is asked, and if there is no
  // screen the design size is used.
  QSize screen = fx_.screenSize;
  if (screen.isEmpty()) {
    const QScreen* on = host_.Dialog()->screen();
    screen = on ? on->size() : QSize(kDesignWidth, kDesignHeight);
  }
  // The list is rebuilt on every relabel because both the captions and the sizes offered depend on
  // language and screen. Each item carries its size code as data, so lookups go by code and not by
  // row.
  c_.windowSize->clear();
  for (int size : WindowSizesForScreen(screen.width(), screen.height()))
    c_.windowSize->addItem(Word(kWindowSizeItems[std::size_t(size - 1)]), size);
}

void OptionsGeneralPage::Sync() {
  c_.sound->setChecked(s_.SoundOn);
  c_.music->setChecked(s_.MusicOn);
  c_.gifAnimation->setChecked(s_.GifAnimation);
  c_.fly->setChecked(s_.FlyCards);
  c_.ownCursor->setChecked(s_.OwnCursor);
  c_.newButtons->setChecked(s_.NewButtons);
  c_.multiplayer->setChecked(s_.LanGame);
  c_.speed->setText(QString::fromStdString(SpeedButtonCaption(Text(Msg::OptSpeed), s_.GameSpeed)));
  // The passport dialog belongs to the online account; without it the button stays off.
  c_.passport->setEnabled(static_cast<bool>(fx_.openPassport));
  // findData gives -1 when the stored size is not offered for this screen, and then no item is
  // current.
  c_.windowSize->setCurrentIndex(c_.windowSize->findData(int(s_.WindowSize)));
  c_.language->setCurrentIndex(s_.Language);
  c_.flag->setPixmap(FlagPixmap(s_.Language, kFlagSize));
  c_.flag->setProperty("flagName", QString::fromStdString(FlagPictureName(s_.Language)));
}

void OptionsGeneralPage::ChooseWindowSizeItem(int index) {
  // The size comes from the item's data, not its row. For example, if the list offers codes 1, 2
  // and 5, row 2 gives size 5.
  const int size = c_.windowSize->itemData(index).toInt();
  // Nothing happens when the size is unchanged or when ChooseWindowSize refuses it.
  if (size == s_.WindowSize || !ChooseWindowSize(s_, size)) return;
  host_.Changed(OptionsChange::WindowSize);
  // The main window reloads the faces and backs for the new card size; without it the
  // dialog checks that they load.
  if (!fx_.changed) {
    // The new client size in s_ is applied first, so the card faces loaded next into the host's
    // scratch pictures match it.
    ApplyWindowSize(s_, s_.ClientWidth, s_.ClientHeight);
    LoadCardFaces(s_, host_.ScratchPictures(), host_.Sources());
  }
  // Refreshes every page from s_, so the widgets show whatever ChooseWindowSize and the loaders
  // left there.
  host_.SyncFromSettings();
}

void OptionsGeneralPage::ChooseLanguage(int language) {
  // ChangeLanguage receives two callbacks. The first reports the language change, and the second
  // relabels the whole dialog through the host.
  ChangeLanguage(
      s_, language, [this] { host_.Changed(OptionsChange::Language); }, [this] { host_.ReLabel(); });
}

}  // namespace belvane
