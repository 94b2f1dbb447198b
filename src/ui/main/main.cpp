// Program entry: the program folder, the application and the main window.
#include <QApplication>
#include <QMessageBox>

#include "ui/common/font_standins.h"
#include "ui/common/program_dir.h"
#include "ui/extras/audio_stream.h"
#include "ui/shell/main_window.h"

int main(int argc, char** argv) {
  belvane::PrepareMediaBackend();  // before any sound object exists
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Belvane"));
  belvane::InstallFontStandIns();
  const QString dir = belvane::ResolveProgramDir(QApplication::arguments());
  if (dir.isEmpty()) {
    QMessageBox::critical(nullptr, QStringLiteral("Belvane"),
                          QStringLiteral("No folder for the program's files could be made."));
    return 1;
  }
  belvane::MainWindow window(std::filesystem::path(dir.toStdString()));
  window.show();
  return QApplication::exec();
}
