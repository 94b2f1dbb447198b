// Settings file: the 35 lines, the stop rules, defaults, saving and the derived geometry.
#include "app/settings.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/file_io.h"
#include "file_test_support.h"

namespace belvane {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// The file written for the default settings, line by line.
std::vector<std::string> DefaultLines() {
  // Returns the default settings written and split into 40 lines: the 35 classic lines, the
  // Computer Players header with two levels, and the Play aids header with one value.
  return SplitLines(FormatSettings(Settings{}));
}

// Default lines with some lines replaced (1-based numbers).
std::string FileWith(std::initializer_list<std::pair<int, std::string>> changes) {
  // n must run from 1 to the 40 default lines, since the index is used as given.
  std::vector<std::string> lines = DefaultLines();
  for (const auto& [n, text] : changes) lines[static_cast<std::size_t>(n - 1)] = text;
  return JoinLines(lines);
}

// Parses into a fresh default Settings, so lines that stop the load or are refused leave defaults.
// The report is copied out only when one is passed.
Settings Parse(std::string_view bytes, SettingsLoadReport* report = nullptr) {
  Settings s;
  const SettingsLoadReport r = ParseSettings(bytes, s);
  if (report) *report = r;
  return s;
}

TEST(SettingsFile, DefaultsAreWrittenAsThe35LinesTheLevelsAndThePlayAids) {
  std::vector<std::string> lines = DefaultLines();
  ASSERT_EQ(lines.size(), 40u);
  EXPECT_EQ(lines[38], "<# Play aids>");
  EXPECT_EQ(lines[39], "1");
  lines.resize(38);
  const Settings d;
  const std::vector<std::string> expected = {
      "<# General>", "011110141RL010020000", "<# Cards>", "0", "<# Decks>", "000",
      "<# Individual>", "0#####", "<# Fonts>", "Comic Sans MS", "Comic Sans MS", "FixedSys",
      "Courier New", "100", "100", "100", "100", "<# IP & Port>", "127.0.0.1", "25666",
      "<# Background>", "020", "<# Name Of Player>", "Mr.X", "<# World Top Ten>",
      d.RecordsAddress, "Incognito", "1-001", "Moscow", "M", d.StatisticsAddress,
      "<# Save Games as GIF>", "\xEB", "1", "1000", "<# Computer Players>", "0", "0"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(FormatSettings(d).substr(0, 13), "<# General>\r\n");
}

// Every field is moved off its default, so a dropped or swapped field would change the bytes
// written a second time.
TEST(SettingsFile, EveryFieldSurvivesARoundTrip) {
  Settings s;
  s.Language = 7;
  s.SoundOn = false;
  s.MusicOn = true;
  s.GifAnimation = false;
  s.FlyCards = false;
  s.ClubColumn = 2;
  s.LanGame = true;
  s.OwnCursor = false;
  s.GameSpeed = 6;
  s.WindowSize = 5;
  s.StartReported = false;
  s.LikeSent = false;
  s.RadioListFromServer = false;
  s.CaptionColour = 7;
  s.NewButtons = true;
  s.PictureDialogs = true;
  s.DialogStyle = 3;
  s.MenuDesign = 1;
  s.TableDesign = 1;
  s.SaluteButtons = true;
  s.SaluteCards = true;
  s.CardSet = 47;
  s.DeckBack = 12;
  s.DeckBackFixed = true;
  s.ShortGame = true;
  s.FontDecor = "Liberation Serif";
  s.FontSerif = "DejaVu Sans";
  s.FontFixed = "Mono";
  s.FontConew = "Courier";
  s.ScaleDecor = 50;
  s.ScaleSerif = 150;
  s.ScaleFixed = 75;
  s.ScaleConew = 125;
  s.LanAddress = "192.0.2.7";
  s.LanPort = "30000";
  s.BackgroundSet = 10;
  s.BackgroundColour = 6;
  s.PlayerName = "Пётр Иванов";
  s.RecordsAddress = EncipherAddress("https://example.org/r");
  s.RecordsAddressPlain = "https://example.org/r";
  s.TopTenNick = "Ёжик";
  s.CountryCode = "6-054";
  s.City = "Санкт-Петербург";
  s.Sex = "W";
  s.StatisticsAddress = EncipherAddress("https://example.org/s");
  s.StatisticsAddressPlain = "https://example.org/s";
  s.SaveGamesAsGif = true;
  s.GifCaptureArea = 2;
  s.GifFrameDelay = 5000;
  s.QuickPlay = false;

  SettingsLoadReport report;
  const std::string bytes = FormatSettings(s);
  const Settings back = Parse(bytes, &report);
  // complete() with no notes shows nothing was refused. Writing the parsed settings must then give
  // back the same bytes.
  EXPECT_TRUE(report.complete()) << report.stoppedAtLine << ": " << report.stopReason;
  EXPECT_TRUE(report.notes.empty());
  EXPECT_EQ(FormatSettings(back), bytes);
  EXPECT_EQ(back.PlayerName, "Пётр Иванов");
  EXPECT_EQ(back.City, "Санкт-Петербург");
  EXPECT_EQ(back.RecordsAddressPlain, "https://example.org/r");
  EXPECT_EQ(back.StatisticsAddressPlain, "https://example.org/s");
  EXPECT_EQ(back.Language, 7);
  EXPECT_TRUE(back.SaveGamesAsGif);
  // Text is stored in Windows-1251: one byte a letter.
  EXPECT_NE(bytes.find("\xCF\xB8\xF2\xF0 \xC8\xE2\xE0\xED\xEE\xE2\r\n"), std::string::npos);
}

TEST(SettingsFile, FewerThan35LinesChangeNothing) {
  std::vector<std::string> lines = SplitLines(FileWith({{2, "1"}}));
  lines.resize(34);
  SettingsLoadReport report;
  const Settings s = Parse(JoinLines(lines), &report);
  EXPECT_EQ(FormatSettings(s), FormatSettings(Settings{}));
  EXPECT_EQ(report.linesFound, 34);
  EXPECT_FALSE(report.complete());
  // Unknown lines past the levels are ignored; a missing last line end does not matter.
  EXPECT_EQ(Parse(FileWith({{2, "1"}}) + "extra\r\n").Language, 1);
  // Without the final CR LF the last line still loads, and an empty input keeps Language 0.
  std::string noFinalBreak = FileWith({{2, "1"}});
  noFinalBreak.resize(noFinalBreak.size() - 2);
  EXPECT_EQ(Parse(noFinalBreak).Language, 1);
  EXPECT_EQ(Parse("").Language, 0);
}

TEST(SettingsFile, LevelsRoundTripAndOlderFilesKeepClassic) {
  Settings s;
  s.PartnerLevel = 1;
  s.OpponentLevel = 0;
  Settings back = Parse(FormatSettings(s));
  EXPECT_EQ(back.PartnerLevel, 1);
  EXPECT_EQ(back.OpponentLevel, 0);
  s.PartnerLevel = 0;
  s.OpponentLevel = 1;
  back = Parse(FormatSettings(s));
  EXPECT_EQ(back.PartnerLevel, 0);
  EXPECT_EQ(back.OpponentLevel, 1);

  // A file of the 35 lines alone loads completely with both levels Classic.
  std::vector<std::string> lines = SplitLines(FileWith({{2, "1"}, {37, "1"}, {38, "1"}}));
  lines.resize(35);
  SettingsLoadReport report;
  back = Parse(JoinLines(lines), &report);
  EXPECT_TRUE(report.complete());
  EXPECT_EQ(back.Language, 1);
  EXPECT_EQ(back.PartnerLevel, 0);
  EXPECT_EQ(back.OpponentLevel, 0);

  // A bad level is noted and keeps its default; the other level still loads.
  back = Parse(FileWith({{37, "7"}, {38, "1"}}), &report);
  EXPECT_TRUE(report.complete());
  EXPECT_EQ(back.PartnerLevel, 0);
  EXPECT_EQ(back.OpponentLevel, 1);
  ASSERT_EQ(report.notes.size(), 1u);
  EXPECT_NE(report.notes[0].find("line 37"), std::string::npos);
  // Without its header the block is not read.
  back = Parse(FileWith({{36, "x"}, {37, "1"}, {38, "1"}}));
  EXPECT_EQ(back.PartnerLevel, 0);
  EXPECT_EQ(back.OpponentLevel, 0);
  // A file stopped early never reaches the levels.
  back = Parse(FileWith({{4, "x"}, {37, "1"}}), &report);
  EXPECT_EQ(report.stoppedAtLine, 4);
  EXPECT_EQ(back.PartnerLevel, 0);
}

TEST(SettingsFile, PlayAidsBlockIsOptionalAndFoundByItsHeader) {
  // Files without the play aids block keep QuickPlay at its default, on.
  std::vector<std::string> lines = DefaultLines();
  lines.resize(35);  // a file written before the play aids
  Settings old = Parse(JoinLines(lines));
  EXPECT_TRUE(old.QuickPlay);

  Settings off;
  off.QuickPlay = false;
  const std::string written = FormatSettings(off);
  EXPECT_FALSE(Parse(written).QuickPlay);

  struct Case {
    std::vector<std::string> tail;
    bool quick;
  };
  // Each tail follows the 35 lines, and the header is searched for among the later lines. A bad or
  // missing value keeps true, and no tail makes the load incomplete.
  const std::vector<Case> cases = {
      {{"<# Other>", "7", "<# Play aids>", "0"}, false},  // after another block
      {{"<# Play aids>", "x"}, true},                     // a bad value keeps the default
      {{"<# Play aids>"}, true},                          // a cut-off block
      {{"0"}, true},                                      // no header
  };
  for (const Case& c : cases) {
    std::vector<std::string> l = lines;
    l.insert(l.end(), c.tail.begin(), c.tail.end());
    SettingsLoadReport r;
    EXPECT_EQ(Parse(JoinLines(l), &r).QuickPlay, c.quick) << c.tail.front();
    EXPECT_TRUE(r.complete());
  }
}

TEST(SettingsFile, GeneralFlagsArePositional) {
  // "1" alone: Russian, every other general field at its default.
  Settings s = Parse(FileWith({{2, "1"}}));
  EXPECT_EQ(s.Language, 1);
  Settings expect;
  expect.Language = 1;
  EXPECT_EQ(FormatSettings(s), FormatSettings(expect));

  struct Case {
    char c;
    bool sound, music;
  };
  // The second character sets sound and music: 0 turns both off, 1 both on, 2 sound only and 3
  // music only. Any other character keeps the defaults, both on.
  for (const Case& c : {Case{'0', false, false}, Case{'1', true, true}, Case{'2', true, false},
                        Case{'3', false, true}, Case{'x', true, true}}) {
    s = Parse(FileWith({{2, std::string("0") + c.c}}));
    EXPECT_EQ(s.SoundOn, c.sound) << c.c;
    EXPECT_EQ(s.MusicOn, c.music) << c.c;
  }

  // StartReported and LikeSent: only "R" and "L" read as set, once the line is long enough.
  EXPECT_FALSE(Parse(FileWith({{2, "011110141#L010020000"}})).StartReported);
  EXPECT_FALSE(Parse(FileWith({{2, "011110141XL010020000"}})).StartReported);
  EXPECT_TRUE(Parse(FileWith({{2, "011110141"}})).StartReported);
  EXPECT_FALSE(Parse(FileWith({{2, "011110141R#"}})).LikeSent);

  // RadioListFromServer is inverted.
  EXPECT_FALSE(Parse(FileWith({{2, "011110141RL110020000"}})).RadioListFromServer);
  EXPECT_TRUE(Parse(FileWith({{2, "011110141RL010020000"}})).RadioListFromServer);
  Settings clear;
  clear.RadioListFromServer = false;
  clear.StartReported = false;
  EXPECT_EQ(SplitLines(FormatSettings(clear))[1], "011110141#L110020000");

  // Unknown characters and out-of-range digits keep the defaults.
  s = Parse(FileWith({{2, "a3x9709##??#9#4#####"}}));
  EXPECT_EQ(s.Language, 0);  // letters for languages 10..20 are not ours
  EXPECT_EQ(s.GameSpeed, 4);
  EXPECT_EQ(s.ClubColumn, 1);
  EXPECT_EQ(s.WindowSize, 1);
  EXPECT_EQ(s.CaptionColour, 1);
  EXPECT_EQ(s.DialogStyle, 2);
  EXPECT_FALSE(s.StartReported);
}

TEST(SettingsFile, CountryCodeRules) {
  struct Case {
    std::string line;
    std::string code;
    bool goesOn;
  };
  const Case cases[] = {
      {"7-001", "1-001", true},  {"1-049", "1-001", true}, {"1-048", "1-048", true},
      {"6-054", "6-054", true},  {"4-015", "1-001", true}, {"2x001", "1-001", true},
      {"1-0a1", "1-001", true},  {"1-01", "1-001", false}, {"1-0011", "1-001", false},
  };
  for (const Case& c : cases) {
    SettingsLoadReport report;
    const Settings s = Parse(FileWith({{28, c.line}, {29, "Tula"}, {33, "\xE8"}}), &report);
    EXPECT_EQ(s.CountryCode, c.code) << c.line;
    EXPECT_EQ(s.City, c.goesOn ? "Tula" : "Moscow") << c.line;
    EXPECT_EQ(s.SaveGamesAsGif, c.goesOn) << c.line;
    EXPECT_EQ(report.stoppedAtLine, c.goesOn ? 0 : 28) << c.line;
  }
}

TEST(SettingsFile, AFailingLineStopsLoadingThere) {
  struct Case {
    int line;
    std::string text;
  };
  // Each breaks one condition; the lines before it are applied, none after it.
  const Case cases[] = {
      {4, "x"},   {4, ""},     {6, "01"},  {6, "ab1"}, {10, "A"},  {13, ""}, {14, "abc"},
      {17, ""},   {18, ""},    {20, ""},   {21, ""},   {22, "2"},  {22, "0a2"}, {23, ""},
      {24, ""},   {26, ""},    {27, ""},   {29, ""},   {30, ""},   {34, "x"}, {35, "1e3"},
  };
  for (const Case& c : cases) {
    SettingsLoadReport report;
    Settings s = Parse(FileWith({{2, "1"}, {c.line, c.text}, {35, c.line == 35 ? c.text : "2500"}}),
                       &report);
    EXPECT_EQ(report.stoppedAtLine, c.line) << c.line << " '" << c.text << "'";
    EXPECT_EQ(s.Language, 1) << c.line;               // line 2 was applied
    EXPECT_EQ(s.GifFrameDelay, 1000) << c.line;        // line 35 was not
  }
}

TEST(SettingsFile, ValuesOfEveryLine) {
  // "091" gives back 9, fixed by its third character '1'. "073" gives background set 7 and colour
  // 3. The nick is cut to 12 characters, the city to the 15 of "Ulaanbaatar and", and the sex to
  // its first character.
  const Settings s = Parse(FileWith({{4, "31"},
                                     {6, "091"},
                                     {8, "1#####"},
                                     {12, "Terminus"},
                                     {15, "120"},
                                     {19, "10.0.0.5"},
                                     {20, "26000"},
                                     {22, "073"},
                                     {24, "\xCC\xE0\xF8\xE0"},  // Windows-1251
                                     {27, "ABCDEFGHIJKLMNOP"},
                                     {29, "Ulaanbaatar and beyond"},
                                     {30, "Wx"},
                                     {34, "2"},
                                     {35, "40"}}));
  EXPECT_EQ(s.CardSet, 31);
  EXPECT_EQ(s.DeckBack, 9);
  EXPECT_TRUE(s.DeckBackFixed);
  EXPECT_TRUE(s.ShortGame);
  EXPECT_EQ(s.FontFixed, "Terminus");
  EXPECT_EQ(s.ScaleSerif, 120);
  EXPECT_EQ(s.LanAddress, "10.0.0.5");
  EXPECT_EQ(s.LanPort, "26000");
  EXPECT_EQ(s.BackgroundSet, 7);
  EXPECT_EQ(s.BackgroundColour, 3);
  EXPECT_EQ(s.PlayerName, "Маша");
  EXPECT_EQ(s.TopTenNick, "ABCDEFGHIJKL");
  EXPECT_EQ(s.City, "Ulaanbaatar and");
  EXPECT_EQ(s.Sex, "W");
  EXPECT_EQ(s.GifCaptureArea, 2);
  EXPECT_EQ(s.GifFrameDelay, 40);
  EXPECT_EQ(Parse(FileWith({{30, "Q"}})).Sex, "M");
  EXPECT_FALSE(Parse(FileWith({{8, ""}})).ShortGame);
}

TEST(SettingsFile, OutOfRangeNumbersKeepTheirDefaults) {
  SettingsLoadReport report;
  // Seven out-of-range numbers each add a note and keep their defaults: card set 48, back 13,
  // scales 49 and 151, background set 11, capture area 3 and delay 5001. "131" still fixes the
  // back through its third character, and the city Tula shows loading reached the end.
  const Settings s = Parse(FileWith({{4, "48"}, {6, "131"}, {14, "49"}, {17, "151"}, {22, "110"},
                                     {34, "3"}, {35, "5001"}, {29, "Tula"}}),
                           &report);
  EXPECT_EQ(report.stoppedAtLine, 0);
  EXPECT_EQ(report.notes.size(), 7u);
  EXPECT_EQ(FormatSettings(s), FormatSettings([] {
              Settings d;
              d.City = "Tula";
              d.DeckBackFixed = true;
              return d;
            }()));
}

TEST(SettingsFile, GifFlagIsExactlyTheByteE8) {
  // Only a line of exactly the one byte E8 turns GIF saving on. The byte is compared raw, so its
  // UTF-8 form does not count.
  EXPECT_TRUE(Parse(FileWith({{33, "\xE8"}})).SaveGamesAsGif);
  EXPECT_FALSE(Parse(FileWith({{33, "\xC3\xA8"}})).SaveGamesAsGif);  // "è" in UTF-8
  EXPECT_FALSE(Parse(FileWith({{33, "\xE8\xE8"}})).SaveGamesAsGif);
  EXPECT_FALSE(Parse(FileWith({{33, ""}})).SaveGamesAsGif);
}

TEST(SettingsFile, ServiceAddresses) {
  // Enciphering and then deciphering gives back any plain address, even an empty one. Input that
  // does not decipher yields nullopt.
  for (const std::string plain : {"", "http://a", "https://records.example/path?x=1&y=%20"})
    EXPECT_EQ(DecipherAddress(EncipherAddress(plain)), plain);
  EXPECT_EQ(DecipherAddress("ABC"), std::nullopt);
  EXPECT_EQ(DecipherAddress("zz"), std::nullopt);
  // A line 26 that does not decipher keeps the built-in address and loading goes on.
  SettingsLoadReport report;
  // An undecipherable records address adds one note and keeps the built-in address, and loading
  // goes on to the nick. An empty statistics line falls back the same way.
  const Settings s = Parse(FileWith({{26, "not an address"}, {27, "Nick"}}), &report);
  EXPECT_EQ(s.RecordsAddressPlain, BuiltInRecordsAddress());
  EXPECT_EQ(s.TopTenNick, "Nick");
  EXPECT_EQ(report.notes.size(), 1u);
  EXPECT_EQ(Parse(FileWith({{31, ""}})).StatisticsAddressPlain, BuiltInStatisticsAddress());
}

TEST(SettingsFile, WrittenTextAlwaysReadsBack) {
  // Values the reader would refuse are written in a form it accepts, so the load is complete. The
  // empty name reads as Mr.X, CR LF in the city as two spaces, 9-999 as 1-001, speed 9 as 4 and
  // dialog style 0 as 1.
  Settings s;
  s.PlayerName = "";
  s.FontDecor = "X";
  s.City = "two\r\nlines";
  s.CountryCode = "9-999";
  s.LanPort = "";
  s.TopTenNick = "";
  s.Sex = "";
  s.RecordsAddress = "garbage";
  s.GameSpeed = 9;
  s.DialogStyle = 0;
  s.SaveGamesAsGif = true;
  SettingsLoadReport report;
  const Settings back = Parse(FormatSettings(s), &report);
  EXPECT_TRUE(report.complete()) << report.stoppedAtLine << ": " << report.stopReason;
  EXPECT_EQ(back.PlayerName, "Mr.X");
  EXPECT_EQ(back.FontDecor, "Comic Sans MS");
  EXPECT_EQ(back.City, "two  lines");
  EXPECT_EQ(back.CountryCode, "1-001");
  EXPECT_EQ(back.GameSpeed, 4);
  EXPECT_EQ(back.DialogStyle, 1);
  EXPECT_TRUE(back.SaveGamesAsGif);  // the last lines were reached
}

TEST(SettingsFile, LoadAndSave) {
  TempDir dir;
  Settings s;
  s.PlayerName = "Saved";
  // With no file, LoadSettings resets to defaults and drops the name set before the call.
  LoadSettings(dir.path(), s);  // no file: defaults
  EXPECT_EQ(s.PlayerName, "Mr.X");

  s.PlayerName = "Saved";
  EXPECT_EQ(SaveSettings(dir.path(), s, /*clubCheckFailed=*/false), std::nullopt);
  Settings loaded;
  EXPECT_TRUE(LoadSettings(dir.path(), loaded).complete());
  EXPECT_EQ(loaded.PlayerName, "Saved");

  // A failed club check at start-up suppresses saving.
  s.PlayerName = "Other";
  // The failed check still returns nullopt but writes nothing, so the saved name stays.
  EXPECT_EQ(SaveSettings(dir.path(), s, /*clubCheckFailed=*/true), std::nullopt);
  LoadSettings(dir.path(), loaded);
  EXPECT_EQ(loaded.PlayerName, "Saved");

  // A write that fails part-way leaves the old file and reports "Can`t save options!".
  const std::string before = ReadBytes(dir / "Belvane.ini");
  std::optional<FileProblem> problem;
  {
    // Under the WriteLimit the save fails with FileCantSaveOptions. The old Belvane.ini stays byte
    // for byte, and it is the folder's only file.
    testing::WriteLimit limit(100);
    problem = SaveSettings(dir.path(), s, false);
  }
  ASSERT_TRUE(problem.has_value());
  EXPECT_EQ(problem->message, Msg::FileCantSaveOptions);
  EXPECT_EQ(ReadBytes(dir / "Belvane.ini"), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);  // no temporary file left behind

  // A folder that does not exist makes the save report a problem.
  EXPECT_TRUE(SaveSettings(dir / "missing-folder", s, false).has_value());
}

TEST(WindowGeometry, SizesAndFullScreen) {
  struct Case {
    std::uint8_t size;
    int w, h;
    double sx, sy, scale;
  };
  // Sizes 1, 3, 4 and 5 have fixed client sizes and scales, and sizes 0 and 9 act as size 1. Size
  // 2 fills the 1366 × 768 screen: ScaleX is 1366 / 760 ≈ 1.797, ScaleY is 768 / 500 = 1.536, and
  // Scale takes the smaller, 1.536.
  const Case cases[] = {
      {1, 760, 500, 1.0, 1.0, 1.0},       {3, 990, 650, 1.3, 1.3, 1.3},
      {4, 1290, 850, 1.7, 1.7, 1.7},      {5, 1520, 1000, 2.0, 2.0, 2.0},
      {2, 1366, 768, 1366.0 / 760, 1.536, 1.536},
      {0, 760, 500, 1.0, 1.0, 1.0},       {9, 760, 500, 1.0, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    Settings s;
    s.WindowSize = c.size;
    ApplyWindowSize(s, 1366, 768);
    EXPECT_EQ(s.ClientWidth, c.w) << int(c.size);
    EXPECT_EQ(s.ClientHeight, c.h) << int(c.size);
    EXPECT_DOUBLE_EQ(s.ScaleX, c.sx) << int(c.size);
    EXPECT_DOUBLE_EQ(s.ScaleY, c.sy) << int(c.size);
    EXPECT_DOUBLE_EQ(s.Scale, c.scale) << int(c.size);
  }
  // On an 800 × 1200 screen ScaleY would be 2.4, so the width's 800 / 760 ≈ 1.053 becomes the
  // Scale.
  Settings tall;
  tall.WindowSize = 2;
  ApplyWindowSize(tall, 800, 1200);
  EXPECT_DOUBLE_EQ(tall.Scale, 800.0 / 760);
}

TEST(FontSizes, RoleScales) {
  // FontSize multiplies the base by the role's scale in percent and rounds. 11 × 0.5 = 5.5 gives
  // 6, and 11 × 1.25 = 13.75 gives 14. Conew keeps 100, and an unknown role name is not scaled.
  Settings s;
  s.ScaleDecor = 150;
  s.ScaleSerif = 50;
  s.ScaleFixed = 125;
  EXPECT_EQ(FontSize(11, FontRole::Decor, s), 17);  // 16.5 rounds up
  EXPECT_EQ(FontSize(11, "serif", s), 6);
  EXPECT_EQ(FontSize(11, "fixed", s), 14);
  EXPECT_EQ(FontSize(11, "conew", s), 11);
  EXPECT_EQ(FontSize(11, "other", s), 11);
}

}  // namespace
}  // namespace belvane

namespace belvane {
namespace {

// Holds one typed club address and the form it is stored in.
struct ClubAddressCase {
  const char* typed;
  const char* stored;  // nullptr: refused
};

TEST(ClubAddressOption, AcceptsOnlyHttpUrlsWithHostAndOptionalPort) {
  // Accepted addresses are trimmed and lose a trailing slash and a final /records path, but other
  // paths stay. The refusals cover a wrong scheme, empty host or port, ports outside 1 to 65535,
  // user info, query, fragment, bad brackets, underscores, non-ASCII letters and line breaks.
  const ClubAddressCase cases[] = {
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"  https://club.example.org/  ", "https://club.example.org"},
      {"http://localhost:9000/records", "http://localhost:9000"},
      {"http://[::1]:8080/", "http://[::1]:8080"},
      {"HTTP://Club.Example:1/belvane/", "HTTP://Club.Example:1/belvane"},
      {"http://club.example:65535", "http://club.example:65535"},
      {"", nullptr},
      {"club.example", nullptr},
      {"ftp://club.example", nullptr},
      {"http://", nullptr},
      {"http:///records", nullptr},
      {"http://club.example:", nullptr},
      {"http://club.example:0", nullptr},
      {"http://club.example:65536", nullptr},
      {"http://club.example:80a", nullptr},
      {"http://club example", nullptr},
      {"http://user:pw@club.example", nullptr},
      {"http://club.example/?a=1", nullptr},
      {"http://club.example/#top", nullptr},
      {"http://[::1", nullptr},
      {"http://[zz]:80", nullptr},
      {"http://club_name.example", nullptr},
      {"http://клуб.example", nullptr},
      {"http://club.example/a\r\nb", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto stored = CheckClubAddress(c.typed);
    if (!c.stored) {
      EXPECT_FALSE(stored);
      continue;
    }
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, c.stored);
  }
  // A host of 300 letters is refused.
  EXPECT_FALSE(CheckClubAddress("http://" + std::string(300, 'a')));
}

TEST(ClubAddressOption, KeptAsTheRecordsAddressAndReadBack) {
  Settings s;
  // SetClubAddress stores the base with /records appended, and ClubAddress drops that suffix
  // again. The value survives formatting and parsing, so the enciphered field changes with the
  // plain one.
  EXPECT_EQ(ClubAddress(s), "http://127.0.0.1:8080");
  ASSERT_TRUE(SetClubAddress(s, "https://club.example:8443/"));
  EXPECT_EQ(s.RecordsAddressPlain, "https://club.example:8443/records");
  EXPECT_EQ(ClubAddress(s), "https://club.example:8443");

  Settings back;
  ParseSettings(FormatSettings(s), back);
  EXPECT_EQ(ClubAddress(back), "https://club.example:8443");

  // A refused address changes nothing.
  EXPECT_FALSE(SetClubAddress(s, "not an address"));
  EXPECT_EQ(ClubAddress(s), "https://club.example:8443");
  EXPECT_EQ(DecipherAddress(s.RecordsAddress), s.RecordsAddressPlain);
}

}  // namespace
}  // namespace belvane
