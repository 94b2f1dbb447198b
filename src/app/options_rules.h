// The options dialog's rules as plain functions over the settings: the window sizes a screen
// allows, the back-modification choices, the window designs, the font roles and the speed
// dialog's icon timing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/settings.h"

namespace belvane {

// WindowSize values listed for a screen of w x h pixels, in list order: 1 and 2 always, 3 from
// 990 x 670, 4 from 1290 x 870, 5 from 1520 x 1020.
std::vector<int> WindowSizesForScreen(int screenWidth, int screenHeight);

// Choosing a window size: sizes other than 1 cannot record games as GIFs. A value outside
// 1..5 is refused (false).
bool ChooseWindowSize(Settings& s, int windowSize);
// The "Save games as GIFs" box is usable only at the small window.
inline bool GifSavingAvailable(const Settings& s) { return s.WindowSize == 1; }

// Back sets 8 to 11 change the back at random; the others may change between deals or stay.
enum class BackModification { ChangeDecks, AlwaysOne, Random };
struct BackModificationChoices {
  bool changeDecks = false;
  bool alwaysOne = false;
  bool random = false;
};
bool IsRandomBackSet(int deckBack);
BackModificationChoices EnabledModifications(int deckBack);
// The choice shown for the settings' back set and DeckBackFixed.
BackModification ShownModification(int deckBack, bool deckBackFixed);
// Choosing a back set (0..12; others refused): the random sets clear DeckBackFixed.
bool ChooseBackSet(Settings& s, int deckBack);
// Choosing a modification the back set allows; a disabled one is refused.
bool ChooseModification(Settings& s, BackModification m);

// "Auxiliary Window Design" items: 0 "Gray aristocratic" (style 2), 1 "Gray concise"
// (style 1), 2 "Gray with red ribbons" (style 3), 3 "Purple" (the picture dialogs).
inline constexpr int kDialogDesignItems = 4;
int DialogDesignItem(const Settings& s);
void ApplyDialogDesignItem(Settings& s, int item);
// The purple table and every dialog design but the first need the window-graphics package.
bool DesignNeedsWindowGraphics(const Settings& s);
// All three design lists back to their first item, and no picture dialogs.
void ResetDesigns(Settings& s);
// Both purple designs leave no use for the background lists.
inline bool BackgroundListsEnabled(const Settings& s) {
  return !(s.MenuDesign == 1 && s.TableDesign == 1);
}

// Font roles in the list's order: "Large font" (decor), "Small font" (serif),
// "Special font" + " 1" (fixed), "Special font" + " 2" (conew).
inline constexpr std::array<FontRole, 4> kFontRoles{FontRole::Decor, FontRole::Serif,
                                                    FontRole::Fixed, FontRole::Conew};
std::string& FontName(Settings& s, FontRole role);
std::int32_t& FontScale(Settings& s, FontRole role);
inline constexpr int kMinFontScale = 50;
inline constexpr int kMaxFontScale = 150;
// A percent outside 50..150 is ignored (false).
bool SetFontScale(Settings& s, FontRole role, int percent);
// "Default": the four font names and percents of a fresh installation.
void ResetFonts(Settings& s);
// At every start: the four font names back to their defaults, their percents kept.
void ResetFontNames(Settings& s);

inline constexpr int kMinFrameDelay = 10;
inline constexpr int kMaxFrameDelay = 5000;
bool SetFrameDelay(Settings& s, int ms);

// The speed button's caption: "Speed" + "=" + GameSpeed.
std::string SpeedButtonCaption(const std::string& speedWord, int gameSpeed);
// The speed dialog's animated icon: one of its ten frames per tick, faster at higher speed.
int SpeedIconIntervalMs(int gameSpeed);
inline constexpr int kSpeedIconFrames = 10;

// The four cards of the card-set preview, left to right.
inline constexpr std::array<const char*, 4> kPreviewCards{"Kr2J", "Bu3Q", "Ch4K", "Pi5A"};
// The preview's card places: 71 x 96 at x = 0, 63, 126, 189.
inline constexpr std::array<int, 4> kPreviewX{0, 63, 126, 189};
inline constexpr int kPreviewCardWidth = 71;
inline constexpr int kPreviewCardHeight = 96;

}  // namespace belvane
