// How long the window stands still when the window size changes during a game: for each size,
// the time the picture loading for that size takes (what used to run on the window's thread)
// and the longest gap between two 5 ms ticks of the window's event loop while the change is
// made and the new pictures come in. Prints figures; asserts nothing.
//   resize_bench PACKAGE_FOLDER CLUB_FOLDER
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "app/settings.h"
#include "ui/common/font_standins.h"
#include "ui/packages/packages.h"
#include "ui/resources/assets.h"
#include "ui/shell/main_window.h"

using namespace belvane;

namespace {

// Runs the event loop for `ms`, returning the longest gap between ticks of a 5 ms timer.
qint64 LongestGap(int ms, const std::function<void()>& start) {
  QElapsedTimer clock, since;
  qint64 longest = 0;
  QTimer tick;
  tick.setInterval(5);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longest = std::max(longest, since.restart());
  });
  clock.start();
  since.start();
  tick.start();
  QTimer::singleShot(20, start);
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return longest;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: resize_bench PACKAGE_FOLDER CLUB_FOLDER\n");
    return 2;
  }
  InstallFontStandIns();
  const QString packages = QDir(argv[1]).absolutePath() + '/';
  QTemporaryDir dir;
  for (const char* name : {"Belvane.clb", "Belvane.net"})
    QFile::copy(QDir(argv[2]).filePath(name), dir.filePath(name));
  SetSharedPackageDir(packages);
  MainWindow w(std::filesystem::path(dir.path().toStdString()));
  w.SetQuestionHandler([](const QString&) { return true; });
  w.SetMessageHandler([](const QString&) {});
  w.Initialize();
  w.AppSettings().CardSet = 1;  // a card set from a package
  w.show();
  w.LeaveStartScreen();
  w.StartGame(6, "Bench", "");
  LongestGap(1500, [] {});
  std::printf("%-6s %-22s %-28s\n", "size", "loading pictures (ms)", "longest stall of window (ms)");
  for (int size : {4, 3, 1, 5, 4, 1}) {
    // The work that the change used to do on the window's thread.
    Settings s = w.AppSettings();
    s.WindowSize = static_cast<std::uint8_t>(size);
    ApplyWindowSize(s, 1920, 1080);
    PictureSources sources;
    sources.programDir = QString::fromStdString(dir.path().toStdString()) + '/';
    sources.ownPicture = [](const QString& name) { return LoadPictureImage(name); };
    TCardPictures cards;
    QImage background;
    QElapsedTimer work;
    work.start();
    LoadCardFaces(s, cards, sources);
    LoadBackground(s, s.TableDesign == 1, background, sources);
    const qint64 loading = work.elapsed();
    const qint64 stall = LongestGap(3000, [&] { w.ChangeWindowSize(size); });
    std::printf("%-6d %-22lld %-28lld\n", size, static_cast<long long>(loading), static_cast<long long>(stall));
  }
  return 0;
}
