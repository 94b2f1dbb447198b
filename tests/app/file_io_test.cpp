// Line splitting and the crash-safe file replacement.
#include "app/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <set>

#include "file_test_support.h"

namespace belvane {
namespace {

// Both CRLF and LF end a line. A final terminator adds no empty line, and an empty text gives no
// lines.
TEST(Lines, SplitAndJoin) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"\r\n\r\n", {"", ""}},
      {"a\rb\r\n", {"a\rb"}},  // a lone CR stays in the line
  };
  for (const Case& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
  // JoinLines ends every line with CRLF, the last one included.
  EXPECT_EQ(JoinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

TEST(ReplaceFile, ReplacesOrKeepsTheOldFile) {
  testing::TempDir dir;
  const auto path = dir / "f.txt";
  ASSERT_TRUE(ReplaceFile(path, "first"));
  EXPECT_EQ(ReadWholeFile(path), "first");
  ::chmod(path.c_str(), 0600);
  // Replacing the file keeps the old file's permission bits, here 0600.
  ASSERT_TRUE(ReplaceFile(path, "second"));
  EXPECT_EQ(ReadWholeFile(path), "second");
  struct stat st {};
  ::stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  {
    // With a 3-byte limit the write fails part-way. The previous content "second" must survive.
    testing::WriteLimit limit(3);
    EXPECT_FALSE(ReplaceFile(path, "third, too long"));
  }
  EXPECT_EQ(ReadWholeFile(path), "second");
  EXPECT_FALSE(ReplaceFile(dir / "no" / "such" / "folder", "x"));
  // After all the calls only f.txt is left, so neither the failed write nor the missing folder
  // leaves a temporary file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
  // ReadWholeFile gives nullopt both for a missing file and for a folder.
  EXPECT_EQ(ReadWholeFile(dir / "missing"), std::nullopt);
  EXPECT_EQ(ReadWholeFile(dir.path()), std::nullopt);
}

TEST(StaleTempFiles, OnlyOldFilesOfOurOwnPatternGo) {
  testing::TempDir dir;
  namespace fs = std::filesystem;
  // An hour-old modification time counts as stale. A write at the current time does not.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  struct Case {
    const char* name;
    bool old;
    bool stale;
  };
  // The pattern is a leading dot, a name, ".tmp-" and exactly six letters or digits. Only old
  // files matching it are reported.
  const Case cases[] = {
      {".Belvane.ini.tmp-a1B2c3", true, true},
      {".Belvane_I0001.hst.tmp-XyZ123", true, true},
      {".Belvane.ini.tmp-a1B2c3", false, false},  // replaced below by a young one
      {"Belvane.ini.tmp-a1B2c3", true, false},    // not hidden: not ours
      {".Belvane.ini.tmp-a1B2", true, false},     // suffix too short
      {".Belvane.ini.tmp-a1B2c3d", true, false},  // suffix too long
      {".tmp-a1B2c3", true, false},               // no name
      {"Belvane.ini", true, false},
  };
  std::set<std::string> expected;
  for (const Case& c : cases) {
    const fs::path p = dir / c.name;
    testing::WriteBytes(p, "x");
    fs::last_write_time(p, c.old ? old : fs::file_time_type::clock::now());
  }
  // This file matches the pattern but is written at the current time, so it must stay.
  testing::WriteBytes(dir / ".Belvane.clb.tmp-qqqqqq", "young");
  expected = {".Belvane_I0001.hst.tmp-XyZ123"};
  std::set<std::string> found;
  for (const fs::path& p : StaleTempFiles(dir.path())) found.insert(p.filename().string());
  EXPECT_EQ(found, expected);
  // Only the one stale file is removed, and the count says so.
  EXPECT_EQ(RemoveStaleTempFiles(dir.path()), 1);
  EXPECT_FALSE(fs::exists(dir / ".Belvane_I0001.hst.tmp-XyZ123"));
  EXPECT_TRUE(fs::exists(dir / ".Belvane.clb.tmp-qqqqqq"));
  EXPECT_TRUE(fs::exists(dir / "Belvane.ini.tmp-a1B2c3"));
  // A folder that does not exist gives an empty list rather than an error.
  EXPECT_TRUE(StaleTempFiles(dir / "no such folder").empty());
}

}  // namespace
}  // namespace belvane
