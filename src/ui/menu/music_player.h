// The menu music: the "MidiSong" tune written to the run's temporary folder and played through the
// fluidsynth program, restarted whenever it ends so that it loops. Without fluidsynth, the
// soundfont or a sound device the music stays silent.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QProcess;

namespace belvane {

class MenuMusic : public QObject {
  Q_OBJECT

 public:
  // The one player of the run (the start screen and the main menu share it).
  static MenuMusic& Instance();

  // A tune file that cannot be written is reported once ("Can`t create music file!"); the
  // program then runs without music.
  void Start();
  void Stop();
  bool Playing() const { return wanted_; }

  // temp6_25.mid in the run's own temporary folder (empty when there is none).
  static QString MusicFilePath();
  static QString SoundFontPath();

 private:
  MenuMusic() = default;
  bool PrepareFile();
  void Launch();
  void Finished();

  QProcess* process_ = nullptr;
  bool wanted_ = false;
  bool broken_ = false;   // fluidsynth failed at once: no device or program; stay silent
  bool fileProblemShown_ = false;  // "Can`t create music file!" is shown once a run
  QElapsedTimer runTime_;
};

}  // namespace belvane
