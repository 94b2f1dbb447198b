// Painted widgets that act as buttons (the menu's round icons), shown to screen readers as push
// buttons: role Button, the widget's accessible name and description, and a press action that
// calls the widget's invokable Press().
#pragma once

class QWidget;

namespace belvane {

void MarkAccessibleButton(QWidget* widget);

}  // namespace belvane
