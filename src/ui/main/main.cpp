// Program entry: the command line, the program folder, the one copy per folder, the
// application and the main window; and the checks `belvane --check-packages` and
// `belvane --self-check` (ui/main/checks.h).
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QMessageBox>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "cli/command_line.h"
#include "ui/common/font_standins.h"
#include "ui/common/program_dir.h"
#include "ui/common/single_instance.h"
#include "ui/extras/audio_stream.h"
#include "ui/main/checks.h"
#include "ui/packages/packages.h"
#include "ui/resources/assets.h"
#include "ui/shell/main_window.h"

namespace {

constexpr char kUsage[] =
    "usage: belvane [--program-dir DIR] [--self-check | --check-packages]\n"
    "  --program-dir DIR  keep the settings, club files and history in DIR (default: the\n"
    "                     program's own folder in a build tree, else ~/.local/share/belvane)\n"
    "  --self-check       start without a screen up to the main menu, print what was found\n"
    "                     and exit 0 only when everything is there\n"
    "  --check-packages   print where each picture and voice package was found\n"
    "  --help, --version\n"
    "Qt's own options (-platform, -style, -reverse, ...) are passed to Qt.\n";

int g_stopPipe[2] = {-1, -1};

void OnStopSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(g_stopPipe[1], &byte, 1);
}

// SIGTERM, SIGINT and SIGHUP end the run through the event loop, the way a confirmed close
// does: the settings, the radio state and a running game's record are saved as at any close.
void EndOnStopSignals(belvane::MainWindow& window) {
  if (::pipe2(g_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(g_stopPipe[0], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window, notifier] {
    notifier->setEnabled(false);
    window.SetQuestionHandler([](const QString&) { return true; });  // nobody is there to answer
    window.close();
    QCoreApplication::quit();  // also ends a modal dialog's loop
  });
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &action, nullptr);
}

QIcon ProgramIcon() {
  // The installed theme's icon, else the program's own copy of it (a build tree).
  QIcon icon = QIcon::fromTheme(QStringLiteral("belvane"));
  if (icon.isNull()) {
    QFile svg(QStringLiteral(":/belvane/belvane.svg"));
    const QImage drawn = svg.open(QIODevice::ReadOnly) ? belvane::RenderSvg(svg.readAll(), QSize(256, 256)) : QImage();
    if (!drawn.isNull()) icon = QIcon(QPixmap::fromImage(drawn));
  }
  return icon;
}

}  // namespace

int main(int argc, char** argv) {
  belvane::cli::CommandLine cl("belvane", kUsage);
  cl.Flags({"self-check", "check-packages"}).Values({"program-dir"});
  // The options QApplication reads for itself pass untouched.
  cl.Values({"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
             "qwindowtitle", "session", "style", "stylesheet", "display", "geometry", "name", "title"})
      .Flags({"reverse", "widgetcount", "nograb", "dograb", "sync"});
  if (const auto status = cl.ParseOrExit(argc, argv)) return *status;
  if (!cl.Positional().empty()) {
    std::fprintf(stderr, "belvane: unexpected argument %s\nTry 'belvane --help'.\n", cl.Positional().front().c_str());
    return belvane::cli::kUsageStatus;
  }
  const bool selfCheck = cl.Has("self-check");
  // The self-check needs no screen; a platform given in the environment is still used.
  if (selfCheck && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  belvane::PrepareMediaBackend();  // before any sound object exists
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Belvane"));
  QApplication::setApplicationVersion(QString::fromLatin1(belvane::cli::ProgramVersion()));
  QGuiApplication::setDesktopFileName(QStringLiteral("org.belvane.Belvane"));
  belvane::InstallFontStandIns();
  QStringList dirArgs;
  if (cl.Has("program-dir")) dirArgs << QString::fromLatin1(belvane::kProgramDirOption) << QString::fromStdString(cl.Value("program-dir"));
  const QString dir = belvane::ResolveProgramDir(dirArgs);
  const auto fail = [selfCheck](const QString& text) {
    if (selfCheck) std::fprintf(stderr, "self-check: FAILED: %s\n", qPrintable(text));
    else std::fprintf(stderr, "belvane: %s\n", qPrintable(text));
    if (!selfCheck && QGuiApplication::platformName() != QLatin1String("offscreen"))
      QMessageBox::critical(nullptr, QStringLiteral("Belvane"), text);
    return 1;
  };
  if (dir.isEmpty()) return fail(QStringLiteral("No folder for the program's files could be made."));
  // An installed copy reads the packages from its shared data folder, read-only.
  belvane::SetSharedPackageDir(belvane::InstalledDataDir());
  if (cl.Has("check-packages")) return belvane::CheckPackages(dir);

  // One copy writes a program folder: a second start brings the first one forward.
  belvane::SingleInstance instance(dir);
  switch (instance.Acquire()) {
    case belvane::SingleInstance::Start::kFirst:
      break;
    case belvane::SingleInstance::Start::kRaisedOther:
      if (selfCheck) return fail(QStringLiteral("Belvane is already running on the program folder %1.").arg(dir));
      std::printf("belvane: already running on %s; brought to the front\n", qPrintable(dir));
      return 0;
    case belvane::SingleInstance::Start::kRefused:
      return fail(instance.Reason());
  }
  if (selfCheck) return belvane::SelfCheck(dir);
  QApplication::setWindowIcon(ProgramIcon());
  belvane::MainWindow window(std::filesystem::path(dir.toStdString()));
  QObject::connect(&instance, &belvane::SingleInstance::raiseRequested, &window, [&window] {
    if (window.isMinimized()) window.showNormal();
    window.raise();
    window.activateWindow();
  });
  EndOnStopSignals(window);
  window.show();
  return QApplication::exec();
}
