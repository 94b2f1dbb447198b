// The picture pages: "Cards" (the 48 card sets with small pictures and a four-card preview),
// "Decks" (the 13 back sets and their modification) and "BG" (backgrounds and colours).
#include "ui/options/options_page_pictures.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

#include "app/options_rules.h"
#include "ui/common/menu_words.h"
#include "ui/common/options_look.h"
#include "ui/options/options_preview.h"
#include "ui/resources/assets.h"

namespace belvane {
namespace {

// IconOf stretches every list picture to this size.
constexpr QSize kListIcon{24, 32};
// The background preview is fixed to this size, and the picture is stretched to fit without
// keeping its aspect ratio.
constexpr QSize kBackgroundPreview{228, 150};

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Each name is found by offset from the first message of its family. For example, set 5 gives the
// message five after CardSet00. BackgroundName counts sets from 1, so set 1 gives Background01.
Msg CardSetName(int set) { return static_cast<Msg>(static_cast<int>(Msg::CardSet00) + set); }
Msg BackName(int back) { return static_cast<Msg>(static_cast<int>(Msg::Back00) + back); }
Msg BackgroundName(int set) { return static_cast<Msg>(static_cast<int>(Msg::Background01) + set - 1); }
Msg ColourName(int colour) { return static_cast<Msg>(static_cast<int>(Msg::Colour0) + colour); }

// A picture of a set for the lists and previews: built in for set 0, else from its package
// (null when the package or the picture is missing).
QImage SetPicture(Package package, const PackageReader* reader, const QString& name) {
  // Pictures from the own resources are loaded by name. Otherwise a reader must exist and must
  // have found its package, or the result is a null image.
  if (package == Package::OwnResources) return LoadPictureImage(name);
  return reader && reader->Found() ? reader->Picture(name) : QImage();
}

QIcon IconOf(const QImage& image) {
  QPixmap pixmap(kListIcon);
  // The transparent fill means a missing picture still gives an empty icon of full size, so list
  // rows stay aligned.
  pixmap.fill(Qt::transparent);
  if (!image.isNull()) {
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint(), kListIcon), image);
  }
  return QIcon(pixmap);
}

QListWidget* NewList(QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setIconSize(kListIcon);
  list->setUniformItemSizes(true);
  return list;
}

void Select(QListWidget* list, int row) {
  list->setCurrentRow(row);
  // item(row) is null for a row out of range such as -1, and then no scrolling happens.
  if (QListWidgetItem* item = list->item(row)) list->scrollToItem(item);
}

}  // namespace

OptionsCardsPage::OptionsCardsPage(OptionsPageHost& host) : OptionsTab(host) {
  QWidget* page = this;
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(12, 12, 12, 12);
  c_.cardSets = NewList(page);
  connect(c_.cardSets, &QListWidget::currentRowChanged, this, [this](int set) {
    // Row -1, which appears while the list is cleared in ReLabel, is ignored.
    if (!syncing_ && set >= 0) ChooseCardSet(set);
  });
  row->addWidget(c_.cardSets, 1);
  auto* right = new QVBoxLayout;
  c_.cardPreview = new PicturePreview(page);
  right->addWidget(c_.cardPreview, 0, Qt::AlignHCenter);
  right->addStretch();
  for (Package p : {Package::Cards06A, Package::Cards06B, Package::Cards06C})
    right->addWidget(host_.PackageButton(p, page));
  row->addLayout(right);
}

OptionsDecksPage::OptionsDecksPage(OptionsPageHost& host) : OptionsTab(host) {
  QWidget* page = this;
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(12, 12, 12, 12);
  c_.backs = NewList(page);
  connect(c_.backs, &QListWidget::currentRowChanged, this, [this](int back) {
    if (!syncing_ && back >= 0) ChooseBack(back);
  });
  row->addWidget(c_.backs, 1);
  auto* right = new QVBoxLayout;
  c_.backPreview = new PicturePreview(page);
  right->addWidget(c_.backPreview, 0, Qt::AlignHCenter);
  c_.modification = new QGroupBox(page);
  auto* choices = new QVBoxLayout(c_.modification);
  const auto choice = [&](QRadioButton*& target, BackModification m) {
    target = new QRadioButton(c_.modification);
    choices->addWidget(target);
    connect(target, &QRadioButton::toggled, this, [this, m](bool on) {
      // Only the button that turns on acts. ChooseModification writes the choice into s_.
      if (syncing_ || !on) return;
      ChooseModification(s_, m);
      // The refresh updates the enabled buttons and the back preview, which depends on
      // DeckBackFixed.
      host_.SyncFromSettings();
    });
  };
  choice(c_.changeDecks, BackModification::ChangeDecks);
  choice(c_.alwaysOne, BackModification::AlwaysOne);
  choice(c_.random, BackModification::Random);
  right->addWidget(c_.modification);
  right->addStretch();
  right->addWidget(host_.PackageButton(Package::Cards06B, page));
  row->addLayout(right);
}

OptionsBackgroundPage::OptionsBackgroundPage(OptionsPageHost& host) : OptionsTab(host) {
  QWidget* page = this;
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(12, 12, 12, 12);
  c_.backgrounds = NewList(page);
  c_.colours = NewList(page);
  connect(c_.backgrounds, &QListWidget::currentRowChanged, this, [this](int row) {
    // Background rows count from 0 but sets count from 1, so row 0 is set 1. Colour rows equal
    // colour numbers, starting at 0.
    if (!syncing_ && row >= 0) ChooseBackground(row + 1, s_.BackgroundColour);
  });
  connect(c_.colours, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!syncing_ && row >= 0) ChooseBackground(s_.BackgroundSet, row);
  });
  grid->addWidget(c_.backgrounds, 0, 0, 2, 1);
  grid->addWidget(c_.colours, 0, 1, 2, 1);
  c_.backgroundPreview = new QLabel(page);
  c_.backgroundPreview->setFixedSize(kBackgroundPreview);
  c_.backgroundPreview->setFrameShape(QFrame::Box);
  grid->addWidget(c_.backgroundPreview, 0, 2, Qt::AlignTop);
  grid->addWidget(host_.PackageButton(Package::BackG03, page), 1, 2, Qt::AlignBottom);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
}

QIcon OptionsCardsPage::CardSetIcon(int set) {
  if (const auto it = cardIcons_.constFind(set); it != cardIcons_.constEnd()) return *it;
  // One read of each package fills the icons of all its sets.
  const Package package = FacePackage(set);
  // Built-in sets need no reader, and SetPicture loads them by name.
  const std::unique_ptr<PackageReader> reader =
      package == Package::OwnResources ? nullptr : std::make_unique<PackageReader>(package, host_.Dir());
  // Reads the package once and fills the icons of every set it holds. A missing picture caches a
  // blank icon, so the package is not read again until PackagesChanged clears the cache.
  for (int other = 0; other < kCardSets; ++other) {
    if (FacePackage(other) != package) continue;
    cardIcons_.insert(other, IconOf(SetPicture(package, reader.get(), Q(CardFacePictureName("Ch4K", other, false)))));
  }
  // value gives a null icon for a set that was never inserted.
  return cardIcons_.value(set);
}

QIcon OptionsDecksPage::BackIcon(int back) {
  if (const auto it = backIcons_.constFind(back); it != backIcons_.constEnd()) return *it;
  // The Cards06B reader is opened even for back 0. Back 0 uses the own resources instead, and
  // SetPicture ignores the reader for it.
  const PackageReader reader(Package::Cards06B, host_.Dir());
  for (int other = 0; other < kBackSets; ++other) {
    const Package package = other == 0 ? Package::OwnResources : Package::Cards06B;
    backIcons_.insert(other, IconOf(SetPicture(package, &reader, Q(BackPictureName(other, 1, false, true)))));
  }
  return backIcons_.value(back);
}

void OptionsCardsPage::UpdateCardPreview() {
  const int set = s_.CardSet;
  const Package package = FacePackage(set);
  // A reader is built even for the own resources, where SetPicture does not use it.
  const PackageReader reader(package, host_.Dir());
  std::array<QImage, 4> cards;
  for (std::size_t i = 0; i < cards.size(); ++i)
    cards[i] = SetPicture(package, &reader, Q(CardFacePictureName(kPreviewCards[i], set, false)));
  c_.cardPreview->SetPictures(cards);
}

void OptionsDecksPage::UpdateBackPreview() {
  const int back = s_.DeckBack;
  const Package package = back == 0 ? Package::OwnResources : Package::Cards06B;
  const PackageReader reader(Package::Cards06B, host_.Dir());
  std::array<QImage, 4> backs;
  // With "Always one" the table shows the first back in every deal.
  for (std::size_t i = 0; i < backs.size(); ++i) {
    // When DeckBackFixed is set, k is 1 for all four previews. Otherwise the previews show backs
    // 1, 2, 3 and 4.
    const int k = s_.DeckBackFixed ? 1 : int(i) + 1;
    backs[i] = SetPicture(package, &reader, Q(BackPictureName(back, k, false, true)));
  }
  c_.backPreview->SetPictures(backs);
}

void OptionsBackgroundPage::UpdateBackgroundPreview() {
  QImage image;
  // Built-in backgrounds come from the program's own pictures; all others come from the BackG03
  // package.
  if (BackgroundIsBuiltIn(s_.BackgroundSet, s_.BackgroundColour)) {
    image = LoadPictureImage(Q(BackgroundPictureName(s_.BackgroundSet, s_.BackgroundColour, 1)));
  } else {
    const PackageReader reader(Package::BackG03, host_.Dir());
    image = reader.Picture(Q(BackgroundPictureName(s_.BackgroundSet, s_.BackgroundColour, 1)));
  }
  // A null image sets an empty pixmap, which clears the old preview.
  c_.backgroundPreview->setPixmap(
      image.isNull() ? QPixmap()
                     : QPixmap::fromImage(image.scaled(kBackgroundPreview, Qt::IgnoreAspectRatio,
                                                       Qt::SmoothTransformation)));
}

void OptionsCardsPage::ReLabel() {
  // Rebuilding the list uses the cached icons, so relabelling reads each package at most once.
  c_.cardSets->clear();
  for (int set = 0; set < kCardSets; ++set)
    c_.cardSets->addItem(new QListWidgetItem(CardSetIcon(set), Word(CardSetName(set))));
}

void OptionsCardsPage::PackagesChanged() {
  // Emptying the cache makes the next ReLabel read the packages again, so icons for newly added
  // packages appear.
  cardIcons_.clear();
  ReLabel();
}

void OptionsDecksPage::ReLabel() {
  c_.backs->clear();
  for (int back = 0; back < kBackSets; ++back)
    c_.backs->addItem(new QListWidgetItem(BackIcon(back), Word(BackName(back))));
  c_.modification->setTitle(Word(Msg::OptModification));
  c_.changeDecks->setText(Word(Msg::OptChangeDecks));
  c_.alwaysOne->setText(Word(Msg::OptAlwaysOne));
  c_.random->setText(Word(Msg::OptRandom));
}

void OptionsDecksPage::PackagesChanged() {
  backIcons_.clear();
  ReLabel();
}

void OptionsBackgroundPage::ReLabel() {
  c_.backgrounds->clear();
  for (int set = 1; set <= kBackgroundSets; ++set) c_.backgrounds->addItem(Word(BackgroundName(set)));
  c_.colours->clear();
  for (int colour = 0; colour < kBackgroundColours; ++colour) c_.colours->addItem(Word(ColourName(colour)));
}

void OptionsCardsPage::Sync() {
  Select(c_.cardSets, s_.CardSet);
  UpdateCardPreview();
}

void OptionsDecksPage::Sync() {
  Select(c_.backs, s_.DeckBack);
  // Which modifications can be picked depends only on the chosen back.
  const BackModificationChoices allowed = EnabledModifications(s_.DeckBack);
  c_.changeDecks->setEnabled(allowed.changeDecks);
  c_.alwaysOne->setEnabled(allowed.alwaysOne);
  c_.random->setEnabled(allowed.random);
  // ShownModification decides which button is checked, from the back and the fixed-back flag.
  switch (ShownModification(s_.DeckBack, s_.DeckBackFixed)) {
    case BackModification::ChangeDecks: c_.changeDecks->setChecked(true); break;
    case BackModification::AlwaysOne: c_.alwaysOne->setChecked(true); break;
    case BackModification::Random: c_.random->setChecked(true); break;
  }
  UpdateBackPreview();
}

void OptionsBackgroundPage::Sync() {
  // Set numbers count from 1, so set 1 selects row 0.
  Select(c_.backgrounds, s_.BackgroundSet - 1);
  Select(c_.colours, s_.BackgroundColour);
  // Both lists are enabled or disabled together, as BackgroundListsEnabled decides from the
  // settings.
  const bool lists = BackgroundListsEnabled(s_);
  c_.backgrounds->setEnabled(lists);
  c_.colours->setEnabled(lists);
  UpdateBackgroundPreview();
}

void OptionsCardsPage::ChooseCardSet(int set) {
  // Rows past the last card set are ignored, which keeps the uint8_t cast in range.
  if (set == s_.CardSet || set >= kCardSets) return;
  s_.CardSet = static_cast<std::uint8_t>(set);
  // The loaders fall back to set 0 (and back set 0) themselves.
  if (fx_.reloadCardFaces) {
    fx_.reloadCardFaces();
  } else {
    LoadCardFaces(s_, host_.ScratchPictures(), host_.Sources());
  }
  host_.SyncFromSettings();
}

void OptionsDecksPage::ChooseBack(int back) {
  // ChooseBackSet can refuse the back, and then nothing is reloaded.
  if (back == s_.DeckBack || !ChooseBackSet(s_, back)) return;
  if (fx_.reloadCardBacks) {
    fx_.reloadCardBacks();
  } else {
    // The scratch pictures take the wide-face flag of the current card set before the backs are
    // loaded.
    host_.ScratchPictures().WideFaces = IsWideFaced(s_.CardSet);
    LoadCardBacks(s_, host_.ScratchPictures(), host_.Sources());
  }
  host_.SyncFromSettings();
}

void OptionsBackgroundPage::ChooseBackground(int set, int colour) {
  // The change is ignored only when both the set and the colour are unchanged.
  if (set == s_.BackgroundSet && colour == s_.BackgroundColour) return;
  s_.BackgroundSet = set;
  s_.BackgroundColour = colour;
  // The purple menu keeps its own background; the choice waits for the customizable one.
  if (s_.MenuDesign == 0) {
    if (fx_.reloadBackground) {
      fx_.reloadBackground();
    } else {
      QImage unused;
      LoadBackground(s_, false, unused, host_.Sources());
    }
  }
  // The widgets are refreshed in every case, so the preview follows the new choice even when the
  // menu is purple.
  host_.SyncFromSettings();
}

}  // namespace belvane
