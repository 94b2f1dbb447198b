// Build-time generator of the picture and sound packages. Writes the files of one package into
// a folder with a resource collection file; rcc then packs them into the package file.
//   packgen <package file name> <folder> <share folder> <espeak-ng>
// It also renders the application icon to PNG for desktops that want one:
//   packgen --icon <icon.svg> <icon.png> <size>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <cstdio>

#include "app/card_sizes.h"
#include "pack.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: packgen <ZelXxx.dll> <folder> <share folder> <espeak-ng>\n");
  return 2;
}

void ListCardSets(int first, int last) {
  for (int set = first; set <= last; ++set) {
    const QString source = packgen::CardSetSource(set);
    std::printf("  set %2d %s: %s\n", set, belvane::CardSetSuffix(set).data(),
                source.isEmpty() ? "left out" : qPrintable(source));
  }
}

int RenderIcon(const QString& svg, const QString& png, int size) {
  QSvgRenderer renderer(svg);
  if (!renderer.isValid() || size <= 0) return 1;
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  painter.end();
  return image.save(png, "PNG") ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");  // drawing needs fonts but no screen
  QGuiApplication app(argc, argv);
  // The decks reference a few symbols they do not define; blank results are caught per card.
  QLoggingCategory::setFilterRules("qt.svg.warning=false");
  const QStringList args = app.arguments();
  if (args.size() == 5 && args[1] == "--icon") return RenderIcon(args[2], args[3], args[4].toInt());
  if (args.size() != 5) return Usage();
  const QString package = args[1], dir = args[2], share = args[3], espeak = args[4];
  QDir(dir).removeRecursively();
  packgen::PackageFiles out(dir + "/files");
  QElapsedTimer timer;
  timer.start();

  bool ok = false;
  if (package == "ZelCards06A.dll") {
    ok = packgen::MakeCardFaces(out, share, 1, 31);
    ListCardSets(1, 31);
  } else if (package == "ZelCards06B.dll") {
    ok = packgen::MakeCardFaces(out, share, 32, 39) && packgen::MakeCardBacks(out, share);
    ListCardSets(32, 39);
    for (int b = 1; b < belvane::kBackSets; ++b) {
      std::printf("  back set %2d %s:", b, belvane::BackSetSuffix(b).data());
      for (int k = 0; k < belvane::BackCount(b); ++k) std::printf(" %s", qPrintable(packgen::BackSetSource(b, k)));
      std::printf("\n");
    }
  } else if (package == "ZelCards06C.dll") {
    ok = packgen::MakeCardFaces(out, share, 40, 47);
    ListCardSets(40, 47);
  } else if (package == "ZelBackG03.dll") {
    ok = packgen::MakeBackgrounds(out);
  } else if (package == "ZelCGraph1.dll") {
    ok = packgen::MakeWindowGraphics(out);
  } else if (package == "ZelCalendar01.dll") {
    ok = packgen::MakeCalendar(out);
  } else if (package == "ZelRadio02.dll") {
    ok = packgen::MakeRadio(out);
  } else if (package == "ZelCVoice3.dll") {
    ok = packgen::MakeVoices(out, espeak);
  } else {
    return Usage();
  }
  ok = ok && out.WriteQrc(dir + "/files/package.qrc");
  std::printf("packgen: %s: %d entries in %.1f s\n", qPrintable(package), out.Count(),
              double(timer.elapsed()) / 1000.0);
  return ok ? 0 : 1;
}
