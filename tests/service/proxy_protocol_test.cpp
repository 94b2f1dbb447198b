// The PROXY protocol header reader: both versions, whole and in pieces, and what it refuses.
#include "service/proxy_protocol.h"

#include <gtest/gtest.h>

#include <string>

namespace belvane::service {
namespace {

// Builds a version 2 header: the 12-byte signature (its length is given because it holds a zero
// byte), one byte with 0x20 for version 2 ORed with the command, the family byte, the body length
// as two big-endian bytes, then the body. A 12-byte body gives 16 + 12 = 28 bytes, the length the
// TCP4 case expects.
std::string V2(unsigned char command, unsigned char family, const std::string& body) {
  std::string h("\r\n\r\n\0\r\nQUIT\n", 12);
  h += static_cast<char>(0x20 | command);
  h += static_cast<char>(family);
  h += static_cast<char>(body.size() >> 8);
  h += static_cast<char>(body.size() & 0xff);
  return h + body;
}

// Collects byte values into a string so the tables can hold zero bytes and values above 127
// without escapes.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s += static_cast<char>(v);
  return s;
}

const std::string kV2Tcp4 = V2(1, 0x11, Bytes({192, 0, 2, 7, 10, 0, 0, 1, 0xd4, 0x31, 0x64, 0x65}));
const std::string kV2Tcp6 =
    V2(1, 0x21, Bytes({0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                       0, 0, 0, 0, 0, 1, 0x01, 0xbb, 0x64, 0x65}));
const std::string kV2Mapped = V2(1, 0x21, Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 127, 0, 0, 3, 0, 0, 0, 0, 0,
                                                 0, 0, 0, 0, 0, 0xff, 0xff, 127, 0, 0, 1, 0, 80, 0, 81}));

// One header and what parsing it must give. length is how many bytes it takes from the stream.
// source and sourcePort are only checked when result is kDone.
struct Case {
  const char* name;
  std::string bytes;
  ProxyParse result;
  std::size_t length;
  std::string source;  // empty: no address
  int sourcePort;
};

TEST(ProxyProtocol, ReadsWholeHeadersAndRefusesBadOnes) {
  // Appended after each header, so a successful parse must stop at the header's end; a header that
  // swallowed any of it would report a length other than the expected one.
  const std::string tail = "connect1###";
  const Case cases[] = {
      {"v1 TCP4", "PROXY TCP4 192.0.2.7 10.0.0.1 54321 25701\r\n", ProxyParse::kDone, 43, "192.0.2.7", 54321},
      {"v1 TCP6", "PROXY TCP6 2001:DB8::42 ::1 443 25701\r\n", ProxyParse::kDone, 39, "2001:db8::42", 443},
      {"v1 TCP6 v4-mapped", "PROXY TCP6 ::ffff:127.0.0.2 ::1 1 2\r\n", ProxyParse::kDone, 37, "127.0.0.2", 1},
      {"v1 UNKNOWN", "PROXY UNKNOWN\r\n", ProxyParse::kDone, 15, "", 0},
      {"v1 UNKNOWN with addresses", "PROXY UNKNOWN 1.2.3.4 5.6.7.8 1 2\r\n", ProxyParse::kDone, 35, "", 0},
      {"v2 PROXY TCP4", kV2Tcp4, ProxyParse::kDone, 28, "192.0.2.7", 54321},
      {"v2 PROXY TCP6", kV2Tcp6, ProxyParse::kDone, 52, "2001:db8::42", 443},
      {"v2 PROXY v4-mapped", kV2Mapped, ProxyParse::kDone, 52, "127.0.0.3", 80},
      {"v2 LOCAL", V2(0, 0x00, ""), ProxyParse::kDone, 16, "", 0},
      {"v2 LOCAL with addresses", V2(0, 0x11, std::string(12, '\1')), ProxyParse::kDone, 28, "", 0},
      {"v2 PROXY unspecified", V2(1, 0x00, ""), ProxyParse::kDone, 16, "", 0},
      {"v2 PROXY with extensions", V2(1, 0x11, std::string(12, '\1') + Bytes({0x04, 0, 1, 'x'})), ProxyParse::kDone,
       32, "1.1.1.1", 257},
      // Refused.
      {"no header", "connect1" + std::string(42, '#'), ProxyParse::kInvalid, 0, "", 0},
      {"garbage", "GET / HTTP/1.1\r\n", ProxyParse::kInvalid, 0, "", 0},
      {"lower case", "proxy TCP4 1.2.3.4 5.6.7.8 1 2\r\n", ProxyParse::kInvalid, 0, "", 0},
      {"v1 bad protocol", "PROXY UDP4 1.2.3.4 5.6.7.8 1 2\r\n", ProxyParse::kInvalid, 0, "", 0},
      {"v1 family mismatch", "PROXY TCP4 ::1 ::1 1 2\r\n", ProxyParse::kInvalid, 0, "", 0},
      {"v1 bad address", "PROXY TCP4 1.2.3.256 5.6.7.8 1 2\r\n", ProxyParse::kInvalid, 0, "", 0},
      {"v1 port too big", "PROXY TCP4 1.2.3.4 5.6.7.8 65536 2\r\n", ProxyParse::kInvalid, 0, "", 0},
      {"v1 port leading zero", "PROXY TCP4 1.2.3.4 5.6.7.8 01 2\r\n", ProxyParse::kInvalid, 0, "", 0},
      {"v1 missing field", "PROXY TCP4 1.2.3.4 5.6.7.8 1\r\n", ProxyParse::kInvalid, 0, "", 0},
      {"v1 extra field", "PROXY TCP4 1.2.3.4 5.6.7.8 1 2 3\r\n", ProxyParse::kInvalid, 0, "", 0},
      {"v1 double space", "PROXY TCP4  1.2.3.4 5.6.7.8 1 2\r\n", ProxyParse::kInvalid, 0, "", 0},
      {"v1 control byte", std::string("PROXY TCP4 1.2.3.4\0", 19), ProxyParse::kInvalid, 0, "", 0},
      {"v1 oversized", "PROXY UNKNOWN " + std::string(100, 'x') + "\r\n", ProxyParse::kInvalid, 0, "", 0},
      {"v2 version 1", V2(1, 0x11, std::string(12, '\1')).replace(12, 1, "\x11"), ProxyParse::kInvalid, 0, "", 0},
      {"v2 unknown command", V2(2, 0x11, std::string(12, '\1')), ProxyParse::kInvalid, 0, "", 0},
      {"v2 unknown family", V2(1, 0x41, std::string(12, '\1')), ProxyParse::kInvalid, 0, "", 0},
      {"v2 addresses cut short", V2(1, 0x21, std::string(12, '\1')), ProxyParse::kInvalid, 0, "", 0},
      {"v2 oversized", V2(1, 0x11, std::string(kMaxProxyHeader, '\1')), ProxyParse::kInvalid, 0, "", 0},
      {"v2 bad signature", std::string("\r\n\r\n\0\r\nQUIX\n", 12) + std::string(4, '\0'), ProxyParse::kInvalid, 0,
       "", 0},
  };
  for (const Case& c : cases) {
    // Whole, with the stream's first frame after it: only the header is taken.
    ProxyHeader h;
    std::string why;
    // why only has to be filled on refusal; accepted cases do not look at it.
    EXPECT_EQ(ParseProxyHeader(c.bytes + tail, h, &why), c.result) << c.name;
    if (c.result == ProxyParse::kInvalid) {
      EXPECT_FALSE(why.empty()) << c.name;
      continue;
    }
    EXPECT_EQ(h.length, c.length) << c.name;
    // An empty expected source stands for a header that yields no address. This covers UNKNOWN,
    // LOCAL and the unspecified family, even when address bytes are present.
    EXPECT_EQ(h.hasAddress, !c.source.empty()) << c.name;
    EXPECT_EQ(h.source, c.source) << c.name;
    EXPECT_EQ(h.sourcePort, c.sourcePort) << c.name;
    // Every proper beginning asks for more.
    for (std::size_t n = 0; n < c.length; ++n) {
      ProxyHeader part;
      // Each prefix shorter than the header, the empty one included, must ask for more rather than
      // be refused or accepted. A header split across reads at any byte is therefore read the
      // same. Refused cases skip this check.
      EXPECT_EQ(ParseProxyHeader(std::string_view(c.bytes).substr(0, n), part), ProxyParse::kNeedMore)
          << c.name << " cut at " << n;
    }
  }
}

TEST(ProxyProtocol, RefusesGarbageAsSoonAsItCanTell) {
  ProxyHeader h;
  // A single byte that starts neither signature is refused at once, and PROXX is refused at the
  // fifth byte, where it leaves PROXY.
  EXPECT_EQ(ParseProxyHeader("X", h), ProxyParse::kInvalid);
  EXPECT_EQ(ParseProxyHeader("PROXX", h), ProxyParse::kInvalid);
  // Four bytes match the v2 signature and the fifth does not, which already settles it.
  EXPECT_EQ(ParseProxyHeader(std::string_view("\r\n\r\n\1", 5), h), ProxyParse::kInvalid);
  // A v1 line that never ends is refused at its longest length, not read on for ever.
  const std::string endless = "PROXY TCP4 " + std::string(200, '1');
  // A v1 line is at most 107 bytes with its CRLF. 106 bytes without an end could still begin a
  // valid line, but 107 without a CRLF cannot.
  EXPECT_EQ(ParseProxyHeader(std::string_view(endless).substr(0, 106), h), ProxyParse::kNeedMore);
  EXPECT_EQ(ParseProxyHeader(std::string_view(endless).substr(0, 107), h), ProxyParse::kInvalid);
  // A v2 header announcing more than the limit is refused on its fixed part.
  const std::string big = V2(1, 0x11, std::string(1000, '\1')).substr(0, 16);
  EXPECT_EQ(ParseProxyHeader(big, h), ProxyParse::kInvalid);
}

}  // namespace
}  // namespace belvane::service
