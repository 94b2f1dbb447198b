// Shared by the LAN session fuzz targets: a copy with its engine, a transport that swallows
// what is sent, and the input read as a script of socket events.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ai/computer_player.h"
#include "engine/engine.h"
#include "net/lan_autoplay.h"
#include "net/lan_session.h"

namespace belvane::lan::fuzz {

class NullTransport final : public LanTransport {
 public:
  void Send(ConnId, std::string_view bytes) override { sent += bytes.size(); }
  void Close(ConnId) override {}
  void StopListening() override {}
  std::size_t sent = 0;
};

struct Copy {
  explicit Copy(const char* name) {
    st.PlayerName = name;
    st.GameMode = GameMode::NewPlayer;
    engine.SetChooser(&ai);
    engine.SetSeat4Computer(true);
    engine.SetSeedSource([s = 7u]() mutable { return s = s * 1103515245u + 12345u; });
  }
  TTableState st;
  TEngine engine{st};
  ComputerPlayer ai;
  LanEvents events;
  NullTransport transport;
};

// The input as events: one op byte, then for "bytes" a length byte and that many bytes.
struct Script {
  Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  std::uint8_t Op() { return data_[at_++]; }
  std::string_view Bytes() {
    if (Done()) return {};
    std::size_t n = data_[at_++];
    if (n > size_ - at_) n = size_ - at_;
    const std::string_view s(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace belvane::lan::fuzz
