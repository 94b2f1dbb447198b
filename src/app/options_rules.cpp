// The options dialog's rules; no widgets here.
#include "app/options_rules.h"

#include <algorithm>

#include "app/card_sizes.h"

namespace belvane {
namespace {

struct SizeNeed {
  int windowSize;
  int width;
  int height;
};
// A size needs both the width and the height: a 1366 x 768 screen gets 1, 2 and 3, since 768 is
// below 870.
constexpr std::array<SizeNeed, 3> kScreenNeeds{{{3, 990, 670}, {4, 1290, 870}, {5, 1520, 1020}}};

// Icon tick by GameSpeed 1..6.
constexpr std::array<int, 6> kSpeedIconMs{110, 95, 80, 65, 40, 25};

}  // namespace

std::vector<int> WindowSizesForScreen(int screenWidth, int screenHeight) {
  // Sizes 1 and 2 are offered on any screen.
  std::vector<int> sizes{1, 2};
  for (const SizeNeed& need : kScreenNeeds)
    if (screenWidth >= need.width && screenHeight >= need.height) sizes.push_back(need.windowSize);
  return sizes;
}

bool ChooseWindowSize(Settings& s, int windowSize) {
  if (windowSize < 1 || windowSize > 5) return false;
  s.WindowSize = static_cast<std::uint8_t>(windowSize);
  // Leaving size 1 turns GIF saving off; returning to size 1 does not turn it back on.
  if (windowSize != 1) s.SaveGamesAsGif = false;
  return true;
}

bool IsRandomBackSet(int deckBack) { return deckBack >= 8 && deckBack <= 11; }

BackModificationChoices EnabledModifications(int deckBack) {
  // The random sets allow only Random; every other set allows ChangeDecks and AlwaysOne.
  if (IsRandomBackSet(deckBack)) return {false, false, true};
  return {true, true, false};
}

BackModification ShownModification(int deckBack, bool deckBackFixed) {
  if (IsRandomBackSet(deckBack)) return BackModification::Random;
  // For the other sets DeckBackFixed chooses between the two; for a random set it is ignored.
  return deckBackFixed ? BackModification::AlwaysOne : BackModification::ChangeDecks;
}

bool ChooseBackSet(Settings& s, int deckBack) {
  if (deckBack < 0 || deckBack >= kBackSets) return false;
  s.DeckBack = static_cast<std::uint8_t>(deckBack);
  // A random set is never fixed; choosing any other set keeps the previous flag.
  if (IsRandomBackSet(deckBack)) s.DeckBackFixed = false;
  return true;
}

bool ChooseModification(Settings& s, BackModification m) {
  const BackModificationChoices allowed = EnabledModifications(s.DeckBack);
  const bool ok = (m == BackModification::ChangeDecks && allowed.changeDecks) ||
                  (m == BackModification::AlwaysOne && allowed.alwaysOne) ||
                  (m == BackModification::Random && allowed.random);
  // ChangeDecks and Random both store false; Random is told apart by the back set, not by the
  // flag.
  if (ok) s.DeckBackFixed = m == BackModification::AlwaysOne;
  return ok;
}

int DialogDesignItem(const Settings& s) {
  // Picture dialogs win over DialogStyle, which is left unchanged.
  if (s.PictureDialogs) return 3;
  switch (s.DialogStyle) {
    case 1: return 1;
    case 3: return 2;
    // Style 2 and any style other than 1 or 3 show as item 0.
    default: return 0;
  }
}

void ApplyDialogDesignItem(Settings& s, int item) {
  constexpr std::array<std::uint8_t, 3> kStyles{2, 1, 3};
  // Item 3 only turns picture dialogs on and leaves DialogStyle as it was.
  if (item == 3) {
    s.PictureDialogs = true;
    return;
  }
  s.PictureDialogs = false;
  // Items out of range are clamped: -1 acts as 0 (style 2) and 7 acts as 2 (style 3).
  s.DialogStyle = kStyles[static_cast<std::size_t>(std::clamp(item, 0, 2))];
}

bool DesignNeedsWindowGraphics(const Settings& s) {
  // Table design 1, or any dialog item from 1 to 3.
  return s.TableDesign == 1 || DialogDesignItem(s) != 0;
}

void ResetDesigns(Settings& s) {
  s.PictureDialogs = false;
  s.DialogStyle = 2;
  s.MenuDesign = 0;
  s.TableDesign = 0;
}

std::string& FontName(Settings& s, FontRole role) {
  switch (role) {
    case FontRole::Decor: return s.FontDecor;
    case FontRole::Serif: return s.FontSerif;
    case FontRole::Fixed: return s.FontFixed;
    // Conew leaves the switch for the return below, so every role yields a reference.
    case FontRole::Conew: break;
  }
  return s.FontConew;
}

std::int32_t& FontScale(Settings& s, FontRole role) {
  switch (role) {
    case FontRole::Decor: return s.ScaleDecor;
    case FontRole::Serif: return s.ScaleSerif;
    case FontRole::Fixed: return s.ScaleFixed;
    case FontRole::Conew: break;
  }
  return s.ScaleConew;
}

bool SetFontScale(Settings& s, FontRole role, int percent) {
  if (percent < kMinFontScale || percent > kMaxFontScale) return false;
  // Writes through the reference that FontScale returns.
  FontScale(s, role) = percent;
  return true;
}

void ResetFonts(Settings& s) {
  // A default-constructed Settings supplies the fresh-installation values.
  Settings fresh;
  for (FontRole role : kFontRoles) {
    FontName(s, role) = FontName(fresh, role);
    FontScale(s, role) = FontScale(fresh, role);
  }
}

void ResetFontNames(Settings& s) {
  Settings fresh;
  for (FontRole role : kFontRoles) FontName(s, role) = FontName(fresh, role);
}

bool SetFrameDelay(Settings& s, int ms) {
  if (ms < kMinFrameDelay || ms > kMaxFrameDelay) return false;
  s.GifFrameDelay = ms;
  return true;
}

std::string SpeedButtonCaption(const std::string& speedWord, int gameSpeed) {
  // "Speed" with speed 4 gives "Speed=4".
  return speedWord + "=" + std::to_string(gameSpeed);
}

int SpeedIconIntervalMs(int gameSpeed) {
  // Out-of-range speeds take the nearest entry: 0 gives 110 ms, 9 gives 25 ms, and speed 3 gives
  // 80 ms.
  return kSpeedIconMs[static_cast<std::size_t>(std::clamp(gameSpeed, 1, 6) - 1)];
}

}  // namespace belvane
