// The hint balloons of the main menu: a bold title over a text in the decor font at size 9,
// light yellow (255, 255, 225) inside a red border, shown where the pointer rests on a widget
// and gone after 5000 ms, when the pointer leaves or on a click.
#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace belvane {

inline constexpr int kHintBalloonMs = 5000;
inline constexpr int kHintBalloonPointSize = 9;
inline constexpr QColor kHintBalloonBack{255, 255, 225};
inline constexpr QColor kHintBalloonBorder{208, 0, 0};

// Gives `widget` a balloon in place of its plain tooltip, which it keeps as its description
// (screen readers read it). Called again, it changes the texts; with both texts empty the
// widget's plain tooltip shows again.
void SetHintBalloon(QWidget* widget, const QString& title, const QString& text);

// The balloon on the screen now, or nullptr; its title and text are the widget's properties
// "balloonTitle" and "balloonText".
QWidget* VisibleHintBalloon();

}  // namespace belvane
