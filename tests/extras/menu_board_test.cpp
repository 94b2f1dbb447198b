// Information board: values with units and the digit places.
#include <gtest/gtest.h>

#include "extras/menu_board.h"

namespace belvane {
namespace {

// Values are shown as the whole part and a unit letter for each factor of 1000, with the fraction
// dropped: 1500 gives "1" K, 999999 gives "999" K, 2500000000 gives "2" G. The sign is kept, so
// -1500 gives "-1" K.
TEST(MenuBoard, ValuesAndUnits) {
  struct Case {
    long long value;
    const char* digits;
    const char* unit;
  };
  const Case cases[] = {{0, "0", ""},          {999, "999", ""},        {1000, "1", "K"},
                        {1500, "1", "K"},      {999999, "999", "K"},    {1500000, "1", "M"},
                        {2500000000, "2", "G"}, {-5, "-5", ""},          {-1500, "-1", "K"}};
  for (const Case& c : cases) {
    const BoardValue v = FormatBoardValue(c.value);
    EXPECT_EQ(v.digits, c.digits) << c.value;
    EXPECT_EQ(v.unit, c.unit) << c.value;
  }
}

// Design 2 has two digit places, the second at x = 58. Design 5's first place is 12 wide, and
// design 7 has a digit set but no digit places.
TEST(MenuBoard, DesignsAndDigitPlaces) {
  EXPECT_EQ(BoardDesign(7), 1);  // 10:07:01 shows design 1
  EXPECT_EQ(BoardDesign(8), 2);
  EXPECT_EQ(BoardDesign(6), 7);
  EXPECT_EQ(BoardDigitSet(1), "GRClock");
  EXPECT_EQ(BoardDigitSet(7), "GNClock");
  EXPECT_EQ(BoardDigitPlaces(2).size(), 2u);
  EXPECT_EQ(BoardDigitPlaces(2)[1].x, 58);
  EXPECT_EQ(BoardDigitPlaces(5)[0].width, 12);
  EXPECT_TRUE(BoardDigitPlaces(7).empty());
}

}  // namespace
}  // namespace belvane
