// LAN host and guest state machines: joining, applying and passing on messages, breaking off.
#include "net/lan_session.h"

#include <algorithm>
#include <utility>

#include "engine/cp1251.h"

namespace belvane::lan {

namespace {

// Merges several lambdas into one visitor for std::visit.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// These are the five messages ActionOf turns into actions.
bool IsGameMessage(const Message& m) {
  return std::holds_alternative<Go>(m) || std::holds_alternative<Trump>(m) ||
         std::holds_alternative<Card>(m) || std::holds_alternative<Collect>(m) ||
         std::holds_alternative<Scored>(m);
}

// Returns the sender's seat for messages that carry one, and kRelayed for handshake, seat, joined,
// deck and abort.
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
  // Feeds at most kReadChunk (4096) bytes at a time and drains every whole message before the next
  // piece. The decoder therefore holds about a chunk plus one partial frame, well under
  // kMaxBuffered. Example: 10000 bytes go in at offsets 0, 4096 and 8192. Empty input runs the
  // loop once, feeding nothing and only draining.
  std::size_t at = 0;
  do {
    Decoder* d = decoder();
    if (!d) return true;
    d->Feed(bytes.substr(at, kReadChunk));
    for (;;) {
      // The decoder is fetched again after each apply, because apply may have removed its owner
      // and left the old pointer dangling.
      d = decoder();
      if (!d) return true;
      std::optional<Message> m = d->Next();
      if (!m) {
        if (d->Broken()) return false;
        break;
      }
      // Stopping drops the unread bytes and still counts as sound; apply has already dealt with
      // the connection.
      if (!apply(*m)) return true;
    }
    at += kReadChunk;
  } while (at < bytes.size());
  return true;
}

}  // namespace

void LanEngineObserver::DeckToSend() {
  // The wrapped observer hears the event first, then the session sends it.
  ForwardingObserver::DeckToSend();
  session_.SendDeck();
}

void LanEngineObserver::ActionToSend(const Action& a) {
  ForwardingObserver::ActionToSend(a);
  session_.SendAction(a);
}

LanSession::LanSession(TEngine& engine, const TTableState& st, LanTransport& transport, LanEvents& events)
    : engine_(engine), st_(st), transport_(transport), events_(events), observer_(*this) {}

// Gives the absolute seat whose message decides an action. For computer-controlled seats that is
// the host (seat 1), except for trump; otherwise it is the acting seat's absolute seat.
int LanSession::DeciderOf(ActionKind kind) const {
  // A computer seat's decisions are the host's; trump is never a computer seat's message.
  const int seat = engine_.ActingSeat(kind);
  const Control c = engine_.ControlOf(seat);
  if (kind != ActionKind::Trump && (c == Control::Computer || c == Control::RemoteComputer)) return 1;
  return AbsoluteOf(seat);
}

bool LanSession::ApplyGameMessage(const Message& m, int from) {
  const std::optional<Action> a = ActionOf(m);
  if (!a) return false;
  const int decider = DeciderOf(a->kind);
  // Refuses an action that this copy decides itself, or one whose named sender is not the decider.
  // A relayed "#" skips the sender check, because the host hides who sent it.
  if (decider == st_.LanSeat || (from != kRelayed && from != decider)) {
    events_.Refused(std::string(KindName(m)) + ": not the sender's decision");
    return false;
  }
  const bool ok = engine_.Apply(engine_.ActingSeat(a->kind), *a);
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
  // Draining with empty bytes handles the now-ended line like any other message.
  OnBytes(conn, {});
}

void LanSession::InterruptLocally() {
  engine_.CloseTable();
  events_.GameInterrupted();
}

Deck LanSession::DeckMessage() const {
  Deck d;
  d.cards = st_.Deck;
  d.strengths = st_.DeckStrength;
  d.points = st_.DeckPoints;
  d.shortGame = st_.ShortGame;
  return d;
}

// ---- Host ----------------------------------------------------------------------------

void LanHost::StartHosting() {
  // The host is absolute seat 1 with no extra humans. Local seats 1..3 carry the computer name
  // until guests arrive. Seat 4 gets the player's name, cut to four Windows-1251 bytes so it
  // matches what guests will see.
  pending_.clear();
  guests_.clear();
  phase_ = LanPhase::Waiting;
  engine_.SeatLan(1, 0);
  for (int local = 1; local <= 3; ++local) engine_.SetSeatName(local, std::string(kComputerName));
  engine_.SetSeatName(4, Cp1251ToUtf8(FourByteName(Utf8ToCp1251(st_.PlayerName))));
}

LanHost::Peer* LanHost::Find(ConnId conn) {
  // Searches pending connections, then seated guests. The pointer is valid only until either
  // vector changes.
  for (auto* list : {&pending_, &guests_})
    for (Peer& p : *list)
      if (p.conn == conn) return &p;
  return nullptr;
}

void LanHost::OnConnected(ConnId conn) {
  // Only while guests are wanted; later connections get no answer but a close.
  if (phase_ != LanPhase::Waiting || guests_.size() == 3) {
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
  // A peer still at seat 0 has not been accepted and is dropped; seated guests are left alone.
  if (p && p->seat == 0) Drop(conn);
}

Decoder* LanHost::DecoderOf(ConnId conn) {
  Peer* p = Find(conn);
  return p ? &p->decoder : nullptr;
}

SeatNames4 LanHost::AbsoluteNames() const {
  SeatNames4 names;
  // Lists the host's local seat names in absolute seat order, as the wire messages need.
  for (int a = 1; a <= 4; ++a)
    names[a - 1] = FourByteName(Utf8ToCp1251(st_.SeatNames[LocalSeatOfAbsolute(1, a)]));
  return names;
}

void LanHost::Accept(Peer& p, const Handshake& h) {
  // p refers into pending_, so its conn is copied and the peer moved out before the erase
  // invalidates p.
  const ConnId conn = p.conn;
  Peer moved = std::move(p);
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                [&](const Peer& q) { return q.conn == conn; }),
                 pending_.end());
  // Seats are given in join order: the first guest gets 2, the second 3, the third 4.
  moved.seat = static_cast<int>(guests_.size()) + 2;
  guests_.push_back(std::move(moved));
  const int seat = guests_.back().seat;
  engine_.SetSeatName(LocalSeatOfAbsolute(1, seat), Cp1251ToUtf8(h.name));
  engine_.SeatLan(1, static_cast<std::uint8_t>(guests_.size() - 1));
  const SeatNames4 names = AbsoluteNames();
  transport_.Send(conn, Encode(SeatAssignment{seat, names}));
  // Earlier guests learn of the newcomer: seat 2 hears "connect3+" when seat 3 joins, and seats 2
  // and 3 hear "connect4+" when seat 4 joins.
  if (seat == 3) transport_.Send(guests_[0].conn, Encode(GuestJoined{2, names}));
  if (seat == 4) {
    transport_.Send(guests_[1].conn, Encode(GuestJoined{3, names}));
    transport_.Send(guests_[0].conn, Encode(GuestJoined{3, names}));
  }
  events_.GuestsChanged(Guests(), MayStart());
}

bool LanHost::StartGame() {
  if (!MayStart()) return false;
  engine_.SeatLan(1, static_cast<std::uint8_t>(Guests() - 1));
  for (Peer& p : pending_) transport_.Close(p.conn);
  pending_.clear();
  // The phase is set before StartDeal because SendDeck and SendAction do nothing unless the host
  // is Playing. It is restored if the deal fails.
  phase_ = LanPhase::Playing;  // handshakes are ignored from now on; the deck goes out in StartDeal
  if (!engine_.StartDeal(false, 2)) {
    phase_ = LanPhase::Waiting;
    return false;
  }
  return true;
}

void LanHost::Relay(const Message& m, int origin) {
  const std::string bytes = Encode(m);
  // Origin 1 (the host) reaches every guest; a guest's own seat is skipped, so it never gets its
  // own message back.
  for (const Peer& g : guests_)
    if (g.seat != origin) transport_.Send(g.conn, bytes);
}

void LanHost::SendDeck() {
  if (phase_ != LanPhase::Playing) return;
  Relay(DeckMessage(), 1);
}

void LanHost::SendAction(const Action& a) {
  if (phase_ != LanPhase::Playing) return;
  if (const std::optional<Message> m = MessageOf(a, st_.LanSeat)) Relay(*m, 1);
}

void LanHost::SendChat(std::string_view utf8Text) {
  if (utf8Text.empty() || guests_.empty()) return;
  const std::string wire = Encode(Chat{1, Utf8ToCp1251(utf8Text)});
  for (const Peer& g : guests_) transport_.Send(g.conn, wire);
  // The local echo is taken from the wire bytes, minus "s", the seat digit and the line feed, so
  // the host sees the text cut and cleaned exactly as guests receive it.
  events_.ChatLine(1, Cp1251ToUtf8(wire.substr(2, wire.size() - 3)), false);
}

void LanHost::HandleGuestMessage(Peer& p, const Message& m) {
  const int seat = p.seat;
  if (std::holds_alternative<Abort>(m)) return;  // only the host breaks games off
  // Chat is accepted in any phase, but only under the guest's own seat.
  if (std::holds_alternative<Chat>(m) && FromOf(m) == seat) {
    Relay(m, seat);
    events_.ChatLine(seat, Cp1251ToUtf8(std::get<Chat>(m).text), true);
    return;
  }
  if (IsGameMessage(m) && phase_ == LanPhase::Playing && FromOf(m) == seat) {
    if (!ApplyGameMessage(m, seat)) {
      LoseGuest(p.conn, true);
      return;
    }
    // Go and trump are passed on with "#", hiding the sender; cards, collect and scored keep their
    // seat.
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
  // Anything else is refused and costs the guest its seat: a second handshake, host-only messages,
  // a wrong seat, or a game message outside play.
  events_.Refused(std::string(KindName(m)) + " from the guest at seat " + std::to_string(seat) +
                  " does not fit");
  LoseGuest(p.conn, true);
}

void LanHost::OnBytes(ConnId conn, std::string_view bytes) {
  if (phase_ == LanPhase::Idle) return;
  const bool sound = Pump(
      bytes, [&]() -> Decoder* { Peer* p = Find(conn); return p ? &p->decoder : nullptr; },
      [&](const Message& m) {
        // The peer is looked up again for each message, since an earlier message may have dropped
        // it or moved it from pending_ to guests_.
        Peer* p = Find(conn);
        if (!p || phase_ == LanPhase::Idle) return false;
        if (p->seat == 0) {
          const auto* h = std::get_if<Handshake>(&m);
          if (!h) {
            Drop(conn);  // not one of ours
            return false;
          }
          // A foreign game or version, a game already dealt or a full table: no answer.
          if (h->Matches() && phase_ == LanPhase::Waiting && guests_.size() < 3) Accept(*p, *h);
          return true;
        }
        HandleGuestMessage(*p, m);
        // Pumping continues only while this connection still exists and the host has not gone
        // idle.
        return Find(conn) != nullptr && phase_ != LanPhase::Idle;
      });
  if (sound) return;
  Peer* p = Find(conn);
  if (!p) return;
  events_.Refused("bytes from a connection that break the protocol");
  // A broken stream from a pending peer just drops it; from a seated guest it loses the guest.
  if (p->seat == 0)
    Drop(conn);
  else
    LoseGuest(conn, true);
}

void LanHost::Drop(ConnId conn) {
  // Touches only pending_; seated guests leave through LoseGuest.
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
  // The transport has already closed this connection, so it is not closed again.
  LoseGuest(conn, false);
}

void LanHost::LoseGuest(ConnId conn, bool closeIt) {
  if (closeIt) transport_.Close(conn);
  // The lost guest's connection is gone: it must not be written to again.
  guests_.erase(std::remove_if(guests_.begin(), guests_.end(),
                               [&](const Peer& q) { return q.conn == conn; }),
                guests_.end());
  if (phase_ == LanPhase::Waiting) {
    // A guest lost before the first deal: the others lose their seats too, and the table
    // gathers afresh.
    for (const Peer& g : guests_) transport_.Close(g.conn);
    guests_.clear();
    for (int local = 1; local <= 3; ++local) engine_.SetSeatName(local, std::string(kComputerName));
    engine_.SeatLan(1, 0);
    events_.GuestsChanged(0, false);
    return;
  }
  if (phase_ != LanPhase::Playing) return;
  if (GameRunning()) {
    // Abort goes to the remaining guests only when the engine counts at least one extra human. The
    // host then closes its table, goes idle and stops listening.
    if (st_.LanExtraHumans >= 1)
      for (const Peer& g : guests_) transport_.Send(g.conn, Encode(Abort{}));
    InterruptLocally();
    guests_.clear();
    pending_.clear();
    phase_ = LanPhase::Idle;
    transport_.StopListening();
    events_.ConnectionClosed();
    return;
  }
  // After the last deal the host stays at the result screen; no message.
  if (guests_.empty()) events_.ConnectionClosed();
}

void LanHost::Leave() {
  // Leaving sends no Abort and raises no event.
  phase_ = LanPhase::Idle;
  guests_.clear();
  pending_.clear();
  transport_.StopListening();
}

// ---- Guest ---------------------------------------------------------------------------

void LanGuest::StartJoining() {
  phase_ = LanPhase::Waiting;
  open_ = false;
  firstDeck_ = true;
  connectFailed_ = true;  // until the host seats us, the wait dialog may say so
  // A fresh decoder drops any bytes left over from an earlier connection.
  decoder_ = Decoder{};
  engine_.SeatLan(2, 0);
}

void LanGuest::OnConnected() {
  open_ = true;
  // The handshake is sent only while waiting to be seated.
  if (phase_ == LanPhase::Waiting)
    transport_.Send(kHostConn, EncodeHandshake(Utf8ToCp1251(st_.PlayerName)));
}

void LanGuest::OnConnectFailed() {
  open_ = false;
  connectFailed_ = true;
  transport_.Close(kHostConn);
  events_.ConnectFailed();
}

void LanGuest::SetNames(const SeatNames4& names) {
  // Names arrive in absolute order and are placed at local seats relative to this copy's own seat.
  for (int a = 1; a <= 4; ++a)
    engine_.SetSeatName(LocalSeatOfAbsolute(st_.LanSeat, a), Cp1251ToUtf8(names[a - 1]));
}

// Returns false for a message that does not fit; OnBytes then breaks off.
bool LanGuest::HandleHostMessage(const Message& m) {
  if (const auto* c = std::get_if<Chat>(&m)) {
    events_.ChatLine(c->from, Cp1251ToUtf8(c->text), true);
    return true;
  }
  if (std::holds_alternative<Abort>(m)) {
    const bool running = GameRunning() && phase_ == LanPhase::Seated;
    transport_.Close(kHostConn);
    open_ = false;
    phase_ = LanPhase::Idle;
    if (running) InterruptLocally();
    events_.ConnectionClosed();
    return true;
  }
  if (const auto* a = std::get_if<SeatAssignment>(&m)) {
    // A seat assignment is taken once, while waiting; the guest then starts its deal as seat 2
    // onward.
    if (phase_ != LanPhase::Waiting) return false;
    phase_ = LanPhase::Seated;
    connectFailed_ = false;
    engine_.SeatLan(static_cast<std::uint8_t>(a->seat), static_cast<std::uint8_t>(a->seat - 2));
    SetNames(a->names);
    events_.Seated(a->seat);
    if (!engine_.StartDeal(false, 2)) return false;  // no record to play for
    return true;
  }
  if (const auto* j = std::get_if<GuestJoined>(&m)) {
    if (phase_ != LanPhase::Seated || !firstDeck_) return false;
    // "connect3+" fits only seat 2 with no extra humans yet; "connect4+" fits seat 2 or 3 with
    // exactly one.
    const bool fits = j->guests == 2 ? st_.LanSeat == 2 && st_.LanExtraHumans == 0
                                     : (st_.LanSeat == 2 || st_.LanSeat == 3) && st_.LanExtraHumans == 1;
    if (!fits) return false;
    engine_.SeatLan(st_.LanSeat, static_cast<std::uint8_t>(j->guests - 1));
    SetNames(j->names);
    return true;
  }
  if (const auto* d = std::get_if<Deck>(&m)) {
    // A deck is also refused while the first deck is due and the engine counts exactly one extra
    // human.
    if (phase_ != LanPhase::Seated || (firstDeck_ && st_.LanExtraHumans == 1)) return false;
    // Only the deck fields of this state are filled for ReceiveDeck.
    TTableState src;
    src.Deck = d->cards;
    src.DeckStrength = d->strengths;
    src.DeckPoints = d->points;
    if (!engine_.ReceiveDeck(src, d->shortGame)) return false;
    firstDeck_ = false;
    return true;
  }
  // Game messages count only once the first deck has arrived.
  if (IsGameMessage(m) && phase_ == LanPhase::Seated && !firstDeck_) return ApplyGameMessage(m, FromOf(m));
  return false;
}

void LanGuest::OnBytes(ConnId, std::string_view bytes) {
  if (!open_ || phase_ == LanPhase::Idle) return;
  std::string why;
  const bool sound = Pump(
      bytes, [&]() -> Decoder* { return open_ && phase_ != LanPhase::Idle ? &decoder_ : nullptr; },
      [&](const Message& m) {
        // Pumping continues only while the connection is open and the guest is not idle. A message
        // that does not fit stops it with its reason.
        if (HandleHostMessage(m)) return open_ && phase_ != LanPhase::Idle;
        why = std::string(KindName(m)) + " from the host does not fit";
        return false;
      });
  // A broken stream replaces any reason with the decoder's error.
  if (!sound) why = "bytes from the host break the protocol: " + decoder_.Error();
  if (!why.empty()) BreakOff(why);
}

void LanGuest::BreakOff(const std::string& why) {
  events_.Refused(why);
  const bool seated = phase_ == LanPhase::Seated;
  const bool running = GameRunning();
  transport_.Close(kHostConn);
  open_ = false;
  phase_ = LanPhase::Idle;
  // Only a seated guest with a running game closes its table. A guest not yet seated reports a
  // failed connection as well.
  if (seated && running) InterruptLocally();
  if (!seated) {
    connectFailed_ = true;
    events_.ConnectFailed();
  }
  events_.ConnectionClosed();
}

void LanGuest::OnClosed(ConnId) {
  // Does nothing after Leave or BreakOff, so a close arriving later raises no second event.
  if (!open_ && phase_ == LanPhase::Idle) return;
  const LanPhase was = phase_;
  open_ = false;
  phase_ = LanPhase::Idle;
  if (was == LanPhase::Waiting) {
    connectFailed_ = true;
    events_.ConnectFailed();
  } else if (was == LanPhase::Seated && GameRunning()) {
    InterruptLocally();
  }
  events_.ConnectionClosed();
}

void LanGuest::Leave() {
  // Leaving raises no event.
  if (open_) transport_.Close(kHostConn);
  open_ = false;
  phase_ = LanPhase::Idle;
}

void LanGuest::SendAction(const Action& a) {
  // Actions are sent only while seated on an open connection, under this copy's own seat.
  if (!open_ || phase_ != LanPhase::Seated) return;
  if (const std::optional<Message> m = MessageOf(a, st_.LanSeat)) transport_.Send(kHostConn, Encode(*m));
}

void LanGuest::SendChat(std::string_view utf8Text) {
  if (utf8Text.empty() || !open_ || phase_ != LanPhase::Seated) return;
  const std::string bytes = Encode(Chat{st_.LanSeat, Utf8ToCp1251(utf8Text)});
  transport_.Send(kHostConn, bytes);
  // The local echo is decoded from the bytes actually sent, so it shows the cut and cleaned text,
  // or an empty string if they do not decode.
  const auto sent = DecodeOne(bytes);
  events_.ChatLine(st_.LanSeat, sent ? Cp1251ToUtf8(std::get<Chat>(*sent).text) : std::string(),
                   false);
}

}  // namespace belvane::lan
