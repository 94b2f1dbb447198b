// Free fonts standing in for the font names the settings file stores.
#pragma once

namespace belvane {

// Makes QFont resolve "Comic Sans MS", "Courier New", "FixedSys", "Arial" and "Times New Roman"
// to the free families installed with the game (Comic Neue, Liberation, DejaVu).
void InstallFontStandIns();

}  // namespace belvane
