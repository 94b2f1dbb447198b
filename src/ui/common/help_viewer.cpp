// Help documents: help/<language code>/index.html in the program folder, the installed data
// folder or beside the executable.
#include "ui/common/help_viewer.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/common/menu_words.h"
#include "ui/common/notice_dialog.h"
#include "ui/common/program_dir.h"

namespace belvane {
namespace {

// Tries the three roots in order and returns the first whose help/<code>/index.html is a regular
// file, or an empty string when none has it. Each root is joined straight to "help/", so it must
// end with a slash; the executable's folder gets one appended. An empty root or a bare "/" is
// skipped, so it never resolves to a relative "help/…" path or to the filesystem root.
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

// Becomes null by itself when the window is deleted on close (WA_DeleteOnClose) or with the parent
// it was first given. The next ShowHelpWindow then builds a new window.
QPointer<QDialog> g_helpWindow;

}  // namespace

// An empty path returns null without creating or touching the window. Otherwise the one window is
// reused, and only its source, link label and title are refreshed.
QWidget* ShowHelpWindow(QWidget* parent, const QString& path, const QString& section) {
  if (path.isEmpty()) return nullptr;
  if (!g_helpWindow) {
    auto* window = new QDialog(parent, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("helpWindow"));
    auto* browser = new QTextBrowser(window);
    browser->setObjectName(QStringLiteral("helpBrowser"));
    browser->setOpenLinks(true);
    browser->setOpenExternalLinks(true);  // web addresses go to the system's browser
    auto* external = new QLabel(window);
    external->setObjectName(QStringLiteral("helpOpenInBrowser"));
    external->setTextFormat(Qt::RichText);
    external->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Whatever link is activated, this opens the browser's current source rather than the label's
    // href. After internal links have been followed, that is the page now shown.
    QObject::connect(external, &QLabel::linkActivated, window, [browser](const QString&) {
      QDesktopServices::openUrl(browser->source());
    });
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(browser);
    layout->addWidget(external, 0, Qt::AlignRight);
    window->resize(720, 640);
    g_helpWindow = window;
  }
  // Both children are found by the object names set when the window was built, so those names must
  // stay the same in both places.
  auto* browser = g_helpWindow->findChild<QTextBrowser*>(QStringLiteral("helpBrowser"));
  auto* external = g_helpWindow->findChild<QLabel*>(QStringLiteral("helpOpenInBrowser"));
  QUrl source = QUrl::fromLocalFile(path);
  // The section becomes the URL fragment. For example, "online" gives …/index.html#online, and the
  // browser scrolls to that anchor.
  if (!section.isEmpty()) source.setFragment(section);
  browser->setSource(source);
  // Set on every call so the label follows the current language's word.
  external->setText(QStringLiteral("<a href=\"open\">%1</a>").arg(Word(Msg::HelpOpenInBrowser).toHtmlEscaped()));
  g_helpWindow->setWindowTitle(Word(Msg::PopupHelp));
  g_helpWindow->show();
  g_helpWindow->raise();
  g_helpWindow->activateWindow();
  return g_helpWindow;
}

// Example: the language's folder is missing but "Eng" exists, so *translated is false and the
// English path is returned. If both are missing, the result is empty and *translated is false.
QString HelpDocumentPath(int language, bool* translated) {
  const std::string_view code = LanguageCode(language);
  QString path = FindHelp(QString::fromLatin1(code.data(), static_cast<int>(code.size())));
  // Set before the fallback, so it tells only whether the language's own document was found.
  if (translated) *translated = !path.isEmpty();
  if (path.isEmpty()) path = FindHelp("Eng");
  return path;
}

void OpenHelp(QWidget* parent, const QString& section) {
  bool translated = false;
  const QString path = HelpDocumentPath(CurrentLanguage(), &translated);
  // The "not translated" message shows only when an English fallback exists. With no help at all,
  // only the missing-file notice below appears.
  if (!translated && !path.isEmpty()) {
    QMessageBox::information(parent, Word(Msg::PopupHelp), Word(Msg::HelpNotInLanguage));
  }
  if (path.isEmpty()) {
    ShowNotice(parent, Word(Msg::FileCantFind) + "\n" + "help/index.html");
    return;
  }
  ShowHelpWindow(parent, path, section);
}

}  // namespace belvane
