// The one place where the menu side looks pictures and resources up by name, with a drawn
// stand-in when a picture is missing, so that a screen never shows a hole.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QSize>
#include <vector>

namespace belvane {

// The named picture; a null image when it is not available.
QImage MenuImage(const QString& name);

// The frames of a named frame strip (laid out side by side or one below the other);
// `expected` is the frame count used when the picture does not carry it.
std::vector<QImage> MenuFrames(const QString& name, int expected);

// The named raw resource (the "MidiSong" tune); empty when it is not available.
QByteArray MenuResource(const QString& name);

// `image` smoothly scaled to `size` as a pixmap (null image gives a null pixmap).
QPixmap ScaledPixmap(const QImage& image, const QSize& size);

// Fonts standing in for the names the settings store ("Comic Sans MS", "Arial", fixed).
QString DecorFontFamily();
QString SansFontFamily();
QString FixedFontFamily();

}  // namespace belvane
