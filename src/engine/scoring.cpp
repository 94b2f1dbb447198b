// Marriages, the end of a deal, deal scoring and the game's sum-up.
#include <algorithm>

#include "engine/engine.h"

namespace belvane {

bool TEngine::Married(int seat, TCardCode card) const {
  // A queen or king (strength 3 or 4) whose partner is in the hand too, where the card itself
  // still is. Without a branch on the card.
  const unsigned strength = static_cast<unsigned>(kCardBytes.strength[card.rank]);
  // HandMask gives each suit a six-bit group; this mask takes bits 2 and 3 of the card's suit
  // group, and the hand must hold both of them.
  const std::uint32_t kingAndQueen = 0x0Cu << ((SuitIndex(card.suit) & 3) * 6);
  // The unsigned subtraction makes one compare test strength 3..4: strength 4 gives 1 <= 1, true,
  // while strength 2 wraps to a huge value and fails. The two tests are joined with &, so both are
  // always evaluated.
  return (strength - 3u <= 1u) & ((st_.HandMask[static_cast<std::size_t>(seat)] & kingAndQueen) == kingAndQueen);
}

void TEngine::Announce(int seat, TCardCode card) {
  const bool forty = card.suit == st_.TrumpSuit;
  // A marriage in the trump suit is worth 40 and any other is worth 20. LastMarriage records 2 or
  // 1 so ReportPlay can pick the plate and the sound.
  const std::uint8_t value = forty ? 40 : 20;
  st_.LastMarriage = forty ? 2 : 1;
  const int t = TeamOf(seat);
  // A team still at 0 card points only parks the value in PendingMarriage, and ScoreTrick adds it
  // once that team's points become nonzero.
  if (st_.TeamPoints[t] != 0)
    st_.TeamPoints[t] = static_cast<std::uint8_t>(st_.TeamPoints[t] + value);
  else
    st_.PendingMarriage[t] = value;
}

void TEngine::CheckMarriage(int seat, TCardCode card, bool lead) {
  // Cleared on every play so that ReportPlay reacts only to a marriage announced with this very
  // card.
  st_.LastMarriage = 0;
  // Only a lead may announce; tested without a branch on the card or the place.
  if (lead & Married(seat, card)) Announce(seat, card);
}

bool TEngine::DealEndTest() const {
  // Either test, added rather than branched on.
  return (std::max(st_.TeamPoints[1], st_.TeamPoints[2]) >= 66) + (st_.HandCount[1] == 0) != 0;
}

void TEngine::DealEnd(bool reached66) {
  st_.Phase = Phase::DealOver;
  // After ScoreTrick, TrickLeader is the trick's winner. When a marriage reached 66, ScoreTrick
  // was skipped, so TrickLeader is still the seat that led, which is the announcer, since only a
  // lead may announce.
  const int winner = TeamOf(st_.TrickLeader);
  st_.DealLoser = static_cast<std::uint8_t>(3 - winner);
  // A deal closed by a marriage's 66 already showed its closing plate in ReportPlay.
  if (obs_ && !reached66)
    obs_->SpeechPlate(st_.TrickLeader, PlateText{1, {Msg::SayICloseGame, Msg::SayICloseGame}, "", true});
  if (obs_) obs_->PlaySound(winner == 1 ? Sound::WKoBadX : Sound::WKoGutX, false);
  const int loserPoints = st_.TeamPoints[st_.DealLoser];
  // The winner's game points depend on the loser's card points: 0 gives 3, 1..32 gives 2, and 33
  // or more gives 1. For example, a loser holding 20 gives the winner 2.
  st_.DealGamePoints = loserPoints == 0 ? 3 : (loserPoints < 33 ? 2 : 1);
  if (!obs_) return;
  ScoreBoardUpdate u;
  u.team = winner;
  u.cardPoints = BoardValue::Number(st_.TeamPoints[winner]);
  u.justWon = BoardValue::Number(st_.DealGamePoints);
  u.highlight = true;
  obs_->ScoreBoard(u);
}

void TEngine::ScoreDeal(bool fromThisCopy) {
  if (obs_) for (int seat = 1; seat <= 3; ++seat) obs_->HandDrawn(seat, true);
  const int winner = 3 - st_.DealLoser;
  st_.GamePoints[winner] += st_.DealGamePoints;
  // A short game caps a team at 8 game points.
  if (st_.ShortGame && st_.GamePoints[winner] > 8) st_.GamePoints[winner] = 8;
  if (obs_) {
    ScoreBoardUpdate u;
    u.team = winner;
    u.gamePoints = BoardValue::Number(st_.GamePoints[winner]);
    u.cardPoints = BoardValue::Number(st_.TeamPoints[winner]);
    u.justWon = BoardValue::Clear();
    u.highlight = true;
    obs_->ScoreBoard(u);
  }

  // Who may press on: the cached state by default, only the host in a LAN game, and online only
  // absolute seat 1 when this copy is not the table server.
  bool enabled = main_.enabled;
  if (st_.LanGame) enabled = IsLanHost();
  // At an online table only absolute seat 1 goes on, to the next deal or the game's sum-up.
  if (st_.OnlineGame) enabled = st_.OnlineSeat == 1 && !tableServer_;
  if (obs_) obs_->DealScored();
  if (st_.GamePoints[1] < st_.GameTarget && st_.GamePoints[2] < st_.GameTarget) {
    SetMainButton(Msg::ButtonNextRound, true, enabled);
    st_.Phase = Phase::NextDeal;
  } else {
    SetMainButton(Msg::ButtonSumUp, true, st_.OnlineGame ? enabled : true);
    st_.GameFinished = true;
    st_.Phase = Phase::GameOver;
  }
  // A marriage still waiting for its team's first points is dropped and not carried into the next
  // deal.
  st_.PendingMarriage = {0, 0, 0};
  // A score applied from another copy passes false, so it is not sent back.
  if (fromThisCopy && obs_) SendAction(Action::Of(ActionKind::Score));
}

void TEngine::SumUpGame() {
  // GameScore is taken from team 2's side (its game points minus team 1's), so team 1's board
  // shows it negated, and a score below 1 plays the losing sound.
  st_.GameScore = GameScoreFor(st_.GamePoints[2] - st_.GamePoints[1], st_.ShortGame);
  for (int team = 1; team <= 2; ++team) {
    ScoreBoardUpdate u;
    u.team = team;
    u.gamePoints = BoardValue::Number(st_.GamePoints[team]);
    u.cardPoints = BoardValue::Number(team == 1 ? -st_.GameScore : st_.GameScore);
    u.justWon = BoardValue::Clear();
    u.cardPointsAsGameScore = true;
    if (obs_) obs_->ScoreBoard(u);
  }
  if (obs_) obs_->PlaySound(st_.GameScore < 1 ? Sound::WKoBads : Sound::WKoGood, false);
  st_.ResultReady = true;
  st_.ScoreAfter = st_.ScoreBefore + st_.GameScore;
  if (obs_) obs_->GameOver();
  if (obs_ && !st_.OnlineGame) obs_->ShowGameCount();
  SetMainButton(main_.caption, main_.visible, false);
  SetSecondButton(true, true);
}

// Redraws both boards but highlights only highlightTeam. clearCardPoints blanks the card points
// while keeping the game points.
void TEngine::DrawBoards(int highlightTeam, bool clearCardPoints) {
  if (!obs_) return;
  for (int team = 1; team <= 2; ++team) {
    ScoreBoardUpdate u;
    u.team = team;
    u.gamePoints = BoardValue::Number(st_.GamePoints[team]);
    u.cardPoints = clearCardPoints ? BoardValue::Clear() : BoardValue::Number(st_.TeamPoints[team]);
    u.highlight = team == highlightTeam;
    if (obs_) obs_->ScoreBoard(u);
  }
}

void TEngine::SetMainButton(Msg caption, bool visible, bool enabled) {
  // main_ keeps the last state, so callers can change only `enabled` by passing main_.caption and
  // main_.visible back. LegalActions also reads it.
  main_ = MainButtonState{caption, visible, enabled};
  if (obs_) obs_->MainButton(caption, visible, enabled);
}

void TEngine::SetSecondButton(bool visible, bool enabled) {
  secondVisible_ = visible;
  secondEnabled_ = enabled;
  if (obs_) obs_->SecondButton(visible, enabled);
}

void TEngine::SetUpGame(GameMode mode, bool shortGame, bool lanGame) {
  st_.GameMode = mode;
  st_.ShortGame = shortGame;
  st_.LanGame = lanGame;
  st_.OnlineGame = false;
  // A newly set up game starts offline, and this copy is not the table server.
  tableServer_ = false;
}

void TEngine::SetSeatName(int seat, std::string name) {
  if (seat >= 1 && seat <= 4) st_.SeatNames[static_cast<std::size_t>(seat)] = std::move(name);
}

void TEngine::MoveToRecord(GameMode mode) {
  // Switches only between club-record modes; any other current or requested mode leaves GameMode
  // unchanged.
  if (IsClubRecord(st_.GameMode) && IsClubRecord(mode)) st_.GameMode = mode;
}

void TEngine::SeatLan(std::uint8_t lanSeat, std::uint8_t extraHumans) {
  st_.LanGame = true;
  st_.LanSeat = lanSeat;
  st_.LanExtraHumans = extraHumans;
}

void TEngine::TableEnded() {
  // Only an active online table whose game is over and whose result is not yet ready gets its main
  // button enabled.
  if (!st_.OnlineGame || !st_.TableActive || st_.ResultReady || st_.Phase != Phase::GameOver) return;
  SetMainButton(main_.caption, true, true);
}

void TEngine::BreakOffTable() {
  // A broken-off online table counts as having a result, with phase TimedOut, the main button
  // disabled and the second button offered.
  if (!st_.OnlineGame || !st_.TableActive) return;
  st_.ResultReady = true;
  st_.Phase = Phase::TimedOut;
  SetMainButton(main_.caption, main_.visible, false);
  SetSecondButton(true, true);
}

void TEngine::CloseTable() {
  st_.TableActive = false;
  st_.ResultReady = false;
}

// Reports the refusal and always returns false, so callers can write return Refuse(...).
bool TEngine::Refuse(Refusal why) {
  if (obs_) obs_->Refused(why);
  return false;
}

}  // namespace belvane
