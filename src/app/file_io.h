// Whole-file reading, crash-safe replacement of a file, and CR LF line handling for the
// program's positional text files.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace belvane {

// Files larger than this are not read: none of the program's own files comes near it.
inline constexpr std::uintmax_t kMaxReadBytes = 16u * 1024u * 1024u;

// The whole file, or nothing when it is missing, unreadable, not a regular file or too large.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Writes `bytes` to a new file beside `path`, flushes it to the disk and renames it over
// `path`, so that a failure at any point leaves the previous file as it was. The new file
// keeps the permission bits of the file it replaces. Returns false on any failure; a
// temporary file left by the failure is removed.
bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes);

// A temporary file of ReplaceFile's own pattern (".<name>.tmp-XXXXXX").
bool IsReplaceTempName(std::string_view fileName);

// Temporary files that a killed ReplaceFile left in `folder`: our own pattern, last written
// longer than `olderThan` ago (a write still running elsewhere is younger).
inline constexpr std::chrono::seconds kStaleTempAge{60};
std::vector<std::filesystem::path> StaleTempFiles(const std::filesystem::path& folder,
                                                  std::chrono::seconds olderThan = kStaleTempAge);
// Removes them; returns how many went.
int RemoveStaleTempFiles(const std::filesystem::path& folder,
                         std::chrono::seconds olderThan = kStaleTempAge);

// Splits text into lines at CR LF (a bare LF is accepted too). A line end at the very end
// does not start another line; text after the last line end is a line of its own.
std::vector<std::string> SplitLines(std::string_view text);

// Joins lines, each followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace belvane
