// The PROXY protocol header that a TCP proxy puts at the start of a connection it passes on:
// version 1 (one text line) and version 2 (binary). Plain C++: bytes in, the header's length
// and the client's address out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace belvane::service {

enum class ProxyParse {
  kNeedMore,  // a valid beginning; more bytes are needed
  kDone,      // a whole header: see ProxyHeader
  kInvalid,   // not a header, or one that is refused (the connection is to be closed)
};

struct ProxyHeader {
  std::size_t length = 0;  // bytes the header takes at the start of the stream
  // True when the header names the client (v1 TCP4/TCP6, v2 PROXY for TCP over IPv4 or IPv6).
  // False for v1 UNKNOWN, v2 LOCAL, and v2 PROXY with an unspecified or Unix family: the
  // connection's own address stands.
  bool hasAddress = false;
  std::string source;  // the client's address in text form (IPv4-mapped IPv6 shown as IPv4)
  std::uint16_t sourcePort = 0;
  std::string destination;
  std::uint16_t destinationPort = 0;
};

// The longest header accepted: a v1 line is at most 107 bytes; a v2 header beyond this (its
// addresses and extensions) is refused.
inline constexpr std::size_t kMaxProxyHeader = 536;

// Reads the header at the start of `bytes` (the stream so far).
ProxyParse ParseProxyHeader(std::string_view bytes, ProxyHeader& header, std::string* why = nullptr);

}  // namespace belvane::service
