// Information board values and digit places.
#include "extras/menu_board.h"

namespace belvane {

BoardValue FormatBoardValue(long long value) {
  BoardValue out;
  const bool negative = value < 0;
  // Negating in unsigned arithmetic keeps the magnitude of the most negative long long, whose
  // plain negation would overflow.
  unsigned long long v = negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  // Division truncates: 1500 gives "1" with "K", 999999999 gives "999" with "M", and 1000000000
  // gives "1" with "G".
  if (v > 999999999ull) {
    v /= 1000000000ull;
    out.unit = "G";
  } else if (v > 999999ull) {
    v /= 1000000ull;
    out.unit = "M";
  } else if (v > 999ull) {
    v /= 1000ull;
    out.unit = "K";
  }
  out.digits = (negative ? "-" : "") + std::to_string(v);
  return out;
}

std::vector<DigitPlace> BoardDigitPlaces(int length) {
  switch (length) {
    case 1: return {{50, 0}};
    case 2: return {{38, 0}, {58, 0}};
    case 3: return {{29, 0}, {49, 0}, {69, 0}};
    case 4: return {{27, 15}, {42, 15}, {57, 15}, {72, 15}};
    case 5: return {{28, 12}, {40, 12}, {52, 12}, {64, 12}, {76, 12}};
    case 6: return {{15, 9}, {24, 9}, {33, 9}, {42, 9}, {51, 9}, {60, 9}};
    default: return {};
  }
}

std::string BoardDigitSet(int design) {
  static const char* const kSets[8] = {"GNClock", "GRClock", "GAClock", "GGClock", "GYClock", "GVClock", "GLClock", "GNClock"};
  // A design outside 1..7 falls back to the first entry, which names the same set as design 7.
  return kSets[design >= 1 && design <= 7 ? design : 0];
}

}  // namespace belvane
