// The settings file's reader on arbitrary bytes; what it loads must write and read back the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/settings.h"

using namespace belvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Settings s;
  ParseSettings(std::string_view(reinterpret_cast<const char*>(data), size), s);
  const std::string written = FormatSettings(s);
  Settings again;
  const SettingsLoadReport r = ParseSettings(written, again);
  if (!r.complete() || FormatSettings(again) != written) std::abort();
  return 0;
}
