// Field validators, the user file, chat texts and marks, news and the endpoint directory.
#include <gtest/gtest.h>

#include "online/account_rules.h"

namespace belvane::online {
namespace {

TEST(Validators, Table) {
  struct Case {
    Field field;
    const char* text;
    int result;
  };
  // In these cases 1 rejects, 3 accepts Latin text, and 2 is given for Cyrillic text in fields
  // that allow it. A nick must be 2 to 12 letters without spaces or '&'; a password must be 4 to
  // 12 Latin characters; an e-mail needs text on both sides of '@'.
  const Case cases[] = {
      {Field::Nick, "Anna", 3},          {Field::Nick, "A", 1},
      {Field::Nick, "", 1},              {Field::Nick, "ABCDEFGHIJKLM", 1},
      {Field::Nick, "ABCDEFGHIJKL", 3},  {Field::Nick, "Аня", 1},
      {Field::Nick, "An na", 1},         {Field::Nick, "A&B", 1},
      {Field::PassportNick, "Аня", 2},   {Field::City, "Омск", 2},
      {Field::City, "Krasnodar", 3},     {Field::City, "Sankt-Peterburg1", 1},
      {Field::Password, "abc", 1},       {Field::Password, "abcd", 3},
      {Field::Password, "abcdЖ", 1},     {Field::Password, "abcdefghijklm", 1},
      {Field::EMail, "a@b.c", 3},        {Field::EMail, "@ab.c", 1},
      {Field::EMail, "ab.c@", 1},        {Field::EMail, "abc", 1},
      {Field::City, "\xff\xfe", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Validate(c.field, c.text), c.result) << c.text;
}

TEST(UserFile, ScrambledPasswordRoundTrip) {
  for (const char* pw : {"pass", "my pw#$", "Пароль12", ""}) {
    std::string line = ScramblePassword(pw);
    // The scrambled form holds no CR, LF or space, so it fits one line of the user file.
    EXPECT_EQ(line.find_first_of("\r\n "), std::string::npos);
    EXPECT_EQ(UnscramblePassword(line), std::string(pw));
    // For the empty password a control byte is searched for instead, since find of an empty string
    // always succeeds.
    EXPECT_EQ(line.find(pw[0] ? pw : "\x01"), std::string::npos);
  }
  // Lines not in scrambled form give no password.
  EXPECT_FALSE(UnscramblePassword("plain"));
  EXPECT_FALSE(UnscramblePassword("~B1zz"));
  std::string file = WriteUserFile({"Anna", ScramblePassword("pw 1#")});
  auto back = ReadUserFile(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->nick, "Anna");
  // For sign-in, space and '#' become '-': "pw 1#" gives "pw-1-".
  EXPECT_EQ(SignInPassword(*UnscramblePassword(back->pwc)), "pw-1-");
  // A file with another first line is refused, and so is an empty one.
  EXPECT_FALSE(ReadUserFile("Other File\r\nAnna\r\nx\r\n"));
  EXPECT_FALSE(ReadUserFile(""));
}

TEST(Chat, TextsAndMarks) {
  // Spaces become underscores and ChatDisplay reverses this. '&' also becomes an underscore, while
  // Cyrillic letters stay.
  EXPECT_EQ(ChatText("Hi all, 2 days"), "Hi_all,_2_days");
  EXPECT_EQ(ChatDisplay("Hi_all,_2_days"), "Hi all, 2 days");
  EXPECT_EQ(ChatText("Привет & ok"), "Привет___ok");
  // Long chat text is cut to 80 bytes.
  EXPECT_EQ(ChatText(std::string(100, 'a')).size(), 80u);
  // The marks file holds three CRLF lines (seen count, last-at-bottom, open-on-new); a non-numeric
  // count reads as 0.
  EXPECT_EQ(ReadChatMarks("abc\r\n1\r\n0\r\n").seen, 0);
  ChatMarks m = ReadChatMarks("12\r\n1\r\n1\r\n");
  EXPECT_EQ(m.seen, 12);
  EXPECT_TRUE(m.lastAtBottom);
  EXPECT_TRUE(m.openOnNew);
  EXPECT_EQ(WriteChatMarks(ChatMarks{}), "1\r\n0\r\n0\r\n");
  EXPECT_EQ(ReadNewsMark("7\r\n"), 7);
  EXPECT_EQ(ReadNewsMark("x"), 0);
}

TEST(News, IssueNumber) {
  // The issue is the digits after "ZelNews"; letters there give 0, and fewer than five digits
  // still count.
  EXPECT_EQ(NewsIssue("<!-- ZelNews00042 -->"), 42);
  EXPECT_EQ(NewsIssue("ZelNewsabcde"), 0);
  EXPECT_EQ(NewsIssue("nothing"), 0);
  EXPECT_EQ(NewsIssue("ZelNews12"), 12);
}

TEST(Directory, KeysAndPauses) {
  // Lines are "Key=value#"; an unknown first line is ignored, and the '#' is not part of the
  // stored address.
  Directory d = ReadDirectory("x\nWTGamesPatt=http://h/records#\nStatPath=http://h/statistics#\nAccPath=http://h/account#\n");
  EXPECT_TRUE(d.chatAvailable);
  EXPECT_TRUE(d.recordsAvailable);
  EXPECT_EQ(d.records, "http://h/records");
  EXPECT_EQ(d.account, "http://h/account");
  // A Pause key set to 1 makes that service unavailable and leaves its address blank even when the
  // address is listed.
  d = ReadDirectory("CTGamesPause=1#\nWTGamesPause=1#\nWTGamesPatt=http://h/records#");
  EXPECT_FALSE(d.chatAvailable);
  EXPECT_FALSE(d.recordsAvailable);
  EXPECT_EQ(d.records, "");
  // A key without '=' gives no value.
  EXPECT_EQ(ReadDirectory("AccPath").account, "");
}

}  // namespace
}  // namespace belvane::online

#include "online/club_address.h"

namespace belvane::online {
namespace {

TEST(ClubAddress, DerivedFromTheRecordsAddress) {
  struct Case {
    const char* records;
    const char* club;
    bool local;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080/records", "http://127.0.0.1:8080", true},
      {"http://127.0.0.1:8080/records/", "http://127.0.0.1:8080", true},
      {"https://club.example.org/", "https://club.example.org", false},
      {"http://localhost/c/records", "http://localhost/c", true},
      {"http://[::1]:9/records", "http://[::1]:9", true},
      {"http://user@10.0.0.2:80/records", "http://user@10.0.0.2:80", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClubOfRecordsAddress(c.records), c.club);
    EXPECT_EQ(IsLocalClub(c.club), c.local) << c.club;
    // Appending "/records" to the club gives back the records address.
    EXPECT_EQ(RecordsAddressOfClub(c.club), std::string(c.club) + "/records");
  }
  // A club address needs the http scheme, a host and no spaces.
  EXPECT_TRUE(IsClubAddress("http://a"));
  EXPECT_FALSE(IsClubAddress("ftp://a"));
  EXPECT_FALSE(IsClubAddress("http://"));
  EXPECT_FALSE(IsClubAddress("http://a b"));
  // The file lands in the parent of the program folder, with or without a trailing slash.
  EXPECT_EQ(OnlineFilePath("/games/cards/prog/", "ZelUser.zel"), std::filesystem::path("/games/cards/ZelUser.zel"));
  EXPECT_EQ(OnlineFilePath("/games/cards/prog", "ZelUser.zel"), std::filesystem::path("/games/cards/ZelUser.zel"));
}

}  // namespace
}  // namespace belvane::online
