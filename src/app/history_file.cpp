// History entry lines, checksums, validity, appending and listing.
#include "app/history_file.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <ctime>

#include "app/file_io.h"
#include "engine/cp1251.h"

namespace belvane {
namespace fs = std::filesystem;
namespace {

// Indexed by HisStr::Ac: 0 local 'L', 1 account 'A', 2 table 'T', 3 LAN 'N'.
constexpr char kKindLetters[] = {'L', 'A', 'T', 'N'};

std::string RightAligned(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  // Keeps the rightmost `width` characters: "123456" at width 5 gives "23456", and "42" gives "
  // 42".
  return text.substr(text.size() - width);  // keeps the low digits of an oversized value
}

std::string Digits(std::uint64_t v, int width) {
  char buf[32];
  // Zero-padded to at least `width` but never cut. A line sum over 99 bytes is at most 99 x 255 =
  // 25245, so five digits always suffice for a line.
  std::snprintf(buf, sizeof buf, "%0*llu", width, static_cast<unsigned long long>(v));
  return buf;
}

std::string WithSums(std::string body) {
  const HistoryLineSums s = ComputeLineSums(body);
  // 99 body characters plus 3 x 5 checksum digits make the 114 characters of a history line.
  return body + Digits(s.t1, 5) + Digits(s.t2, 5) + Digits(s.t3, 5);
}

std::string TwoDecimals(double v) {
  // Rounds to hundredths first and formats with a comma: 1523.456 gives 152346, shown as
  // "1523,46".
  const long long hundredths = std::llround(v * 100.0);
  const long long whole = std::llabs(hundredths) / 100;
  const long long frac = std::llabs(hundredths) % 100;
  char buf[48];
  // The sign is printed on its own because `whole` loses it for values between -1 and 0: -0.5
  // gives "-0,50".
  std::snprintf(buf, sizeof buf, "%s%lld,%02lld", hundredths < 0 ? "-" : "", whole, frac);
  return buf;
}

std::string StampDate(const HistoryStamp& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", t.day, t.month, t.year);
  return buf;
}

bool AllDigits(std::string_view s) {
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  // An empty string does not count as all digits.
  return !s.empty();
}

HistoryStamp StampOf(std::time_t t) {
  std::tm tm{};
  // localtime_r fills the caller's own tm rather than a shared static one.
  localtime_r(&t, &tm);
  return HistoryStamp{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
}

// Moves a damaged file out of the way under a name no other file has.
bool SetAside(const fs::path& path) {
  // Tries ".damaged", ".damaged2" and so on up to ".damaged999", taking the first name that is not
  // in use; after that it gives up.
  for (int k = 1; k < 1000; ++k) {
    fs::path aside = path;
    aside += k == 1 ? ".damaged" : ".damaged" + std::to_string(k);
    std::error_code ec;
    if (fs::exists(aside, ec)) continue;
    fs::rename(path, aside, ec);
    return !ec;
  }
  return false;
}

}  // namespace

HistoryStamp NowStamp() { return StampOf(std::time(nullptr)); }

HistoryLineSums ComputeLineSums(std::string_view line) {
  HistoryLineSums s;
  // Only the first 99 characters are summed, with columns counted from 1. For "ABC": t1 = 65+66+67
  // = 198, t2 = 66 (column 2), t3 = 67 (column 3).
  const std::size_t n = std::min(line.size(), kHistorySummedChars);
  for (std::size_t i = 1; i <= n; ++i) {
    const auto b = static_cast<unsigned char>(line[i - 1]);
    s.t1 += b;
    if (i % 2 == 0) s.t2 += b;
    if (i % 3 == 0) s.t3 += b;
  }
  return s;
}

std::string FormatHistoryEntry(const HisStr& e, const HistoryStamp& when) {
  char time[16];
  // % 100 keeps each part to at most two digits, so the time fits five columns: 9:05 becomes "
  // 9:05".
  std::snprintf(time, sizeof time, "%d:%02d", when.hour % 100, when.minute % 100);
  // The name is converted to a single-byte code page so that each character fills one column.
  std::string name = Utf8ToCp1251(e.HName);
  for (char& c : name)
    if (c == '\r' || c == '\n') c = ' ';
  // The name is padded or cut to exactly 51 bytes.
  name.resize(51, ' ');
  // Columns are time 1-5, date 6-15, name 16-66, games 67-69, score 70-79, rating 80-89, kind
  // letter 90 and nine '#' 91-99, 99 in all. An Ac above 3 writes 'L', and an oversized number
  // keeps its low digits.
  std::string body = RightAligned(time, 5) + RightAligned(StampDate(when).substr(0, 10), 10) + name +
                     RightAligned(std::to_string(e.HKon), 3) + RightAligned(std::to_string(e.HRes), 10) +
                     RightAligned(TwoDecimals(e.HRei), 10) + kKindLetters[e.Ac <= 3 ? e.Ac : 0] +
                     std::string(9, '#');
  return WithSums(std::move(body));
}

std::string HistoryEndLine() {
  std::string body = "$j}";
  // The end line is "$j}" padded with '#' to 99 characters and then given its sums like any entry.
  body.resize(kHistorySummedChars, '#');
  return WithSums(std::move(body));
}

std::string HistoryFileSumLine(const std::vector<std::string>& lines) {
  std::uint64_t a = 0, b = 0, c = 0;
  for (const std::string& l : lines) {
    const HistoryLineSums s = ComputeLineSums(l);
    a += s.t1;
    b += s.t2;
    c += s.t3;
  }
  // Each of the three totals over all lines is padded to 10 digits, giving the 30-digit line.
  return Digits(a, 10) + Digits(b, 10) + Digits(c, 10);
}

std::string FormatHistoryFile(const std::vector<std::string>& entryLines) {
  std::vector<std::string> lines = entryLines;
  // The file sums cover the entries and the end line, but not the checksum line itself.
  lines.push_back(HistoryEndLine());
  const std::string sums = HistoryFileSumLine(lines);
  lines.push_back(sums);
  return JoinLines(lines);
}

HistoryCheck CheckHistoryBytes(std::string_view bytes) {
  HistoryCheck check;
  const std::vector<std::string> lines = SplitLines(bytes);
  // Records the 1-based line and clears entryLines, so an invalid result never carries entries.
  auto fail = [&](std::size_t index, std::string what) {
    check.valid = false;
    check.faultLine = static_cast<int>(index + 1);
    check.fault = std::move(what);
    check.entryLines.clear();
    return check;
  };
  std::size_t i = 0;
  for (; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    // The length is checked first because the checksum slice below assumes 114 characters.
    if (l.size() != kHistoryLineLength)
      return fail(i, "the line has " + std::to_string(l.size()) + " characters, expected 114");
    const HistoryLineSums s = ComputeLineSums(l);
    const std::string want = Digits(s.t1, 5) + Digits(s.t2, 5) + Digits(s.t3, 5);
    const std::string have = l.substr(kHistorySummedChars);
    static const char* const kNames[] = {"T1", "T2", "T3"};
    for (int k = 0; k < 3; ++k)
      if (have.substr(5 * k, 5) != want.substr(5 * k, 5))
        return fail(i, std::string("line checksum ") + kNames[k] + " (columns " +
                           std::to_string(100 + 5 * k) + "-" + std::to_string(104 + 5 * k) + ") reads \"" +
                           have.substr(5 * k, 5) + "\", but columns 1-99 give " + want.substr(5 * k, 5));
    // The end line is recognized by its prefix only after its own line sums have passed; its full
    // form is checked after the loop.
    if (l.compare(0, 3, "$j}") == 0) break;
    check.entryLines.push_back(l);
  }
  // Running out of lines reports the fault one line past the last one.
  if (i == lines.size()) return fail(lines.size(), "the end line \"$j}###...\" is missing");
  if (lines[i].substr(0, kHistorySummedChars) != HistoryEndLine().substr(0, kHistorySummedChars))
    return fail(i, "the end line is not \"$j}\" followed by \"#\" characters");
  if (i + 1 >= lines.size()) return fail(i + 1, "the file checksum line is missing");
  const std::string& sumLine = lines[i + 1];
  // The file sums are recomputed over the same lines FormatHistoryFile sums: the entries and the
  // end line.
  const std::vector<std::string> summed(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(i + 1));
  const std::string want = HistoryFileSumLine(summed);
  if (sumLine.size() != 30 || !AllDigits(sumLine))
    return fail(i + 1, "the file checksum line is not 30 digits");
  static const char* const kNames[] = {"T1", "T2", "T3"};
  for (int k = 0; k < 3; ++k)
    if (sumLine.substr(10 * k, 10) != want.substr(10 * k, 10))
      return fail(i + 1, std::string("file checksum ") + kNames[k] + " (characters " +
                             std::to_string(1 + 10 * k) + "-" + std::to_string(10 + 10 * k) + ") reads " +
                             sumLine.substr(10 * k, 10) + ", but the lines above give " + want.substr(10 * k, 10));
  // Exactly one line must follow the end line; SplitLines does not make a line of the final CR LF,
  // so a well-formed file ends here.
  if (i + 2 != lines.size()) return fail(i + 2, "unexpected lines after the file checksum line");
  check.valid = true;
  check.entries = static_cast<int>(check.entryLines.size());
  return check;
}

fs::path HistoryFilePath(const fs::path& programDir, int n) {
  // Number 12 gives History/Belvane_I0012.hst.
  return programDir / kHistoryFolder / (std::string(kHistoryBase) + Digits(static_cast<std::uint64_t>(n), 4) + ".hst");
}

std::optional<FileProblem> SaveHistory(const fs::path& programDir, const std::vector<HisStr>& entries,
                                       const HistoryStamp& when) {
  const FileProblem failed{Msg::FileCantSaveHistory, ""};
  std::error_code ec;
  // Errors here are ignored; the directory check below decides whether the save can go on.
  fs::create_directories(programDir / kHistoryFolder, ec);
  if (!fs::is_directory(programDir / kHistoryFolder, ec)) return failed;

  for (int n = 1; n <= kMaxHistoryFiles; ++n) {
    const fs::path path = HistoryFilePath(programDir, n);
    std::vector<std::string> lines;
    if (fs::exists(path, ec)) {
      const auto bytes = ReadWholeFile(path);
      // A file that cannot be read may be whole: it stays where it is and the save fails.
      if (!bytes) return failed;
      const HistoryCheck check = CheckHistoryBytes(*bytes);
      // Only the count before appending is compared, so a file with 839 entries takes all of the
      // new entries.
      if (check.valid && check.entries >= kHistoryEntriesPerFile) continue;
      if (check.valid) lines = check.entryLines;
      else if (!SetAside(path)) return failed;
    }
    for (const HisStr& e : entries) lines.push_back(FormatHistoryEntry(e, when));
    // The whole file is rewritten through ReplaceFile, so a failed write leaves the previous file
    // as it was.
    if (!ReplaceFile(path, FormatHistoryFile(lines))) return failed;
    return std::nullopt;
  }
  // Reached only when every one of the 9999 numbers holds a full valid file.
  return failed;
}

std::vector<HistoryListItem> ListHistoryFiles(const fs::path& programDir) {
  std::vector<HistoryListItem> items;
  for (int n = 1; n <= kMaxHistoryFiles; ++n) {
    const fs::path path = HistoryFilePath(programDir, n);
    const auto bytes = ReadWholeFile(path);
    // Listing stops at the first gap or damaged file, so valid files after it are not listed.
    if (!bytes || !CheckHistoryBytes(*bytes).valid) break;
    HistoryListItem item{n, path, {}};
    struct stat st {};
    // If stat fails, `modified` keeps HistoryStamp's default values.
    if (::stat(path.c_str(), &st) == 0) item.modified = StampOf(st.st_mtime);
    items.push_back(item);
  }
  return items;
}

std::string HistoryItemText(const HistoryListItem& item) {
  return "File I" + Digits(static_cast<std::uint64_t>(item.number), 4) + " " + StampDate(item.modified);
}

std::vector<HistoryRow> HistoryRows(const std::vector<std::string>& entryLines) {
  std::vector<HistoryRow> rows;
  for (const std::string& raw : entryLines) {
    std::string l = raw;
    // Short lines are padded so that every column, and l[89] (column 90, the kind letter), can be
    // read without going out of range.
    l.resize(kHistoryLineLength, ' ');
    // Columns are 1-based and inclusive: (16, 66) takes the 51 name bytes.
    auto col = [&](std::size_t from, std::size_t to) { return Cp1251ToUtf8(l.substr(from - 1, to - from + 1)); };
    HistoryRow r{col(1, 5), col(6, 15), col(16, 66), col(67, 69), col(70, 79), col(80, 89), ""};
    switch (l[89]) {
      case 'L': r.type = "Local"; break;
      case 'N': r.type = "Net"; break;
      case 'A': r.type = "Account"; break;
      case 'T': r.type = "Tourney"; break;
      // An unknown kind letter leaves the type word empty.
      default: break;
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

}  // namespace belvane
