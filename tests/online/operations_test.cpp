// Reply readers of the service operations and the rated-game arithmetic.
#include <gtest/gtest.h>

#include "online/operations.h"
#include "online/rating.h"

namespace belvane::online {
namespace {

TEST(LoginReply, FillsTheRecordOrFails) {
  struct Case {
    const char* reply;
    bool ok;
    const char* city;
    long long r04;
  };
  const Case cases[] = {
      {"$Moscow Russia 1-001 M x 01.02.2020 xxx xxx xxx 150 0 0$", true, "Moscow", 150},
      {"$Moscow Russia 1-001 M x 01.02.2020 xxx xxx xxx 150 0 0", false, "Moscow", 150},
      {"$Krasnodar Russia 1-001 M x 01.02.2020 xxx xxx xxx 5 0 0$", true, "Krasnodar", 5},
      {"$Novosibirsk Russia 1-001 M x 01.02.2020 xxx xxx xxx 5 0 0$", true, "Novosibirsk", 5},
      {"no", false, "#", 0},
      {"", true, "#", 0},
      {"$Omsk$", true, "Omsk", 0},
  };
  for (const Case& c : cases) {
    // A fresh record for each case, so one case's values cannot leak into the next.
    TZelUser u = LoginDefaults("Anna", "pw12");
    EXPECT_EQ(ReadLoginReply(c.reply, u), c.ok) << c.reply;
    EXPECT_EQ(u.City, c.city) << c.reply;
    EXPECT_EQ(u.R04, c.r04) << c.reply;
    EXPECT_EQ(u.Nick, "Anna");
  }
  TZelUser u = LoginDefaults("Anna", "pw12");
  // The city arrives as single-byte text and must be stored as the UTF-8 city below; "Woman" is
  // kept as its first letter.
  ASSERT_TRUE(ReadLoginReply("$\xCE\xEC\xF1\xEA Russia 1-001 Woman e@x 01.02.2020 a b c 1 2 3$", u));
  EXPECT_EQ(u.City, "Омск");
  EXPECT_EQ(u.Sex, "W");
  EXPECT_EQ(u.DateR, "01.02.2020");
  // R06 takes the last of the twelve values.
  EXPECT_EQ(u.R06, 3);
}

TEST(RegisterReply, IsWinsOverOk) {
  // "is" anywhere outside a block outranks "ok", so "okis" means the nick is taken.
  EXPECT_EQ(ReadRegisterReply("ok"), kCreated);
  EXPECT_EQ(ReadRegisterReply("is"), kNickTaken);
  EXPECT_EQ(ReadRegisterReply("okis"), kNickTaken);
  EXPECT_EQ(ReadRegisterReply(""), kRegisterFailed);
  EXPECT_EQ(ReadRegisterReply("$fail$"), kRegisterFailed);
}

TEST(RatingTopReply, RowsAndDefaults) {
  // Entries run from '$' to '*'; the third value after the nick, the flag code, lands in Country.
  auto rows = ReadRatingTopReply("$1 Ann Kiev Ukraine 3-004 W 12.5*$2 Bob Omsk Russia 1-001 M 9*");
  EXPECT_EQ(rows[0].Nick, "Ann");
  EXPECT_EQ(rows[0].City, "Kiev");
  EXPECT_EQ(rows[0].Country, "3-004");
  EXPECT_EQ(rows[0].Sex, 'W');
  EXPECT_DOUBLE_EQ(rows[0].Rating, 12.5);
  EXPECT_EQ(rows[1].Nick, "Bob");
  // Rows the reply does not list keep an empty nick and sex 'M'.
  for (int i = 2; i < 10; ++i) {
    EXPECT_EQ(rows[i].Nick, "");
    EXPECT_EQ(rows[i].Sex, 'M');
  }
}

TEST(GameStatsReply, ValuesDefaultsAndFailure) {
  TZelGame g;
  g.Best = 77;
  g.KonL = 4;
  // A reply with no value block still succeeds and leaves earlier values such as Best 77 and KonL
  // 4 in place.
  EXPECT_TRUE(ReadGameStatsReply("nothing", g));
  EXPECT_EQ(g.Kon, 0);
  EXPECT_EQ(g.Best, 77);
  EXPECT_EQ(g.KonL, 4);
  // Values in order: Kon, Best, Rating (comma decimal accepted), Sessions, KonL, Score, R1, R2.
  EXPECT_TRUE(ReadGameStatsReply("$10 500 -105,1666 2 7 300 0 abc$", g));
  EXPECT_EQ(g.Kon, 10);
  EXPECT_EQ(g.Best, 500);
  EXPECT_NEAR(g.Rating, -105.1666, 1e-9);
  EXPECT_EQ(g.Sessions, 2);
  EXPECT_EQ(g.KonL, 7);
  EXPECT_EQ(g.Score, 300);
  EXPECT_EQ(g.R2, "abc");
  // A non-numeric Kon fails the whole read.
  EXPECT_FALSE(ReadGameStatsReply("$x 1 1 1 1 1 1 1$", g));
}

TEST(TopTenReply, RowsAndEmptyOnes) {
  std::array<TZelRecord, 10> rows;
  // Entries that are missing are marked empty but take the GID argument and R10 "#*".
  ASSERT_TRUE(ReadTopTenReply("$1 0 3000 Anna 1-001 Omsk W 5.7f 12:00 Hi_all*$2 0 10 Bob 1-001 Tver M 5.7f # #*", 100, rows));
  EXPECT_EQ(rows[0].Place, 1);
  EXPECT_EQ(rows[0].Score, 3000);
  EXPECT_EQ(rows[0].Nick, "Anna");
  EXPECT_EQ(rows[0].City, "Omsk");
  EXPECT_EQ(rows[0].R10, "Hi_all");
  EXPECT_EQ(rows[1].Nick, "Bob");
  EXPECT_TRUE(rows[2].Empty());
  EXPECT_EQ(rows[2].GID, 100);
  EXPECT_EQ(rows[2].R10, "#*");
  // A non-numeric place fails the read; the first row, already read, keeps "Anna".
  EXPECT_FALSE(ReadTopTenReply("$1 0 3000 Anna*$x 0 1 B*", 6, rows));
  EXPECT_EQ(rows[0].Nick, "Anna");
}

TEST(OtherReplies, BalanceProfileStats) {
  EXPECT_EQ(ReadBalanceReply("$150$"), 150);
  EXPECT_EQ(ReadBalanceReply("no"), std::nullopt);
  // Trailing letters make the balance invalid, not a partial number.
  EXPECT_EQ(ReadBalanceReply("$1x$"), std::nullopt);
  // Profile values are split on '~'; texts are indexed by the TInfo14 constants.
  auto info = ReadProfileReply("$Ann~Lee~About me~1~e@x~site~sky~ok~vk~tg~fb~tw~in~yt$");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->texts[TInfo14::WebSite], "site");
  EXPECT_EQ(info->texts[TInfo14::Skype], "sky");
  EXPECT_EQ(info->texts[TInfo14::About], "About me");
  EXPECT_EQ(info->texts[TInfo14::YouTube], "yt");
  EXPECT_FALSE(ReadProfileReply("no"));
  TZelStat s;
  ASSERT_TRUE(ReadStatsReply("$5 3 2 Anna 1 2 3 4 5 6 0 0 0 0 0 0 0 z*", s));
  EXPECT_EQ(s.Stat1, 5);
  EXPECT_EQ(s.Stat4, "Anna");
  EXPECT_EQ(s.StatX[5], 6);
  EXPECT_EQ(CleanProfile(*info).texts[0], "Ann");
  TInfo14 dirty;
  // CleanProfile turns '$' and '~' into spaces: "a$b~c" becomes "a b c".
  dirty.texts[2] = "a$b~c";
  EXPECT_EQ(CleanProfile(dirty).texts[2], "a b c");
}

TEST(RatedGame, PreChargeAndSettlementNumbers) {
  TZelGame read;
  read.Kon = 9;
  read.Rating = 105 + 9.0 / 30;
  read.KonL = 5;
  read.Score = 40;
  // Before a rated game, Kon rises from 9 to 10, KonL and Score reset to 0, and the rating is
  // stored negative, as -105.1666... shows.
  TZelGame charged = PreChargeRecord(read);
  EXPECT_EQ(charged.Kon, 10);
  EXPECT_NEAR(charged.Rating, -105.1666666667, 1e-9);
  EXPECT_EQ(charged.KonL, 0);
  EXPECT_EQ(charged.Score, 0);
  // Settling with kept KonL 5 gives KonL 6 and Score 190, and the rating is positive again.
  TZelGame settled = SettledRecord(charged, 5, 150, 190);
  EXPECT_NEAR(settled.Rating, 109.8333333333, 1e-9);
  EXPECT_EQ(settled.Kon, 10);
  EXPECT_EQ(settled.KonL, 6);
  EXPECT_EQ(settled.Score, 190);
}

TEST(RatedGame, CycleCompletion) {
  struct Case {
    long long keptKonL, best, scoreAfter;
    long long konL, score, sessions, newBest;
  };
  // Kept KonL 29 ends a cycle: KonL and Score reset to 0, Sessions rises from 3 to 4, and Best
  // becomes the larger of Best and the score. Kept KonL 28 only advances KonL to 29.
  const Case cases[] = {
      {29, 100, 250, 0, 0, 4, 250},
      {29, 300, 250, 0, 0, 4, 300},
      {28, 100, 250, 29, 250, 3, 100},
  };
  for (const Case& c : cases) {
    TZelGame read;
    read.Kon = 40;
    read.Rating = 1;
    read.Best = c.best;
    read.Sessions = 3;
    TZelGame g = SettledRecord(read, c.keptKonL, 10, c.scoreAfter);
    EXPECT_EQ(g.KonL, c.konL);
    EXPECT_EQ(g.Score, c.score);
    EXPECT_EQ(g.Sessions, c.sessions);
    EXPECT_EQ(g.Best, c.newBest);
  }
  TZelGame zero;  // a service that lost the pre-charge: no division by zero
  // A record with Kon 0 still settles, ending with Kon 1.
  EXPECT_EQ(SettledRecord(zero, 0, 10, 10).Kon, 1);
}

TEST(RatedGame, Prize) {
  // Place 1 earns 25, places 2 to 10 earn 10, and any other place earns 0.
  EXPECT_EQ(CyclePrize(1), 25);
  EXPECT_EQ(CyclePrize(2), 10);
  EXPECT_EQ(CyclePrize(10), 10);
  EXPECT_EQ(CyclePrize(11), 0);
  EXPECT_EQ(CyclePrize(-1), 0);
}

}  // namespace
}  // namespace belvane::online
