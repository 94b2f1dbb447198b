// The history file's check on arbitrary bytes, and the rows of the files that pass it; a file
// rebuilt from the entries of a sound one must pass again.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/history_file.h"

using namespace belvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const HistoryCheck check = CheckHistoryBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!check.valid) return 0;
  (void)HistoryRows(check.entryLines);
  if (!CheckHistoryBytes(FormatHistoryFile(check.entryLines)).valid) std::abort();
  return 0;
}
