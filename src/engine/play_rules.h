// The play rules every layer asks rather than re-derives: which card may be played, and which
// card wins the trick.
#pragma once

#include <array>
#include <cstdint>

#include "engine/table_state.h"

namespace belvane {

// True when `slot` of `seat` may not be played now (a trick already led).
bool IsIllegalFor(const TTableState& st, int seat, int slot);

// Trick place 1..4 of the card winning the cards laid so far: the highest trump, else the
// highest card of the led suit; 0 when none qualifies. Empty places never qualify.
int TrickWinnerPosition(const std::array<TCardCode, 5>& cards,
                        const std::array<std::uint8_t, 5>& strengths, std::uint8_t trumpSuit,
                        std::uint8_t ledSuit);

}  // namespace belvane
