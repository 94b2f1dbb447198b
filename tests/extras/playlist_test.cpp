// Music playlist page: song lines, skipped lines and the volume button.
#include <gtest/gtest.h>

#include "extras/playlist.h"

namespace belvane {
namespace {

// Of the nine lines, four become songs. The BOM, CR LF endings and surrounding spaces are
// stripped. Blank lines, the HTML line, names with a folder part and the .ogg file are dropped.
// Underscores turn into spaces, the artist is the text before '~', and a line with no '~' gets an
// empty artist. The address is the base address followed by the trimmed file name.
TEST(Playlist, SongLines) {
  const std::string page =
      "\xEF\xBB\xBF"
      "Anna_Field~Morning_Light.mp3\r\n"
      "  Bright_Band~A_Song.mp3  \n"
      "\n"
      "<html>\n"
      "No_Tilde.mp3\n"
      "../secret~x.mp3\n"
      "dir/a~b.mp3\n"
      "Cover~Song.ogg\n"
      "Ünïcödé_Artist~Титул_песни.mp3";
  const auto songs = ParsePlaylist(page, "http://club.example/musik/");
  ASSERT_EQ(songs.size(), 4u);
  EXPECT_EQ(songs[0].artist, "Anna Field");
  EXPECT_EQ(songs[0].title, "Morning Light");
  EXPECT_EQ(songs[0].address, "http://club.example/musik/Anna_Field~Morning_Light.mp3");
  EXPECT_EQ(songs[1].address, "http://club.example/musik/Bright_Band~A_Song.mp3");
  EXPECT_EQ(songs[2].artist, "");
  EXPECT_EQ(songs[2].title, "No Tilde");
  EXPECT_EQ(songs[3].title, "Титул песни");
  // Four songs are not enough for the playlist to count as ready.
  EXPECT_FALSE(PlaylistReady(songs));
}

// Five songs make the list ready. Cutting the page at the last "A~" removes the fifth line, and
// four songs are not ready.
TEST(Playlist, ReadyWithMoreThanFourSongs) {
  std::string page;
  for (int i = 0; i < 5; ++i) page += "A~Song_" + std::to_string(i) + ".mp3\n";
  EXPECT_TRUE(PlaylistReady(ParsePlaylist(page, "http://x/musik/")));
  page = page.substr(0, page.rfind("A~"));
  EXPECT_FALSE(PlaylistReady(ParsePlaylist(page, "http://x/musik/")));
}

// The fixed seed makes the run repeatable. Among 200 draws from five songs, at least one song must
// follow itself, so RandomSong does not avoid the song just played.
TEST(Playlist, RandomChoiceStaysInRangeAndMayRepeat) {
  std::mt19937 rng(7);
  bool repeated = false;
  int last = -1;
  for (int i = 0; i < 200; ++i) {
    const int k = RandomSong(5, rng);
    ASSERT_GE(k, 0);
    ASSERT_LT(k, 5);
    repeated = repeated || k == last;
    last = k;
  }
  EXPECT_TRUE(repeated);
}

TEST(Playlist, VolumeButton) {
  struct Case {
    int volume, x, want;
  };
  // A click at x 35 or more raises the volume by 5, from 26 to 34 leaves it unchanged, and at 25
  // or less lowers it by 5. The result stays within 0 to 100: 95 at x 61 gives 100, and 5 at x 0
  // gives 0.
  const Case cases[] = {{50, 40, 55}, {100, 60, 100}, {50, 35, 55}, {50, 34, 50}, {50, 26, 50},
                        {50, 25, 45}, {0, 3, 0},      {5, 0, 0},    {95, 61, 100}};
  for (const Case& c : cases) EXPECT_EQ(MusicVolumeAfterClick(c.volume, c.x), c.want) << c.volume << " " << c.x;
}

}  // namespace
}  // namespace belvane
