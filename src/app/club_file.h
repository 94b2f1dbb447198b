// The club files Belvane.clb and Belvane.net: five player records, the local top ten and a
// line of installation data with three checksums; 17 fixed-width lines of Windows-1251.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/file_problem.h"

namespace belvane {

struct Settings;

inline constexpr std::string_view kClubFileName = "Belvane.clb";
inline constexpr std::string_view kLanClubFileName = "Belvane.net";
inline constexpr int kClubLineCount = 17;
inline constexpr int kClubRecords = 5;
inline constexpr int kTopTenFirstLine = 6;
inline constexpr int kTopTenLines = 10;
inline constexpr std::size_t kRecordLength = 59;
inline constexpr std::size_t kTopTenLength = 26;
inline constexpr std::size_t kTailLength = 28;
inline constexpr std::size_t kClubSummedChars = 583;  // lines 1-16
inline constexpr char kGameCodeChar = 'j';           // game number 6 + 100
inline constexpr int kClubTableWidth = 361;          // pixels of one club table button

std::string_view ClubFileName(bool lanGame);

// The 17 lines of a club file, Windows-1251, without line ends.
using ClubLines = std::vector<std::string>;

struct ClubSums {
  std::uint32_t s1 = 0;  // all characters of lines 1-16
  std::uint32_t s2 = 0;  // characters at even positions
  std::uint32_t s3 = 0;  // characters at positions divisible by 3
  friend bool operator==(const ClubSums&, const ClubSums&) = default;
};
ClubSums ComputeClubSums(const ClubLines& lines);
// Writes the sums into columns 11-28 of line 17 (columns 1-10 stay).
void StoreClubSums(ClubLines& lines);

// A failed check and where it failed, in plain words for the file tool.
struct ClubFault {
  int line = 0;  // 1-based; 0 for the file as a whole
  std::string what;
};

// The layout: exactly 17 lines of 59 (1-5), 26 (6-15) and 28 (16-17) characters.
std::optional<ClubFault> FindLayoutFault(const ClubLines& lines);
// The layout, then the three sums, the game marker "j}" of line 16 and readable records
// and top ten scores.
std::optional<ClubFault> FindContentFault(const ClubLines& lines);
// Both, in that order.
std::optional<ClubFault> FindClubFault(const ClubLines& lines);

// One player record (line 1..5). Text fields are UTF-8.
struct ClubRecord {
  bool empty = false;
  std::string name;            // columns 1-20 without the trailing blanks
  double rating = 0.0;         // columns 21-30
  std::int32_t gamesPlayed = 0;  // columns 31-37
  std::int32_t score = 0;        // columns 39-44, the current series
  std::string passwordField;   // columns 45-59, 15 digits
};

std::string EmptyRecordLine();
// Nothing when the line is not an empty record and does not read as one.
std::optional<ClubRecord> ParseRecordLine(std::string_view line);
// The 59-character line; values that do not fit their columns are held at the column's
// limits, an unreadable password field becomes the empty password.
std::string FormatRecordLine(const ClubRecord& record);

// Password field: five groups of three digits. A character is written as its byte + 761;
// bytes 239..255 would need four digits and are written as byte + 761 - 1000 (000..016),
// which no other byte produces. Positions after the end of the password are written as
// 266, so an empty password is five times 266; they read back as blanks.
std::string EncodePassword(std::string_view utf8);
// The 5 characters (UTF-8, blanks kept); nothing for a field that is not 15 such digits.
std::optional<std::string> DecodePassword(std::string_view field);
// The typed password, padded to 5 characters, against the stored field.
bool PasswordMatches(std::string_view typedUtf8, std::string_view field);

struct TopTenEntry {
  std::string name;  // UTF-8, without the trailing blanks
  std::int32_t score = 0;
  bool empty = false;  // a placeholder line whose score column is "#"
  friend bool operator==(const TopTenEntry&, const TopTenEntry&) = default;
};
std::optional<TopTenEntry> ParseTopTenLine(std::string_view line);
std::string FormatTopTenLine(std::string_view nameUtf8, std::int32_t score);
std::vector<TopTenEntry> TopTen(const ClubLines& lines);

// Removes record `slot` (1..5): the records below move up and line 5 becomes empty.
// Other slots leave the lines unchanged. Returns whether anything moved.
bool RemoveRecordLines(ClubLines& lines, int slot);
// Puts the record in rating order (best first; an equal rating goes above). On a series
// end the score first enters the top ten and then restarts at 0. Returns the top ten
// place 1..10, or 0. The sums are not touched.
int InsertRecordLines(ClubLines& lines, ClubRecord record, bool seriesEnd);

// Start-up state of the club files, held for the run.
struct ClubState {
  bool ClubLayoutBad = false;
  bool ClubMissing = false;
  bool ClubInvalid = false;
  bool ClubAttributesBad = false;  // never write the club files
  std::string InstallationLabel;
  // Any of these suppresses saving the settings.
  bool StartCheckFailed() const { return ClubLayoutBad || ClubMissing || ClubInvalid; }
};

// The club a new copy of the game starts with: five members who have not played yet, a top
// ten with no entries, an English start and the installation label "bel". The installed club
// files are these lines, and so are the ones a first start makes where it finds none.
ClubLines FreshClubLines(bool lanGame);

// Writes the fresh club at `path` when no file is there. A file already there, played or
// damaged, is left as it is. False only when there was none and none could be written.
bool MakeMissingClubFile(const std::filesystem::path& path, bool lanGame);

// Reads and splits a club file; nothing when it cannot be read.
std::optional<ClubLines> ReadClubLines(const std::filesystem::path& path);

// Checks the layout of Belvane.clb when it exists; sets ClubLayoutBad, or switches the
// language to Russian when line 17 starts with "1".
void CheckClubLayout(const std::filesystem::path& clbPath, ClubState& state, Settings& settings);

struct ClubCheckResult {
  bool ok = false;
  // The error that ends the program (ok false) or the attribute warning (ok true).
  std::optional<FileProblem> problem;
};
ClubCheckResult CheckClubFile(const std::filesystem::path& path, ClubState& state);

// The platform's form of "bad attributes": a club file the program may not replace (no
// owner write permission, or the file or its folder not writable by this process).
bool ClubFileWritable(const std::filesystem::path& path);

// Record `slot` (1..5); nothing (and `problem` set) when the file cannot be read, is
// damaged, or the slot holds no readable record.
std::optional<ClubRecord> ReadRecord(const std::filesystem::path& path, int slot,
                                     std::optional<FileProblem>* problem = nullptr);

// The writers. Each reads the file, refuses to touch a damaged one ("The incorrect
// file"), recomputes the sums and replaces the file in one step unless ClubAttributesBad;
// a failed write returns "Error of disk writing!" and leaves the old contents.
std::optional<FileProblem> RemoveRecord(const std::filesystem::path& path, int slot,
                                        const ClubState& state);
struct InsertOutcome {
  int place = 0;  // top ten place 1..10 on a series end, else 0
  std::optional<FileProblem> problem;
};
InsertOutcome InsertRecord(const std::filesystem::path& path, const ClubRecord& record,
                           bool seriesEnd, const ClubState& state);
// RemoveRecord followed by InsertRecord as one write, so that a failure cannot lose the
// record between the two.
InsertOutcome ReplaceRecord(const std::filesystem::path& path, int slot, const ClubRecord& record,
                            bool seriesEnd, const ClubState& state);

// The texts of the five club table buttons (UTF-8) for ClubColumn 1 (score) or 2
// (rating), each cut to `maxWidth` pixels as measured by `width`.
using TextWidth = std::function<int(std::string_view utf8)>;
std::array<std::string, kClubRecords> ClubTableTexts(const ClubLines& lines, int clubColumn,
                                                     const TextWidth& width,
                                                     int maxWidth = kClubTableWidth);

}  // namespace belvane
