// Trump choice: the computer's rule, the local player's dialog and the announcement.
#include "engine/engine.h"

#include <array>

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

// Kept out of line: the usual three sorted cards never come here.
[[gnu::noinline]] std::uint8_t ComputerTrumpByRules(const TCardCode (&c)[3]) {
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

namespace {
// By suit byte: the suit's six bits in a card set laid out in the hand order before trump
// (hearts, clubs, diamonds, spades), where a lower bit is a card further left; 0 for a byte
// that is no suit.
constexpr std::array<std::uint32_t, 256> kFieldInHandOrder = [] {
  std::array<std::uint32_t, 256> t{};
  const auto order = HandSuitOrder(kNoSuit);
  for (std::size_t place = 0; place < 4; ++place) t[order[place]] = 0x3Fu << (6 * place);
  return t;
}();

// The rule on three different cards in hand order, each as its suit field and its one-card
// set in that layout: each rule gives the cards it would name, and the first rule with any
// names the suit of its leftmost card. No branch on the cards.
std::uint8_t TrumpOfThree(const std::uint32_t (&field)[3], const std::uint32_t (&card)[3]) {
  const std::uint32_t h = card[0] | card[1] | card[2];
  const std::uint32_t marriage = (h >> 3) & (h >> 2) & RankPlane(1);  // a king (bit 3) over its queen (bit 2)
  const std::uint32_t aces = h & RankPlane(6);
  // Bit 5 of a suit field gains a carry when the five bits below it hold a card.
  const std::uint32_t acesWithCompany = ((h & ~RankPlane(6)) + (RankPlane(6) - RankPlane(1))) & aces;
  // A suit's cards sit side by side: a pair includes the middle card.
  const auto all = [](bool b) { return 0u - static_cast<std::uint32_t>(b); };  // a condition as a mask
  const std::uint32_t pair = card[1] & all((field[0] == field[1]) | (field[1] == field[2]));
  const auto over = [](std::uint32_t rule, std::uint32_t below) { return rule != 0 ? rule : below; };
  const std::uint32_t byRank =
      over(h & RankPlane(4), over(h & RankPlane(3), over(h & RankPlane(5), over(h & RankPlane(2), h & RankPlane(1)))));
  // An ace with company over any ace, as a mask: a choice here would make a branch on the aces.
  const std::uint32_t byAce = acesWithCompany | (aces & all(acesWithCompany == 0));
  const std::uint32_t named = over(marriage, over(byAce, over(pair, byRank)));
  return HandSuitOrder(kNoSuit)[static_cast<std::size_t>(__builtin_ctz(named) / 6)];
}
}  // namespace

std::uint8_t ComputerTrump(const TCardCode (&c)[3]) {
  // Three different cards in hand order, as a first packet always is: the rule on the set.
  const std::uint32_t field[3] = {kFieldInHandOrder[c[0].suit], kFieldInHandOrder[c[1].suit],
                                  kFieldInHandOrder[c[2].suit]};
  const std::uint32_t card[3] = {field[0] & kCardBytes.rankPlane[c[0].rank], field[1] & kCardBytes.rankPlane[c[1].rank],
                                 field[2] & kCardBytes.rankPlane[c[2].rank]};
  if (card[0] != 0 && card[0] < card[1] && card[1] < card[2]) [[likely]]
    return TrumpOfThree(field, card);
  return ComputerTrumpByRules(c);
}

void TEngine::ChooseTrump(int chooser) {
  // At an online table the other seats' choices come from the table; the player chooses his own.
  if (chooser < 1 || chooser > 4 || (st_.OnlineGame && (chooser != 4 || tableServer_))) return;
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
      (st_.DealStarter == 4 && !tableServer_) || IsComputerSeat(st_.DealStarter))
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
