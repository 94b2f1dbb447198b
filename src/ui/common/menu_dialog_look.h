// The common look of the menu side's dialogs: a dark felt background, gold frame lines and
// the decor font, so that they match the menu behind them.
#pragma once

class QWidget;

namespace belvane {

void ApplyDialogLook(QWidget* dialog);

}  // namespace belvane
