// One private temporary folder a run, removed with the program's static objects.
#include "ui/common/run_temp_dir.h"

#include <QDir>
#include <QTemporaryDir>

namespace belvane {

QString RunTempDir() {
  // QTemporaryDir makes the folder with mode 0700 under a name nobody can guess.
  static QTemporaryDir dir(QDir(QDir::tempPath()).filePath(QStringLiteral("belvane-XXXXXX")));
  return dir.isValid() ? dir.path() : QString();
}

}  // namespace belvane
