// An in-process network for LAN sessions: a host and its guests in one process, with the
// bytes delivered in order and cut or joined as a TCP stream may be. Used by the tests.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "net/lan_session.h"

namespace belvane::lan {

class InProcessNetwork {
 public:
  enum class Chunking {
    kAsSent,       // every Send arrives as one read
    kByteAtATime,  // every byte is a read of its own
    kJoined,       // everything queued for one receiver arrives as one read
  };

  explicit InProcessNetwork(Chunking chunking = Chunking::kAsSent) : chunking_(chunking) {}

  // The transports to give the sessions: the host's, and guest i's (i = 0, 1, 2, ...).
  LanTransport& HostTransport() { return host_; }
  LanTransport& GuestTransport(int i);

  void SetHost(LanHost* host) { hostSession_ = host; }
  void SetGuest(int i, LanGuest* guest);
  // Guest i connects: the host hears of a new connection, the guest that it may write.
  void Connect(int i);
  // Guest i connects to nobody listening.
  void Refuse(int i);
  // The connection of guest i drops from the network (both ends hear it closed).
  void Cut(int i);
  // Bytes from outside to the host on guest i's connection, as a hostile peer would send.
  void InjectToHost(int i, std::string bytes);
  void InjectToGuest(int i, std::string bytes);

  // Delivers queued events until none are left; returns how many were delivered.
  int DeliverAll();
  bool Idle() const { return queue_.empty(); }
  // Connection i is up (neither end closed it).
  bool Open(int i) const { return static_cast<std::size_t>(i) < open_.size() && open_[static_cast<std::size_t>(i)]; }
  // Every byte each side has sent, for byte-exact checks.
  const std::string& SentByHost(int i) const { return sentByHost_[static_cast<std::size_t>(i)]; }
  const std::string& SentByGuest(int i) const { return sentByGuest_[static_cast<std::size_t>(i)]; }

 private:
  struct Event {
    enum Kind { kConnected, kBytes, kClosed, kConnectFailed } kind;
    bool toHost;
    int guest;
    std::string bytes;
  };
  class HostEnd final : public LanTransport {
   public:
    explicit HostEnd(InProcessNetwork& net) : net_(net) {}
    void Send(ConnId conn, std::string_view bytes) override;
    void Close(ConnId conn) override;
    void StopListening() override;
   private:
    InProcessNetwork& net_;
  };
  class GuestEnd final : public LanTransport {
   public:
    GuestEnd(InProcessNetwork& net, int i) : net_(net), i_(i) {}
    void Send(ConnId conn, std::string_view bytes) override;
    void Close(ConnId conn) override;
   private:
    InProcessNetwork& net_;
    int i_;
  };
  void Ensure(int i);
  void Push(Event e);
  void Deliver(const Event& e);

  Chunking chunking_;
  HostEnd host_{*this};
  LanHost* hostSession_ = nullptr;
  std::vector<std::unique_ptr<GuestEnd>> guestEnds_;
  std::vector<LanGuest*> guests_;
  std::vector<bool> open_;  // connection i is up
  std::vector<std::string> sentByHost_, sentByGuest_;
  std::deque<Event> queue_;
};

}  // namespace belvane::lan
