// The main menu's information board: its seven designs, one a minute, and how a value is
// written with the digit pictures (unit letters K, M, G; digit places by length).
#pragma once

#include <string>
#include <vector>

namespace belvane {

// Design 1..7 shown during `minute`: (minute mod 7) + 1.
inline int BoardDesign(int minute) { return minute % 7 + 1; }

// The digits and unit of a value: above 999 divided by 1000 with "K", above 999999 by a
// million with "M", above 999999999 by a billion with "G"; negative values keep the sign.
struct BoardValue {
  std::string digits;  // "-" for a minus sign
  std::string unit;
};
BoardValue FormatBoardValue(long long value);

// Where the digit pictures go for a value of `length` characters (y is always 15), and the
// size they are drawn at (0 = their own size); nothing for 7 characters or more.
struct DigitPlace {
  int x;
  int width;  // 0: own size
};
std::vector<DigitPlace> BoardDigitPlaces(int length);

// The digit picture set of a design: "GRClock", "GAClock", ... "GNClock".
std::string BoardDigitSet(int design);

}  // namespace belvane
