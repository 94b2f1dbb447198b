// The country tables and flag codes of the account and passport windows.
#include <gtest/gtest.h>

#include "online/countries.h"

namespace belvane::online {
namespace {

TEST(Countries, TablesHoldEveryContinentWithUnknownFirst) {
  // Expected entry counts per continent, from continent 1 upward, each count including the leading
  // "Unknown" entry.
  const std::size_t sizes[kContinentCount] = {49, 52, 36, 15, 24, 55};
  for (int c = 1; c <= kContinentCount; ++c) {
    // ASSERT ends the test on a wrong size before index 0 is read from the table.
    ASSERT_EQ(CountryTable(c).size(), sizes[c - 1]) << c;
    EXPECT_EQ(CountryTable(c)[0].name, "Unknown");
  }
  // Continent numbers just outside the valid range give an empty table instead of failing.
  EXPECT_TRUE(CountryTable(0).empty());
  EXPECT_TRUE(CountryTable(7).empty());
}

TEST(Countries, KeyNamesDifferWhereTheTablesSaySo) {
  struct Case {
    int continent, index;
    std::string_view name, key;
  } cases[] = {
      {1, 1, "Russia", "Russia"},
      {1, 7, "Bosnia & Herzegovina", "Bosnia_Herz."},
      {1, 48, "United Kingdom", "United_Kingdom"},
      {2, 48, "United Arab Emirates", "UAE"},
      {3, 34, "USA", "USA"},
      {4, 14, "Venezuela", "Venezuela"},
      {5, 23, "Wallis and Futuna", "Wallis-Futuna"},
      {6, 12, "Congo Republic", ""},
      {6, 24, "Ivory Coast (Cote Divoire)", "Cote_Divoire"},
  };
  for (const Case& c : cases) {
    // Index 0 is "Unknown", so real countries start at index 1; a key may differ from the name or
    // be empty.
    const TCountry& entry = CountryTable(c.continent)[c.index];
    EXPECT_EQ(entry.name, c.name);
    EXPECT_EQ(entry.key, c.key) << c.name;
  }
}

TEST(Countries, FlagCodesReadAndWrite) {
  // A code is the continent digit, a dash and the index zero-padded to three digits.
  EXPECT_EQ(WriteFlagCode(1, 1), "1-001");
  EXPECT_EQ(WriteFlagCode(6, 54), "6-054");
  auto f = ReadFlagCode("6-054");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->continent, 6);
  EXPECT_EQ(f->index, 54);
  // Refused: a wrong separator, an unpadded index, continent 0 or 7, and indexes past a table's
  // end. Continent 1 has 49 entries (0 to 48), so "1-049" fails; "6-055" fails the same way.
  for (const char* bad : {"", "#", "1-1", "1_001", "0-001", "7-001", "1-049", "6-055", "a-001", "1-0x1"})
    EXPECT_FALSE(ReadFlagCode(bad)) << bad;
}

}  // namespace
}  // namespace belvane::online
