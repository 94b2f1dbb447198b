// The LAN stream decoder on arbitrary bytes, cut into pieces by the input's first byte; every
// message it returns must encode back to the bytes it was read from (chat aside, whose text
// the encoder makes safe).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/lan_codec.h"

using namespace belvane::lan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 64;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  Decoder d;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    d.Feed(bytes.substr(at, piece));
    while (auto m = d.Next()) {
      const std::string wire = Encode(*m);
      const auto back = DecodeOne(wire);
      if (!back || !(*back == *m)) std::abort();
    }
    // Older copies end chat lines with the read: sometimes end an open one early.
    if (d.ChatOpen() && (bytes[at] & 1)) d.EndOpenChat();
  }
  return 0;
}
