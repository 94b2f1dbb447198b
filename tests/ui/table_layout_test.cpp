// Table geometry at the window sizes, the hand fan and its hit-test, and the order of the
// presentation queue.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "ui/table/presentation_queue.h"
#include "ui/table/table_layout.h"

namespace belvane {
namespace {

// Builds a TableScale whose three scale factors all equal `s`, with the size-one flag as the last
// field.
TableScale Fixed(int w, int h, double s, bool sizeOne) { return TableScale{w, h, s, s, s, sizeOne}; }

// Each expected list holds card left edges relative to the area; in the overlapping cases the step
// is (areaWidth − cardWidth) / 5 rounded down, e.g. (400 − 71) / 5 = 65.8 gives 65 and (190 − 71)
// / 5 = 23.8 gives 23, while five cards in 400 sit 74 apart, leaving 3-pixel gaps.
TEST(HandFan, StepsAndPlacesFollowTheAreaWidth) {
  struct Case {
    const char* what;
    int areaWidth, cards, cardWidth;
    std::vector<int> lefts;
  };
  const Case cases[] = {
      {"six cards overlap in the bottom hand", 400, 6, 71, {0, 65, 130, 195, 260, 325}},
      {"six cards in a side hand", 190, 6, 71, {0, 23, 46, 69, 92, 115}},
      {"five cards stand side by side", 400, 5, 71, {15, 89, 163, 237, 311}},
      {"one card is centred", 400, 1, 71, {163}},
      {"no cards", 400, 0, 71, {}},
  };
  // Each case streams its description, so a failure names the case.
  for (const Case& c : cases) EXPECT_EQ(HandFan(c.areaWidth, c.cards, c.cardWidth), c.lefts) << c.what;
}

// At size one the layout must reproduce the fixed design rectangles of the 760 x 500 table
// exactly.
TEST(TableLayout, SizeOneMatchesTheDesign) {
  const TableLayout L = LayoutTable(Fixed(760, 500, 1.0, true), 0);
  EXPECT_EQ(L.card, QSize(71, 96));
  EXPECT_EQ(L.hand[4], QRect(180, 400, 400, 96));
  EXPECT_EQ(L.hand[1], QRect(10, 178, 190, 96));
  EXPECT_EQ(L.plate[2], QRect(300, 110, 160, 20));
  EXPECT_EQ(L.board[2], QRect(28, 301, 155, 95));
  EXPECT_EQ(L.centre, QRect(264, 150, 232, 200));
  EXPECT_EQ(L.panel, QRect(590, 10, 120, 150));
  EXPECT_EQ(L.mainButton, QRect(575, 310, 160, 30));
  EXPECT_EQ(L.secondButton, QRect(575, 340, 160, 30));
  EXPECT_EQ(L.trick[1], QPoint(264, 200));
  // The fourth trick card sits 77 pixels right of the first and 50 lower.
  EXPECT_EQ(L.trick[4], QPoint(264 + 77, 250));
  // Seat 1's cards leave one card width past the left edge; seat 4's leave through the bottom edge
  // at the bottom hand's centre, 180 + 329 / 2 = 344 in integer division.
  EXPECT_EQ(L.TrickExit(1), QPoint(-71, 178));
  EXPECT_EQ(L.TrickExit(4), QPoint(180 + (400 - 71) / 2, 500));
}

TEST(TableLayout, FullScreenKeepsProportionsAndCentres) {
  // 1520 x 900: sx 2.0, sy 1.8, s 1.8.
  const TableLayout L = LayoutTable(TableScale{1520, 900, 2.0, 1.8, 1.8, false}, 0);
  // Both sides are scaled by s and rounded: 71 × 1.8 = 127.8 gives 128, 96 × 1.8 = 172.8 gives
  // 173.
  EXPECT_EQ(L.card, QSize(128, 173));
  // The hand keeps its design width times s, 400 × 1.8 = 720, and is centred: (1520 − 720) / 2 =
  // 400.
  EXPECT_EQ(L.hand[4].width(), 720);
  EXPECT_EQ(L.hand[4].height(), 173);
  EXPECT_EQ(L.hand[4].left(), 400);
}

// Card set 30 keeps the height but narrows the width at scales 1.3 and 2.0, while at 1.0 both sets
// give the design's 71 x 96.
TEST(TableLayout, CardSizesByScaleAndFaceWidth) {
  struct Case {
    double s;
    int cardSet;
    QSize card;
  };
  const Case cases[] = {{1.0, 0, {71, 96}}, {1.0, 30, {71, 96}}, {1.3, 5, {92, 125}},
                        {1.3, 30, {79, 125}}, {1.7, 0, {121, 163}}, {2.0, 0, {146, 198}}, {2.0, 30, {126, 198}}};
  for (const Case& c : cases)
    EXPECT_EQ(LayoutTable(Fixed(760, 500, c.s, false), c.cardSet).card, c.card) << c.s << " set " << c.cardSet;
}

TEST(TableLayout, NarrowCardsShiftTheTrickOutsideSizeOne) {
  const TableLayout wide = LayoutTable(Fixed(990, 650, 1.3, false), 0);
  const TableLayout narrow = LayoutTable(Fixed(990, 650, 1.3, false), 30);
  const TableLayout small = LayoutTable(Fixed(760, 500, 1.0, true), 30);
  for (int seat = 1; seat <= 4; ++seat) {
    EXPECT_EQ(narrow.trick[seat].x() - wide.trick[seat].x(), 7) << seat;  // round(5 * 1.3)
    // At size one the narrow set leaves every trick point where set 0 puts it.
    EXPECT_EQ(small.trick[seat], LayoutTable(Fixed(760, 500, 1.0, true), 0).trick[seat]) << seat;
  }
}

TEST(HandHitTest, VisiblePartsOfFannedCards) {
  // These lefts are 0, 65, 130, 195, 260, 325.
  const std::vector<int> lefts = HandFan(400, 6, 71);
  struct Case {
    int x, slot;
  };
  // Card k runs to one pixel before card k + 1; the last card shows its full width.
  for (const Case& c : {Case{0, 1}, Case{64, 1}, Case{65, 2}, Case{324, 5}, Case{325, 6}, Case{395, 6},
                        Case{396, 0}, Case{-1, 0}})
    EXPECT_EQ(HandCardAtX(lefts, 71, c.x), c.slot) << c.x;
  // Offset from the area's edge as the table lays it out, and an empty hand.
  std::vector<int> shifted = lefts;
  for (int& x : shifted) x += 180;
  EXPECT_EQ(HandCardAtX(shifted, 71, 180 + 65), 2);
  // Zero means no card, both past the ends and for an empty hand.
  EXPECT_EQ(HandCardAtX({}, 71, 0), 0);
  // Four cards standing apart: each reaches the next card's edge.
  const std::vector<int> apart{100, 130, 160, 190};
  // The last card covers 190 through 260, its left plus 71 − 1; 99 and 261 fall outside and give
  // 0.
  for (const Case& c : {Case{99, 0}, Case{100, 1}, Case{129, 1}, Case{130, 2}, Case{189, 3}, Case{190, 4},
                        Case{260, 4}, Case{261, 0}})
    EXPECT_EQ(HandCardAtX(apart, 71, c.x), c.slot) << c.x;
}

// The queue needs an event loop for its timers.
int argc = 1;
// These live at namespace scope because the application object keeps referring to argc and argv
// while it exists.
char arg0[] = "test";
char* argv[] = {arg0, nullptr};

// Spins the event loop for `ms` milliseconds in slices of at most 5 ms, so queued timers can fire.
void RunFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(PresentationQueue, StepsRunInOrderAndWaitsHoldTheNext) {
  QCoreApplication app(argc, argv);
  PresentationQueue q;
  std::string log;
  int drained = 0;
  QObject::connect(&q, &PresentationQueue::drained, [&] { ++drained; });
  // Each step returns how many milliseconds to wait before the next, or kHold to stop until
  // Resume.
  q.Push([&] { log += 'a'; return 0; });
  q.Push([&] { log += 'b'; return 60; });
  q.Push([&] { log += 'c'; return PresentationQueue::kHold; });
  q.Push([&] { log += 'd'; return 0; });
  EXPECT_EQ(log, "");  // nothing runs inside the reporting call
  EXPECT_TRUE(q.Busy());
  // Within 20 ms 'a' and 'b' have run; 'b' asked for 60 ms, so 'c' is still waiting.
  RunFor(20);
  EXPECT_EQ(log, "ab");
  EXPECT_TRUE(q.Busy());
  // After the 60 ms 'c' runs and holds, so 'd' stays queued.
  RunFor(100);
  EXPECT_EQ(log, "abc");
  EXPECT_TRUE(q.Busy());  // held until resumed
  // Resume runs 'd' within the call itself, which empties the queue and fires drained exactly
  // once.
  q.Resume();
  EXPECT_EQ(log, "abcd");
  EXPECT_FALSE(q.Busy());
  EXPECT_EQ(drained, 1);

  // In instant mode the 5000 ms wait of 'e' is not kept: 'f' follows within 10 ms.
  q.SetInstant(true);
  q.Push([&] { log += 'e'; return 5000; });
  q.Push([&] { log += 'f'; return 0; });
  RunFor(10);
  EXPECT_EQ(log, "abcdef");
  q.Push([&] { log += 'g'; return PresentationQueue::kHold; });
  q.Push([&] { log += 'h'; return 0; });
  RunFor(10);
  // Clear drops 'h', still held behind 'g', and leaves the queue idle.
  q.Clear();
  EXPECT_FALSE(q.Busy());
  EXPECT_EQ(log, "abcdefg");
}

}  // namespace
}  // namespace belvane
