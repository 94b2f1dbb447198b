// Loading and saving the settings file, and the geometry and font sizes derived from it.
#include "app/settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

#include "app/file_io.h"
#include "engine/cp1251.h"

namespace belvane {
namespace {

// ApplyExtraLines searches for this header after the 35 fixed lines, and FormatSettings writes it
// last, followed by the QuickPlay digit.
constexpr std::string_view kPlayAidsHeader = "<# Play aids>";

constexpr char kGifOn = '\xE8';   // Cyrillic small i
constexpr char kGifOff = '\xEB';  // Cyrillic small el

// Highest country number of continents 1..6.
constexpr std::array<int, 6> kCountryLimit{48, 51, 35, 14, 23, 54};

// The digits are upper-case only, and DecipherAddress accepts no lower-case digits, so every
// written form reads back.
constexpr char kHex[] = "0123456789ABCDEF";

// The unsigned char cast wraps the sum modulo 256 for long addresses.
unsigned char CipherKey(std::size_t i) { return static_cast<unsigned char>(0x5A + 13 * i); }

// The whole string must be a decimal. An optional leading '+' is skipped, then from_chars must use
// up every remaining character. "+" alone, "12a", blanks and values beyond int32 all give nothing,
// while "-3" gives -3, which callers range-check.
std::optional<std::int32_t> Decimal(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (*first == '+') ++first;
  std::int32_t value = 0;
  const auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
  return value;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string FromFile(std::string_view cp1251) { return Cp1251ToUtf8(cp1251); }

// A text field as written: Windows-1251, line breaks turned into blanks.
std::string ToFile(std::string_view utf8) {
  std::string out = Utf8ToCp1251(utf8);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

// The written form of a text field, or of its default when the value would not satisfy
// the reader's condition (at least `minLength` characters).
std::string Readable(std::string_view utf8, std::size_t minLength, std::string_view fallback) {
  std::string out = ToFile(utf8);
  // For example, an empty player name with minLength 1 is written as the default "Mr.X".
  return out.size() >= minLength ? out : ToFile(fallback);
}

// This cuts by bytes, and callers use it on Windows-1251 text, where one byte is one character.
std::string FirstChars(std::string_view line, std::size_t n) {
  return std::string(line.substr(0, std::min(n, line.size())));
}

// The form is D-NNN, where D is a continent 1..6 and NNN is at most that continent's limit.
// "2-051" passes, while "2-052" and "7-001" fail. "1-000" passes because only the upper bound is
// checked.
bool ValidCountryCode(std::string_view code) {
  if (code.size() != 5 || code[0] < '1' || code[0] > '6' || code[1] != '-') return false;
  if (!IsDigit(code[2]) || !IsDigit(code[3]) || !IsDigit(code[4])) return false;
  const int number = (code[2] - '0') * 100 + (code[3] - '0') * 10 + (code[4] - '0');
  return number <= kCountryLimit[code[0] - '1'];
}

// Applies the general flags string of line 2.
void ApplyGeneralFlags(std::string_view f, Settings& s) {
  // Positions are 1-based. A position past the end yields -1, which matches no case, so a short
  // flags string leaves the remaining fields as they were.
  auto at = [&](std::size_t pos) -> int { return pos <= f.size() ? f[pos - 1] : -1; };
  auto flag = [&](std::size_t pos, bool& field) {
    if (at(pos) == '1') field = true;
    else if (at(pos) == '0') field = false;
  };
  // This accepts one digit in lo..hi; any other character leaves the field unchanged.
  auto digit = [&](std::size_t pos, int lo, int hi, std::uint8_t& field) {
    const int c = at(pos);
    if (c >= '0' + lo && c <= '0' + hi) field = static_cast<std::uint8_t>(c - '0');
  };
  // "a".."k" would mean languages 10..20, which this program does not have.
  digit(1, 0, 9, s.Language);
  // Position 2 packs sound and music: 0 means both off, 1 both on, 2 sound only and 3 music only.
  // GeneralFlags writes the same mapping.
  switch (at(2)) {
    case '0': s.SoundOn = false; s.MusicOn = false; break;
    case '1': s.SoundOn = true; s.MusicOn = true; break;
    case '2': s.SoundOn = true; s.MusicOn = false; break;
    case '3': s.SoundOn = false; s.MusicOn = true; break;
    default: break;
  }
  flag(3, s.GifAnimation);
  flag(4, s.FlyCards);
  digit(5, 1, 2, s.ClubColumn);
  flag(6, s.LanGame);
  flag(7, s.OwnCursor);
  digit(8, 1, 6, s.GameSpeed);
  digit(9, 1, 5, s.WindowSize);
  // Unlike the other positions, any present character other than 'R' (or 'L' below) turns the flag
  // off. This is why the '#' that GeneralFlags leaves in these positions reads back as false.
  if (f.size() >= 10) s.StartReported = f[9] == 'R';
  if (f.size() >= 11) s.LikeSent = f[10] == 'L';
  // The flag is inverted: '0' means the radio list comes from the server.
  if (at(12) == '0') s.RadioListFromServer = true;
  else if (at(12) == '1') s.RadioListFromServer = false;
  digit(13, 1, 7, s.CaptionColour);
  flag(14, s.NewButtons);
  flag(15, s.PictureDialogs);
  digit(16, 1, 3, s.DialogStyle);
  digit(17, 0, 1, s.MenuDesign);
  digit(18, 0, 1, s.TableDesign);
  flag(19, s.SaluteButtons);
  flag(20, s.SaluteCards);
}

std::string GeneralFlags(const Settings& s) {
  // Positions 10 and 11 keep their '#' filler when their flag is false.
  std::string f(20, '#');
  auto digit = [](int v) { return static_cast<char>('0' + v); };
  auto flag = [](bool b) { return b ? '1' : '0'; };
  f[0] = s.Language <= 9 ? digit(s.Language) : '0';
  f[1] = s.SoundOn ? (s.MusicOn ? '1' : '2') : (s.MusicOn ? '3' : '0');
  f[2] = flag(s.GifAnimation);
  f[3] = flag(s.FlyCards);
  f[4] = s.ClubColumn == 2 ? '2' : '1';
  f[5] = flag(s.LanGame);
  f[6] = flag(s.OwnCursor);
  // Out-of-range values are written as an in-range digit the reader accepts; for example,
  // GameSpeed 9 is written as 4.
  f[7] = s.GameSpeed >= 1 && s.GameSpeed <= 6 ? digit(s.GameSpeed) : '4';
  f[8] = s.WindowSize >= 1 && s.WindowSize <= 5 ? digit(s.WindowSize) : '1';
  if (s.StartReported) f[9] = 'R';
  if (s.LikeSent) f[10] = 'L';
  f[11] = s.RadioListFromServer ? '0' : '1';
  f[12] = std::to_string(s.CaptionColour)[0];
  f[13] = flag(s.NewButtons);
  f[14] = flag(s.PictureDialogs);
  f[15] = s.DialogStyle >= 1 && s.DialogStyle <= 3 ? digit(s.DialogStyle) : '1';
  f[16] = s.MenuDesign == 1 ? '1' : '0';
  f[17] = s.TableDesign == 1 ? '1' : '0';
  f[18] = flag(s.SaluteButtons);
  f[19] = flag(s.SaluteCards);
  return f;
}

// Callers pass values already clamped to 0..12 or 1..10, so two digits suffice: 7 becomes "07".
std::string TwoDigits(int v) {
  return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

// Reads the lines one by one; the first failed condition stops everything after it.
class LineReader {
 public:
  // LineReader holds references only, so the lines and the report must outlive it, as they do
  // inside ParseSettings.
  LineReader(const std::vector<std::string>& lines, SettingsLoadReport& report)
      : lines_(lines), report_(report) {}

  const std::string& operator[](int n) const { return lines_[static_cast<std::size_t>(n - 1)]; }

  // Stop returns false so callers can write return L.Stop(...), and every caller returns at once,
  // so the first stop is the one recorded.
  bool Stop(int line, std::string reason) {
    report_.stoppedAtLine = line;
    report_.stopReason = std::move(reason);
    return false;
  }

  // The || short-circuits, so Stop runs and records the line only when the condition fails.
  bool Require(bool condition, int line, const char* what) {
    return condition || Stop(line, what);
  }

  // A decimal line; values outside lo..hi keep the default and are noted.
  template <typename T>
  bool Number(int line, int lo, int hi, T& field, const char* name) {
    const auto v = Decimal((*this)[line]);
    if (!v) return Stop(line, "not a decimal number");
    if (*v < lo || *v > hi) {
      Note(line, std::string(name) + " " + std::to_string(*v) + " is outside " +
                     std::to_string(lo) + ".." + std::to_string(hi) + "; the default is kept");
      return true;
    }
    // The callers' lo..hi ranges fit each field type used, so the narrowing keeps the value.
    field = static_cast<T>(*v);
    return true;
  }

  void Note(int line, const std::string& text) {
    report_.notes.push_back("line " + std::to_string(line) + ": " + text);
  }

 private:
  const std::vector<std::string>& lines_;
  SettingsLoadReport& report_;
};

// ApplyLines walks the fixed lines in file order, and each step either applies its value or stops
// the load. Most header lines are never read; only 18, 21 and 23 must be non-empty.
bool ApplyLines(LineReader& L, Settings& s) {
  // This step cannot stop loading, because a bad flag character only leaves its field alone.
  ApplyGeneralFlags(L[2], s);

  if (!L.Number(4, 0, 47, s.CardSet, "CardSet")) return false;

  if (!L.Require(L[6].size() >= 3, 6, "fewer than 3 characters")) return false;
  {
    // Characters 1-2 hold the back number and character 3 the fixed flag. "071" gives DeckBack 7
    // with DeckBackFixed true, and "12x" gives 12 with the flag off.
    const auto back = Decimal(std::string_view(L[6]).substr(0, 2));
    if (!back) return L.Stop(6, "characters 1-2 are not a decimal number");
    if (*back >= 0 && *back <= 12) s.DeckBack = static_cast<std::uint8_t>(*back);
    else L.Note(6, "DeckBack " + std::to_string(*back) + " is outside 0..12; the default is kept");
    s.DeckBackFixed = L[6][2] == '1';
  }

  s.ShortGame = !L[8].empty() && L[8][0] == '1';

  std::string* fonts[] = {&s.FontDecor, &s.FontSerif, &s.FontFixed, &s.FontConew};
  for (int i = 0; i < 4; ++i) {
    if (!L.Require(L[10 + i].size() >= 2, 10 + i, "a font name needs at least 2 characters"))
      return false;
    *fonts[i] = FromFile(L[10 + i]);
  }
  std::int32_t* scales[] = {&s.ScaleDecor, &s.ScaleSerif, &s.ScaleFixed, &s.ScaleConew};
  static const char* const kScaleNames[] = {"ScaleDecor", "ScaleSerif", "ScaleFixed", "ScaleConew"};
  for (int i = 0; i < 4; ++i)
    if (!L.Number(14 + i, 50, 150, *scales[i], kScaleNames[i])) return false;

  if (!L.Require(!L[18].empty(), 18, "the header line is empty")) return false;
  s.LanAddress = FromFile(L[19]);
  if (!L.Require(!L[20].empty(), 20, "the port is empty")) return false;
  s.LanPort = FromFile(L[20]);

  if (!L.Require(!L[21].empty(), 21, "the header line is empty")) return false;
  {
    const std::string& b = L[22];
    if (b.size() != 3 || !IsDigit(b[0]) || !IsDigit(b[1]) || !IsDigit(b[2]))
      return L.Stop(22, "not three digits");
    // The line holds two digits of set and one of colour, so "053" is set 5, colour 3. "003" is
    // only noted, because set 0 is outside 1..10, and both defaults stay.
    const int set = (b[0] - '0') * 10 + (b[1] - '0');
    const int colour = b[2] - '0';
    if (set >= 1 && set <= 10 && colour <= 6) {
      s.BackgroundSet = set;
      s.BackgroundColour = colour;
    } else {
      L.Note(22, "background " + b + " is outside sets 1..10, colours 0..6; the default is kept");
    }
  }

  if (!L.Require(!L[23].empty() && !L[24].empty(), L[23].empty() ? 23 : 24, "empty line"))
    return false;
  s.PlayerName = FromFile(L[24]);

  // The world top ten block starts from its defaults (held by `s` already).
  if (!L.Require(!L[26].empty(), 26, "the records address is empty")) return false;
  // The enciphered text is kept as read, with its plain form beside it. When it does not decipher,
  // both stay at the built-in pair.
  if (const auto plain = DecipherAddress(L[26])) {
    s.RecordsAddress = L[26];
    s.RecordsAddressPlain = *plain;
  } else {
    L.Note(26, "the records address does not decipher; the built-in address is kept");
  }
  if (!L.Require(!L[27].empty(), 27, "the nickname is empty")) return false;
  // The nickname is cut to 12 bytes before conversion, which is 12 characters in Windows-1251.
  s.TopTenNick = FromFile(FirstChars(L[27], 12));
  // Loading continues only with a length of exactly 5. A 5-character code that fails
  // ValidCountryCode is only noted.
  if (!L.Require(L[28].size() == 5, 28, "the country code is not exactly 5 characters"))
    return false;
  if (ValidCountryCode(L[28])) s.CountryCode = L[28];
  else L.Note(28, "country code " + FromFile(L[28]) + " is not valid; 1-001 is kept");
  if (!L.Require(!L[29].empty(), 29, "the city is empty")) return false;
  s.City = FromFile(FirstChars(L[29], 15));
  if (!L.Require(!L[30].empty(), 30, "the sex is empty")) return false;
  // Any first character other than 'W' reads as "M".
  s.Sex = L[30][0] == 'W' ? "W" : "M";
  // This needs a non-empty deciphered result. An empty or undecipherable line keeps the built-in
  // address with a note, and loading goes on.
  if (const auto plain = DecipherAddress(L[31]); plain && !plain->empty()) {
    s.StatisticsAddress = L[31];
    s.StatisticsAddressPlain = *plain;
  } else {
    L.Note(31, "the statistics address does not decipher; the built-in address is kept");
  }

  s.SaveGamesAsGif = L[33] == std::string(1, kGifOn);
  if (!L.Number(34, 1, 2, s.GifCaptureArea, "GifCaptureArea")) return false;
  if (!L.Number(35, 10, 5000, s.GifFrameDelay, "GifFrameDelay")) return false;
  return true;
}

constexpr std::string_view kLevelHeader = "<# Computer Players>";

// Lines 36..38: the header, then the partner's and the opponents' level as one digit.
void ApplyLevelLines(const std::vector<std::string>& extra, SettingsLoadReport& report, Settings& s) {
  if (extra.empty() || extra[0] != kLevelHeader) return;
  std::uint8_t* fields[] = {&s.PartnerLevel, &s.OpponentLevel};
  // At most two values are read, and reading stops early if the file ends after the header. The
  // notes number the values 37 and 38.
  for (std::size_t i = 0; i < 2 && i + 1 < extra.size(); ++i) {
    const std::string& v = extra[i + 1];
    if (v == "0" || v == "1") {
      *fields[i] = static_cast<std::uint8_t>(v[0] - '0');
    } else {
      report.notes.push_back("line " + std::to_string(kSettingsLines + 2 + static_cast<int>(i)) +
                             ": level \"" + v + "\" is not 0 or 1; Classic is kept");
    }
  }
}

// The blocks after line 35 are found by their header, so older files (35 lines) load with the
// defaults and blocks may follow one another in any order.
void ApplyExtraLines(const std::vector<std::string>& lines, Settings& s) {
  for (auto i = static_cast<std::size_t>(kSettingsLines); i + 1 < lines.size(); ++i) {
    if (lines[i] != kPlayAidsHeader) continue;
    const std::string& quick = lines[i + 1];
    if (quick == "0" || quick == "1") s.QuickPlay = quick == "1";
    return;
  }
}

}  // namespace

// A new player's club is one on this computer (the game offers to start it); the records
// address is the club's address followed by "/records", and the other roles sit beside it.
std::string BuiltInRecordsAddress() { return "http://127.0.0.1:8080/records"; }
std::string BuiltInStatisticsAddress() { return "http://127.0.0.1:8080/statistics"; }
std::string BuiltInAccountAddress() { return "http://127.0.0.1:8080/account"; }

// The output holds two hex characters per input byte. DecipherAddress reverses it because XOR with
// the same key restores each byte.
std::string EncipherAddress(std::string_view plain) {
  std::string out;
  out.reserve(plain.size() * 2);
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(plain[i]) ^ CipherKey(i);
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

// This rejects odd lengths, characters outside 0-9 and A-F (lower case included) and result bytes
// below 0x20. Byte i/2 uses the same key position that EncipherAddress gave it.
std::optional<std::string> DecipherAddress(std::string_view enciphered) {
  if (enciphered.size() % 2 != 0) return std::nullopt;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < enciphered.size(); i += 2) {
    const int hi = nibble(enciphered[i]);
    const int lo = nibble(enciphered[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    const unsigned char b = static_cast<unsigned char>((hi << 4) | lo) ^ CipherKey(i / 2);
    if (b < 0x20) return std::nullopt;  // an address holds no control characters
    out += static_cast<char>(b);
  }
  return out;
}

SettingsLoadReport ParseSettings(std::string_view bytes, Settings& s) {
  SettingsLoadReport report;
  // fileRead is set here because LoadSettings reaches ParseSettings only after a successful read.
  report.fileRead = true;
  std::vector<std::string> lines = SplitLines(bytes);
  report.linesFound = static_cast<int>(std::min<std::size_t>(lines.size(), kSettingsLines));
  if (lines.size() < static_cast<std::size_t>(kSettingsLines)) {
    // For example, a 20-line file reports linesFound 20 and stoppedAtLine 21, and s keeps every
    // default.
    report.stoppedAtLine = report.linesFound + 1;
    report.stopReason = "the file has only " + std::to_string(lines.size()) +
                        (lines.size() == 1 ? " line" : " lines") +
                        "; a file of fewer than 35 lines is ignored";
    return report;
  }
  std::vector<std::string> extra(lines.begin() + kSettingsLines, lines.end());
  // This runs before ApplyLines, so QuickPlay is applied even when a fixed line later stops
  // loading. The levels are read only after all 35 lines have applied.
  ApplyExtraLines(lines, s);
  lines.resize(kSettingsLines);
  LineReader reader(lines, report);
  if (ApplyLines(reader, s)) ApplyLevelLines(extra, report, s);
  return report;
}

std::string FormatSettings(const Settings& d) {
  // These defaults are the fallbacks written for fields the reader would refuse.
  const Settings def;
  // A number outside the range the reader accepts is replaced by the fallback; for example, a
  // GifFrameDelay of 5 is written as 1000.
  auto in = [](int v, int lo, int hi, int fallback) { return v >= lo && v <= hi ? v : fallback; };
  std::vector<std::string> L;
  L.reserve(kSettingsLines + kSettingsLevelLines);
  L.push_back("<# General>");
  L.push_back(GeneralFlags(d));
  L.push_back("<# Cards>");
  L.push_back(std::to_string(in(d.CardSet, 0, 47, 0)));
  L.push_back("<# Decks>");
  L.push_back(TwoDigits(in(d.DeckBack, 0, 12, 0)) + (d.DeckBackFixed ? "1" : "0"));
  L.push_back("<# Individual>");
  // Only the first character is read back; the rest is filler.
  L.push_back(std::string(d.ShortGame ? "1" : "0") + "#####");
  L.push_back("<# Fonts>");
  L.push_back(Readable(d.FontDecor, 2, def.FontDecor));
  L.push_back(Readable(d.FontSerif, 2, def.FontSerif));
  L.push_back(Readable(d.FontFixed, 2, def.FontFixed));
  L.push_back(Readable(d.FontConew, 2, def.FontConew));
  L.push_back(std::to_string(in(d.ScaleDecor, 50, 150, 100)));
  L.push_back(std::to_string(in(d.ScaleSerif, 50, 150, 100)));
  L.push_back(std::to_string(in(d.ScaleFixed, 50, 150, 100)));
  L.push_back(std::to_string(in(d.ScaleConew, 50, 150, 100)));
  L.push_back("<# IP & Port>");
  // This line is written as it is, because the reader puts no condition on it.
  L.push_back(ToFile(d.LanAddress));
  L.push_back(Readable(d.LanPort, 1, def.LanPort));
  L.push_back("<# Background>");
  const bool bgOk = d.BackgroundSet >= 1 && d.BackgroundSet <= 10 && d.BackgroundColour >= 0 &&
                    d.BackgroundColour <= 6;
  L.push_back(TwoDigits(bgOk ? d.BackgroundSet : def.BackgroundSet) +
              std::to_string(bgOk ? d.BackgroundColour : def.BackgroundColour));
  L.push_back("<# Name Of Player>");
  L.push_back(Readable(d.PlayerName, 1, def.PlayerName));
  L.push_back("<# World Top Ten>");
  // The address is written only when it deciphers and is non-empty, which are the conditions under
  // which the reader keeps it.
  L.push_back(DecipherAddress(d.RecordsAddress) && !d.RecordsAddress.empty() ? d.RecordsAddress
                                                                              : def.RecordsAddress);
  // The nickname is cut after conversion, by bytes, to match the reader's 12-character limit; the
  // city below uses 15.
  L.push_back(Readable(d.TopTenNick, 1, def.TopTenNick).substr(0, 12));
  L.push_back(ValidCountryCode(d.CountryCode) ? d.CountryCode : def.CountryCode);
  L.push_back(Readable(d.City, 1, def.City).substr(0, 15));
  L.push_back(d.Sex == "W" ? "W" : "M");
  L.push_back(DecipherAddress(d.StatisticsAddress) && !d.StatisticsAddress.empty()
                  ? d.StatisticsAddress
                  : def.StatisticsAddress);
  L.push_back("<# Save Games as GIF>");
  L.push_back(std::string(1, d.SaveGamesAsGif ? kGifOn : kGifOff));
  L.push_back(std::to_string(in(d.GifCaptureArea, 1, 2, 1)));
  L.push_back(std::to_string(in(d.GifFrameDelay, 10, 5000, 1000)));
  L.push_back(std::string(kLevelHeader));
  L.push_back(d.PartnerLevel == 1 ? "1" : "0");
  L.push_back(d.OpponentLevel == 1 ? "1" : "0");
  L.push_back(std::string(kPlayAidsHeader));
  L.push_back(d.QuickPlay ? "1" : "0");
  return JoinLines(L);
}

SettingsLoadReport LoadSettings(const std::filesystem::path& programDir, Settings& s) {
  // s is reset first so fields the file stops before keep their defaults instead of earlier
  // values.
  s = Settings{};
  const std::filesystem::path path = programDir / kSettingsFileName;
  std::optional<std::string> bytes = ReadWholeFile(path);
  // The file is read a second time before giving up. A report with fileRead false means no file
  // was applied.
  if (!bytes) bytes = ReadWholeFile(path);  // one more try
  if (!bytes) return SettingsLoadReport{};
  return ParseSettings(*bytes, s);
}

std::optional<FileProblem> SaveSettings(const std::filesystem::path& programDir,
                                        const Settings& s, bool clubCheckFailed) {
  // Nothing is written and no problem is returned, so the file on disk stays as it was.
  if (clubCheckFailed) return std::nullopt;
  const std::filesystem::path path = programDir / kSettingsFileName;
  const std::string bytes = FormatSettings(s);
  // The second replacement runs only if the first one fails.
  if (ReplaceFile(path, bytes) || ReplaceFile(path, bytes)) return std::nullopt;
  return FileProblem{Msg::FileCantSaveOptions, path.string()};
}

void ApplyWindowSize(Settings& s, int screenClientWidth, int screenClientHeight) {
  struct Fixed {
    int w, h;
    double scale;
  };
  // The table is indexed by WindowSize itself: size 3 gives 990x650 at scale 1.3, and size 5 gives
  // 1520x1000 at scale 2.0.
  static constexpr std::array<Fixed, 6> kSizes{{{760, 500, 1.0},
                                                {760, 500, 1.0},
                                                {0, 0, 0.0},
                                                {990, 650, 1.3},
                                                {1290, 850, 1.7},
                                                {1520, 1000, 2.0}}};
  // Full screen takes the whole client area and scales each axis against the 760x500 design, with
  // Scale as the smaller so everything fits. For example, 1366x700 gives ScaleX about 1.80, ScaleY
  // 1.4 and Scale 1.4.
  if (s.WindowSize == 2 && screenClientWidth > 0 && screenClientHeight > 0) {
    s.ClientWidth = screenClientWidth;
    s.ClientHeight = screenClientHeight;
    s.ScaleX = static_cast<double>(screenClientWidth) / kDesignWidth;
    s.ScaleY = static_cast<double>(screenClientHeight) / kDesignHeight;
    s.Scale = std::min(s.ScaleX, s.ScaleY);
    return;
  }
  // Any other value, including size 2 without a positive screen size, uses 760x500 at scale 1.
  const Fixed f = (s.WindowSize >= 1 && s.WindowSize <= 5 && s.WindowSize != 2)
                      ? kSizes[s.WindowSize]
                      : kSizes[1];
  s.ClientWidth = f.w;
  s.ClientHeight = f.h;
  s.ScaleX = s.ScaleY = s.Scale = f.scale;
}

int FontSize(int size, FontRole role, const Settings& s) {
  std::int32_t percent = 100;
  switch (role) {
    case FontRole::Decor: percent = s.ScaleDecor; break;
    case FontRole::Serif: percent = s.ScaleSerif; break;
    case FontRole::Fixed: percent = s.ScaleFixed; break;
    case FontRole::Conew: percent = s.ScaleConew; break;
  }
  // lround rounds halves away from zero: size 9 at 150 % is 13.5, giving 14, and size 12 at 110 %
  // is 13.2, giving 13.
  return static_cast<int>(std::lround(static_cast<double>(size) * percent / 100.0));
}

int FontSize(int size, std::string_view roleName, const Settings& s) {
  if (roleName == "decor") return FontSize(size, FontRole::Decor, s);
  if (roleName == "serif") return FontSize(size, FontRole::Serif, s);
  if (roleName == "fixed") return FontSize(size, FontRole::Fixed, s);
  if (roleName == "conew") return FontSize(size, FontRole::Conew, s);
  // An unknown role name keeps the size unchanged, the same as 100 %.
  return size;
}

}  // namespace belvane

namespace belvane {
namespace {

// This limit applies to the trimmed address and is checked before anything else.
constexpr std::size_t kMaxClubAddress = 200;

bool IsHostNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// A host name uses letters, digits, '-' and '.', is at most 253 characters, and does not start
// with '.' or '-' or contain "..". An IPv4 address passes as a host name.
bool IsHostName(std::string_view host) {
  if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-') return false;
  if (host.find("..") != std::string_view::npos) return false;
  for (char c : host)
    if (!IsHostNameChar(c)) return false;
  return true;
}

// This needs at least two characters, at least one colon, and only hex digits, colons and dots.
bool IsIpv6(std::string_view host) {
  if (host.size() < 2 || host.find(':') == std::string_view::npos) return false;
  for (char c : host) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex && c != ':' && c != '.') return false;
  }
  return true;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<std::string> CheckClubAddress(std::string_view typed) {
  std::string_view text = TrimBlanks(typed);
  if (text.empty() || text.size() > kMaxClubAddress) return std::nullopt;
  for (unsigned char c : text)
    if (c <= ' ' || c >= 0x7F) return std::nullopt;
  std::string lower(text.substr(0, std::min<std::size_t>(8, text.size())));
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::size_t schemeEnd = 0;
  if (lower.starts_with("http://")) schemeEnd = 7;
  else if (lower.starts_with("https://")) schemeEnd = 8;
  else return std::nullopt;
  std::string_view rest = text.substr(schemeEnd);
  // This rules out a user part, a query, a fragment and backslashes anywhere after the scheme,
  // including the path.
  if (rest.find_first_of("?#@\\") != std::string_view::npos) return std::nullopt;
  const std::size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  std::string_view host = authority, port;
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // host is the text between the brackets, and anything after ']' must be empty or a ':'
    // followed by a port.
    host = authority.substr(1, close - 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty() && !after.starts_with(':')) return std::nullopt;
    if (!after.empty()) port = after.substr(1);
    if (!IsIpv6(host)) return std::nullopt;
    if (!after.empty() && port.empty()) return std::nullopt;
  } else {
    if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
      if (port.empty()) return std::nullopt;
    }
    if (!IsHostName(host)) return std::nullopt;
  }
  if (!port.empty()) {
    // At most five digits keeps value below 100000, so it cannot overflow before the 1..65535
    // check.
    if (port.size() > 5) return std::nullopt;
    int value = 0;
    for (char c : port) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return std::nullopt;
  }
  // A double slash is refused inside the path but allowed among the trailing slashes stripped
  // below: "/a//b" fails and "/a//" passes.
  if (path.find("//") != std::string_view::npos && path.find_first_not_of('/') != std::string_view::npos) {
    if (path.substr(0, path.find_last_not_of('/') + 1).find("//") != std::string_view::npos) return std::nullopt;
  }
  std::string club(text);
  while (club.ends_with('/')) club.pop_back();
  // Only one "/records" is removed, so "/records/records" leaves one.
  if (club.ends_with("/records")) club.resize(club.size() - 8);
  while (club.ends_with('/')) club.pop_back();
  // Something must remain after the scheme once the stripping is done.
  if (club.size() <= schemeEnd) return std::nullopt;
  return club;
}

// This applies the same stripping as CheckClubAddress to the deciphered records address, without
// checking it.
std::string ClubAddress(const Settings& s) {
  std::string club = s.RecordsAddressPlain;
  while (club.ends_with('/')) club.pop_back();
  if (club.ends_with("/records")) club.resize(club.size() - 8);
  while (club.ends_with('/')) club.pop_back();
  return club;
}

bool SetClubAddress(Settings& s, std::string_view typed) {
  const auto club = CheckClubAddress(typed);
  if (!club) return false;
  // "/records" is appended to the stored form, so ClubAddress later returns exactly the checked
  // address.
  s.RecordsAddressPlain = *club + "/records";
  // Both forms are updated together because FormatSettings writes the enciphered one.
  s.RecordsAddress = EncipherAddress(s.RecordsAddressPlain);
  return true;
}

}  // namespace belvane
