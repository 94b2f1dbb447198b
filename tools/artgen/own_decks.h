// Our own card designs: a four-colour deck, a large-index deck and their variants, drawn as
// vectors at any size. They fill the card-set numbers that no free deck covers.
#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <array>

class QPainter;

namespace artgen {

enum class CourtFrame { Plain, Gilded, Shield };

struct OwnDeckStyle {
  int set;
  const char* design;           // for the listings
  std::array<QColor, 4> ink;    // hearts, diamonds, clubs, spades
  bool largeIndex;              // corner index about twice the usual height
  QColor ground;                // the card's face
  QColor courtField;            // behind the court figures
  CourtFrame frame;
};

// The style of an own set, or null for sets that come from a free deck.
const OwnDeckStyle* OwnDeck(int cardSet);
// The sets drawn by our own code, in order.
std::array<int, 11> OwnDeckSets();

// Draws the card (suit 0..3 hearts, diamonds, clubs, spades; rank 0..5 nine, ten, jack, queen,
// king, ace) into box; everything scales with the box.
void DrawOwnCard(QPainter& p, const OwnDeckStyle& style, int suit, int rank, const QRectF& box);
QImage OwnCardImage(const OwnDeckStyle& style, int suit, int rank, int width, int height);
// The same card as an SVG document of width x height user units.
QByteArray OwnCardSvg(const OwnDeckStyle& style, int suit, int rank, int width, int height);

}  // namespace artgen
