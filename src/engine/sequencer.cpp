// The sequencer: play-timer tick, the table's main button, the local player's hand, and
// the actions other copies send. Every input is checked against turn and phase first.
#include <array>

#include "engine/engine.h"

namespace belvane {

std::string_view SoundName(Sound s) {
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
  return "refused";
}

int HandSlotAt(const TTableState& st, int seat, int x, const int* cardLeft, int cardWidth) {
  if (seat < 1 || seat > 4 || cardLeft == nullptr) return 0;
  const int n = st.HandCount[seat];
  for (int k = 1; k <= n; ++k) {
    if (st.HandCards[seat][k].Empty()) continue;
    const int left = cardLeft[k];
    const int right = k < n ? cardLeft[k + 1] - 1 : left + cardWidth - 1;
    if (x >= left && x <= right) return k;
  }
  return 0;
}

bool TEngine::Tick() {
  if (!st_.TableActive || st_.OnlineGame) return false;
  if (st_.Phase != phase::kPlay || st_.TrickPos > 4) return false;
  const int seat = st_.SeatToPlay;
  bool due;
  if (AgainstComputer())
    due = seat != 4 || seat4Computer_;
  else
    due = (IsLanHost() && st_.LanExtraHumans == 0 && (seat == 1 || seat == 3)) ||
          (seat == 4 && seat4Computer_);
  if (!due) return false;
  if (!chooser_) return Refuse(Refusal::NoChooser);
  int slot = chooser_->ChooseSlot(st_);
  // A chooser's mistake must not corrupt the deal: fall back to the first legal card.
  if (slot < 1 || slot > st_.HandCount[seat] || IsIllegalFor(st_, seat, slot)) {
    slot = 0;
    for (int k = 1; k <= st_.HandCount[seat] && slot == 0; ++k)
      if (!IsIllegalFor(st_, seat, k)) slot = k;
    if (slot == 0) return Refuse(Refusal::NoSuchSlot);
  }
  const bool r = PlayCard(seat, slot, true);
  if (st_.TrickPos == 5 || r) EndTrick(r);
  return true;
}

bool TEngine::MainButtonClick() {
  if (!st_.TableActive) return Refuse(Refusal::WrongPhase);
  if (!main_.visible || !main_.enabled) return Refuse(Refusal::ButtonDisabled);
  switch (st_.Phase) {
    case phase::kTrump: {
      if (st_.TrumpSuit == kNoSuit) return Refuse(Refusal::WrongPhase);
      SendAction(NetKind::Continue);
      StartDeal(true, 3);
      return true;
    }
    case phase::kPlay:
      // Another copy's first card may arrive before this player pressed "To Begin".
      if (main_.caption != Msg::ButtonToBegin) return Refuse(Refusal::WrongPhase);
      [[fallthrough]];
    case phase::kToBegin:
      st_.Phase = phase::kPlay;
      SetMainButton(Msg::ButtonOK, true, false);
      obs_->PlayTimer(200, true);
      return true;
    case phase::kTrickDone:
      if (st_.TrickPos != 5) return Refuse(Refusal::WrongPhase);
      CollectTrick(true);
      return true;
    case phase::kDealOver:
      ScoreDeal(true);
      return true;
    case phase::kGameOver:
      SumUpGame();
      return true;
    case phase::kNextDeal:
      if (st_.OnlineGame) return false;  // the table starts the next deal
      obs_->PlayTimer(200, false);
      return StartDeal(true, 2);
    default:
      return Refuse(Refusal::WrongPhase);
  }
}

bool TEngine::HandClick(int slot, bool rightButton) {
  if (!st_.TableActive) return Refuse(Refusal::WrongPhase);
  if (slot < 1 || slot > st_.HandCount[4] || st_.HandCards[4][slot].Empty())
    return Refuse(Refusal::NoSuchSlot);
  if (rightButton) return false;  // the window speaks the card's name
  if (st_.Phase != phase::kPlay || st_.TrickPos > 4) return Refuse(Refusal::WrongPhase);
  if (st_.SeatToPlay != 4 || IsComputerSeat(4)) return Refuse(Refusal::NotYourTurn);
  if (st_.TrickPos > 1 && IsIllegal(slot)) {
    obs_->PlaySound(Sound::WWrongs, false);
    return Refuse(Refusal::IllegalCard);
  }
  obs_->SpeechPlate(4, PlateText{});
  const bool r = PlayCard(4, slot, true);
  if (st_.TrickPos == 5 || r) EndTrick(r);
  return true;
}

bool TEngine::RemoteContinue() {
  if (!st_.TableActive || st_.Phase != phase::kTrump || st_.TrumpSuit == kNoSuit)
    return Refuse(Refusal::WrongPhase);
  StartDeal(true, 3);
  return true;
}

bool TEngine::RemoteCard(int slot) {
  if (!st_.TableActive || (st_.Phase != phase::kPlay && st_.Phase != phase::kToBegin) ||
      st_.TrickPos > 4)
    return Refuse(Refusal::WrongPhase);
  const int seat = st_.SeatToPlay;
  if (seat < 1 || seat > 4) return Refuse(Refusal::NoSuchSeat);
  // Only another copy's seat may be played from outside.
  if (seat == 4 || (IsLanHost() && IsComputerSeat(seat))) return Refuse(Refusal::NotYourTurn);
  if (slot < 1 || slot > st_.HandCount[seat] || st_.HandCards[seat][slot].Empty())
    return Refuse(Refusal::NoSuchSlot);
  if (IsIllegalFor(st_, seat, slot)) return Refuse(Refusal::IllegalCard);
  const bool r = PlayCard(seat, slot, false);
  if (st_.TrickPos == 5 || r) EndTrick(r);
  return true;
}

bool TEngine::RemoteCollect() {
  if (!st_.TableActive || st_.Phase != phase::kTrickDone || st_.TrickPos != 5)
    return Refuse(Refusal::WrongPhase);
  CollectTrick(false);
  return true;
}

bool TEngine::RemoteDealScored() {
  if (!st_.TableActive || st_.Phase != phase::kDealOver) return Refuse(Refusal::WrongPhase);
  ScoreDeal(false);
  return true;
}

}  // namespace belvane
