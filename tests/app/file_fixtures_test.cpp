// Files made outside the program (tests/data, written with an independent checksum
// implementation) read as intended, and the program writes them back byte for byte.
#include <gtest/gtest.h>

#include "app/club_file.h"
#include "app/club_records.h"
#include "app/file_io.h"
#include "app/history_file.h"
#include "app/settings.h"
#include "file_test_support.h"

namespace belvane {
namespace {

// The data folder is built from the BELVANE_SOURCE_DIR macro, so the fixtures are found under the
// source tree whatever the test's working directory is.
const std::filesystem::path kData = std::filesystem::path(BELVANE_SOURCE_DIR) / "tests" / "data";

// The sample is checked field by field, then written back, so both the parser and the formatter
// are tested against the same bytes.
TEST(Fixtures, SettingsSampleReadsAndWritesBackExactly) {
  const auto bytes = ReadWholeFile(kData / "settings_sample.ini");
  ASSERT_TRUE(bytes);
  Settings s;
  const SettingsLoadReport r = ParseSettings(*bytes, s);
  EXPECT_TRUE(r.complete()) << r.stoppedAtLine << ": " << r.stopReason;
  EXPECT_EQ(s.Language, 1);
  EXPECT_TRUE(s.SoundOn);
  EXPECT_FALSE(s.MusicOn);
  EXPECT_FALSE(s.FlyCards);
  EXPECT_EQ(s.GameSpeed, 2);
  EXPECT_EQ(s.WindowSize, 5);
  EXPECT_FALSE(s.StartReported);
  EXPECT_FALSE(s.RadioListFromServer);
  EXPECT_EQ(s.MenuDesign, 1);
  EXPECT_EQ(s.CardSet, 12);
  EXPECT_EQ(s.DeckBack, 7);
  EXPECT_TRUE(s.DeckBackFixed);
  EXPECT_TRUE(s.ShortGame);
  EXPECT_EQ(s.PlayerName, "Пётр");
  EXPECT_EQ(s.RecordsAddressPlain, "https://records.example/top");
  EXPECT_EQ(s.TopTenNick, "Петя");
  EXPECT_EQ(s.CountryCode, "1-007");
  EXPECT_EQ(s.City, "Тула");
  EXPECT_EQ(s.StatisticsAddressPlain, "https://stats.example/");
  EXPECT_TRUE(s.SaveGamesAsGif);
  EXPECT_EQ(s.GifCaptureArea, 2);
  EXPECT_EQ(s.GifFrameDelay, 250);
  EXPECT_TRUE(s.QuickPlay);  // the sample predates the play aids: their default
  // Written back: the sample's 35 lines exactly, then the levels' and the play aids' blocks.
  EXPECT_EQ(FormatSettings(s), *bytes + "<# Computer Players>\r\n0\r\n0\r\n<# Play aids>\r\n1\r\n");

  Settings stopped;
  const SettingsLoadReport r4 = ParseSettings(*ReadWholeFile(kData / "settings_country_4chars.ini"), stopped);
  EXPECT_EQ(r4.stoppedAtLine, 28);
  EXPECT_EQ(stopped.TopTenNick, "Петя");
  EXPECT_EQ(stopped.City, "Moscow");
  EXPECT_FALSE(stopped.SaveGamesAsGif);
}

TEST(Fixtures, ClubFiles) {
  ClubState state;
  EXPECT_TRUE(CheckClubFile(kData / "club_valid.clb", state).ok);
  // Record numbers start at 1: number n is the club file's line n-1, as the loop below also
  // assumes.
  const auto r = ReadRecord(kData / "club_valid.clb", 1);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->name, "Пётр Сидоров");
  EXPECT_DOUBLE_EQ(r->rating, 2.345678);
  EXPECT_EQ(r->gamesPlayed, 45);
  EXPECT_EQ(r->score, 1380);
  // Both directions are checked: the exact key matches, and a key with one extra letter must not.
  EXPECT_TRUE(PasswordMatches("ключ", r->passwordField));
  EXPECT_FALSE(PasswordMatches("ключи", r->passwordField));
  EXPECT_EQ(TopTen(*ReadClubLines(kData / "club_valid.clb"))[0].name, "Вера");
  // The program's own formatting reproduces every line made outside it.
  const ClubLines lines = *ReadClubLines(kData / "club_valid.clb");
  // The first three lines hold the records. Parsing each one and formatting it again must give the
  // identical line.
  for (int n = 1; n <= 3; ++n)
    EXPECT_EQ(FormatRecordLine(*ParseRecordLine(lines[static_cast<std::size_t>(n - 1)])),
              lines[static_cast<std::size_t>(n - 1)]);
  // Recomputing the checksums of unchanged lines must change nothing. So StoreClubSums agrees with
  // the checksums written outside the program.
  ClubLines resummed = lines;
  StoreClubSums(resummed);
  EXPECT_EQ(resummed, lines);

  // Each damaged file gets a fresh state and settings. The layout check runs first, and its result
  // is ignored, so CheckClubFile sees whatever state that check leaves. The rejection must come
  // with Msg::FileIncorrect.
  for (const char* bad : {"club_edited_name.clb", "club_18_lines.clb", "club_record_58.clb"}) {
    ClubState s;
    Settings settings;
    CheckClubLayout(kData / bad, s, settings);
    const ClubCheckResult c = CheckClubFile(kData / bad, s);
    EXPECT_FALSE(c.ok) << bad;
    EXPECT_EQ(c.problem->message, Msg::FileIncorrect) << bad;
  }
}

TEST(Fixtures, EngineReadsTheRecordThroughItsInterface) {
  testing::TempDir dir;
  // The valid club file is copied under the name Belvane.net. The source reads that name when
  // lanGame is true.
  testing::WriteBytes(dir / "Belvane.net", testing::ReadBytes(kData / "club_valid.clb"));
  ClubFileRecordSource source(dir.path());
  PlayerRecord rec;
  EXPECT_TRUE(source.ReadPlayerRecord(3, /*lanGame=*/true, rec));
  EXPECT_EQ(rec.name, "Зоя");
  EXPECT_DOUBLE_EQ(rec.rating, -1.25);
  EXPECT_EQ(rec.gamesPlayed, 10);
  EXPECT_EQ(rec.score, -500);
  // An empty slot returns false without recording a problem. A missing file, below, sets
  // LastProblem to FileCantFind.
  EXPECT_FALSE(source.ReadPlayerRecord(4, true, rec));  // empty slot
  EXPECT_FALSE(source.LastProblem());
  EXPECT_FALSE(source.ReadPlayerRecord(1, /*lanGame=*/false, rec));  // no Belvane.clb
  ASSERT_TRUE(source.LastProblem());
  EXPECT_EQ(source.LastProblem()->message, Msg::FileCantFind);
}

TEST(Fixtures, RecordingAFinishedGame) {
  testing::TempDir dir;
  const auto path = dir / "Belvane.clb";
  // The test works on a copy, because RecordClubResult rewrites the file at the path.
  testing::WriteBytes(path, testing::ReadBytes(kData / "club_valid.clb"));
  ClubState state;
  ClubGameResult game;
  game.gameMode = 2;
  game.name = "Anna";
  game.newRating = 3.0;
  game.gameNumber = 30;  // completes a series
  game.scoreAfter = 2600;
  game.passwordField = EncodePassword("");
  const InsertOutcome out = RecordClubResult(path, game, state);
  EXPECT_EQ(out.problem, std::nullopt);
  EXPECT_EQ(out.place, 4);  // 2600 goes below 3000, above 2500
  // The rewritten file still passes the fault check. Anna's record takes the first line, and the
  // previous first record moves down to the second. Finishing the series sets the stored score to
  // 0, yet the 2600 still enters the top ten at place 4.
  const ClubLines lines = *ReadClubLines(path);
  EXPECT_EQ(FindClubFault(lines), std::nullopt);
  const auto first = ParseRecordLine(lines[0]);
  EXPECT_EQ(first->name, "Anna");
  EXPECT_EQ(first->gamesPlayed, 30);
  EXPECT_EQ(first->score, 0);
  EXPECT_EQ(ParseRecordLine(lines[1])->name, "Пётр Сидоров");
  EXPECT_EQ(TopTen(lines)[3].name, "Anna");

  // A score of 100 in mode 1 earns no place, which is returned as 0. The record then keeps the
  // score of 100.
  game.gameNumber = 31;
  game.scoreAfter = 100;
  game.gameMode = 1;
  EXPECT_EQ(RecordClubResult(path, game, state).place, 0);
  EXPECT_EQ(ParseRecordLine((*ReadClubLines(path))[0])->score, 100);
}

TEST(Fixtures, HistoryFolder) {
  const std::filesystem::path folder = kData / "history_folder";
  const auto items = ListHistoryFiles(folder);
  ASSERT_EQ(items.size(), 1u);  // file 2 is damaged, so file 3 is not listed either
  // Only the first listed file is checked. It must validate before its entry lines are compared.
  const HistoryCheck c = CheckHistoryBytes(*ReadWholeFile(items[0].path));
  ASSERT_TRUE(c.valid);
  // The program writes the same entry lines as the file made outside it.
  HisStr e;
  e.HName = "Пётр";
  e.HRes = 380;
  e.HRei = 1.9;
  // Formatting an entry with the fixture's name, result, rating and time fields must give the
  // fixture's first entry line exactly.
  EXPECT_EQ(FormatHistoryEntry(e, {2026, 12, 9, 9, 5}), c.entryLines[0]);
  EXPECT_EQ(FormatHistoryFile(c.entryLines), *ReadWholeFile(items[0].path));
}

}  // namespace
}  // namespace belvane
