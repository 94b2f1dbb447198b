// Game recordings in the window: capture timer, hand-over to the recorder's thread and the
// "Creating a GIF..." notice.
#include "ui/extras/game_recorder.h"

#include <QApplication>
#include <QBackingStore>
#include <QDateTime>
#include <QMetaMethod>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <cstring>
#include <ctime>

#include "app/words.h"
#include "ui/resources/assets.h"

namespace belvane {

namespace {

// CPU time of the calling thread: what a capture costs the window, however busy the machine.
double ThreadCpuMs() {
  // The struct is zeroed, so if the call fails the time reads 0.
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  // For example, 2 s and 500000000 ns give 2500 ms.
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

}  // namespace

// The 175 x 40 notice over the window's centre.
class GifNotice : public QWidget {
 public:
  explicit GifNotice(QWidget* parent) : QWidget(parent) {
    // The notice lets clicks through, so the table under it stays usable while encoding.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(175, 40);
  }
  void SetProgress(int done, int total) {
    done_ = done;
    total_ = total;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The picture is loaded at the widget's size; without it a plain fill is drawn.
    const QPixmap bar = LoadPicture("AdvBar3", size());
    if (!bar.isNull()) p.drawPixmap(0, 0, bar);
    else p.fillRect(rect(), QColor(250, 240, 200));
    if (total_ > 0) {
      // The bar spans 163 of the 175 px with a 6 px margin each side: 5 of 10 done gives 163 * 5 /
      // 10 = 81 px.
      const int w = (width() - 12) * done_ / total_;
      p.fillRect(QRect(6, height() - 8, w, 3), QColor(200, 30, 30));
    }
    QFont f = font();
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(255, 0, 0));
    // The text's box is raised 6 px so it sits above the bar.
    p.drawText(rect().adjusted(0, 0, 0, -6), Qt::AlignCenter, QString::fromStdString(Text(Msg::GifCreating)));
  }

 private:
  int done_ = 0, total_ = 0;
};

GameRecorder::GameRecorder(QWidget* window, const Settings& settings, std::filesystem::path programDir)
    : QObject(window),
      window_(window),
      settings_(settings),
      programDir_(std::move(programDir)),
      recorder_(std::make_unique<AsyncGifRecorder>()) {
  // The registration lets a Result travel through the finished signal on queued connections.
  qRegisterMetaType<belvane::AsyncGifRecorder::Result>();
  timer_.setInterval(kGifCaptureIntervalMs);
  connect(&timer_, &QTimer::timeout, this, [this] { CaptureFrame(); });
}

GameRecorder::~GameRecorder() {
  // Order matters here. The paint filter is removed, then the alive flag is cleared so callbacks
  // from the recorder's thread stop posting here. Only then does reset wait for the encoding.
  Watch(false);
  *alive_ = false;
  timer_.stop();
  recorder_.reset();  // waits for an encoding to write its file
}

QImage GameRecorder::Grab() const {
  // Area 2 grabs the window's frame rectangle from the screen. With no screen, or an empty shot,
  // it falls back to the widget's own grab.
  if (settings_.GifCaptureArea == 2) {
    if (QScreen* screen = window_->screen()) {
      const QRect r = window_->frameGeometry();
      const QImage shot = screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
      if (!shot.isNull()) return shot;
    }
  }
  return window_->grab().toImage();
}

void GameRecorder::Watch(bool on) {
  if (on == watching_) return;
  watching_ = on;
  // An application-wide filter sees the paint events of every widget. StartGifRecording turns it
  // on only outside screen-area mode.
  if (on) qApp->installEventFilter(this);
  else qApp->removeEventFilter(this);
}

bool GameRecorder::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    // A child's painted region is moved into window coordinates: a child at (100,50) painting
    // (0,0,10,10) marks (100,50,10,10). The filter returns false, so painting goes on.
    if (w == window_ || w->window() == window_)
      dirty_ += static_cast<QPaintEvent*>(event)->region().translated(w == window_ ? QPoint() : w->mapTo(window_, QPoint()));
  }
  return false;
}

const QImage* GameRecorder::RenderChanges() {
  // A new or resized window gets a fresh canvas, and all of it is marked dirty, so the next frame
  // is whole.
  if (canvas_.size() != window_->size()) {
    canvas_ = QImage(window_->size(), QImage::Format_RGB32);
    dirty_ = QRegion(canvas_.rect());
  }
  // Painting outside the canvas is dropped.
  dirty_ &= QRegion(canvas_.rect());
  if (dirty_.isEmpty()) return nullptr;
  // A raster window keeps what it shows in its backing store's image: reading that costs a
  // copy and nothing is drawn again. Other surfaces draw the painted parts again.
  if (QBackingStore* store = window_->backingStore()) {
    QPaintDevice* device = store->paintDevice();
    if (device && device->devType() == QInternal::Image) {
      // The backing store's image is returned without a copy, and the dirty region is cleared
      // since that image holds everything. This is done only when the sizes match.
      const auto* shown = static_cast<const QImage*>(device);
      if (shown->size() == canvas_.size()) {
        dirty_ = QRegion();
        return shown;
      }
    }
  }
  // Only the dirty region is drawn, children included. The offset is the region's own top-left, so
  // it lands at its place in the canvas.
  window_->render(&canvas_, dirty_.boundingRect().topLeft(), dirty_, QWidget::DrawWindowBackground | QWidget::DrawChildren);
  dirty_ = QRegion();
  return &canvas_;
}

void GameRecorder::StartGifRecording() {
  if (!settings_.SaveGamesAsGif) return;
  // Clearing the canvas forces RenderChanges to make a new one, so the first frame is full.
  canvas_ = QImage();
  Watch(settings_.GifCaptureArea != 2);
  // In screen mode the size is that of a grab, which includes the frame.
  const QSize size = settings_.GifCaptureArea == 2 ? Grab().size() : window_->size();
  // The frame delay is clamped to 10..5000 ms: a setting of 3 becomes 10.
  recorder_->Start(size.width(), size.height(), std::clamp<int>(settings_.GifFrameDelay, 10, 5000));
  figures_ = {};
  timer_.start();
  // The first frame is taken now instead of a timer step later.
  CaptureFrame();
}

bool GameRecorder::CaptureFrame() {
  if (!settings_.SaveGamesAsGif || !recorder_->Recording() || recorder_->FrameCount() >= kMaxGifFrames) return false;
  QElapsedTimer clock;
  clock.start();
  const double cpuStart = ThreadCpuMs();
  QImage image;
  if (settings_.GifCaptureArea == 2) {
    image = Grab();
  } else {
    const QImage* changed = RenderChanges();
    // If nothing was painted since the last capture, no frame is made and no figures are counted.
    if (!changed) return false;
    image = *changed;  // shared; the copy below reads it
  }
  // The three 32-bit formats are copied as they are; any other is converted to RGB32 first.
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
      image.format() != QImage::Format_ARGB32_Premultiplied)
    image = image.convertToFormat(QImage::Format_RGB32);
  const int w = image.width(), h = image.height();
  // Rows are copied one by one because a scan line may be longer than w * 4 bytes; a 3-pixel row
  // copies 12 bytes.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    std::memcpy(pixels.data() + static_cast<std::size_t>(y) * w, image.constScanLine(y), static_cast<std::size_t>(w) * 4);
  QImage copy;
  // The copy is made only while a slot is connected, and before the pixels are moved into Push.
  if (isSignalConnected(QMetaMethod::fromSignal(&GameRecorder::frameCaptured)))
    copy = QImage(reinterpret_cast<const uchar*>(pixels.data()), w, h, w * 4, QImage::Format_RGB32).copy();
  const bool taken = recorder_->Push(std::move(pixels), w, h);
  // The frame is emitted only when the recorder took it.
  if (taken && !copy.isNull()) emit frameCaptured(copy);
  const double ms = clock.nsecsElapsed() / 1e6;
  ++figures_.frames;
  figures_.totalMs += ms;
  figures_.maxMs = std::max(figures_.maxMs, ms);
  // The figures count every capture that got past the early returns, whether taken or not.
  figures_.cpuMs.push_back(ThreadCpuMs() - cpuStart);
  return taken;
}

void GameRecorder::FinishGifRecording() {
  if (!recorder_->Recording()) return;
  // One last frame is captured before the timer stops, so the final table is recorded.
  CaptureFrame();
  timer_.stop();
  Watch(false);
  const QDateTime now = QDateTime::currentDateTime();
  const std::string name = GifRecordingFileName(now.date().year(), now.date().month(), now.date().day(),
                                                now.time().hour(), now.time().minute(), now.time().second());
  ShowNotice();
  // The callbacks run on the recorder's thread. The weak pointer and flag keep them from posting
  // into a destroyed recorder.
  std::weak_ptr<std::atomic<bool>> alive = alive_;
  auto post = [this, alive](auto f) {
    // Posting is queued to this object, so OnProgress and OnFinished run on the window's thread.
    if (auto a = alive.lock(); a && *a) QMetaObject::invokeMethod(this, f, Qt::QueuedConnection);
  };
  // The file goes to programDir/GIFGame, named from the current date and time.
  recorder_->Finish(
      programDir_ / std::string(kGifFolder) / name,
      [post, this](int done, int total) { post([this, done, total] { OnProgress(done, total); }); },
      [post, this](const AsyncGifRecorder::Result& r) { post([this, r] { OnFinished(r); }); });
}

void GameRecorder::AbortGifRecording() {
  timer_.stop();
  Watch(false);
  // The notice is removed as well, in case an encoding had shown it.
  recorder_->Abort();
  HideNotice();
}

void GameRecorder::ShowNotice() {
  if (!notice_) notice_ = new GifNotice(window_);
  // The notice is centred in the window: a 175-wide notice in an 800-wide window sits at x 312.
  notice_->move((window_->width() - notice_->width()) / 2, (window_->height() - notice_->height()) / 2);
  notice_->SetProgress(0, 0);
  notice_->show();
  notice_->raise();
}

void GameRecorder::HideNotice() {
  // The notice is deleted later, and the QPointer also clears itself if the notice goes with the
  // window.
  if (notice_) notice_->deleteLater();
  notice_ = nullptr;
}

void GameRecorder::OnProgress(int done, int total) {
  if (notice_) notice_->SetProgress(done, total);
  emit progress(done, total);
}

void GameRecorder::OnFinished(const AsyncGifRecorder::Result& result) {
  HideNotice();
  // The window is repainted where the notice was.
  if (window_) window_->update();
  emit finished(result);
}

}  // namespace belvane
