// Club files: layout and validity, checksums, passwords, the two writers, the top ten and
// the club table texts; damaged and truncated files.
#include "app/club_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/file_io.h"
#include "app/settings.h"
#include "club_test_support.h"
#include "file_test_support.h"

namespace belvane {
namespace {

using testing::ReadBytes;
using testing::Rec;
using testing::TempDir;
using testing::WriteBytes;

// A valid club: the given records (the rest empty), top ten scores 1000, 900, ... 100.
ClubLines MakeClub(const std::vector<ClubRecord>& records, std::string installation = "0#####abc#") {
  ClubLines lines;
  for (const ClubRecord& r : records) lines.push_back(FormatRecordLine(r));
  while (lines.size() < 5) lines.push_back(EmptyRecordLine());
  for (int k = 0; k < 10; ++k) lines.push_back(FormatTopTenLine("Top" + std::to_string(k + 1), 1000 - 100 * k));
  lines.push_back("j}" + std::string(26, '#'));
  lines.push_back(installation + std::string(18, '0'));
  StoreClubSums(lines);
  return lines;
}

// Ratings fall from 3.5 to -1.25, so the five records already stand in rating order, which the
// insert and remove tests rely on.
ClubLines FiveMembers() {
  return MakeClub({Rec("Anna", 3.5, 40, 1200), Rec("Boris", 2.0, 12, 300), Rec("Clara", 1.0, 5, -100),
                   Rec("Dmitri", 0.0, 1, 0), Rec("Eva", -1.25, 8, -500)});
}

std::string NameAt(const ClubLines& lines, int n) {
  // n is 1-based, and the line must parse, since the optional is dereferenced.
  return ParseRecordLine(lines[static_cast<std::size_t>(n - 1)])->name;
}

TEST(ClubChecksums, SumsOverTheFirst583Characters) {
  ClubLines lines;
  for (int n = 1; n <= 17; ++n) lines.push_back(std::string(n <= 5 ? 59 : n <= 15 ? 26 : 28, 'A'));
  const ClubSums s = ComputeClubSums(lines);
  EXPECT_EQ(s.s1, 583u * 65);
  // s2 covers 291 of the 583 characters and s3 covers 194. With every letter 'A' (65), each sum is
  // its count times 65.
  EXPECT_EQ(s.s2, 291u * 65);
  EXPECT_EQ(s.s3, 194u * 65);
  StoreClubSums(lines);
  // The first ten characters stay, and each sum follows as six zero-padded digits: 583 x 65 =
  // 37895 gives 037895, then 018915 and 012610.
  EXPECT_EQ(lines[16], "AAAAAAAAAA037895018915012610");
}

TEST(ClubRecords, LineLayout) {
  EXPECT_EQ(EmptyRecordLine(), std::string(37, '#') + " " + std::string(21, '#'));
  // The name is padded to 20 characters and the rating takes 10 with a decimal comma and six
  // places. Games and score take 7 each, then comes the 15-digit password field: 59 characters in
  // all.
  EXPECT_EQ(FormatRecordLine(Rec("Anna", 1.9, 1, 380)),
            "Anna                  1,900000      1    380266266266266266");
  EXPECT_EQ(FormatRecordLine(Rec("A", 0.0, 0, 0)).substr(20, 10), "  0,000000");
  EXPECT_EQ(FormatRecordLine(Rec("A", -99.99, 0, -60000)).substr(20, 24), "-99,990000      0 -60000");
  // A tiny negative rating rounds to zero and is written without a minus sign.
  EXPECT_EQ(FormatRecordLine(Rec("A", -1e-9, 0, 0)).substr(20, 10), "  0,000000");
  EXPECT_EQ(FormatRecordLine(Rec("A name longer than twenty", 0, 0, 0)).substr(0, 20), "A name longer than t");
  // Four letters take four bytes, so a Cyrillic name is written one byte per letter, not in UTF-8.
  EXPECT_EQ(FormatRecordLine(Rec("Ёлка", 0, 0, 0)).substr(0, 4), "\xA8\xEB\xEA\xE0");

  const auto r = ParseRecordLine(FormatRecordLine(Rec("Ёлка", -12.345678, 1234567, -99999, "пароль")));
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->empty);
  EXPECT_EQ(r->name, "Ёлка");
  EXPECT_DOUBLE_EQ(r->rating, -12.345678);
  EXPECT_EQ(r->gamesPlayed, 1234567);
  EXPECT_EQ(r->score, -99999);
  // The field keeps five characters, so "пароль" matches only by its first five letters.
  EXPECT_TRUE(PasswordMatches("парол", r->passwordField));

  EXPECT_TRUE(ParseRecordLine(EmptyRecordLine())->empty);
  std::string oddEmpty = FormatRecordLine(Rec("X", 0, 0, 0));
  // Index 36 is the last character of the games field; a '#' there makes the line read as empty
  // whatever else it holds.
  oddEmpty[36] = '#';
  EXPECT_TRUE(ParseRecordLine(oddEmpty)->empty);  // column 37 decides
  // Dropping the first character leaves 58 characters, and the parse fails.
  EXPECT_FALSE(ParseRecordLine(FormatRecordLine(Rec("X", 0, 0, 0)).substr(1)));
  std::string badRating = FormatRecordLine(Rec("X", 1, 0, 0));
  // Index 27 lies among the rating digits, and a non-digit there makes the parse fail.
  badRating[27] = '.';
  EXPECT_FALSE(ParseRecordLine(badRating));
}

TEST(ClubPasswords, Field) {
  EXPECT_EQ(EncodePassword(""), "266266266266266");
  // Each of the five characters becomes three digits, its byte plus 761, so 'a' 97 gives 858. An
  // unused place is 266, which decodes to a blank.
  EXPECT_EQ(EncodePassword("abc"), "858859860266266");  // 'a' 97 + 761
  EXPECT_EQ(DecodePassword("858859860266266"), "abc  ");
  // Letters from byte 239 up ("п".."я") stay three digits.
  EXPECT_EQ(EncodePassword("пя"), "000016266266266");
  EXPECT_EQ(DecodePassword("000016266266266"), "пя   ");
  EXPECT_EQ(DecodePassword(EncodePassword("Ещёяп")), "Ещёяп");
  EXPECT_EQ(EncodePassword("toolong").size(), 15u);
  // A typed blank is 32 + 761 = 793, which is distinct from the 266 of an unused place.
  EXPECT_EQ(EncodePassword("a b"), "858793859266266");  // a typed blank is a character
  EXPECT_EQ(DecodePassword("858793859266266"), "a b  ");
  EXPECT_TRUE(PasswordMatches("abc", EncodePassword("abc")));
  // Trailing blanks in the typed password do not matter.
  EXPECT_TRUE(PasswordMatches("abc  ", EncodePassword("abc")));
  EXPECT_FALSE(PasswordMatches("abd", EncodePassword("abc")));
  EXPECT_FALSE(PasswordMatches("", "junk"));
  // A wrong length, a non-digit, or a group such as 500 that no byte plus 761 reaches modulo 1000
  // gives no password at all.
  for (const char* bad : {"", "26626626626626", "2662662662662666", "26626626626626x", "500266266266266"})
    EXPECT_EQ(DecodePassword(bad), std::nullopt) << bad;
}

TEST(ClubChecks, FaultsNameTheLineAndTheCheck) {
  const ClubLines good = FiveMembers();
  EXPECT_EQ(FindClubFault(good), std::nullopt);

  struct Case {
    const char* what;
    std::function<void(ClubLines&)> damage;
    int line;
    const char* mentions;
  };
  const Case cases[] = {
      {"name edited", [](ClubLines& l) { l[0][0] = 'B'; }, 17, "S1"},
      {"even position", [](ClubLines& l) { std::swap(l[0][0], l[0][1]); }, 17, "S2"},
      {"sum not digits", [](ClubLines& l) { l[16][12] = 'x'; }, 17, "S1"},
      {"18 lines", [](ClubLines& l) { l.push_back(""); }, 0, "18 lines"},
      {"16 lines", [](ClubLines& l) { l.pop_back(); }, 0, "16 lines"},
      {"record of 58", [](ClubLines& l) { l[2].pop_back(); }, 3, "58 characters"},
      {"top ten of 27", [](ClubLines& l) { l[9] += " "; }, 10, "27 characters"},
      {"marker", [](ClubLines& l) { l[15][0] = 'k'; StoreClubSums(l); }, 16, "j}"},
      {"rating", [](ClubLines& l) { l[1][25] = 'x'; StoreClubSums(l); }, 2, "rating"},
      {"games", [](ClubLines& l) { l[1][32] = 'x'; StoreClubSums(l); }, 2, "games"},
      {"password", [](ClubLines& l) { l[1][50] = 'x'; StoreClubSums(l); }, 2, "password"},
      {"top score", [](ClubLines& l) { l[7][22] = 'x'; StoreClubSums(l); }, 8, "score"},
  };
  for (const Case& c : cases) {
    ClubLines l = good;
    c.damage(l);
    const auto fault = FindClubFault(l);
    ASSERT_TRUE(fault) << c.what;
    EXPECT_EQ(fault->line, c.line) << c.what << ": " << fault->what;
    EXPECT_NE(fault->what.find(c.mentions), std::string::npos) << c.what << ": " << fault->what;
  }
  // The expected value is spelled out.
  ClubLines edited = good;
  edited[0][0] = 'B';
  // The message must carry the sum the file should have held.
  EXPECT_NE(FindClubFault(edited)->what.find(std::to_string(ComputeClubSums(edited).s1)),
            std::string::npos);
}

class ClubFiles : public ::testing::Test {
 protected:
  // Joins the lines and writes their bytes into the temporary directory, under the local club name
  // unless another is given.
  std::filesystem::path Write(const ClubLines& lines, std::string_view name = kClubFileName) {
    const auto p = dir / name;
    WriteBytes(p, JoinLines(lines));
    return p;
  }
  TempDir dir;
  ClubState state;
  Settings settings;
};

TEST_F(ClubFiles, StartUpChecks) {
  const auto path = Write(FiveMembers());
  // CheckClubLayout runs before CheckClubFile here and throughout; it may change the settings and
  // the state that the file check then uses.
  CheckClubLayout(path, state, settings);
  const ClubCheckResult r = CheckClubFile(path, state);
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.problem);
  EXPECT_EQ(state.InstallationLabel, "abc");
  EXPECT_FALSE(state.StartCheckFailed());
  EXPECT_EQ(settings.Language, 0);
}

TEST_F(ClubFiles, Line17StartingWith1SwitchesToRussian) {
  settings.Language = 0;
  const auto path = Write(MakeClub({}, "1#####idd#"));
  CheckClubLayout(path, state, settings);
  EXPECT_EQ(settings.Language, 1);
  EXPECT_TRUE(CheckClubFile(path, state).ok);
  EXPECT_EQ(state.InstallationLabel, "idd");
}

TEST_F(ClubFiles, MissingFile) {
  // A missing file is not a layout fault; the file check then reports it as missing and fails the
  // start check.
  CheckClubLayout(dir / "Belvane.clb", state, settings);
  EXPECT_FALSE(state.ClubLayoutBad);
  const ClubCheckResult r = CheckClubFile(dir / "Belvane.clb", state);
  EXPECT_FALSE(r.ok);
  ASSERT_TRUE(r.problem);
  EXPECT_EQ(r.problem->message, Msg::FileCantFind);
  EXPECT_TRUE(state.ClubMissing);
  EXPECT_TRUE(state.StartCheckFailed());
  const std::string text = FileProblemText(*r.problem, [](Msg m) {
    return m == Msg::FileCantFind ? std::string("Can`t find the file") : std::string("?");
  });
  // The text is the message, the quoted path and an exclamation mark.
  EXPECT_EQ(text, "Can`t find the file \"" + (dir / "Belvane.clb").string() + "\"!");
}

TEST_F(ClubFiles, AMissingClubIsMadeFreshAndPassesTheStartCheck) {
  // Both the local and the LAN club are made, and their bytes must differ.
  for (const bool lan : {false, true}) {
    const auto path = dir / ClubFileName(lan);
    ASSERT_TRUE(MakeMissingClubFile(path, lan));
    CheckClubLayout(path, state, settings);
    const ClubCheckResult r = CheckClubFile(path, state);
    EXPECT_TRUE(r.ok) << path;
    EXPECT_FALSE(r.problem) << path;
    EXPECT_EQ(settings.Language, 0) << "a fresh club starts in English";
    EXPECT_EQ(state.InstallationLabel, "bel") << "not \"idd\": the start is reported";
    const auto lines = ReadClubLines(path);
    ASSERT_TRUE(lines);
    for (int slot = 1; slot <= kClubRecords; ++slot) {
      const auto record = ReadRecord(path, slot);
      ASSERT_TRUE(record) << path << " slot " << slot;
      EXPECT_EQ(record->gamesPlayed, 0);
      EXPECT_EQ(record->score, 0);
      EXPECT_TRUE(PasswordMatches("", record->passwordField));
    }
    for (const TopTenEntry& e : TopTen(*lines)) EXPECT_TRUE(e.empty) << path;
  }
  EXPECT_NE(ReadBytes(dir / kClubFileName), ReadBytes(dir / kLanClubFileName)) << "each mode has its own members";
}

// MakeMissingClubFile reports success for a file that is already there and leaves its bytes as
// they were, even when the file is empty or fails the check.
TEST_F(ClubFiles, AClubFileThatIsThereIsNeverReplaced) {
  ClubLines edited = FiveMembers();
  edited[0][1] = 'x';
  const struct {
    const char* what;
    std::string bytes;
    bool passes;
  } cases[] = {
      {"played", JoinLines(FiveMembers()), true},
      {"hand-edited", JoinLines(edited), false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    const auto path = dir / kClubFileName;
    WriteBytes(path, c.bytes);
    EXPECT_TRUE(MakeMissingClubFile(path, false)) << c.what;
    EXPECT_EQ(ReadBytes(path), c.bytes) << c.what;
    ClubState fresh;
    const ClubCheckResult r = CheckClubFile(path, fresh);
    EXPECT_EQ(r.ok, c.passes) << c.what;
    if (!c.passes) {
      ASSERT_TRUE(r.problem) << c.what;
      EXPECT_EQ(r.problem->message, Msg::FileIncorrect) << c.what;
    }
  }
  // Nor is a link, even one that leads nowhere.
  const auto link = dir / kLanClubFileName;
  // The link points at a path that does not exist. The link is kept, and no file is made at its
  // target.
  std::filesystem::create_symlink(dir / "elsewhere", link);
  EXPECT_TRUE(MakeMissingClubFile(link, true));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
}

TEST_F(ClubFiles, AFreshClubThatCannotBeWrittenLeavesNothing) {
  const auto path = dir / kClubFileName;
  bool made = true;
  {
    // While the WriteLimit is in scope the write cannot finish. The directory must end up empty,
    // with no partial or temporary file.
    testing::WriteLimit limit(200);
    made = MakeMissingClubFile(path, false);
  }
  EXPECT_FALSE(made);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no file and no temporary file";
  const ClubCheckResult r = CheckClubFile(path, state);
  ASSERT_TRUE(r.problem);
  EXPECT_EQ(r.problem->message, Msg::FileCantFind);
}

TEST_F(ClubFiles, LayoutBadFailsBothFiles) {
  ClubLines l = FiveMembers();
  // An 18th line breaks the layout of the local club.
  l.push_back("");
  const auto clb = Write(l);
  const auto net = Write(FiveMembers(), kLanClubFileName);
  CheckClubLayout(clb, state, settings);
  EXPECT_TRUE(state.ClubLayoutBad);
  // A bad layout in the local club also fails the LAN file, through the shared state.
  EXPECT_EQ(CheckClubFile(net, state).problem->message, Msg::FileIncorrect);
  EXPECT_TRUE(state.ClubInvalid);
}

TEST_F(ClubFiles, HandEditedFileIsIncorrect) {
  ClubLines l = FiveMembers();
  l[0][1] = 'x';
  const auto path = Write(l);
  const std::string before = ReadBytes(path);
  const ClubCheckResult r = CheckClubFile(path, state);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.problem->message, Msg::FileIncorrect);
  // The writers refuse a damaged file and leave it as it is.
  EXPECT_EQ(RemoveRecord(path, 1, state)->message, Msg::FileIncorrect);
  EXPECT_EQ(InsertRecord(path, Rec("New", 9, 1, 0), true, state).problem->message, Msg::FileIncorrect);
  EXPECT_EQ(ReadBytes(path), before);
  std::optional<FileProblem> problem;
  EXPECT_FALSE(ReadRecord(path, 1, &problem));
  EXPECT_EQ(problem->message, Msg::FileIncorrect);
}

TEST_F(ClubFiles, EveryTruncationIsRefusedWithoutWriting) {
  const std::string full = JoinLines(FiveMembers());
  const auto path = dir / kClubFileName;
  // Checks every seventh length short of dropping only the final two-byte line end. Each prefix
  // must fail the check, give no record and make RemoveRecord report a problem, and the file must
  // stay as written.
  for (std::size_t n = 0; n + 2 < full.size(); n += 7) {
    WriteBytes(path, full.substr(0, n));
    ClubState s;
    Settings st;
    CheckClubLayout(path, s, st);
    const ClubCheckResult r = CheckClubFile(path, s);
    EXPECT_FALSE(r.ok) << n;
    EXPECT_FALSE(ReadRecord(path, 1)) << n;
    EXPECT_TRUE(RemoveRecord(path, 1, s)) << n;
    EXPECT_EQ(ReadBytes(path), full.substr(0, n)) << n;
  }
  // Without the last line end the file still reads as 17 lines.
  WriteBytes(path, full.substr(0, full.size() - 2));
  EXPECT_TRUE(CheckClubFile(path, state).ok);
}

TEST_F(ClubFiles, BinaryGarbageIsRefused) {
  std::string junk;
  // 2000 bytes fixed by (i * 37) & 0xFF, so every run sees the same garbage.
  for (int i = 0; i < 2000; ++i) junk += static_cast<char>((i * 37) & 0xFF);
  const auto path = dir / kClubFileName;
  WriteBytes(path, junk);
  CheckClubLayout(path, state, settings);
  EXPECT_FALSE(CheckClubFile(path, state).ok);
}

TEST_F(ClubFiles, ReadOnlyFileIsWarnedAndNeverWritten) {
  const auto path = Write(FiveMembers());
  ::chmod(path.c_str(), 0444);
  const ClubCheckResult r = CheckClubFile(path, state);
  // With mode 0444 the club still passes the start check, but it comes with a FileBadAttributes
  // warning.
  EXPECT_TRUE(r.ok);
  ASSERT_TRUE(r.problem);
  EXPECT_EQ(r.problem->message, Msg::FileBadAttributes);
  EXPECT_TRUE(state.ClubAttributesBad);
  EXPECT_FALSE(state.StartCheckFailed());
  const std::string text = FileProblemText(*r.problem, [](Msg m) {
    return m == Msg::FileTheFile ? std::string("The file ") : std::string("\" has incorrect attributes!");
  });
  EXPECT_EQ(text, "The file \"" + path.string() + "\" has incorrect attributes!");

  const std::string before = ReadBytes(path);
  // The writers report no problem yet leave the read-only file untouched.
  EXPECT_EQ(RemoveRecord(path, 1, state), std::nullopt);
  EXPECT_EQ(ReplaceRecord(path, 1, Rec("Anna", 9, 41, 0), false, state).problem, std::nullopt);
  EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(ClubFiles, ReadRecordGivesTheEngineItsValues) {
  const auto path = Write(FiveMembers());
  const auto r = ReadRecord(path, 2);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->name, "Boris");
  EXPECT_DOUBLE_EQ(r->rating, 2.0);
  EXPECT_EQ(r->gamesPlayed, 12);
  EXPECT_EQ(r->score, 300);
  // Only slots 1..5 are records; 0 and 6 give nothing.
  EXPECT_FALSE(ReadRecord(path, 0));
  EXPECT_FALSE(ReadRecord(path, 6));
  const auto emptyPath = Write(MakeClub({Rec("Solo", 1, 1, 1)}), kLanClubFileName);
  // An empty record slot also gives nothing.
  EXPECT_FALSE(ReadRecord(emptyPath, 2));
  std::optional<FileProblem> problem;
  // The problem is passed back through the optional out-parameter.
  EXPECT_FALSE(ReadRecord(dir / "none.clb", 1, &problem));
  EXPECT_EQ(problem->message, Msg::FileCantFind);
}

TEST_F(ClubFiles, RemoveRecordMovesTheOthersUp) {
  struct Case {
    int slot;
    std::vector<std::string> names;  // lines 1..5 afterwards, "" = empty
  };
  const Case cases[] = {
      {2, {"Anna", "Clara", "Dmitri", "Eva", ""}},
      {5, {"Anna", "Boris", "Clara", "Dmitri", ""}},
      {1, {"Boris", "Clara", "Dmitri", "Eva", ""}},
  };
  for (const Case& c : cases) {
    const auto path = Write(FiveMembers());
    ASSERT_EQ(RemoveRecord(path, c.slot, state), std::nullopt);
    const ClubLines after = *ReadClubLines(path);
    EXPECT_EQ(FindClubFault(after), std::nullopt);
    for (int n = 1; n <= 5; ++n) {
      const auto r = ParseRecordLine(after[static_cast<std::size_t>(n - 1)]);
      EXPECT_EQ(r->empty ? "" : r->name, c.names[static_cast<std::size_t>(n - 1)]) << c.slot << " " << n;
    }
  }
  // Guests and online modes leave the file alone.
  const auto path = Write(FiveMembers());
  const std::string before = ReadBytes(path);
  // Slots 0, 6, 7 and 8 leave the file byte for byte.
  for (int slot : {0, 6, 7, 8}) EXPECT_EQ(RemoveRecord(path, slot, state), std::nullopt);
  EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(ClubFiles, InsertKeepsRatingOrder) {
  struct Case {
    const char* what;
    int slot;
    double rating;
    std::vector<std::string> names;
  };
  // Each case replaces a slot (0 is a guest) with a new rating, and the result must stay sorted.
  // An equal rating goes above the one already there, and a guest above the fifth pushes the fifth
  // out.
  const Case cases[] = {
      {"record 3 becomes the best", 3, 4.0, {"Clara", "Anna", "Boris", "Dmitri", "Eva"}},
      {"equal rating goes above", 5, 2.0, {"Anna", "Eva", "Boris", "Clara", "Dmitri"}},
      {"stays in place", 3, 1.5, {"Anna", "Boris", "Clara", "Dmitri", "Eva"}},
      {"drops to last", 1, -3.0, {"Boris", "Clara", "Dmitri", "Eva", "Anna"}},
      {"guest below all five disappears", 0, -5.0, {"Anna", "Boris", "Clara", "Dmitri", "Eva"}},
      {"guest above pushes the fifth out", 0, 1.5, {"Anna", "Boris", "Guest", "Clara", "Dmitri"}},
  };
  for (const Case& c : cases) {
    const auto path = Write(FiveMembers());
    std::string name = c.slot ? NameAt(FiveMembers(), c.slot) : "Guest";
    const InsertOutcome out = ReplaceRecord(path, c.slot, Rec(name, c.rating, 50, 10), false, state);
    EXPECT_EQ(out.problem, std::nullopt) << c.what;
    // With the series-end flag false the top ten is not entered, so place is 0.
    EXPECT_EQ(out.place, 0) << c.what;
    const ClubLines after = *ReadClubLines(path);
    EXPECT_EQ(FindClubFault(after), std::nullopt) << c.what;
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(NameAt(after, n), c.names[static_cast<std::size_t>(n - 1)]) << c.what;
  }
}

TEST_F(ClubFiles, InsertIntoEmptySlots) {
  const auto path = Write(MakeClub({Rec("Anna", 1.0, 3, 0)}));
  // The new record goes below Anna by rating, and the slot after it stays empty.
  EXPECT_EQ(InsertRecord(path, Rec("Low", -50.0, 1, 0), false, state).problem, std::nullopt);
  const ClubLines after = *ReadClubLines(path);
  EXPECT_EQ(NameAt(after, 1), "Anna");
  EXPECT_EQ(NameAt(after, 2), "Low");
  EXPECT_TRUE(ParseRecordLine(after[2])->empty);
}

TEST_F(ClubFiles, SeriesEndEntersTheTopTenAndRestartsTheScore) {
  struct Case {
    int score;
    int place;
  };
  // Top ten scores are 1000, 900, ... 100.
  for (const Case& c : {Case{600, 5}, Case{5000, 1}, Case{100, 10}, Case{99, 0}, Case{650, 5}}) {
    // 600 ties the fifth and goes above it, and 650 also lands fifth, between 700 and 600. 100
    // ties the tenth and enters, while 99 stays out.
    const auto path = Write(FiveMembers());
    const InsertOutcome out = ReplaceRecord(path, 2, Rec("Boris", 2.5, 30, c.score), true, state);
    EXPECT_EQ(out.place, c.place) << c.score;
    const ClubLines after = *ReadClubLines(path);
    EXPECT_EQ(FindClubFault(after), std::nullopt);
    const std::vector<TopTenEntry> top = TopTen(after);
    ASSERT_EQ(top.size(), 10u);
    if (c.place) {
      EXPECT_EQ(top[static_cast<std::size_t>(c.place - 1)].name, "Boris");
      EXPECT_EQ(top[static_cast<std::size_t>(c.place - 1)].score, c.score);
      if (c.place < 10) {
        // The old entry at that place has moved down one.
        EXPECT_EQ(top[static_cast<std::size_t>(c.place)].name, "Top" + std::to_string(c.place));
      }
      // The old tenth falls out, so Top9 ends the list unless Boris took tenth place.
      EXPECT_EQ(top[9].name, c.place == 10 ? "Boris" : "Top9");  // the old tenth fell out
    } else {
      EXPECT_EQ(top, TopTen(FiveMembers()));
    }
    const std::string& rec = after[1];  // 2.5 keeps the second place
    EXPECT_EQ(rec.substr(0, 5), "Boris");
    // Index 38..43 is the last six characters of the score field; after a series end the score
    // restarts at 0.
    EXPECT_EQ(rec.substr(38, 6), "     0");
  }
}

TEST_F(ClubFiles, FailedWriteKeepsTheOldFile) {
  const auto path = Write(FiveMembers());
  const std::string before = ReadBytes(path);
  InsertOutcome out;
  std::optional<FileProblem> removed;
  {
    // Both writers run under the limit, and both must report FileDiskWriteError with the old bytes
    // kept.
    testing::WriteLimit limit(200);
    removed = RemoveRecord(path, 1, state);
    out = ReplaceRecord(path, 1, Rec("Anna", 4, 41, 0), true, state);
  }
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->message, Msg::FileDiskWriteError);
  ASSERT_TRUE(out.problem);
  EXPECT_EQ(out.problem->message, Msg::FileDiskWriteError);
  EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(ClubFiles, WrittenFileKeepsItsPermissions) {
  const auto path = Write(FiveMembers());
  ::chmod(path.c_str(), 0640);
  // The rewrite must keep mode 0640 instead of taking a default.
  ASSERT_EQ(RemoveRecord(path, 5, state), std::nullopt);
  struct stat st {};
  ::stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(ClubTable, Texts) {
  ClubLines lines = MakeClub({Rec("Anna", 1.9, 40, 1200), Rec("Boris", -0.5, 30, -100), Rec("Cy", 0, 0, 0)});
  // One pixel a character: nothing is cut.
  auto chars = [](std::string_view utf8) {
    int n = 0;
    // Counts UTF-8 characters by skipping continuation bytes, so at one pixel a character the
    // width is the letter count.
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
  };
  // w must be at least s.size(); the padding is w - s.size() blanks.
  auto pad = [](std::string s, std::size_t w) { return s + std::string(w - s.size(), ' '); };
  auto score = ClubTableTexts(lines, 1, chars);
  // The score view gives the name padded to 20, a three-character column, then the score in six.
  // Empty slots show '#' in every column.
  EXPECT_EQ(score[0], pad("Anna", 20) + "    " + " 10" + "    " + "  1200");
  EXPECT_EQ(score[1], pad("Boris", 20) + "    " + "  0" + "    " + "  -100");
  EXPECT_EQ(score[3], std::string(20, '#') + "    " + "###" + "    " + "######");
  auto rating = ClubTableTexts(lines, 2, chars);
  // The rating view gives the name, the games in seven characters and the rating with two places
  // and a decimal comma.
  EXPECT_EQ(rating[0], pad("Anna", 20) + "  " + "     40" + "  " + "  1,90");
  EXPECT_EQ(rating[1], pad("Boris", 20) + "  " + "     30" + "  " + " -0,50");
  EXPECT_EQ(rating[2], pad("Cy", 20) + "  " + "      0" + "  " + "  0,00");
  EXPECT_EQ(rating[4], std::string(20, '#') + "  " + "#######" + "  " + "######");

  // Ten pixels a character and 361 pixels: 36 characters fit, so a long name is cut.
  lines = MakeClub({Rec("Maximilian Alexander", 1, 1, 1), Rec("Short", 1, 1, 1)});
  auto wide = [&](std::string_view t) { return chars(t) * 10; };
  score = ClubTableTexts(lines, 1, wide);
  const std::string rest = std::string("    ") + "  1" + "    " + "     1";
  // A name that loses letters ends in "...", while one that loses only trailing blanks is cut
  // without dots.
  EXPECT_EQ(score[0], "Maximilian Alexa..." + rest);  // a letter was removed: dots
  EXPECT_EQ(score[1], pad("Short", 19) + rest);         // only a blank was removed
  // With every text measured at 1000 pixels, the name is dropped and only the other columns
  // remain.
  EXPECT_EQ(ClubTableTexts(lines, 1, [](std::string_view) { return 1000; })[0], rest);
}

}  // namespace
}  // namespace belvane
