// Build-time art generator: draws the built-in pictures and the menu tune, lists them in a
// resource collection file, and renders a contact sheet for review.
//   artgen pictures <root> <deck.svgz>   pictures into <root>/pictures, the tune into <root>/music
//   artgen qrc <root> <file.qrc>         lists <root>/{pictures,vectors,sounds,music} under ":/belvane"
//   artgen sheet <root> <file.png>       every picture on one page
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <cstdio>

#include "art.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: artgen pictures|qrc|sheet <root> <deck.svgz|file.qrc|file.png>\n");
  return 2;
}

bool CheckFonts() {
  bool ok = true;
  const QStringList families = QFontDatabase::families();
  for (const char* family : {"Comic Neue", "Liberation Serif", "Liberation Sans"}) {
    if (!families.contains(family)) {
      std::fprintf(stderr, "artgen: the font \"%s\" is not installed\n", family);
      ok = false;
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Drawing needs fonts but no screen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 4) return Usage();
  const QString mode = args[1], root = args[2], target = args[3];

  if (mode == "pictures") {
    if (!CheckFonts()) return 1;
    artgen::Output out(root + "/pictures");
    artgen::DrawCardFaces(out, target);
    artgen::DrawCardBacks(out);
    artgen::DrawSuitSigns(out);
    artgen::DrawTableArt(out);
    artgen::DrawMenuArt(out);  // after the faces: its animations show cards
    artgen::DrawEndGameArt(out);
    artgen::DrawCountArt(out);
    artgen::DrawExtrasArt(out);
    if (!artgen::DrawAccountArt(out)) return 1;
    QDir().mkpath(root + "/music");
    if (!artgen::WriteMidiSong(root + "/music/MidiSong.mid")) {
      std::fprintf(stderr, "artgen: cannot write the menu tune\n");
      return 1;
    }
    return out.Ok() ? 0 : 1;
  }
  if (mode == "qrc") return artgen::WriteQrc(root, target) ? 0 : 1;
  if (mode == "sheet") return artgen::WriteContactSheet(root, target) ? 0 : 1;
  return Usage();
}
