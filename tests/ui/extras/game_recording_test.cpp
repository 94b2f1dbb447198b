// Recording a game at window size 3: what capturing costs the window's thread, the encoding
// time and file size of a 250-frame game (printed), the file read back, and a recording that
// is closed while it encodes.
#include <QFile>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "app/settings.h"
#include "ui/extras/game_recorder.h"
#include "ui/common/program_dir.h"
#include "ui_test_support.h"

namespace belvane {
namespace {

using testing::Rec;
using testing::WriteClub;

class GameRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    dir_ = std::filesystem::path(tmp_.path().toStdString());
    WriteClub(dir_ / "Belvane.clb", {Rec("Anna", 2.0, 40, 100), Rec("Tester", 0.5, 4, 0)});
    WriteClub(dir_ / "Belvane.net", {Rec("Lan", 0.0, 1, 0)});
    Settings s;
    s.MusicOn = false;
    s.SoundOn = false;
    s.GameSpeed = 6;
    s.WindowSize = 3;
    ASSERT_TRUE(ReplaceFile(dir_ / "Belvane.ini", FormatSettings(s)));
    SetProgramDir(tmp_.path() + QLatin1Char('/'));
    w_ = std::make_unique<MainWindow>(dir_);
    w_->SetQuestionHandler([](const QString&) { return true; });
    w_->SetMessageHandler([](const QString&) {});
    ASSERT_TRUE(w_->Initialize());
    w_->LeaveStartScreen();
    w_->Queue().SetInstant(true);
    w_->SetDealTickMs(1);
    w_->show();
    w_->AppSettings().SaveGamesAsGif = true;
    w_->AppSettings().GifCaptureArea = 1;
    w_->AppSettings().GifFrameDelay = 200;
  }

  void Step() {
    if (testing::AnswerGameDialog(*w_, answers_)) return;
    if (w_->Queue().Busy()) return;
    if (testing::ClickMainButton(*w_)) return;
    const TTableState& st = w_->State();
    if (testing::PlayerToPlay(st)) {
      testing::ClickCard(*w_, testing::FirstCard(st, true));
      return;
    }
    QTest::qWait(1);
  }

  // Plays on, capturing after every step, until `frames` are kept. A game that ends sooner
  // (how many frames a game gives depends on the machine's pace) ends the recording there,
  // unless `acrossGames`: then the next game is played into the same recording.
  void PlayAndCapture(GameRecorder& rec, int frames, bool acrossGames = false) {
    ASSERT_TRUE(w_->StartGame(2, "Tester", ""));
    rec.StartGifRecording();
    testing::DriveUntil(
        [&] {
          if (rec.FrameCount() >= frames) return true;  // the window is still as last captured
          QCoreApplication::processEvents();
          if (!testing::GameOverShown(*w_)) return false;
          if (!acrossGames) return true;
          QTest::mouseClick(w_->Table()->SecondButton(), Qt::LeftButton);
          return false;
        },
        [&] {
          if (acrossGames && w_->OnMenu() && !w_->GameDialog() && !w_->StartGame(2, "Tester", "")) return;
          Step();
          QCoreApplication::processEvents();
          rec.CaptureFrame();
          rec.WaitIdle();
        },
        120000);
  }

  QTemporaryDir tmp_;
  std::filesystem::path dir_;
  std::unique_ptr<MainWindow> w_;
  testing::DialogAnswers answers_;
};

TEST_F(GameRecording, AGameOf250FramesIsWrittenAndReadsBack) {
  GameRecorder rec(w_.get(), w_->AppSettings(), dir_);
  QSignalSpy done(&rec, &GameRecorder::finished);
  // What the recorder took last: the window may paint again after it (timers, a busy machine).
  QImage lastCaptured;
  QObject::connect(&rec, &GameRecorder::frameCaptured, [&](const QImage& frame) { lastCaptured = frame; });
  w_->Queue().SetInstant(false);  // cards fly: the frames of a game as it is seen
  PlayAndCapture(rec, kMaxGifFrames, true);
  EXPECT_EQ(rec.FrameCount(), kMaxGifFrames);
  const GameRecorder::CaptureFigures figures = rec.Figures();
  ASSERT_FALSE(lastCaptured.isNull());
  EXPECT_FALSE(rec.CaptureFrame());  // full
  rec.FinishGifRecording();
  EXPECT_TRUE(rec.Encoding());
  ASSERT_TRUE(testing::WaitFor([&] { return done.count() > 0; }, 120000));
  const auto result = done.at(0).at(0).value<AsyncGifRecorder::Result>();
  ASSERT_TRUE(result.ok) << result.error;
  std::vector<double> cpu = figures.cpuMs;
  std::sort(cpu.begin(), cpu.end());
  double cpuSum = 0;
  for (double c : cpu) cpuSum += c;
  std::printf("GIF recording at window size 3 (%dx%d), %d captures on the window's thread: CPU %.2f ms/frame "
              "(median %.2f, max %.2f), wall %.2f ms/frame (max %.2f); %d frames encoded in %.0f ms "
              "on the recorder's thread; file %.1f KB\n",
              w_->width(), w_->height(), figures.frames, cpuSum / std::max<std::size_t>(1, cpu.size()),
              cpu.empty() ? 0.0 : cpu[cpu.size() / 2], cpu.empty() ? 0.0 : cpu.back(),
              figures.totalMs / std::max(1, figures.frames), figures.maxMs, result.frames, result.encodeMs,
              result.bytes / 1024.0);
  EXPECT_EQ(result.path.parent_path(), dir_ / "GIFGame");
  QImageReader reader(QString::fromStdString(result.path.string()));
  EXPECT_EQ(reader.imageCount(), kMaxGifFrames);
  // The last frame is the window as it was captured (colours within the palette's reach).
  std::vector<QImage> frames;
  for (QImage f = reader.read(); !f.isNull(); f = reader.read()) frames.push_back(f);
  ASSERT_EQ(frames.size(), static_cast<std::size_t>(kMaxGifFrames));
  const QImage last = frames.back().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(last.size(), lastCaptured.size());
  // The palette rounds the felt's texture a little; a pixel far off means a wrong picture.
  long far = 0;
  for (int y = 0; y < last.height(); ++y)
    for (int x = 0; x < last.width(); ++x) {
      const QRgb a = last.pixel(x, y), b = lastCaptured.pixel(x, y);
      if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 96) ++far;
    }
  EXPECT_LT(far, last.width() * last.height() / 100);

  const QImage& middle = frames[kMaxGifFrames / 2];
  if (const QByteArray shots = qgetenv("BELVANE_SHOT_DIR"); !shots.isEmpty()) {
    middle.save(QString::fromUtf8(shots) + "/gif-frame.png");
    const QString copy = QString::fromUtf8(shots) + "/recorded-game.gif";
    QFile::remove(copy);
    QFile::copy(QString::fromStdString(result.path.string()), copy);
  }
}

TEST_F(GameRecording, ClosingDuringEncodingLeavesAWholeFile) {
  std::filesystem::path path;
  {
    GameRecorder rec(w_.get(), w_->AppSettings(), dir_);
    PlayAndCapture(rec, 60);
    rec.FinishGifRecording();
  }  // the program closes while the GIF is encoded
  ASSERT_TRUE(std::filesystem::exists(dir_ / "GIFGame"));
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_ / "GIFGame")) {
    ++files;
    EXPECT_EQ(e.path().extension(), ".gif");
    QImageReader reader(QString::fromStdString(e.path().string()));
    EXPECT_EQ(reader.imageCount(), 60) << e.path();
  }
  EXPECT_EQ(files, 1);
}

TEST_F(GameRecording, NothingIsRecordedWhenTheOptionIsOff) {
  w_->AppSettings().SaveGamesAsGif = false;
  GameRecorder rec(w_.get(), w_->AppSettings(), dir_);
  rec.StartGifRecording();
  EXPECT_FALSE(rec.Recording());
  EXPECT_FALSE(rec.CaptureFrame());
  rec.FinishGifRecording();
  EXPECT_FALSE(std::filesystem::exists(dir_ / "GIFGame"));
}

}  // namespace
}  // namespace belvane

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new belvane::testing::QtApplication("uiextras_recording"));
  return RUN_ALL_TESTS();
}
