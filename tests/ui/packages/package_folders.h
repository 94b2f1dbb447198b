// A program folder inside a temporary parent folder, with chosen packages linked from the
// build's program folder into either of them.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/card_sizes.h"

namespace belvane::testing {

class PackageFolders {
 public:
  PackageFolders() { EXPECT_TRUE(QDir(parent_.path()).mkpath("prog")); }
  QString ProgramDir() const { return parent_.path() + "/prog/"; }
  QString ParentDir() const { return parent_.path() + "/"; }

  static QString Built(Package p) {
    return QString(BELVANE_PROGRAM_DIR) + "/" + QString::fromLatin1(PackageFileName(p).data());
  }
  void Link(Package p, bool inParent = false) const {
    const QString target = (inParent ? ParentDir() : ProgramDir()) + QString::fromLatin1(PackageFileName(p).data());
    ASSERT_TRUE(QFile::exists(Built(p))) << Built(p).toStdString();
    ASSERT_TRUE(QFile::link(Built(p), target));
  }
  void LinkFile(const QString& source, Package p) const {
    ASSERT_TRUE(QFile::link(source, ProgramDir() + QString::fromLatin1(PackageFileName(p).data())));
  }

 private:
  QTemporaryDir parent_;
};

}  // namespace belvane::testing
