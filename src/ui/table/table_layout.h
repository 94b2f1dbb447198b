// Where everything on the game table sits: the 760 x 500 design rectangles turned into
// pixels for the current window scale, the card size and the fan of a hand.
#pragma once

#include <array>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QSize>

namespace belvane {

struct TableScale {
  int clientWidth = 760;
  int clientHeight = 500;
  double sx = 1.0;
  double sy = 1.0;
  double s = 1.0;
  bool sizeOne = true;  // table size setting 1 (the small pictures, no narrow-card shift)
};

// The rectangle rule: size s-scaled, centred where the stretched rectangle would be.
QRect DesignRect(const TableScale& t, int x1, int y1, int x2, int y2);

// Left edges (relative to the hand area) of n cards of width w in an area `areaWidth` wide.
std::vector<int> HandFan(int areaWidth, int n, int cardWidth);

// Card 1..n of a hand laid out at `lefts` (HandFan's edges, same origin as x) under
// horizontal position x: each card reaches to the next card's edge, the last shows its
// full width. 0 when none.
int HandCardAtX(const std::vector<int>& lefts, int cardWidth, int x);

struct TableLayout {
  TableScale scale;
  QSize card;
  std::array<QRect, 5> hand{};    // seats 1..4
  std::array<QRect, 5> plate{};   // seats 1..4
  std::array<QRect, 3> board{};   // teams 1..2
  QRect centre;
  QRect panel;
  QRect mainButton;
  QRect secondButton;
  std::array<QPoint, 5> trick{};  // top-left of each seat's table card, in window pixels

  // Where the four table cards fly when `winner` gathers the trick.
  QPoint TrickExit(int winner) const;
  // Window position of card `index` (1-based) of a fan of `count` cards in seat's hand.
  QPoint HandCardPos(int seat, int index, int count) const;
};

TableLayout LayoutTable(const TableScale& t, int cardSet);

}  // namespace belvane
