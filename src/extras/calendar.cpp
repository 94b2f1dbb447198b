// Holiday calendar: date arithmetic, both Easters, key resolution and the day's pictures.
#include "extras/calendar.h"

#include <chrono>
#include <cstdio>

#include "app/words.h"

namespace belvane {

namespace {

namespace chr = std::chrono;

// Converts to a count of days since the epoch, so that DayOfYear, DateOfYearDay and Weekday work
// by plain subtraction and addition of days.
chr::sys_days ToDays(const CalendarDate& d) {
  return chr::sys_days{chr::year{d.year} / chr::month{static_cast<unsigned>(d.month)} /
                       chr::day{static_cast<unsigned>(d.day)}};
}

// Inverse of ToDays: splits a day count back into year, month and day as plain ints.
CalendarDate FromDays(chr::sys_days days) {
  const chr::year_month_day ymd{days};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Two decimal digits at `pos`, or -1.
int TwoDigits(std::string_view s, std::size_t pos) {
  // Both characters must lie inside `s` and be digits, so a short or non-numeric field gives -1,
  // which no day or month equals; "07" gives 7.
  if (pos + 2 > s.size() || !IsDigit(s[pos]) || !IsDigit(s[pos + 1])) return -1;
  return (s[pos] - '0') * 10 + (s[pos + 1] - '0');
}

std::string DateKey(const CalendarDate& d) {
  char buf[16];
  // Only day and month go into the key, with the year field always "0000", since HolidaysOn
  // compares just those two fields.
  std::snprintf(buf, sizeof buf, "%02d.%02d.0000", d.day, d.month);
  return buf;
}

// HolidaysOn reads this as day 0 of month 0, which no real date has, so a key resolved to it
// matches no day.
constexpr std::string_view kNever = "00.00.0000";

// The feast `offset` days from Easter `easter`, in Easter's year.
std::string EasterKey(const CalendarDate& easter, int offset) {
  // An offset that leaves Easter's year makes DateOfYearDay return year 0, and the feast becomes
  // kNever; with Easter on 31 March of a leap year (day 91), offset -2 gives day 89, "29.03.0000".
  const CalendarDate d = DateOfYearDay(easter.year, DayOfYear(easter) + offset);
  return d.year == 0 ? std::string(kNever) : DateKey(d);
}

// Columns of the table's texts for a word-table language: the table keeps Russian first.
int TextColumn(int language) {
  // Word-table language 0 is English and 1 Russian, while the table keeps Russian in column 0 and
  // English in column 1; any other number in 0..9 is used directly as the column, and anything
  // outside falls back to English.
  if (language < 0 || language > 9) language = kEnglish;
  if (language == kEnglish) return 1;
  if (language == kRussian) return 0;
  return language;
}

struct RegionLabel {
  std::string_view region;
  Msg label;
};
constexpr RegionLabel kRegionLabels[] = {
    {"ENG", Msg::CalRegionEng}, {"RUS", Msg::CalRegionRus},       {"DEU", Msg::CalRegionDeu},
    {"FRA", Msg::CalRegionFra}, {"ISP", Msg::CalRegionSpa},       {"USA", Msg::CalRegionUsa},
    {"PRA", Msg::CalRegionOrthodox}, {"KAT", Msg::CalRegionCatholic},
};

// First day (month, day) of each sign, Aries first.
struct SignStart {
  int month;
  int day;
  Msg name;
};
// ZodiacSign returns an index into this array, so its order must stay Aries first, with Capricorn
// at index 9.
constexpr SignStart kSigns[12] = {
    {3, 21, Msg::CalZodiacAries},     {4, 21, Msg::CalZodiacTaurus},
    {5, 21, Msg::CalZodiacGemini},    {6, 22, Msg::CalZodiacCancer},
    {7, 23, Msg::CalZodiacLeo},       {8, 24, Msg::CalZodiacVirgo},
    {9, 24, Msg::CalZodiacLibra},     {10, 24, Msg::CalZodiacScorpio},
    {11, 23, Msg::CalZodiacSagittarius}, {12, 22, Msg::CalZodiacCapricorn},
    {1, 21, Msg::CalZodiacAquarius},  {2, 21, Msg::CalZodiacPisces},
};

struct Animal {
  std::string_view picture;
  Msg name;
};
// By year mod 12.
constexpr Animal kAnimals[12] = {
    {"R_VOSMONK", Msg::CalYearMonkey}, {"R_VOSPETU", Msg::CalYearRooster},
    {"R_VOSDOG0", Msg::CalYearDog},    {"R_VOSPIG0", Msg::CalYearPig},
    {"R_VOSKRIS", Msg::CalYearRat},    {"R_VOSBULL", Msg::CalYearOx},
    {"R_VOSTIGR", Msg::CalYearTiger},  {"R_VOSRABB", Msg::CalYearRabbit},
    {"R_VOSDRAG", Msg::CalYearDragon}, {"R_VOSSNAK", Msg::CalYearSnake},
    {"R_VOSHORS", Msg::CalYearHorse},  {"R_VOSKOZA", Msg::CalYearGoat},
};

// The double modulo keeps the index in 0..11 for negative years too, where year % 12 alone can be
// negative: 2024 % 12 = 8 picks the dragon, and -1 gives 11.
const Animal& AnimalOf(int year) { return kAnimals[((year % 12) + 12) % 12]; }

// Matched as a prefix of an entry's first (Russian) text in HolidaysOn.
constexpr std::string_view kProgrammersDay = "День программиста";

}  // namespace

bool ParseHolidayLine(std::string_view line, HolidayEntry& out) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  // Each field must be closed by its own '#', and at most 13 are kept: a line missing its final
  // '#' loses its last text and fails, and anything after the thirteenth '#' is ignored.
  while (fields.size() < 13) {
    const std::size_t hash = line.find('#', start);
    if (hash == std::string_view::npos) break;
    fields.push_back(line.substr(start, hash - start));
    start = hash + 1;
  }
  // Only the key length, the region length and a nonempty picture are checked; texts may be empty,
  // and a key's pattern is judged later by ResolveHolidayKey.
  if (fields.size() < 13 || fields[0].size() != 10 || fields[1].size() != 3 || fields[2].empty())
    return false;
  out.key = fields[0];
  out.region = fields[1];
  out.picture = fields[2];
  for (int i = 0; i < 10; ++i) out.texts[i] = fields[3 + i];
  return true;
}

const std::vector<HolidayEntry>& HolidayTable() {
  // A function-local static, built on the first call, with initialisation thread-safe in C++;
  // lines that fail to parse are dropped, so indexes count parsed entries, not raw lines.
  static const std::vector<HolidayEntry> table = [] {
    std::vector<HolidayEntry> t;
    for (std::string_view line : HolidayTableLines()) {
      HolidayEntry e;
      if (ParseHolidayLine(line, e)) t.push_back(std::move(e));
    }
    return t;
  }();
  return table;
}

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool IsValidDate(const CalendarDate& date) {
  return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 &&
         date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

int Weekday(const CalendarDate& date) {
  // c_encoding numbers Sunday 0 to Saturday 6, so adding one gives 1 Sunday to 7 Saturday.
  return static_cast<int>(chr::weekday{ToDays(date)}.c_encoding()) + 1;
}

int DaysInMonth(int year, int month) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int DayOfYear(const CalendarDate& date) {
  // Days since 1 January plus one: 1 March of a leap year gives 31 + 29 + 1 = 61.
  return static_cast<int>((ToDays(date) - ToDays({date.year, 1, 1})).count()) + 1;
}

CalendarDate DateOfYearDay(int year, int yearDay) {
  // A day outside the year gives the all-zero date, which EasterKey recognises by its year 0.
  if (yearDay < 1 || yearDay > (IsLeapYear(year) ? 366 : 365)) return {};
  return FromDays(ToDays({year, 1, 1}) + chr::days{yearDay - 1});
}

// 2024 gives 20 - 5 - 2 = 13 days and 2100 gives 21 - 5 - 2 = 14.
int JulianGregorianDifference(int year) { return year / 100 - year / 400 - 2; }

CalendarDate OrthodoxEaster(int year) {
  // For 2024: a = 10, d = (190 + 15) % 30 = 25 and e = (0 + 4 + 150 + 6) % 7 = 6, so d + e = 31
  // and the Julian date is 22 April.
  const int a = year % 19;
  const int d = (19 * a + 15) % 30;
  const int e = (2 * (year % 4) + 4 * (year % 7) + 6 * d + 6) % 7;
  // The Julian calendar's date, moved onto the Gregorian calendar. Easter never falls
  // before March, so the difference of the year's March applies.
  const CalendarDate julian = d + e <= 9 ? CalendarDate{year, 3, 22 + d + e}
                                         : CalendarDate{year, 4, d + e - 9};
  // Continuing 2024: 22 April is day 113 of the year, and adding 13 gives day 126, which is 5 May.
  return DateOfYearDay(year, DayOfYear(julian) + JulianGregorianDifference(year));
}

CalendarDate WesternEaster(int year) {
  // For 2024: g = 11, c = 21, x = 63 / 4 - 12 = 3, z = 173 / 25 - 5 = 1 and s = 2530 - 13 = 2517.
  const int g = year % 19 + 1;
  const int c = year / 100 + 1;
  const int x = 3 * c / 4 - 12;
  const int z = (8 * c + 5) / 25 - 5;
  const int s = 5 * year / 4 - x - 10;
  int e = ((11 * g + 20 + z - x) % 30 + 30) % 30;
  // For 2024, e = 139 % 30 = 19, so neither adjustment applies.
  if ((e == 25 && g > 11) || e == 24) ++e;
  int n = 44 - e;
  if (n < 21) n += 30;
  // Moves n to the following Sunday; for 2024, n = 44 - 19 = 25, then 25 + 7 - 2542 % 7 = 32 - 1 =
  // 31, which is 31 March. Values above 31 spill into April.
  n = n + 7 - (s + n) % 7;
  return n > 31 ? CalendarDate{year, 4, n - 31} : CalendarDate{year, 3, n};
}

std::string ResolveHolidayKey(std::string_view key, const CalendarDate& today) {
  // Every valid key is exactly ten characters; anything else resolves to kNever.
  if (key.size() != 10) return std::string(kNever);
  // A leading day digit marks a plain date, which comes back unchanged with its year; HolidaysOn
  // reads only its day and month.
  if (key[0] >= '0' && key[0] <= '3') return std::string(key);

  // Easter keys are "pasha." followed by 'p' for the Orthodox or 'k' for the Western Easter of
  // today's year, a sign ('0', '+' or '-') and two digits giving a number of days.
  if (key.substr(0, 6) == "pasha." && (key[6] == 'p' || key[6] == 'k')) {
    const CalendarDate easter = key[6] == 'p' ? OrthodoxEaster(today.year) : WesternEaster(today.year);
    const int nn = TwoDigits(key, 8);
    if (nn < 0) return std::string(kNever);
    switch (key[7]) {
      // With the '0' sign only "00" is accepted, meaning Easter Sunday itself.
      case '0': return nn == 0 ? EasterKey(easter, 0) : std::string(kNever);
      case '+': return EasterKey(easter, nn);
      case '-': return EasterKey(easter, -nn);
      default: return std::string(kNever);
    }
  }

  // Weekday keys are "****", then n, '.', w, '.', mm: n is a week number digit or 'l' for the last
  // week, w a weekday in Weekday's numbering and mm the month. A month that is not two digits
  // gives -1 and never matches.
  if (key.substr(0, 4) == "****" && key[5] == '.' && key[7] == '.' && IsDigit(key[6])) {
    const int weekday = key[6] - '0';
    const int month = TwoDigits(key, 8);
    if (month != today.month || weekday != Weekday(today)) return std::string(kNever);
    if (key[4] == 'l') {
      const int last = DaysInMonth(today.year, today.month);
      // The last such weekday falls in the month's final seven days, for example day 25 or later
      // in a 31-day month.
      return today.day > last - 7 ? DateKey(today) : std::string(kNever);
    }
    // Week n covers days 7n - 6 to 7n, so "****2.1.05" matches a Sunday in May on days 8 to 14.
    if (IsDigit(key[4]) && (today.day - 1) / 7 + 1 == key[4] - '0') return DateKey(today);
  }
  return std::string(kNever);
}

std::vector<int> HolidaysOn(const CalendarDate& date) {
  const auto& table = HolidayTable();
  std::vector<int> found;
  for (int i = 0; i < static_cast<int>(table.size()); ++i) {
    // For the Programmer's Day entry this resolved key is then replaced: in a leap year, any entry
    // whose first text starts with kProgrammersDay gets 12.09, whatever its key says.
    std::string key = ResolveHolidayKey(table[i].key, date);
    // In a leap year the 256th day of the year is 12 September.
    if (IsLeapYear(date.year) && table[i].texts[0].starts_with(kProgrammersDay)) key = "12.09.0000";
    // kNever and malformed keys give 0 or -1 here, never a valid day, so only real matches are
    // collected.
    if (TwoDigits(key, 0) == date.day && TwoDigits(key, 3) == date.month) found.push_back(i);
  }
  return found;
}

int ZodiacSign(int month, int day) {
  // The sign whose first day is the latest one not after (month, day), round the year.
  int best = 9;  // Capricorn covers early January
  // Dates before 21 January match no start, so best stays Capricorn; from 22 December on,
  // Capricorn wins through its own start.
  int bestStart = -1;
  for (int i = 0; i < 12; ++i) {
    // Dates compare as month * 100 + day, so 21 March is 321 and 24 December is 1224.
    const int start = kSigns[i].month * 100 + kSigns[i].day;
    if (start <= month * 100 + day && start > bestStart) {
      best = i;
      bestStart = start;
    }
  }
  return best;
}

std::string ZodiacPicture(int sign) {
  char buf[16];
  // Signs 0 to 11 become "R_01" to "R_12".
  std::snprintf(buf, sizeof buf, "R_%02d", sign + 1);
  return buf;
}

std::string_view AnimalPicture(int year) { return AnimalOf(year).picture; }

std::string HolidayHint(int index, int year, int language) {
  // at() throws std::out_of_range for an index that is not in the table.
  const HolidayEntry& e = HolidayTable().at(index);
  std::string hint = e.texts[TextColumn(language)];
  std::string years;
  if (e.key[0] >= '0' && e.key[0] <= '3') {
    int keyYear = 0;
    // Reads the four year digits of a plain-date key. A non-digit makes it -1 and it stays
    // negative after that, while "0000" gives 0, so only a real year produces an anniversary: a
    // key year of 1961 gives 63 in 2024.
    for (int i = 6; i < 10; ++i) keyYear = IsDigit(e.key[i]) ? keyYear * 10 + (e.key[i] - '0') : -1;
    if (keyYear > 0) years = std::to_string(year - keyYear) + Text(Msg::CalAnniversary, language);
  }
  std::string label;
  // A region that is not in kRegionLabels leaves the label empty.
  for (const RegionLabel& r : kRegionLabels)
    if (e.region == r.region) label = Text(r.label, language);
  if (!years.empty() && !label.empty()) hint += " (" + years + ", " + label + ")";
  else if (!years.empty()) hint += " (" + years + ")";
  else if (!label.empty()) hint += " (" + label + ")";
  return hint;
}

std::vector<CalendarPicture> BuildCalendar(const CalendarDate& today, int language) {
  std::vector<CalendarPicture> pictures;
  constexpr Msg kMonths[12] = {Msg::CalMonth01, Msg::CalMonth02, Msg::CalMonth03, Msg::CalMonth04,
                               Msg::CalMonth05, Msg::CalMonth06, Msg::CalMonth07, Msg::CalMonth08,
                               Msg::CalMonth09, Msg::CalMonth10, Msg::CalMonth11, Msg::CalMonth12};
  // The month must be 1 to 12, since it indexes kMonths directly.
  const int sign = ZodiacSign(today.month, today.day);
  CalendarPicture dayCard;
  dayCard.kind = CalendarPictureKind::Day;
  dayCard.picture = ZodiacPicture(sign);
  dayCard.hint = Text(kSigns[sign].name, language);
  dayCard.day = today.day;
  // Weekday 1 is Sunday, which the day card shows in red.
  dayCard.sunday = Weekday(today) == 1;
  dayCard.monthName = Text(kMonths[today.month - 1], language);
  pictures.push_back(std::move(dayCard));

  const Animal& animal = AnimalOf(today.year);
  CalendarPicture year;
  year.kind = CalendarPictureKind::Animal;
  year.picture = animal.picture;
  year.hint = Text(animal.name, language);
  pictures.push_back(std::move(year));

  // Holidays follow the day card and the animal, in table order.
  for (int index : HolidaysOn(today)) {
    CalendarPicture holiday;
    holiday.kind = CalendarPictureKind::Holiday;
    holiday.picture = HolidayTable()[index].picture;
    holiday.hint = HolidayHint(index, today.year, language);
    pictures.push_back(std::move(holiday));
  }
  return pictures;
}

}  // namespace belvane
