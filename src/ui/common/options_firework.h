// The click firework of the salute option: the strip "GTouch" of the window-graphics package
// (30 frames of 100 x 100) played over the 100 x 100 area centred on the mouse pointer.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <vector>

namespace belvane {

inline constexpr int kFireworkFrames = 30;
inline constexpr int kFireworkFrameSize = 100;
inline constexpr int kFireworkFrameMs = 12;

// The frames of "GTouch" from ZelCGraph1.dll; empty when the package or the picture is missing.
std::vector<QImage> FireworkFrames(const QString& programDir);

// Plays the firework centred on `globalCentre` and returns when it has finished (the event loop
// keeps running meanwhile); false, having shown nothing, without the package.
bool PlayClickFirework(const QString& programDir, QPoint globalCentre);

}  // namespace belvane
