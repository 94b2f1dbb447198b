// The club file's readers on arbitrary bytes: layout and content checks, records, the top
// ten, the menu's texts, and the writers on a file that passed the checks.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/club_file.h"
#include "app/file_io.h"

using namespace belvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ClubLines lines = SplitLines(bytes);
  const bool sound = !FindClubFault(lines);
  for (const std::string& l : lines) {
    (void)ParseRecordLine(l);
    (void)ParseTopTenLine(l);
    (void)DecodePassword(l);
  }
  if (FindLayoutFault(lines)) return 0;
  (void)TopTen(lines);
  for (int column = 1; column <= 2; ++column)
    (void)ClubTableTexts(lines, column, [](std::string_view s) { return static_cast<int>(s.size()) * 7; });
  if (!sound) return 0;
  // A sound file stays sound through the writers.
  ClubLines removed = lines;
  RemoveRecordLines(removed, 1 + size % 5);
  StoreClubSums(removed);
  if (FindClubFault(removed)) std::abort();
  if (const auto r = ParseRecordLine(lines[0]); r && !r->empty) {
    ClubLines inserted = lines;
    InsertRecordLines(inserted, *r, size & 1);
    StoreClubSums(inserted);
    if (FindClubFault(inserted)) std::abort();
  }
  return 0;
}
