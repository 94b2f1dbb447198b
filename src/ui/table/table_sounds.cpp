// Sound playback for the table. The multimedia back end is only touched when the first
// sound plays, so start-up never waits for it.
#include "ui/table/table_sounds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QtDebug>
#include <QStandardPaths>

#include "ui/common/run_temp_dir.h"
#include "ui/resources/assets.h"

namespace belvane {

namespace {
// Length of a RIFF/WAVE file in milliseconds, or 0 when it is not one.
int WaveLengthMs(const QByteArray& wave) {
  // Only the first 4096 bytes are searched for the chunks, so a "data" chunk whose header starts
  // later gives 0. Chunks are walked from offset 12 and odd chunk lengths are padded by one byte.
  // The byte rate sits 16 bytes into the "fmt " chunk. For example, data of 88200 bytes at 176400
  // bytes per second gives 500 ms. The data length is capped at the bytes actually present after
  // the chunk header.
  const QByteArray head = wave.left(4096);
  if (head.size() < 44 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") return 0;
  auto u32 = [&](int at) {
    return static_cast<quint32>(static_cast<unsigned char>(head[at])) |
           static_cast<quint32>(static_cast<unsigned char>(head[at + 1])) << 8 |
           static_cast<quint32>(static_cast<unsigned char>(head[at + 2])) << 16 |
           static_cast<quint32>(static_cast<unsigned char>(head[at + 3])) << 24;
  };
  quint32 byteRate = 0;
  int at = 12;
  while (at + 8 <= head.size()) {
    const QByteArray id = head.mid(at, 4);
    const quint32 len = u32(at + 4);
    if (id == "fmt " && at + 20 <= head.size()) byteRate = u32(at + 16);
    if (id == "data") {
      if (byteRate == 0) return 0;
      const quint64 dataLen = std::min<quint64>(len, static_cast<quint64>(wave.size()) - (at + 8));
      return static_cast<int>(dataLen * 1000 / byteRate);
    }
    at += 8 + static_cast<int>(len + (len & 1));
  }
  return 0;
}
}  // namespace

TableSounds::TableSounds(QObject* parent) : QObject(parent) {}

// audio_ starts at -1 for "not asked yet", so the device list is queried only once for the life of
// the object.
bool TableSounds::AudioAvailable() {
  if (audio_ < 0) {
    audio_ = QMediaDevices::audioOutputs().isEmpty() ? 0 : 1;
    // Said once here rather than by the player at every sound.
    if (audio_ == 0) qWarning("No audio device detected");
  }
  return audio_ == 1;
}

// The first call for a key decides everything: the length and the effect, or a null effect, are
// cached under the key, and later calls ignore `wave`. Data that is empty or not a wave, a missing
// device, or a failed write all leave a null effect, which plays nothing. The length found is
// still returned.
int TableSounds::PlayWave(const QString& key, const QByteArray& wave) {
  auto it = effects_.find(key);
  if (it == effects_.end()) {
    QSoundEffect* effect = nullptr;
    const int length = WaveLengthMs(wave);
    if (length > 0 && AudioAvailable()) {
      // The player reads files, so the bytes go to the run's own temporary folder once.
      if (waveDir_.isEmpty()) {
        const QString run = RunTempDir();
        if (!run.isEmpty()) {
          waveDir_ = run + QStringLiteral("/voices");
          QDir().mkpath(waveDir_);
        }
      }
      const QString path = waveDir_ + QLatin1Char('/') + key + QStringLiteral(".wav");
      QFile f(path);
      // The directory test comes first, so no file is opened at the root-level path that an empty
      // directory would give.
      if (!waveDir_.isEmpty() && f.open(QIODevice::WriteOnly) && f.write(wave) == wave.size()) {
        f.close();
        effect = new QSoundEffect(this);
        effect->setSource(QUrl::fromLocalFile(path));
      }
    }
    lengths_.insert(key, length);
    it = effects_.insert(key, effect);
  }
  if (*it != nullptr) (*it)->play();
  return lengths_.value(key);
}

// Deletes the whole voices folder together with the files PlayWave wrote there.
TableSounds::~TableSounds() {
  if (!waveDir_.isEmpty()) QDir(waveDir_).removeRecursively();
}

int TableSounds::NominalMs(const QString& name) {
  if (name == QLatin1String("WTasoKo")) return 700;
  if (name == QLatin1String("WDing_1")) return 600;
  if (name == QLatin1String("WHodsDo")) return 250;
  if (name == QLatin1String("WSays20") || name == QLatin1String("WSays40")) return 900;
  if (name == QLatin1String("WWrongs")) return 300;
  return 500;
}

QUrl TableSounds::Locate(const QString& name) const { return HasSound(name) ? SoundUrl(name) : QUrl(); }

// Absent names are cached as a null effect, so Locate and LoadSound run only once per name. A null
// effect also results from having no device. In that case an optional sound returns 0 even when
// its data exists, while a required sound still returns its real or nominal length so the caller's
// waits keep their timing.
int TableSounds::Play(const QString& name, bool optional) {
  auto it = effects_.find(name);
  if (it == effects_.end()) {
    const QUrl url = Locate(name);
    QSoundEffect* effect = nullptr;
    int length = 0;
    if (url.isValid()) {
      if (AudioAvailable()) {
        effect = new QSoundEffect(this);
        effect->setSource(url);
      }
      length = WaveLengthMs(LoadSound(name));
    }
    lengths_.insert(name, length);
    it = effects_.insert(name, effect);
  }
  const int length = lengths_.value(name);
  if (*it == nullptr) {
    if (optional) return 0;
    return length > 0 ? length : NominalMs(name);
  }
  (*it)->play();
  return length > 0 ? length : NominalMs(name);
}

}  // namespace belvane
