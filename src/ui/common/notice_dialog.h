// The modal "Attention" notice used by many windows.
#pragma once

#include <QString>

class QWidget;

namespace belvane {

// Lines are separated by "\n"; at most three are shown and empty ones are hidden. The third
// line is underlined; when it is an http or https address it opens in the browser on a click.
void ShowNotice(QWidget* parent, const QString& text);

}  // namespace belvane
