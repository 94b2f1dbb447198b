// Request bodies and the reply grammar, as tables of edge cases.
#include <gtest/gtest.h>

#include <clocale>

#include "online/operations.h"
#include "online/wire.h"

namespace belvane::online {
namespace {

TEST(RequestBody, EncodedLoginCarriesBlankEntriesAndPlusForBlank) {
  // Encoded bodies join fields with "&&", send a space as '+', and percent-encode non-ASCII text
  // as UTF-8 bytes.
  EXPECT_EQ(LoginRequest("Anna", "my pw").Body(), "nick=Anna&&pw=my+pw&&label0=0");
  EXPECT_EQ(EncodedBody({{"nick", "Вера"}}), "nick=%D0%92%D0%B5%D1%80%D0%B0");
  // '*', '-', '.' and '_' pass unchanged, while '~' and '!' are escaped.
  EXPECT_EQ(EncodedBody({{"a", "*-._~!"}}), "a=*-._%7E%21");
}

TEST(RequestBody, RawBodyIsWindows1251WithFormCharactersEscaped) {
  struct Case {
    Fields fields;
    bool star;
    std::string body;
  };
  const Case cases[] = {
      {{{"nick", "Anna"}, {"labelzelsave", "0"}, {"R04", "-25"}}, false, "nick=Anna&labelzelsave=0&R04=-25"},
      {{{"city", "Омск"}}, false, "city=\xCE\xEC\xF1\xEA"},
      {{{"about", "Tom & Jerry = 1+1 at 100%"}}, false, "about=Tom %26 Jerry %3D 1%2B1 at 100%25"},
      {{{"gid", "6"}, {"R10", "#"}}, true, "gid=6&R10=#*"},
  };
  for (const Case& c : cases) EXPECT_EQ(RawBody(c.fields, c.star), c.body);
}

TEST(RequestBody, FieldsInOrder) {
  // Fields go in a fixed order with constant R8, R9 and R10, and the body ends in '*'.
  EXPECT_EQ(SubmitResultRequest(6, "Anna", "Omsk", "1-001", 3000, "W").Body(),
            "gid=6&nick=Anna&city=Omsk&country=1-001&score=3000&R7=W&R8=5.7f&R9=#&R10=#*");
  EXPECT_EQ(ReadPlaceRequest(12.25).Body(), "crdmolrating=12.25");
  EXPECT_EQ(ReadRatingTopRequest().Body(), "crdmolkon=0");
  TZelGame g;
  // Comma operators chain the assignments into one statement.
  g.Kon = 10, g.Best = 5, g.Rating = -105.5, g.Sessions = 1, g.KonL = 0, g.Score = 0, g.R1 = 0, g.R2 = "#";
  EXPECT_EQ(SaveGameStatsRequest("Anna", "pw12", g).Body(),
            "nick=Anna&pw=pw12&crdmolkon=10&crdmolbest=5&crdmolrating=-105.5&crdmolses=1&crdmolkonl=0&"
            "crdmolscore=0&crdmolR1=0&crdmolR2=#");
  TInfo14 info;
  info.texts[TInfo14::WebSite] = "w";
  info.texts[TInfo14::Skype] = "s";
  // Every profile field is sent, and empty ones appear as "name=".
  EXPECT_EQ(SaveProfileRequest("A", info).Body(),
            "nick=A&labelinfosave=0&namei=&name2=&about=&telephone=&emailo=&website=w&skype=s&ok=&vk=&telegram=&"
            "facebook=&twitter=&instagramm=&youtube=");
  EXPECT_EQ(ReportStartRequest(true).Body(), "gid=6&stat1=1&stat2=1");
  EXPECT_EQ(ReadTopTenRequest(100).readTimeoutMs, 3000);
  // Login carries timeout 0, unlike the 3000 ms of the top-ten read.
  EXPECT_EQ(LoginRequest("a", "b").readTimeoutMs, 0);
}

TEST(ReplyGrammar, MarkersOutsideValueBlocks) {
  struct Case {
    const char* reply;
    const char* marker;
    bool anywhere, outside;
  };
  // ContainsAnywhere searches the whole reply, while Contains skips text inside "$...$" or "$...*"
  // blocks. The search is case-sensitive, so "Novosibirsk" holds no "no".
  const Case cases[] = {
      {"no", "no", true, true},
      {"$Krasnodar Russia$", "no", true, false},
      {"$Novosibirsk$", "no", false, false},
      {"login no$x$", "no", true, true},
      {"$a*$Snow*", "no", true, false},
      {"okis", "is", true, true},
      {"o", "ok", false, false},
      {"", "ok", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ContainsAnywhere(c.reply, c.marker), c.anywhere) << c.reply;
    EXPECT_EQ(Contains(c.reply, c.marker), c.outside) << c.reply;
  }
}

TEST(ReplyGrammar, FirstBlockAndValues) {
  struct Case {
    const char* reply;
    std::optional<std::string> block;
  };
  const Case cases[] = {
      {"$a b$", "a b"}, {"$a b", "a "}, {"x$a$b$", "a"}, {"$", std::nullopt}, {"abc", std::nullopt}, {"$$", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstBlock(c.reply), c.block) << c.reply;
  // The values start with an empty one, and each separator starts a new value, so a double space
  // yields an empty value.
  EXPECT_EQ(SplitValues("a  b"), (std::vector<std::string>{"", "a", "", "b"}));
  EXPECT_EQ(SplitValues("x~y z", '~'), (std::vector<std::string>{"", "x", "y z"}));
  EXPECT_EQ(SplitValues(""), (std::vector<std::string>{"", ""}));
}

TEST(ReplyGrammar, ListEntriesStopAtTen) {
  // Each '$' starts an entry that ends at '*'; a final entry without '*' loses its last character,
  // and at most ten entries are kept.
  EXPECT_EQ(ListEntries("$a*$b c*"), (std::vector<std::string>{"a", "b c"}));
  EXPECT_EQ(ListEntries("$a*$bc"), (std::vector<std::string>{"a", "b"}));
  std::string many;
  for (int i = 0; i < 12; ++i) many += "$" + std::to_string(i) + "*";
  auto e = ListEntries(many);
  ASSERT_EQ(e.size(), 10u);
  EXPECT_EQ(e.back(), "9");
}

TEST(ReplyGrammar, NumberReply) {
  struct Case {
    const char* reply;
    std::optional<long long> number;
  };
  const Case cases[] = {
      {"$12$", 12}, {"$7", std::nullopt}, {"$12", 1}, {"$5$x$a1", std::nullopt}, {"x$99$", 99},
      {"$", std::nullopt}, {"", std::nullopt}, {"$99999999999999999999$", std::nullopt}, {"$fail$", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberReply(c.reply), c.number) << c.reply;
}

TEST(ReplyGrammar, ReportAcceptance) {
  struct Case {
    const char* reply;
    bool accepted;
  };
  // The reply is accepted when "ok" follows the one character after the leading '$': "$ ok#" and
  // "$xok" pass, but "$ok#" fails.
  const Case cases[] = {{"$ ok#", true}, {"$ok#", false}, {"$xok", true}, {"$ refused#", false},
                        {"", false},     {"$", false},     {"$ ok#$", true}};
  for (const Case& c : cases) EXPECT_EQ(ReportAccepted(c.reply), c.accepted) << c.reply;
}

TEST(ReplyGrammar, RatingTextAndParse) {
  struct Out {
    double rating;
    const char* text;
  };
  // Trailing zeros are dropped, 0.000004 prints as "0", and 1/3 keeps fifteen digits.
  const Out out[] = {{0.000004, "0"}, {12.25, "12.25"}, {7, "7"}, {-105.5, "-105.5"}, {1.0 / 3, "0.333333333333333"}};
  // setlocale fails quietly where the locale is missing, and the test then runs in the C locale.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a comma locale where one is installed
  for (const Out& o : out) EXPECT_EQ(RatingText(o.rating), o.text);
  struct In {
    const char* text;
    std::optional<double> rating;
  };
  // Either '.' or ',' is accepted as the decimal mark; empty text gives 0, and two separators or
  // letters are refused.
  const In in[] = {{"12.5", 12.5}, {"12,5", 12.5}, {"", 0.0}, {"-3", -3.0}, {"1.2.3", std::nullopt}, {"abc", std::nullopt}};
  for (const In& i : in) EXPECT_EQ(ParseRating(i.text), i.rating) << i.text;
  // The C locale is restored so later tests format numbers as usual.
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
}  // namespace belvane::online
