// Card faces and suit signs of card sets 1..47, rendered from the free SVG decks of the
// Debian card-game data packages, and our own designs for the sets no free deck covers. A set
// whose deck is not installed is left out.
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <memory>

#include "app/card_sizes.h"
#include "own_decks.h"
#include "pack.h"

namespace packgen {
namespace {

// What a set draws itself; the rest it borrows from another set.
enum class Own { All, Courts, CourtsAndAces };

enum class Naming { Gnome, Kde };  // "heart_king" or "king_heart"

struct DeckSet {
  int set;
  const char* deck;  // below the share folder
  Naming naming;
  Own own;
  bool fourColour;  // diamonds and clubs in their own colours (for the suit signs)
};

// Narrow decks (about 0.64 wide per height) go to the narrow-faced sets.
constexpr DeckSet kDeckSets[] = {
    {1, "aisleriot/cards/ancient_french.svgz", Naming::Gnome, Own::All, false},
    {2, "aisleriot/cards/anglo_modern.svgz", Naming::Gnome, Own::All, false},
    {3, "carddecks/svg-ancient-egyptians/Ancient_Egyptians.svgz", Naming::Kde, Own::All, false},
    {4, "carddecks/svg-jolly-royal/jolly-royal.svgz", Naming::Kde, Own::All, false},
    {5, "aisleriot/cards/plastic.svgz", Naming::Gnome, Own::All, false},
    {6, "aisleriot/cards/anglo_modern_4_color.svgz", Naming::Gnome, Own::CourtsAndAces, true},
    {7, "aisleriot/cards/neoclassical.svgz", Naming::Gnome, Own::Courts, false},
    {8, "carddecks/svg-standard/standard.svgz", Naming::Kde, Own::All, false},
    {9, "carddecks/svg-nicu-white/white.svgz", Naming::Kde, Own::All, false},
    {10, "aisleriot/cards/gnomangelo.svgz", Naming::Gnome, Own::Courts, false},
    {11, "carddecks/svg-konqi-modern/konqi.svgz", Naming::Kde, Own::All, false},
    {12, "aisleriot/cards/ornamental.svgz", Naming::Gnome, Own::All, false},
    {13, "aisleriot/cards/neoclassical_4_color.svgz", Naming::Gnome, Own::Courts, true},
    {14, "carddecks/svg-oxygen/oxygen.svgz", Naming::Kde, Own::All, false},
    {15, "carddecks/svg-oxygen-air/oxygen-air.svgz", Naming::Kde, Own::All, false},
    {16, "carddecks/svg-oxygen-white/oxygen-white.svgz", Naming::Kde, Own::All, false},
    {17, "aisleriot/cards/tango.svgz", Naming::Gnome, Own::All, false},
    {21, "carddecks/svg-penguins/penguins.svgz", Naming::Kde, Own::All, false},
    {28, "aisleriot/cards/anglo.svgz", Naming::Gnome, Own::All, false},
    {29, "carddecks/svg-xskat-french/french.svgz", Naming::Kde, Own::All, false},
    {30, "carddecks/svg-xskat-german/german.svgz", Naming::Kde, Own::All, false},
    {31, "aisleriot/cards/atlasnye_skat.svgz", Naming::Gnome, Own::All, true},
    {32, "aisleriot/cards/bellot.svgz", Naming::Gnome, Own::All, false},
    {33, "aisleriot/cards/dondorf.svgz", Naming::Gnome, Own::All, false},
    {34, "aisleriot/cards/guyenne-classic.svgz", Naming::Gnome, Own::All, false},
    {35, "aisleriot/cards/paris.svgz", Naming::Gnome, Own::All, false},
    {36, "aisleriot/cards/orell.svgz", Naming::Gnome, Own::All, false},
    {37, "aisleriot/cards/slavic_costumes.svgz", Naming::Gnome, Own::All, false},
    {38, "aisleriot/cards/swiss-xvii.svgz", Naming::Gnome, Own::All, false},
    {39, "aisleriot/cards/tarocco.svgz", Naming::Gnome, Own::All, false},
    {41, "carddecks/svg-gm-paris/paris.svgz", Naming::Kde, Own::All, false},
    {42, "aisleriot/cards/berlin.svgz", Naming::Gnome, Own::All, false},
    {43, "aisleriot/cards/lattmann.svgz", Naming::Gnome, Own::All, false},
    {44, "aisleriot/cards/rheinland.svgz", Naming::Gnome, Own::All, false},
    {46, "aisleriot/cards/tigullio.svgz", Naming::Gnome, Own::All, false},
    {47, "carddecks/svg-tigullio-international/tigullio-international.svgz", Naming::Kde, Own::All,
     false},
};

constexpr const char* kSvgSuits[] = {"heart", "diamond", "club", "spade"};
constexpr const char* kSvgRanks[] = {"9", "10", "jack", "queen", "king", "1"};

constexpr int kNormalW = 69, kNormalH = 94;
constexpr int kSignNormal = 20, kSignBig = 40;

const DeckSet* FindSet(int set) {
  for (const DeckSet& d : kDeckSets) {
    if (d.set == set) return &d;
  }
  return nullptr;
}

QString ElementId(const DeckSet& d, int suit, int rank) {
  return d.naming == Naming::Gnome ? QString("%1_%2").arg(kSvgSuits[suit], kSvgRanks[rank])
                                   : QString("%1_%2").arg(kSvgRanks[rank], kSvgSuits[suit]);
}

bool Drawn(const DeckSet& d, int rank) {
  if (d.own == Own::All) return true;
  if (rank >= 2 && rank <= 4) return true;  // jack, queen, king
  return rank == 5 && d.own == Own::CourtsAndAces;
}

// A face counts as drawn when a fair share of it is neither transparent nor white.
bool LooksDrawn(const QImage& image) {
  int inked = 0;
  for (int y = 0; y < image.height(); y += 2) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); x += 2) {
      const QRgb c = line[x];
      if (qAlpha(c) > 128 && (qRed(c) < 200 || qGreen(c) < 200 || qBlue(c) < 200)) ++inked;
    }
  }
  return inked * 4 * 50 > image.width() * image.height();  // more than 2 %
}

QImage Render(QSvgRenderer& svg, const QString& id, int w, int h) {
  QImage image = NewImage(w, h);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  svg.render(&p, id, QRectF(0, 0, w, h));
  return image;
}

QColor SignColour(int suit, bool fourColour) {
  if (fourColour && suit == 1) return QColor(20, 80, 200);
  if (fourColour && suit == 2) return QColor(20, 130, 40);
  return suit < 2 ? QColor(210, 20, 30) : QColor(20, 20, 20);
}

// 20 x 20 (and 40 x 40) on the light grey that the program treats as transparent.
QImage SuitSign(int suit, int size, const QColor& colour) {
  QImage image = NewImage(size, size, QColor(192, 192, 192));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double m = size * 0.08;
  p.translate(m, m);
  p.scale(size - 2 * m, size - 2 * m);
  p.fillPath(SuitPath(suit), colour);
  p.end();
  return image.convertToFormat(QImage::Format_RGB32);
}

void MakeSet(PackageFiles& out, const DeckSet& d, const QString& path) {
  QSvgRenderer svg(path);
  if (!svg.isValid()) return out.Fail("cannot read " + path);
  const QString suffix = QString::fromLatin1(belvane::CardSetSuffix(d.set));
  const bool wide = belvane::IsWideFaced(d.set);
  const int bigW = wide ? 146 : 126, bigH = 198;
  for (int rank = 0; rank < 6; ++rank) {
    if (!Drawn(d, rank)) continue;
    for (int suit = 0; suit < 4; ++suit) {
      const QString id = ElementId(d, suit, rank);
      if (!svg.elementExists(id)) return out.Fail(path + " has no " + id);
      const QString code = QString::fromLatin1(belvane::kSuitPicturePrefixes[suit]) +
                           QString::fromLatin1(belvane::kRankPictureParts[rank]);
      const QImage big = Render(svg, id, bigW, bigH);
      if (!LooksDrawn(big)) return out.Fail(path + ": " + id + " renders blank");
      out.Png(code + suffix + "B", big);
      out.Png(code + suffix, Render(svg, id, kNormalW, kNormalH));
    }
  }
  if (belvane::SuitSignOwner(d.set) == d.set) {
    for (int suit = 0; suit < 4; ++suit) {
      const QString name = QString::fromLatin1(belvane::kSuitSignNames[suit]) + suffix;
      out.Png(name, SuitSign(suit, kSignNormal, SignColour(suit, d.fourColour)));
      out.Png(name + "B", SuitSign(suit, kSignBig, SignColour(suit, d.fourColour)));
    }
  }
}

// Our own designs: the cards the set shows as its own (borrowed ones come from the lender),
// as pictures at both sizes and as the SVG the table renders at the size it needs.
void MakeOwnSet(PackageFiles& out, const artgen::OwnDeckStyle& style) {
  const QString suffix = QString::fromLatin1(belvane::CardSetSuffix(style.set));
  const bool wide = belvane::IsWideFaced(style.set);
  const int bigW = wide ? 146 : 126, bigH = 198;
  for (int rank = 0; rank < 6; ++rank) {
    for (int suit = 0; suit < 4; ++suit) {
      const QString code = QString::fromLatin1(belvane::kSuitPicturePrefixes[suit]) +
                           QString::fromLatin1(belvane::kRankPictureParts[rank]);
      if (belvane::CardFaceOwner(code.toStdString(), style.set) != style.set) continue;
      out.Png(code + suffix + "B", artgen::OwnCardImage(style, suit, rank, bigW, bigH));
      // Drawn at four times the size and scaled down: hairlines stay even at 69 x 94.
      out.Png(code + suffix, artgen::OwnCardImage(style, suit, rank, kNormalW * 4, kNormalH * 4)
                                 .scaled(kNormalW, kNormalH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
      out.Data(code + suffix + belvane::kVectorPictureSuffix, "svg", artgen::OwnCardSvg(style, suit, rank, bigW, bigH));
    }
  }
  for (int suit = 0; suit < 4; ++suit) {
    const QString name = QString::fromLatin1(belvane::kSuitSignNames[suit]) + suffix;
    out.Png(name, SuitSign(suit, kSignNormal, style.ink[std::size_t(suit)]));
    out.Png(name + "B", SuitSign(suit, kSignBig, style.ink[std::size_t(suit)]));
  }
}

}  // namespace

QString CardSetSource(int cardSet) {
  if (const artgen::OwnDeckStyle* own = artgen::OwnDeck(cardSet))
    return QStringLiteral("our own design (%1)").arg(QString::fromLatin1(own->design));
  const DeckSet* d = FindSet(cardSet);
  return d ? QString::fromLatin1(d->deck) : QString();
}

bool MakeCardFaces(PackageFiles& out, const QString& shareDir, int firstSet, int lastSet) {
  std::vector<std::function<void()>> jobs;
  for (const DeckSet& d : kDeckSets) {
    if (d.set < firstSet || d.set > lastSet) continue;
    const QString path = shareDir + "/" + d.deck;
    if (d.own != Own::All) {
      // A set drawing only some of its cards needs the set it borrows the others from.
      const DeckSet* lender = FindSet(belvane::CardFaceOwner("Ch09", d.set));
      if (!lender || !QFileInfo::exists(shareDir + "/" + lender->deck)) {
        std::fprintf(stderr, "packgen: card set %d is left out with its lender\n", d.set);
        continue;
      }
    }
    if (!QFileInfo::exists(path)) {
      std::fprintf(stderr, "packgen: %s is not installed; card set %d is left out\n",
                   qPrintable(path), d.set);
      continue;
    }
    jobs.push_back([&out, &d, path] { MakeSet(out, d, path); });
  }
  RunParallel(jobs);
  // Our own sets are quick to draw; their text outlines stay on this thread.
  for (int set : artgen::OwnDeckSets()) {
    if (set >= firstSet && set <= lastSet) MakeOwnSet(out, *artgen::OwnDeck(set));
  }
  return out.Ok();
}

}  // namespace packgen
