// The holiday calendar: the holiday table, the movable feasts (both Easters and the days
// counted from them, n-th and last weekdays, Programmer's Day), the sign of the zodiac, the
// animal of the year and the pictures and hints of one day. Drawing is the window's.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace belvane {

struct CalendarDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// One holiday of the table: key#region#picture#ten texts#, the texts in the table's order
// (Russian first, then English, German, French, Spanish, Chinese, Italian, Czech, Japanese,
// Korean).
struct HolidayEntry {
  std::string key;      // 10 characters, see ResolveHolidayKey
  std::string region;   // ALL RUS USA FRA ISP DEU ENG PRA KAT RU-
  std::string picture;  // picture name in the calendar package
  std::array<std::string, 10> texts;
};

inline constexpr int kHolidayCount = 82;

// The raw table lines, as the calendar package's authors keep them.
const std::array<std::string_view, kHolidayCount>& HolidayTableLines();

// Splits one table line; false for a line without a key, region, picture and ten texts.
bool ParseHolidayLine(std::string_view line, HolidayEntry& out);
// The whole table, parsed once.
const std::vector<HolidayEntry>& HolidayTable();

bool IsLeapYear(int year);
// A real date of the Gregorian calendar (year 1..9999).
bool IsValidDate(const CalendarDate& date);
// 1 Sunday, 2 Monday, ... 7 Saturday.
int Weekday(const CalendarDate& date);
int DaysInMonth(int year, int month);
// 1-based day of the year and back; DateOfYearDay gives {0,0,0} outside the year.
int DayOfYear(const CalendarDate& date);
CalendarDate DateOfYearDay(int year, int yearDay);

// Easter Sunday on the Gregorian calendar. The Orthodox date is computed on the Julian
// calendar and moved by the difference between the calendars in that year (13 days in
// 1900-2099, 14 in 2100-2199, ...), so it holds for every year from 1583 on.
CalendarDate OrthodoxEaster(int year);
CalendarDate WesternEaster(int year);
// Days by which the Gregorian calendar runs ahead of the Julian one from March of `year`.
int JulianGregorianDifference(int year);

// A key rewritten for `today`: plain dates ("dd.mm.yyyy") stay as they are; Easter keys
// become the feast's date "dd.mm.0000"; weekday keys become today's date when today is the
// n-th (or last) such weekday of the month, else "00.00.0000", which never matches.
std::string ResolveHolidayKey(std::string_view key, const CalendarDate& today);

// Indexes into HolidayTable() of the holidays falling on `date`, in table order.
std::vector<int> HolidaysOn(const CalendarDate& date);

// Zodiac sign 0..11 (Aries .. Pisces) and its picture "R_01" .. "R_12".
int ZodiacSign(int month, int day);
std::string ZodiacPicture(int sign);
// Animal of the eastern calendar: picture and "Year Of The" text.
std::string_view AnimalPicture(int year);

enum class CalendarPictureKind { Day, Animal, Holiday };

// What one 60 x 100 calendar picture shows.
struct CalendarPicture {
  CalendarPictureKind kind = CalendarPictureKind::Day;
  std::string picture;    // zodiac, animal or holiday picture name, drawn over "R_BASE"
  std::string hint;
  int day = 0;            // the day card: day number, red on Sundays, and month name
  bool sunday = false;
  std::string monthName;
};

// Today's calendar in `language` (word-table order, 0 English, 1 Russian, ...): the day
// card, the animal of the year and one picture per holiday, in table order.
std::vector<CalendarPicture> BuildCalendar(const CalendarDate& today, int language);

// The hint of holiday `index` on a day of year `year` in `language`: its name, then the
// anniversary (when the key carries a year) and the region label in brackets.
std::string HolidayHint(int index, int year, int language);

}  // namespace belvane
