// The tournament service's operations as asynchronous calls over the shared web client, each
// reply read by the online layer's pure readers. Every callback runs on the event loop.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "online/tournament.h"
#include "onlineqt/web_client.h"

namespace belvane::onlineqt {

class TourClient {
 public:
  template <typename... T>
  using Then = std::function<void(T...)>;

  explicit TourClient(WebClient& web) : web_(web) {}
  WebClient& Web() { return web_; }

  void ReadTables(Then<bool, online::TourTables> done);
  void ReadServerInfo(Then<std::optional<online::ServerInfo>> done);
  void JoinTable(int table, int seat, online::SeatAction action, const online::TZelClient& who,
                 Then<online::JoinResult> done);
  void ReadClient(int table, int seat, Then<std::optional<online::TZelClient>> done);
  // Score, Kon and Rating; nothing on failure.
  void ReadTourRating(const std::string& nick, Then<std::optional<online::TZelClient>> done);
  void ReadTourTop(online::TourKey key, Then<bool, std::array<online::TourTopRow, 10>> done);
  void ReadTourPlace(online::TourKey key, long long value, Then<std::optional<long long>> done);
  // The player's external address from the address-echo page, trimmed; nothing on failure.
  void ReadExternalAddress(Then<std::optional<std::string>> done);

 private:
  WebClient& web_;
};

}  // namespace belvane::onlineqt
