// Recolouring of the caption and club emblem pictures for CaptionColour 1..7.
#pragma once

#include <QImage>
#include <QRgb>

namespace belvane {

inline constexpr int kCaptionColours = 7;

// One pixel for CaptionColour `colour` (1 and out-of-range values leave it unchanged).
QRgb RecolourPixel(QRgb pixel, int colour);

// The picture with every pixel changed; alpha is kept.
QImage RecolourCaption(const QImage& image, int colour);

// 1..7, then back to 1.
constexpr int NextCaptionColour(int colour) { return colour >= kCaptionColours || colour < 1 ? 1 : colour + 1; }

}  // namespace belvane
