// Internet radio files: the station lists ZelRadio.rad / ZelRadio.ser, the radio state
// ZelRadio.ini, the 28-country filter and the volume steps. Playing is the window's.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace belvane {

inline constexpr std::string_view kRadioStateFile = "ZelRadio.ini";
inline constexpr std::string_view kRadioListFile = "ZelRadio.rad";
inline constexpr std::string_view kRadioServerListFile = "ZelRadio.ser";
inline constexpr std::string_view kRadioPackage = "ZelRadio02.dll";
inline constexpr std::string_view kDefaultStationLogo = "RRADIO_LOGO_RADIOUN";

struct RadioCountry {
  std::string_view name;
  std::string_view code;
};
inline constexpr int kRadioCountryCount = 28;
const std::array<RadioCountry, kRadioCountryCount>& RadioCountries();
// The country's flag picture in the radio window ("RFLAG_" + code).
std::string RadioFlagPicture(int country);

struct RadioStation {
  std::string name;
  std::string address;  // stream URL
  std::string country;  // country name
  std::string logo;     // picture name in ZelRadio02.dll
  friend bool operator==(const RadioStation&, const RadioStation&) = default;
};

// What ZelRadio.ini keeps.
struct RadioState {
  RadioStation station;
  bool playing = false;
  int volume = 30;   // 0..100 in steps of 10
  int country = 0;   // filter index 0..27
  friend bool operator==(const RadioState&, const RadioState&) = default;
};

RadioStation DefaultRadioStation();
RadioState DefaultRadioState();

// The 7 lines of ZelRadio.ini. Missing or unreadable lines keep their defaults; an empty one
// among lines 1-4 gives the default station; the volume is held to 0..100 in steps of 10,
// the filter to 0..27. Windows-1251 or UTF-8 text.
RadioState ParseRadioState(std::string_view bytes);
// Windows-1251 with CR LF; the default station when any of its four texts is empty.
std::string SerializeRadioState(const RadioState& state);

// Reads `dir`/ZelRadio.ini (defaults when missing) and writes it so that a failed write
// leaves the previous file.
RadioState LoadRadioStateFile(const std::filesystem::path& dir);
bool SaveRadioStateFile(const std::filesystem::path& dir, const RadioState& state);

// One station line: code#key#name#country#address#logo ("#" comments).
struct StationEntry {
  std::string code;  // 3 characters
  std::string key;   // 7 characters
  RadioStation station;
};
// Lines that are comments, too short or lack a name or a stream address are skipped; a line
// without a logo takes kDefaultStationLogo.
std::vector<StationEntry> ParseStationList(std::string_view bytes);
// The stations of filter index `country`, in file order.
std::vector<StationEntry> StationsOfCountry(const std::vector<StationEntry>& list, int country);

// The list file in use: the local list in the program folder or else its parent; the server's
// copy in the parent or else the program folder (a trailing separator is no folder of its own).
std::optional<std::filesystem::path> FindStationList(const std::filesystem::path& dir, bool fromServer);
// The folder above the program folder, where ZelRadio.ini and the server's list ZelRadio.ser go.
std::filesystem::path RadioFolder(const std::filesystem::path& programDir);

// "+" and "-" of the radio window.
int RadioVolumeUp(int volume);
int RadioVolumeDown(int volume);
// "RRADIO_VOLUME00" for 0, "01" for 1..10, ... "10" for 91..100.
std::string RadioVolumePicture(int volume);

}  // namespace belvane
