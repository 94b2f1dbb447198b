// Free fonts standing in for the font names the settings file stores.
#pragma once

namespace belvane {

// Makes QFont resolve "Comic Sans MS", "Courier New", "FixedSys", "Arial" and "Times New Roman"
// to the free families installed with the game (Comic Neue, Liberation, DejaVu) for English.
void InstallFontStandIns();

// The stand-ins for `language` (the word tables' 0..9): where a role's usual family lacks the
// language's script (Comic Neue has no Cyrillic; none of them has Chinese, Japanese or Korean),
// the role gets one family that covers Latin, Cyrillic and that script, so that a text never
// mixes fonts. Call again when the language changes.
void UseFontStandInsFor(int language);

}  // namespace belvane
