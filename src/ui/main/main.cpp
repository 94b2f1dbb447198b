// Program entry: the program folder, the application and the main window; and
// `belvane --check-packages`, which says where each package was found and whether a card set
// of the first package loads (for troubleshooting and the install check).
#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "app/settings.h"
#include "ui/common/font_standins.h"
#include "ui/common/program_dir.h"
#include "ui/packages/packages.h"
#include "ui/resources/assets.h"
#include "ui/shell/main_window.h"

namespace {

int CheckPackages(const QString& programDir) {
  bool all = true;
  for (belvane::Package p : belvane::kPackageFiles) {
    const std::string_view name = belvane::PackageFileName(p);
    const QString path = belvane::FindPackage(p, programDir);
    std::printf("%.*s: %s\n", static_cast<int>(name.size()), name.data(),
                path.isEmpty() ? "MISSING" : qPrintable(path));
    all = all && !path.isEmpty();
  }
  belvane::Settings s;
  s.CardSet = 1;  // the first set of ZelCards06A.dll
  belvane::TCardPictures pictures;
  belvane::PictureSources sources;
  sources.programDir = programDir;
  sources.ownPicture = [](const QString& name) { return belvane::LoadPictureImage(name); };
  sources.notice = [](const QString& text) { std::printf("notice: %s\n", qPrintable(text)); };
  const bool loaded = belvane::LoadCardFaces(s, pictures, sources) && s.CardSet == 1 && !pictures.faces[0].isNull();
  std::printf("card set 1: %s\n", loaded ? "loaded" : "NOT loaded");
  return all && loaded ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Belvane"));
  QApplication::setApplicationVersion(QStringLiteral(BELVANE_VERSION));
  belvane::InstallFontStandIns();
  const QString dir = belvane::ResolveProgramDir(QApplication::arguments());
  if (dir.isEmpty()) {
    QMessageBox::critical(nullptr, QStringLiteral("Belvane"),
                          QStringLiteral("No folder for the program's files could be made."));
    return 1;
  }
  // An installed copy reads the packages from its shared data folder, read-only.
  belvane::SetSharedPackageDir(belvane::InstalledDataDir());
  if (QApplication::arguments().contains(QStringLiteral("--check-packages"))) return CheckPackages(dir);
  belvane::MainWindow window(std::filesystem::path(dir.toStdString()));
  window.show();
  return QApplication::exec();
}
