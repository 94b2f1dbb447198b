// The PROXY protocol header reader on arbitrary bytes: a header it takes lies within the bytes
// and the limit, reads the same without what follows it, and asks for more when cut short; an
// address it gives is a well-formed one.
#include <arpa/inet.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "service/proxy_protocol.h"

using namespace belvane::service;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ProxyHeader h;
  const ProxyParse r = ParseProxyHeader(bytes, h);
  if (r != ProxyParse::kDone) return 0;
  if (h.length == 0 || h.length > bytes.size() || h.length > kMaxProxyHeader) std::abort();
  ProxyHeader alone;
  if (ParseProxyHeader(bytes.substr(0, h.length), alone) != ProxyParse::kDone || alone.length != h.length ||
      alone.source != h.source || alone.sourcePort != h.sourcePort || alone.hasAddress != h.hasAddress)
    std::abort();
  ProxyHeader part;
  if (ParseProxyHeader(bytes.substr(0, h.length - 1), part) != ProxyParse::kNeedMore) std::abort();
  if (h.hasAddress) {
    unsigned char a[16];
    const std::string s = h.source;
    if (inet_pton(AF_INET, s.c_str(), a) != 1 && inet_pton(AF_INET6, s.c_str(), a) != 1) std::abort();
  } else if (!h.source.empty()) {
    std::abort();
  }
  return 0;
}
