// A copy at an online table: received frames and decks into the engine, own decisions out,
// the move clock, and the ways a table ends.
#include "net/table_session.h"

#include "engine/cp1251.h"

namespace belvane::table {

// The display sees the decision first; the session then frames it unless a received frame is being
// applied.
void TableEngineObserver::ActionToSend(const Action& a) {
  ForwardingObserver::ActionToSend(a);
  session_.SendAction(a);
}

// The display learns of the end before the session reports it.
void TableEngineObserver::GameOver() {
  ForwardingObserver::GameOver();
  session_.GameSummedUp();
}

OnlineTableSession::OnlineTableSession(TEngine& engine, const TTableState& st, TableTransport& transport,
                                       TableEvents& events)
    : engine_(engine), st_(st), transport_(transport), events_(events), observer_(*this) {}

// Resets every per-game field, including a fresh server decoder, before the engine is seated;
// link_ becomes kIntroduced at once, which the other entry points check.
void OnlineTableSession::Start(int seat) {
  seat_ = seat;
  link_ = LinkState::kIntroduced;
  outcome_ = TableOutcome::kPlaying;
  deals_ = 0;
  decoder_ = Decoder(From::kServer);
  StopClock();
  engine_.SeatOnline(seat);
}

// Reads the live state on each call, so the seat follows the engine without another Restart.
int OnlineTableSession::ClockSeat() const {
  switch (clock_) {
    case ClockFor::kNone: return 0;
    case ClockFor::kStarter: return st_.DealStarter;
    case ClockFor::kPlay:
      if (st_.Phase == Phase::Play || st_.Phase == Phase::ToBegin) return st_.SeatToPlay;
      // The trick or the deal is over: its winner collects or scores.
      return st_.TrickLeader;
    case ClockFor::kLeader: return st_.TrickLeader;
    case ClockFor::kFirstSeat: return LocalSeatOfAbsolute(seat_, 1);
  }
  return 0;
}

void OnlineTableSession::Restart(ClockFor why) {
  clock_ = why;
  clockTicks_ = kMoveClockTicks;
}

// Only local seat 4, treated here as this copy's own, beeps or times out; another seat's count
// just stops at 0.
void OnlineTableSession::OnSecond() {
  if (link_ != LinkState::kIntroduced || clock_ == ClockFor::kNone) return;
  if (clockTicks_ > 0) --clockTicks_;
  if (ClockSeat() != 4) return;
  // From a restart at 26, ticks 25 to 8 give the normal beep, 7 to 1 the hurry beep, and reaching
  // 0 sends the time-out.
  if (clockTicks_ > 0) {
    events_.ClockBeep(clockTicks_ <= kClockHurryTicks);
    return;
  }
  // The own clock ran out: the table is lost.
  Send(TimeOut{});
  Over(TableOutcome::kOwnTimeOut, seat_, false);
}

void OnlineTableSession::Send(const Body& b) {
  transport_.Send(Encode(Frame{b, seat_}));
}

// Card, Collect and Score hand the turn on and restart the clock; Continue and Trump leave it
// running.
void OnlineTableSession::SendAction(const Action& a) {
  if (applying_ || link_ != LinkState::kIntroduced) return;
  switch (a.kind) {
    case ActionKind::Continue: Send(Go{}); break;
    case ActionKind::Trump: Send(Trump{a.suit}); break;
    case ActionKind::Card:
      Send(Card{a.slot});
      Restart(ClockFor::kPlay);
      break;
    case ActionKind::Collect:
      Send(Collect{});
      Restart(ClockFor::kLeader);
      break;
    case ActionKind::Score:
      Send(Scored{});
      Restart(ClockFor::kFirstSeat);
      break;
    case ActionKind::NextDeal:
      Send(Next{});
      // Asked: the next deal is up to the others and the table.
      if (ClockSeat() == 4) StopClock();
      break;
    default: break;
  }
}

void OnlineTableSession::GameSummedUp() {
  if (link_ != LinkState::kIntroduced) return;
  StopClock();
  // The table's first seat reports the result; the server checks it against its own count.
  if (seat_ == 1) Send(ResultOf(st_.GameScore));
}

// The own line is decoded from the very bytes sent, so the window shows what survived conversion,
// or an empty line if decoding fails.
void OnlineTableSession::SendChat(std::string_view utf8Text) {
  if (utf8Text.empty() || link_ != LinkState::kIntroduced) return;
  const std::string bytes = Encode(Frame{Chat{Utf8ToCp1251(utf8Text)}, seat_});
  transport_.Send(bytes);
  const std::optional<Frame> sent = DecodeFrame(bytes, From::kCopy);
  events_.ChatLine(seat_, sent ? Cp1251ToUtf8(std::get<Chat>(sent->body).text) : std::string(), false);
}

// Closes from any state past kNone, but raises no TableOver and leaves outcome_ as it was.
void OnlineTableSession::Leave() {
  if (link_ == LinkState::kIntroduced) Send(table::Leave{});
  if (link_ != LinkState::kNone) transport_.Close();
  link_ = LinkState::kOver;
  StopClock();
}

// The callback returns whether the table is still on: false after a refused frame or after any
// message that ended it.
void OnlineTableSession::OnBytes(std::string_view bytes) {
  if (link_ != LinkState::kIntroduced) return;
  decoder_.Take(bytes, [this](ServerMessage& m) {
    if (const auto* d = std::get_if<Deck>(&m)) {
      HandleDeck(*d);
    } else {
      const Frame& f = std::get<Frame>(m);
      if (!HandleFrame(f)) {
        BreakOff(std::string(KindName(f.body)) + " of seat " + std::to_string(f.seat) + " does not fit the game");
        return false;
      }
    }
    return link_ == LinkState::kIntroduced;
  });
  // Checked only while the table is on, so an ending already reached gets no second refusal.
  if (link_ == LinkState::kIntroduced && decoder_.Broken()) BreakOff("the table's stream is broken: " + decoder_.Error());
}

// The first deck is passed with false, later ones with true; applying_ keeps decisions taken while
// dealing from going out.
void OnlineTableSession::HandleDeck(const Deck& d) {
  TTableState src;
  src.Deck = d.cards;
  src.DeckStrength = d.strengths;
  src.DeckPoints = d.points;
  const bool first = deals_ == 0;
  applying_ = true;
  const bool dealt = engine_.ReceiveTableDeck(src, !first);
  applying_ = false;
  if (!dealt) {
    BreakOff(first ? "the first deck cannot start the game" : "a deck while the deal runs");
    return;
  }
  ++deals_;
  Restart(ClockFor::kStarter);
  events_.DealArrived(first);
}

bool OnlineTableSession::HandleFrame(const Frame& f) {
  if (const auto* c = std::get_if<Chat>(&f.body)) {
    // Own lines are shown by SendChat, so a chat under this seat does not fit.
    if (f.seat == seat_) return false;
    events_.ChatLine(f.seat, Cp1251ToUtf8(c->text), true);
    return true;
  }
  if (std::holds_alternative<Ended>(f.body)) {
    Over(TableOutcome::kEnded, 0, true);
    return true;
  }
  if (std::holds_alternative<Left>(f.body)) {
    Over(TableOutcome::kPlayerLeft, f.seat, false);
    return true;
  }
  if (std::holds_alternative<TimeOut>(f.body)) {
    Over(TableOutcome::kPlayerTimeOut, f.seat, false);
    return true;
  }
  // A game message: another seat's decision, forwarded by the table after a deal is on.
  if (f.seat == seat_ || deals_ == 0) return false;
  const int local = LocalSeatOfAbsolute(seat_, f.seat);
  std::optional<Action> a;
  ClockFor next = ClockFor::kNone;
  if (std::holds_alternative<Go>(f.body)) a = Action::Of(ActionKind::Continue);
  if (const auto* t = std::get_if<Trump>(&f.body)) a = Action::TrumpOf(t->suit);
  if (const auto* c = std::get_if<Card>(&f.body)) {
    a = Action::CardAt(c->slot);
    next = ClockFor::kPlay;
  }
  if (std::holds_alternative<Collect>(f.body)) {
    a = Action::Of(ActionKind::Collect);
    next = ClockFor::kLeader;
  }
  if (std::holds_alternative<Scored>(f.body)) {
    a = Action::Of(ActionKind::Score);
    next = ClockFor::kFirstSeat;
  }
  // Refused when the body is no game kind or the engine does not name the sender for it; Apply may
  // still refuse, for example an illegal card.
  if (!a || engine_.ActingSeat(a->kind) != local) return false;
  applying_ = true;
  const bool ok = engine_.Apply(local, *a);
  applying_ = false;
  if (!ok) return false;
  if (next != ClockFor::kNone) Restart(next);
  return true;
}

// Only the first ending counts. Ended finishes the table in the engine; any other outcome breaks
// it off.
void OnlineTableSession::Over(TableOutcome outcome, int seat, bool keepOpen) {
  if (link_ != LinkState::kIntroduced) return;
  link_ = LinkState::kOver;
  outcome_ = outcome;
  StopClock();
  if (outcome == TableOutcome::kEnded)
    engine_.TableEnded();
  else
    engine_.BreakOffTable();
  if (!keepOpen) transport_.Close();
  events_.TableOver(outcome, seat);
}

// Stores and reports the reason, then ends as kLost with the connection closed.
void OnlineTableSession::BreakOff(const std::string& why) {
  lastRefusal_ = why;
  events_.Refused(why);
  Over(TableOutcome::kLost, 0, false);
}

// The connection is already gone, so it is not closed again.
void OnlineTableSession::OnClosed() {
  if (link_ != LinkState::kIntroduced) return;
  Over(TableOutcome::kLost, 0, true);
}

}  // namespace belvane::table
