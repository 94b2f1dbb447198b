// Game recordings: changed-rectangle frames, the recording's palette and giflib encoding.
#include "extras/gif_recording.h"

#include <gif_lib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "app/file_io.h"

namespace belvane {

namespace {

// Set in every pixel of the first frame and in each changed pixel of later frames; a stored 0
// marks a pixel left as the picture below it shows it.
constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::uint32_t kRgbMask = 0x00FFFFFFu;
// The palette holds at most 255 colours, so index 255 is always free to serve as the transparent
// one.
constexpr int kTransparentIndex = 255;
constexpr std::size_t kPaletteColours = 255;
// The most frequent colours are kept exactly, and median cut fills the remaining palette slots.
constexpr std::size_t kExactColours = 64;
// Caps the number of pixels counted when building the palette; QuantiseGifPalette derives its
// sampling step from it.
constexpr std::size_t kMaxSamples = 4'000'000;

int R(std::uint32_t c) { return (c >> 16) & 0xFF; }
int G(std::uint32_t c) { return (c >> 8) & 0xFF; }
int B(std::uint32_t c) { return c & 0xFF; }

// A distinct colour and the number of sampled pixels that had it.
struct ColourCount {
  std::uint32_t rgb;
  std::uint64_t n;
};

int Channel(std::uint32_t c, int axis) { return axis == 0 ? R(c) : axis == 1 ? G(c) : B(c); }

// Median cut of `colours` into at most `boxes` weighted mean colours.
std::vector<std::uint32_t> MedianCut(std::vector<ColourCount> colours, std::size_t boxes) {
  struct Box {
    std::size_t begin, end;
  };
  std::vector<Box> list;
  if (!colours.empty()) list.push_back({0, colours.size()});
  // Gives the channel (0 red, 1 green, 2 blue) with the widest spread in the box, and that spread
  // through `range`; ties keep the lower channel.
  auto longestAxis = [&](const Box& b, int& range) {
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (std::size_t i = b.begin; i < b.end; ++i)
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], Channel(colours[i].rgb, a));
        hi[a] = std::max(hi[a], Channel(colours[i].rgb, a));
      }
    int axis = 0;
    for (int a = 1; a < 3; ++a)
      if (hi[a] - lo[a] > hi[axis] - lo[axis]) axis = a;
    range = hi[axis] - lo[axis];
    return axis;
  };
  while (list.size() < boxes) {
    int best = -1, bestRange = 0, bestAxis = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      // A single-colour box cannot be split; a box whose colours are all equal has range 0 and is
      // never chosen either.
      if (list[i].end - list[i].begin < 2) continue;
      int range = 0;
      const int axis = longestAxis(list[i], range);
      if (range > bestRange) {
        best = static_cast<int>(i);
        bestRange = range;
        bestAxis = axis;
      }
    }
    // With no splittable box left, fewer than `boxes` colours come out.
    if (best < 0) break;
    Box b = list[best];
    std::sort(colours.begin() + b.begin, colours.begin() + b.end, [&](const ColourCount& x, const ColourCount& y) {
      return Channel(x.rgb, bestAxis) < Channel(y.rgb, bestAxis);
    });
    std::uint64_t total = 0;
    for (std::size_t i = b.begin; i < b.end; ++i) total += colours[i].n;
    std::uint64_t run = 0;
    // Cuts at the weighted median, the first index where the summed counts reach half the total,
    // kept within begin+1 to end-1 so both halves are nonempty. Counts 1, 1, 10 give runs of 1 and
    // 2 before the loop ends, so the cut is at index 2: halves {1, 1} and {10}.
    std::size_t cut = b.begin + 1;
    for (std::size_t i = b.begin; i < b.end - 1; ++i) {
      run += colours[i].n;
      cut = i + 1;
      if (run * 2 >= total) break;
    }
    // The first half stays in its slot and the second goes to the back, so later passes consider
    // both.
    list[best] = {b.begin, cut};
    list.push_back({cut, b.end});
  }
  std::vector<std::uint32_t> out;
  for (const Box& b : list) {
    std::uint64_t r = 0, g = 0, bl = 0, n = 0;
    for (std::size_t i = b.begin; i < b.end; ++i) {
      r += R(colours[i].rgb) * colours[i].n;
      g += G(colours[i].rgb) * colours[i].n;
      bl += B(colours[i].rgb) * colours[i].n;
      n += colours[i].n;
    }
    // Each box yields its count-weighted mean colour; a box of total weight 0 adds none.
    if (n == 0) continue;
    out.push_back(static_cast<std::uint32_t>(((r / n) << 16) | ((g / n) << 8) | (bl / n)));
  }
  return out;
}

// Maps 24-bit colours to palette indexes: exact palette colours to themselves, others to the
// nearest entry, each worked out once.
class PaletteMap {
 public:
  // `index_` has an entry for every 24-bit colour and `known_` one bit for each, 2^24 bits in 2^18
  // words. The map only refers to `palette`, which must outlive it.
  explicit PaletteMap(const std::vector<std::uint32_t>& palette)
      : palette_(palette), index_(1u << 24), known_((1u << 24) / 64) {
    // Palette colours map to their own slots first; because Remember keeps the first index stored,
    // a duplicate colour maps to its earlier slot.
    for (std::size_t i = 0; i < palette.size(); ++i) Remember(palette[i] & kRgbMask, static_cast<std::uint8_t>(i));
  }
  std::uint8_t Index(std::uint32_t rgb) {
    rgb &= kRgbMask;
    // Bit rgb & 63 of word rgb >> 6 tells whether this colour's index is already cached.
    if (known_[rgb >> 6] & (1ull << (rgb & 63))) return index_[rgb];
    int best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < palette_.size(); ++i) {
      const long dr = R(rgb) - R(palette_[i]), dg = G(rgb) - G(palette_[i]), db = B(rgb) - B(palette_[i]);
      // Squared distance weighted 3:4:2 across red, green and blue; the strict < keeps the lowest
      // index on ties, and an empty palette yields index 0.
      const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
      if (bestDistance < 0 || d < bestDistance) {
        bestDistance = d;
        best = static_cast<int>(i);
      }
    }
    Remember(rgb, static_cast<std::uint8_t>(best));
    return static_cast<std::uint8_t>(best);
  }

 private:
  // Never overwrites an entry, so the first index stored for a colour is the one that stays.
  void Remember(std::uint32_t rgb, std::uint8_t index) {
    if (known_[rgb >> 6] & (1ull << (rgb & 63))) return;
    known_[rgb >> 6] |= 1ull << (rgb & 63);
    index_[rgb] = index;
  }
  const std::vector<std::uint32_t>& palette_;
  std::vector<std::uint8_t> index_;
  std::vector<std::uint64_t> known_;
};

int WriteToString(GifFileType* gif, const GifByteType* data, int length) {
  // giflib's write callback: UserData is the std::string passed to EGifOpen, and returning the
  // full length reports every byte as written.
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
  return length;
}

std::string GifErrorText(int code) {
  // GifErrorString can return null for an unknown code, which gets the numbered fallback text.
  const char* text = GifErrorString(code);
  return text ? text : "GIF error " + std::to_string(code);
}

}  // namespace

// Negative sizes become 0, and AddFrame then refuses every frame.
GifRecording::GifRecording(int width, int height) : width_(std::max(0, width)), height_(std::max(0, height)) {}

bool GifRecording::AddFrame(const std::uint32_t* pixels, int width, int height, int stride, int delayMs) {
  // Frames must match the recording's size, and the count must stay below kMaxGifFrames; `stride`
  // counts pixels and may exceed the width.
  if (!pixels || width != width_ || height != height_ || width <= 0 || height <= 0 || stride < width ||
      FrameCount() >= kMaxGifFrames)
    return false;
  // previous_ stays empty until the first frame is stored, so its emptiness marks the first call.
  const bool first = previous_.empty();
  int left = width, right = -1, top = height, bottom = -1;
  if (first) {
    left = 0, right = width - 1, top = 0, bottom = height - 1;
  } else {
    for (int y = 0; y < height; ++y) {
      const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * stride;
      const std::uint32_t* before = previous_.data() + static_cast<std::size_t>(y) * width;
      // Alpha is ignored in these comparisons, so only changes in RGB count.
      int x0 = 0;
      while (x0 < width && ((row[x0] ^ before[x0]) & kRgbMask) == 0) ++x0;
      if (x0 == width) continue;
      // The scan from the right stops without a bound check because row[x0] is known to differ.
      int x1 = width - 1;
      while (((row[x1] ^ before[x1]) & kRgbMask) == 0) --x1;
      left = std::min(left, x0);
      right = std::max(right, x1);
      top = std::min(top, y);
      bottom = y;
    }
    // An unchanged picture adds no frame, and the call returns false.
    if (right < 0) return false;
  }
  // previous_ gets width * height pixels with a stride of the width, filled by the copy below.
  if (first) previous_.resize(static_cast<std::size_t>(width) * height);
  GifFrame f;
  f.left = left;
  f.top = top;
  // The frame is the bounding box of all changes: one changed pixel at (5, 7) gives a 1 x 1 frame
  // at left 5, top 7.
  f.width = right - left + 1;
  f.height = bottom - top + 1;
  f.delayMs = delayMs;
  f.pixels.resize(static_cast<std::size_t>(f.width) * f.height);
  for (int y = 0; y < f.height; ++y) {
    const std::uint32_t* row = pixels + static_cast<std::size_t>(top + y) * stride + left;
    std::uint32_t* before = previous_.data() + static_cast<std::size_t>(top + y) * width + left;
    std::uint32_t* out = f.pixels.data() + static_cast<std::size_t>(y) * f.width;
    for (int x = 0; x < f.width; ++x) {
      const std::uint32_t c = row[x] & kRgbMask;
      // Inside the box, changed pixels are opaque and unchanged ones 0, which encode as
      // transparent. previous_ is updated so the next frame is compared against the picture as it
      // now shows.
      out[x] = (first || c != (before[x] & kRgbMask)) ? (c | kOpaque) : 0;
      before[x] = c;
    }
  }
  frames_.push_back(std::move(f));
  return true;
}

void GifRecording::SetLastFrameDelay(int ms) {
  // The recorder's thread uses this to give the final frame its own hold time.
  if (!frames_.empty()) frames_.back().delayMs = ms;
}

std::vector<std::uint32_t> QuantiseGifPalette(const GifRecording& recording) {
  std::size_t total = 0;
  for (const GifFrame& f : recording.Frames()) total += f.pixels.size();
  // Every step-th opaque pixel is counted, so 10,000,000 frame pixels give a step of 2. Because of
  // the short-circuit in &&, k advances only on opaque pixels.
  const std::size_t step = std::max<std::size_t>(1, total / kMaxSamples);
  std::unordered_map<std::uint32_t, std::uint64_t> counts;
  std::size_t k = 0;
  for (const GifFrame& f : recording.Frames())
    for (std::uint32_t c : f.pixels) {
      if ((c & kOpaque) && (k++ % step) == 0) ++counts[c & kRgbMask];
    }
  std::vector<ColourCount> colours;
  colours.reserve(counts.size());
  for (const auto& [rgb, n] : counts) colours.push_back({rgb, n});
  // Most frequent first, ties broken by colour value, so the palette does not depend on the hash
  // map's order.
  std::sort(colours.begin(), colours.end(), [](const ColourCount& a, const ColourCount& b) {
    return a.n != b.n ? a.n > b.n : a.rgb < b.rgb;
  });
  // With at most 255 distinct colours the palette is exact.
  if (colours.size() <= kPaletteColours) {
    std::vector<std::uint32_t> palette;
    for (const ColourCount& c : colours) palette.push_back(c.rgb);
    return palette;
  }
  std::vector<std::uint32_t> palette;
  // Otherwise the 64 most frequent colours stay exact and median cut reduces the rest to 191, for
  // 255 in all.
  for (std::size_t i = 0; i < kExactColours; ++i) palette.push_back(colours[i].rgb);
  std::vector<ColourCount> rest(colours.begin() + kExactColours, colours.end());
  for (std::uint32_t c : MedianCut(std::move(rest), kPaletteColours - kExactColours)) palette.push_back(c);
  return palette;
}

std::optional<std::string> EncodeGif(const GifRecording& recording, const std::function<void(int, int)>& progress,
                                     const std::atomic<bool>* cancel, std::string* error) {
  auto fail = [&](std::string text) -> std::optional<std::string> {
    if (error) *error = std::move(text);
    return std::nullopt;
  };
  // An empty recording is refused; `error`, when given, receives the reason on every failure.
  if (recording.FrameCount() == 0) return fail("no frames");
  const std::vector<std::uint32_t> palette = QuantiseGifPalette(recording);
  ColorMapObject* map = GifMakeMapObject(256, nullptr);
  if (!map) return fail("out of memory");
  // Slots past the palette, index 255 included, are filled with black.
  for (int i = 0; i < 256; ++i) {
    const std::uint32_t c = i < static_cast<int>(palette.size()) ? palette[i] : 0;
    map->Colors[i] = {static_cast<GifByteType>(R(c)), static_cast<GifByteType>(G(c)), static_cast<GifByteType>(B(c))};
  }
  std::string bytes;
  int code = 0;
  GifFileType* gif = EGifOpen(&bytes, WriteToString, &code);
  if (!gif) {
    GifFreeMapObject(map);
    return fail(GifErrorText(code));
  }
  // Selects GIF89, which the graphics control and application extensions need.
  EGifSetGifVersion(gif, true);
  bool ok = EGifPutScreenDesc(gif, recording.Width(), recording.Height(), 8, 0, map) == GIF_OK;
  GifFreeMapObject(map);
  // Loop for ever (NETSCAPE2.0 application extension).
  const GifByteType loop[3] = {1, 0, 0};
  // The block holds sub-block id 1 followed by a little-endian loop count of 0.
  ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
       EGifPutExtensionTrailer(gif) == GIF_OK;

  // One map serves all frames, so each colour's nearest index is worked out once per encode.
  PaletteMap mapper(palette);
  std::vector<GifByteType> row;
  const int total = recording.FrameCount();
  for (int n = 0; ok && n < total; ++n) {
    // Checked before each frame; on cancel the file is closed and the partial bytes are dropped.
    if (cancel && cancel->load()) {
      EGifCloseFile(gif, &code);
      return fail("cancelled");
    }
    const GifFrame& f = recording.Frames()[n];
    GraphicsControlBlock gcb{};
    // Each frame is drawn over the previous picture, so its transparent pixels show what was
    // already there.
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    // GIF delays are in hundredths of a second, rounded: 125 ms gives (125 + 5) / 10 = 13, and 0
    // ms becomes 1.
    gcb.DelayTime = std::clamp((f.delayMs + 5) / 10, 1, 65535);
    // The first frame is fully opaque, so it needs no transparent index.
    gcb.TransparentColor = n == 0 ? NO_TRANSPARENT_COLOR : kTransparentIndex;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK &&
         EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, nullptr) == GIF_OK;
    row.resize(static_cast<std::size_t>(f.width));
    for (int y = 0; ok && y < f.height; ++y) {
      const std::uint32_t* in = f.pixels.data() + static_cast<std::size_t>(y) * f.width;
      // Unchanged pixels (alpha 0) are written as index 255.
      for (int x = 0; x < f.width; ++x)
        row[x] = (in[x] & kOpaque) ? mapper.Index(in[x]) : static_cast<GifByteType>(kTransparentIndex);
      ok = EGifPutLine(gif, row.data(), f.width) == GIF_OK;
    }
    // Reports the frames done out of the total after each frame.
    if (progress) progress(n + 1, total);
  }
  // The error of a failed step is taken before the close.
  const int failure = gif->Error;
  // A failed close is reported only if every earlier step succeeded; otherwise the earlier step's
  // error is reported.
  if (EGifCloseFile(gif, &code) != GIF_OK && ok) return fail(GifErrorText(code));
  if (!ok) return fail(GifErrorText(failure));
  return bytes;
}

std::string GifRecordingFileName(int year, int month, int day, int hour, int minute, int second) {
  char buf[64];
  // A four-digit year and two-digit fields, with dots between the date parts, a dash, then dots
  // between the time parts.
  std::snprintf(buf, sizeof buf, "%04d.%02d.%02d-%02d.%02d.%02d.gif", year, month, day, hour, minute, second);
  return buf;
}

bool WriteGifFile(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code ec;
  // A failure to create the folder is ignored here, and ReplaceFile's result decides the outcome.
  std::filesystem::create_directories(path.parent_path(), ec);
  return ReplaceFile(path, bytes);
}

// ---- the recorder's thread ----

AsyncGifRecorder::AsyncGifRecorder() : thread_([this] { Run(); }) {}

AsyncGifRecorder::~AsyncGifRecorder() {
  {
    std::lock_guard lock(mutex_);
    // Waiting frames are dropped only when no finish is pending or running; otherwise they are
    // kept and the encode still completes, because Run handles the queue and the finish before it
    // looks at quit_, and join waits for that.
    if (!finishRequested_ && !encoding_) queue_.clear();
    recordingOpen_ = false;
    quit_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void AsyncGifRecorder::Start(int width, int height, int delayMs) {
  std::lock_guard lock(mutex_);
  // A new recording replaces the old one; frames still queued keep their own pointer to the
  // recording they were pushed for.
  recording_ = std::make_shared<GifRecording>(width, height);
  delayMs_ = delayMs;
  recordingOpen_ = true;
  frameCount_ = 0;
}

bool AsyncGifRecorder::Recording() const {
  std::lock_guard lock(mutex_);
  return recordingOpen_;
}

bool AsyncGifRecorder::Push(std::vector<std::uint32_t> pixels, int width, int height) {
  {
    std::lock_guard lock(mutex_);
    // The queue holds at most four frames; a full queue or a full recording drops the frame and
    // returns false.
    if (!recordingOpen_ || queue_.size() >= 4 || frameCount_ >= kMaxGifFrames) return false;
    // Each frame carries the recording and delay current at push time.
    queue_.push_back({recording_, std::move(pixels), width, height, delayMs_});
  }
  wake_.notify_one();
  return true;
}

int AsyncGifRecorder::FrameCount() const { return frameCount_; }

void AsyncGifRecorder::Finish(const std::filesystem::path& path, std::function<void(int, int)> progress,
                              std::function<void(const Result&)> done) {
  {
    std::lock_guard lock(mutex_);
    // Without an open recording this does nothing.
    if (!recordingOpen_) return;
    recordingOpen_ = false;
    // Frames already queued for this recording are still added, since Run empties the queue before
    // it takes a finish.
    finishing_ = std::move(recording_);
    finishRequested_ = true;
    // Encoding() reports true from here on, before the thread picks up the job.
    encoding_ = true;
    cancel_ = false;
    path_ = path;
    progress_ = std::move(progress);
    done_ = std::move(done);
  }
  wake_.notify_one();
}

void AsyncGifRecorder::Abort() {
  std::lock_guard lock(mutex_);
  queue_.clear();
  recordingOpen_ = false;
  recording_.reset();
  // A finish that the thread has not yet taken is dropped outright, and its `done` never runs.
  if (finishRequested_) {
    finishRequested_ = false;
    encoding_ = false;
    finishing_.reset();
    idle_.notify_all();
  } else if (encoding_) {
    // A running encode stops before its next frame; its `done` still runs, with the error
    // "cancelled".
    cancel_ = true;
  }
}

bool AsyncGifRecorder::Encoding() const {
  std::lock_guard lock(mutex_);
  return encoding_;
}

void AsyncGifRecorder::Wait() {
  std::unique_lock lock(mutex_);
  // Returns once no frames are waiting or being added and no finish is pending or running.
  idle_.wait(lock, [this] { return queue_.empty() && !busy_ && !encoding_ && !finishRequested_; });
}

void AsyncGifRecorder::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    // Queued frames come before a finish, and quit_ is checked only after both are dealt with.
    wake_.wait(lock, [this] { return quit_ || !queue_.empty() || finishRequested_; });
    if (!queue_.empty()) {
      Pending p = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      // The mutex is released while a frame is added, so other calls need not wait for it; busy_
      // tells Wait that a frame is in progress.
      lock.unlock();
      // Queued pixels are tightly packed, so the stride equals the width.
      if (p.recording && p.recording->AddFrame(p.pixels.data(), p.width, p.height, p.width, p.delayMs)) {
        std::lock_guard counting(mutex_);
        // frameCount_ follows only the open or the finishing recording, not one that Start or
        // Abort has replaced.
        if (p.recording == recording_ || p.recording == finishing_) frameCount_ = p.recording->FrameCount();
      }
      lock.lock();
      busy_ = false;
      idle_.notify_all();
      continue;
    }
    if (finishRequested_) {
      finishRequested_ = false;
      // Everything the job needs is moved out under the lock, so a later Start or Finish fills
      // fresh fields.
      std::shared_ptr<GifRecording> recording = std::move(finishing_);
      const std::filesystem::path path = path_;
      auto progress = std::move(progress_);
      auto done = std::move(done_);
      lock.unlock();
      Result result;
      result.path = path;
      const auto started = std::chrono::steady_clock::now();
      if (!recording || recording->FrameCount() == 0) {
        result.error = "no frames";
      } else {
        recording->SetLastFrameDelay(kLastGifFrameMs);
        result.frames = recording->FrameCount();
        // cancel_ lets Abort stop the encode between frames.
        const auto bytes = EncodeGif(*recording, progress, &cancel_, &result.error);
        if (bytes) {
          result.bytes = bytes->size();
          result.ok = WriteGifFile(path, *bytes);
          if (!result.ok) result.error = "cannot write " + path.string();
        }
      }
      result.encodeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
      recording.reset();
      // `done` runs on the recorder's thread, without the mutex held.
      if (done) done(result);
      lock.lock();
      // Cleared only after `done` has run, so Wait returns after the callback.
      encoding_ = false;
      idle_.notify_all();
      continue;
    }
    if (quit_) break;
  }
}

}  // namespace belvane
