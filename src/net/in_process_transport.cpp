// The in-process network: a FIFO of connection events, delivered with the chosen chunking.
#include "net/in_process_transport.h"

namespace belvane::lan {

// Grows every per-guest vector in step, so index i is valid in all of them. Example: with one
// guest known, Ensure(2) adds indices 1 and 2. Each new GuestEnd is bound to this network and held
// by unique_ptr, so a reference returned by GuestTransport stays valid when guestEnds_
// reallocates.
void InProcessNetwork::Ensure(int i) {
  const auto n = static_cast<std::size_t>(i) + 1;
  while (guestEnds_.size() < n) {
    guestEnds_.push_back(std::make_unique<GuestEnd>(*this, static_cast<int>(guestEnds_.size())));
    guests_.push_back(nullptr);
    open_.push_back(false);
    sentByHost_.emplace_back();
    sentByGuest_.emplace_back();
  }
}

LanTransport& InProcessNetwork::GuestTransport(int i) {
  Ensure(i);
  return *guestEnds_[static_cast<std::size_t>(i)];
}

void InProcessNetwork::SetGuest(int i, LanGuest* guest) {
  Ensure(i);
  guests_[static_cast<std::size_t>(i)] = guest;
}

// In kJoined mode, new bytes merge into the newest queued event for the same receiver, but only if
// that event is also bytes. The backward scan stops at the first non-bytes event for that
// receiver, so bytes never jump ahead of a queued connect or close. Example: queued "go1" to the
// host from guest 0, then "h11" to the same receiver, gives one event "go1h11".
void InProcessNetwork::Push(Event e) {
  if (chunking_ == Chunking::kJoined && e.kind == Event::kBytes) {
    // Join with a queued read for the same receiver if nothing for it lies in between.
    for (auto it = queue_.rbegin(); it != queue_.rend(); ++it) {
      if (it->toHost != e.toHost || it->guest != e.guest) continue;
      if (it->kind == Event::kBytes) {
        it->bytes += e.bytes;
        return;
      }
      break;
    }
  }
  queue_.push_back(std::move(e));
}

// Both ends hear of the connection, the host first, because events are delivered in queue order.
void InProcessNetwork::Connect(int i) {
  Ensure(i);
  open_[static_cast<std::size_t>(i)] = true;
  Push({Event::kConnected, true, i, {}});
  Push({Event::kConnected, false, i, {}});
}

void InProcessNetwork::Refuse(int i) {
  Ensure(i);
  Push({Event::kConnectFailed, false, i, {}});
}

void InProcessNetwork::Cut(int i) {
  Ensure(i);
  // An already closed connection queues nothing, so a repeated Cut, or a Cut after one end closed,
  // adds no second close.
  if (!open_[static_cast<std::size_t>(i)]) return;
  open_[static_cast<std::size_t>(i)] = false;
  Push({Event::kClosed, true, i, {}});
  Push({Event::kClosed, false, i, {}});
}

// Injected bytes skip the open check and are not recorded in the sent logs, so they reach the host
// even on a closed connection.
void InProcessNetwork::InjectToHost(int i, std::string bytes) {
  Push({Event::kBytes, true, i, std::move(bytes)});
}

void InProcessNetwork::InjectToGuest(int i, std::string bytes) {
  Push({Event::kBytes, false, i, std::move(bytes)});
}

void InProcessNetwork::HostEnd::Send(ConnId conn, std::string_view bytes) {
  net_.Ensure(conn);
  // Bytes sent on a closed connection are dropped and not recorded, so SentByHost holds only what
  // was queued for delivery.
  if (!net_.open_[static_cast<std::size_t>(conn)]) return;
  net_.sentByHost_[static_cast<std::size_t>(conn)] += bytes;
  net_.Push({Event::kBytes, false, conn, std::string(bytes)});
}

void InProcessNetwork::HostEnd::Close(ConnId conn) {
  net_.Ensure(conn);
  if (!net_.open_[static_cast<std::size_t>(conn)]) return;
  net_.open_[static_cast<std::size_t>(conn)] = false;
  net_.Push({Event::kClosed, false, conn, {}});  // only the far end hears it
}

void InProcessNetwork::HostEnd::StopListening() {
  // Visits every connection index the network knows; Close queues a guest-side close only for
  // connections still open.
  for (std::size_t i = 0; i < net_.open_.size(); ++i) Close(static_cast<ConnId>(i));
}

// The ConnId is ignored: a guest end has exactly one connection, its own index i_.
void InProcessNetwork::GuestEnd::Send(ConnId, std::string_view bytes) {
  if (!net_.open_[static_cast<std::size_t>(i_)]) return;
  net_.sentByGuest_[static_cast<std::size_t>(i_)] += bytes;
  net_.Push({Event::kBytes, true, i_, std::string(bytes)});
}

void InProcessNetwork::GuestEnd::Close(ConnId) {
  if (!net_.open_[static_cast<std::size_t>(i_)]) return;
  net_.open_[static_cast<std::size_t>(i_)] = false;
  net_.Push({Event::kClosed, true, i_, {}});
}

void InProcessNetwork::Deliver(const Event& e) {
  // A guest index with no registered session yields null; events for a side with no session are
  // dropped silently.
  LanGuest* guest = e.guest < static_cast<int>(guests_.size()) ? guests_[static_cast<std::size_t>(e.guest)]
                                                               : nullptr;
  switch (e.kind) {
    case Event::kConnected:
      if (e.toHost && hostSession_) hostSession_->OnConnected(e.guest);
      if (!e.toHost && guest) guest->OnConnected();
      break;
    case Event::kConnectFailed:
      if (guest) guest->OnConnectFailed();
      break;
    case Event::kClosed:
      if (e.toHost && hostSession_) hostSession_->OnClosed(e.guest);
      // A guest knows its one connection only as LanGuest::kHostConn.
      if (!e.toHost && guest) guest->OnClosed(LanGuest::kHostConn);
      break;
    case Event::kBytes: {
      const auto feed = [&](std::string_view piece) {
        if (e.toHost && hostSession_) hostSession_->OnBytes(e.guest, piece);
        if (!e.toHost && guest) guest->OnBytes(LanGuest::kHostConn, piece);
      };
      // kByteAtATime hands over one-byte views of the same string, so a decoder meets every
      // possible split point. The other two modes hand over the event's bytes whole.
      if (chunking_ == Chunking::kByteAtATime) {
        for (std::size_t k = 0; k < e.bytes.size(); ++k) feed(std::string_view(e.bytes).substr(k, 1));
      } else {
        feed(e.bytes);
      }
      break;
    }
  }
}

// Sessions may send from inside a callback, and those new events are delivered in the same call
// and counted. Each event is moved out and popped before Deliver, so pushes made during Deliver do
// not disturb it.
int InProcessNetwork::DeliverAll() {
  int n = 0;
  while (!queue_.empty()) {
    Event e = std::move(queue_.front());
    queue_.pop_front();
    Deliver(e);
    ++n;
  }
  return n;
}

}  // namespace belvane::lan
