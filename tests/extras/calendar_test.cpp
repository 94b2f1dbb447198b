// Holiday calendar: the table, both Easters against a second computation, the movable keys
// and the day's pictures and hints.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/words.h"
#include "extras/calendar.h"

namespace belvane {
namespace {

// Julian Day Number of a date on the Gregorian or the Julian calendar, and back to Gregorian.
long GregorianJdn(int y, int m, int d) {
  // a is 1 for January and February, which moves them to the end of the previous year so the leap
  // day falls last, and mm counts months from March. For 1 January 2000, a = 1, yy = 6799 and mm =
  // 10, giving 1 + 306 + 2481635 + 1699 - 67 + 16 - 32045 = 2451545.
  const int a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
  return d + (153 * mm + 2) / 5 + 365L * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}
long JulianJdn(int y, int m, int d) {
  const int a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
  // The same count without the century corrections, which the Julian calendar does not have, and
  // with its own constant.
  return d + (153 * mm + 2) / 5 + 365L * yy + yy / 4 - 32083;
}
CalendarDate GregorianOfJdn(long jdn) {
  // b counts 400-year cycles of 146097 days and d counts 4-year cycles of 1461 days within them.
  const long a = jdn + 32044, b = (4 * a + 3) / 146097, c = a - 146097 * b / 4;
  const long d = (4 * c + 3) / 1461, e = c - 1461 * d / 4, m = (5 * e + 2) / 153;
  // m counts months from March; m / 10 is 1 only for January and February, which moves them into
  // the next year.
  return {static_cast<int>(100 * b + d - 4800 + m / 10), static_cast<int>(m + 3 - 12 * (m / 10)),
          static_cast<int>(e - (153 * m + 2) / 5 + 1)};
}

// Meeus's Julian-calendar Easter, carried to the Gregorian calendar through the day number.
CalendarDate MeeusOrthodox(int y) {
  const int a = y % 4, b = y % 7, c = y % 19;
  const int d = (19 * c + 15) % 30, e = (2 * a + 4 * b - d + 34) % 7;
  // Gives a Julian-calendar month and day, which are converted to the Gregorian calendar through
  // the day number.
  const int month = (d + e + 114) / 31, day = (d + e + 114) % 31 + 1;
  return GregorianOfJdn(JulianJdn(y, month, day));
}

// The anonymous Gregorian algorithm (Meeus, Jones, Butcher).
CalendarDate MeeusWestern(int y) {
  const int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4;
  const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  // The month comes out as 3 or 4, and the remainder plus one gives the day.
  return {y, (h + l - 7 * m + 114) / 31, (h + l - 7 * m + 114) % 31 + 1};
}

TEST(Easter, BothChurchesAgreeWithASecondComputation) {
  for (int y = 1900; y <= 2200; ++y) {
    EXPECT_EQ(OrthodoxEaster(y), MeeusOrthodox(y)) << y;
    EXPECT_EQ(WesternEaster(y), MeeusWestern(y)) << y;
    // Weekday returns 1 for Sunday, so every Easter computed must fall on a Sunday.
    EXPECT_EQ(Weekday(OrthodoxEaster(y)), 1) << y;
    EXPECT_EQ(Weekday(WesternEaster(y)), 1) << y;
  }
}

TEST(Easter, KnownDates) {
  struct Case {
    int year;
    CalendarDate orthodox, western;
  };
  const Case cases[] = {
      {2024, {2024, 5, 5}, {2024, 3, 31}},
      {2026, {2026, 4, 12}, {2026, 4, 5}},
      {2018, {2018, 4, 8}, {2018, 4, 1}},   // Julian date in March
      {2029, {2029, 4, 8}, {2029, 4, 1}},
      {2100, {2100, 5, 2}, {2100, 3, 28}},  // the calendars are 14 days apart from 2100
      {1583, {1583, 4, 10}, {1583, 4, 10}},
      {2285, {2285, 4, 26}, {2285, 3, 22}},  // the earliest Western date
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OrthodoxEaster(c.year), c.orthodox) << c.year;
    EXPECT_EQ(WesternEaster(c.year), c.western) << c.year;
  }
  // The gap between the calendars is 13 days through 2099, 14 from 2100 and 11 in 1700.
  EXPECT_EQ(JulianGregorianDifference(1900), 13);
  EXPECT_EQ(JulianGregorianDifference(2099), 13);
  EXPECT_EQ(JulianGregorianDifference(2100), 14);
  EXPECT_EQ(JulianGregorianDifference(1700), 11);
  EXPECT_EQ(GregorianJdn(2000, 1, 1), 2451545);  // the helper itself
}

// The table has kHolidayCount entries, each with a known region, a nine-character picture name and
// ten non-empty texts; texts[1] holds the English text.
TEST(HolidayTable, EveryLineParsesWithTenTexts) {
  ASSERT_EQ(HolidayTable().size(), static_cast<std::size_t>(kHolidayCount));
  const std::set<std::string> regions = {"ALL", "RUS", "USA", "FRA", "ISP", "DEU",
                                         "ENG", "PRA", "KAT", "RU-"};
  for (const HolidayEntry& e : HolidayTable()) {
    EXPECT_TRUE(regions.count(e.region)) << e.key;
    EXPECT_EQ(e.picture.size(), 9u) << e.key;
    for (const std::string& t : e.texts) EXPECT_FALSE(t.empty()) << e.key;
  }
  EXPECT_EQ(HolidayTable()[0].texts[1], "New Year");
  EXPECT_EQ(HolidayTable().back().texts[1], "Christmas");
}

TEST(HolidayTable, MalformedLinesAreRefused) {
  HolidayEntry e;
  // Refused lines: an empty line, too few texts, a short date field, a two-letter region and an
  // empty picture name.
  for (std::string_view bad : {"", "01.01.0000#ALL#R_NEWYEAR#a#b#c#", "01.01#ALL#R_X#1#2#3#4#5#6#7#8#9#10#",
                               "01.01.0000#AL#R_X#1#2#3#4#5#6#7#8#9#10#",
                               "01.01.0000#ALL##1#2#3#4#5#6#7#8#9#10#"})
    EXPECT_FALSE(ParseHolidayLine(bad, e)) << bad;
  // Text after the tenth text's closing # is ignored, so the line still parses.
  ASSERT_TRUE(ParseHolidayLine("01.01.0000#ALL#R_NEWYEAR#1#2#3#4#5#6#7#8#9#10#ignored", e));
  EXPECT_EQ(e.texts[9], "10");
}

TEST(HolidayKeys, Forms) {
  struct Case {
    std::string_view key;
    CalendarDate today;
    std::string_view want;
  };
  // Fixed dates come back unchanged; pasha keys add a signed day offset to the Orthodox (p) or
  // Western (k) Easter, and a bad letter or offset gives 00.00.0000. The star keys match only on
  // the day itself: the cases fit the N-th, or l for last, weekday W of month MM, with W counted
  // as Weekday counts. For example, 5 May plus 49 days is 23 June.
  const Case cases[] = {
      {"01.01.0000", {2026, 6, 1}, "01.01.0000"},
      {"09.05.1945", {2026, 6, 1}, "09.05.1945"},
      {"pasha.p000", {2024, 1, 1}, "05.05.0000"},
      {"pasha.k000", {2024, 1, 1}, "31.03.0000"},
      {"pasha.p+49", {2024, 1, 1}, "23.06.0000"},
      {"pasha.p-07", {2024, 1, 1}, "28.04.0000"},
      {"pasha.p+39", {2024, 1, 1}, "13.06.0000"},
      {"pasha.k-02", {2026, 1, 1}, "03.04.0000"},
      {"pasha.x000", {2026, 1, 1}, "00.00.0000"},
      {"pasha.p1xx", {2026, 1, 1}, "00.00.0000"},
      {"****4.5.11", {2026, 11, 26}, "26.11.0000"},  // Thanksgiving
      {"****4.5.11", {2026, 11, 19}, "00.00.0000"},  // the third Thursday
      {"****4.5.11", {2026, 11, 27}, "00.00.0000"},
      {"****3.2.01", {2026, 1, 19}, "19.01.0000"},   // Martin Luther King Day
      {"****3.2.01", {2026, 1, 12}, "00.00.0000"},
      {"****l.1.05", {2026, 5, 31}, "31.05.0000"},   // last Sunday of a 31-day month
      {"****l.1.05", {2026, 5, 24}, "00.00.0000"},
      {"****l.5.02", {2024, 2, 29}, "29.02.0000"},   // leap February
      {"****l.5.02", {2024, 2, 22}, "00.00.0000"},
      {"****l.7.02", {2025, 2, 22}, "22.02.0000"},
      {"****l.3.06", {2026, 6, 30}, "30.06.0000"},
      {"????", {2026, 6, 30}, "00.00.0000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResolveHolidayKey(c.key, c.today), c.want) << c.key << " " << c.today.year << "-"
                                                         << c.today.month << "-" << c.today.day;
}

// Collects the hint of every picture built for the day, in English unless another language is
// given.
std::vector<std::string> Hints(const CalendarDate& d, int language = kEnglish) {
  std::vector<std::string> out;
  for (const CalendarPicture& p : BuildCalendar(d, language)) out.push_back(p.hint);
  return out;
}

// Matches by prefix, so a hint may go on past the text searched for.
bool HasHint(const CalendarDate& d, std::string_view hint) {
  for (const std::string& h : Hints(d))
    if (h.starts_with(hint)) return true;
  return false;
}

TEST(CalendarDay, MovableFeastsFallOnTheirDays) {
  struct Case {
    CalendarDate date;
    std::string_view hint;
    bool present;
  };
  // Programmer's day follows day 256 of the year: 12 September in leap 2024 and 13 September in
  // 2026.
  const Case cases[] = {
      {{2024, 6, 23}, "Trinity Sunday (The Orthodox holiday)", true},
      {{2024, 4, 28}, "The entry into Jerusalem (The Orthodox holiday)", true},
      {{2024, 6, 13}, "Ascension Of Our Lord", true},
      {{2024, 3, 31}, "Easter (Catholic feast)", true},
      {{2024, 5, 5}, "Easter (The Orthodox holiday)", true},
      {{2026, 11, 26}, "Thanksgiving (Holiday United States)", true},
      {{2026, 1, 19}, "Martin Luther King Day (Holiday United States)", true},
      {{2026, 9, 13}, "Programmer`s day", true},
      {{2024, 9, 12}, "Programmer`s day", true},
      {{2024, 9, 13}, "Programmer`s day", false},
      {{2026, 9, 12}, "Programmer`s day", false},
      {{2100, 5, 2}, "Easter (The Orthodox holiday)", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HasHint(c.date, c.hint), c.present) << c.hint << " " << c.date.year << "-" << c.date.month;
}

TEST(CalendarDay, HintsCarryAnniversariesAndRegionLabels) {
  // Index 2 is the first holiday, after the zodiac card and the year animal; the 81st anniversary
  // comes from the key's year, 2026 - 1945 = 81.
  EXPECT_EQ(Hints({2026, 5, 9})[2],
            "Victory day in Great Patriotic war (81-th anniversary, Russian Festival)");
  EXPECT_EQ(Hints({2026, 5, 9}, kRussian)[2],
            "День Победы в Великой Отечественной войне (81-я годовщина, Российский праздник)");
  EXPECT_EQ(Hints({2026, 5, 9}, kGerman)[2],
            "Tag des Sieges im Großen Vaterländischen Krieg (81. Jahrestag, Russischer Feiertag)");
  EXPECT_EQ(Hints({2026, 6, 22})[2], "Day of remembrance and mourning");
  EXPECT_EQ(Hints({2026, 1, 1})[2], "New Year");
  EXPECT_EQ(Hints({2026, 7, 14}, kFrench)[2], "Fête nationale du 14 Juillet (Fête française)");
}

TEST(CalendarDay, PictureCounts) {
  struct Case {
    CalendarDate date;
    std::size_t pictures;
  };
  // The zodiac card and the year animal always come first, so a count of 2 means no holiday that
  // day.
  const Case cases[] = {
      {{2026, 9, 21}, 4},  // Kulikovo and the Nativity of the Virgin
      {{2026, 6, 15}, 2},
      {{2026, 5, 9}, 3},
      {{2026, 9, 8}, 4},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildCalendar(c.date, kEnglish).size(), c.pictures);
}

TEST(CalendarDay, DayCardZodiacAndAnimal) {
  struct Case {
    CalendarDate date;
    std::string_view zodiacPicture, zodiac, animalPicture;
    bool sunday;
  };
  // The cases cover zodiac boundaries on both sides, the Sunday flag, and a year animal that
  // changes with the calendar year between the December and January dates.
  const Case cases[] = {
      {{2026, 4, 20}, "R_01", "Aries", "R_VOSHORS", false},
      {{2026, 4, 21}, "R_02", "Taurus", "R_VOSHORS", false},
      {{2026, 6, 21}, "R_03", "Gemini", "R_VOSHORS", true},
      {{2026, 6, 22}, "R_04", "Cancer", "R_VOSHORS", false},
      {{2025, 12, 22}, "R_10", "Capricorn", "R_VOSSNAK", false},
      {{2026, 1, 20}, "R_10", "Capricorn", "R_VOSHORS", false},
      {{2026, 1, 21}, "R_11", "Aquarius", "R_VOSHORS", false},
      {{2026, 3, 20}, "R_12", "Pisces", "R_VOSHORS", false},
      {{2024, 3, 21}, "R_01", "Aries", "R_VOSDRAG", false},
      {{2020, 1, 1}, "R_10", "Capricorn", "R_VOSKRIS", false},
      {{2031, 1, 1}, "R_10", "Capricorn", "R_VOSPIG0", false},
  };
  for (const Case& c : cases) {
    const auto pics = BuildCalendar(c.date, kEnglish);
    ASSERT_GE(pics.size(), 2u);
    EXPECT_EQ(pics[0].picture, c.zodiacPicture) << c.date.month << "-" << c.date.day;
    EXPECT_EQ(pics[0].hint, c.zodiac);
    EXPECT_EQ(pics[0].day, c.date.day);
    EXPECT_EQ(pics[0].sunday, c.sunday);
    EXPECT_EQ(pics[1].picture, c.animalPicture) << c.date.year;
  }
  EXPECT_EQ(BuildCalendar({2026, 5, 9}, kRussian)[0].monthName, "Мая");
  EXPECT_EQ(BuildCalendar({2026, 5, 9}, kRussian)[1].hint, "Год Лошади");
}

TEST(CalendarDay, EveryDayOfTwoYearsBuilds) {
  // Every holiday falls on exactly one day of the year.
  for (int year : {2024, 2026}) {
    // Every holiday, movable ones included, must be found on exactly one day of each year walked
    // through, for both a leap and a common year.
    std::vector<int> seen(kHolidayCount, 0);
    for (int yd = 1; yd <= (IsLeapYear(year) ? 366 : 365); ++yd)
      for (int i : HolidaysOn(DateOfYearDay(year, yd))) ++seen[i];
    for (int i = 0; i < kHolidayCount; ++i) EXPECT_EQ(seen[i], 1) << HolidayTable()[i].key << " " << year;
  }
}

TEST(CalendarDates, Helpers) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_EQ(Weekday({2026, 12, 13}), 1);
  EXPECT_EQ(Weekday({2026, 12, 19}), 7);
  EXPECT_EQ(DayOfYear({2024, 9, 12}), 256);
  EXPECT_EQ(DayOfYear({2026, 9, 13}), 256);
  // Days of the year out of range, here 366 in a common year and 0, give an empty CalendarDate.
  EXPECT_EQ(DateOfYearDay(2026, 366), CalendarDate{});
  EXPECT_EQ(DateOfYearDay(2026, 0), CalendarDate{});
  EXPECT_FALSE(IsValidDate({2026, 2, 29}));
  EXPECT_TRUE(IsValidDate({2024, 2, 29}));
  EXPECT_FALSE(IsValidDate({2026, 13, 1}));
}

}  // namespace
}  // namespace belvane
