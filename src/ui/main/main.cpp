// Program entry: the program folder, the application and the main window.
#include <QApplication>
#include <QMessageBox>

#include "ui/font_standins.h"
#include "ui/main_window.h"
#include "ui/program_dir.h"

int main(int argc, char** argv) {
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
