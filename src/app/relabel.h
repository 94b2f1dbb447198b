// ReLabel and the language change. The main window's part of ReLabel is the main window's
// own; the options dialog's part is TFormOptions::ReLabel. This joins them in the order the
// language change needs.
#pragma once

#include <functional>

#include "app/settings.h"

namespace belvane {

enum class ReLabelScope { MainWindow, MainWindowAndOptions };

// The main window's part first, then (with the options scope and an options part) the
// options dialog's.
void ReLabel(ReLabelScope scope, const std::function<void()>& mainWindowPart,
             const std::function<void()>& optionsPart);

// The language list's choice: Language = `language` (0..9; others refused, false), the word
// tables switch, then ReLabel with the options dialog and the main window (whose part also
// redraws the menu's language pictures). The file keeps the old language until the settings
// are saved.
bool ChangeLanguage(Settings& s, int language, const std::function<void()>& mainWindowPart,
                    const std::function<void()>& optionsPart);

}  // namespace belvane
