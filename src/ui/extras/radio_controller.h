// The internet radio of the run: its state (ZelRadio.ini), availability (the radio package and
// a station list), the station lists, and the stream. The radio panel, the popup item and the
// radio window all act through it.
#pragma once

#include <QObject>
#include <QString>
#include <vector>

#include "extras/radio.h"
#include "ui/extras/audio_stream.h"

class QNetworkAccessManager;
class QUrl;

namespace belvane {

struct Settings;

class RadioController : public QObject {
  Q_OBJECT

 public:
  RadioController(QString programDir, const Settings& settings, QObject* parent = nullptr);

  // At the first paint and after the list option changes. With RadioListFromServer the
  // club's list at `serverList` is fetched in the background into ZelRadio.ser above the
  // program folder; until it arrives (or when it cannot be fetched) the local list serves.
  void LoadRadioState(const QUrl& serverList = {});
  // At exit: ZelRadio.ini above the program folder.
  bool SaveRadioState() const;
  QString StateFilePath() const;
  // The server's list has been fetched and written in this run.
  bool ServerListFetched() const { return serverListFetched_; }

  bool Available() const { return available_; }
  const Settings& AppSettings() const { return settings_; }
  const RadioState& State() const { return state_; }
  bool Playing() const { return state_.playing; }
  AudioStream& Stream() { return stream_; }

  // Stations of the list in use, all countries.
  std::vector<StationEntry> Stations() const;

  // The start screen was left: a radio saved as playing starts.
  void StartIfWanted();
  void Toggle();
  void SetPlaying(bool on);
  void ChooseStation(const StationEntry& entry);
  void ChooseCountry(int country);
  void VolumeUp();
  void VolumeDown();

  // "Can`t find ZelRadio.rad + ZelRadio02.dll".
  static QString UnavailableText();

 signals:
  void changed();
  // A stream that could not be opened or broke off; the radio is stopped again.
  void streamFailed(const QString& station, const QString& detail);
  // The radio started: the menu music steps aside.
  void startedPlaying();

 private:
  void StartStream();

  QString programDir_;
  const Settings& settings_;
  RadioState state_ = DefaultRadioState();
  bool available_ = false;
  bool packageFound_ = false;
  AudioStream stream_;
  QNetworkAccessManager* network_ = nullptr;
  bool serverListFetched_ = false;
};

}  // namespace belvane
