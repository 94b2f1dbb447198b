// The click firework: a frameless, click-through window over the pointer that shows one frame
// every 12 ms and then goes, so the screen beneath comes back as it was.
#include "ui/common/options_firework.h"

#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "ui/common/options_look.h"

namespace belvane {
namespace {

// Holds a reference to the frames, not a copy, so the vector must outlive the window.
// PlayClickFirework passes its static one.
class FireworkWindow : public QWidget {
 public:
  explicit FireworkWindow(const std::vector<QImage>& frames)
      : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                             Qt::WindowTransparentForInput),
        frames_(frames) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kFireworkFrameSize, kFireworkFrameSize);
  }
  // repaint rather than update, so the frame shows at once even though the loop around it excludes
  // user input.
  void Show(int frame) {
    frame_ = frame;
    repaint();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Source mode clears the whole window to transparent first, so the previous frame does not
    // show through the new one.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(0, 0, frames_[static_cast<std::size_t>(frame_)]);
  }

 private:
  const std::vector<QImage>& frames_;
  int frame_ = 0;
};

}  // namespace

// Takes up to kFireworkFrames squares of 100×100 from the strip's top row. Example: a 2500-wide
// strip gives 25 frames. A strip smaller than one frame gives none.
std::vector<QImage> FireworkFrames(const QString& programDir) {
  const QImage strip = WindowGraphic("GTouch", programDir);
  std::vector<QImage> frames;
  if (strip.width() < kFireworkFrameSize || strip.height() < kFireworkFrameSize) return frames;
  const int count = std::min(kFireworkFrames, strip.width() / kFireworkFrameSize);
  for (int i = 0; i < count; ++i)
    frames.push_back(strip.copy(i * kFireworkFrameSize, 0, kFireworkFrameSize, kFireworkFrameSize));
  return frames;
}

bool PlayClickFirework(const QString& programDir, QPoint globalCentre) {
  // The cache is keyed by folder and also reloaded while empty, so a missing package is looked for
  // again on every call.
  static QString cachedDir;
  static std::vector<QImage> frames;
  if (cachedDir != programDir || frames.empty()) {
    frames = FireworkFrames(programDir);
    cachedDir = programDir;
  }
  if (frames.empty()) return false;
  FireworkWindow window(frames);
  window.move(globalCentre - QPoint(kFireworkFrameSize / 2, kFireworkFrameSize / 2));
  window.show();
  // Clicks and keys wait while this local loop runs, but timers and painting go on. Frame 0 shows
  // at once and each 12 ms tick advances one frame; the tick after the last frame quits, so 30
  // frames take about 360 ms.
  QEventLoop loop;
  QTimer timer;
  int frame = 0;
  QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
    if (++frame >= static_cast<int>(frames.size())) {
      loop.quit();
      return;
    }
    window.Show(frame);
  });
  window.Show(0);
  timer.start(kFireworkFrameMs);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  window.hide();
  return true;
}

}  // namespace belvane
