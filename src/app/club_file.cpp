// Club file layout, checksums, records, top ten and the two writers.
#include "app/club_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

#include "app/file_io.h"
#include "app/settings.h"
#include "engine/cp1251.h"

namespace belvane {
namespace fs = std::filesystem;
namespace {

// Each password character is stored as its Windows-1251 byte plus this offset, taken modulo 1000
// and written as three digits. For example, 'a' (97) becomes 858.
constexpr int kPasswordOffset = 761;
constexpr std::size_t kPasswordChars = 5;
constexpr std::string_view kPasswordPad = "266";  // a position after the end of the password

// Strips spaces only, not tabs or other whitespace, so a field padded with blanks on either side
// reads as its bare text.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Reads a whole blank-padded field as an integer. For example, "  -12" gives -12, while "1 2",
// "+5" and an all-blank field give nothing, because from_chars must consume every trimmed
// character.
std::optional<std::int32_t> IntField(std::string_view field) {
  const std::string_view t = TrimBlanks(field);
  if (t.empty()) return std::nullopt;
  std::int32_t v = 0;
  const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

// "-12,345678": optional sign, digits, optionally a comma and digits.
std::optional<double> CommaNumber(std::string_view field) {
  // Rewrites the decimal comma as a dot so that from_chars can parse it. A minus is accepted only
  // first, and a comma only once and only after a digit, so "-12,345678" reads as -12.345678 while
  // "-,5", "12," and "-" are refused.
  const std::string_view t = TrimBlanks(field);
  std::string dotted;
  bool digits = false;
  bool comma = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '-' && i == 0) {
      dotted += c;
    } else if (c >= '0' && c <= '9') {
      digits = true;
      dotted += c;
    } else if (c == ',' && !comma && digits) {
      comma = true;
      dotted += '.';
    } else {
      return std::nullopt;
    }
  }
  // The !digits test comes first, so back() is never reached on an empty string. A trailing comma
  // (now a dot) is refused.
  if (!digits || dotted.back() == '.') return std::nullopt;
  double v = 0;
  const auto [ptr, ec] = std::from_chars(dotted.data(), dotted.data() + dotted.size(), v);
  if (ec != std::errc() || ptr != dotted.data() + dotted.size()) return std::nullopt;
  return v;
}

std::string RightAligned(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// Cuts or fills the text to exactly `width` bytes, which keeps every column in its fixed position.
std::string Padded(std::string text, std::size_t width, char pad = ' ') {
  text.resize(width, pad);
  return text;
}

std::string RatingSixDecimals(double rating) {
  // Clamping keeps the text within the 10-character rating column. For example, -99.99 prints as
  // "-99,990000", exactly 10 characters, and 12.5 becomes " 12,500000".
  rating = std::clamp(rating, -99.99, 99.99);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", rating);
  std::string s = buf;
  // A tiny negative value that rounds to zero would print with a sign, so it is written as plain
  // zero instead.
  if (s == "-0.000000") s = "0.000000";
  std::replace(s.begin(), s.end(), '.', ',');
  return RightAligned(s, 10);
}

// Two decimals with a comma, right-aligned in 6 characters.
std::string RatingTwoDecimals(double rating) {
  // The value is worked on in whole hundredths so that the comma can be placed by hand. For
  // example, 3.456 becomes 346 and then "3,46", 0.05 becomes "0,05", and -0.4 becomes "-0,40".
  const long hundredths = std::lround(rating * 100.0);
  const std::string digits = std::to_string(std::labs(hundredths));
  std::string s;
  if (digits.size() == 1) s = "0,0" + digits;
  else if (digits.size() == 2) s = "0," + digits;
  else s = digits.substr(0, digits.size() - 2) + "," + digits.substr(digits.size() - 2);
  if (hundredths < 0) s.insert(0, "-");
  return RightAligned(s, 6);
}

// Column 37 is the last character of the games field. A formatted record always ends that field
// with a digit, while EmptyRecordLine puts '#' there.
bool RecordEmpty(std::string_view line) { return line.size() >= 37 && line[36] == '#'; }

std::string SixDigits(std::uint32_t v) {
  char buf[16];
  // The modulo keeps the text at six digits. The largest possible sum, 583 × 255 = 148665, fits
  // anyway.
  std::snprintf(buf, sizeof buf, "%06u", v % 1000000u);
  return buf;
}

// Gives the lines only if the file exists, can be read and passes every check. Otherwise `problem`
// (when not null) names the file: FileCantFind if it is absent, FileIncorrect if it is unreadable
// or damaged.
std::optional<ClubLines> ReadValidClub(const fs::path& path, std::optional<FileProblem>* problem) {
  auto fail = [&](Msg m) -> std::optional<ClubLines> {
    if (problem) *problem = FileProblem{m, path.string()};
    return std::nullopt;
  };
  std::error_code ec;
  if (!fs::exists(path, ec)) return fail(Msg::FileCantFind);
  std::optional<ClubLines> lines = ReadClubLines(path);
  if (!lines || FindClubFault(*lines)) return fail(Msg::FileIncorrect);
  return lines;
}

std::optional<FileProblem> WriteClub(const fs::path& path, ClubLines& lines, const ClubState& state) {
  // The sums are recomputed even when nothing is written, so the caller's lines are always left
  // with matching sums.
  StoreClubSums(lines);
  if (state.ClubAttributesBad) return std::nullopt;
  if (!ReplaceFile(path, JoinLines(lines))) return FileProblem{Msg::FileDiskWriteError, path.string()};
  return std::nullopt;
}

}  // namespace

std::string_view ClubFileName(bool lanGame) { return lanGame ? kLanClubFileName : kClubFileName; }

ClubSums ComputeClubSums(const ClubLines& lines) {
  ClubSums sums;
  std::size_t i = 0;
  for (int n = 0; n < 16 && n < static_cast<int>(lines.size()); ++n) {
    for (const char c : lines[static_cast<std::size_t>(n)]) {
      if (i == kClubSummedChars) return sums;
      ++i;
      const auto b = static_cast<unsigned char>(c);
      sums.s1 += b;
      if (i % 2 == 0) sums.s2 += b;
      if (i % 3 == 0) sums.s3 += b;
    }
  }
  return sums;
}

void StoreClubSums(ClubLines& lines) {
  if (lines.size() < static_cast<std::size_t>(kClubLineCount)) return;
  const ClubSums sums = ComputeClubSums(lines);
  std::string& tail = lines[16];
  tail = Padded(tail.substr(0, std::min<std::size_t>(tail.size(), 10)), 10, '#') +
         SixDigits(sums.s1) + SixDigits(sums.s2) + SixDigits(sums.s3);
}

std::optional<ClubFault> FindLayoutFault(const ClubLines& lines) {
  if (lines.size() != static_cast<std::size_t>(kClubLineCount))
    return ClubFault{0, "the file has " + std::to_string(lines.size()) + " lines, expected 17"};
  // The per-line lengths are checked only after the line count, so the later checks can index
  // every line and column without a bounds check.
  for (int n = 1; n <= kClubLineCount; ++n) {
    const std::size_t want = n <= 5 ? kRecordLength : n <= 15 ? kTopTenLength : kTailLength;
    const std::size_t have = lines[static_cast<std::size_t>(n - 1)].size();
    if (have != want)
      return ClubFault{n, "the line has " + std::to_string(have) + " characters, expected " +
                              std::to_string(want)};
  }
  return std::nullopt;
}

std::optional<ClubFault> FindContentFault(const ClubLines& lines) {
  if (auto f = FindLayoutFault(lines)) return f;
  const ClubSums sums = ComputeClubSums(lines);
  const std::string& tail = lines[16];
  const std::uint32_t want[3] = {sums.s1, sums.s2, sums.s3};
  for (int k = 0; k < 3; ++k) {
    const std::string_view field = std::string_view(tail).substr(10 + 6 * k, 6);
    const bool digits = std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
    // A field that is not all digits is rejected before stoul, so stoul never sees non-digits. The
    // fault message states both the stored and the computed value.
    if (!digits || static_cast<std::uint32_t>(std::stoul(std::string(field))) != want[k])
      return ClubFault{17, "checksum S" + std::to_string(k + 1) + " (columns " +
                               std::to_string(11 + 6 * k) + "-" + std::to_string(16 + 6 * k) +
                               ") reads \"" + std::string(field) + "\", but lines 1-16 give " +
                               SixDigits(want[k])};
  }
  if (lines[15][0] != kGameCodeChar || lines[15][1] != '}')
    return ClubFault{16, "the line does not start with the game marker \"j}\""};
  for (int n = 1; n <= kClubRecords; ++n) {
    const std::string& l = lines[static_cast<std::size_t>(n - 1)];
    // Empty records are skipped, since their columns hold '#' rather than numbers.
    if (RecordEmpty(l)) continue;
    if (!CommaNumber(std::string_view(l).substr(20, 10)))
      return ClubFault{n, "the rating (columns 21-30) is not a number with a comma"};
    if (!IntField(std::string_view(l).substr(30, 7)))
      return ClubFault{n, "the number of games (columns 31-37) is not a number"};
    if (!IntField(std::string_view(l).substr(38, 6)))
      return ClubFault{n, "the score (columns 39-44) is not a number"};
    if (!DecodePassword(std::string_view(l).substr(44, 15)))
      return ClubFault{n, "the password field (columns 45-59) is not 5 groups of 3 digits"};
  }
  for (int n = kTopTenFirstLine; n < kTopTenFirstLine + kTopTenLines; ++n)
    if (!ParseTopTenLine(lines[static_cast<std::size_t>(n - 1)]))
      return ClubFault{n, "the top ten score (columns 21-26) is not a number"};
  return std::nullopt;
}

std::optional<ClubFault> FindClubFault(const ClubLines& lines) { return FindContentFault(lines); }

std::string EmptyRecordLine() { return std::string(37, '#') + " " + std::string(21, '#'); }

std::optional<ClubRecord> ParseRecordLine(std::string_view line) {
  if (line.size() != kRecordLength) return std::nullopt;
  ClubRecord r;
  // An empty record gives `empty` set and every other field left at its default.
  if (RecordEmpty(line)) {
    r.empty = true;
    return r;
  }
  const auto rating = CommaNumber(line.substr(20, 10));
  const auto games = IntField(line.substr(30, 7));
  const auto score = IntField(line.substr(38, 6));
  // Any unreadable column makes the whole line unreadable. The password is only checked here; the
  // raw 15 digits are kept.
  if (!rating || !games || !score || !DecodePassword(line.substr(44, 15))) return std::nullopt;
  r.name = Cp1251ToUtf8(TrimRight(line.substr(0, 20)));
  r.rating = *rating;
  r.gamesPlayed = *games;
  r.score = *score;
  r.passwordField = std::string(line.substr(44, 15));
  return r;
}

std::string FormatRecordLine(const ClubRecord& r) {
  std::string name = Utf8ToCp1251(r.name);
  // Line breaks inside a name would split the record across lines and change the line count, so
  // they are blanked out.
  for (char& c : name)
    if (c == '\r' || c == '\n') c = ' ';
  // The clamps match the column widths: 7 characters for games, and 6 for a score, including its
  // minus sign.
  const std::int32_t games = std::clamp<std::int32_t>(r.gamesPlayed, 0, 9999999);
  const std::int32_t score = std::clamp<std::int32_t>(r.score, -99999, 999999);
  const std::string password = DecodePassword(r.passwordField) ? r.passwordField : EncodePassword("");
  return Padded(name, 20) + RatingSixDecimals(r.rating) + RightAligned(std::to_string(games), 7) +
         " " + RightAligned(std::to_string(score), 6) + password;
}

std::string EncodePassword(std::string_view utf8) {
  const std::string bytes = Utf8ToCp1251(utf8).substr(0, kPasswordChars);
  std::string out;
  for (std::size_t i = 0; i < kPasswordChars; ++i) {
    // Positions after the fifth byte of a shorter password get the pad group. For example, "ab"
    // encodes as "858859266266266".
    if (i >= bytes.size()) {
      out += kPasswordPad;
      continue;
    }
    const int v = (static_cast<unsigned char>(bytes[i]) + kPasswordOffset) % 1000;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%03d", v);
    out += buf;
  }
  return out;
}

std::optional<std::string> DecodePassword(std::string_view field) {
  if (field.size() != kPasswordChars * 3) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < field.size(); i += 3) {
    int v = 0;
    for (std::size_t k = i; k < i + 3; ++k) {
      if (field[k] < '0' || field[k] > '9') return std::nullopt;
      v = v * 10 + (field[k] - '0');
    }
    // The pad group is tested before the offset rule. Since 266 lies below 761 and above 16, no
    // byte can produce it, so it always means a blank.
    if (field.substr(i, 3) == kPasswordPad) bytes += ' ';
    else if (v >= kPasswordOffset) bytes += static_cast<char>(v - kPasswordOffset);
    else if (v <= 255 + kPasswordOffset - 1000) bytes += static_cast<char>(v + 1000 - kPasswordOffset);
    else return std::nullopt;  // no character is written so
  }
  return Cp1251ToUtf8(bytes);
}

bool PasswordMatches(std::string_view typedUtf8, std::string_view field) {
  const auto stored = DecodePassword(field);
  // The typed text goes through encode and then decode, so it is padded with blanks the same way
  // as the stored field. Both "ab" and "ab   " therefore match a stored "ab". Decoding a freshly
  // encoded field always succeeds.
  return stored && *stored == *DecodePassword(EncodePassword(typedUtf8));
}

std::optional<TopTenEntry> ParseTopTenLine(std::string_view line) {
  if (line.size() != kTopTenLength) return std::nullopt;
  TopTenEntry e;
  e.name = Cp1251ToUtf8(TrimRight(line.substr(0, 20)));
  const std::string_view scoreField = line.substr(20, 6);
  // A score column of only '#' (blanks around it allowed) marks a placeholder. INT32_MIN makes any
  // real score rank above it in InsertRecordLines.
  if (TrimBlanks(scoreField).find_first_not_of('#') == std::string_view::npos &&
      !TrimBlanks(scoreField).empty()) {
    e.empty = true;
    e.score = INT32_MIN;
    return e;
  }
  const auto score = IntField(scoreField);
  if (!score) return std::nullopt;
  e.score = *score;
  return e;
}

std::string FormatTopTenLine(std::string_view nameUtf8, std::int32_t score) {
  std::string name = Utf8ToCp1251(nameUtf8);
  for (char& c : name)
    if (c == '\r' || c == '\n') c = ' ';
  return Padded(name, 20) + RightAligned(std::to_string(std::clamp<std::int32_t>(score, -99999, 999999)), 6);
}

std::vector<TopTenEntry> TopTen(const ClubLines& lines) {
  std::vector<TopTenEntry> out;
  for (int n = kTopTenFirstLine; n < kTopTenFirstLine + kTopTenLines; ++n) {
    if (static_cast<std::size_t>(n) > lines.size()) break;
    // A line that cannot be read shows as a default entry (no name, score 0, not empty), so the
    // list keeps one entry for each top ten line present.
    out.push_back(ParseTopTenLine(lines[static_cast<std::size_t>(n - 1)]).value_or(TopTenEntry{}));
  }
  return out;
}

bool RemoveRecordLines(ClubLines& lines, int slot) {
  // Only the five record lines are needed. A slot outside 1..5, including the 0 that InsertRecord
  // passes, leaves the lines unchanged.
  if (slot < 1 || slot > kClubRecords || lines.size() < static_cast<std::size_t>(kClubRecords))
    return false;
  for (int n = slot; n < kClubRecords; ++n)
    lines[static_cast<std::size_t>(n - 1)] = lines[static_cast<std::size_t>(n)];
  lines[kClubRecords - 1] = EmptyRecordLine();
  return true;
}

int InsertRecordLines(ClubLines& lines, ClubRecord record, bool seriesEnd) {
  if (lines.size() < static_cast<std::size_t>(kTopTenFirstLine + kTopTenLines - 1)) return 0;
  int place = 0;
  if (seriesEnd) {
    for (int n = kTopTenFirstLine; n < kTopTenFirstLine + kTopTenLines; ++n) {
      const auto entry = ParseTopTenLine(lines[static_cast<std::size_t>(n - 1)]);
      if (entry && entry->score > record.score) continue;
      for (int k = kTopTenFirstLine + kTopTenLines - 1; k > n; --k)
        lines[static_cast<std::size_t>(k - 1)] = lines[static_cast<std::size_t>(k - 2)];
      lines[static_cast<std::size_t>(n - 1)] = FormatTopTenLine(record.name, record.score);
      place = n - kTopTenFirstLine + 1;
      break;
    }
    record.score = 0;
  }
  const std::string line = FormatRecordLine(record);
  // The rating is read back from the formatted line, so it is compared at the same six-decimal
  // rounding as the stored ratings. For example, with stored ratings 5, 3 and 1, a new 3 goes into
  // slot 2, above the old 3.
  const double r = *CommaNumber(std::string_view(line).substr(20, 10));
  for (int n = 1; n <= kClubRecords; ++n) {
    const std::string& old = lines[static_cast<std::size_t>(n - 1)];
    if (!RecordEmpty(old)) {
      const auto oldRating = old.size() == kRecordLength ? CommaNumber(std::string_view(old).substr(20, 10))
                                                          : std::nullopt;
      if (oldRating && *oldRating > r) continue;
    }
    for (int k = kClubRecords; k > n; --k)
      lines[static_cast<std::size_t>(k - 1)] = lines[static_cast<std::size_t>(k - 2)];
    lines[static_cast<std::size_t>(n - 1)] = line;
    break;
  }
  return place;
}

ClubLines FreshClubLines(bool lanGame) {
  static constexpr std::array<std::string_view, kClubRecords> kLocal{"Aurelian", "Mirela", "Bogdan", "Svetlana",
                                                                    "Radomir"};
  static constexpr std::array<std::string_view, kClubRecords> kLan{"Dobrava", "Kazimir", "Ljuba", "Stanko",
                                                                  "Vesna"};
  ClubLines lines;
  for (const std::string_view name : lanGame ? kLan : kLocal) {
    ClubRecord r;
    r.name = std::string(name);
    r.passwordField = EncodePassword("");
    lines.push_back(FormatRecordLine(r));
  }
  // Ten placeholder lines of 20 blanks and 6 '#'.
  for (int n = 0; n < kTopTenLines; ++n) lines.push_back(std::string(20, ' ') + std::string(6, '#'));
  lines.push_back(std::string(1, kGameCodeChar) + "}" + std::string(26, '#'));
  // Columns 7-9 hold the installation label "bel" that CheckClubFile reads. The leading '0' leaves
  // the language unchanged in CheckClubLayout. The 18 zeros are replaced by the real sums on the
  // next line.
  lines.push_back("0#####bel#" + std::string(18, '0'));
  StoreClubSums(lines);
  return lines;
}

bool MakeMissingClubFile(const fs::path& path, bool lanGame) {
  std::error_code ec;
  // symlink_status does not follow links, so even a dangling link counts as an existing file and
  // is left alone. If the check itself fails, the function returns false without writing.
  if (fs::symlink_status(path, ec).type() != fs::file_type::not_found) return !ec;
  return ReplaceFile(path, JoinLines(FreshClubLines(lanGame)));
}

std::optional<ClubLines> ReadClubLines(const fs::path& path) {
  const auto bytes = ReadWholeFile(path);
  if (!bytes) return std::nullopt;
  return SplitLines(*bytes);
}

void CheckClubLayout(const fs::path& clbPath, ClubState& state, Settings& settings) {
  std::error_code ec;
  if (!fs::exists(clbPath, ec)) return;
  const auto lines = ReadClubLines(clbPath);
  if (!lines || FindLayoutFault(*lines)) {
    state.ClubLayoutBad = true;
    return;
  }
  if ((*lines)[16][0] == '1') settings.Language = 1;
}

bool ClubFileWritable(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  // All three tests must pass: the owner write bit, write access to the file for this process, and
  // write and search access to its folder. A bare file name is checked against the current folder.
  if ((st.st_mode & S_IWUSR) == 0) return false;
  if (::access(path.c_str(), W_OK) != 0) return false;
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

ClubCheckResult CheckClubFile(const fs::path& path, ClubState& state) {
  ClubCheckResult result;
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    state.ClubMissing = true;
    result.problem = FileProblem{Msg::FileCantFind, path.string()};
    return result;
  }
  const auto lines = ReadClubLines(path);
  // A layout fault already recorded by CheckClubLayout fails the check here too, even when the
  // file now reads correctly.
  if (state.ClubLayoutBad || !lines || FindClubFault(*lines)) {
    state.ClubInvalid = true;
    result.problem = FileProblem{Msg::FileIncorrect, path.string()};
    return result;
  }
  state.InstallationLabel = (*lines)[16].substr(6, 3);
  // Unwritable attributes only warn: `ok` stays true, and the flag makes WriteClub skip every
  // later write.
  if (!ClubFileWritable(path)) {
    state.ClubAttributesBad = true;
    result.problem = FileProblem{Msg::FileBadAttributes, path.string()};
  }
  result.ok = true;
  return result;
}

std::optional<ClubRecord> ReadRecord(const fs::path& path, int slot,
                                     std::optional<FileProblem>* problem) {
  if (slot < 1 || slot > kClubRecords) return std::nullopt;
  const auto lines = ReadValidClub(path, problem);
  if (!lines) return std::nullopt;
  auto record = ParseRecordLine((*lines)[static_cast<std::size_t>(slot - 1)]);
  // An empty or unreadable slot gives nothing, and `problem` stays as it was.
  if (!record || record->empty) return std::nullopt;
  return record;
}

std::optional<FileProblem> RemoveRecord(const fs::path& path, int slot, const ClubState& state) {
  if (slot < 1 || slot > kClubRecords) return std::nullopt;
  std::optional<FileProblem> problem;
  auto lines = ReadValidClub(path, &problem);
  if (!lines) return problem;
  RemoveRecordLines(*lines, slot);
  return WriteClub(path, *lines, state);
}

InsertOutcome InsertRecord(const fs::path& path, const ClubRecord& record, bool seriesEnd,
                           const ClubState& state) {
  return ReplaceRecord(path, 0, record, seriesEnd, state);
}

InsertOutcome ReplaceRecord(const fs::path& path, int slot, const ClubRecord& record,
                            bool seriesEnd, const ClubState& state) {
  InsertOutcome out;
  auto lines = ReadValidClub(path, &out.problem);
  if (!lines) return out;
  // Removal and insertion both happen on the lines in memory, and the file is written once
  // afterwards. With slot 0 the removal does nothing, which is how InsertRecord only inserts.
  RemoveRecordLines(*lines, slot);
  out.place = InsertRecordLines(*lines, record, seriesEnd);
  out.problem = WriteClub(path, *lines, state);
  return out;
}

std::array<std::string, kClubRecords> ClubTableTexts(const ClubLines& lines, int clubColumn,
                                                     const TextWidth& width, int maxWidth) {
  std::array<std::string, kClubRecords> texts;
  for (int n = 1; n <= kClubRecords && static_cast<std::size_t>(n) <= lines.size(); ++n) {
    // Padding to full length lets the fixed column cuts below work even on a short line.
    const std::string line = Padded(lines[static_cast<std::size_t>(n - 1)], kRecordLength);
    const bool empty = RecordEmpty(line);
    const std::string name = line.substr(0, 20);
    const std::string gamesField = line.substr(30, 7);
    std::string rest;
    if (clubColumn == 2) {
      const auto rating = CommaNumber(line.substr(20, 10));
      rest = "  " + gamesField + "  " + (empty || !rating ? std::string(6, '#') : RatingTwoDecimals(*rating));
    } else {
      const auto games = IntField(gamesField);
      // The score column shows games modulo 30. For example, 47 games shows as " 17", and an
      // unreadable count as "###".
      const std::string g = games ? RightAligned(std::to_string(*games % 30), 3) : "###";
      rest = "    " + g + "    " + line.substr(38, 6);
    }
    std::string cut = name;
    bool lostText = false;
    while (!cut.empty() && width(Cp1251ToUtf8(cut + rest)) > maxWidth) {
      const char removed = cut.back();
      cut.pop_back();
      // Dropping blanks or '#' loses no text. Once a visible character is cut, the last three
      // remaining characters are replaced by dots, even though the dots may make the text a little
      // wider again.
      if (removed != ' ' && removed != '#') lostText = true;
    }
    if (lostText) cut.replace(cut.size() - std::min<std::size_t>(3, cut.size()), std::string::npos,
                              std::string(std::min<std::size_t>(3, cut.size()), '.'));
    texts[static_cast<std::size_t>(n - 1)] = Cp1251ToUtf8(cut + rest);
  }
  return texts;
}

}  // namespace belvane
