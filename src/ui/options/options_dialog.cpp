// The options dialog's frame: pages, design, ReLabel, the remembered page, the package
// downloads, Ok and Esc.
#include "ui/options/options_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/common/menu_words.h"
#include "ui/common/notice_dialog.h"
#include "ui/common/options_firework.h"
#include "ui/common/options_look.h"
#include "ui/common/program_dir.h"
#include "ui/options/options_page_general.h"
#include "ui/options/options_page_other.h"
#include "ui/options/options_page_pictures.h"
#include "ui/resources/assets.h"

namespace belvane {
namespace {

// What a package holds, as the player reads it; the file name stays in the hint.
Msg PackageLabel(Package p) {
  // Maps each package to the caption the player reads; OwnResources has no caption of its own and
  // falls through to the cards caption below.
  switch (p) {
    case Package::Cards06A: return Msg::PackageCardsA;
    case Package::Cards06B: return Msg::PackageCardsB;
    case Package::Cards06C: return Msg::PackageCardsC;
    case Package::BackG03: return Msg::PackageBackgrounds;
    case Package::CGraph1: return Msg::PackageGraphics;
    case Package::Calendar01: return Msg::PackageCalendar;
    case Package::Radio02: return Msg::PackageRadio;
    case Package::CVoice3: return Msg::PackageVoices;
    case Package::OwnResources: break;
  }
  return Msg::PackageCardsA;
}

}  // namespace
namespace {

// The dialog has a fixed size, so FitTabs below always measures against the same width.
constexpr QSize kOptionsWindow{620, 480};
// The page the dialog opens on, for the rest of the run.
int g_rememberedPage = kPageGeneral;

}  // namespace

// Settings and effects are bound by reference, so every edit a page makes lands in the caller's
// Settings at once.
TFormOptions::TFormOptions(Settings& settings, OptionsEffects& effects, QWidget* parent)
    : QDialog(parent), s_(settings), fx_(effects) {
  setFixedSize(kOptionsWindow);
  auto* layout = new QVBoxLayout(this);
  // The top margin leaves room for the heading that paintEvent draws over the dialog's face.
  layout->setContentsMargins(12, kHeadingHeight + 4, 12, 10);
  layout->setSpacing(8);
  c_.pages = new QTabWidget(this);
  c_.pages->tabBar()->setExpanding(false);
  c_.pages->setUsesScrollButtons(true);
  // Each page takes the dialog as its host and fills its part of c_ while it is built, so the
  // pages must exist before ReLabel or UpdatePackageButtons reads c_.
  OptionsPageHost& host = *this;
  // In tab order (OptionsPage).
  pages_ = {new OptionsGeneralPage(host),    new OptionsCardsPage(host),
            new OptionsDecksPage(host),      new OptionsGamePage(host),
            new OptionsFontsPage(host),      new OptionsBackgroundPage(host),
            new OptionsSaveGamesPage(host),  new OptionsDllPage(host),
            new OptionsDesignPage(host)};
  // Tabs start without captions; ReLabel sets them in the current language.
  for (OptionsTab* page : pages_) c_.pages->addTab(page, QString());
  layout->addWidget(c_.pages, 1);

  c_.ok = new OptionsButton(this);
  c_.ok->setMinimumWidth(110);
  c_.ok->setDefault(true);
  connect(c_.ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(c_.ok);
  layout->addLayout(bottom);

  // This is connected only after the tabs are added, so the signal from adding the first tab
  // cannot overwrite the remembered page with 0.
  connect(c_.pages, &QTabWidget::currentChanged, this, [this](int page) {
    g_rememberedPage = page;
    // Only these pages hold package buttons or the salute boxes, so the buttons' state is
    // refreshed only on reaching them.
    if (page == kPageCards || page == kPageDecks || page == kPageBackground || page == kPageDll ||
        page == kPageDesign)
      UpdatePackageButtons();
  });

  ReLabel();
  // The clamp keeps a stale index in range; for example, 12 becomes kOptionsPages - 1, which is 8.
  c_.pages->setCurrentIndex(std::clamp(g_rememberedPage, 0, kOptionsPages - 1));
}

// Closing during a download must still undo the cursor override that DownloadPackage set.
TFormOptions::~TFormOptions() {
  // A download cut short by closing leaves no file behind, and must not leave the wait cursor.
  if (downloader_ && downloader_->Busy()) QApplication::restoreOverrideCursor();
}

int TFormOptions::RememberedPage() { return g_rememberedPage; }

// An empty programDir in the effects means the program's own directory.
QString TFormOptions::Dir() const { return fx_.programDir.isEmpty() ? ProgramDir() : fx_.programDir; }

QString TFormOptions::TitlePictureName() const {
  return "GFormOpt" + QString::fromLatin1(LanguageCode(s_.Language).data());
}

// Bundles the directory, loaders, notice hook and screen pixel ratio that pages use to load
// pictures.
PictureSources TFormOptions::Sources() {
  return {Dir(), [](const QString& name) { return LoadPictureImage(name); },
          [this](const QString& text) { Notice(text); },
          [](const QString& name) { return LoadVectorPicture(name); }, devicePixelRatioF()};
}

void TFormOptions::Changed(OptionsChange change) {
  // Packages come from the club.
  if (change == OptionsChange::ClubAddress) {
    fx_.packageServer = QUrl(QString::fromStdString(ClubAddress(s_)));
    if (downloader_) downloader_->SetServer(fx_.packageServer);
  }
  if (fx_.changed) fx_.changed(change);
}

void TFormOptions::Sound(const QString& name) {
  if (s_.SoundOn && fx_.playSound) fx_.playSound(name);
}

void TFormOptions::Notice(const QString& text) {
  if (fx_.notice) {
    fx_.notice(text);
  } else {
    ShowNotice(this, text);
  }
}

void TFormOptions::Firework() {
  // Fires only with SaluteButtons on, at the cursor's current screen position.
  if (!s_.SaluteButtons) return;
  const QPoint at = QCursor::pos();
  if (fx_.firework) {
    fx_.firework(at);
  } else {
    PlayClickFirework(Dir(), at);
  }
}

void TFormOptions::Skin() {
  // The three pictures are cleared first, so that a design without pictures paints none of the old
  // ones.
  background_ = QImage();
  title_ = QImage();
  icon_ = QImage();
  if (s_.PictureDialogs) {
    background_ = WindowGraphic("GFormOpt", Dir());
    // If the background picture is missing, the dialog falls back to DialogStyle 2 without
    // pictures, names the graphics package file, and reports a Design change.
    if (background_.isNull()) {
      // The grey design for the rest of the run.
      s_.PictureDialogs = false;
      s_.DialogStyle = 2;
      Notice(Word(Msg::FileCantFind) + " " + QString::fromLatin1(PackageFileName(Package::CGraph1).data()));
      Changed(OptionsChange::Design);
    } else {
      title_ = WindowGraphic(TitlePictureName(), Dir());
      icon_ = WindowGraphic("GIcon48Opt", Dir());
    }
  }
  ApplySkin(this, SkinFor(s_));
  ApplyButtonStyle(this, s_.NewButtons);
  ApplyCursors(this, s_.OwnCursor);
  update();
}

void TFormOptions::FitTabs() {
  constexpr int kTabPadding = 28;  // a tab's frame and margins around its caption
  // All the tabs in one row in every language: the captions' font shrinks rather than
  // hiding tabs behind scroll arrows.
  QTabBar* bar = c_.pages->tabBar();
  QFont font = c_.pages->font();
  bar->setFont(font);
  // The room is the wider of the tab widget and the dialog less its margins, minus 4. In a
  // 620-wide dialog that is at least 592.
  const int room = std::max(c_.pages->width(), width() - 24) - 4;
  const auto needed = [bar] {
    int w = 0;
    for (int i = 0; i < bar->count(); ++i) w += bar->fontMetrics().horizontalAdvance(bar->tabText(i)) + kTabPadding;
    return w;
  };
  // The font shrinks in half-point steps from the tab widget's own size and stops at 6 points, so
  // very long captions can still overflow into the scroll arrows. Because each call starts again
  // from the full size, shorter captions in another language grow back.
  while (needed() > room && font.pointSizeF() > 6) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
    bar->setFont(font);
  }
}

void TFormOptions::ReLabel() {
  // Skin runs first because it may change the design settings that SkinFor and the pages read
  // below.
  Skin();
  setWindowTitle(Word(Msg::MenuOptions));
  const std::array<Msg, kOptionsPages> pageCaptions{
      Msg::OptPageGeneral, Msg::OptPageCards,     Msg::OptPageDecks,
      Msg::OptPageGame,    Msg::OptPageFonts,     Msg::OptPageBackground,
      Msg::OptPageSaveGames, Msg::OptPageDll,     Msg::OptPageDesign};
  for (int i = 0; i < kOptionsPages; ++i) c_.pages->setTabText(i, Word(pageCaptions[std::size_t(i)]));
  // Runs after the captions are set, since it measures their text.
  FitTabs();
  c_.ok->setText(Word(Msg::ButtonOk));
  for (const auto& [package, button] : c_.packageButtons) {
    const QString file = QString::fromLatin1(PackageFileName(package).data());
    button->setText(Word(PackageLabel(package)));
    button->setToolTip("<b>" + Word(Msg::OptDownload).toHtmlEscaped() + "</b><br>" + file);
  }
  // While syncing_ is set, the pages' rebuilt lists emit signals that change no settings.
  syncing_ = true;
  for (OptionsTab* page : pages_) page->ReLabel();
  syncing_ = false;
  // After the lists are rebuilt, every control is re-selected from the settings.
  SyncFromSettings();
}

void TFormOptions::SyncFromSettings() {
  // The previous flag is restored rather than cleared, so a call from ReLabel or DownloadFinished,
  // which already set it, does not end their syncing early.
  const bool was = syncing_;
  syncing_ = true;
  for (OptionsTab* page : pages_) page->Sync();
  syncing_ = was;
}

void TFormOptions::showEvent(QShowEvent* event) {
  ReLabel();
  // Runs before the base show, so the buttons are right on the first paint; the opening sound
  // plays after.
  UpdatePackageButtons();
  QDialog::showEvent(event);
  Sound("WOpenFo");
}

void TFormOptions::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintDialogFace(p, rect(), SkinFor(s_), Word(Msg::MenuOptions), background_, title_);
  // The 44-pixel icon is drawn only in the purple design and only when its picture loaded.
  if (SkinFor(s_) == DialogSkin::Purple && !icon_.isNull()) p.drawImage(QRect(8, 1, 44, 44), icon_);
}

void TFormOptions::accept() {
  // closing_ blocks a re-entrant close, so one click cannot fire two fireworks or accept twice.
  if (closing_) return;
  closing_ = true;
  Firework();
  QDialog::accept();
  closing_ = false;
}

void TFormOptions::reject() {
  // Esc closes like "Ok": every change is already in effect.
  if (closing_) return;
  closing_ = true;
  Firework();
  // Calls QDialog::accept, so exec returns Accepted for Esc as for Ok.
  QDialog::accept();
  closing_ = false;
}

OptionsButton* TFormOptions::PackageButton(Package package, QWidget* parent) {
  auto* button = new OptionsButton(parent);
  // Recording the pair in c_ lets ReLabel caption the button and UpdatePackageButtons enable it.
  c_.packageButtons.emplace_back(package, button);
  connect(button, &QPushButton::clicked, this, [this, package] { DownloadPackage(package); });
  return button;
}

void TFormOptions::UpdatePackageButtons() {
  const QString dir = Dir();
  for (const auto& [package, button] : c_.packageButtons)
    button->setEnabled(PackageButtonEnabled(package, dir) && !(downloader_ && downloader_->Busy()));
  const bool salute = SaluteAvailable(dir);
  c_.saluteButtons->setEnabled(salute);
  c_.saluteCards->setEnabled(salute);
  // If the salute files are gone, both salute settings are switched off, the main window is told,
  // and the check boxes are re-selected.
  if (!salute && (s_.SaluteButtons || s_.SaluteCards)) {
    s_.SaluteButtons = false;
    s_.SaluteCards = false;
    Changed(OptionsChange::Salute);
    SyncFromSettings();
  }
}

bool TFormOptions::DownloadPackage(Package package) {
  // The downloader is made on first use. It takes the shared HTTP client if one is given,
  // otherwise one owned by the dialog.
  if (!downloader_) {
    QNetworkAccessManager* network = fx_.network;
    if (!network) network = ownNetwork_ = new QNetworkAccessManager(this);
    // The club of the settings unless the window says otherwise.
    const QUrl server = fx_.packageServer.isEmpty() ? QUrl(QString::fromStdString(ClubAddress(s_))) : fx_.packageServer;
    downloader_ = new PackageDownloader(network, Dir(), server, this);
    connect(downloader_, &PackageDownloader::Finished, this, &TFormOptions::DownloadFinished);
  }
  if (downloader_->Busy()) return false;
  Firework();
  SetWaitCursor(s_.OwnCursor);
  // A refused start undoes the cursor override at once, because no Finished will follow to undo
  // it.
  if (!downloader_->Download(package)) {
    QApplication::restoreOverrideCursor();
    return false;
  }
  // Disables the package buttons for the length of the download.
  UpdatePackageButtons();
  return true;
}

void TFormOptions::DownloadFinished(Package, bool ok) {
  Sound(DownloadSound(ok));
  // Pairs with the override set in DownloadPackage.
  QApplication::restoreOverrideCursor();
  if (ok) {
    // New pictures for the lists.
    const bool was = syncing_;
    syncing_ = true;
    // The pages re-read their lists under syncing_, then everything is re-selected from the
    // settings.
    for (OptionsTab* page : pages_) page->PackagesChanged();
    syncing_ = was;
    SyncFromSettings();
  }
  UpdatePackageButtons();
}

void ShowOptionsDialog(QWidget* parent, Settings& settings, OptionsEffects& effects) {
  // The dialog lives on the stack and is destroyed when exec returns.
  TFormOptions dialog(settings, effects, parent);
  dialog.exec();
}

}  // namespace belvane
