// Internet radio: station lists, the state file and the volume steps.
#include "extras/radio.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "app/file_io.h"
#include "engine/cp1251.h"

namespace belvane {

namespace {

// The array index is the filter index kept in ZelRadio.ini; the code is what a station line's
// first field carries and what the flag picture name ends with.
constexpr std::array<RadioCountry, kRadioCountryCount> kCountries = {{
    {"Russian Federation", "RUS"}, {"Ukraine", "UA0"},   {"Belarus", "BEL"},
    {"Moldova", "MOL"},           {"Estonia", "EST"},   {"Latvia", "LAT"},
    {"Lithuania", "LIT"},         {"Armenia", "ARM"},   {"Georgia", "GEO"},
    {"Azerbaijan", "AZE"},        {"Kazakhstan", "KZ0"}, {"Uzbekistan", "UZ0"},
    {"USA", "USA"},               {"Canada", "CAN"},    {"United Kingdom", "UK0"},
    {"Australia", "AUS"},         {"Deutschland", "DE0"}, {"France", "FRA"},
    {"Italy", "ITA"},             {"Netherlands", "NED"}, {"Sweden", "SWE"},
    {"Czech Republic", "CZ0"},    {"Spain", "ESP"},     {"Brazil", "BRA"},
    {"India", "IND"},             {"China", "CHI"},     {"Japan", "JAP"},
    {"South Korea", "SK0"},
}};

// Local files are Windows-1251; a list or state written as UTF-8 is taken as it is.
std::string ToUtf8(std::string_view bytes) {
  // Plain ASCII passes the UTF-8 check and comes back unchanged; only bytes that are not valid
  // UTF-8 are read as Windows-1251.
  return IsValidUtf8(bytes) ? std::string(bytes) : Cp1251ToUtf8(bytes);
}

std::string Trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return std::string(s);
}

std::optional<int> Decimal(std::string_view s) {
  const std::string t = Trimmed(s);
  int v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // Blanks around the number are trimmed first; any other character, a "+" sign or a value beyond
  // int range gives nothing.
  if (t.empty() || ec != std::errc{} || end != t.data() + t.size()) return std::nullopt;
  return v;
}

bool LooksLikeStreamAddress(std::string_view a) {
  return a.starts_with("http://") || a.starts_with("https://");
}

// The Moscow station the radio starts with; its broadcaster publishes this stream address.
constexpr std::string_view kDefaultName = "Авторадио Moscow";
constexpr std::string_view kDefaultAddress = "https://pub0302.101.ru:8443/stream/air/aac/64/100";

}  // namespace

const std::array<RadioCountry, kRadioCountryCount>& RadioCountries() { return kCountries; }

std::string RadioFlagPicture(int country) {
  // An index outside 0..27 shows the first country's flag, "RFLAG_RUS".
  if (country < 0 || country >= kRadioCountryCount) country = 0;
  return "RFLAG_" + std::string(kCountries[country].code);
}

RadioStation DefaultRadioStation() {
  return {std::string(kDefaultName), std::string(kDefaultAddress), "Russian Federation",
          "RRADIO_LOGO_AVTORADIO"};
}

RadioState DefaultRadioState() {
  RadioState s;
  s.station = DefaultRadioStation();
  return s;
}

RadioState ParseRadioState(std::string_view bytes) {
  // Each line that is missing or rejected keeps the value set here: the default station, not
  // playing, volume 30, filter 0.
  RadioState s = DefaultRadioState();
  const std::vector<std::string> lines = SplitLines(ToUtf8(bytes));
  if (lines.size() >= 4) {
    RadioStation st{Trimmed(lines[0]), Trimmed(lines[1]), Trimmed(lines[2]), Trimmed(lines[3])};
    // The four station lines count only together: one empty text keeps the whole default station.
    if (!st.name.empty() && !st.address.empty() && !st.country.empty() && !st.logo.empty()) s.station = st;
  }
  if (lines.size() >= 5) s.playing = Trimmed(lines[4]) == "1";
  if (lines.size() >= 6) {
    // Rounds to the nearest ten, halves up: 34 gives 30, 35 gives 40; -7 gives 0 because the
    // division truncates toward zero, and 250 is clamped to 100.
    if (auto v = Decimal(lines[5])) s.volume = std::clamp((*v + 5) / 10 * 10, 0, 100);
  }
  if (lines.size() >= 7) {
    // An out-of-range filter index is ignored rather than clamped, so filter 0 stays.
    if (auto v = Decimal(lines[6]); v && *v >= 0 && *v < kRadioCountryCount) s.country = *v;
  }
  return s;
}

std::string SerializeRadioState(const RadioState& state) {
  const RadioStation& st = state.station;
  const bool complete = !st.name.empty() && !st.address.empty() && !st.country.empty() && !st.logo.empty();
  const RadioStation& out = complete ? st : DefaultRadioStation();
  // Volume and filter are clamped but the volume is not rounded to a step of 10 here; the parser
  // rounds it on the next read.
  const std::vector<std::string> lines = {
      out.name, out.address, out.country, out.logo, state.playing ? "1" : "0",
      std::to_string(std::clamp(state.volume, 0, 100)),
      std::to_string(std::clamp(state.country, 0, kRadioCountryCount - 1))};
  const std::string text = JoinLines(lines);
  // A station name the code page cannot hold is kept as UTF-8, which the reader accepts.
  return FitsCp1251(text) ? Utf8ToCp1251(text) : text;
}

RadioState LoadRadioStateFile(const std::filesystem::path& dir) {
  const auto bytes = ReadWholeFile(dir / kRadioStateFile);
  return bytes ? ParseRadioState(*bytes) : DefaultRadioState();
}

bool SaveRadioStateFile(const std::filesystem::path& dir, const RadioState& state) {
  return ReplaceFile(dir / kRadioStateFile, SerializeRadioState(state));
}

std::vector<StationEntry> ParseStationList(std::string_view bytes) {
  std::vector<StationEntry> out;
  for (const std::string& raw : SplitLines(ToUtf8(bytes))) {
    const std::string line = Trimmed(raw);
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::size_t start = 0;
    while (true) {
      // The line is split at every "#", so no field can hold one; each field is trimmed, and a
      // trailing "#" leaves an empty last field.
      const std::size_t hash = line.find('#', start);
      f.push_back(Trimmed(std::string_view(line).substr(start, hash == std::string::npos ? std::string::npos : hash - start)));
      if (hash == std::string::npos) break;
      start = hash + 1;
    }
    // Lengths count bytes of the UTF-8 text; the country text in the fourth field is not checked
    // and may be empty.
    if (f.size() < 5 || f[0].size() != 3 || f[1].size() != 7 || f[2].empty() || !LooksLikeStreamAddress(f[4]))
      continue;
    StationEntry e;
    e.code = f[0];
    e.key = f[1];
    // The field order differs from RadioStation's: name, address, country and logo come from
    // fields 2, 4, 3 and 5; an absent or empty sixth field gives kDefaultStationLogo.
    e.station = {f[2], f[4], f[3], f.size() > 5 && !f[5].empty() ? f[5] : std::string(kDefaultStationLogo)};
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<StationEntry> StationsOfCountry(const std::vector<StationEntry>& list, int country) {
  std::vector<StationEntry> out;
  // An index outside 0..27 gives an empty list; a station matches only when its code equals the
  // country's code exactly.
  if (country < 0 || country >= kRadioCountryCount) return out;
  for (const StationEntry& e : list)
    if (e.code == kCountries[country].code) out.push_back(e);
  return out;
}

namespace {
// A path ending in a separator has an empty filename, and parent_path of "/opt/belvane/" is
// "/opt/belvane" itself; stripping first makes RadioFolder give "/opt". The root has no relative
// path, which ends the loop.
std::filesystem::path WithoutTrailingSeparator(std::filesystem::path dir) {
  while (!dir.has_filename() && dir.has_relative_path()) dir = dir.parent_path();
  return dir;
}
}  // namespace

std::filesystem::path RadioFolder(const std::filesystem::path& programDir) {
  return WithoutTrailingSeparator(programDir).parent_path();
}

std::optional<std::filesystem::path> FindStationList(const std::filesystem::path& programDir, bool fromServer) {
  const std::string_view name = fromServer ? kRadioServerListFile : kRadioListFile;
  const std::filesystem::path dir = WithoutTrailingSeparator(programDir);
  // The server's copy is written above the program folder; an older copy wrote it beside.
  const std::filesystem::path first = fromServer ? dir.parent_path() : dir;
  const std::filesystem::path second = fromServer ? dir : dir.parent_path();
  // With an error code, a folder that cannot be read counts as lacking the file instead of
  // throwing.
  for (const std::filesystem::path& d : {first, second}) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(d / name, ec)) return d / name;
  }
  return std::nullopt;
}

// The input is held to 0..100 before the step: 95 gives 100 and -5 gives 10.
int RadioVolumeUp(int volume) { return std::min(100, std::max(0, volume) + 10); }
// 105 gives 90 and 5 gives 0.
int RadioVolumeDown(int volume) { return std::max(0, std::min(100, volume) - 10); }

std::string RadioVolumePicture(int volume) {
  // Ceiling of volume / 10, capped at 10: 1 and 10 give 1, 11 gives 2, 150 gives 10, and 0 or less
  // gives 0.
  const int step = volume <= 0 ? 0 : std::min(10, (volume + 9) / 10);
  char buf[24];
  // %02d pads to two digits, giving "RRADIO_VOLUME00" to "RRADIO_VOLUME10", 15 characters, which
  // fit the 24-byte buffer.
  std::snprintf(buf, sizeof buf, "RRADIO_VOLUME%02d", step);
  return buf;
}

}  // namespace belvane
