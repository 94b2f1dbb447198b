// Menu music through the fluidsynth program. A player that fails at once (no program, no
// soundfont, no sound device) is not retried until the next Start, so a silent machine costs
// nothing.
#include "ui/menu/music_player.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

#include "ui/common/menu_pictures.h"
#include "ui/common/menu_words.h"
#include "ui/common/run_temp_dir.h"

namespace belvane {
namespace {

constexpr int kGameNumber = 6;
// A run shorter than this means the player could not play at all.
constexpr qint64 kFailedRunMs = 1500;
constexpr char kSoundFont[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";

}  // namespace

MenuMusic& MenuMusic::Instance() {
  static MenuMusic* music = new MenuMusic;  // lives until the process ends
  return *music;
}

QString MenuMusic::MusicFilePath() {
  const QString dir = RunTempDir();
  return dir.isEmpty() ? QString() : QDir(dir).filePath(QString("temp%1_25.mid").arg(kGameNumber));
}

QString MenuMusic::SoundFontPath() { return QString::fromLatin1(kSoundFont); }

bool MenuMusic::PrepareFile() {
  const QString path = MusicFilePath();
  if (path.isEmpty()) return false;
  if (QFileInfo(path).isFile() && QFileInfo(path).size() > 0) return true;
  const QByteArray song = MenuResource("MidiSong");
  if (song.isEmpty()) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(song);
  return file.commit();
}

void MenuMusic::Start() {
  if (wanted_) return;
  wanted_ = true;
  broken_ = false;
  if (!PrepareFile()) {
    broken_ = true;
    if (!fileProblemShown_) {
      fileProblemShown_ = true;
      QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Belvane"),
                            Word(Msg::FileCantCreateMusic));
    }
    return;
  }
  Launch();
}

void MenuMusic::Stop() {
  wanted_ = false;
  if (process_ && process_->state() != QProcess::NotRunning) {
    process_->disconnect(this);
    process_->kill();
    process_->waitForFinished(500);
  }
  if (process_) process_->deleteLater();
  process_ = nullptr;
}

void MenuMusic::Launch() {
  if (!wanted_ || broken_) return;
  if (!QFileInfo(SoundFontPath()).isFile() ||
      QStandardPaths::findExecutable("fluidsynth").isEmpty()) {
    broken_ = true;
    return;
  }
  // Launch may run inside the old process's finished signal: let it go later.
  if (process_) process_->deleteLater();
  process_ = new QProcess(this);
  process_->setProcessChannelMode(QProcess::MergedChannels);
  process_->setStandardOutputFile(QProcess::nullDevice());
  connect(process_, &QProcess::finished, this, &MenuMusic::Finished);
  connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) broken_ = true;
  });
  // The player ends with the game, however the game ends (a crash or SIGKILL included).
  const pid_t game = ::getpid();
  process_->setChildProcessModifier([game] {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != game) ::_exit(0);  // the game ended before the line above
  });
  runTime_.start();
  // -i: no shell, so the player ends with the tune; -n: no MIDI input; -q: quiet.
  process_->start("fluidsynth",
                  {"-i", "-n", "-q", "-g", "0.6", SoundFontPath(), MusicFilePath()});
}

void MenuMusic::Finished() {
  if (runTime_.elapsed() < kFailedRunMs) broken_ = true;
  // The tune loops: start it again while the start screen or the menu wants it.
  if (wanted_ && !broken_) Launch();
}

}  // namespace belvane
