// Windows-1251 conversion: the whole table both ways, unmappable characters, malformed UTF-8.
#include "engine/cp1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace belvane {
namespace {

std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

TEST(Cp1251, EveryByteRoundTripsThroughUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) {
    const std::string utf8 = Cp1251ToUtf8(Byte(b));
    std::size_t replaced = 99;
    EXPECT_EQ(Utf8ToCp1251(utf8, &replaced), Byte(b)) << "byte " << b;
    EXPECT_EQ(replaced, 0u) << "byte " << b;
    all += Byte(b);
  }
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

// The C library's converter is an independent reference for the 255 assigned bytes.
TEST(Cp1251, AgreesWithTheSystemConverter) {
  iconv_t cd = iconv_open("UTF-8", "CP1251");
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP1251 converter on this system";
  for (int b = 0; b < 256; ++b) {
    if (b == 0x98) continue;
    char in[1] = {static_cast<char>(b)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1))
        << "byte " << b;
    EXPECT_EQ(Cp1251ToUtf8(Byte(b)), std::string(out, sizeof out - outLeft)) << "byte " << b;
  }
  iconv_close(cd);
}

TEST(Cp1251, TheUnassignedByteIsTheC1ControlOfTheSameValue) {
  EXPECT_EQ(Cp1251ToUnicode(0x98), U'\u0098');
  EXPECT_EQ(Cp1251ToUtf8(Byte(0x98)), "\xC2\x98");
  EXPECT_EQ(UnicodeToCp1251(U'\u0098'), std::optional<unsigned char>(0x98));
}

TEST(Cp1251, ExactlyTheTablesCodePointsAreMappable) {
  int mappable = 0;
  for (char32_t cp = 0; cp < 0x110000; ++cp) {
    const std::optional<unsigned char> b = UnicodeToCp1251(cp);
    if (!b) continue;
    ++mappable;
    EXPECT_EQ(Cp1251ToUnicode(*b), cp);
  }
  EXPECT_EQ(mappable, 256);
}

TEST(Cp1251, KnownLetters) {
  const struct {
    const char* utf8;
    const char* cp1251;
  } cases[] = {
      {"Черви", "\xD7\xE5\xF0\xE2\xE8"},
      {"Ёё", "\xA8\xB8"},
      {"№ 5 — «да»", "\xB9 5 \x97 \xAB\xE4\xE0\xBB"},
      {"€", "\x88"},
      {"ЇїІіЄєҐґ", "\xAF\xBF\xB2\xB3\xAA\xBA\xA5\xB4"},
      {"Mr.X", "Mr.X"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
    EXPECT_EQ(Cp1251ToUtf8(c.cp1251), c.utf8) << c.utf8;
  }
}

TEST(Cp1251, UnmappableCharactersBecomeOneQuestionMarkEach) {
  const struct {
    const char* utf8;
    const char* expected;
    std::size_t replaced;
  } cases[] = {
      {"Čeština", "?e?tina", 2},
      {"中文", "??", 2},
      {"a\xF0\x9F\x82\xA1z", "a?z", 1},  // a playing-card character outside the BMP
      {"Straße", "Stra?e", 1},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    std::size_t replaced = 99;
    EXPECT_EQ(Utf8ToCp1251(c.utf8, &replaced), c.expected) << c.utf8;
    EXPECT_EQ(replaced, c.replaced) << c.utf8;
    EXPECT_EQ(FitsCp1251(c.utf8), c.replaced == 0) << c.utf8;
    EXPECT_TRUE(IsValidUtf8(c.utf8)) << c.utf8;
  }
}

TEST(Cp1251, MalformedUtf8IsReplacedAndDecodingResumes) {
  const struct {
    std::string utf8;
    std::string expected;
  } cases[] = {
      {"\x80", "?"},                        // continuation byte without a lead
      {"a\xBF" "b", "a?b"},
      {"\xC0\xAF", "??"},                   // overlong lead bytes are never valid
      {"\xC1\xBF", "??"},
      {"\xE0\x80\xAF", "???"},              // overlong three-byte form
      {"\xED\xA0\x80", "???"},              // surrogate
      {"\xF4\x90\x80\x80", "????"},         // above U+10FFFF
      {"\xF5\x80", "??"},
      {"\xFF" "A", "?A"},
      {"\xD0", "?"},                        // truncated at the end
      {"\xE2\x82", "?"},                    // truncated three-byte prefix is one subpart
      {"\xE2\x82" "A", "?A"},
      {"\xF0\x9F\x82" "\xD0\x90", "?\xC0"},  // truncated four-byte, then Cyrillic A
      {"\xD0\xD0\x90", "?\xC0"},            // lead without continuation, then a whole letter
      {std::string("a\0b", 3), std::string("a\0b", 3)},  // NUL passes through
  };
  for (const auto& c : cases) {
    // No input holds a '?' of its own, so every '?' in the output is a replacement.
    const auto marks = static_cast<std::size_t>(std::count(c.expected.begin(), c.expected.end(), '?'));
    std::size_t replaced = 99;
    EXPECT_EQ(Utf8ToCp1251(c.utf8, &replaced), c.expected);
    EXPECT_EQ(replaced, marks);
    EXPECT_EQ(FitsCp1251(c.utf8), marks == 0);
    EXPECT_EQ(IsValidUtf8(c.utf8), marks == 0);
  }
}

}  // namespace
}  // namespace belvane
