// One online table on the server: seats, deal, replay through the engine, clock and end.
#include "net/table_referee.h"

#include <algorithm>

#include "engine/game_score.h"

namespace belvane::table {
namespace {

// Merges several lambdas into one visitor, so that std::visit in Apply can pick the handler by the
// body's type.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// The deduction guide lets `Overloaded{...}` take its base types from the lambdas given, with no
// template arguments written out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// These five bodies are the ones the engine replays. Connect, chat, leave, next, result and
// time-out are handled by the referee itself, and Apply refuses them.
bool IsGame(const Body& b) {
  return std::holds_alternative<Go>(b) || std::holds_alternative<Trump>(b) ||
         std::holds_alternative<Card>(b) || std::holds_alternative<Collect>(b) ||
         std::holds_alternative<Scored>(b);
}

}  // namespace

// Copies the cards, strengths and points of the deal the engine just made. shortGame is set, but
// the deck's bytes do not carry it.
Deck OnlineDeckOf(const TTableState& st) {
  Deck d;
  d.shortGame = true;
  d.cards = st.Deck;
  d.strengths = st.DeckStrength;
  d.points = st.DeckPoints;
  return d;
}

// The computer player becomes the engine's chooser. The seed source is replaced only when one is
// given; otherwise the engine keeps its own.
TableMirror::TableMirror(std::uint32_t (*seed)()) : engine_(st_) {
  engine_.SetChooser(&ai_);
  if (seed) engine_.SetSeedSource(seed);
  engine_.SeatTableServer();
}

void TableMirror::SetPermutation(std::function<void(std::array<int, 24>&)> f) {
  engine_.SetPermutationSource(std::move(f));
}

// Seats the engine as the table server again before the deal, so that a new game starts from the
// server's seating.
bool TableMirror::DealOwn() {
  engine_.SeatTableServer();
  return engine_.StartDeal(false, 2);
}

// A deck that is not sound is refused before any state is touched. A continuing deal needs an
// active table waiting in NextDeal; a first deal needs a table that is not active. Only the deck's
// three arrays go to the engine.
bool TableMirror::DealReceived(const Deck& deck, bool continueGame) {
  if (!lan::DeckIsSound(deck)) return false;
  if (continueGame ? !st_.TableActive || st_.Phase != Phase::NextDeal : st_.TableActive) return false;
  if (!continueGame) engine_.SeatTableServer();
  TTableState dealt;
  dealt.Deck = deck.cards;
  dealt.DeckStrength = deck.strengths;
  dealt.DeckPoints = deck.points;
  return engine_.StartDealWithDeck(dealt, continueGame);
}

// Turns the engine's local acting seat into an absolute one. In play, once TrickPos passes 4, no
// seat is asked to play and the result is 0.
int TableMirror::Decider() const {
  if (!st_.TableActive) return 0;
  switch (st_.Phase) {
    case Phase::Trump: return Absolute(engine_.ActingSeat(ActionKind::Continue));
    case Phase::ToBegin:
    case Phase::Play: return st_.TrickPos <= 4 ? Absolute(st_.SeatToPlay) : 0;
    case Phase::TrickDone: return Absolute(engine_.ActingSeat(ActionKind::Collect));
    case Phase::DealOver: return Absolute(engine_.ActingSeat(ActionKind::Score));
    case Phase::NextDeal: return Absolute(engine_.ActingSeat(ActionKind::NextDeal));
    case Phase::GameOver: return Absolute(engine_.ActingSeat(ActionKind::SumUp));
    default: return 0;
  }
}

// The checks come before any translation, so a wrong seat, a seat out of turn or a body that is no
// game message returns false. The catch-all lambda is there because std::visit needs a handler for
// every alternative.
bool TableMirror::Apply(int seat, const Body& b) {
  if (seat < 1 || seat > 4 || Decider() != seat || !IsGame(b)) return false;
  const int local = Local(seat);
  return std::visit(
      Overloaded{
          [&](const Go&) { return engine_.Apply(local, Action::Of(ActionKind::Continue)); },
          [&](const Trump& t) { return engine_.Apply(local, Action::TrumpOf(t.suit)); },
          [&](const Card& c) { return engine_.Apply(local, Action::CardAt(c.slot)); },
          [&](const Collect&) { return engine_.Apply(local, Action::Of(ActionKind::Collect)); },
          [&](const Scored&) { return engine_.Apply(local, Action::Of(ActionKind::Score)); },
          [&](const auto&) { return false; }},
      b);
}

// Only the deciding seat may ask; the engine deals the next deal as that seat's NextDeal action.
bool TableMirror::DealNext(int seat) {
  if (seat < 1 || seat > 4 || Decider() != seat) return false;
  return engine_.Apply(Local(seat), Action::Of(ActionKind::NextDeal));
}

// Decides for the deciding seat, so Decider must not be 0 when this is called.
Body TableMirror::ComputerAction() {
  const int local = Local(Decider());
  switch (st_.Phase) {
    case Phase::Trump: {
      // Once a trump suit is set, the trump phase only needs a continue.
      if (st_.TrumpSuit != kNoSuit) return Go{};
      // The trump choice sees only hand slots 1 to 3, the first packet.
      const TCardCode hand[3] = {st_.HandCards[local][1], st_.HandCards[local][2],
                                 st_.HandCards[local][3]};
      return Trump{ComputerTrump(hand)};
    }
    case Phase::ToBegin:
    case Phase::Play: {
      int slot = ai_.ChooseSlot(st_);
      // A slot from the computer player that is out of range or illegal is replaced by the first
      // slot that holds a card and is legal. If there is none, the slot stays 0.
      if (slot < 1 || slot > st_.HandCount[local] || IsIllegalFor(st_, local, slot)) {
        slot = 0;
        for (int k = 1; k <= st_.HandCount[local] && slot == 0; ++k)
          if (!st_.HandCards[local][k].Empty() && !IsIllegalFor(st_, local, k)) slot = k;
      }
      return Card{slot};
    }
    case Phase::TrickDone: return Collect{};
    case Phase::DealOver: return Scored{};
    case Phase::GameOver: return GameResult();
    default: return Next{};
  }
}

// The difference between team 2's and team 1's game points becomes seat 1's score, and ResultOf
// gives seat 1 and its partner that score and the other two its negative.
Result TableMirror::GameResult() const {
  // Absolute seats 1 and 2 are the engine's team 2.
  return ResultOf(GameScoreFor(st_.GamePoints[2] - st_.GamePoints[1], true));
}

Result TableMirror::LeaverResult(int leaver) const {
  const int leaverTeam = TeamOf(Local(leaver));
  // The leaver's side is scored as if it lost by its missing distance to 8, kept within 1..8.
  // Example: a leaving side with 5 game points gives d = 3; with 0 it gives 8.
  const int d = std::clamp(8 - static_cast<int>(st_.GamePoints[leaverTeam]), 1, 8);
  const int score = GameScoreFor(d, true);
  // The score is negated when the leaver's team is team 2, which holds absolute seats 1 and 2, so
  // seat 1's side gets the loss.
  return ResultOf(leaverTeam == 2 ? -score : score);
}

TableReferee::TableReferee(RefereeOutput& out, RefereeOptions options)
    : out_(out), options_(std::move(options)), game_(options_.seed) {
  if (options_.permutation) game_.SetPermutation(options_.permutation);
  for (Seat& s : seats_) s.decoder = std::make_unique<Decoder>(From::kCopy);
}

// A fresh Seat clears the wait and chat counters, and its new decoder drops any bytes left by an
// earlier connection on that seat.
bool TableReferee::Open(int seat) {
  if (seat < 1 || seat > 4 || over_) return false;
  Seat& s = seats_[seat - 1];
  if (playing_ || s.state != SeatState::kEmpty || s.computer) return false;
  s = Seat{};
  s.state = SeatState::kOpen;
  s.decoder = std::make_unique<Decoder>(From::kCopy);
  return true;
}

// Bytes of an empty seat are dropped, since the seat has no connection to read.
void TableReferee::OnBytes(int seat, std::string_view bytes) {
  if (seat < 1 || seat > 4 || over_) return;
  Seat& s = seats_[seat - 1];
  if (s.state == SeatState::kEmpty) return;
  s.decoder->Feed(bytes);
  for (;;) {
    // HandleFrame can free the seat or end the table, so this is checked again before each frame.
    if (s.state == SeatState::kEmpty || over_) return;
    auto m = s.decoder->Next();
    if (!m) break;
    // A copy's decoder gives only frames. The frame is encoded again, so what gets forwarded is
    // its canonical 50 bytes, with chat already cleaned by Encode.
    const Frame& f = std::get<Frame>(*m);
    HandleFrame(seat, f, Encode(f));
  }
  if (s.decoder->Broken()) Cut(seat, "stream broken: " + s.decoder->Error());
}

// The order of the checks matters. Leave and chat are allowed before the game, a bnext from a seat
// other than 1 is dropped even before the game, and any other message needs a running game.
void TableReferee::HandleFrame(int seat, const Frame& f, std::string_view bytes) {
  Seat& s = seats_[seat - 1];
  if (f.seat != seat) {
    Cut(seat, "frame carries seat " + std::to_string(f.seat));
    return;
  }
  if (s.state == SeatState::kOpen) {
    if (!std::holds_alternative<Connect>(f.body)) {
      Cut(seat, std::string(KindName(f.body)) + " before the introduction");
      return;
    }
    s.state = SeatState::kIntroduced;
    StartGameIfFull();
    return;
  }
  const Body& b = f.body;
  if (std::holds_alternative<Leave>(b)) {
    if (!playing_) {
      Free(seat);  // a waiting seat leaves the table to the others
      return;
    }
    Finish(TableEnd::kLeft, seat);
    return;
  }
  if (std::holds_alternative<table::Chat>(b)) {
    ChatLine(seat, bytes);
    return;
  }
  if (std::holds_alternative<Next>(b) && seat != 1) return;  // not a seat that asks: ignored
  if (!playing_) {
    Cut(seat, std::string(KindName(b)) + " before the game");
    return;
  }
  if (std::holds_alternative<TimeOut>(b)) {
    // A copy reports its own time out, so only the seat being waited for may send one.
    if (Decider() != seat) {
      Cut(seat, "time out of a seat that is not to act");
      return;
    }
    Finish(TableEnd::kTimedOut, seat);
    return;
  }
  if (IsGame(b)) {
    if (!game_.Apply(seat, b)) {
      Cut(seat, std::string(KindName(b)) + " does not fit the game");
      return;
    }
    Forward(seat, bytes);
    AfterAction();
    return;
  }
  if (std::holds_alternative<Next>(b)) {
    if (State().Phase != Phase::NextDeal) {
      Cut(seat, "next deal while the deal runs");
      return;
    }
    // If the deal fails, SendDeal ends the table, and AfterAction is skipped.
    if (SendDeal(game_.DealNext(seat))) AfterAction();
    return;
  }
  if (const auto* r = std::get_if<Result>(&b)) {
    // A result is taken only from seat 1, and only after the table's own count. A different report
    // is logged, but the count that was already given stands.
    if (seat != 1 || !haveResult_) {
      Cut(seat, "result out of turn");
      return;
    }
    if (r->scores != outcome_.scores) out_.Refused(seat, "reported result differs from the table's");
    Finish(TableEnd::kFinished, 0);
    return;
  }
  Cut(seat, std::string(KindName(b)) + " is not the table's");
}

void TableReferee::ChatLine(int seat, std::string_view bytes) {
  Seat& s = seats_[seat - 1];
  // This is a token bucket. With 5 lines in hand, the sixth line in one second is not forwarded
  // and counts a strike. Each second adds 2 lines, up to 5, and removes one strike; the 11th
  // strike that is still standing cuts the seat.
  if (!options_.chatRate || s.chatLines > 0) {
    if (options_.chatRate) --s.chatLines;
    Forward(seat, bytes);
    return;
  }
  if (++s.chatStrikes > kChatStrikes) Cut(seat, "chat flood");
}

// Computer seats are never introduced, so they receive nothing. The counter rises once for each
// frame, however many seats get it.
void TableReferee::Forward(int from, std::string_view bytes) {
  for (int k = 1; k <= 4; ++k) {
    const Seat& s = seats_[k - 1];
    if (k != from && s.state == SeatState::kIntroduced) out_.Send(k, bytes);
  }
  ++forwarded_;
}

void TableReferee::Broadcast(std::string_view bytes) {
  for (int k = 1; k <= 4; ++k)
    if (seats_[k - 1].state == SeatState::kIntroduced) out_.Send(k, bytes);
}

// Each seat must be introduced or played by the computer. A seat that is open but has not yet sent
// "connect" holds back the start.
void TableReferee::StartGameIfFull() {
  if (playing_ || over_) return;
  for (const Seat& s : seats_)
    if (s.state != SeatState::kIntroduced && !s.computer) return;
  playing_ = true;
  const bool dealt = game_.DealOwn();
  if (dealt) out_.GameStarted();
  if (SendDeal(dealt)) AfterAction();
}

bool TableReferee::SendDeal(bool dealt) {
  if (!dealt) {
    // Only the server's own dealing can fail (a permutation that is none): no one's game.
    out_.Refused(0, "the deal failed");
    Finish(TableEnd::kLeft, 0);
    return false;
  }
  // deckFresh_ holds computer seats back until the next OnSecond.
  Broadcast(EncodeDeck(OnlineDeckOf(State())));
  deckFresh_ = true;
  return true;
}

void TableReferee::AfterAction() {
  // The guard limits how many computer moves one call can chain. The count is taken once, the
  // first time the phase reaches GameOver.
  for (int guard = 0; guard < 256 && !over_; ++guard) {
    if (State().Phase == Phase::GameOver && !haveResult_) GameCounted();
    const int d = Decider();
    if (d == 0 || !seats_[d - 1].computer) break;
    // A copy takes a deck as the last thing in its read: a computer seat's first move after a
    // deck waits for the next second rather than follow the deck in the same read.
    if (deckFresh_) break;
    if (State().Phase == Phase::GameOver) {
      // No "o" will arrive from a computer seat 1, so the table ends here on the server's count.
      Finish(TableEnd::kFinished, 0);  // a computer seat 1 reports the count
      return;
    }
    if (State().Phase == Phase::NextDeal) {
      // SendDeal sets deckFresh_, so the next pass breaks out of the loop.
      if (!SendDeal(game_.DealNext(d))) return;
      continue;
    }
    const Frame f{game_.ComputerAction(), d};
    if (!game_.Apply(d, f.body)) {
      out_.Refused(d, "the computer player's " + std::string(KindName(f.body)) + " was refused");
      Finish(TableEnd::kLeft, d);
      return;
    }
    Forward(d, Encode(f));
  }
  RestartClock();
}

void TableReferee::RestartClock() {
  if (!playing_ || over_) {
    clockSeat_ = 0;
    return;
  }
  int seat = Decider();
  // A computer decider runs no clock.
  if (seat != 0 && seats_[seat - 1].computer) seat = 0;
  clockSeat_ = seat;
  clockTicks_ = options_.moveSeconds;
}

void TableReferee::GameCounted() {
  haveResult_ = true;
  outcome_.scores = game_.GameResult().scores;
  outcome_.end = TableEnd::kFinished;
  outcome_.leaver = 0;
  for (int k = 0; k < 4; ++k) outcome_.computerSeats[k] = seats_[k].computer;
  out_.GameFinished(outcome_);
}

// Chat buckets refill every second, in every phase.
void TableReferee::OnSecond() {
  if (over_) return;
  for (Seat& s : seats_) {
    s.chatLines = std::min(kChatBurst, s.chatLines + kChatPerSecond);
    if (s.chatStrikes > 0) --s.chatStrikes;
  }
  if (!playing_) {
    bool anyone = false;
    for (const Seat& s : seats_) anyone = anyone || s.state == SeatState::kIntroduced;
    // The wait for computer players counts only while some seat is introduced; a table with nobody
    // there starts the count again.
    if (!anyone) waitedSeconds_ = 0;
    if (anyone && options_.computerAfterSeconds >= 0 && ++waitedSeconds_ >= options_.computerAfterSeconds) {
      // Only empty seats become computer seats; an open seat that is not yet introduced still
      // blocks the start.
      for (Seat& s : seats_)
        if (s.state == SeatState::kEmpty) s.computer = true;
      StartGameIfFull();
      if (playing_) return;
    }
    if (options_.waitSeconds <= 0) return;
    for (int k = 1; k <= 4; ++k) {
      Seat& s = seats_[k - 1];
      if (s.state == SeatState::kIntroduced && ++s.waited > options_.waitSeconds)
        Cut(k, "waited more than " + std::to_string(options_.waitSeconds) + " s for the game");
    }
    return;
  }
  // Computer moves held back after a deck run here, one second later.
  if (deckFresh_) {
    deckFresh_ = false;
    AfterAction();
    if (over_) return;
  }
  if (clockSeat_ == 0) return;
  // With moveSeconds 30, the 30th tick after RestartClock calls the time out.
  if (--clockTicks_ > 0) return;
  Finish(TableEnd::kTimedOut, clockSeat_);
}

void TableReferee::Finish(TableEnd end, int seat) {
  if (over_) return;
  // Once the game is counted, any end counts as finished. A seat 1 that goes before sending "o" is
  // logged.
  if (haveResult_ && end != TableEnd::kFinished) {
    // The game is over by the count: whoever goes now, the result stands and the others hear
    // the table's end.
    if (seat == 1) out_.Refused(1, "the game's result was not reported");
    end = TableEnd::kFinished;
    seat = 0;
  }
  // A game ended by a named seat before the count is lost by that seat's side. An end with seat 0,
  // such as a failed deal, records no result.
  if (playing_ && !haveResult_ && seat != 0 && end != TableEnd::kFinished) {
    haveResult_ = true;
    outcome_.scores = game_.LeaverResult(seat).scores;
    outcome_.end = end;
    outcome_.leaver = seat;
    for (int k = 0; k < 4; ++k) outcome_.computerSeats[k] = seats_[k].computer;
    out_.GameFinished(outcome_);
  }
  over_ = true;
  end_ = end;
  clockSeat_ = 0;
  const bool started = playing_;
  std::string note;
  if (end == TableEnd::kFinished) note = Encode({Ended{}, 1});
  if (end == TableEnd::kLeft && seat != 0) note = Encode({Left{}, seat});
  if (end == TableEnd::kTimedOut) note = Encode({TimeOut{}, seat});
  for (int k = 1; k <= 4; ++k) {
    Seat& s = seats_[k - 1];
    if (s.state == SeatState::kEmpty) continue;
    // The leaver or timed-out seat gets no note about itself, but every seat hears "e". Before the
    // game, no note goes out at all.
    if (started && !note.empty() && (k != seat || end == TableEnd::kFinished)) out_.Send(k, note);
    out_.Close(k);
    s.state = SeatState::kEmpty;
  }
  out_.TableOver(end, seat);
}

void TableReferee::Free(int seat) {
  Seat& s = seats_[seat - 1];
  // Unlike OnClosed, this closes the connection first, because it is still open.
  out_.Close(seat);
  s.state = SeatState::kEmpty;
  out_.SeatFreed(seat);
}

void TableReferee::Cut(int seat, const std::string& why) {
  out_.Refused(seat, why);
  if (!playing_) {
    Free(seat);  // before the game a lost seat is simply free again
    return;
  }
  // During the game a cut seat ends the table as if it had left.
  Finish(TableEnd::kLeft, seat);
}

void TableReferee::OnClosed(int seat) {
  if (seat < 1 || seat > 4 || over_) return;
  Seat& s = seats_[seat - 1];
  if (s.state == SeatState::kEmpty) return;
  if (!playing_) {
    s.state = SeatState::kEmpty;
    out_.SeatFreed(seat);
    return;
  }
  // Emptying the seat first means Finish sends no note and no Close to it.
  s.state = SeatState::kEmpty;  // nothing more goes to a closed connection
  Finish(TableEnd::kLeft, seat);
}

}  // namespace belvane::table
