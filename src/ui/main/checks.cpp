// `belvane --check-packages` and `belvane --self-check`.
#include "ui/main/checks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/file_io.h"
#include "app/settings.h"
#include "app/words.h"
#include "extras/radio.h"
#include "session/game_session.h"
#include "ui/common/help_viewer.h"
#include "ui/common/program_dir.h"
#include "ui/extras/radio_controller.h"
#include "ui/menu/menu_screen.h"
#include "ui/packages/packages.h"
#include "ui/resources/assets.h"
#include "ui/shell/main_window.h"

namespace belvane {
namespace {

// Time for the start to reach the menu before the check gives up (a modal message box, say).
constexpr int kSelfCheckLimitMs = 60000;
// Time the menu gets to show and paint before it is looked at.
constexpr int kMenuSettleMs = 300;

void Say(const char* label, const QString& value) { std::printf("%s: %s\n", label, qPrintable(value)); }

// Each package's file, or MISSING; true when all were found.
bool PrintPackages(const QString& programDir) {
  bool all = true;
  for (Package p : kPackageFiles) {
    const std::string_view name = PackageFileName(p);
    const QString path = FindPackage(p, programDir);
    std::printf("%.*s: %s\n", static_cast<int>(name.size()), name.data(),
                path.isEmpty() ? "MISSING" : qPrintable(path));
    all = all && !path.isEmpty();
  }
  return all;
}

}  // namespace

int CheckPackages(const QString& programDir) {
  const bool all = PrintPackages(programDir);
  Settings s;
  s.CardSet = 1;  // the first set of ZelCards06A.dll
  TCardPictures pictures;
  PictureSources sources;
  sources.programDir = programDir;
  sources.ownPicture = [](const QString& name) { return LoadPictureImage(name); };
  sources.notice = [](const QString& text) { std::printf("notice: %s\n", qPrintable(text)); };
  const bool loaded = LoadCardFaces(s, pictures, sources) && s.CardSet == 1 && !pictures.faces[0].isNull();
  std::printf("card set 1: %s\n", loaded ? "loaded" : "NOT loaded");
  return all && loaded ? 0 : 1;
}

int SelfCheck(const QString& programDir) {
  const std::filesystem::path dir(programDir.toStdString());
  Say("program folder", programDir);
  std::array<bool, 2> clubWasThere{};
  for (bool lan : {false, true}) {
    std::error_code ec;
    clubWasThere[lan] = std::filesystem::exists(ClubFilePath(dir, lan), ec);
  }

  QElapsedTimer clock;
  clock.start();
  MainWindow window(dir);
  QStringList messages;
  window.SetMessageHandler([&messages](const QString& text) { messages << text; });
  window.SetQuestionHandler([&messages](const QString& text) {
    messages << text;
    return false;
  });
  bool started = false;
  qint64 startMs = 0, menuMs = 0;
  std::optional<QStringList> menuTexts;  // the club table, when the menu showed
  QObject::connect(&window, &MainWindow::started, &window, [&](bool ok) {
    started = ok;
    startMs = clock.elapsed();
    if (!ok) {  // the window closes itself after the club file's message
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
      return;
    }
    window.LeaveStartScreen();  // as a click on the start screen does
    menuMs = clock.elapsed();
    QTimer::singleShot(kMenuSettleMs, &window, [&] {
      if (window.OnMenu() && window.Menu()->isVisible()) menuTexts = window.Menu()->clubTexts();
      window.close();
      QCoreApplication::quit();
    });
  });
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, [] {
    std::printf("main menu: NOT reached within %d s\n", kSelfCheckLimitMs / 1000);
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
      std::printf("message: %s\n", qPrintable(box->text()));
    std::printf("self-check: FAILED\n");
    std::fflush(stdout);
    std::_Exit(1);  // a modal loop would outlive a normal quit
  });
  limit.start(kSelfCheckLimitMs);
  window.show();  // the first paint runs the start-up
  QApplication::exec();
  limit.stop();

  bool ok = started && menuTexts && messages.isEmpty();
  for (bool lan : {false, true}) {
    std::error_code ec;
    const std::filesystem::path path = ClubFilePath(dir, lan);
    std::printf("club file %s: %s\n", path.c_str(),
                clubWasThere[lan] ? "found" : std::filesystem::exists(path, ec) ? "made fresh" : "MISSING");
  }
  Say("club files", started ? QStringLiteral("passed the start check") : QStringLiteral("did NOT pass the start check"));
  for (const QString& m : messages) Say("message", m);
  if (menuTexts) {
    Say("main menu", QStringLiteral("shown (start screen after %1 ms, menu after %2 ms)").arg(startMs).arg(menuMs));
    for (const QString& text : *menuTexts) Say("  club table", text);
  } else {
    Say("main menu", QStringLiteral("NOT shown"));
  }
  ok = PrintPackages(programDir) && ok;
  const QString help = HelpDocumentPath(kEnglish);
  Say("help", help.isEmpty() ? QStringLiteral("MISSING") : help);
  ok = ok && !help.isEmpty();
  const auto list = FindStationList(dir, false);
  const auto bytes = list ? ReadWholeFile(*list) : std::nullopt;
  const std::size_t stations = bytes ? ParseStationList(*bytes).size() : 0;
  Say("radio station list", list ? QStringLiteral("%1 (%2 stations)").arg(QString::fromStdString(list->string())).arg(stations)
                                 : QStringLiteral("MISSING"));
  ok = ok && stations > 0 && window.Radio()->Available();
  Say("radio", window.Radio()->Available() ? QStringLiteral("available") : QStringLiteral("NOT available"));
  // The local club the online windows offer is started from this program (not needed to play).
  const QString club = FindCompanionProgram(QStringLiteral("belvane-club"));
  Say("local club program", club.isEmpty() ? QStringLiteral("not found (no local club offered)") : club);
  std::printf("self-check: %s\n", ok ? "passed" : "FAILED");
  return ok ? 0 : 1;
}

}  // namespace belvane
