// Streamed audio: the facade on the window's thread and the player on its own.
#include "ui/extras/audio_stream.h"

#include <QAudioOutput>
#include <algorithm>
#include <QMediaPlayer>
#include <QMetaObject>

namespace belvane {

// The variable is set only when it is empty, so a backend already named in the environment is
// kept.
void PrepareMediaBackend() {
  if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

// Lives on the stream thread; owns the player. Requests carry a generation so that answers
// to an older request are recognised and dropped, and a request overtaken while the player
// was blocked opening a stream is skipped.
class StreamWorker : public QObject {
  Q_OBJECT

 public:
  // Both atomics belong to AudioStream and are read or written on both threads. latest_ holds the
  // newest generation the facade has issued; applied_ holds the volume the output reports back.
  StreamWorker(std::atomic<quint64>& latest, std::atomic<double>& applied) : latest_(latest), applied_(applied) {}

  // Open checks latest_ both before and after the blocking setSource. If Play gave generation 3
  // and a second Play gave 4 before this ran, latest_ is 4, so Open(3) returns without opening. If
  // 4 arrives during the open, the source is cleared again.
  void Open(quint64 generation, const QUrl& url, int volume) {
    Ensure();
    generation_ = generation;
    // Each Open may report started or failed once; clearing reported_ re-arms that for the new
    // source.
    reported_ = false;
    player_->stop();
    SetVolume(volume);
    if (latest_.load() != generation) return;
    player_->setSource(url);  // blocks until the server answers or fails
    if (latest_.load() != generation) {
      player_->setSource(QUrl());
      return;
    }
    // play() is asked for only after a clean open; an error raised while opening is left to the
    // errorOccurred handler.
    if (player_->error() == QMediaPlayer::NoError) player_->play();
  }
  void Stop(quint64 generation) {
    // Later signals from the old source carry this stop's generation, and the facade is already
    // Stopped, so it drops them.
    generation_ = generation;
    if (!player_) return;
    player_->stop();
    player_->setSource(QUrl());
  }
  void Pause() {
    if (player_) player_->pause();
  }
  void Resume() {
    // Nothing is resumed when no source is set, for example after Stop or after an Open that was
    // skipped.
    if (player_ && !player_->source().isEmpty()) player_->play();
  }
  void SetVolume(int percent) {
    Ensure();
    // Percent maps to 0..1 (50 gives 0.5); applied_ stores what the output reports, not the
    // request.
    output_->setVolume(percent / 100.0f);
    applied_ = output_->volume();
  }
  // This is queued from the facade's destructor, so the media objects are deleted on the thread
  // that made them; the worker itself goes when the thread finishes.
  void Shutdown() {
    delete player_;
    delete output_;
    player_ = nullptr;
    output_ = nullptr;
  }

 signals:
  void started(quint64 generation);
  void failed(quint64 generation, const QString& message);
  void ended(quint64 generation);

 private:
  void Ensure() {
    if (player_) return;
    // The objects are made lazily by the first Open or SetVolume, which run on the stream thread,
    // so they live there too.
    output_ = new QAudioOutput;
    player_ = new QMediaPlayer;
    player_->setAudioOutput(output_);
    connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& text) {
      // reported_ ensures only the first of started or failed counts for each Open.
      if (error == QMediaPlayer::NoError || reported_) return;
      reported_ = true;
      // The player keeps a broken source "playing"; end it here.
      player_->stop();
      emit failed(generation_, text);
    });
    connect(player_, &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
      // started is sent only once sound is really advancing: the position is past 0, the player is
      // playing and has no error.
      if (ms > 0 && !reported_ && player_->playbackState() == QMediaPlayer::PlayingState &&
          player_->error() == QMediaPlayer::NoError) {
        reported_ = true;
        emit started(generation_);
      }
    });
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
      // ended ignores reported_. InvalidMedia with a clear error state is turned into a failure
      // here, so a bad source still ends the Open.
      if (status == QMediaPlayer::EndOfMedia) emit ended(generation_);
      if (status == QMediaPlayer::InvalidMedia && player_->error() == QMediaPlayer::NoError) {
        reported_ = true;
        emit failed(generation_, QStringLiteral("invalid media"));
      }
    });
  }

  std::atomic<quint64>& latest_;
  std::atomic<double>& applied_;
  QMediaPlayer* player_ = nullptr;
  QAudioOutput* output_ = nullptr;
  // This is the generation of the request the worker last ran, and it is stamped on every signal
  // it emits.
  quint64 generation_ = 0;
  bool reported_ = false;
};

// The worker has no parent, so it can be moved to the thread. Its signals reach the On* slots
// queued, on the window's thread.
AudioStream::AudioStream(QObject* parent) : QObject(parent) {
  PrepareMediaBackend();
  worker_ = new StreamWorker(latest_, applied_);
  worker_->moveToThread(&thread_);
  connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
  connect(worker_, &StreamWorker::started, this, &AudioStream::OnStarted);
  connect(worker_, &StreamWorker::failed, this, &AudioStream::OnFailed);
  connect(worker_, &StreamWorker::ended, this, &AudioStream::OnEnded);
  thread_.setObjectName(QStringLiteral("audio stream"));
  thread_.start();
}

AudioStream::~AudioStream() {
  // Raising latest_ first makes a still-queued Open skip its blocking open. Shutdown is then
  // queued, and the destructor waits for the thread to end.
  latest_ = ++generation_;
  QMetaObject::invokeMethod(worker_, [w = worker_] { w->Shutdown(); }, Qt::QueuedConnection);
  thread_.quit();
  thread_.wait();
}

void AudioStream::Play(const QUrl& url, bool live) {
  url_ = url;
  live_ = live;
  // generation_ is touched only on the window's thread; latest_ mirrors it for the worker. Each
  // request takes a new number, so answers to older ones no longer match.
  const quint64 g = ++generation_;
  latest_ = g;
  SetState(State::Opening);
  // The volume is captured at call time, so the player is set before opening.
  QMetaObject::invokeMethod(worker_, [w = worker_, g, url, v = volume_] { w->Open(g, url, v); }, Qt::QueuedConnection);
}

void AudioStream::Stop() {
  const quint64 g = ++generation_;
  latest_ = g;
  SetState(State::Stopped);
  QMetaObject::invokeMethod(worker_, [w = worker_, g] { w->Stop(g); }, Qt::QueuedConnection);
}

void AudioStream::Pause() {
  // The pause is queued behind any Open and reaches the player after play(). OnStarted then sees
  // Paused rather than Opening, so it neither switches to Playing nor emits started.
  if (state_ != State::Playing && state_ != State::Opening) return;
  SetState(State::Paused);
  QMetaObject::invokeMethod(worker_, [w = worker_] { w->Pause(); }, Qt::QueuedConnection);
}

void AudioStream::Resume() {
  if (state_ != State::Paused) return;
  SetState(State::Playing);
  QMetaObject::invokeMethod(worker_, [w = worker_] { w->Resume(); }, Qt::QueuedConnection);
}

void AudioStream::SetVolume(int percent) {
  // The value is clamped: 150 becomes 100, and -5 becomes 0.
  volume_ = std::clamp(percent, 0, 100);
  QMetaObject::invokeMethod(worker_, [w = worker_, v = volume_] { w->SetVolume(v); }, Qt::QueuedConnection);
}

void AudioStream::SetState(State s) {
  // A repeated state emits no second stateChanged.
  if (state_ == s) return;
  state_ = s;
  emit stateChanged(s);
}

void AudioStream::OnStarted(quint64 generation) {
  // This counts only for the newest request and only while it is still Opening.
  if (generation != generation_ || state_ != State::Opening) return;
  SetState(State::Playing);
  emit started();
}

void AudioStream::OnFailed(quint64 generation, const QString& message) {
  // A failure counts in any state but Stopped, so a stream that breaks off while Playing or Paused
  // is reported.
  if (generation != generation_ || state_ == State::Stopped) return;
  SetState(State::Stopped);
  emit failed(message);
}

void AudioStream::OnEnded(quint64 generation) {
  if (generation != generation_ || state_ == State::Stopped) return;
  SetState(State::Stopped);
  // The live flag given to Play decides the outcome: the end of a radio stream is reported as a
  // failure, and the end of a song as finished.
  if (live_) emit failed(tr("The stream has ended"));
  else emit finished();
}

}  // namespace belvane

#include "audio_stream.moc"
