// Radio files: the state file's round trip and its defaults, the station list and the
// volume steps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/file_io.h"
#include "extras/radio.h"

namespace belvane {
namespace {

namespace fs = std::filesystem;

// The folder name joins the random seed and the test name, so runs never share a folder. The "bin"
// subfolder plays the program folder.
class RadioFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("belvane_radio_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Written in binary mode so the bytes reach the disk exactly as given, with no line-end
  // translation.
  void Write(const fs::path& p, std::string_view bytes) { std::ofstream(p, std::ios::binary) << bytes; }
  fs::path dir_;
};

// When bin holds no ZelRadio.ini, every field takes its default.
TEST_F(RadioFiles, FirstStartWithoutStateFileTakesTheDefaults) {
  const RadioState s = LoadRadioStateFile(dir_ / "bin");
  EXPECT_EQ(s.station.name, "Авторадио Moscow");
  EXPECT_EQ(s.station.country, "Russian Federation");
  EXPECT_EQ(s.station.logo, "RRADIO_LOGO_AVTORADIO");
  EXPECT_FALSE(s.playing);
  EXPECT_EQ(s.volume, 30);
  EXPECT_EQ(s.country, 0);
}

// The states include the volume bounds 0 and 100, country indices up to 25, and Cyrillic and
// Chinese names, and each must load back equal. The file check then expects seven CR LF lines:
// name, address, country, logo, playing as 1 or 0, volume, and country index.
TEST_F(RadioFiles, StateRoundTrips) {
  const RadioState states[] = {
      DefaultRadioState(),
      {{"Радио Маяк", "http://example.org/mayak.mp3", "Russian Federation", "RRADIO_LOGO_MAYAK"}, true, 100, 0},
      {{"FIP", "https://example.org/fip.mp3", "France", "RRADIO_LOGO_RADIOUN"}, false, 0, 17},
      {{"电台 中文", "http://example.org/cn", "China", "RRADIO_LOGO_RADIOUN"}, true, 50, 25},
  };
  for (const RadioState& s : states) {
    ASSERT_TRUE(SaveRadioStateFile(dir_ / "bin", s));
    EXPECT_EQ(LoadRadioStateFile(dir_ / "bin"), s) << s.station.name;
  }
  // Windows-1251 on disk with CR LF, 7 lines.
  const auto bytes = ReadWholeFile(dir_ / "bin" / "ZelRadio.ini");
  ASSERT_TRUE(bytes);
  SaveRadioStateFile(dir_ / "bin", states[1]);
  EXPECT_EQ(*ReadWholeFile(dir_ / "bin" / "ZelRadio.ini"),
            "\xD0\xE0\xE4\xE8\xEE \xCC\xE0\xFF\xEA\r\nhttp://example.org/mayak.mp3\r\nRussian Federation\r\n"
            "RRADIO_LOGO_MAYAK\r\n1\r\n100\r\n0\r\n");
}

// The station is all or nothing: an empty country name, or too few lines, gives the whole default
// station while later lines are still read. Text that is not a number keeps the default. Volume is
// clamped to 0..100 and comes out as a multiple of ten (44 gives 40). A country index of 99 or -1
// falls back to 0, while 27 is kept. Bare LF endings and a missing final line end are accepted.
TEST(RadioState, DamagedLinesKeepTheirDefaults) {
  struct Case {
    std::string_view text;
    bool defaultStation;
    bool playing;
    int volume, country;
  };
  const Case cases[] = {
      {"", true, false, 30, 0},
      {"A\r\nhttp://a\r\n\r\nLOGO\r\n1\r\n40\r\n3\r\n", true, true, 40, 3},  // empty country name
      {"A\r\nhttp://a\r\nX\r\nLOGO\r\nyes\r\nloud\r\n99\r\n", false, false, 30, 0},
      {"A\r\nhttp://a\r\nX\r\nLOGO\r\n1\r\n250\r\n-1\r\n", false, true, 100, 0},
      {"A\r\nhttp://a\r\nX\r\nLOGO\r\n0\r\n-20\r\n27\r\n", false, false, 0, 27},
      {"A\nhttp://a\nX\nLOGO\n1\n44\n5", false, true, 40, 5},  // bare LF, no final line end
      {"A\r\nhttp://a\r\n", true, false, 30, 0},
  };
  for (const Case& c : cases) {
    const RadioState s = ParseRadioState(c.text);
    EXPECT_EQ(s.station == DefaultRadioStation(), c.defaultStation) << c.text;
    EXPECT_EQ(s.playing, c.playing) << c.text;
    EXPECT_EQ(s.volume, c.volume) << c.text;
    EXPECT_EQ(s.country, c.country) << c.text;
  }
}

// An empty logo alone makes the station read back as the default station, while the other fields,
// such as the volume of 70, survive.
TEST(RadioState, EmptyStationTextsAreWrittenAsTheDefaultStation) {
  RadioState s = DefaultRadioState();
  s.station.logo.clear();
  s.volume = 70;
  const RadioState back = ParseRadioState(SerializeRadioState(s));
  EXPECT_EQ(back.station, DefaultRadioStation());
  EXPECT_EQ(back.volume, 70);
}

TEST_F(RadioFiles, StationListIsFoundBesideOrAboveTheProgram) {
  // The program folder as the window keeps it has a trailing separator.
  const std::filesystem::path program = dir_ / "bin" / "";
  // RadioFolder is the parent of the program folder, with or without a trailing separator.
  EXPECT_EQ(RadioFolder(program), dir_);
  EXPECT_EQ(RadioFolder(dir_ / "bin"), dir_);
  EXPECT_FALSE(FindStationList(program, false));
  Write(dir_ / "ZelRadio.rad", "RUS#RUS0001#A#Russian Federation#http://a\r\n");
  EXPECT_EQ(*FindStationList(program, false), dir_ / "ZelRadio.rad");
  EXPECT_EQ(*FindStationList(dir_ / "bin", false), dir_ / "ZelRadio.rad");
  // With the second argument true, the list in the folder above the program is not returned.
  EXPECT_FALSE(FindStationList(program, true));
  Write(dir_ / "bin" / "ZelRadio.rad", "");
  // A list in the program folder wins over the one above it, even when it is empty.
  EXPECT_EQ(*FindStationList(program, false), dir_ / "bin" / "ZelRadio.rad");
}

// Each line holds '#'-separated fields: country code, key, name, country, address, and an optional
// logo. Only three lines survive: the comment, the short key, the empty address, the file:
// address, the line without fields and the blank line are all dropped. The first name arrives as
// one-byte text and must come out as the UTF-8 string the test expects.
TEST(StationList, LinesAndFilter) {
  const std::string list =
      "# comment line\r\n"
      "RUS#RUS0001#\xD0\xE0\xE4\xE8\xEE 1#Russian Federation#http://r1.example/stream#RRADIO_LOGO_R1\r\n"
      "RUS#RUS0002#Radio 2#Russian Federation#https://r2.example/stream\r\n"
      "FRA#FRA0001#FIP#France#https://fip.example/fip.mp3#RRADIO_LOGO_FIP\r\n"
      "FRA#FRA02#short key#France#https://x\r\n"
      "FRA#FRA0003#no address#France#\r\n"
      "FRA#FRA0004#file address#France#file:///etc/passwd\r\n"
      "garbage without fields\r\n"
      "\r\n";
  const auto entries = ParseStationList(list);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].station.name, "Радио 1");
  EXPECT_EQ(entries[0].key, "RUS0001");
  // A line without a logo gets RRADIO_LOGO_RADIOUN.
  EXPECT_EQ(entries[1].station.logo, "RRADIO_LOGO_RADIOUN");
  // Index 0 selects the two RUS stations and 17 the French one. Index 12 is a country with no
  // stations here, and 28 and -1 are outside the country table.
  EXPECT_EQ(StationsOfCountry(entries, 0).size(), 2u);
  EXPECT_EQ(StationsOfCountry(entries, 17).size(), 1u);
  EXPECT_EQ(StationsOfCountry(entries, 17)[0].station.country, "France");
  EXPECT_TRUE(StationsOfCountry(entries, 12).empty());
  EXPECT_TRUE(StationsOfCountry(entries, 28).empty());
  EXPECT_TRUE(StationsOfCountry(entries, -1).empty());
}

// The data file shipped in the source tree must parse to at least ten stations. Each one's code
// and country name must both match a single entry in RadioCountries, and country 0 must have
// stations.
TEST(StationList, ShippedListIsWellFormed) {
  const auto bytes = ReadWholeFile(fs::path(BELVANE_SOURCE_DIR) / "data" / "ZelRadio.rad");
  ASSERT_TRUE(bytes);
  const auto entries = ParseStationList(*bytes);
  EXPECT_GE(entries.size(), 10u);
  for (const StationEntry& e : entries) {
    bool known = false;
    for (const RadioCountry& c : RadioCountries()) known = known || (e.code == c.code && e.station.country == c.name);
    EXPECT_TRUE(known) << e.code << " " << e.station.country;
  }
  EXPECT_FALSE(StationsOfCountry(entries, 0).empty());
}

// Volume moves in steps of 10 within 0..100. The picture number is the volume divided by 10 and
// rounded up, in two digits: 1 and 10 both give 01, 11 gives 02, and 91 gives 10.
TEST(RadioVolume, StepsAndPictures) {
  EXPECT_EQ(RadioVolumeUp(100), 100);
  EXPECT_EQ(RadioVolumeUp(90), 100);
  EXPECT_EQ(RadioVolumeDown(0), 0);
  EXPECT_EQ(RadioVolumeDown(30), 20);
  const std::pair<int, std::string_view> pictures[] = {
      {0, "RRADIO_VOLUME00"}, {1, "RRADIO_VOLUME01"}, {10, "RRADIO_VOLUME01"}, {11, "RRADIO_VOLUME02"},
      {30, "RRADIO_VOLUME03"}, {91, "RRADIO_VOLUME10"}, {100, "RRADIO_VOLUME10"}};
  for (const auto& [volume, name] : pictures) EXPECT_EQ(RadioVolumePicture(volume), name) << volume;
  EXPECT_EQ(RadioFlagPicture(0), "RFLAG_RUS");
  EXPECT_EQ(RadioFlagPicture(27), "RFLAG_SK0");
  EXPECT_EQ(RadioCountries()[14].name, "United Kingdom");
}

}  // namespace
}  // namespace belvane
