// Seat maps between absolute (shared) seats and this copy's local seats.
#include <array>

#include "engine/engine.h"

namespace belvane {

namespace {
// kLocalOfAbsolute[ownSeat][absolute]; a game against the computer maps as ownSeat 1.
constexpr std::array<std::array<int, 5>, 5> kLocalOfAbsolute{{
    {0, 0, 0, 0, 0},
    {0, 4, 2, 1, 3},
    {0, 2, 4, 3, 1},
    {0, 3, 1, 4, 2},
    {0, 1, 3, 2, 4},
}};
}  // namespace

int LocalSeatOfAbsolute(int ownSeat, int absolute) {
  if (ownSeat == 0) ownSeat = 1;
  if (ownSeat < 1 || ownSeat > 4 || absolute < 1 || absolute > 4) return 0;
  return kLocalOfAbsolute[static_cast<std::size_t>(ownSeat)][static_cast<std::size_t>(absolute)];
}

int AbsoluteSeatOfLocal(int ownSeat, int local) {
  for (int a = 1; a <= 4; ++a)
    if (LocalSeatOfAbsolute(ownSeat, a) == local) return a;
  return 0;
}

}  // namespace belvane
