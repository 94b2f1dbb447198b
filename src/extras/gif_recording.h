// Game recordings as animated GIF files: frames kept as the rectangles that changed since
// the previous frame, one palette quantised for the whole recording (the most used colours
// kept exact, so the cards keep their colours), encoding with giflib into memory and a file
// replaced only when the encoding is complete. AsyncGifRecorder does the comparing, storing
// and encoding on its own thread so that capturing costs the window only a copy.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace belvane {

inline constexpr int kMaxGifFrames = 250;
inline constexpr int kLastGifFrameMs = 5000;
inline constexpr int kGifCaptureIntervalMs = 100;
inline constexpr std::string_view kGifFolder = "GIFGame";

// The rectangle of the canvas that changed. Pixels are 0xFFRRGGBB where the frame differs
// from the previous one and 0 where it does not (drawn transparent).
struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  int delayMs = 0;
};

class GifRecording {
 public:
  GifRecording(int width, int height);

  // `pixels` holds `height` rows of `stride` 32-bit pixels 0x??RRGGBB (the top byte is
  // ignored). Returns false, and keeps nothing, when the frame equals the previous one, the
  // recording holds kMaxGifFrames already or the frame's size is not the recording's.
  bool AddFrame(const std::uint32_t* pixels, int width, int height, int stride, int delayMs);
  void SetLastFrameDelay(int ms);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int FrameCount() const { return static_cast<int>(frames_.size()); }
  const std::vector<GifFrame>& Frames() const { return frames_; }

 private:
  int width_, height_;
  std::vector<std::uint32_t> previous_;
  std::vector<GifFrame> frames_;
};

// Up to 255 colours (index 255 is the transparent one): every colour when there are that
// few, else the 64 most used exactly and a median cut of the rest.
std::vector<std::uint32_t> QuantiseGifPalette(const GifRecording& recording);

// The animated GIF (looping, one global palette). `progress` hears (frames done, total);
// a set `cancel` stops early and gives nothing. Nothing, with `error` set, on failure.
std::optional<std::string> EncodeGif(const GifRecording& recording,
                                     const std::function<void(int, int)>& progress = {},
                                     const std::atomic<bool>* cancel = nullptr, std::string* error = nullptr);

// "2026.12.09-14.05.33.gif".
std::string GifRecordingFileName(int year, int month, int day, int hour, int minute, int second);

// Creates the folder if needed and replaces the file only once all bytes are on disk.
bool WriteGifFile(const std::filesystem::path& path, const std::string& bytes);

// A recording running on its own thread. Push copies nothing further: the caller hands over
// its frame buffer. Callbacks run on the recorder's thread.
class AsyncGifRecorder {
 public:
  struct Result {
    bool ok = false;
    std::filesystem::path path;
    std::size_t bytes = 0;
    int frames = 0;
    double encodeMs = 0;
    std::string error;
  };

  AsyncGifRecorder();
  // Finishes an encoding under way (the file is written whole) and drops a recording.
  ~AsyncGifRecorder();
  AsyncGifRecorder(const AsyncGifRecorder&) = delete;
  AsyncGifRecorder& operator=(const AsyncGifRecorder&) = delete;

  // A new recording of width x height frames shown `delayMs` each; a recording that was not
  // finished is dropped.
  void Start(int width, int height, int delayMs);
  bool Recording() const;
  // Hands one captured frame over; returns false when not recording or when the thread is
  // still behind by several frames (the frame is then skipped).
  bool Push(std::vector<std::uint32_t> pixels, int width, int height);
  // Stored frames so far (lags behind the pushes by the queue).
  int FrameCount() const;
  // Ends the recording: the last frame shows kLastGifFrameMs, the file is encoded and written.
  // `progress` hears (done, total) during encoding, `done` once at the end.
  void Finish(const std::filesystem::path& path, std::function<void(int, int)> progress,
              std::function<void(const Result&)> done);
  // Drops the recording, or stops an encoding (no file is written).
  void Abort();
  // True from Finish until `done` has run.
  bool Encoding() const;
  // Blocks until the queue is empty and no encoding runs.
  void Wait();

 private:
  struct Pending {
    std::shared_ptr<GifRecording> recording;
    std::vector<std::uint32_t> pixels;
    int width, height, delayMs;
  };
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Pending> queue_;
  std::shared_ptr<GifRecording> recording_;   // the one being recorded
  std::shared_ptr<GifRecording> finishing_;   // handed to Finish, not yet encoded
  int delayMs_ = 1000;
  bool recordingOpen_ = false;
  bool finishRequested_ = false;
  bool encoding_ = false;
  bool busy_ = false;
  bool quit_ = false;
  std::atomic<bool> cancel_{false};
  std::filesystem::path path_;
  std::function<void(int, int)> progress_;
  std::function<void(const Result&)> done_;
  std::atomic<int> frameCount_{0};
  std::thread thread_;
};

}  // namespace belvane
