// The modal "Attention" notice used by many windows.
#pragma once

#include <QString>

class QWidget;

namespace belvane {

// Lines are separated by "\n"; at most three are shown and empty ones are hidden. The third
// line is underlined and opens in the browser on a click (it is a web address).
void ShowNotice(QWidget* parent, const QString& text);

}  // namespace belvane
