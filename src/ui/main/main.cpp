// Program entry: the program folder, the application and the main window; and the checks
// `belvane --check-packages` and `belvane --self-check` (ui/main/checks.h).
#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstring>

#include "ui/common/font_standins.h"
#include "ui/common/program_dir.h"
#include "ui/extras/audio_stream.h"
#include "ui/main/checks.h"
#include "ui/packages/packages.h"
#include "ui/shell/main_window.h"

int main(int argc, char** argv) {
  bool selfCheck = false;
  for (int i = 1; i < argc; ++i) selfCheck = selfCheck || std::strcmp(argv[i], belvane::kSelfCheckOption) == 0;
  // The self-check needs no screen; a platform given in the environment is still used.
  if (selfCheck && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  belvane::PrepareMediaBackend();  // before any sound object exists
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Belvane"));
  QApplication::setApplicationVersion(QStringLiteral(BELVANE_VERSION));
  belvane::InstallFontStandIns();
  const QString dir = belvane::ResolveProgramDir(QApplication::arguments());
  if (dir.isEmpty()) {
    const QString text = QStringLiteral("No folder for the program's files could be made.");
    if (selfCheck) std::fprintf(stderr, "self-check: FAILED: %s\n", qPrintable(text));
    else QMessageBox::critical(nullptr, QStringLiteral("Belvane"), text);
    return 1;
  }
  // An installed copy reads the packages from its shared data folder, read-only.
  belvane::SetSharedPackageDir(belvane::InstalledDataDir());
  if (QApplication::arguments().contains(QLatin1String(belvane::kCheckPackagesOption)))
    return belvane::CheckPackages(dir);
  if (selfCheck) return belvane::SelfCheck(dir);
  belvane::MainWindow window(std::filesystem::path(dir.toStdString()));
  window.show();
  return QApplication::exec();
}
