// Help documents: help/<language code>/index.html in the program folder, the installed data
// folder or beside the executable.
#include "ui/common/help_viewer.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include "ui/common/menu_words.h"
#include "ui/common/notice_dialog.h"
#include "ui/common/program_dir.h"

namespace belvane {
namespace {

QString FindHelp(const QString& code) {
  const QStringList roots = {ProgramDir(), InstalledDataDir(),
                             QCoreApplication::applicationDirPath() + '/'};
  for (const QString& root : roots) {
    if (root.isEmpty() || root == "/") continue;
    const QString path = root + "help/" + code + "/index.html";
    if (QFileInfo(path).isFile()) return path;
  }
  return {};
}

}  // namespace

QString HelpDocumentPath(int language, bool* translated) {
  const std::string_view code = LanguageCode(language);
  QString path = FindHelp(QString::fromLatin1(code.data(), static_cast<int>(code.size())));
  if (translated) *translated = !path.isEmpty();
  if (path.isEmpty()) path = FindHelp("Eng");
  return path;
}

void OpenHelp(QWidget* parent) {
  bool translated = false;
  const QString path = HelpDocumentPath(CurrentLanguage(), &translated);
  if (!translated && !path.isEmpty()) {
    QMessageBox::information(parent, Word(Msg::PopupHelp), Word(Msg::HelpNotInLanguage));
  }
  if (path.isEmpty() || !QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
    ShowNotice(parent, Word(Msg::FileCantFind) + "\n" + (path.isEmpty() ? "help/index.html" : path));
  }
}

}  // namespace belvane
