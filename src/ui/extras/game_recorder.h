// Records a game as an animated GIF while SaveGamesAsGif is set: every 100 ms the window (or
// its screen rectangle) is captured and handed to the recorder's thread, which keeps the
// frames that changed. The window is not drawn again for a capture: the parts painted since
// the last one are rendered into a kept canvas, so a still table costs nothing; at the end the "Creating a GIF..." notice shows the encoding's
// progress while the table stays usable, and the file lands in GIFGame whole or not at all.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/settings.h"
#include "extras/gif_recording.h"

class QWidget;

namespace belvane {

class GifNotice;

class GameRecorder : public QObject {
  Q_OBJECT

 public:
  // `window` is the main window; `settings` outlives the recorder. Files go to
  // `programDir`/GIFGame.
  GameRecorder(QWidget* window, const Settings& settings, std::filesystem::path programDir);
  // An encoding under way is completed first, so its file is never left broken.
  ~GameRecorder() override;

  void StartGifRecording();
  void FinishGifRecording();
  // Drops the recording without a file.
  void AbortGifRecording();

  bool Recording() const { return recorder_->Recording(); }
  bool Encoding() const { return recorder_->Encoding(); }
  int FrameCount() const { return recorder_->FrameCount(); }
  // One capture now (the timer's step); false when it was skipped.
  bool CaptureFrame();
  // Time spent capturing on the window's thread: wall time, and the thread's CPU time of
  // every capture.
  struct CaptureFigures {
    int frames = 0;
    double totalMs = 0, maxMs = 0;
    std::vector<double> cpuMs;
  };
  CaptureFigures Figures() const { return figures_; }
  // Blocks until the recorder's thread is idle (tests and measurements).
  void WaitIdle() { recorder_->Wait(); }

 signals:
  void progress(int done, int total);
  // A frame the recorder's thread took over, as captured; emitted (as a copy) only while
  // something listens, so recording costs nothing more otherwise.
  void frameCaptured(const QImage& frame);
  void finished(const belvane::AsyncGifRecorder::Result& result);

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  QImage Grab() const;
  // The window as it is now: the kept canvas with what was painted since the last capture
  // drawn again; null when nothing was painted.
  const QImage* RenderChanges();
  void Watch(bool on);
  void ShowNotice();
  void HideNotice();
  void OnProgress(int done, int total);
  void OnFinished(const AsyncGifRecorder::Result& result);

  QWidget* window_;
  const Settings& settings_;
  std::filesystem::path programDir_;
  std::unique_ptr<AsyncGifRecorder> recorder_;
  QTimer timer_;
  QPointer<GifNotice> notice_;
  CaptureFigures figures_;
  QImage canvas_;
  QRegion dirty_;
  bool watching_ = false;
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace belvane

Q_DECLARE_METATYPE(belvane::AsyncGifRecorder::Result)
