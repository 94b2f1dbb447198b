// Line splitting and the crash-safe file replacement.
#include "app/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "file_test_support.h"

namespace belvane {
namespace {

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
  EXPECT_EQ(JoinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

TEST(ReplaceFile, ReplacesOrKeepsTheOldFile) {
  testing::TempDir dir;
  const auto path = dir / "f.txt";
  ASSERT_TRUE(ReplaceFile(path, "first"));
  EXPECT_EQ(ReadWholeFile(path), "first");
  ::chmod(path.c_str(), 0600);
  ASSERT_TRUE(ReplaceFile(path, "second"));
  EXPECT_EQ(ReadWholeFile(path), "second");
  struct stat st {};
  ::stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  {
    testing::WriteLimit limit(3);
    EXPECT_FALSE(ReplaceFile(path, "third, too long"));
  }
  EXPECT_EQ(ReadWholeFile(path), "second");
  EXPECT_FALSE(ReplaceFile(dir / "no" / "such" / "folder", "x"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
  EXPECT_EQ(ReadWholeFile(dir / "missing"), std::nullopt);
  EXPECT_EQ(ReadWholeFile(dir.path()), std::nullopt);
}

}  // namespace
}  // namespace belvane
