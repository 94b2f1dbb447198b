// History files History/Belvane_I0001.hst ...: one 114-character line per finished game,
// an end line and a line of file checksums; at most 840 entries a file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/file_problem.h"

namespace belvane {

inline constexpr int kHistoryEntriesPerFile = 840;
inline constexpr int kMaxHistoryFiles = 9999;
inline constexpr std::size_t kHistoryLineLength = 114;
inline constexpr std::size_t kHistorySummedChars = 99;
inline constexpr std::string_view kHistoryFolder = "History";
inline constexpr std::string_view kHistoryBase = "Belvane_I";

// One history entry.
struct HisStr {
  std::string HName;      // UTF-8; LAN games join the human players' names with "/"
  std::int32_t HKon = 1;  // games the line stands for
  std::int32_t HRes = 0;  // the game's score
  double HRei = 0.0;      // rating after the game
  std::uint8_t Ac = 0;    // 0 local, 1 online account, 2 online table, 3 LAN
};

// Local time of saving.
struct HistoryStamp {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0;
};
HistoryStamp NowStamp();

struct HistoryLineSums {
  std::uint32_t t1 = 0;  // columns 1-99
  std::uint32_t t2 = 0;  // even columns
  std::uint32_t t3 = 0;  // columns divisible by 3
};
// Sums over the first 99 characters of `line`.
HistoryLineSums ComputeLineSums(std::string_view line);

// The 114-character entry line and the end line, each with its 15 checksum digits.
std::string FormatHistoryEntry(const HisStr& entry, const HistoryStamp& when);
std::string HistoryEndLine();
// The 30-digit checksum line over entry lines and the end line.
std::string HistoryFileSumLine(const std::vector<std::string>& lines);
// A whole file: entries, end line, checksum line, CR LF.
std::string FormatHistoryFile(const std::vector<std::string>& entryLines);

struct HistoryCheck {
  bool valid = false;
  int entries = 0;      // entry lines before the end line
  int faultLine = 0;    // 1-based line of the first fault (valid false)
  std::string fault;    // the fault in plain words
  std::vector<std::string> entryLines;  // valid files only
};
HistoryCheck CheckHistoryBytes(std::string_view bytes);

std::filesystem::path HistoryFilePath(const std::filesystem::path& programDir, int n);

// Appends the entries to the first history file that is valid and not full, or starts the
// first file that is missing; a file that was read and failed its checks is renamed aside
// (".damaged", ".damaged2", ...) and its number started afresh. A file that cannot be read
// (permissions, an I/O error, over the size limit) is left in place and the save fails.
// Failure: "Cann`t save history!".
std::optional<FileProblem> SaveHistory(const std::filesystem::path& programDir,
                                       const std::vector<HisStr>& entries, const HistoryStamp& when);

// Files 1, 2, ... while each is valid; stops at the first missing or damaged one.
struct HistoryListItem {
  int number = 0;
  std::filesystem::path path;
  HistoryStamp modified;
};
std::vector<HistoryListItem> ListHistoryFiles(const std::filesystem::path& programDir);
// "File " + "I" + number in four digits + " " + the modification date.
std::string HistoryItemText(const HistoryListItem& item);

// One row of the history table: columns of an entry line and the type word.
struct HistoryRow {
  std::string time, date, player, games, result, rating, type;  // UTF-8
};
std::vector<HistoryRow> HistoryRows(const std::vector<std::string>& entryLines);

}  // namespace belvane
