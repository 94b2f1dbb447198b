// The sequencer: play-timer tick, the table's main button, the local player's hand, and
// the actions other copies send. Every input is checked against turn and phase first.
#include <array>

#include "engine/engine.h"

namespace belvane {

std::string_view SoundName(Sound s) {
  // The array is indexed by the Sound value, so the order of these names must match the enum's
  // order.
  static constexpr std::array<std::string_view, 11> kNames{
      "WOpenFo", "WTasoKo", "WDing_1", "WHodsDo", "WSays20", "WSays40",
      "WWrongs", "WKoBadX", "WKoGutX", "WKoBads", "WKoGood"};
  return kNames[static_cast<std::size_t>(s)];
}

std::string_view RefusalText(Refusal r) {
  switch (r) {
    case Refusal::WrongPhase: return "not possible in this phase of the game";
    case Refusal::NotYourTurn: return "not this seat's turn";
    case Refusal::NoSuchSeat: return "no such seat";
    case Refusal::NoSuchSlot: return "no card in that slot";
    case Refusal::IllegalCard: return "that card may not be played now";
    case Refusal::ButtonDisabled: return "the button is disabled";
    case Refusal::BadSuit: return "not a suit";
    case Refusal::BadDeck: return "not a valid deck";
    case Refusal::RecordUnavailable: return "the player's record cannot be read";
    case Refusal::NoChooser: return "no computer player is attached";
  }
  // Reached only for a value outside the enumerators listed above.
  return "refused";
}

bool TEngine::IsComputerSeat(int seat) const {
  // An online table never counts a seat as a computer here. Seat 4 follows seat4Computer_, and
  // other seats follow their control, whether local or remote.
  if (seat < 1 || seat > 4 || st_.OnlineGame) return false;
  if (seat == 4) return seat4Computer_;
  const Control c = ControlOf(seat);
  return c == Control::Computer || c == Control::RemoteComputer;
}

int TEngine::ActingSeat(ActionKind kind) const {
  switch (kind) {
    // A card waits on the seat to play, and trump and Continue wait on the deal's starter. Collect
    // and Score wait on TrickLeader, which ScoreTrick sets to the trick's winner.
    case ActionKind::Card: return st_.SeatToPlay;
    case ActionKind::Trump:
    case ActionKind::Continue: return st_.DealStarter;
    case ActionKind::Collect:
    case ActionKind::Score: return st_.TrickLeader;
    // At an online table only absolute seat 1's button moves on after a scored deal.
    case ActionKind::NextDeal:
    // Offline, the button belongs to the local player's seat 4.
    case ActionKind::SumUp: return st_.OnlineGame ? LocalSeatOfAbsolute(st_.OnlineSeat, 1) : 4;
    default: return 4;
  }
}

Action TEngine::MainButtonAction() const {
  // Each phase names the one action the main button takes. Play still maps to Begin so that
  // PressBegin can refuse a late press, and any unlisted phase means the next deal.
  switch (st_.Phase) {
    case Phase::Trump: return Action::Of(ActionKind::Continue);
    case Phase::ToBegin:
    case Phase::Play: return Action::Of(ActionKind::Begin);
    case Phase::TrickDone: return Action::Of(ActionKind::Collect);
    case Phase::DealOver: return Action::Of(ActionKind::Score);
    case Phase::GameOver: return Action::Of(ActionKind::SumUp);
    default: return Action::Of(ActionKind::NextDeal);
  }
}

bool TEngine::Apply(int seat, const Action& a) {
  if (seat < 1 || seat > 4) return Refuse(Refusal::NoSuchSeat);
  const Control c = ControlOf(seat);
  // A seat controlled by another copy goes to the Remote handlers, which check phase and table
  // state themselves.
  if (c == Control::Remote || c == Control::RemoteComputer) {
    // Another copy decides only for the seat whose decision it is.
    if (seat != ActingSeat(a.kind)) return Refuse(Refusal::NotYourTurn);
    switch (a.kind) {
      case ActionKind::Continue: return RemoteContinue();
      case ActionKind::Trump: return RemoteTrump(a.suit);
      case ActionKind::Card: return RemoteCard(seat, a.slot);
      case ActionKind::Collect: return RemoteCollect();
      case ActionKind::Score: return RemoteDealScored();
      case ActionKind::NextDeal: return RemoteNextDeal();
      default: return Refuse(Refusal::WrongPhase);  // every copy takes these steps itself
    }
  }
  switch (a.kind) {
    case ActionKind::Card:
      // A computer seat of this copy plays on the timer, never from outside.
      if (c == Control::Computer) return Refuse(Refusal::NotYourTurn);
      return HandClick(a.slot);
    case ActionKind::Trump:
      if (seat != 4) return Refuse(Refusal::NotYourTurn);
      return ChooseHumanTrump(a.suit);
    default:
      // The table's main button belongs to this copy's own seat.
      if (seat != 4) return Refuse(Refusal::NotYourTurn);
      // The requested action must match the one the current phase gives the button, so a stale
      // Collect or Score is refused.
      if (!(MainButtonAction() == a)) return Refuse(Refusal::WrongPhase);
      return MainButtonClick();
  }
}

ActionList TEngine::LegalActions(int seat) const {
  ActionList out;
  if (seat < 1 || seat > 4 || !st_.TableActive) return out;
  const Control c = ControlOf(seat);
  const bool remote = c == Control::Remote || c == Control::RemoteComputer;
  const auto cards = [&] {
    // Lists each slot 1..HandCount that holds a card IsIllegalFor allows.
    for (int k = 1; k <= st_.HandCount[seat]; ++k)
      if (!st_.HandCards[seat][k].Empty() && !IsIllegalFor(st_, seat, k)) out.Push(Action::CardAt(k));
  };
  if (remote) {
    const bool trumpOpen = st_.Phase == Phase::Trump && st_.TrumpSuit == kNoSuit;
    // Trump choices are listed only for a human remote starter, never for a remote computer seat.
    if (trumpOpen && seat == st_.DealStarter && c == Control::Remote)
      for (std::uint8_t suit : kSuits) out.Push(Action::TrumpOf(suit));
    if (st_.Phase == Phase::Trump && st_.TrumpSuit != kNoSuit && seat == st_.DealStarter)
      out.Push(Action::Of(ActionKind::Continue));
    // A LAN host gets no cards listed for a computer seat, since RemoteCard refuses them there.
    if ((st_.Phase == Phase::Play || st_.Phase == Phase::ToBegin) && st_.TrickPos <= 4 &&
        seat == st_.SeatToPlay && !(IsLanHost() && IsComputerSeat(seat)))
      cards();
    if (seat == st_.TrickLeader && st_.Phase == Phase::TrickDone && st_.TrickPos == 5)
      out.Push(Action::Of(ActionKind::Collect));
    if (seat == ActingSeat(ActionKind::Score) && st_.Phase == Phase::DealOver) out.Push(Action::Of(ActionKind::Score));
    // NextDeal is taken from outside only on the table's server, matching RemoteNextDeal.
    if (tableServer_ && seat == ActingSeat(ActionKind::NextDeal) && st_.Phase == Phase::NextDeal)
      out.Push(Action::Of(ActionKind::NextDeal));
    return out;
  }
  if (seat != 4) return out;  // a computer seat of this copy plays on the timer
  if (st_.Phase == Phase::Play && st_.TrickPos <= 4 && seat == st_.SeatToPlay && !seat4Computer_) cards();
  if (st_.Phase == Phase::Trump && st_.TrumpSuit == kNoSuit && st_.DealStarter == 4 && !seat4Computer_)
    for (std::uint8_t suit : kSuits) out.Push(Action::TrumpOf(suit));
  // The main button's action counts only when the button is shown, enabled and pressable in this
  // phase.
  if (main_.visible && main_.enabled && MainButtonPressable()) out.Push(MainButtonAction());
  return out;
}

bool TEngine::Tick() {
  // Only an active offline table runs the timer. Returns true when this tick made a move.
  if (!st_.TableActive || st_.OnlineGame) return false;
  if (st_.Phase != Phase::Play) {
    if (!TrumpAwaited()) return false;
    const std::uint8_t suit = ComputerSeatTrump(st_.DealStarter);
    // kNoSuit means no computer trump is chosen yet, so nothing happens on this tick.
    if (suit == kNoSuit) return false;
    SetComputerTrump(st_.DealStarter, suit);
    AnnounceTrump(st_.DealStarter);
    return true;
  }
  // A full trick waits for Collect.
  if (st_.TrickPos > 4) return false;
  const int seat = st_.SeatToPlay;
  // Against the computer seats 1..3 play on the timer, and seat 4 when the computer plays it:
  // looked up as bit `seat` of a set rather than tested by a branch on the seat.
  const unsigned timerSeats = 0b01110u | static_cast<unsigned>(seat4Computer_) << 4;
  // timerSeats has bits 1..3 set, and bit 4 follows seat4Computer_. With it true, seat 4 gives
  // (0b11110 >> 4) & 1 = 1; with it false, the result is 0.
  const bool due = AgainstComputer() ? seat <= 4 && ((timerSeats >> seat) & 1u) != 0
                                     : ControlOf(seat) == Control::Computer || (seat == 4 && seat4Computer_);
  if (!due) return false;
  if (!chooser_) return Refuse(Refusal::NoChooser);
  // slot - 1 taken as unsigned turns slot 0 into a huge value, so one compare rejects anything
  // outside 1..6. With chooserChecks_ off, the slot must also lie within HandCount and be legal.
  int slot = chooser_->ChooseSlot(st_);
  // A chooser's mistake must not corrupt the deal: fall back to the first legal card.
  if (static_cast<unsigned>(slot - 1) > 5u || (!chooserChecks_ && (slot > st_.HandCount[seat] ||
                                       !IsLegalSlot(st_, seat, slot, LegalCards(st_, seat))))) {
    const std::uint32_t legal = LegalCards(st_, seat);
    slot = 0;
    for (int k = 1; k <= st_.HandCount[seat] && slot == 0; ++k)
      if (IsLegalSlot(st_, seat, k, legal)) slot = k;
    if (slot == 0) return Refuse(Refusal::NoSuchSlot);
  }
  const bool r = PlayCard(seat, slot, true);
  // The trick ends on the fourth card or when the play reached 66; | evaluates both sides without
  // a branch.
  if ((st_.TrickPos == 5) | r) EndTrick(r);
  return true;
}

bool TEngine::MainButtonPressable() const {
  switch (st_.Phase) {
    // Continue needs a trump already chosen.
    case Phase::Trump: return st_.TrumpSuit != kNoSuit;
    // During Play the button is pressable only while its caption still reads To Begin.
    case Phase::Play: return main_.caption == Msg::ButtonToBegin;
    case Phase::TrickDone: return st_.TrickPos == 5;
    case Phase::NextDeal: return true;
    case Phase::ToBegin:
    case Phase::DealOver:
    case Phase::GameOver: return true;
    default: return false;
  }
}

bool TEngine::MainButtonClick() { return PressMainButtonFor(MainButtonAction().kind); }

bool TEngine::PressContinue() {
  if (st_.TrumpSuit == kNoSuit) return Refuse(Refusal::WrongPhase);
  // The other copies are told before this copy starts the deal.
  SendAction(Action::Of(ActionKind::Continue));
  StartDeal(true, 3);
  return true;
}

bool TEngine::PressBegin() {
  // Another copy's first card may arrive before this player pressed "To Begin".
  if (st_.Phase == Phase::Play && main_.caption != Msg::ButtonToBegin) return Refuse(Refusal::WrongPhase);
  st_.Phase = Phase::Play;
  SetMainButton(Msg::ButtonOK, true, false);
  if (obs_) obs_->PlayTimer(200, true);
  return true;
}

bool TEngine::PressCollect() {
  // Collect is allowed only once all four cards lie on the table.
  if (st_.TrickPos != 5) return Refuse(Refusal::WrongPhase);
  CollectTrick(true);
  return true;
}

bool TEngine::PressScore() {
  ScoreDeal(true);
  return true;
}

bool TEngine::PressSumUp() {
  SumUpGame();
  return true;
}

bool TEngine::PressNextDeal() {
  if (st_.OnlineGame) {
    // Absolute seat 1 asks (only its button is enabled); the table deals.
    SendAction(Action::Of(ActionKind::NextDeal));
    // Disabling the button keeps the request from being sent twice.
    SetMainButton(main_.caption, main_.visible, false);
    return true;
  }
  if (obs_) obs_->PlayTimer(200, false);
  return StartDeal(true, 2);
}

bool TEngine::HandClick(int slot) {
  if (!st_.TableActive) return Refuse(Refusal::WrongPhase);
  // Checks run in order (table, slot, phase, turn, then legality), and each has its own refusal.
  if (slot < 1 || slot > st_.HandCount[4] || st_.HandCards[4][slot].Empty())
    return Refuse(Refusal::NoSuchSlot);
  if (st_.Phase != Phase::Play || st_.TrickPos > 4) return Refuse(Refusal::WrongPhase);
  if (st_.SeatToPlay != 4 || IsComputerSeat(4)) return Refuse(Refusal::NotYourTurn);
  // A lead may be any card. An illegal follow plays the wrong-card sound before refusing.
  if (st_.TrickPos > 1 && IsIllegal(slot)) {
    if (obs_) obs_->PlaySound(Sound::WWrongs, false);
    return Refuse(Refusal::IllegalCard);
  }
  if (obs_) obs_->SpeechPlate(4, PlateText{});
  const bool r = PlayCard(4, slot, true);
  // As in Tick, the trick ends on the fourth card or at 66.
  if (st_.TrickPos == 5 || r) EndTrick(r);
  return true;
}

bool TEngine::RemoteContinue() {
  // Continue from another copy is taken only once trump is set.
  if (!st_.TableActive || st_.Phase != Phase::Trump || st_.TrumpSuit == kNoSuit)
    return Refuse(Refusal::WrongPhase);
  StartDeal(true, 3);
  return true;
}

bool TEngine::RemoteCard(int seat, int slot) {
  if (!st_.TableActive || (st_.Phase != Phase::Play && st_.Phase != Phase::ToBegin) ||
      st_.TrickPos > 4)
    return Refuse(Refusal::WrongPhase);
  if (seat != st_.SeatToPlay) return Refuse(Refusal::NotYourTurn);
  // Only another copy's seat may be played from outside (any seat at the table's server).
  if ((seat == 4 && !tableServer_) || (IsLanHost() && IsComputerSeat(seat))) return Refuse(Refusal::NotYourTurn);
  if (slot < 1 || slot > st_.HandCount[seat] || st_.HandCards[seat][slot].Empty())
    return Refuse(Refusal::NoSuchSlot);
  // Legality is read from the hand's slots, since this card comes from another copy.
  if (IsIllegalFor(st_, seat, slot)) return Refuse(Refusal::IllegalCard);
  // broadcast is false because the card came from outside and must not be sent back.
  const bool r = PlayCard(seat, slot, false);
  if (st_.TrickPos == 5 || r) EndTrick(r);
  return true;
}

bool TEngine::RemoteCollect() {
  if (!st_.TableActive || st_.Phase != Phase::TrickDone || st_.TrickPos != 5)
    return Refuse(Refusal::WrongPhase);
  // false keeps CollectTrick from sending Collect back to the other copies.
  CollectTrick(false);
  return true;
}

bool TEngine::RemoteDealScored() {
  if (!st_.TableActive || st_.Phase != Phase::DealOver) return Refuse(Refusal::WrongPhase);
  ScoreDeal(false);
  return true;
}

bool TEngine::RemoteNextDeal() {
  // Copies at the table wait for the next deck; only the table's server deals.
  if (!tableServer_ || !st_.TableActive || st_.Phase != Phase::NextDeal) return Refuse(Refusal::WrongPhase);
  return StartDeal(true, 2);
}

}  // namespace belvane
