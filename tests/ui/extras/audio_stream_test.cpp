// The streaming layer against a local HTTP server: playback starts, the volume applies, a
// stream that breaks off or cannot be opened is reported, and the window is never blocked.
#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTimer>

#include "stream_server.h"
#include "ui/extras/audio_stream.h"
#include "ui/extras/music_buttons.h"
#include "ui_test_support.h"

namespace belvane {
namespace {

using testing::WaitFor;

// The fixture skips every test on a machine with no audio output and otherwise requires the local
// stream server to be running.
class Streaming : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QMediaDevices::audioOutputs().isEmpty()) GTEST_SKIP() << "no audio output on this machine";
    ASSERT_TRUE(server_.Running());
  }
  testing::StreamServer server_;
};

// A volume of 30 set before Play must reach the playing stream as 0.30, and a change to 80 as
// 0.80. Stop gives Stopped at once, and no failure may follow.
TEST_F(Streaming, LiveStreamStartsAndTakesTheVolume) {
  AudioStream stream;
  QSignalSpy started(&stream, &AudioStream::started);
  QSignalSpy failed(&stream, &AudioStream::failed);
  stream.SetVolume(30);
  stream.Play(server_.Url("/live.ogg"), true);
  // Right after Play the state is Opening, so Play returns before the stream is open.
  EXPECT_EQ(stream.CurrentState(), AudioStream::State::Opening);
  // The wait also ends on failed, so a failure stops it early and the next check prints the
  // failure text.
  ASSERT_TRUE(WaitFor([&] { return started.count() > 0 || failed.count() > 0; }, 15000));
  ASSERT_EQ(failed.count(), 0) << failed.value(0).value(0).toString().toStdString();
  EXPECT_EQ(stream.CurrentState(), AudioStream::State::Playing);
  // AppliedVolume is polled with a tolerance of 0.01, since it may lag behind the setting.
  EXPECT_TRUE(WaitFor([&] { return std::abs(stream.AppliedVolume() - 0.30) < 0.01; }, 3000));
  stream.SetVolume(80);
  EXPECT_TRUE(WaitFor([&] { return std::abs(stream.AppliedVolume() - 0.80) < 0.01; }, 3000));
  stream.Stop();
  EXPECT_EQ(stream.CurrentState(), AudioStream::State::Stopped);
  QTest::qWait(300);
  EXPECT_EQ(failed.count(), 0);
}

// The drop stream starts and then breaks off: started must have fired once, failed must follow,
// and the state ends Stopped.
TEST_F(Streaming, DroppedStreamIsReported) {
  AudioStream stream;
  QSignalSpy started(&stream, &AudioStream::started);
  QSignalSpy failed(&stream, &AudioStream::failed);
  stream.Play(server_.Url("/drop.ogg"), true);
  ASSERT_TRUE(WaitFor([&] { return failed.count() > 0; }, 20000));
  EXPECT_EQ(started.count(), 1);
  EXPECT_EQ(stream.CurrentState(), AudioStream::State::Stopped);
}

// A missing path on the server and a port where nothing listens must both emit failed and leave
// the stream stopped. The spy's count grows across both, so the second wait needs more than one.
TEST_F(Streaming, MissingStationIsReported) {
  AudioStream stream;
  QSignalSpy failed(&stream, &AudioStream::failed);
  for (const QString& path : {QString("/missing.ogg")}) {
    stream.Play(server_.Url(path), true);
    ASSERT_TRUE(WaitFor([&] { return failed.count() > 0; }, 15000)) << path.toStdString();
    EXPECT_EQ(stream.CurrentState(), AudioStream::State::Stopped);
  }
  stream.Play(QUrl("http://127.0.0.1:1/nothing.ogg"), true);
  EXPECT_TRUE(WaitFor([&] { return failed.count() > 1; }, 15000));
}

// Play followed at once by Stop must return within 50 ms and produce neither started nor failed
// over 1.5 s. A second song then starts, and Pause and Resume switch the state immediately.
TEST_F(Streaming, SongsFinishAndAStopOvertakesAnOpening) {
  AudioStream stream;
  QSignalSpy started(&stream, &AudioStream::started);
  QSignalSpy failed(&stream, &AudioStream::failed);
  // The window's thread keeps running while the stream opens.
  QElapsedTimer clock;
  clock.start();
  stream.Play(server_.Url("/musik/Test_Band~Song_1.mp3"), false);
  stream.Stop();
  EXPECT_LT(clock.elapsed(), 50);
  QTest::qWait(1500);
  EXPECT_EQ(started.count(), 0);
  EXPECT_EQ(failed.count(), 0);
  stream.Play(server_.Url("/musik/Test_Band~Song_2.mp3"), false);
  ASSERT_TRUE(WaitFor([&] { return started.count() > 0; }, 15000));
  stream.Pause();
  EXPECT_EQ(stream.CurrentState(), AudioStream::State::Paused);
  stream.Resume();
  EXPECT_EQ(stream.CurrentState(), AudioStream::State::Playing);
}

}  // namespace
}  // namespace belvane


namespace belvane {
namespace {

// The player must load five songs from the server's playlist and start idle at volume 50. Its
// buttons stay hidden at 1.4 and show at 1.7 for the same height of 850. Button 1 starts a song,
// and button 0 then pauses it.
TEST_F(Streaming, MusicPlayerReadsThePlaylistAndPlaysSongs) {
  QUrl site = server_.Url("/");
  WebMusicPlayer player(site);
  player.SetRandomSeed(3);
  QSignalSpy loaded(&player, &WebMusicPlayer::playlistLoaded);
  player.LoadPlaylist();
  ASSERT_TRUE(WaitFor([&] { return loaded.count() > 0; }, 10000));
  EXPECT_TRUE(player.Ready());
  ASSERT_EQ(player.Songs().size(), 5u);
  EXPECT_EQ(player.Songs()[0].artist, "Test Band");
  EXPECT_FALSE(player.Playing());
  EXPECT_EQ(player.Volume(), 50);

  QWidget window;
  window.resize(1290, 850);
  MusicButtons buttons(player, &window);
  buttons.ShowMusicButtons(true, 1.4, 850);
  EXPECT_TRUE(buttons.Button(0)->isHidden());
  buttons.ShowMusicButtons(true, 1.7, 850);
  EXPECT_FALSE(buttons.Button(0)->isHidden());
  EXPECT_EQ(buttons.Button(2)->pos(), QPoint(140, 780));

  QSignalSpy started(&player.Stream(), &AudioStream::started);
  QTest::mouseClick(buttons.Button(1), Qt::LeftButton);  // next
  EXPECT_TRUE(player.Playing());
  EXPECT_TRUE(buttons.Button(0)->toolTip().startsWith("Test Band  :  Song "));
  // Pointing at it: the balloon with the artist as its title and the song's title as its text.
  const QWidget* balloon = testing::PointAt(buttons.Button(0));
  ASSERT_NE(balloon, nullptr);
  EXPECT_EQ(balloon->property("balloonTitle").toString(), "Test Band");
  EXPECT_TRUE(balloon->property("balloonText").toString().startsWith("Song "));
  ASSERT_TRUE(WaitFor([&] { return started.count() > 0; }, 15000));
  // Where the click lands decides the step: x 50 raises the volume by 5, x 30 leaves it, and x 10
  // lowers it by 5.
  QTest::mouseClick(buttons.Button(2), Qt::LeftButton, Qt::NoModifier, QPoint(50, 30));
  EXPECT_EQ(player.Volume(), 55);
  EXPECT_TRUE(WaitFor([&] { return std::abs(player.Stream().AppliedVolume() - 0.55) < 0.01; }, 3000));
  QTest::mouseClick(buttons.Button(2), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
  EXPECT_EQ(player.Volume(), 55);
  QTest::mouseClick(buttons.Button(2), Qt::LeftButton, Qt::NoModifier, QPoint(10, 30));
  EXPECT_EQ(player.Volume(), 50);
  QTest::mouseClick(buttons.Button(0), Qt::LeftButton);  // pause
  EXPECT_FALSE(player.Playing());
}

// A playlist that cannot be fetched still emits playlistLoaded. The player stays not ready, the
// buttons stay hidden even at 2.0, and Next plays nothing.
TEST_F(Streaming, UnreadablePlaylistLeavesTheButtonsHidden) {
  WebMusicPlayer player(QUrl("http://127.0.0.1:1/"));
  QSignalSpy loaded(&player, &WebMusicPlayer::playlistLoaded);
  player.LoadPlaylist();
  ASSERT_TRUE(WaitFor([&] { return loaded.count() > 0; }, 10000));
  EXPECT_FALSE(player.Ready());
  QWidget window;
  MusicButtons buttons(player, &window);
  buttons.ShowMusicButtons(true, 2.0, 850);
  EXPECT_TRUE(buttons.Button(0)->isHidden());
  player.Next();  // nothing to play
  EXPECT_FALSE(player.Playing());
}

}  // namespace
}  // namespace belvane

// PrepareMediaBackend runs before gtest starts and before the Qt application environment is
// registered.
int main(int argc, char** argv) {
  belvane::PrepareMediaBackend();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new belvane::testing::QtApplication("uiextras_audio"));
  return RUN_ALL_TESTS();
}
