// LAN host and guest: the state machines that join copies into one game, feed received
// messages to the engine, pass them on and send the engine's own actions. Plain C++; the
// sockets live behind LanTransport (a Qt one for the program, an in-process one for tests).
//
// Every received message is checked before it reaches the engine: it must fit the stage
// (joining or playing), come from the copy whose turn it is to make that decision, and be
// accepted by the engine. A message that fails any check means the sender is out of step or
// hostile: the game is broken off for every copy with the interrupted-game message, exactly
// as when a connection is lost, and the state is left as it was before the message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/observer.h"
#include "net/lan_codec.h"

namespace belvane::lan {

using ConnId = int;

// The sockets as the session sees them. Sending never blocks and never calls back into the
// session; closing one connection does not report it closed again.
class LanTransport {
 public:
  virtual ~LanTransport() = default;
  virtual void Send(ConnId conn, std::string_view bytes) = 0;
  // Closes one connection once what was sent on it has gone out.
  virtual void Close(ConnId conn) = 0;
  // Host: stop accepting connections and close every guest connection.
  virtual void StopListening() {}
};

// What the session tells the window (wait dialog, chat line, interrupted-game message).
class LanEvents {
 public:
  virtual ~LanEvents() = default;
  // Host: accepted guests changed (1..3); "Ok" may start the game with one or three guests.
  virtual void GuestsChanged(int /*guests*/, bool /*mayStart*/) {}
  // Guest: the seat assignment arrived; the welcome and wait dialogs close. The session then
  // starts the game itself (StartDeal(false, 2)), which waits for the host's first deck.
  virtual void Seated(int /*lanSeat*/) {}
  // Guest: the host could not be reached or closed before seating us.
  virtual void ConnectFailed() {}
  // A chat line to show in the colour of the seat digit; `received` plays "WToMenK".
  virtual void ChatLine(int /*seatDigit*/, const std::string& /*utf8Text*/, bool /*received*/) {}
  // The game was broken off: show "One of player has interrupted game!" and go to the menu.
  virtual void GameInterrupted() {}
  // The connection to the host, or the last guest connection, closed: disable the chat.
  virtual void ConnectionClosed() {}
  // A message was refused (for logs and tests); `why` is plain text.
  virtual void Refused(const std::string& /*why*/) {}
};

// The engine's observer for a LAN copy: passes every hook on to the display and turns the
// engine's deck and actions into wire messages.
class LanSession;
class LanEngineObserver final : public ForwardingObserver {
 public:
  explicit LanEngineObserver(LanSession& session) : session_(session) {}
  void DeckToSend() override;
  void ActionToSend(const Action& a) override;

 private:
  LanSession& session_;
};

// The LanPhase of a copy.
enum class LanPhase : std::uint8_t {
  Idle = 0,     // no LAN game
  Waiting = 1,  // host: accepting guests; guest: joining
  Seated = 2,   // guest: seat assigned
  Playing = 3,  // host: first deck sent
};

// What both sides share: the engine, the state, the transport and the checks of a game
// message against whose decision it is.
class LanSession {
 public:
  LanSession(TEngine& engine, const TTableState& st, LanTransport& transport, LanEvents& events);
  virtual ~LanSession() = default;
  LanSession(const LanSession&) = delete;
  LanSession& operator=(const LanSession&) = delete;

  // Install this as the engine's observer; `display` gets every hook as well.
  TableObserver& EngineObserver() { return observer_; }
  void SetDisplay(TableObserver* display) { observer_.SetNext(display); }

  lan::LanPhase CurrentPhase() const { return phase_; }
  // A chat line typed here (UTF-8); empty text does nothing.
  virtual void SendChat(std::string_view utf8Text) = 0;
  // Bytes and closing of a connection, as the transport reports them.
  virtual void OnBytes(ConnId conn, std::string_view bytes) = 0;
  virtual void OnClosed(ConnId conn) = 0;
  // True when a chat line from `conn` waits for its line feed; the transport then calls
  // EndOpenChat after kChatWaitMs, which ends the line with what has arrived and goes on.
  bool ChatOpen(ConnId conn);
  void EndOpenChat(ConnId conn);
  // The player leaves the table or the wait dialog ("Cancel", end of game): close everything.
  virtual void Leave() = 0;

  // Called by the observer for the host's deck and each action the engine decided here.
  virtual void SendDeck() {}
  virtual void SendAction(const Action& a) = 0;

 protected:
  // Applies a game message from absolute seat `from` (kRelayed when the host hid it); false,
  // with the state unchanged, when the message does not fit the state or its sender.
  bool ApplyGameMessage(const Message& m, int from);
  virtual Decoder* DecoderOf(ConnId conn) = 0;
  // True when the game is on the table and not over: losing a copy now interrupts it.
  bool GameRunning() const { return st_.TableActive && st_.Phase != belvane::Phase::GameOver; }
  void InterruptLocally();
  Deck DeckMessage() const;

  TEngine& engine_;
  const TTableState& st_;
  LanTransport& transport_;
  LanEvents& events_;
  LanEngineObserver observer_;
  lan::LanPhase phase_ = LanPhase::Idle;

 private:
  // The absolute seat whose copy decides the next continue, trump, card, collect or score.
  int DeciderOf(ActionKind kind) const;
  int AbsoluteOf(int local) const { return AbsoluteSeatOfLocal(st_.LanSeat, local); }
};

// Connections that have not sent their handshake yet: at most kMaxPending (the oldest gives
// way to a new one), each for at most kHandshakeWaitMs (the transport calls HandshakeDue).
inline constexpr std::size_t kMaxPending = 8;
inline constexpr int kHandshakeWaitMs = 5000;

class LanHost final : public LanSession {
 public:
  using LanSession::LanSession;

  // Starts accepting guests (the transport listens). LanSeat 1; the host's name is the first
  // four characters of PlayerName.
  void StartHosting();
  // A new connection; it becomes a guest by a sound handshake while guests are wanted.
  void OnConnected(ConnId conn);
  // kHandshakeWaitMs after `conn` connected: closed if it has not become a guest.
  void HandshakeDue(ConnId conn);
  int Pending() const { return static_cast<int>(pending_.size()); }
  // "Ok" of the wait dialog: with one or three guests, StartDeal(false, 2) deals the first
  // deal and its deck goes to every guest. False (still gathering) otherwise.
  bool StartGame();
  int Guests() const { return static_cast<int>(guests_.size()); }
  bool MayStart() const { return phase_ == LanPhase::Waiting && (Guests() == 1 || Guests() == 3); }

  void SendChat(std::string_view utf8Text) override;
  void OnBytes(ConnId conn, std::string_view bytes) override;
  void OnClosed(ConnId conn) override;
  void Leave() override;
  void SendDeck() override;
  void SendAction(const Action& a) override;

 private:
  Decoder* DecoderOf(ConnId conn) override;
  struct Peer {
    ConnId conn = -1;
    int seat = 0;  // absolute seat 2..4 once accepted, 0 before the handshake
    Decoder decoder;
  };
  Peer* Find(ConnId conn);
  void Accept(Peer& p, const Handshake& h);
  void HandleGuestMessage(Peer& p, const Message& m);
  // Sends to every guest but the one at absolute seat `origin` (1: to every guest).
  void Relay(const Message& m, int origin);
  // Closes a connection that never became a guest.
  void Drop(ConnId conn);
  // A guest is lost (closeIt false) or out of step (closeIt true): a running game ends for
  // everybody; while gathering, the table gathers afresh; after the last deal it just goes.
  void LoseGuest(ConnId conn, bool closeIt);
  SeatNames4 AbsoluteNames() const;

  std::vector<Peer> pending_;  // connected, no sound handshake yet
  std::vector<Peer> guests_;   // in order of joining: guest at absolute seat s is index s - 2
};

class LanGuest final : public LanSession {
 public:
  using LanSession::LanSession;

  // Starts joining: the transport connects; LanSeat 2 until the assignment.
  void StartJoining();
  // The connection to the host is open and writable: the handshake goes out.
  void OnConnected();
  // The connection could not be opened.
  void OnConnectFailed();
  bool ConnectFailed() const { return connectFailed_; }

  void SendChat(std::string_view utf8Text) override;
  void OnBytes(ConnId conn, std::string_view bytes) override;
  void OnClosed(ConnId conn) override;
  void Leave() override;
  void SendAction(const Action& a) override;

  static constexpr ConnId kHostConn = 0;

 private:
  Decoder* DecoderOf(ConnId) override { return open_ && phase_ != LanPhase::Idle ? &decoder_ : nullptr; }
  bool HandleHostMessage(const Message& m);
  void SetNames(const SeatNames4& names);
  // The host is out of step or hostile: leave, and the host ends the game for the others.
  void BreakOff(const std::string& why);

  Decoder decoder_;
  bool open_ = false;
  bool firstDeck_ = true;  // LanFirstDeal: no deck of this game has arrived yet
  bool connectFailed_ = false;
};

}  // namespace belvane::lan
