// A dialog under test: a program folder inside a temporary parent, chosen test packages linked
// in, settings, and hooks that record what the dialog asked of the main window.
#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "app/words.h"
#include "ui/options/options_dialog.h"

namespace belvane::testing {

class OptionsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLanguage(kEnglish);
    ASSERT_TRUE(QDir(parent_.path()).mkpath("prog"));
    fx.programDir = ProgramDir();
    fx.screenSize = QSize(1920, 1080);
    fx.changed = [this](OptionsChange c) { changes.push_back(c); };
    fx.notice = [this](const QString& text) { notices << text; };
    fx.playSound = [this](const QString& name) { sounds << name; };
    fx.firework = [this](QPoint) { ++fireworks; };
  }
  void TearDown() override { SetLanguage(kEnglish); }

  QString ProgramDir() const { return parent_.path() + "/prog/"; }
  QString ParentDir() const { return parent_.path() + "/"; }
  static QString TestPackage(Package p) {
    return QString(BELVANE_OPTIONS_PACKAGES) + "/" + QString::fromLatin1(PackageFileName(p).data());
  }
  // Links a test package (ZelCards06A.dll or ZelCGraph1.dll) into the program or parent folder.
  void Install(Package p, bool inParent = false) {
    const QString target = (inParent ? ParentDir() : ProgramDir()) + QString::fromLatin1(PackageFileName(p).data());
    ASSERT_TRUE(QFile::link(TestPackage(p), target));
  }
  TFormOptions& Dialog() {
    if (!dialog_) dialog_ = std::make_unique<TFormOptions>(s, fx);
    return *dialog_;
  }
  const OptionsControls& C() { return Dialog().Controls(); }
  void CloseDialog() { dialog_.reset(); }
  bool Changed(OptionsChange c) const { return std::find(changes.begin(), changes.end(), c) != changes.end(); }

  Settings s;
  OptionsEffects fx;
  std::vector<OptionsChange> changes;
  QStringList notices;
  QStringList sounds;
  int fireworks = 0;

 private:
  QTemporaryDir parent_;
  std::unique_ptr<TFormOptions> dialog_;
};

}  // namespace belvane::testing
