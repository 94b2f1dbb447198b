// The program's built-in pictures, sounds and menu tune, looked up by name. Names are those the
// game's windows use ("Ch09", "FonG", "SPBlue", "WOpenFo", "MidiSong"); data/ASSETS.md lists
// them all with their sizes.
#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace belvane {

// Size variants of one picture share the picture: "Ch09B", the card backs with "B" or "U" and
// the suit signs' big "B" names resolve to the drawn picture when no own variant exists.
bool HasPicture(const QString& name);

// The named picture at `size` (smoothly scaled, aspect not kept), or at its own size when
// `size` is empty; a null pixmap for an unknown name. Results are cached per (name, size);
// like every QPixmap use, call from the user-interface thread only.
QPixmap LoadPicture(const QString& name, QSize size = {});

// A picture drawn in code (a stand-in, a flag) at `size`, kept in the same cache under
// `name`; `draw` runs only on a miss.
QPixmap DrawnPicture(const QString& name, QSize size, const std::function<QPixmap()>& draw);

// Pictures drawn in vectors (card faces and backs, boards, plates, frames) also keep their SVG
// source: LoadPicture renders those at the size asked for, so a caller that asks for device
// pixels gets a crisp picture on any screen.
bool HasVectorPicture(const QString& name);
// The SVG bytes of a picture ("" when it has none), and any SVG rendered at `size`.
QByteArray LoadVectorPicture(const QString& name);
QImage RenderSvg(const QByteArray& svg, QSize size);

// The unscaled picture as an image, for callers that change its pixels (caption recolouring).
QImage LoadPictureImage(const QString& name);

// Animations are stored as horizontal strips of equal frames: "GifMenu1", "GifMenu2",
// "GEndBest", "GEndGood", "GEndBads" and the candle flames "GFlame". 1 for a still picture,
// 0 for an unknown name.
int PictureFrames(const QString& name);
// Frame `frame` (0-based) of a strip at `size` (its own frame size when empty); cached.
QPixmap LoadFrame(const QString& name, int frame, QSize size = {});

// Sound effects are WAV data.
bool HasSound(const QString& name);
QByteArray LoadSound(const QString& name);
// A "qrc:" address of the sound for players that take a URL (QSoundEffect); empty when unknown.
QUrl SoundUrl(const QString& name);

// The menu tune "MidiSong" as Standard MIDI File bytes; empty when unknown.
QByteArray LoadMusic(const QString& name);

QStringList PictureNames();
QStringList SoundNames();

// Empties the picture cache (after a window-size change, for example).
void ClearPictureCache();

}  // namespace belvane
