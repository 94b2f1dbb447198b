// belvane-calendar: prints what the main menu's calendar shows on a day (one picture a line:
// picture name, a tab, the hint), or the Easter dates of a range of years.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/words.h"
#include "cli/command_line.h"
#include "extras/calendar.h"

namespace {

constexpr const char* kUsage =
    "usage: belvane-calendar YYYY-MM-DD [--lang N]\n"
    "       belvane-calendar --easter FROM TO\n"
    "  N: 0 English, 1 Russian, 2 German, 3 French, 4 Spanish, 5 Chinese,\n"
    "     6 Italian, 7 Czech, 8 Japanese, 9 Korean\n"
    "  --easter prints \"year orthodox western\" with both dates as YYYY-MM-DD\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

bool ParseInt(std::string_view s, int& out) {
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc{} && end == s.data() + s.size();
}

bool ParseDate(std::string_view s, belvane::CalendarDate& d) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  return ParseInt(s.substr(0, 4), d.year) && ParseInt(s.substr(5, 2), d.month) &&
         ParseInt(s.substr(8, 2), d.day) && belvane::IsValidDate(d);
}

void PrintDate(const belvane::CalendarDate& d) { std::printf("%04d-%02d-%02d", d.year, d.month, d.day); }

}  // namespace

int main(int argc, char** argv) {
  belvane::cli::CommandLine cl("belvane-calendar", kUsage);
  cl.Values({"lang"}).Values({"easter"}, 2);
  if (const auto status = cl.ParseOrExit(argc, argv)) return *status;
  if (cl.Has("easter")) {
    const std::vector<std::string> range = cl.ValuesOf("easter");
    int from = 0, to = 0;
    if (!cl.Positional().empty() || cl.Has("lang")) return Usage();
    if (!ParseInt(range[0], from) || !ParseInt(range[1], to) || from < 1583 || to > 9999 || from > to) {
      std::fprintf(stderr, "belvane-calendar: years must lie in 1583..9999, FROM <= TO\n");
      return 2;
    }
    for (int y = from; y <= to; ++y) {
      std::printf("%d ", y);
      PrintDate(belvane::OrthodoxEaster(y));
      std::printf(" ");
      PrintDate(belvane::WesternEaster(y));
      std::printf("\n");
    }
    return 0;
  }
  if (cl.Positional().size() != 1) return Usage();
  belvane::CalendarDate date;
  const std::string& text = cl.Positional()[0];
  if (!ParseDate(text, date)) {
    std::fprintf(stderr, "belvane-calendar: \"%s\" is not a date of the form YYYY-MM-DD\n", text.c_str());
    return 2;
  }
  int language = belvane::kEnglish;
  if (cl.Has("lang") && (!ParseInt(cl.Value("lang"), language) || language < 0 || language > 9)) return Usage();
  for (const belvane::CalendarPicture& p : belvane::BuildCalendar(date, language))
    std::printf("%s\t%s\n", p.picture.c_str(), p.hint.c_str());
  return 0;
}
