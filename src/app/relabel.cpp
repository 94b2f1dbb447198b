// The language change across the main window and the options dialog.
#include "app/relabel.h"

#include "app/words.h"

namespace belvane {

// The options part runs only in the MainWindowAndOptions scope and only when it is non-empty; the
// main window's part always runs first.
void ReLabel(ReLabelScope scope, const std::function<void()>& mainWindowPart,
             const std::function<void()>& optionsPart) {
  if (mainWindowPart) mainWindowPart();
  if (scope == ReLabelScope::MainWindowAndOptions && optionsPart) optionsPart();
}

bool ChangeLanguage(Settings& s, int language, const std::function<void()>& mainWindowPart,
                    const std::function<void()>& optionsPart) {
  // A refused value changes nothing: not Settings, the word tables or any label.
  if (language < 0 || language > kKorean) return false;
  s.Language = static_cast<std::uint8_t>(language);
  // Switched before ReLabel, so both parts read the new language's words.
  SetLanguage(language);
  ReLabel(ReLabelScope::MainWindowAndOptions, mainWindowPart, optionsPart);
  return true;
}

}  // namespace belvane
