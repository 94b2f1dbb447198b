// One step of a copy whose own seat is played by the computer: the headless LAN player and
// the tests drive a table with it.
#pragma once

#include "engine/engine.h"

namespace belvane::lan {

// Plays a computer card that is due, else presses the table's main button when this copy may
// (continue, "To Begin", collect, score the deal, next round, sum up the game). True when it
// did something. The engine must have a chooser and SetSeat4Computer(true).
bool AutoStep(TEngine& engine);

// True once the game has been summed up on this copy (or broken off).
bool AutoDone(const TEngine& engine);

}  // namespace belvane::lan
