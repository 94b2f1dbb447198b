/*
 * Parses the PROXY protocol header at the start of a stream, in its text version 1 or binary
 * version 2, a piece at a time. ParseProxyHeader picks the version from the first byte, checks as
 * much of the "PROXY " prefix or the 12-byte signature as has arrived, and passes the complete
 * prefix on to ParseV1 or ParseV2. Each parser answers kNeedMore while the bytes so far are a
 * valid beginning, so the caller passes the whole stream so far again on each call, not only the
 * new bytes. On kDone the header is reset and then filled. Every refusal goes through Refuse,
 * which also writes a reason when the caller asked for one.
 */
#include "service/proxy_protocol.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace belvane::service {
namespace {

// The version 1 prefix is six bytes including the blank. A complete header line, CRLF included,
// must lie within the first kV1MaxLine bytes.
constexpr std::string_view kV1Prefix = "PROXY ";
constexpr std::size_t kV1MaxLine = 107;
// The explicit length of 12 keeps the embedded NUL byte as part of the signature. kV2Fixed counts
// the signature plus the version/command byte, the family byte and the two length bytes.
constexpr std::string_view kV2Signature{"\r\n\r\n\0\r\nQUIT\n", 12};
constexpr std::size_t kV2Fixed = 16;

// Refusals share this helper, so `why` may be null everywhere and is written only on kInvalid.
ProxyParse Refuse(std::string* why, const char* text) {
  if (why) *why = text;
  return ProxyParse::kInvalid;
}

// Formats 4 raw network-order bytes as dotted text. The zeroed buffer leaves an empty string
// should inet_ntop fail.
std::string TextOf4(const void* addr) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, addr, text, sizeof text);
  return text;
}

std::string TextOf6(const void* addr) {
  in6_addr a;
  std::memcpy(&a, addr, sizeof a);
  if (IN6_IS_ADDR_V4MAPPED(&a)) return TextOf4(a.s6_addr + 12);
  char text[INET6_ADDRSTRLEN] = {};
  inet_ntop(AF_INET6, &a, text, sizeof text);
  return text;
}

// A decimal port, 0..65535, without leading zeros.
bool ParsePort(std::string_view s, std::uint16_t& port) {
  // At most five digits, and a leading zero only in "0" itself: "80" and "0" pass, "080" and ""
  // fail. Five digits can still reach 99999, so the range check below is needed.
  if (s.empty() || s.size() > 5 || (s.size() > 1 && s[0] == '0')) return false;
  unsigned v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  if (v > 65535) return false;
  port = static_cast<std::uint16_t>(v);
  return true;
}

// An address of the family named by the line, as text normalised by the parse.
bool ParseAddress(std::string_view s, bool six, std::string& out) {
  if (s.empty() || s.size() >= INET6_ADDRSTRLEN) return false;
  char buf[INET6_ADDRSTRLEN] = {};
  std::memcpy(buf, s.data(), s.size());
  std::array<unsigned char, 16> a{};
  if (inet_pton(six ? AF_INET6 : AF_INET, buf, a.data()) != 1) return false;
  out = six ? TextOf6(a.data()) : TextOf4(a.data());
  return true;
}

ProxyParse ParseV1(std::string_view bytes, ProxyHeader& h, std::string* why) {
  // Only the first 107 bytes are searched. A line end beyond them never counts, so a v1 header
  // never exceeds kMaxProxyHeader.
  const std::size_t end = bytes.substr(0, kV1MaxLine).find("\r\n");
  if (end == std::string_view::npos) {
    // With no line end yet, a non-text byte refuses at once rather than after 107 bytes. A lone
    // '\r' is allowed because it may be the first half of the CRLF still on its way.
    for (char c : bytes.substr(0, kV1MaxLine))
      if ((c < 0x20 || c > 0x7e) && c != '\r') return Refuse(why, "v1: a byte outside the text line");
    return bytes.size() >= kV1MaxLine ? Refuse(why, "v1: no line end within 107 bytes") : ProxyParse::kNeedMore;
  }
  // The line between "PROXY " and the CRLF. The prefix is known to be present, so `end` is at
  // least 6.
  std::string_view line = bytes.substr(kV1Prefix.size(), end - kV1Prefix.size());
  for (char c : line)
    if (c < 0x20 || c > 0x7e) return Refuse(why, "v1: a byte outside the text line");
  std::array<std::string_view, 6> field;
  std::size_t n = 0;
  while (!line.empty() && n < field.size()) {
    const std::size_t space = line.find(' ');
    field[n++] = line.substr(0, space);
    line = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
  }
  // Reset before filling, so no values from an earlier call survive in a header of another kind.
  h = {};
  h.length = end + 2;
  // An UNKNOWN line is accepted whatever follows it. The header is skipped, and hasAddress stays
  // false.
  if (n >= 1 && field[0] == "UNKNOWN") return ProxyParse::kDone;  // the rest of the line is ignored
  if (n != 5 || !line.empty()) return Refuse(why, "v1: not five fields");
  const bool six = field[0] == "TCP6";
  if (!six && field[0] != "TCP4") return Refuse(why, "v1: unknown protocol");
  if (!ParseAddress(field[1], six, h.source) || !ParseAddress(field[2], six, h.destination))
    return Refuse(why, "v1: bad address");
  if (!ParsePort(field[3], h.sourcePort) || !ParsePort(field[4], h.destinationPort))
    return Refuse(why, "v1: bad port");
  h.hasAddress = true;
  return ProxyParse::kDone;
}

ProxyParse ParseV2(std::string_view bytes, ProxyHeader& h, std::string* why) {
  if (bytes.size() < kV2Fixed) return ProxyParse::kNeedMore;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  // Byte 12 holds the version in its high nibble and the command in its low one. Command 0 is
  // LOCAL and 1 is PROXY; anything higher is refused.
  const unsigned version = b[12] >> 4, command = b[12] & 0x0f;
  if (version != 2) return Refuse(why, "v2: unknown version");
  if (command > 1) return Refuse(why, "v2: unknown command");
  const unsigned family = b[13];
  // Bytes 14 and 15 are the big-endian length of the address block that follows the fixed part.
  // For example, 0x00 0x0C gives 16 + 12 = 28 bytes.
  const std::size_t length = kV2Fixed + (static_cast<std::size_t>(b[14]) << 8 | b[15]);
  // Checked before waiting for the rest, so a header announcing up to 65551 bytes is refused
  // rather than buffered.
  if (length > kMaxProxyHeader) return Refuse(why, "v2: header too long");
  // Family: unspecified, TCP or UDP over IPv4 or IPv6, stream or datagram over Unix.
  constexpr std::array<unsigned, 7> kFamilies{0x00, 0x11, 0x12, 0x21, 0x22, 0x31, 0x32};
  bool known = false;
  // The family is known only when it equals one entry of kFamilies.
  for (unsigned f : kFamilies) known = known || f == family;
  if (!known) return Refuse(why, "v2: unknown address family");
  // From here on the whole header is present, so reads inside `length` stay in bounds.
  if (bytes.size() < length) return ProxyParse::kNeedMore;
  h = {};
  h.length = length;
  // LOCAL, UDP or unspecified families, and Unix sockets, are skipped by their length alone. The
  // connection's own address then stands.
  if (command == 0 || (family != 0x11 && family != 0x21)) return ProxyParse::kDone;  // LOCAL, or no client address
  const unsigned char* a = b + kV2Fixed;
  // An IPv4 block is two 4-byte addresses plus two 2-byte ports, 12 bytes in all. An IPv6 block is
  // 16 + 16 + 2 + 2, 36 bytes. Any extra bytes up to `length` are skipped.
  const std::size_t addrLength = family == 0x11 ? 12 : 36;
  if (length - kV2Fixed < addrLength) return Refuse(why, "v2: addresses cut short");
  const std::size_t size = family == 0x11 ? 4 : 16;
  h.source = family == 0x11 ? TextOf4(a) : TextOf6(a);
  h.destination = family == 0x11 ? TextOf4(a + size) : TextOf6(a + size);
  // The ports follow both addresses, each big-endian. With IPv4, bytes 8 and 9 of the block hold
  // the source port.
  h.sourcePort = static_cast<std::uint16_t>(a[2 * size] << 8 | a[2 * size + 1]);
  h.destinationPort = static_cast<std::uint16_t>(a[2 * size + 2] << 8 | a[2 * size + 3]);
  h.hasAddress = true;
  return ProxyParse::kDone;
}

}  // namespace

// The first byte decides the version: 'P' can only begin a v1 header, and anything else must be
// the v2 signature. A partial match such as "PRO" waits for more bytes.
ProxyParse ParseProxyHeader(std::string_view bytes, ProxyHeader& header, std::string* why) {
  if (bytes.empty()) return ProxyParse::kNeedMore;
  if (bytes[0] == 'P') {
    const std::size_t n = std::min(bytes.size(), kV1Prefix.size());
    if (bytes.substr(0, n) != kV1Prefix.substr(0, n)) return Refuse(why, "not a PROXY header");
    return n < kV1Prefix.size() ? ProxyParse::kNeedMore : ParseV1(bytes, header, why);
  }
  const std::size_t n = std::min(bytes.size(), kV2Signature.size());
  if (bytes.substr(0, n) != kV2Signature.substr(0, n)) return Refuse(why, "not a PROXY header");
  return n < kV2Signature.size() ? ProxyParse::kNeedMore : ParseV2(bytes, header, why);
}

}  // namespace belvane::service
