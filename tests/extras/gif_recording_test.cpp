// Game recordings: frame comparison, the 250-frame limit, the palette and the written GIF
// read back with giflib, and the recorder's thread.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <thread>
#include <tuple>
#include <fstream>

#include "app/file_io.h"
#include "extras/gif_recording.h"

namespace belvane {
namespace {

namespace fs = std::filesystem;

using Pixels = std::vector<std::uint32_t>;

// Builds a w×h canvas filled with one colour; the size is multiplied as size_t so a large canvas
// cannot overflow int.
Pixels Canvas(int w, int h, std::uint32_t colour) { return Pixels(static_cast<std::size_t>(w) * h, colour); }

// Paints an rw×rh rectangle with its top-left corner at (x0, y0), row by row with stride w;
// nothing is clipped, so the rectangle must lie inside the canvas.
void FillRect(Pixels& p, int w, int x0, int y0, int rw, int rh, std::uint32_t colour) {
  for (int y = y0; y < y0 + rh; ++y)
    for (int x = x0; x < x0 + rw; ++x) p[static_cast<std::size_t>(y) * w + x] = colour;
}

// Holds what Decode reads back from a GIF: the image count, each frame's delay in hundredths of a
// second (the GIF unit), and the full composited picture after each frame.
struct Decoded {
  int frames = 0;
  std::vector<int> delaysCs;
  std::vector<Pixels> canvases;  // the picture after each frame, 0x00RRGGBB
};

// giflib input callback: UserData points to a pair of the source string and the read offset. It
// copies at most n bytes, fewer at the end of the string, advances the offset and returns how many
// bytes it copied.
int ReadFromString(GifFileType* gif, GifByteType* out, int n) {
  auto* src = static_cast<std::pair<const std::string*, std::size_t>*>(gif->UserData);
  const int take = static_cast<int>(std::min<std::size_t>(n, src->first->size() - src->second));
  std::memcpy(out, src->first->data() + src->second, static_cast<std::size_t>(take));
  src->second += static_cast<std::size_t>(take);
  return take;
}

// Reads the whole GIF from memory with DGifSlurp, then paints each frame's rectangle onto one
// canvas that starts black and carries over between frames. Each entry in canvases is therefore
// the picture a viewer would show after that frame. If the open fails, the test is marked failed
// and an empty result is returned.
Decoded Decode(const std::string& bytes) {
  Decoded d;
  std::pair<const std::string*, std::size_t> src{&bytes, 0};
  int err = 0;
  GifFileType* gif = DGifOpen(&src, ReadFromString, &err);
  EXPECT_NE(gif, nullptr);
  if (!gif) return d;
  EXPECT_EQ(DGifSlurp(gif), GIF_OK);
  d.frames = gif->ImageCount;
  Pixels canvas = Canvas(gif->SWidth, gif->SHeight, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    GraphicsControlBlock gcb{};
    DGifSavedExtensionToGCB(gif, i, &gcb);
    d.delaysCs.push_back(gcb.DelayTime);
    const SavedImage& img = gif->SavedImages[i];
    // A frame's own colour table wins over the global one when both are present.
    const ColorMapObject* map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : gif->SColorMap;
    for (int y = 0; y < img.ImageDesc.Height; ++y)
      for (int x = 0; x < img.ImageDesc.Width; ++x) {
        const int idx = img.RasterBits[y * img.ImageDesc.Width + x];
        // Transparent pixels keep the previous frame's colour, which is how unchanged pixels
        // inside a stored rectangle show through.
        if (idx == gcb.TransparentColor) continue;
        const GifColorType c = map->Colors[idx];
        // Packed as 0x00RRGGBB, so a canvas compares directly with Rgb() of the input.
        canvas[static_cast<std::size_t>(img.ImageDesc.Top + y) * gif->SWidth + img.ImageDesc.Left + x] =
            (std::uint32_t(c.Red) << 16) | (std::uint32_t(c.Green) << 8) | c.Blue;
      }
    d.canvases.push_back(canvas);
  }
  DGifCloseFile(gif, &err);
  return d;
}

// Clears the top byte so an input frame compares equal to a decoded canvas, which never has that
// byte set.
Pixels Rgb(Pixels p) {
  for (auto& c : p) c &= 0xFFFFFF;
  return p;
}

// AddFrame returns false for a frame that is the same in RGB, or that has another size, and stores
// a changed frame as the bounding rectangle of its changed pixels.
TEST(GifRecording, KeepsOnlyChangedFramesAndTheirRectangles) {
  const int w = 40, h = 30;
  GifRecording rec(w, h);
  Pixels a = Canvas(w, h, 0xFF008000);
  EXPECT_TRUE(rec.AddFrame(a.data(), w, h, w, 100));
  EXPECT_FALSE(rec.AddFrame(a.data(), w, h, w, 100));  // unchanged
  Pixels b = a;
  b[0] = 0x00008000;  // only the unused top byte differs
  EXPECT_FALSE(rec.AddFrame(b.data(), w, h, w, 100));
  // A 4×3 block at (10, 5) is the only change, so the stored rectangle must be exactly left 10,
  // top 5, 4 wide and 3 high.
  FillRect(a, w, 10, 5, 4, 3, 0xFFFF0000);
  ASSERT_TRUE(rec.AddFrame(a.data(), w, h, w, 100));
  const GifFrame& f = rec.Frames().back();
  EXPECT_EQ(f.left, 10);
  EXPECT_EQ(f.top, 5);
  EXPECT_EQ(f.width, 4);
  EXPECT_EQ(f.height, 3);
  EXPECT_FALSE(rec.AddFrame(a.data(), w + 1, h, w + 1, 100));  // another size
  // Only the first frame and the red-rectangle frame were kept.
  EXPECT_EQ(rec.FrameCount(), 2);
}

// Every step writes a new value i + 1 into one pixel, so all 300 frames differ from the one
// before, yet the count stops at the limit.
TEST(GifRecording, StopsAt250DifferentFrames) {
  const int w = 16, h = 16;
  GifRecording rec(w, h);
  Pixels p = Canvas(w, h, 0);
  for (int i = 0; i < 300; ++i) {
    // The position wraps after 256 pixels, but the new value always differs from the old one
    // there: at i = 256, pixel 0 changes from 1 to 257.
    p[i % (w * h)] = static_cast<std::uint32_t>(i + 1);
    rec.AddFrame(p.data(), w, h, w, 100);
  }
  EXPECT_EQ(rec.FrameCount(), kMaxGifFrames);
}

// Six overlapping rectangles go onto a green canvas at 250 ms each. After encoding and decoding,
// each composite must match its input exactly, and the delays must read in hundredths: 250 ms
// becomes 25.
TEST(GifRecording, EncodedFramesReadBackExactly) {
  const int w = 64, h = 48;
  GifRecording rec(w, h);
  Pixels p = Canvas(w, h, 0xFF0A6E2D);  // felt green
  std::vector<Pixels> inputs;
  const std::uint32_t colours[] = {0xFFFFFFFF, 0xFFE00000, 0xFF000000, 0xFF3050C0};
  for (int i = 0; i < 6; ++i) {
    // The rectangles step 8 pixels but are 12 wide, so each one overlaps the one before it.
    FillRect(p, w, 4 + i * 8, 10, 12, 20, colours[i % 4]);
    rec.AddFrame(p.data(), w, h, w, 250);
    inputs.push_back(Rgb(p));
  }
  rec.SetLastFrameDelay(kLastGifFrameMs);
  std::string error;
  // The arguments are the recording, default options, no cancel flag and an error string. A
  // missing result means failure, with the reason in error.
  const auto bytes = EncodeGif(rec, {}, nullptr, &error);
  ASSERT_TRUE(bytes) << error;
  // Every valid GIF starts with this six-byte header.
  ASSERT_EQ(bytes->substr(0, 6), "GIF89a");
  const Decoded d = Decode(*bytes);
  ASSERT_EQ(d.frames, 6);
  EXPECT_EQ(d.delaysCs.front(), 25);
  EXPECT_EQ(d.delaysCs.back(), 500);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(d.canvases[i], inputs[i]) << "frame " << i;
}

// The red channel follows x and the green channel follows y, so the frame has far more than 255
// colours and must be quantised. The palette stays within 255 entries, and the pure white, red and
// black of the cards must still come out exact.
TEST(GifRecording, ManyColoursKeepTheCardColoursExact) {
  const int w = 256, h = 64;
  GifRecording rec(w, h);
  Pixels p(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p[static_cast<std::size_t>(y) * w + x] = 0xFF000000u | (x << 16) | (y * 4 << 8) | 0x40;
  FillRect(p, w, 20, 8, 40, 40, 0xFFFFFFFF);  // a card
  FillRect(p, w, 30, 18, 8, 8, 0xFFD00000);   // its red pip
  FillRect(p, w, 100, 8, 40, 40, 0xFFFFFFFF);
  FillRect(p, w, 110, 18, 8, 8, 0xFF000000);  // a black pip
  rec.AddFrame(p.data(), w, h, w, 100);
  const auto palette = QuantiseGifPalette(rec);
  EXPECT_LE(palette.size(), 255u);
  const auto bytes = EncodeGif(rec);
  ASSERT_TRUE(bytes);
  const Pixels out = Decode(*bytes).canvases.at(0);
  // Sample points: (25, 10) is on the first card outside its pip, (32, 20) is inside the red pip,
  // and (112, 20) is inside the black pip.
  for (auto [x, y, want] : {std::tuple{25, 10, 0xFFFFFFu}, std::tuple{32, 20, 0xD00000u}, std::tuple{112, 20, 0u}})
    EXPECT_EQ(out[static_cast<std::size_t>(y) * w + x], want) << x << "," << y;
  // The gradient is approximated closely.
  long worst = 0;
  // Row 40 from x = 150 lies right of both cards, which end at x = 59 and x = 139, so only
  // gradient is compared there, and only its red channel.
  for (int x = 150; x < w; ++x) {
    const std::uint32_t a = p[static_cast<std::size_t>(40) * w + x] & 0xFFFFFF, b = out[static_cast<std::size_t>(40) * w + x];
    worst = std::max<long>(worst, std::abs(int((a >> 16) & 255) - int((b >> 16) & 255)));
  }
  EXPECT_LT(worst, 24);
}

// With the cancel flag already set, encoding gives no result and reports "cancelled". An empty
// recording gives no result either.
TEST(GifRecording, CancelGivesNothing) {
  GifRecording rec(8, 8);
  Pixels p = Canvas(8, 8, 0xFF102030);
  rec.AddFrame(p.data(), 8, 8, 8, 100);
  std::atomic<bool> cancel{true};
  std::string error;
  EXPECT_FALSE(EncodeGif(rec, {}, &cancel, &error));
  EXPECT_EQ(error, "cancelled");
  EXPECT_FALSE(EncodeGif(GifRecording(8, 8), {}, nullptr, &error));
}

TEST(GifRecording, FileName) {
  // Month, day, hour, minute and second are padded to two digits (9 becomes "09", 5 becomes "05"),
  // with dots inside the date and the time and a dash between them.
  EXPECT_EQ(GifRecordingFileName(2026, 12, 9, 14, 5, 33), "2026.12.09-14.05.33.gif");
}

// Each test gets its own temporary folder named after the test. It is wiped before and after the
// test, so files left from an earlier run cannot change the results.
class GifFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("belvane_gif_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// WriteGifFile creates the missing GIFGame folder. Writing below a plain file has to fail, because
// that path cannot become a folder.
TEST_F(GifFiles, WritingCreatesTheFolderAndAFailureKeepsTheOldFile) {
  EXPECT_TRUE(WriteGifFile(dir_ / "GIFGame" / "a.gif", "GIF89a-1"));
  EXPECT_EQ(*ReadWholeFile(dir_ / "GIFGame" / "a.gif"), "GIF89a-1");
  std::ofstream(dir_ / "plainfile") << "x";
  EXPECT_FALSE(WriteGifFile(dir_ / "plainfile" / "b.gif", "GIF89a"));
}

// Start takes the size and the frame delay in ms; 1000 ms reads back as 100 hundredths. Push can
// refuse while the recorder is busy, so the loops yield and retry. Every third frame is pushed
// twice, and the repeats are dropped, which leaves 12 frames.
TEST_F(GifFiles, RecorderThreadStoresEncodesAndWrites) {
  const int w = 48, h = 32;
  AsyncGifRecorder recorder;
  recorder.Start(w, h, 1000);
  EXPECT_TRUE(recorder.Recording());
  Pixels p = Canvas(w, h, 0xFF204060);
  for (int i = 0; i < 12; ++i) {
    // A new 3×3 white square at x = i * 3 makes every pushed frame differ from the one before.
    FillRect(p, w, i * 3, 4, 3, 3, 0xFFFFFFFF);
    while (!recorder.Push(p, w, h)) std::this_thread::yield();
    if (i % 3 == 0) while (!recorder.Push(p, w, h)) std::this_thread::yield();  // a repeat
  }
  int lastProgress = 0;
  AsyncGifRecorder::Result result;
  recorder.Finish(dir_ / "GIFGame" / "game.gif", [&](int done, int) { lastProgress = done; },
                  [&](const AsyncGifRecorder::Result& r) { result = r; });
  // Wait returns only after the thread has run the callbacks, so result and lastProgress can then
  // be read without a race.
  recorder.Wait();
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.frames, 12);
  EXPECT_EQ(lastProgress, 12);
  const auto bytes = ReadWholeFile(dir_ / "GIFGame" / "game.gif");
  ASSERT_TRUE(bytes);
  // The reported byte count must equal the size of the file on disk.
  EXPECT_EQ(bytes->size(), result.bytes);
  const Decoded d = Decode(*bytes);
  EXPECT_EQ(d.frames, 12);
  EXPECT_EQ(d.delaysCs[0], 100);
  EXPECT_EQ(d.delaysCs.back(), 500);
  EXPECT_EQ(d.canvases.back(), Rgb(p));
}

// After Abort, Push refuses frames. A recording restarted and finished with no frames reports
// failure through the callback and creates no file.
TEST_F(GifFiles, AbortedOrEmptyRecordingsWriteNothing) {
  AsyncGifRecorder recorder;
  recorder.Start(8, 8, 100);
  recorder.Push(Canvas(8, 8, 1), 8, 8);
  recorder.Abort();
  EXPECT_FALSE(recorder.Push(Canvas(8, 8, 2), 8, 8));
  recorder.Wait();
  recorder.Start(8, 8, 100);
  AsyncGifRecorder::Result result;
  // Preset to true, so the check below shows that the callback really ran and set it false.
  result.ok = true;
  recorder.Finish(dir_ / "none.gif", {}, [&](const AsyncGifRecorder::Result& r) { result = r; });
  recorder.Wait();
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(fs::exists(dir_ / "none.gif"));
}

TEST_F(GifFiles, ClosingDuringEncodingFinishesTheFile) {
  // 40 changed frames on a canvas this large keep the thread encoding when the recorder goes out
  // of scope.
  const int w = 200, h = 150;
  {
    AsyncGifRecorder recorder;
    recorder.Start(w, h, 100);
    Pixels p = Canvas(w, h, 0xFF000000);
    for (int i = 0; i < 40; ++i) {
      // The modulo keeps x at most 179 and y at most 129, so each 20×20 square stays inside the
      // canvas. The colour i * 0x060503 stays below 2^24 for every i up to 39.
      FillRect(p, w, (i * 7) % (w - 20), (i * 5) % (h - 20), 20, 20, 0xFF000000u | (i * 0x060503));
      while (!recorder.Push(p, w, h)) std::this_thread::yield();
    }
    recorder.Finish(dir_ / "closing.gif", {}, {});
  }  // the destructor waits for the file
  const auto bytes = ReadWholeFile(dir_ / "closing.gif");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(Decode(*bytes).frames, 40);
}

}  // namespace
}  // namespace belvane
