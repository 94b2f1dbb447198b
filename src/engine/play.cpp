// Play rules: legality, playing a card, scoring and gathering a trick.
#include "engine/engine.h"

namespace belvane {

bool IsIllegalFor(const TTableState& st, int seat, int slot) {
  if (seat < 1 || seat > 4 || slot < 1 || slot > 6) return true;
  const TCardCode card = st.HandCards[seat][slot];
  if (card.Empty()) return true;
  const std::uint8_t led = st.LedSuit;
  const std::uint8_t trump = st.TrumpSuit;
  if (st.TrickPos <= 1 || led == kNoSuit) return false;
  if (card.suit == led) return false;
  // Read from the slots, not the masks: this check guards input from other copies.
  bool hasLed = false;
  bool hasTrump = false;
  for (int k = 1; k <= 6; ++k) {
    const std::uint8_t s = st.HandCards[seat][k].suit;
    hasLed = hasLed || s == led;
    hasTrump = hasTrump || (trump != kNoSuit && s == trump);
  }
  if (card.suit == trump) return hasLed;
  return hasLed || hasTrump;
}

bool TEngine::PlayCard(int seat, int slot, bool broadcast) {
  st_.Phase = Phase::Play;
  if (broadcast) SendAction(Action::CardAt(slot));
  const int pos = st_.TrickPos;
  const TCardCode card = st_.HandCards[seat][slot];
  st_.TrickCards[pos] = card;
  st_.TrickStrength[pos] = st_.HandStrength[seat][slot];
  st_.TrickPoints[pos] = st_.HandPoints[seat][slot];
  if (pos == 1) st_.LedSuit = card.suit;

  // Only a lead may announce a marriage; the other cards skip the check.
  if (pos == 1)
    CheckMarriage(seat, slot);
  else
    st_.LastMarriage = 0;

  CloseUpHand(st_, seat, slot);
  const bool reached66 = st_.TeamPoints[1] >= 66 || st_.TeamPoints[2] >= 66;
  if (obs_) ReportPlay(seat, slot, pos, card, reached66);
  st_.SeatToPlay = static_cast<std::uint8_t>(NextSeat(st_.SeatToPlay));
  ++st_.TrickPos;
  return reached66;
}

void TEngine::ReportPlay(int seat, int slot, int pos, TCardCode card, bool reached66) {
  obs_->HandDrawn(seat, seat == 4 || st_.OpenHands);
  obs_->CardPlayed(seat, slot, pos, card);
  if (st_.LastMarriage != 0) {
    obs_->MarriageAnnounced(seat, card, st_.LastMarriage == 2 ? 40 : 20);
    PlateText t{1, {st_.LastMarriage == 2 ? Msg::SayForty : Msg::SayTwenty, Msg::SayICloseGame},
                ". ", true};
    if (reached66) t.count = 2;
    obs_->SpeechPlate(seat, t);
    const int team = TeamOf(seat);
    ScoreBoardUpdate u;
    u.team = team;
    u.cardPoints = BoardValue::Number(st_.TeamPoints[team]);
    u.highlight = true;
    obs_->ScoreBoard(u);
  }
  obs_->PlaySound(st_.LastMarriage == 2   ? Sound::WSays40
                  : st_.LastMarriage == 1 ? Sound::WSays20
                                          : Sound::WHodsDo,
                  true);
}

void TEngine::EndTrick(bool reached66) {
  st_.Phase = Phase::TrickDone;
  if (!reached66) ScoreTrick();
  if (DealEndTest()) DealEnd(reached66);
  // A deal ended by a marriage's 66 leaves its trick unfinished: no trick was won.
  if (obs_ && st_.TrickPos == 5) {
    int points = 0;
    for (int p = 1; p <= 4; ++p) points += st_.TrickPoints[p];
    obs_->TrickWon(st_.TrickLeader, points);
  }
  // At an online table the table's first seat scores the deal.
  const bool scoresHere = st_.OnlineGame && st_.Phase == Phase::DealOver;
  SetMainButton(Msg::ButtonOk, true, scoresHere ? st_.OnlineSeat == 1 : MayCollectHere());
}

bool TEngine::MayCollectHere() const {
  // Against the computer the player gathers every trick; otherwise the copy that decides for
  // the trick's winner does.
  if (AgainstComputer()) return true;
  const Control c = ControlOf(st_.TrickLeader);
  return c == Control::Player || c == Control::Computer;
}

void TEngine::ScoreTrick() {
  int best = TrickWinnerPosition(st_.TrickCards, st_.TrickStrength, st_.TrumpSuit, st_.LedSuit);
  if (best == 0) best = 1;  // unreachable with a led card; keeps the leader
  st_.TrickLeader = static_cast<std::uint8_t>(SeatAtTrickPos(st_.TrickLeader, best));
  const int team = TeamOf(st_.TrickLeader);
  int points = 0;
  for (int p = 1; p <= 4; ++p)
    if (st_.TrickPoints[p] != kEmptyValue) points += st_.TrickPoints[p];
  st_.TeamPoints[team] = static_cast<std::uint8_t>(st_.TeamPoints[team] + points);
  for (int t = 1; t <= 2; ++t)
    if (st_.TeamPoints[t] != 0 && st_.PendingMarriage[t] != 0) {
      st_.TeamPoints[t] = static_cast<std::uint8_t>(st_.TeamPoints[t] + st_.PendingMarriage[t]);
      st_.PendingMarriage[t] = 0;
    }
  DrawBoards(team);
}

void TEngine::CollectTrick(bool fromThisCopy) {
  if (obs_) obs_->TrickCollected(st_.TrickLeader);
  if (obs_) obs_->NamePlates();
  st_.Phase = Phase::Play;
  for (int p = 1; p <= 4; ++p) {
    const TCardCode c = st_.TrickCards[p];
    if (st_.PlayedNext <= kPlayedSlots) st_.PlayedCards[st_.PlayedNext] = c;
    ++st_.PlayedNext;
    const int bit = CardBit(c);
    if (bit >= 0) st_.PlayedMask |= 1u << bit;
  }
  ClearTrick(st_);
  st_.SeatToPlay = st_.TableLeader = st_.TrickLeader;
  st_.TrickPos = 1;
  if (obs_) for (int seat = 1; seat <= 4; ++seat) obs_->SpeechPlate(seat, PlateText{});
  SetMainButton(main_.caption, main_.visible, false);
  if (st_.HandCount[1] == 0 && st_.HandCount[2] == 0 && st_.HandCount[3] == 0)
    st_.Phase = Phase::DealOver;
  if (fromThisCopy) SendAction(Action::Of(ActionKind::Collect));
}

}  // namespace belvane
