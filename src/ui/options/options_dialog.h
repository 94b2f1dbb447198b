// The options dialog (TFormOptions): nine pages that edit Settings in place, every change
// taking effect at once through the main window's hooks. Closing the dialog does not save.
#pragma once

#include <QDialog>
#include <QImage>
#include <array>

#include "app/settings.h"
#include "ui/options/options_page.h"
#include "ui/packages/packages.h"

class QNetworkAccessManager;

namespace belvane {

class TFormOptions : public QDialog, private OptionsPageHost {
  Q_OBJECT

 public:
  // `settings` and `effects` must outlive the dialog.
  TFormOptions(Settings& settings, OptionsEffects& effects, QWidget* parent = nullptr);
  ~TFormOptions() override;

  const OptionsControls& Controls() const { return c_; }
  // The options-dialog part of ReLabel: re-skin for the design, all texts, the lists rebuilt
  // and re-selected from the settings, the flag. Runs when shown and on a language change.
  void ReLabel() override;
  void FitTabs();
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
  // OptionsPageHost
  Settings& EditedSettings() override { return s_; }
  OptionsEffects& Effects() override { return fx_; }
  OptionsControls& PageControls() override { return c_; }
  bool& Syncing() override { return syncing_; }
  TCardPictures& ScratchPictures() override { return scratch_; }
  QDialog* Dialog() override { return this; }
  void Changed(OptionsChange change) override;
  void Notice(const QString& text) override;
  PictureSources Sources() override;
  QString Dir() const override;
  void SyncFromSettings() override;
  OptionsButton* PackageButton(Package package, QWidget* parent) override;

  void Skin();
  void Sound(const QString& name);
  void Firework();
  void DownloadFinished(Package package, bool ok);

  Settings& s_;
  OptionsEffects& fx_;
  OptionsControls c_;
  std::array<OptionsTab*, kOptionsPages> pages_{};
  bool syncing_ = false;
  bool closing_ = false;
  QImage background_;  // purple design
  QImage title_;
  QImage icon_;
  PackageDownloader* downloader_ = nullptr;
  QNetworkAccessManager* ownNetwork_ = nullptr;
  TCardPictures scratch_;  // holders for loads the main window did not take over
};

// Opens the options dialog modally over `parent`; it edits `settings` in place and uses
// `effects` for the immediate effects.
void ShowOptionsDialog(QWidget* parent, Settings& settings, OptionsEffects& effects);

}  // namespace belvane
