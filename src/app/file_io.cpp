// Whole-file reading and crash-safe replacement (POSIX).
#include "app/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace belvane {
namespace fs = std::filesystem;

std::optional<std::string> ReadWholeFile(const fs::path& path) {
  std::error_code ec;
  // With the error code, a directory, a missing path or a failed status check all return false
  // here, so each yields nothing.
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  const std::uintmax_t size = fs::file_size(path, ec);
  // The size is checked before anything is read, so an oversized file is refused without loading
  // it.
  if (ec || size > kMaxReadBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(size));
  char buf[8192];
  // The condition also takes the last partial block: read fails at the end of the file, but gcount
  // still holds what it read. A 10000-byte file gives 8192 and then 1808 bytes.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    bytes.append(buf, static_cast<std::size_t>(in.gcount()));
    // The limit is checked again while reading, since the file can grow after file_size was taken.
    if (bytes.size() > kMaxReadBytes) return std::nullopt;
  }
  // bad() marks a real read error, as opposed to the ordinary end-of-file failure that ends the
  // loop.
  if (in.bad()) return std::nullopt;
  return bytes;
}

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked, so the loop goes on from the first byte not yet
    // written. A call interrupted by a signal is simply retried.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Makes the rename itself durable; failure here does not undo a completed replace.
void SyncFolder(const fs::path& folder) {
  // A bare file name has an empty parent path, which means the current directory.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool ReplaceFile(const fs::path& path, std::string_view bytes) {
  const fs::path folder = path.parent_path();
  // The temporary file sits in the target's own folder so that the rename stays on one file system
  // and replaces the target in one step. The leading dot and the six X that mkstemp fills in give
  // the pattern IsReplaceTempName recognizes.
  std::string pattern = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return false;
  const fs::path temp(pattern);

  mode_t mode = 0644;
  struct stat old {};
  // Only the permission bits of an existing file are carried over; a new file gets 0644.
  if (::stat(path.c_str(), &old) == 0) mode = old.st_mode & 07777;

  // The data is flushed to the disk before the rename, so the name never points at unwritten data.
  // The chain stops at the first failing step.
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // close runs even after an earlier failure so the descriptor is always released, and a failed
  // close also fails the replace.
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

bool IsReplaceTempName(std::string_view name) {
  constexpr std::string_view kMark = ".tmp-";
  constexpr std::size_t kSuffix = 6;  // mkstemp's XXXXXX
  // The shortest name accepted is 13 characters: a dot, one name character, ".tmp-" and six suffix
  // characters.
  if (name.size() < 1 + 1 + kMark.size() + kSuffix || name[0] != '.') return false;
  const std::size_t mark = name.size() - kSuffix - kMark.size();
  if (name.substr(mark, kMark.size()) != kMark) return false;
  for (const char c : name.substr(name.size() - kSuffix))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

std::vector<fs::path> StaleTempFiles(const fs::path& folder, std::chrono::seconds olderThan) {
  std::vector<fs::path> stale;
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  // Iteration stops at the first directory error and returns what was found so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!IsReplaceTempName(it->path().filename().string())) continue;
    std::error_code e2;
    // Symlinks and anything that is not a regular file are never listed, so removal touches only
    // plain files.
    if (!it->is_regular_file(e2) || it->is_symlink(e2)) continue;
    const auto written = fs::last_write_time(it->path(), e2);
    // A younger file may belong to a ReplaceFile that is still writing.
    if (e2 || now - written < olderThan) continue;
    stale.push_back(it->path());
  }
  return stale;
}

int RemoveStaleTempFiles(const fs::path& folder, std::chrono::seconds olderThan) {
  int removed = 0;
  for (const fs::path& p : StaleTempFiles(folder, olderThan)) {
    std::error_code ec;
    // A file that cannot be removed is not counted.
    if (fs::remove(p, ec)) ++removed;
  }
  return removed;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t lf = text.find('\n', start);
    // Text after the last line end is still a line: "a\r\nb" gives "a" and "b", "a\r\n" gives only
    // "a", and empty text gives no lines.
    if (lf == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    std::size_t end = lf;
    // A CR is dropped only directly before the LF; a CR anywhere else stays in the line.
    if (end > start && text[end - 1] == '\r') --end;
    lines.emplace_back(text.substr(start, end - start));
    start = lf + 1;
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) {
    out += l;
    // The last line gets CR LF too, so text produced here always ends with a line end.
    out += "\r\n";
  }
  return out;
}

}  // namespace belvane
