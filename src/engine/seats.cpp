// Seat maps between absolute (shared) seats and this copy's local seats.
#include <array>

#include "engine/engine.h"

namespace belvane {

int AbsoluteSeatOfLocal(int ownSeat, int local) {
  for (int a = 1; a <= 4; ++a)
    if (LocalSeatOfAbsolute(ownSeat, a) == local) return a;
  return 0;
}

}  // namespace belvane
