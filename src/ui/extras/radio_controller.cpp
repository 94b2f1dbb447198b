// Internet radio: availability, state and stream.
#include "ui/extras/radio_controller.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include "app/file_io.h"
#include "app/settings.h"
#include "app/words.h"
#include "ui/packages/packages.h"

namespace belvane {

namespace {

// Converts through toStdString, which is UTF-8.
std::filesystem::path Dir(const QString& d) { return std::filesystem::path(d.toStdString()); }

}  // namespace

RadioController::RadioController(QString programDir, const Settings& settings, QObject* parent)
    : QObject(parent), programDir_(std::move(programDir)), settings_(settings) {
  // A stream failure clears playing, emits changed, then streamFailed with the station's name and
  // the detail.
  connect(&stream_, &AudioStream::failed, this, [this](const QString& detail) {
    state_.playing = false;
    emit changed();
    emit streamFailed(QString::fromStdString(state_.station.name), detail);
  });
}

// The message names both the station list file and the package, joined by " + ".
QString RadioController::UnavailableText() {
  return QString::fromStdString(Text(Msg::FileCantFindShort)) + QString::fromUtf8(kRadioListFile.data()) + " + " +
         QString::fromUtf8(kRadioPackage.data());
}

void RadioController::LoadRadioState(const QUrl& serverList) {
  packageFound_ = !FindPackage(Package::Radio02, programDir_).isEmpty();
  // Either the local list or a server copy counts as a station list.
  const bool listFound = FindStationList(Dir(programDir_), false) || FindStationList(Dir(programDir_), true);
  available_ = packageFound_ && listFound;
  if (available_) {
    // An older copy kept the state in the program folder itself.
    const std::filesystem::path folder = RadioFolder(Dir(programDir_));
    // The state is read from the radio folder when its state file exists there, otherwise from the
    // program folder.
    const bool above = std::filesystem::exists(folder / std::string(kRadioStateFile));
    state_ = LoadRadioStateFile(above ? folder : Dir(programDir_));
  } else {
    // Without the radio, the default state is used, but never as playing.
    state_ = DefaultRadioState();
    state_.playing = false;
  }
  // The server list is fetched only when the setting is on and the URL is valid and non-empty.
  if (settings_.RadioListFromServer && serverList.isValid() && !serverList.isEmpty()) {
    if (!network_) network_ = new QNetworkAccessManager(this);
    QNetworkRequest request(serverList);
    request.setTransferTimeout(15000);
    QNetworkReply* reply = network_->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
      reply->deleteLater();
      if (reply->error() != QNetworkReply::NoError) return;
      const QByteArray bytes = reply->read(kMaxReadBytes);
      // A response that parses to no stations leaves the saved copy as it was.
      if (ParseStationList(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))).empty()) return;
      // Above the program folder, replaced whole.
      if (ReplaceFile(RadioFolder(Dir(programDir_)) / std::string(kRadioServerListFile), bytes.toStdString())) {
        serverListFetched_ = true;
        // Once a server list is saved, the package alone decides availability.
        available_ = packageFound_;
        emit changed();
      }
    });
  }
  // This first changed reports the local state right away; a successful fetch emits another later.
  emit changed();
}

QString RadioController::StateFilePath() const {
  return QString::fromStdString((RadioFolder(Dir(programDir_)) / std::string(kRadioStateFile)).string());
}

bool RadioController::SaveRadioState() const {
  // Without the radio nothing is written, and the call reports success.
  if (!available_) return true;
  return SaveRadioStateFile(RadioFolder(Dir(programDir_)), state_);
}

std::vector<StationEntry> RadioController::Stations() const {
  // The server copy is preferred when the setting is on, then the local list. With neither, the
  // result is empty.
  auto path = settings_.RadioListFromServer ? FindStationList(Dir(programDir_), true) : std::nullopt;
  if (!path) path = FindStationList(Dir(programDir_), false);
  if (!path) return {};
  const auto bytes = ReadWholeFile(*path);
  return bytes ? ParseStationList(*bytes) : std::vector<StationEntry>{};
}

void RadioController::StartIfWanted() {
  // Resumes playback at start when the saved state says playing.
  if (available_ && state_.playing) StartStream();
}

void RadioController::Toggle() { SetPlaying(!state_.playing); }

void RadioController::SetPlaying(bool on) {
  // Ignored while the radio is unavailable, so the state stays unchanged.
  if (!available_) return;
  state_.playing = on;
  if (on) StartStream();
  else stream_.Stop();
  emit changed();
}

void RadioController::StartStream() {
  stream_.SetVolume(state_.volume);
  stream_.Play(QUrl(QString::fromStdString(state_.station.address)), true);
  emit startedPlaying();
}

// The old stream is stopped, and the new station starts only if the radio was playing.
void RadioController::ChooseStation(const StationEntry& entry) {
  state_.station = entry.station;
  stream_.Stop();
  if (state_.playing) StartStream();
  emit changed();
}

void RadioController::ChooseCountry(int country) {
  // An out-of-range country is ignored, with no changed signal.
  if (country < 0 || country >= kRadioCountryCount) return;
  state_.country = country;
  emit changed();
}

void RadioController::VolumeUp() {
  state_.volume = RadioVolumeUp(state_.volume);
  stream_.SetVolume(state_.volume);
  emit changed();
}

void RadioController::VolumeDown() {
  state_.volume = RadioVolumeDown(state_.volume);
  stream_.SetVolume(state_.volume);
  emit changed();
}

}  // namespace belvane
