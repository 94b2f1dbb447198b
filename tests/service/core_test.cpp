// The club service's pure core: bodies built as the game's client builds them are recognised,
// replies read back as the client reads them, and the rules refuse what no honest client sends.
#include <gtest/gtest.h>

#include <cmath>

#include "client_grammar.h"
#include "engine/cp1251.h"
#include "online/operations.h"
#include "online/wire.h"
#include "service/replies.h"
#include "service/rules.h"
#include "service/wire.h"

namespace belvane::service {
namespace {

using clienttest::EncodedBody;
using clienttest::Fields;
using clienttest::RawBody;

TEST(ClubWire, EncodedLoginWithBlankEntriesAndBlankInPassword) {
  // EncodedBody puts a blank entry (a double "&") between fields, turns a blank into "+" and a "+"
  // into "%2B"; the parser undoes both and returns "a b+c".
  std::string body = EncodedBody({{"nick", "Anna"}, {"pw", "a b+c"}, {"label0", "0"}});
  EXPECT_EQ(body, "nick=Anna&&pw=a+b%2Bc&&label0=0");
  ParseResult parsed = ParseRequest(Role::Account, body);
  ASSERT_TRUE(parsed.request) << parsed.error;
  EXPECT_EQ(parsed.request->operation, Operation::Login);
  EXPECT_EQ(parsed.request->Value("pw"), "a b+c");
}

TEST(ClubWire, RawBodyKeepsSeparatorsInsideValuesAndReadsCp1251) {
  // A chat message with "&", "=" and "+" travels unescaped; the last value runs to the "*".
  Fields fields = {{"gid", "100"}, {"nick", "Иван"}, {"city", "Сочи"}, {"country", "1-001"}, {"score", "5"},
                   {"R7", "M"}, {"R8", "5.7f"}, {"R9", "12:00_01.02.2020_Belvane"}, {"R10", "a&nick=b+c=d"}};
  std::string body = RawBody(fields, true);
  EXPECT_EQ(static_cast<unsigned char>(body[body.find("nick=") + 5]), 0xC8);  // "И" in code page 1251
  // Under the records role, these nine fields in this order are recognised as a result submission;
  // R10 runs up to the "*", so the "&", "=" and "+" inside it are kept.
  ParseResult parsed = ParseRequest(Role::Records, body);
  ASSERT_TRUE(parsed.request) << parsed.error;
  EXPECT_EQ(parsed.request->operation, Operation::SubmitResult);
  EXPECT_EQ(parsed.request->Value("nick"), "Иван");
  EXPECT_EQ(parsed.request->Value("R10"), "a&nick=b+c=d");
}

TEST(ClubWire, RawValuesEscapedByTheGameReadBackAsTyped) {
  // The game's own raw body escapes "&", "=", "+" and "%"; a "%" without two hex digits after
  // it (an older copy's literal) stays as it is.
  struct Case {
    std::string typed, expected;
  } cases[] = {
      {"a&nick=b+c=d", "a&nick=b+c=d"}, {"100%", "100%"}, {"50% off", "50% off"},
      {"%41", "%41"}, {"Иван & Co", "Иван & Co"}, {"", ""},
  };
  for (const Case& c : cases) {
    online::Fields fields = {{"gid", "100"}, {"nick", "Ann"}, {"city", "Omsk"}, {"country", "1-001"},
                             {"score", "5"}, {"R7", "M"}, {"R8", "5.7f"}, {"R9", c.typed}, {"R10", c.typed}};
    // This uses the game's own RawBody, which escapes, unlike the literal test-side builder; an
    // empty value also round-trips as empty.
    ParseResult parsed = ParseRequest(Role::Records, online::RawBody(fields, true));
    ASSERT_TRUE(parsed.request) << parsed.error;
    EXPECT_EQ(parsed.request->Value("R9"), c.expected) << c.typed;
    EXPECT_EQ(parsed.request->Value("R10"), c.expected) << c.typed;
  }
  // An older copy's unescaped "%" followed by hex digits is the one case read differently.
  ParseResult old = ParseRequest(Role::Account, "label1=%41");
  ASSERT_TRUE(old.request);
  // Without the game's escaping, "%41" is read as a hex escape and turns into "A".
  EXPECT_EQ(old.request->Value("label1"), "A");
}

// An operation is recognised from its role together with the names and order of its fields; the
// same role with different fields is a different operation, for example crdmolkon alone versus
// crdmolrating alone.
TEST(ClubWire, EveryOperationIsRecognisedFromItsOwnFields) {
  struct Case {
    Role role;
    std::string body;
    Operation expected;
  };
  const Case cases[] = {
      {Role::Account, RawBody({{"nick", "Anna"}, {"pw", "pass1"}, {"city", "Omsk"}, {"country1", "Russia"},
                               {"country2", "1-001"}, {"sex", "W"}, {"email", "a@b.c"}, {"dater", "01.02.2020"},
                               {"R01", "xxx"}, {"R02", "xxx"}, {"R03", "xxx"}, {"R04", "0"}, {"R05", "0"}, {"R06", "0"}}),
       Operation::RegisterAccount},
      {Role::Account, EncodedBody({{"crdmolkon", "0"}}), Operation::ReadRatingTop},
      {Role::Account, RawBody({{"crdmolrating", "12.25"}}), Operation::ReadPlace},
      {Role::Account, RawBody({{"label1", "0"}}), Operation::ReadMemberCount},
      {Role::Account, EncodedBody({{"nick", "Anna"}, {"labelzelread", "0"}}), Operation::ReadBalance},
      {Role::Account, RawBody({{"nick", "Bob"}, {"labelzelsave", "0"}, {"R04", "-5"}}), Operation::AddToBalance},
      {Role::Account, EncodedBody({{"nick", "Anna"}, {"labelinforead", "0"}}), Operation::ReadProfile},
      {Role::Account, EncodedBody({{"nick", "Anna"}, {"pw", "pass1"}, {"crdmolbest", "0"}}), Operation::ReadGameStats},
      {Role::Account, RawBody({{"nick", "Anna"}, {"pw", "pass1"}, {"crdmolkon", "1"}, {"crdmolbest", "0"},
                               {"crdmolrating", "0"}, {"crdmolses", "0"}, {"crdmolkonl", "0"}, {"crdmolscore", "0"},
                               {"crdmolR1", "0"}, {"crdmolR2", "#"}}),
       Operation::SaveGameStats},
      {Role::Records, EncodedBody({{"rgid", "6"}}), Operation::ReadRecordCount},
      {Role::Records, EncodedBody({{"gid", "6"}}), Operation::ReadTopTen},
      {Role::Records, RawBody({{"gid", "6"}, {"nick", "Anna"}, {"city", "Omsk"}}), Operation::ReadTopTenFor},
      {Role::Statistics, RawBody({{"gid", "6"}, {"stat1", "1"}, {"stat2", "0"}}), Operation::ReportStart},
      {Role::Statistics, RawBody({{"gid", "6"}, {"stat3", "1"}, {"stat4", "Anna"}}), Operation::ReportLike},
      {Role::Statistics, EncodedBody({{"gid", "6"}}), Operation::ReadStats},
  };
  for (const Case& c : cases) {
    ParseResult parsed = ParseRequest(c.role, c.body);
    // The first unrecognised body stops the loop and is printed with the parser's error.
    ASSERT_TRUE(parsed.request) << c.body << ": " << parsed.error;
    EXPECT_EQ(parsed.request->operation, c.expected) << c.body;
  }
}

// None of these may produce a request: an empty body, a missing label, reordered fields, a bad
// escape, invalid UTF-8, extra or reordered records fields, a role this body does not belong to,
// and a body over kMaxBodyBytes.
TEST(ClubWire, RefusesWhatNoOperationSends) {
  const std::pair<Role, std::string> cases[] = {
      {Role::Account, ""},
      {Role::Account, "nick=Anna&&pw=x"},                         // a login without its label
      {Role::Account, "pw=x&&nick=Anna&&label0=0"},               // fields out of order
      {Role::Account, "nick=Anna&&pw=%zz&&label0=0"},             // broken escape
      {Role::Account, "nick=%C3&&pw=x&&label0=0"},                // not UTF-8
      {Role::Records, "nick=a&gid=6&city=b"},
      {Role::Records, "gid=6&extra=1"},
      {Role::Tournament, "gid=6"},
      {Role::Account, "nick=" + std::string(kMaxBodyBytes, 'a') + "&labelzelread=0"},
  };
  // Only the first 80 characters are printed, so the oversized body does not flood the output.
  for (const auto& [role, body] : cases) EXPECT_FALSE(ParseRequest(role, body).request) << body.substr(0, 80);
}

TEST(ClubReplies, ReadBackByTheClientsRules) {
  std::vector<std::string> login = {"Moscow", "Russia", "1-001", "M", "x", "01.02.2020",
                                    "xxx", "xxx", "xxx", "150", "0", "0"};
  // BlockReply joins the values with blanks between two "$" signs.
  std::string reply = BlockReply(login);
  EXPECT_EQ(reply, "$Moscow Russia 1-001 M x 01.02.2020 xxx xxx xxx 150 0 0$");
  // SplitValues returns one more entry than there are values, with the values at indexes 1 to 12,
  // so "Moscow" is at 1 and the last "0" at 12.
  auto values = clienttest::SplitValues(*clienttest::FirstBlock(reply));
  ASSERT_EQ(values.size(), 13u);
  EXPECT_EQ(values[1], "Moscow");
  EXPECT_EQ(values[10], "150");
  EXPECT_EQ(values[12], "0");

  // Number replies read back as their number, including 0, while the failure reply reads as no
  // number.
  EXPECT_EQ(clienttest::NumberReply(NumberReply(12)), 12);
  EXPECT_EQ(clienttest::NumberReply(NumberReply(0)), 0);
  EXPECT_FALSE(clienttest::NumberReply(FailureReply()));
  EXPECT_TRUE(clienttest::ReportAccepted(AcceptedReply()));
  EXPECT_FALSE(clienttest::ReportAccepted(NotAcceptedReply()));
  // The failure reply must contain none of the pairs "ok", "is" or "no" that the client's pair
  // scan looks for.
  for (const char* word : {"ok", "is", "no"}) EXPECT_FALSE(clienttest::Contains(FailureReply(), word)) << word;

  std::vector<std::vector<std::string>> rows = {{"1", "Ann", "Kiev", "Ukraine", "3-004", "W", "12.5"},
                                                {"2", "Bob", "Omsk", "Russia", "1-001", "M", "9"}};
  // List entries follow the same index rule: in row 2, "Bob" is at index 2, and the rating "12.5"
  // from row 1 is at index 7.
  auto entries = clienttest::ListEntries(ListReply(rows));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(clienttest::SplitValues(entries[1])[2], "Bob");
  EXPECT_DOUBLE_EQ(clienttest::ParseRating(clienttest::SplitValues(entries[0])[7]), 12.5);
}

TEST(ClubReplies, ShieldedCityKeepsLoginASuccessAndComesBackUnchanged) {
  for (std::string city : {"Krasnodar", "Nono", "Sankt-Peterburg", "Сочи"}) {
    // ShieldMarkers alters a value so that the pair "no" does not appear in the reply, even for
    // "Nono" or "Lebanon"; UnshieldMarkers restores the city from the text shown in UTF-8.
    std::string reply = BlockReply(std::vector<std::string>{ShieldMarkers(city), ShieldMarkers("Lebanon")});
    EXPECT_FALSE(clienttest::Contains(reply, "no")) << city;
    std::string shown = clienttest::ToUtf8(clienttest::SplitValues(*clienttest::FirstBlock(reply))[1]);
    EXPECT_EQ(UnshieldMarkers(shown), city);
  }
}

TEST(ClubRules, Validators) {
  // One letter and thirteen letters are refused, while "Anna" passes; a Cyrillic nick is refused
  // here but gets its own Cyrillic verdict from CheckPassportNick.
  EXPECT_EQ(CheckNick("A"), Check::Refused);
  EXPECT_EQ(CheckNick("Anna"), Check::Fine);
  EXPECT_EQ(CheckNick("ABCDEFGHIJKLM"), Check::Refused);
  EXPECT_EQ(CheckNick("Анна"), Check::Refused);
  EXPECT_EQ(CheckPassportNick("Анна"), Check::Cyrillic);
  EXPECT_EQ(CheckCity("Москва"), Check::Cyrillic);
  // A city with a blank is refused; a three-character password is refused and a four-character one
  // passes; an e-mail needs text before the "@" and a dotted part after it.
  EXPECT_EQ(CheckCity("New York"), Check::Refused);
  EXPECT_EQ(CheckPassword("abc"), Check::Refused);
  EXPECT_EQ(CheckPassword("abcd"), Check::Fine);
  EXPECT_EQ(CheckEMail("@ab.c"), Check::Refused);
  EXPECT_EQ(CheckEMail("ab.c@"), Check::Refused);
  EXPECT_EQ(CheckEMail("abc"), Check::Refused);
  EXPECT_EQ(CheckEMail("a@b.c"), Check::Fine);
  // "6-054" is a flag code but "7-001" is not, and a name containing blanks and "&" is not a
  // country key.
  EXPECT_TRUE(IsFlagCode("6-054"));
  EXPECT_FALSE(IsFlagCode("7-001"));
  EXPECT_TRUE(IsCountryKey(""));
  EXPECT_FALSE(IsCountryKey("Bosnia & Herzegovina"));
}

TEST(ClubRules, CycleScoresAreSumsOfThirtyGameScores) {
  // Both ±30 × 2000 pass but 60010 does not, and 15 is no sum of thirty game scores.
  EXPECT_TRUE(IsCycleScore(30 * 2000));
  EXPECT_TRUE(IsCycleScore(-30 * 2000));
  EXPECT_TRUE(IsCycleScore(0));
  EXPECT_TRUE(IsCycleScore(29 * 100 + 240));
  EXPECT_FALSE(IsCycleScore(30 * 2000 + 10));
  EXPECT_FALSE(IsCycleScore(15));
  EXPECT_FALSE(IsCycleScore(30 * 2000 - 10));  // no game score is 1990
}

TEST(ClubRules, RatedGameFollowsThePreChargeAndSettlement) {
  GameStats held;
  // Nine games with a total of 945 give R = 945 / 9 + 9 / 30, that is 105 + 0.3.
  held.kon = 9;
  held.rating = 105 + 9.0 / 30;
  held.konl = 4;
  held.score = 300;
  // The pre-charge makes K = 10 and subtracts 2000: (945 - 2000) / 10 + 10 / 30 = -105.5 + 0.3333,
  // about -105.1667, passed through the rating's text form.
  GameStatsSave pre{10, 0, 0, 0, 0, 0, clienttest::ParseRating(clienttest::RatingText((945.0 - 2000) / 10 + 10.0 / 30)),
                    "#"};
  SaveVerdict charge = JudgeGameStatsSave(held, pre);
  ASSERT_EQ(charge.kind, SaveKind::PreCharge) << charge.reason;
  EXPECT_NEAR(charge.next.rating, -105.1667, 1e-4);
  // Sending the same pre-charge again against the charged record is recognised as a repeat.
  EXPECT_EQ(JudgeGameStatsSave(charge.next, pre).kind, SaveKind::Repeat);

  // 10 × (rating - 10 / 30) recovers the total of -1055; adding back 2000 plus 150 gives 1095 / 10
  // + 1 / 3, which is refused because 150 is no game score.
  double settled = (10 * (charge.next.rating - 10.0 / 30) + 2000 + 150) / 10 + 10.0 / 30;
  // 150 is not a game score; 240 is.
  GameStatsSave odd{10, 0, 0, 5, 450, 0, settled, "#"};
  EXPECT_EQ(JudgeGameStatsSave(charge.next, odd).kind, SaveKind::Refused);
  double good = (10 * (charge.next.rating - 10.0 / 30) + 2000 + 240) / 10 + 10.0 / 30;
  // With 240 the total is -1055 + 2000 + 240 = 1185, and the 5 and 540 follow from the held 4 and
  // 300 plus one game of 240.
  GameStatsSave settle{10, 0, 0, 5, 540, 0, std::stod(clienttest::RatingText(good)), "#"};
  SaveVerdict done = JudgeGameStatsSave(charge.next, settle);
  ASSERT_EQ(done.kind, SaveKind::Settlement) << done.reason;
  EXPECT_NEAR(done.next.rating, (945.0 - 2000 + 2000 + 240) / 10 + 10.0 / 30, 1e-9);
  // The cycle is not finished, so the settlement carries no cycle score.
  EXPECT_FALSE(done.cycleScore);
  // A second settlement of the same game would be a rating jump.
  GameStatsSave again{10, 0, 0, 6, 780, 0, (10 * (done.next.rating - 10.0 / 30) + 240) / 10 + 10.0 / 30, "#"};
  EXPECT_EQ(JudgeGameStatsSave(done.next, again).kind, SaveKind::Refused);
}

TEST(ClubRules, TheThirtiethGameCompletesTheCycle) {
  GameStats held;
  held.kon = 29;
  held.rating = 3;
  held.konl = 29;
  held.score = 5000;
  held.best = 4000;
  held.sessions = 2;
  double k1 = 30;
  // Twenty-nine games at R = 3 hold a total of 29 × (3 - 29 / 30) = 59; the pre-charge makes it
  // -1941 at K = 30, so the rating is -1941 / 30 + 1.
  double pre = (29 * (3 - 29.0 / 30) - 2000) / k1 + k1 / 30;
  SaveVerdict charge = JudgeGameStatsSave(held, {30, 4000, 2, 0, 0, 0, pre, "#"});
  ASSERT_EQ(charge.kind, SaveKind::PreCharge);
  // Refunding 2000 and adding 800 gives 859 / 30 + 1; the cycle total 5000 + 800 = 5800 becomes
  // the best, and the session count rises to 3.
  double after = (30 * (charge.next.rating - 1) + 2000 + 800) / 30 + 1;
  SaveVerdict done = JudgeGameStatsSave(charge.next, {30, 5800, 3, 0, 0, 0, after, "#"});
  ASSERT_EQ(done.kind, SaveKind::Settlement) << done.reason;
  EXPECT_EQ(done.cycleScore, 5800);
  // The same game claiming a lower best, or an unfinished cycle, is refused.
  EXPECT_EQ(JudgeGameStatsSave(charge.next, {30, 4000, 3, 0, 0, 0, after, "#"}).kind, SaveKind::Refused);
  EXPECT_EQ(JudgeGameStatsSave(charge.next, {30, 4000, 2, 30, 5800, 0, after, "#"}).kind, SaveKind::Refused);
}

TEST(ClubRules, NumbersAsTheClientWritesThem) {
  // Decimals use a point and may have an exponent; a comma or "nan" is refused.
  EXPECT_EQ(ParseDecimal("12.25"), 12.25);
  EXPECT_EQ(ParseDecimal("1e-05"), 1e-05);
  EXPECT_FALSE(ParseDecimal("12,25"));
  EXPECT_FALSE(ParseDecimal("nan"));
  EXPECT_EQ(FormatRating(-105.25), "-105.25");
  // FormatRating keeps enough digits for 1 / 3 to read back exactly.
  EXPECT_EQ(clienttest::ParseRating(FormatRating(1.0 / 3)), 1.0 / 3);
  EXPECT_FALSE(ParseInteger("12a"));
  // Trailing letters and a 20-digit value are both refused.
  EXPECT_FALSE(ParseInteger("99999999999999999999"));
}

}  // namespace
}  // namespace belvane::service
