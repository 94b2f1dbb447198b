// Streamed audio for the radio and the music playlist: a QMediaPlayer with a QAudioOutput
// living on its own thread, since opening a network stream blocks until the server answers.
// The window talks to this facade only; every call returns at once.
#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <QUrl>
#include <atomic>

namespace belvane {

class StreamWorker;

// Selects the FFmpeg media backend (it decodes every stream format the radio meets). Call
// before the first media object of the run is made; a backend chosen in the environment wins.
void PrepareMediaBackend();

class AudioStream : public QObject {
  Q_OBJECT

 public:
  enum class State { Stopped, Opening, Playing, Paused };

  explicit AudioStream(QObject* parent = nullptr);
  ~AudioStream() override;

  // Stops what plays and opens `url`. A live stream (`live`) that ends is reported as
  // dropped; a song that ends is finished().
  void Play(const QUrl& url, bool live);
  void Stop();
  void Pause();
  void Resume();
  // 0..100.
  void SetVolume(int percent);
  int Volume() const { return volume_; }
  State CurrentState() const { return state_; }
  QUrl Source() const { return url_; }
  // The volume the player's output runs at, 0..1 (set on the stream's thread).
  double AppliedVolume() const { return applied_.load(); }

 signals:
  void started();                       // sound is coming out
  void failed(const QString& message);  // could not be opened, or the stream broke off
  void finished();                      // a song played to its end
  void stateChanged(belvane::AudioStream::State state);

 private:
  void SetState(State s);
  void OnStarted(quint64 generation);
  void OnFailed(quint64 generation, const QString& message);
  void OnEnded(quint64 generation);

  QThread thread_;
  StreamWorker* worker_ = nullptr;
  quint64 generation_ = 0;
  std::atomic<quint64> latest_{0};
  std::atomic<double> applied_{0.5};
  State state_ = State::Stopped;
  QUrl url_;
  bool live_ = false;
  int volume_ = 50;
};

}  // namespace belvane
