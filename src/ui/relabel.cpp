// The language change across the main window and the options dialog.
#include "ui/relabel.h"

#include "app/words.h"
#include "ui/options_dialog.h"

namespace belvane {

// Runs the main window's relabel callback first, then the options dialog's own ReLabel when the
// scope covers the options and a dialog is given; ChangeLanguage stores and sets the language
// before relabelling both.
void ReLabel(ReLabelScope scope, const std::function<void()>& mainWindowPart, TFormOptions* options) {
  if (mainWindowPart) mainWindowPart();
  if (scope == ReLabelScope::MainWindowAndOptions && options) options->ReLabel();
}

bool ChangeLanguage(Settings& s, int language, const std::function<void()>& mainWindowPart,
                    TFormOptions* options) {
  // A number past kKorean is refused and nothing changes.
  if (language < 0 || language > kKorean) return false;
  s.Language = static_cast<std::uint8_t>(language);
  SetLanguage(language);
  ReLabel(ReLabelScope::MainWindowAndOptions, mainWindowPart, options);
  return true;
}

}  // namespace belvane
