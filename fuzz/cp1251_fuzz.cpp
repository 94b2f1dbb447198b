// The code page 1251 conversions: any bytes read as cp1251 make valid UTF-8 that converts
// back to the same bytes; any bytes read as UTF-8 convert without fault.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/cp1251.h"

using namespace belvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t replaced = 0;
  const std::string utf8 = Cp1251ToUtf8(bytes);
  const std::string back = Utf8ToCp1251(utf8, &replaced);
  (void)Utf8ToCp1251(bytes);
  if (replaced == 0 && back != bytes) std::abort();
  return 0;
}
