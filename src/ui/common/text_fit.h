// Texts fitted to their places: every language's words measured with the font they are drawn
// in, the font made smaller until they fit, never cut.
#pragma once

#include <QFont>
#include <QSize>
#include <QString>

namespace belvane {

// The widest line of `text` (lines split at "\n") in `font`, and the height of all lines.
QSize TextExtent(const QFont& font, const QString& text);

// `font`, made smaller step by step (to `minPixels` at the least) until `text` fits `room`.
QFont FitFont(QFont font, const QString& text, QSize room, int minPixels = 7);

}  // namespace belvane
