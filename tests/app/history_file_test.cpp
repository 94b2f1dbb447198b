// History files: entry lines, checksums, validity, files of 840 entries, damaged files
// set aside, listing.
#include "app/history_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/file_io.h"
#include "file_test_support.h"

namespace belvane {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// The fields run year, month, day, hour, minute. The lines below show this stamp as " 9:05" and
// "09.12.2026", and {2026, 1, 1, 23, 59} as "23:59".
const HistoryStamp kWhen{2026, 12, 9, 9, 5};

// Builds a HisStr whose HName, HRes, HRei and Ac take the name, score, rating and kind. The
// default kind 0 is written with the letter L, the same as kind 9.
HisStr Entry(std::string name, int score, double rating, std::uint8_t kind = 0) {
  HisStr e;
  e.HName = std::move(name);
  e.HRes = score;
  e.HRei = rating;
  e.Ac = kind;
  return e;
}

// Makes a valid history file of entries named P0, P1, and so on, each with its index as score and
// rating 0.5. FileOf(3) gives three entry lines, the end line and the checksum line.
std::string FileOf(int entries) {
  std::vector<std::string> lines;
  for (int i = 0; i < entries; ++i) lines.push_back(FormatHistoryEntry(Entry("P" + std::to_string(i), i, 0.5), kWhen));
  return FormatHistoryFile(lines);
}

TEST(HistoryLines, EntryColumns) {
  // Each entry line is 114 characters: time at 0-4, date at 5-14, name padded to 51, games at
  // 66-68, score and rating right-aligned in 10 each, then the kind letter plus nine '#' at 89,
  // then three five-digit sums from 99. The rating -1.905 shows as -1,91, with a comma.
  const std::string l = FormatHistoryEntry(Entry("Анна/Boris", -380, -1.905), kWhen);
  ASSERT_EQ(l.size(), 114u);
  EXPECT_EQ(l.substr(0, 5), " 9:05");
  EXPECT_EQ(l.substr(5, 10), "09.12.2026");
  EXPECT_EQ(l.substr(15, 51), "\xC0\xED\xED\xE0/Boris" + std::string(41, ' '));
  EXPECT_EQ(l.substr(66, 3), "  1");
  EXPECT_EQ(l.substr(69, 10), "      -380");
  EXPECT_EQ(l.substr(79, 10), "     -1,91");
  EXPECT_EQ(l.substr(89, 10), "L#########");
  // The last 15 characters must be the three sums of ComputeLineSums over the same line, each
  // zero-padded to five digits.
  const HistoryLineSums s = ComputeLineSums(l);
  char digits[32];
  std::snprintf(digits, sizeof digits, "%05u%05u%05u", s.t1, s.t2, s.t3);
  EXPECT_EQ(l.substr(99), digits);

  EXPECT_EQ(FormatHistoryEntry(Entry("x", 0, 0, 1), {2026, 1, 1, 23, 59}).substr(0, 5), "23:59");
  for (auto [kind, letter] : {std::pair{1, 'A'}, {2, 'T'}, {3, 'N'}, {9, 'L'}})
    EXPECT_EQ(FormatHistoryEntry(Entry("x", 0, 0, static_cast<std::uint8_t>(kind)), kWhen)[89], letter);
  // An 80-character name is cut to the 51-character field, and 0.004 rounds to 0,00.
  EXPECT_EQ(FormatHistoryEntry(Entry(std::string(80, 'n'), 0, 0.004), kWhen).substr(15, 51), std::string(51, 'n'));
  EXPECT_EQ(FormatHistoryEntry(Entry("x", 0, 0.004), kWhen).substr(79, 10), "      0,00");
}

TEST(HistoryLines, EndAndChecksumLines) {
  const std::string end = HistoryEndLine();
  ASSERT_EQ(end.size(), 114u);
  // The end line has a fixed body, so its first sum here is 36 + 106 + 125 + 3360 = 3627, written
  // as "03627".
  EXPECT_EQ(end.substr(0, 99), "$j}" + std::string(96, '#'));
  // "$" 36, "j" 106, "}" 125, 96 x "#" 35.
  EXPECT_EQ(end.substr(99, 5), "0" + std::to_string(36 + 106 + 125 + 96 * 35));
  // Each column of an A line and a B line adds 65 + 66 = 131, so the totals are 99 × 131 = 12969,
  // 49 × 131 = 6419 and 33 × 131 = 4323, each in 10 digits.
  const std::string sums = HistoryFileSumLine({std::string(99, 'A'), std::string(99, 'B')});
  EXPECT_EQ(sums, "0000012969" "0000006419" "0000004323");  // 99, 49 and 33 columns
}

TEST(HistoryChecks, ValidFilesAndTheirFaults) {
  const std::string good = FileOf(3);
  HistoryCheck c = CheckHistoryBytes(good);
  EXPECT_TRUE(c.valid) << c.faultLine << ": " << c.fault;
  EXPECT_EQ(c.entries, 3);
  EXPECT_TRUE(CheckHistoryBytes(FileOf(0)).valid);

  struct Case {
    const char* what;
    std::function<std::string(std::string)> damage;
    int line;
    const char* mentions;
  };
  const Case cases[] = {
      {"score digit", [](std::string f) { return f.replace(75, 1, "9"); }, 1, "T1"},
      {"line sum digit", [](std::string f) { return f.replace(100, 1, f.at(100) == '0' ? "1" : "0"); }, 1, "T1"},
      {"file sum digit", [](std::string f) { return f.replace(f.size() - 3, 1, f.at(f.size() - 3) == '0' ? "1" : "0"); }, 5, "T3"},
      {"no end line", [](std::string f) { return f.substr(0, 3 * 116); }, 4, "end line"},
      {"no sum line", [](std::string f) { return f.substr(0, 4 * 116); }, 5, "checksum line is missing"},
      {"short line", [](std::string f) { return f.erase(10, 1); }, 1, "113 characters"},
      {"trailing line", [](std::string f) { return f + "x\r\n"; }, 6, "after"},
      {"empty file", [](std::string) { return std::string(); }, 1, "end line"},
  };
  for (const Case& k : cases) {
    c = CheckHistoryBytes(k.damage(good));
    EXPECT_FALSE(c.valid) << k.what;
    EXPECT_EQ(c.faultLine, k.line) << k.what << ": " << c.fault;
    EXPECT_NE(c.fault.find(k.mentions), std::string::npos) << k.what << ": " << c.fault;
  }
  // Every truncation is invalid, none crashes.
  for (std::size_t n = 0; n + 2 < good.size(); ++n) EXPECT_FALSE(CheckHistoryBytes(good.substr(0, n)).valid) << n;
}

TEST(HistoryRows, TableColumns) {
  // HistoryRows splits an entry line back into columns. The player comes back in the form it was
  // given, still padded, the numbers keep their right alignment, and kind 3, letter N, becomes the
  // type "Net".
  const auto rows = HistoryRows({FormatHistoryEntry(Entry("Анна", 240, 1.2, 3), kWhen)});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].time, " 9:05");
  EXPECT_EQ(rows[0].date, "09.12.2026");
  EXPECT_EQ(rows[0].player.substr(0, 8), "Анна");
  EXPECT_EQ(rows[0].games, "  1");
  EXPECT_EQ(rows[0].result, "       240");
  EXPECT_EQ(rows[0].rating, "      1,20");
  EXPECT_EQ(rows[0].type, "Net");
}

TEST(HistorySave, FirstGameCreatesTheFolderAndFile1) {
  TempDir dir;
  // A nullopt result means success. The first save makes the History folder and file 1, which
  // HistoryFilePath(dir, 1) must also name.
  ASSERT_EQ(SaveHistory(dir.path(), {Entry("Me", 100, 0.5)}, kWhen), std::nullopt);
  const auto path = dir / "History" / "Belvane_I0001.hst";
  EXPECT_EQ(path, HistoryFilePath(dir.path(), 1));
  const std::string bytes = ReadBytes(path);
  const HistoryCheck c = CheckHistoryBytes(bytes);
  EXPECT_TRUE(c.valid);
  EXPECT_EQ(c.entries, 1);
  // One entry gives three lines: the entry, the end line and the checksum line, ending in CR LF.
  EXPECT_EQ(SplitLines(bytes).size(), 3u);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

  // A second save adds to file 1 rather than starting another file.
  ASSERT_EQ(SaveHistory(dir.path(), {Entry("Me", -100, 0.0)}, kWhen), std::nullopt);
  EXPECT_EQ(CheckHistoryBytes(ReadBytes(path)).entries, 2);
  const auto items = ListHistoryFiles(dir.path());
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(HistoryItemText(items[0]).substr(0, 11), "File I0001 ");
}

TEST(HistorySave, A841stGameStartsFile2) {
  TempDir dir;
  std::filesystem::create_directories(dir / "History");
  // File 1 already holds kHistoryEntriesPerFile entries. The next save must leave it byte for byte
  // alone and open file 2 with one entry.
  WriteBytes(HistoryFilePath(dir.path(), 1), FileOf(kHistoryEntriesPerFile));
  const std::string full = ReadBytes(HistoryFilePath(dir.path(), 1));
  ASSERT_EQ(SaveHistory(dir.path(), {Entry("Me", 1, 1)}, kWhen), std::nullopt);
  EXPECT_EQ(ReadBytes(HistoryFilePath(dir.path(), 1)), full);
  EXPECT_EQ(CheckHistoryBytes(ReadBytes(HistoryFilePath(dir.path(), 2))).entries, 1);
  EXPECT_EQ(ListHistoryFiles(dir.path()).size(), 2u);
}

TEST(HistorySave, DamagedFileIsSetAsideAndItsNumberStartedAfresh) {
  TempDir dir;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(SaveHistory(dir.path(), {Entry("Me", i, 1)}, kWhen), std::nullopt);
  std::filesystem::create_directories(dir / "History");
  WriteBytes(HistoryFilePath(dir.path(), 2), FileOf(5));  // a later file, valid
  const auto first = HistoryFilePath(dir.path(), 1);
  std::string damaged = ReadBytes(first);
  // Byte 72 lies in the score column of the first entry, so that line's sums no longer match.
  damaged[72] = damaged[72] == '9' ? '8' : '9';  // one digit of a score
  WriteBytes(first, damaged);

  // While file 1 is damaged, the listing is empty, which hides the valid file 2 too.
  EXPECT_TRUE(ListHistoryFiles(dir.path()).empty());  // file 1 and all later ones disappear

  // Saving renames the damaged file 1 with ".damaged" and starts a new file 1 with one entry. File
  // 2 is then listed again.
  ASSERT_EQ(SaveHistory(dir.path(), {Entry("Me", 7, 1)}, kWhen), std::nullopt);
  EXPECT_EQ(CheckHistoryBytes(ReadBytes(first)).entries, 1);
  auto aside = first;
  aside += ".damaged";
  EXPECT_EQ(ReadBytes(aside), damaged);
  EXPECT_EQ(ListHistoryFiles(dir.path()).size(), 2u);

  // A second damaged file takes the next free name.
  WriteBytes(first, "junk");
  // ".damaged" is already taken, so this bad file becomes ".damaged2" and the first copy is
  // untouched.
  ASSERT_EQ(SaveHistory(dir.path(), {Entry("Me", 8, 1)}, kWhen), std::nullopt);
  auto aside2 = first;
  aside2 += ".damaged2";
  EXPECT_EQ(ReadBytes(aside2), "junk");
  EXPECT_EQ(ReadBytes(aside), damaged);
}

TEST(HistorySave, AFileThatCannotBeReadIsLeftInPlaceAndTheSaveFails) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
  };
  // Each case makes file 1 exist but unreadable: larger than kMaxReadBytes, a folder, or a file
  // with no permissions.
  const std::vector<Case> cases{
      {"over the size limit",
       [](const std::filesystem::path& p) {
         WriteBytes(p, FileOf(2));
         std::filesystem::resize_file(p, kMaxReadBytes + 1);
       }},
      {"a folder in its place", [](const std::filesystem::path& p) { std::filesystem::create_directories(p / "x"); }},
      {"not readable",
       [](const std::filesystem::path& p) {
         WriteBytes(p, FileOf(2));
         std::filesystem::permissions(p, std::filesystem::perms::none);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::filesystem::create_directories(dir / "History");
    const auto first = HistoryFilePath(dir.path(), 1);
    c.make(first);
    // The permission case is skipped when the file can still be read, as a root user can.
    if (std::string(c.what) == "not readable" && ReadWholeFile(first)) continue;  // root reads anything
    const auto problem = SaveHistory(dir.path(), {Entry("Me", 1, 1)}, kWhen);
    // The save must fail with FileCantSaveHistory, leave file 1 in place, set nothing aside and
    // not open file 2.
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->message, Msg::FileCantSaveHistory);
    EXPECT_TRUE(std::filesystem::exists(first));
    auto aside = first;
    aside += ".damaged";
    EXPECT_FALSE(std::filesystem::exists(aside));
    EXPECT_FALSE(std::filesystem::exists(HistoryFilePath(dir.path(), 2)));
    // Owner permissions are restored so that TempDir can remove the file afterwards.
    std::filesystem::permissions(first, std::filesystem::perms::owner_all);
  }
}

TEST(HistorySave, FailuresReportCannotSaveHistory) {
  TempDir dir;
  // A plain file named History stands where the folder must go, so the save fails.
  WriteBytes(dir / "History", "a file where the folder should be");
  auto problem = SaveHistory(dir.path(), {Entry("Me", 1, 1)}, kWhen);
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->message, Msg::FileCantSaveHistory);

  TempDir dir2;
  ASSERT_EQ(SaveHistory(dir2.path(), {Entry("Me", 1, 1)}, kWhen), std::nullopt);
  const std::string before = ReadBytes(HistoryFilePath(dir2.path(), 1));
  {
    // The block ends the WriteLimit before the checks. A save that fails under the limit must
    // leave file 1 exactly as it was.
    testing::WriteLimit limit(300);
    problem = SaveHistory(dir2.path(), {Entry("Me", 2, 1)}, kWhen);
  }
  ASSERT_TRUE(problem);
  EXPECT_EQ(ReadBytes(HistoryFilePath(dir2.path(), 1)), before);
}

}  // namespace
}  // namespace belvane
