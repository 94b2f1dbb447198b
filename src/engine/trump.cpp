// Trump choice: the computer's rule, the local player's dialog and the announcement.
#include "engine/engine.h"

namespace belvane {

namespace {
Msg SuitMessage(std::uint8_t suit) {
  switch (suit) {
    case kHearts: return Msg::SuitHearts;
    case kDiamonds: return Msg::SuitDiamonds;
    case kClubs: return Msg::SuitClubs;
    default: return Msg::SuitSpades;
  }
}
}  // namespace

std::uint8_t ComputerTrump(const TCardCode (&c)[3]) {
  // 1. a marriage
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (c[i].rank == kRankKing && c[j].rank == kRankQueen && c[i].suit == c[j].suit)
        return c[i].suit;
  // 2. an ace with another card of its suit
  for (int i = 0; i < 3; ++i)
    if (c[i].rank == kRankAce)
      for (int j = 0; j < 3; ++j)
        if (j != i && c[j].suit == c[i].suit) return c[i].suit;
  // 3. the first ace
  for (int i = 0; i < 3; ++i)
    if (c[i].rank == kRankAce) return c[i].suit;
  // 4. two cards of one suit
  if (c[0].suit == c[1].suit || c[0].suit == c[2].suit) return c[0].suit;
  if (c[1].suit == c[2].suit) return c[1].suit;
  // 5. the first king, then queen, ten, jack, nine (king and queen before the ten)
  for (std::uint8_t rank : {kRankKing, kRankQueen, kRankTen, kRankJack, kRankNine})
    for (int i = 0; i < 3; ++i)
      if (c[i].rank == rank) return c[i].suit;
  return c[0].suit;
}

void TEngine::ChooseTrump(int chooser) {
  // At an online table the other seats' choices come from the table; the player chooses his own.
  if (chooser < 1 || chooser > 4 || (st_.OnlineGame && chooser != 4)) return;
  if (IsComputerSeat(chooser)) {
    const std::uint8_t suit = ComputerSeatTrump(chooser);
    if (suit != kNoSuit) SetComputerTrump(chooser, suit);  // else Tick asks again
    return;
  }
  if (chooser == 4) {
    if (obs_) obs_->PlaySound(Sound::WOpenFo, false);
    if (obs_) obs_->AskTrump();
  }
}

std::uint8_t TEngine::ComputerSeatTrump(int chooser) {
  // Every copy of a LAN game computes its computer seats' trump by the rule alone.
  if (trumpChooser_ && AgainstComputer()) {
    const std::uint8_t suit = trumpChooser_->ChooseTrump(st_, chooser);
    if (suit == kNoSuit || IsSuitByte(suit)) return suit;
  }
  const TCardCode hand[3] = {st_.HandCards[chooser][1], st_.HandCards[chooser][2],
                             st_.HandCards[chooser][3]};
  return ComputerTrump(hand);
}

void TEngine::SetComputerTrump(int chooser, std::uint8_t suit) {
  st_.TrumpSuit = suit;
  if (obs_) obs_->TrumpChosen(chooser, suit);
  // A headless copy's own seat: the others learn the choice as from a human.
  if (chooser == 4 && st_.LanGame) SendAction(Action::TrumpOf(suit));
}

bool TEngine::TrumpAwaited() const {
  return st_.Phase == Phase::Trump && st_.TrumpSuit == kNoSuit && st_.TableActive && AgainstComputer() &&
         st_.DealStarter >= 1 && st_.DealStarter <= 4 && IsComputerSeat(st_.DealStarter);
}

bool TEngine::ChooseHumanTrump(std::uint8_t suit) {
  if (!IsSuitByte(suit)) return Refuse(Refusal::BadSuit);
  if (st_.Phase != Phase::Trump || st_.TrumpSuit != kNoSuit || st_.DealStarter != 4 ||
      IsComputerSeat(4) || !st_.TableActive)
    return Refuse(Refusal::WrongPhase);
  st_.TrumpSuit = suit;
  if (obs_) obs_->TrumpChosen(4, suit);
  SendAction(Action::TrumpOf(suit));
  AnnounceTrump(4);
  return true;
}

bool TEngine::RemoteTrump(std::uint8_t suit) {
  if (!IsSuitByte(suit)) return Refuse(Refusal::BadSuit);
  if (!st_.TableActive || st_.Phase != Phase::Trump || st_.TrumpSuit != kNoSuit ||
      st_.DealStarter == 4 || IsComputerSeat(st_.DealStarter))
    return Refuse(Refusal::WrongPhase);
  st_.TrumpSuit = suit;
  if (obs_) obs_->TrumpChosen(st_.DealStarter, suit);
  // The remote chooser's announcement is shown here, whatever the skip rule says for
  // the local choice step.
  const int chooser = st_.DealStarter;
  if (obs_) obs_->SpeechPlate(chooser, PlateText{2, {Msg::TrumpColon, SuitMessage(suit)}, " ", true});
  if (obs_) obs_->GamePanel();
  if (obs_) obs_->PlaySound(Sound::WDing_1, true);
  SetMainButton(main_.caption, true, false);
  return true;
}

void TEngine::AnnounceTrump(int chooser) {
  const bool twoHumans = st_.LanGame && st_.LanExtraHumans == 0;
  if (st_.LanGame && twoHumans && chooser == 2 && !IsComputerSeat(2)) return;
  if (st_.LanGame && st_.LanExtraHumans == 2 && chooser != 4) return;
  if (st_.OnlineGame && chooser != 4) return;
  if (st_.TrumpSuit == kNoSuit) return;  // the suit dialog is still open
  if (obs_) obs_->SpeechPlate(chooser,
                    PlateText{2, {Msg::TrumpColon, SuitMessage(st_.TrumpSuit)}, " ", true});
  if (obs_) obs_->GamePanel();
  if (obs_) obs_->PlaySound(Sound::WDing_1, true);
  bool enable;
  if (AgainstComputer())
    enable = true;
  else if (st_.LanGame)
    enable = chooser == 4 || (twoHumans && (chooser == 1 || chooser == 3) && IsLanHost());
  else
    enable = chooser == 4;
  SetMainButton(Msg::ButtonOK, true, enable);
}

}  // namespace belvane
