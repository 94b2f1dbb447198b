// The game session: one start path for games against the computer and LAN games, the records
// of a finished game, and the name change during a game.
#include "session/game_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "club_test_support.h"

namespace belvane {
namespace {
using testing::Rec;
using testing::WriteClub;

// A program folder of its own under the temporary folder, removed afterwards.
class ProgramDir {
 public:
  // The process id plus a counter shared by all instances gives each ProgramDir its own folder,
  // even when several test processes run at once. A folder left from an earlier run is emptied
  // first.
  ProgramDir() {
    static std::atomic<int> n{0};
    path_ = std::filesystem::temp_directory_path() /
            ("belvane-session-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~ProgramDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

TEST(Utf8Left, CountsCharactersAsTheWindowDoes) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t n;
    std::string expected;
  };
  // The limit counts a character outside the basic plane as two and never splits it. For
  // a\U0001F600b, n 2 takes only "a" (1 + 2 > 2), while n 3 takes "a" and the emoji.
  const Case cases[] = {
      {"short text stays", "Anna", 20, "Anna"},
      {"ASCII is cut", "abcdefghijklmnopqrstuvwxyz", 20, "abcdefghijklmnopqrst"},
      {"two-byte letters are whole", "\u0416\u0416\u0416", 2, "\u0416\u0416"},
      {"a character outside the plane counts two", "a\U0001F600b", 2, "a"},
      {"it fits when there is room for both halves", "a\U0001F600b", 3, "a\U0001F600"},
      {"nothing", "", 5, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8Left(c.text, c.n), c.expected) << c.what;
}

TEST(GameSessionStart, NewPlayerNameIsCutAndDefaultedForEveryKindOfGame) {
  ProgramDir dir;
  const std::string longName(30, 'N');
  struct Case {
    const char* what;
    bool lan;
    std::string typed;
    std::string expected;
  };
  const Case cases[] = {
      {"game against the computer", false, longName, std::string(20, 'N')},
      {"LAN game", true, longName, std::string(20, 'N')},
      {"no name typed", false, "", "Mr.X"},
      {"LAN game, no name typed", true, "", "Mr.X"},
  };
  // Each case gets fresh settings, club state and session, and shares only the folder. Prepare
  // gives no refusal, and both the state and the settings hold the cut or defaulted name.
  for (const Case& c : cases) {
    Settings settings;
    settings.ShortGame = true;
    ClubState club;
    GameSession session(dir.Path(), settings, club);
    GameStart start;
    start.mode = GameMode::NewPlayer;
    start.name = c.typed;
    start.password = "secret";
    start.lan = c.lan;
    ASSERT_FALSE(session.Prepare(start)) << c.what;
    EXPECT_EQ(session.State().PlayerName, c.expected) << c.what;
    EXPECT_EQ(settings.PlayerName, c.expected) << c.what;
    EXPECT_EQ(session.State().LanGame, c.lan) << c.what;
    EXPECT_TRUE(session.State().ShortGame) << c.what;
    // The stored field equals the encoding of the typed password's first five characters.
    EXPECT_EQ(session.PasswordField(), EncodePassword("secre")) << c.what;
  }
}

TEST(GameSessionStart, ClubRecordsComeFromTheClubFileOfTheGame) {
  ProgramDir dir;
  WriteClub(dir.Path() / "Belvane.clb", {Rec("Local", 0.5, 4, 10, "pw")});
  WriteClub(dir.Path() / "Belvane.net", {Rec("Lan1", 0.5, 2, 20, "ln")});
  Settings settings;
  ClubState club;
  GameSession session(dir.Path(), settings, club);

  GameStart local;
  local.mode = GameMode::Club1;
  ASSERT_FALSE(session.Prepare(local));
  EXPECT_EQ(session.PasswordField(), EncodePassword("pw"));
  ASSERT_TRUE(session.DealFirst());
  EXPECT_EQ(session.State().PlayerName, "Local");
  // GameNumber is the record's 4 games plus the one just dealt.
  EXPECT_EQ(session.State().GameNumber, 5);
  EXPECT_TRUE(session.State().TableActive);
  session.Close();
  EXPECT_FALSE(session.State().TableActive);

  GameStart lan = local;
  lan.lan = true;
  // The same club mode with lan set reads Belvane.net instead of Belvane.clb, as the password from
  // that file shows.
  ASSERT_FALSE(session.Prepare(lan));
  EXPECT_EQ(session.PasswordField(), EncodePassword("ln"));

  // An empty line says nothing; a club file that cannot be read says why. The table stays.
  GameStart empty = local;
  // Only one record was written, so the Club3 slot is an empty line.
  empty.mode = GameMode::Club3;
  const std::optional<StartRefusal> refused = session.Prepare(empty);
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->problem);
  std::filesystem::remove(dir.Path() / "Belvane.clb");
  const std::optional<StartRefusal> missing = session.Prepare(local);
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->problem);
  // A refused start keeps the last accepted one, which is the LAN Club1 start.
  EXPECT_EQ(session.State().GameMode, GameMode::Club1);
  EXPECT_TRUE(session.State().LanGame);
}

TEST(GameSessionRecords, AFinishedGameIsRecordedAndAnAbandonedOneForfeited) {
  ProgramDir dir;
  WriteClub(dir.Path() / "Belvane.clb", {Rec("Tester", 0.5, 4, 0), Rec("Other", 0.4, 1, 0)});
  Settings settings;
  ClubState club;
  GameSession session(dir.Path(), settings, club);
  session.Engine().SetSeat4Computer(true);
  GameStart start;
  start.mode = GameMode::Club1;
  ASSERT_FALSE(session.Prepare(start));
  ASSERT_TRUE(session.DealFirst());
  TEngine& e = session.Engine();
  // The loop is capped at 5000 steps, so a game that stops moving fails the test instead of
  // hanging. When Tick has nothing to do, seat 4's main button action is applied.
  for (int guard = 0; guard < 5000 && !session.State().ResultReady; ++guard) {
    if (!e.Tick()) {
      ASSERT_TRUE(e.Apply(4, e.MainButtonAction()));
    }
  }
  ASSERT_TRUE(session.State().ResultReady);
  const RecordOutcome out = session.RecordResult(HistoryStamp{});
  EXPECT_FALSE(out.clubProblem);
  EXPECT_FALSE(out.historyProblem);
  EXPECT_FALSE(session.State().TableActive);
  EXPECT_FALSE(session.State().ResultReady);
  int gamesPlayed = 0;
  // Every slot is searched because the test does not fix which slot holds the record. Its games
  // count rises from 4 to 5.
  for (int slot = 1; slot <= 5; ++slot) {
    const auto r = ReadRecord(dir.Path() / "Belvane.clb", slot);
    if (r && !r->empty && r->name == "Tester") gamesPlayed = r->gamesPlayed;
  }
  EXPECT_EQ(gamesPlayed, 5);

  // The next game is left before its end: the record leaves the club.
  ASSERT_FALSE(session.Prepare(start));
  // The name in slot 1 is read before dealing, so the check after the forfeit can see that no
  // filled slot still holds it.
  const std::string name = ReadRecord(dir.Path() / "Belvane.clb", 1)->name;
  ASSERT_TRUE(session.DealFirst());
  EXPECT_FALSE(session.Forfeit());
  for (int slot = 1; slot <= 5; ++slot) {
    const auto r = ReadRecord(dir.Path() / "Belvane.clb", slot);
    if (r && !r->empty) {
      EXPECT_NE(r->name, name);
    }
  }
}

TEST(GameSessionName, ChangedNameFollowsTheRecordWhereverItMoves) {
  ProgramDir dir;
  WriteClub(dir.Path() / "Belvane.clb", {Rec("Alpha", 0.5, 4, 0), Rec("Beta", 0.5, 4, 0)});
  Settings settings;
  ClubState club;
  GameSession session(dir.Path(), settings, club);
  GameStart start;
  start.mode = GameMode::Club2;
  ASSERT_FALSE(session.Prepare(start));
  ASSERT_TRUE(session.DealFirst());
  std::optional<FileProblem> problem;
  // The failed change must also leave the problem output unset.
  EXPECT_FALSE(session.ChangeName("", "x", &problem));  // an empty name changes nothing
  EXPECT_FALSE(problem);
  ASSERT_TRUE(session.ChangeName("Gamma", "newpw", &problem));
  EXPECT_EQ(session.State().PlayerName, "Gamma");
  EXPECT_EQ(session.State().SeatNames[4], "Gamma");
  EXPECT_EQ(settings.PlayerName, "Gamma");
  EXPECT_EQ(session.PasswordField(), EncodePassword("newpw"));
  // ClubSlotOf gives the slot of the game's mode, and the record read from it carries the new
  // name.
  const auto r = ReadRecord(dir.Path() / "Belvane.clb", ClubSlotOf(session.State().GameMode));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->name, "Gamma");
}

}  // namespace
}  // namespace belvane
