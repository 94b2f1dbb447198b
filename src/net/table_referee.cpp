// One online table on the server: seats, deal, replay through the engine, clock and end.
#include "net/table_referee.h"

#include "engine/shuffle.h"

namespace belvane::table {
namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

bool IsGame(const Body& b) {
  return std::holds_alternative<Go>(b) || std::holds_alternative<Trump>(b) ||
         std::holds_alternative<Card>(b) || std::holds_alternative<Collect>(b) ||
         std::holds_alternative<Scored>(b);
}

}  // namespace

Deck OnlineDeckOf(const TTableState& st) {
  Deck d;
  d.shortGame = true;
  for (int p = 1; p <= 24; ++p) {
    const int packet = p <= 12 ? 0 : 1;
    const int q = p - 12 * packet;
    const int block = (q - 1) / 3 + 1;
    const int slot = (q - 1) % 3 + 1 + 3 * packet;
    const int seat = 5 - block;
    const int from = (seat - 1) * 6 + slot;  // the engine deals six cards per seat in seat order
    d.cards[p] = st.Deck[from];
    d.strengths[p] = st.DeckStrength[from];
    d.points[p] = st.DeckPoints[from];
  }
  return d;
}

TableMirror::TableMirror(std::uint32_t (*seed)()) : engine_(st_) {
  engine_.SetChooser(&ai_);
  if (seed) engine_.SetSeedSource(seed);
}

void TableMirror::SetUp() {
  engine_.SetUpGame(GameMode::NewPlayer, true, true);
  engine_.SeatLan(1, 2);
  if (!st_.TableActive) summedUp_ = false;
}

bool TableMirror::DealOwn(bool continueGame) {
  SetUp();
  if (!continueGame) summedUp_ = false;
  return engine_.StartDeal(continueGame, 2);
}

bool TableMirror::DealReceived(const Deck& deck, bool continueGame) {
  if (!lan::DeckIsSound(deck)) return false;
  if (continueGame && st_.Phase != Phase::NextDeal) return false;
  SetUp();
  if (!continueGame) summedUp_ = false;
  // The received deck in the engine's order (six cards per seat, first packet in slots 1..3),
  // dealt by the engine in place of its own shuffle.
  TTableState dealt;
  for (int p = 1; p <= 24; ++p) {
    const int packet = p <= 12 ? 0 : 1;
    const int q = p - 12 * packet;
    const int seat = 5 - ((q - 1) / 3 + 1);
    const int slot = (q - 1) % 3 + 1 + 3 * packet;
    const int at = (seat - 1) * 6 + slot;
    dealt.Deck[at] = deck.cards[p];
    dealt.DeckStrength[at] = deck.strengths[p];
    dealt.DeckPoints[at] = deck.points[p];
  }
  return engine_.StartDealWithDeck(dealt, continueGame);
}

int TableMirror::Decider() const {
  if (!st_.TableActive) return 0;
  switch (st_.Phase) {
    case Phase::Trump: return Absolute(st_.DealStarter);
    case Phase::ToBegin:
    case Phase::Play: return st_.TrickPos <= 4 ? Absolute(st_.SeatToPlay) : 0;
    case Phase::TrickDone: return Absolute(st_.TrickLeader);
    case Phase::DealOver:
    case Phase::GameOver: return 1;
    default: return 0;
  }
}

bool TableMirror::Apply(int seat, const Body& b) {
  if (Decider() != seat || !IsGame(b)) return false;
  // Seat 1 is the engine's own seat 4 and acts through its button and hand; the other seats
  // arrive as a LAN host receives its guests' actions.
  const int local = Local(seat);
  const auto apply = [&](const Action& a) { return engine_.Apply(local, a); };
  return std::visit(
      Overloaded{
          [&](const Go&) { return apply(Action::Of(ActionKind::Continue)); },
          [&](const Trump& t) { return apply(Action::TrumpOf(t.suit)); },
          [&](const Card& c) {
            // The first card of a deal starts the play on this copy ("To Begin"); the card
            // is checked first so that a refused one leaves the state as it was.
            const Action begin = Action::Of(ActionKind::Begin);
            if (engine_.MainButtonAction() == begin && engine_.LegalActions(4).Contains(begin)) {
              if (st_.SeatToPlay != local || st_.TrickPos > 4 || c.slot < 1 ||
                  c.slot > st_.HandCount[local] || st_.HandCards[local][c.slot].Empty() ||
                  IsIllegalFor(st_, local, c.slot))
                return false;
              if (!engine_.Apply(4, begin)) return false;
            }
            return apply(Action::CardAt(c.slot));
          },
          [&](const Collect&) { return apply(Action::Of(ActionKind::Collect)); },
          // Seat 1 scores every deal for the table; the engine takes the score as the decision
          // of the last trick's winner, from outside unless that is its own seat.
          [&](const Scored&) {
            const Action score = Action::Of(ActionKind::Score);
            return engine_.Apply(engine_.ActingSeat(score.kind), score);
          },
          [&](const auto&) { return false; }},
      b);
}

Body TableMirror::ComputerAction() {
  const int d = Decider();
  const int local = Local(d);
  switch (st_.Phase) {
    case Phase::Trump: {
      if (st_.TrumpSuit != kNoSuit) return Go{};
      const TCardCode hand[3] = {st_.HandCards[local][1], st_.HandCards[local][2],
                                 st_.HandCards[local][3]};
      return Trump{ComputerTrump(hand)};
    }
    case Phase::ToBegin:
    case Phase::Play: {
      int slot = ai_.ChooseSlot(st_);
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

Result TableMirror::GameResult() {
  if (!summedUp_ && st_.Phase == Phase::GameOver) {
    engine_.Apply(4, Action::Of(ActionKind::SumUp));
    summedUp_ = true;
  }
  return ResultOf(st_.GameScore);
}

TableReferee::TableReferee(RefereeOutput& out, RefereeOptions options)
    : out_(out), options_(options), game_(options.seed) {
  for (Seat& s : seats_) s.decoder = std::make_unique<Decoder>(From::kCopy);
}

bool TableReferee::Open(int seat) {
  if (seat < 1 || seat > 4 || over_) return false;
  Seat& s = seats_[seat - 1];
  if (playing_ || s.state != SeatState::kEmpty || s.computer) return false;
  s.state = SeatState::kOpen;
  s.decoder = std::make_unique<Decoder>(From::kCopy);
  return true;
}

void TableReferee::OnBytes(int seat, std::string_view bytes) {
  if (seat < 1 || seat > 4 || over_) return;
  Seat& s = seats_[seat - 1];
  if (s.state == SeatState::kEmpty) return;
  s.decoder->Feed(bytes);
  for (;;) {
    if (s.state == SeatState::kEmpty || over_) return;
    auto m = s.decoder->Next();
    if (!m) break;
    const Frame& f = std::get<Frame>(*m);
    HandleFrame(seat, f, Encode(f));
  }
  if (s.decoder->Broken()) Cut(seat, "stream broken: " + s.decoder->Error());
}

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
    Finish(TableEnd::kLeft, seat);
    return;
  }
  if (std::holds_alternative<Chat>(b)) {
    Forward(seat, bytes);
    return;
  }
  if (!playing_) {
    Cut(seat, std::string(KindName(b)) + " before the game");
    return;
  }
  if (std::holds_alternative<TimeOut>(b)) {
    if (Decider() != seat && !(State().Phase == Phase::NextDeal && !s.wantsNext)) {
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
      Cut(seat, "next game while the deal runs");
      return;
    }
    s.wantsNext = true;
    AfterAction();
    return;
  }
  if (const auto* r = std::get_if<Result>(&b)) {
    if (seat != 1 || !haveResult_) {
      Cut(seat, "result out of turn");
      return;
    }
    outcome_.reportAgrees = r->scores == outcome_.scores;
    if (!outcome_.reportAgrees) out_.Refused(seat, "reported result differs from the table's");
    out_.GameFinished(outcome_);
    Finish(TableEnd::kFinished, 0);
    return;
  }
  Cut(seat, std::string(KindName(b)) + " is not the table's");
}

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

void TableReferee::StartGameIfFull() {
  if (playing_ || over_) return;
  for (const Seat& s : seats_)
    if (s.state != SeatState::kIntroduced && !s.computer) return;
  playing_ = true;
  Deal(false);
}

void TableReferee::Deal(bool continueGame) {
  for (Seat& s : seats_) s.wantsNext = false;
  if (!game_.DealOwn(continueGame)) {
    Finish(TableEnd::kLeft, 0);
    return;
  }
  Broadcast(EncodeDeck(OnlineDeckOf(State())));
  AfterAction();
}

void TableReferee::AfterAction() {
  if (over_) return;
  PlayComputers();
  if (over_) return;
  if (State().Phase == Phase::NextDeal) {
    bool all = true;
    for (const Seat& s : seats_) all = all && (s.wantsNext || s.computer);
    if (all) {
      Deal(true);
      return;
    }
  }
  if (State().Phase == Phase::GameOver && !haveResult_) GameOver();
  RestartClock();
}

void TableReferee::PlayComputers() {
  for (int guard = 0; guard < 64 && !over_; ++guard) {
    if (State().Phase == Phase::NextDeal) {
      for (Seat& s : seats_)
        if (s.computer) s.wantsNext = true;
      return;
    }
    const int d = Decider();
    if (d == 0 || !seats_[d - 1].computer) return;
    if (State().Phase == Phase::GameOver) {
      if (!haveResult_) GameOver();
      outcome_.reportAgrees = true;
      out_.GameFinished(outcome_);
      Finish(TableEnd::kFinished, 0);
      return;
    }
    const Frame f{game_.ComputerAction(), d};
    if (!game_.Apply(d, f.body)) {
      out_.Refused(d, "the computer player's " + std::string(KindName(f.body)) + " was refused");
      Finish(TableEnd::kLeft, d);
      return;
    }
    Forward(d, Encode(f));
  }
}

void TableReferee::RestartClock() {
  if (!playing_ || over_) {
    clockSeat_ = 0;
    return;
  }
  int seat = Decider();
  if (seat == 0 && State().Phase == Phase::NextDeal)
    for (int k = 4; k >= 1; --k)
      if (!seats_[k - 1].wantsNext && !seats_[k - 1].computer) seat = k;
  if (seat != 0 && seats_[seat - 1].computer) seat = 0;
  clockSeat_ = seat;
  clockTicks_ = options_.moveSeconds;
}

void TableReferee::GameOver() {
  haveResult_ = true;
  outcome_.scores = game_.GameResult().scores;
  for (int k = 0; k < 4; ++k) outcome_.computerSeats[k] = seats_[k].computer;
}

void TableReferee::OnSecond() {
  if (over_) return;
  if (!playing_) {
    if (options_.computerAfterSeconds < 0) return;
    bool anyone = false;
    for (const Seat& s : seats_) anyone = anyone || s.state == SeatState::kIntroduced;
    if (!anyone) {
      waitedSeconds_ = 0;
      return;
    }
    if (++waitedSeconds_ < options_.computerAfterSeconds) return;
    for (Seat& s : seats_)
      if (s.state == SeatState::kEmpty) s.computer = true;
    StartGameIfFull();
    return;
  }
  if (clockSeat_ == 0) return;
  if (--clockTicks_ > 0) return;
  Finish(TableEnd::kTimedOut, clockSeat_);
}

void TableReferee::Finish(TableEnd end, int seat) {
  if (over_) return;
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
    if (started && !note.empty() && (k != seat || end == TableEnd::kFinished)) out_.Send(k, note);
    out_.Close(k);
    s.state = SeatState::kEmpty;
  }
  out_.TableOver(end, seat);
}

void TableReferee::Cut(int seat, const std::string& why) {
  out_.Refused(seat, why);
  if (!playing_) {
    // Before the game a lost seat is simply free again.
    out_.Close(seat);
    seats_[seat - 1].state = SeatState::kEmpty;
    out_.SeatFreed(seat);
    return;
  }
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
  s.state = SeatState::kEmpty;  // nothing more goes to a closed connection
  Finish(TableEnd::kLeft, seat);
}

}  // namespace belvane::table
