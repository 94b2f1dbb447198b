// The tournament's requests, reply readers and lobby rules.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "online/tournament.h"

namespace belvane::online {
namespace {

TEST(TournamentRequests, FieldNamesCarryTheGameSeatAndKey) {
  struct Case {
    Request request;
    Style style;
    const char* body;
  };
  // Values in the order the join body sends them: nick, country, city, score 12, kon 3, rating 4,
  // sex, address.
  TZelClient ann{"Ann", "Russia", "Omsk", 12, 3, 4, 'W', "10.1.2.3"};
  const Case cases[] = {
      {ReadTablesRequest(), Style::Encoded, "readtable410=6&&gid=6"},
      {ReadServerInfoRequest(), Style::Encoded, "serverinforead=0&&gid=6"},
      {JoinTableRequest(7, 2, SeatAction::Take, ann), Style::Raw,
       "client4on2=0&gid=6&num=7&can=1&nick2=Ann&score2=12&kon2=3&rating2=4&country2=Russia&city2=Omsk&sex2=W"
       "&ip2=10.1.2.3"},
      {JoinTableRequest(1, 3, SeatAction::Leave, VacantClient('X')), Style::Raw,
       "client4on3=0&gid=6&num=1&can=2&nick3=X&score3=0&kon3=0&rating3=0&country3=X&city3=X&sex3=X&ip3=X"},
      {ReadClientRequest(10, 4), Style::Encoded, "readclient4=0&&gid=6&&num=10"},
      {ReadTourRatingRequest("Ann"), Style::Raw, "readrating6=0&nick=Ann"},
      {ReadTourTopRequest(TourKey::Rating), Style::Encoded, "top10r6=0&&nick=z"},
      {ReadTourPlaceRequest(TourKey::Games, 17), Style::Raw, "placek6=0&kon1=17"},
      {ReadTourPlaceRequest(TourKey::Score, -5), Style::Raw, "places6=0&score1=-5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.request.role, Role::Tournament);
    EXPECT_EQ(c.request.style, c.style) << c.body;
    EXPECT_EQ(c.request.Body(), c.body);
  }
  // The table read waits at most 3000 ms for a reply.
  EXPECT_EQ(ReadTablesRequest().readTimeoutMs, 3000);
}

TEST(TournamentReplies, TheFirstTableEntryFillsTableTen) {
  TourTables tables;
  // Entry n fills tables[10 - n], so entry 1 lands in the tenth table; each seat group reads nick,
  // score, kon, rating, country, city, sex and address.
  ASSERT_TRUE(ReadTablesReply("$1 10.0.0.9 25710 X 0 X Ann 5 2 3 Russia Omsk W 1.2.3.4 X 0 0 0 X X M X "
                              "X 0 0 0 X X M X X 0 0 0 X X M X*"
                              "$2 10.0.0.9 25709 X 0 X X 0 0 0 X X M X X 0 0 0 X X M X "
                              "X 0 0 0 X X M X X 0 0 0 X X M X*",
                              tables));
  EXPECT_EQ(tables[9].Seats[0].Nick, "Ann");
  EXPECT_EQ(tables[9].Seats[0].Rating, 3);
  EXPECT_EQ(tables[9].Seats[0].Sex, "W");
  EXPECT_EQ(tables[9].Port, 25710);
  EXPECT_EQ(tables[8].Port, 25709);
  EXPECT_TRUE(tables[8].Seats[0].Free());
  EXPECT_EQ(tables[0].IP, "0.0.0.0");  // not listed: defaults
  EXPECT_TRUE(tables[0].Seats[3].Free());
  // A non-numeric port fails the read.
  EXPECT_FALSE(ReadTablesReply("$1 h notaport*", tables));
}

TEST(TournamentReplies, InfoJoinClientRatingTopAndPlace) {
  // Underscores in the welcome become spaces; with no third value the organiser is empty.
  auto info = ReadServerInfoReply("$Y Welcome_to_the_club!$");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->status, 'Y');
  EXPECT_EQ(info->welcome, "Welcome to the club!");
  EXPECT_EQ(info->organiser, "");
  // The club's third value names the organiser; "X" names nobody.
  for (const auto& [reply, organiser] : {std::pair{"$Y Hello Admin_1$", "Admin_1"}, std::pair{"$Y Hello X$", ""}}) {
    info = ReadServerInfoReply(reply);
    ASSERT_TRUE(info) << reply;
    EXPECT_EQ(info->organiser, organiser) << reply;
  }
  // A reply without a '$' block fails.
  EXPECT_FALSE(ReadServerInfoReply("Service Unavailable"));

  struct JoinCase {
    const char* reply;
    JoinResult result;
  };
  // As with registration, "is" outranks "ok", so "okis" means the seat is taken.
  for (const JoinCase& c : {JoinCase{"ok", kJoined}, JoinCase{"is", kSeatTaken}, JoinCase{"okis", kSeatTaken},
                            JoinCase{"$fail$", kJoinFailed}, JoinCase{"", kJoinFailed}}) {
    EXPECT_EQ(ReadJoinTableReply(c.reply), c.result) << c.reply;
  }

  // Values: nick, score, kon, rating, country, city, sex (kept as its first letter), address; an
  // empty reply gives defaults with sex 'M'.
  auto client = ReadClientReply("$Bob 40 7 6 Russia Tomsk Man 5.6.7.8$");
  ASSERT_TRUE(client);
  EXPECT_EQ(client->Nick, "Bob");
  EXPECT_EQ(client->Kon, 7);
  EXPECT_EQ(client->Sex, 'M');
  EXPECT_EQ(client->IP, "5.6.7.8");
  auto empty = ReadClientReply("");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Nick, "");
  EXPECT_EQ(empty->Sex, 'M');
  // A non-numeric score fails the read.
  EXPECT_FALSE(ReadClientReply("$Bob forty 7 6$"));

  // Score is the first value and Rating the third.
  auto rating = ReadTourRatingReply("$-12 4 -3$");
  ASSERT_TRUE(rating);
  EXPECT_EQ(rating->Score, -12);
  EXPECT_EQ(rating->Rating, -3);
  EXPECT_FALSE(ReadTourRatingReply("$fail$"));

  std::array<TourTopRow, 10> rows;
  // Entries: place, nick, city, flag code, sex, value; rows not listed are left empty.
  ASSERT_TRUE(ReadTourTopReply("$1 Ann Omsk 1-001 W 55*$2 Bob Tomsk 1-001 M 40*", rows));
  EXPECT_EQ(rows[1].Nick, "Bob");
  EXPECT_EQ(rows[1].Value, 40);
  EXPECT_TRUE(rows[2].Empty());
}

TEST(TournamentLobby, WelcomeLineHeights) {
  struct Case {
    std::string text;
    int height;
  };
  // Welcome text up to 39 characters uses height 28, 40 to 54 uses 24, and 55 or more uses 20.
  const Case cases[] = {{"", 28},
                        {std::string(39, 'a'), 28},
                        {std::string(40, 'a'), 24},
                        {std::string(54, 'a'), 24},
                        {std::string(55, 'a'), 20}};
  for (const Case& c : cases) EXPECT_EQ(WelcomeFontHeight(c.text), c.height) << c.text.size();
  std::string cyrillic;
  for (int i = 0; i < 40; ++i) cyrillic += "Ж";  // characters, not bytes
  EXPECT_EQ(WelcomeFontHeight(cyrillic), 24);
}

// Names seats in order, with ratings 10, 11, 12 and 13; seats beyond the list keep their defaults.
TZelTable_4 Table(std::initializer_list<const char*> nicks) {
  TZelTable_4 t;
  std::size_t k = 0;
  for (const char* n : nicks) {
    t.Seats[k].Nick = n;
    t.Seats[k].Rating = static_cast<long long>(k) + 10;
    ++k;
  }
  return t;
}

TEST(TournamentLobby, SeatRules) {
  using K = SeatButton::Kind;
  struct Case {
    TZelTable_4 table;
    int seat, ownTable, ownSeat;
    K kind;
    bool enabled;
  };
  // Table number is 5, and own table 0 means not seated. Only the first seat after the taken ones
  // can be taken; later seats show Free and are disabled. Your own seat offers LogOff, except seat
  // 4 of a full table.
  const Case cases[] = {
      {Table({"X", "X", "X", "X"}), 1, 0, 0, K::TakePlace, true},
      {Table({"X", "X", "X", "X"}), 2, 0, 0, K::Free, false},
      {Table({"X", "X", "X", "X"}), 1, 4, 1, K::TakePlace, false},  // seated elsewhere
      {Table({"Ann", "Bob", "X", "X"}), 3, 0, 0, K::TakePlace, true},
      {Table({"Ann", "Bob", "X", "X"}), 4, 0, 0, K::Free, false},
      {Table({"Ann", "Bob", "X", "X"}), 1, 5, 1, K::LogOff, true},
      {Table({"Ann", "Bob", "X", "X"}), 1, 0, 0, K::Taken, false},
      {Table({"Ann", "Bob", "X", "X"}), 2, 5, 1, K::Taken, false},
      {Table({"Ann", "Bob", "Cid", "Dan"}), 4, 5, 4, K::Taken, false},  // seat 4 cannot leave
      {Table({"Ann", "Bob", "Cid", "X"}), 4, 0, 0, K::TakePlace, true},
  };
  for (const Case& c : cases) {
    SeatButton b = SeatRule(c.table, 5, c.seat, c.ownTable, c.ownSeat);
    EXPECT_EQ(b.kind, c.kind) << "seat " << c.seat;
    EXPECT_EQ(b.enabled, c.enabled) << "seat " << c.seat;
  }
  // The button carries the occupant: seat 4 has rating 10 + 3 = 13.
  SeatButton dan = SeatRule(Table({"Ann", "Bob", "Cid", "Dan"}), 5, 4, 5, 4);
  EXPECT_EQ(dan.nick, "Dan");
  EXPECT_EQ(dan.rating, 13);
}

TEST(TournamentLobby, SameAddressRule) {
  EXPECT_TRUE(SameAddressRefused("1.2.3.4", "1.2.3.4", "10.0.0.9", false));
  EXPECT_FALSE(SameAddressRefused("1.2.3.4", "1.2.3.4", "127.0.0.1", false));
  EXPECT_FALSE(SameAddressRefused("1.2.3.4", "1.2.3.4", "10.0.0.9", true));
  EXPECT_FALSE(SameAddressRefused("1.2.3.5", "1.2.3.4", "10.0.0.9", false));
  EXPECT_FALSE(SameAddressRefused("X", "", "10.0.0.9", false));
}

TEST(TournamentReplies, SeatNicksFromTheServiceAreCutAndCleaned) {
  const struct {
    std::string in, shown;
  } cases[] = {
      {"Ann", "Ann"},
      {"", ""},
      {"TwelveCharsX", "TwelveCharsX"},
      {std::string(5000, 'W'), std::string(12, 'W')},
      {"Ann\nPlayer Bob", "AnnPlayer Bo"},
      {"A\tB\x7f\x01" "C", "ABC"},
      // Twelve characters, not twelve bytes; a letter is never split.
      {"\xd0\x90\xd0\x91\xd0\x92\xd0\x93\xd0\x94\xd0\x95\xd0\x96\xd0\x97\xd0\x98\xd0\x99\xd0\x9a\xd0\x9b\xd0\x9c",
       "\xd0\x90\xd0\x91\xd0\x92\xd0\x93\xd0\x94\xd0\x95\xd0\x96\xd0\x97\xd0\x98\xd0\x99\xd0\x9a\xd0\x9b"},
  };
  // Nicks are cut to twelve characters and control characters are dropped, so a newline vanishes.
  for (const auto& c : cases) EXPECT_EQ(SeatNick(c.in), c.shown) << c.in.substr(0, 40);
}

TEST(TournamentReplies, ScoreChangeStaysInRangeWhateverTheRepliesHeld) {
  // The result is the first value minus the second, clamped to ±1,000,000,000; a plain subtraction
  // of the LLONG extremes would overflow.
  EXPECT_EQ(TourScoreChange(120, 100), 20);
  EXPECT_EQ(TourScoreChange(-5, 7), -12);
  EXPECT_EQ(TourScoreChange(0, 0), 0);
  EXPECT_EQ(TourScoreChange(LLONG_MAX, LLONG_MIN), 1'000'000'000);
  EXPECT_EQ(TourScoreChange(LLONG_MIN, LLONG_MAX), -1'000'000'000);
  EXPECT_EQ(TourScoreChange(5'000'000'000LL, 0), 1'000'000'000);
}

}  // namespace
}  // namespace belvane::online
