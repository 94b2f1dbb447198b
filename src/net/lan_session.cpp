// LAN host and guest state machines: joining, applying and passing on messages, breaking off.
#include "net/lan_session.h"

#include <algorithm>
#include <utility>

#include "engine/cp1251.h"

namespace belvane::lan {

namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

bool IsGameMessage(const Message& m) {
  return std::holds_alternative<Go>(m) || std::holds_alternative<Trump>(m) ||
         std::holds_alternative<Card>(m) || std::holds_alternative<Collect>(m) ||
         std::holds_alternative<Scored>(m);
}

int FromOf(const Message& m) {
  return std::visit(Overloaded{[](const Go& x) { return x.from; },
                               [](const Trump& x) { return x.from; },
                               [](const Card& x) { return x.from; },
                               [](const Collect& x) { return x.from; },
                               [](const Scored& x) { return x.from; },
                               [](const Chat& x) { return x.from; },
                               [](const auto&) { return kRelayed; }},
                    m);
}

// Feeds bytes to a decoder in bounded pieces, handing each whole message to `apply`, which
// returns false to stop (the connection is gone). Returns false when the stream broke.
// Empty bytes drain what the decoder already holds.
template <class GetDecoder, class Apply>
bool Pump(std::string_view bytes, GetDecoder decoder, Apply apply) {
  std::size_t at = 0;
  do {
    Decoder* d = decoder();
    if (!d) return true;
    d->Feed(bytes.substr(at, kReadChunk));
    for (;;) {
      d = decoder();
      if (!d) return true;
      std::optional<Message> m = d->Next();
      if (!m) {
        if (d->Broken()) return false;
        break;
      }
      if (!apply(*m)) return true;
    }
    at += kReadChunk;
  } while (at < bytes.size());
  return true;
}

}  // namespace

void LanEngineObserver::Send(const NetAction& a) {
  if (display_) display_->Send(a);
  if (!a.online) session_.SendAction(a);
}

LanSession::LanSession(TEngine& engine, TTableState& st, LanTransport& transport, LanEvents& events)
    : engine_(engine), st_(st), transport_(transport), events_(events), observer_(*this, nullptr) {}

bool LanSession::ComputerAbsolute(int absolute) const {
  return st_.LanExtraHumans == 0 && (absolute == 3 || absolute == 4);
}

int LanSession::DeciderOf(const Message& m) const {
  const auto humanOrHost = [&](int local) {
    const int a = AbsoluteOf(local);
    return ComputerAbsolute(a) ? 1 : a;
  };
  if (std::holds_alternative<Card>(m)) return humanOrHost(st_.SeatToPlay);
  if (std::holds_alternative<Trump>(m)) return AbsoluteOf(st_.DealStarter);
  if (std::holds_alternative<Go>(m)) return humanOrHost(st_.DealStarter);
  return humanOrHost(st_.TrickLeader);  // collect, deal scored
}

bool LanSession::ApplyGameMessage(const Message& m, int from) {
  const int decider = DeciderOf(m);
  if (decider == st_.LanSeat || (from != kRelayed && from != decider)) {
    events_.Refused(std::string(KindName(m)) + ": not the sender's decision");
    return false;
  }
  bool ok = false;
  std::visit(Overloaded{[&](const Go&) { ok = engine_.RemoteContinue(); },
                        [&](const Trump& x) { ok = engine_.RemoteTrump(x.suit); },
                        [&](const Card& x) { ok = engine_.RemoteCard(x.slot); },
                        [&](const Collect&) { ok = engine_.RemoteCollect(); },
                        [&](const Scored&) { ok = engine_.RemoteDealScored(); },
                        [&](const auto&) { ok = false; }},
             m);
  if (!ok) events_.Refused(std::string(KindName(m)) + ": does not fit the game");
  return ok;
}

bool LanSession::ChatOpen(ConnId conn) {
  const Decoder* d = DecoderOf(conn);
  return d && d->ChatOpen();
}

void LanSession::EndOpenChat(ConnId conn) {
  Decoder* d = DecoderOf(conn);
  if (!d || !d->ChatOpen()) return;
  d->EndOpenChat();
  OnBytes(conn, {});
}

void LanSession::InterruptLocally() {
  st_.TableActive = false;
  events_.GameInterrupted();
}

Message LanSession::WireOf(const NetAction& a) const {
  const int from = a.seatDigit;
  switch (a.kind) {
    case NetKind::Deck: {
      Deck d;
      d.cards = st_.Deck;
      d.strengths = st_.DeckStrength;
      d.points = st_.DeckPoints;
      d.shortGame = st_.ShortGame;
      return d;
    }
    case NetKind::Continue: return Go{from};
    case NetKind::Trump: return Trump{a.suit, from};
    case NetKind::Card: return Card{a.slot, from};
    case NetKind::Collect: return Collect{from};
    case NetKind::DealScored: return Scored{from};
  }
  return Abort{};
}

// ---- Host ----------------------------------------------------------------------------

void LanHost::StartHosting() {
  pending_.clear();
  guests_.clear();
  phase_ = kLanWaiting;
  st_.LanGame = true;
  st_.LanSeat = 1;
  st_.LanExtraHumans = 0;
  for (int local = 1; local <= 3; ++local) st_.SeatNames[local] = std::string(kComputerName);
  st_.SeatNames[4] = Cp1251ToUtf8(FourByteName(Utf8ToCp1251(st_.PlayerName)));
}

LanHost::Peer* LanHost::Find(ConnId conn) {
  for (auto* list : {&pending_, &guests_})
    for (Peer& p : *list)
      if (p.conn == conn) return &p;
  return nullptr;
}

void LanHost::OnConnected(ConnId conn) {
  // Only while guests are wanted; later connections get no answer but a close.
  if (phase_ != kLanWaiting || guests_.size() == 3) {
    transport_.Close(conn);
    return;
  }
  // Silent connections must not lock the table: the oldest one gives way.
  if (pending_.size() >= kMaxPending) Drop(pending_.front().conn);
  Peer p;
  p.conn = conn;
  pending_.push_back(std::move(p));
}

void LanHost::HandshakeDue(ConnId conn) {
  const Peer* p = Find(conn);
  if (p && p->seat == 0) Drop(conn);
}

Decoder* LanHost::DecoderOf(ConnId conn) {
  Peer* p = Find(conn);
  return p ? &p->decoder : nullptr;
}

SeatNames4 LanHost::AbsoluteNames() const {
  SeatNames4 names;
  for (int a = 1; a <= 4; ++a)
    names[a - 1] = FourByteName(Utf8ToCp1251(st_.SeatNames[LocalSeatOfAbsolute(1, a)]));
  return names;
}

void LanHost::Accept(Peer& p, const Handshake& h) {
  const ConnId conn = p.conn;
  Peer moved = std::move(p);
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                [&](const Peer& q) { return q.conn == conn; }),
                 pending_.end());
  moved.seat = static_cast<int>(guests_.size()) + 2;
  guests_.push_back(std::move(moved));
  const int seat = guests_.back().seat;
  st_.SeatNames[LocalSeatOfAbsolute(1, seat)] = Cp1251ToUtf8(h.name);
  st_.LanExtraHumans = static_cast<std::uint8_t>(guests_.size() - 1);
  const SeatNames4 names = AbsoluteNames();
  transport_.Send(conn, Encode(SeatAssignment{seat, names}));
  if (seat == 3) transport_.Send(guests_[0].conn, Encode(GuestJoined{2, names}));
  if (seat == 4) {
    transport_.Send(guests_[1].conn, Encode(GuestJoined{3, names}));
    transport_.Send(guests_[0].conn, Encode(GuestJoined{3, names}));
  }
  events_.GuestsChanged(Guests(), MayStart());
}

bool LanHost::StartGame() {
  if (!MayStart()) return false;
  st_.LanGame = true;
  st_.LanSeat = 1;
  st_.LanExtraHumans = static_cast<std::uint8_t>(Guests() - 1);
  for (Peer& p : pending_) transport_.Close(p.conn);
  pending_.clear();
  phase_ = kLanPlaying;  // handshakes are ignored from now on; the deck goes out in StartDeal
  if (!engine_.StartDeal(false, 2)) {
    phase_ = kLanWaiting;
    return false;
  }
  return true;
}

void LanHost::Relay(const Message& m, int origin) {
  const std::string bytes = Encode(m);
  for (const Peer& g : guests_)
    if (g.seat != origin) transport_.Send(g.conn, bytes);
}

void LanHost::SendAction(const NetAction& a) {
  if (phase_ != kLanPlaying) return;
  Relay(WireOf(a), 1);
}

void LanHost::SendChat(std::string_view utf8Text) {
  if (utf8Text.empty() || guests_.empty()) return;
  const std::string wire = Encode(Chat{1, Utf8ToCp1251(utf8Text)});
  for (const Peer& g : guests_) transport_.Send(g.conn, wire);
  events_.ChatLine(1, Cp1251ToUtf8(wire.substr(2, wire.size() - 3)), false);
}

void LanHost::HandleGuestMessage(Peer& p, const Message& m) {
  const int seat = p.seat;
  if (std::holds_alternative<Abort>(m)) return;  // only the host breaks games off
  if (std::holds_alternative<Chat>(m) && FromOf(m) == seat) {
    Relay(m, seat);
    events_.ChatLine(seat, Cp1251ToUtf8(std::get<Chat>(m).text), true);
    return;
  }
  if (IsGameMessage(m) && phase_ == kLanPlaying && FromOf(m) == seat) {
    if (!ApplyGameMessage(m, seat)) {
      LoseGuest(p.conn, true);
      return;
    }
    if (const auto* go = std::get_if<Go>(&m)) {
      (void)go;
      Relay(Go{kRelayed}, seat);
    } else if (const auto* k = std::get_if<Trump>(&m)) {
      Relay(Trump{k->suit, kRelayed}, seat);
    } else {
      Relay(m, seat);
    }
    return;
  }
  events_.Refused(std::string(KindName(m)) + " from the guest at seat " + std::to_string(seat) +
                  " does not fit");
  LoseGuest(p.conn, true);
}

void LanHost::OnBytes(ConnId conn, std::string_view bytes) {
  if (phase_ == kLanIdle) return;
  const bool sound = Pump(
      bytes, [&]() -> Decoder* { Peer* p = Find(conn); return p ? &p->decoder : nullptr; },
      [&](const Message& m) {
        Peer* p = Find(conn);
        if (!p || phase_ == kLanIdle) return false;
        if (p->seat == 0) {
          const auto* h = std::get_if<Handshake>(&m);
          if (!h) {
            Drop(conn);  // not one of ours
            return false;
          }
          // A foreign game or version, a game already dealt or a full table: no answer.
          if (h->Matches() && phase_ == kLanWaiting && guests_.size() < 3) Accept(*p, *h);
          return true;
        }
        HandleGuestMessage(*p, m);
        return Find(conn) != nullptr && phase_ != kLanIdle;
      });
  if (sound) return;
  Peer* p = Find(conn);
  if (!p) return;
  events_.Refused("bytes from a connection that break the protocol");
  if (p->seat == 0)
    Drop(conn);
  else
    LoseGuest(conn, true);
}

void LanHost::Drop(ConnId conn) {
  transport_.Close(conn);
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                [&](const Peer& q) { return q.conn == conn; }),
                 pending_.end());
}

void LanHost::OnClosed(ConnId conn) {
  Peer* p = Find(conn);
  if (!p) return;
  if (p->seat == 0) {
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [&](const Peer& q) { return q.conn == conn; }),
                   pending_.end());
    return;
  }
  LoseGuest(conn, false);
}

void LanHost::LoseGuest(ConnId conn, bool closeIt) {
  if (closeIt) transport_.Close(conn);
  // The lost guest's connection is gone: it must not be written to again.
  guests_.erase(std::remove_if(guests_.begin(), guests_.end(),
                               [&](const Peer& q) { return q.conn == conn; }),
                guests_.end());
  if (phase_ == kLanWaiting) {
    // A guest lost before the first deal: the others lose their seats too, and the table
    // gathers afresh.
    for (const Peer& g : guests_) transport_.Close(g.conn);
    guests_.clear();
    for (int local = 1; local <= 3; ++local) st_.SeatNames[local] = std::string(kComputerName);
    st_.LanExtraHumans = 0;
    events_.GuestsChanged(0, false);
    return;
  }
  if (phase_ != kLanPlaying) return;
  if (GameRunning()) {
    if (st_.LanExtraHumans >= 1)
      for (const Peer& g : guests_) transport_.Send(g.conn, Encode(Abort{}));
    InterruptLocally();
    guests_.clear();
    pending_.clear();
    phase_ = kLanIdle;
    transport_.StopListening();
    events_.ConnectionClosed();
    return;
  }
  // After the last deal the host stays at the result screen; no message.
  if (guests_.empty()) events_.ConnectionClosed();
}

void LanHost::Leave() {
  phase_ = kLanIdle;
  guests_.clear();
  pending_.clear();
  transport_.StopListening();
}

// ---- Guest ---------------------------------------------------------------------------

void LanGuest::StartJoining() {
  phase_ = kLanWaiting;
  open_ = false;
  firstDeck_ = true;
  connectFailed_ = true;  // until the host seats us, the wait dialog may say so
  decoder_ = Decoder{};
  st_.LanGame = true;
  st_.LanSeat = 2;
  st_.LanExtraHumans = 0;
}

void LanGuest::OnConnected() {
  open_ = true;
  if (phase_ == kLanWaiting)
    transport_.Send(kHostConn, EncodeHandshake(Utf8ToCp1251(st_.PlayerName)));
}

void LanGuest::OnConnectFailed() {
  open_ = false;
  connectFailed_ = true;
  transport_.Close(kHostConn);
  events_.ConnectFailed();
}

void LanGuest::SetNames(const SeatNames4& names) {
  for (int a = 1; a <= 4; ++a)
    st_.SeatNames[LocalSeatOfAbsolute(st_.LanSeat, a)] = Cp1251ToUtf8(names[a - 1]);
}

bool LanGuest::HandleHostMessage(const Message& m) {
  if (const auto* c = std::get_if<Chat>(&m)) {
    events_.ChatLine(c->from, Cp1251ToUtf8(c->text), true);
    return true;
  }
  if (std::holds_alternative<Abort>(m)) {
    const bool running = GameRunning() && phase_ == kLanSeated;
    transport_.Close(kHostConn);
    open_ = false;
    phase_ = kLanIdle;
    if (running) InterruptLocally();
    events_.ConnectionClosed();
    return true;
  }
  if (const auto* a = std::get_if<SeatAssignment>(&m)) {
    if (phase_ != kLanWaiting) return false;
    phase_ = kLanSeated;
    connectFailed_ = false;
    st_.LanSeat = static_cast<std::uint8_t>(a->seat);
    st_.LanExtraHumans = static_cast<std::uint8_t>(a->seat - 2);
    SetNames(a->names);
    events_.Seated(a->seat);
    if (!engine_.StartDeal(false, 2)) return false;  // no record to play for
    return true;
  }
  if (const auto* j = std::get_if<GuestJoined>(&m)) {
    if (phase_ != kLanSeated || !firstDeck_) return false;
    const bool fits = j->guests == 2 ? st_.LanSeat == 2 && st_.LanExtraHumans == 0
                                     : (st_.LanSeat == 2 || st_.LanSeat == 3) && st_.LanExtraHumans == 1;
    if (!fits) return false;
    st_.LanExtraHumans = static_cast<std::uint8_t>(j->guests - 1);
    SetNames(j->names);
    return true;
  }
  if (const auto* d = std::get_if<Deck>(&m)) {
    if (phase_ != kLanSeated || (firstDeck_ && st_.LanExtraHumans == 1)) return false;
    TTableState src;
    src.Deck = d->cards;
    src.DeckStrength = d->strengths;
    src.DeckPoints = d->points;
    if (!engine_.ReceiveDeck(src, d->shortGame)) return false;
    firstDeck_ = false;
    return true;
  }
  if (IsGameMessage(m) && phase_ == kLanSeated && !firstDeck_) return ApplyGameMessage(m, FromOf(m));
  return false;
}

void LanGuest::OnBytes(ConnId, std::string_view bytes) {
  if (!open_ || phase_ == kLanIdle) return;
  std::string why;
  const bool sound = Pump(
      bytes, [&]() -> Decoder* { return open_ && phase_ != kLanIdle ? &decoder_ : nullptr; },
      [&](const Message& m) {
        if (HandleHostMessage(m)) return open_ && phase_ != kLanIdle;
        why = std::string(KindName(m)) + " from the host does not fit";
        return false;
      });
  if (!sound) why = "bytes from the host break the protocol: " + decoder_.Error();
  if (!why.empty()) BreakOff(why);
}

void LanGuest::BreakOff(const std::string& why) {
  events_.Refused(why);
  const bool seated = phase_ == kLanSeated;
  const bool running = GameRunning();
  transport_.Close(kHostConn);
  open_ = false;
  phase_ = kLanIdle;
  if (seated && running) InterruptLocally();
  if (!seated) {
    connectFailed_ = true;
    events_.ConnectFailed();
  }
  events_.ConnectionClosed();
}

void LanGuest::OnClosed(ConnId) {
  if (!open_ && phase_ == kLanIdle) return;
  const int was = phase_;
  open_ = false;
  phase_ = kLanIdle;
  if (was == kLanWaiting) {
    connectFailed_ = true;
    events_.ConnectFailed();
  } else if (was == kLanSeated && GameRunning()) {
    InterruptLocally();
  }
  events_.ConnectionClosed();
}

void LanGuest::Leave() {
  if (open_) transport_.Close(kHostConn);
  open_ = false;
  phase_ = kLanIdle;
}

void LanGuest::SendAction(const NetAction& a) {
  if (!open_ || phase_ != kLanSeated || a.kind == NetKind::Deck) return;
  transport_.Send(kHostConn, Encode(WireOf(a)));
}

void LanGuest::SendChat(std::string_view utf8Text) {
  if (utf8Text.empty() || !open_ || phase_ != kLanSeated) return;
  const std::string bytes = Encode(Chat{st_.LanSeat, Utf8ToCp1251(utf8Text)});
  transport_.Send(kHostConn, bytes);
  const auto sent = DecodeOne(bytes);
  events_.ChatLine(st_.LanSeat, sent ? Cp1251ToUtf8(std::get<Chat>(*sent).text) : std::string(),
                   false);
}

}  // namespace belvane::lan
