// The table's sounds: named wave resources played without blocking. The presentation waits
// for a sound's length where the game must wait for it to end; with no sound device the
// sound is silent and only its length counts.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

class QSoundEffect;

namespace belvane {

class TableSounds : public QObject {
  Q_OBJECT

 public:
  explicit TableSounds(QObject* parent = nullptr);
  ~TableSounds() override;

  // Starts the sound and returns its length in milliseconds (a nominal length when the
  // sound's data is not available). `optional` sounds (spoken card names) are silent and
  // return 0 when absent.
  int Play(const QString& name, bool optional = false);

  // Plays wave data that does not live in the resources (a card's spoken name from the voice
  // package), kept under `key` for later plays; empty data is silence. Returns its length.
  int PlayWave(const QString& key, const QByteArray& wave);

  static int NominalMs(const QString& name);

 private:
  QUrl Locate(const QString& name) const;
  // Whether there is a device to play on, asked once.
  bool AudioAvailable();

  QHash<QString, QSoundEffect*> effects_;
  QHash<QString, int> lengths_;
  QString waveDir_;
  int audio_ = -1;  // unknown until the first sound
};

}  // namespace belvane
