// Table geometry from the design rectangles; pure arithmetic, no painting.
#include "ui/table/table_layout.h"

#include <cmath>

#include "app/card_sizes.h"

namespace belvane {

namespace {
// std::lround rounds halves away from zero, e.g. 2.5 gives 3.
int Round(double v) { return static_cast<int>(std::lround(v)); }

// Corners in design units of the reference table; index 0 of each array below is unused so seats
// and teams index directly.
struct DesignBox {
  int x1, y1, x2, y2;
};
constexpr std::array<DesignBox, 5> kHandBoxes{{{0, 0, 0, 0},
                                               {10, 178, 200, 274},
                                               {285, 8, 475, 104},
                                               {560, 178, 750, 274},
                                               {180, 400, 580, 496}}};
constexpr std::array<DesignBox, 5> kPlateBoxes{{{0, 0, 0, 0},
                                                {25, 278, 185, 300},
                                                {300, 110, 460, 130},
                                                {575, 278, 735, 300},
                                                {300, 375, 460, 395}}};
constexpr std::array<DesignBox, 3> kBoardBoxes{{{0, 0, 0, 0}, {28, 80, 183, 175}, {28, 301, 183, 396}}};
constexpr DesignBox kCentreBox{264, 150, 264 + 232, 150 + 200};
constexpr DesignBox kPanelBox{590, 10, 590 + 120, 10 + 150};
// Trick card offsets from the centre's top-left, in design units, per seat.
constexpr std::array<QPoint, 5> kTrickPlaces{{{0, 0}, {0, 50}, {77, 0}, {154, 50}, {77, 100}}};
}  // namespace

// Sizes scale by the uniform s; positions by the per-axis sx/sy, then move right or down by half
// of what stretching added, so the box stays centred in its stretched place. With s=1, sx=1.5,
// x1=100, x2=200: w=100, left=150+25=175, centre 225=1.5*150.
QRect DesignRect(const TableScale& t, int x1, int y1, int x2, int y2) {
  const int w = Round(t.s * (x2 - x1));
  const int h = Round(t.s * (y2 - y1));
  const int left = Round(t.sx * x1) + Round((t.sx - t.s) * (x2 - x1) / 2.0);
  const int top = Round(t.sy * y1) + Round((t.sy - t.s) * (y2 - y1) / 2.0);
  return {left, top, w, h};
}

// Lefts are relative to the area. When each card fits with a 3-pixel gap (h=width+3) the row is
// centred; otherwise cards overlap evenly from 0 to areaWidth-h. Area 400, n=5, width 71: h=74,
// lefts 15, 89, 163, 237, 311. Area 200: step=(200-74)/4=31, lefts 0, 31, 62, 93, 124.
std::vector<int> HandFan(int areaWidth, int n, int cardWidth) {
  std::vector<int> left;
  if (n <= 0) return left;
  left.reserve(static_cast<std::size_t>(n));
  const int h = cardWidth + 3;
  if (static_cast<double>(areaWidth) / n >= h) {
    for (int i = 1; i <= n; ++i) left.push_back(Round(areaWidth / 2.0 - h * n / 2.0 + (i - 1) * h));
  } else {
    // A single card reaches here only when the area is narrower than h; step 0 puts it at 0.
    const int step = n > 1 ? (areaWidth - h) / (n - 1) : 0;
    for (int i = 1; i <= n; ++i) left.push_back((i - 1) * step);
  }
  return left;
}

// Returns the 1-based card whose visible strip holds x: a strip ends one pixel before the next
// card's left, the last card spans its full width, and a miss gives 0.
int HandCardAtX(const std::vector<int>& lefts, int cardWidth, int x) {
  const int n = static_cast<int>(lefts.size());
  for (int k = 1; k <= n; ++k) {
    const int left = lefts[static_cast<std::size_t>(k - 1)];
    const int right = k < n ? lefts[static_cast<std::size_t>(k)] - 1 : left + cardWidth - 1;
    if (x >= left && x <= right) return k;
  }
  return 0;
}

TableLayout LayoutTable(const TableScale& t, int cardSet) {
  TableLayout L;
  L.scale = t;
  const bool wide = IsWideFaced(cardSet);
  const CardDimensions card = CardDimensionsFor(t.s, wide);
  L.card = QSize(card.width, card.height);
  for (int seat = 1; seat <= 4; ++seat) {
    const DesignBox& b = kHandBoxes[static_cast<std::size_t>(seat)];
    QRect r = DesignRect(t, b.x1, b.y1, b.x2, b.y2);
    r.setHeight(L.card.height());  // a hand area is exactly one card high
    L.hand[static_cast<std::size_t>(seat)] = r;
    const DesignBox& p = kPlateBoxes[static_cast<std::size_t>(seat)];
    L.plate[static_cast<std::size_t>(seat)] = DesignRect(t, p.x1, p.y1, p.x2, p.y2);
  }
  for (int team = 1; team <= 2; ++team) {
    const DesignBox& b = kBoardBoxes[static_cast<std::size_t>(team)];
    L.board[static_cast<std::size_t>(team)] = DesignRect(t, b.x1, b.y1, b.x2, b.y2);
  }
  L.centre = DesignRect(t, kCentreBox.x1, kCentreBox.y1, kCentreBox.x2, kCentreBox.y2);
  L.panel = DesignRect(t, kPanelBox.x1, kPanelBox.y1, kPanelBox.x2, kPanelBox.y2);
  // Button width follows the horizontal scale, height the uniform one.
  const int bw = Round(160 * t.sx);
  const int bh = Round(30 * t.s);
  L.mainButton = QRect(Round(575 * t.sx), Round(310 * t.sy), bw, bh);
  L.secondButton = QRect(Round(575 * t.sx), Round(340 * t.sy), bw, bh);
  // Card sets that are not wide-faced move the trick places 5 design units right unless t.sizeOne
  // is set.
  const int shift = (!wide && !t.sizeOne) ? 5 : 0;
  for (int seat = 1; seat <= 4; ++seat) {
    const QPoint d = kTrickPlaces[static_cast<std::size_t>(seat)];
    L.trick[static_cast<std::size_t>(seat)] =
        L.centre.topLeft() + QPoint(Round((d.x() + shift) * t.s), Round(d.y() * t.s));
  }
  return L;
}

QPoint TableLayout::TrickExit(int winner) const {
  // A seat outside 1..4 uses seat 4's hand and falls to the default exit below the client area.
  const QRect& h = hand[static_cast<std::size_t>(winner < 1 || winner > 4 ? 4 : winner)];
  switch (winner) {
    // Each exit lies just off the screen toward the winner's side, e.g. seat 1 leaves one card
    // width left of x=0 at its hand's top.
    case 1: return {-card.width(), h.top()};
    case 2: return {h.left() + (h.width() - card.width()) / 2, -card.height()};
    case 3: return {scale.clientWidth + card.width(), h.top()};
    default: return {h.left() + (h.width() - card.width()) / 2, scale.clientHeight};
  }
}

QPoint TableLayout::HandCardPos(int seat, int index, int count) const {
  const QRect& h = hand[static_cast<std::size_t>(seat)];
  // The fan is recomputed on every call; an index outside 1..count returns the hand's top-left.
  const std::vector<int> fan = HandFan(h.width(), count, card.width());
  if (index < 1 || index > count) return h.topLeft();
  return {h.left() + fan[static_cast<std::size_t>(index - 1)], h.top()};
}

}  // namespace belvane
