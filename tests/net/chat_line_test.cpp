// Chat display scrolling and cutting, the server-address check and the hidden number.
#include "net/chat_line.h"

#include <gtest/gtest.h>

namespace belvane::lan {
namespace {

// An address must be exactly four dot-separated parts of one to three digits each. A part's value
// is not range-checked, so 999 is accepted, while empty parts, five parts and four-digit parts are
// rejected.
TEST(ValidateServerAddressTest, DotsAndPartLengths) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"192.168.1.10", true}, {"192.168.1.", false}, {"192.168.1", false}, {"1234.1.1.1", false},
      {"999.1.1.1", true},    {"127.0.0.1", true},   {"", false},          {"1..1.1", false},
      {".1.1.1", false},      {"1.1.1.1.1", false},  {"1.1.1.1234", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ValidateServerAddress(c.text), c.ok) << c.text;
}

// A width measure for the tests: 10 pixels per byte.
int TenPerChar(std::string_view s) { return static_cast<int>(s.size()) * 10; }

// The display keeps four lines, so the fifth pushes out line1. The seat for i = 5 is 5 % 4 + 1 =
// 2.
TEST(ChatDisplayTest, FifthLineScrollsTheFirstOut) {
  ChatDisplay d;
  for (int i = 1; i <= 5; ++i) d.Add(i % 4 + 1, "line" + std::to_string(i), TenPerChar, 1000);
  EXPECT_EQ(d.Lines()[0].text, "line2");
  EXPECT_EQ(d.Lines()[3].text, "line5");
  EXPECT_EQ(d.Lines()[3].seat, 2);
}

TEST(ChatDisplayTest, LongLineLosesAtMostTwelveCharacters) {
  ChatDisplay d;
  // At 10 pixels per character, 20 characters need 12 cuts to come down to 8 (80 ≤ 85). The width
  // is checked on the text without the "...", and cutting stops after 12 characters even if the
  // line is still too wide.
  d.Add(1, std::string(20, 'x'), TenPerChar, 85);  // needs 12 cuts to fit 8 characters
  EXPECT_EQ(d.Lines()[0].text, std::string(8, 'x') + "...");
  d.Add(1, std::string(30, 'y'), TenPerChar, 85);  // still too wide after 12 cuts
  EXPECT_EQ(d.Lines()[1].text, std::string(18, 'y') + "...");
  d.Add(1, "short", TenPerChar, 85);
  EXPECT_EQ(d.Lines()[2].text, "short");
  // Cyrillic characters are cut whole.
  d.Add(2, "Приветствие", [](std::string_view s) { return static_cast<int>(s.size()) * 5; }, 50);
  // Each Cyrillic letter is two UTF-8 bytes, so 10 pixels. The 11 letters need 6 cuts to fit in
  // 50, and a letter is never split.
  EXPECT_EQ(d.Lines()[3].text, "Приве...");
}

TEST(ChatColourTest, SeatColours) {
  EXPECT_EQ(ChatColour(1), (ChatRgb{128, 0, 0}));
  EXPECT_EQ(ChatColour(2), (ChatRgb{0, 0, 128}));
  EXPECT_EQ(ChatColour(3), (ChatRgb{0, 128, 0}));
  EXPECT_EQ(ChatColour(4), (ChatRgb{128, 128, 0}));
}

// Key returns 1 when the typed buffer reads as the number. A toggle empties the buffer, and so
// does FocusChanged. Leading zeros still read as the number, but a letter in front does not, and a
// focus change in the middle of the code loses the digits typed before it.
TEST(HiddenNumberTest, CodeTogglesOnlyWhenTheBufferIsTheNumber) {
  HiddenNumber h;
  int toggles = 0;
  for (char c : std::string("71948")) toggles += h.Key(c);
  EXPECT_EQ(toggles, 1);
  for (char c : std::string("x71948")) toggles += h.Key(c);
  EXPECT_EQ(toggles, 1);  // the buffer reads "x71948"
  h.FocusChanged();
  for (char c : std::string("0071948")) toggles += h.Key(c);
  EXPECT_EQ(toggles, 2);
  for (char c : std::string("7194")) toggles += h.Key(c);
  h.FocusChanged();
  toggles += h.Key('8');
  EXPECT_EQ(toggles, 2);
}

}  // namespace
}  // namespace belvane::lan
