// Play rules: legality, playing a card, scoring and gathering a trick.
#include <algorithm>
#include <cstring>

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
  TTableState& st = st_;
  st.Phase = Phase::Play;
  // SendAction tests obs_ too; testing it here first spares the simulator ~100 instructions a deal.
  if (broadcast && obs_) SendAction(Action::CardAt(slot));
  // Read once: a byte store may alias any field, so a field read after one is read again.
  const auto s = static_cast<std::size_t>(seat);
  const auto k = static_cast<std::size_t>(slot);
  const std::size_t pos = st.TrickPos;
  const bool lead = pos == 1;
  const std::uint8_t toPlay = st.SeatToPlay;
  const TCardCode card = st.HandCards[s][k];
  const std::uint8_t strength = st.HandStrength[s][k];
  const std::uint8_t points = st.HandPoints[s][k];
  const std::uint8_t ledSuit = st.LedSuit;
  st.TrickCards[pos] = card;
  st.TrickStrength[pos] = strength;
  st.TrickPoints[pos] = points;
  st.LedSuit = lead ? card.suit : ledSuit;
  CheckMarriage(seat, card, lead);

  CloseUpSlot(st, seat, slot);
  const bool reached66 = std::max(st.TeamPoints[1], st.TeamPoints[2]) >= 66;
  if (obs_) ReportPlay(seat, slot, static_cast<int>(pos), card, reached66);
  // SeatToPlay is 1..4 in play: the next seat without a branch.
  st.SeatToPlay = static_cast<std::uint8_t>(toPlay % 4 + 1);
  st.TrickPos = static_cast<std::uint8_t>(pos + 1);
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
  // The same copy scores a deal that ended here.
  SetMainButton(Msg::ButtonOk, true, MayCollectHere());
}

bool TEngine::MayCollectHere() const {
  // Against the computer the player gathers every trick; otherwise the copy that decides for
  // the trick's winner does.
  if (AgainstComputer()) return true;
  const Control c = ControlOf(st_.TrickLeader);
  return c == Control::Player || c == Control::Computer;
}

void TEngine::ScoreTrick() {
  TTableState& st = st_;
  const std::uint8_t trump = st.TrumpSuit;
  const std::uint8_t led = st.LedSuit;
  // The winner without a branch on the cards: each place's TrickKey times four plus 4 - place,
  // so the highest key wins and, among equal keys (only 0: no card qualifies), the earliest
  // place; an empty place adds no points.
  unsigned best = 0;
  int points = 0;
  const auto place = [&](std::size_t p) {
    const auto key = static_cast<unsigned>(TrickKey(st.TrickCards[p], st.TrickStrength[p], trump, led));
    const unsigned ranked = key << 2 | static_cast<unsigned>(4 - p);
    best = ranked > best ? ranked : best;
    const int v = st.TrickPoints[p];
    points += v == kEmptyValue ? 0 : v;
  };
  place(1);
  place(2);
  place(3);
  place(4);
  const int winner = SeatAtTrickPos(st.TrickLeader, 4 - static_cast<int>(best & 3u));
  st.TrickLeader = static_cast<std::uint8_t>(winner);
  const auto team = static_cast<std::size_t>(TeamOf(winner));
  st.TeamPoints[team] = static_cast<std::uint8_t>(st.TeamPoints[team] + points);
  // A marriage waits for its team's first points; seldom one is waiting.
  if ((st.PendingMarriage[1] | st.PendingMarriage[2]) != 0)
    for (int t = 1; t <= 2; ++t)
      if (st.TeamPoints[t] != 0 && st.PendingMarriage[t] != 0) {
        st.TeamPoints[t] = static_cast<std::uint8_t>(st.TeamPoints[t] + st.PendingMarriage[t]);
        st.PendingMarriage[t] = 0;
      }
  DrawBoards(static_cast<int>(team));
}

void TEngine::CollectTrick(bool fromThisCopy) {
  TTableState& st = st_;
  if (obs_) {
    obs_->TrickCollected(st.TrickLeader);
    obs_->NamePlates();
  }
  st.Phase = Phase::Play;
  // The four cards go to PlayedCards as one word when they fit, and into the played set.
  const unsigned next = st.PlayedNext;
  const std::uint32_t gathered = CardMaskOf(st.TrickCards[1]) | CardMaskOf(st.TrickCards[2]) |
                                 CardMaskOf(st.TrickCards[3]) | CardMaskOf(st.TrickCards[4]);
  static_assert(sizeof(TCardCode) == 2);
  if (next >= 1 && next + 3 <= kPlayedSlots) {
    std::memcpy(static_cast<void*>(&st.PlayedCards[next]), &st.TrickCards[1], 4 * sizeof(TCardCode));
  } else {
    for (unsigned p = 1, at = next; p <= 4; ++p, ++at)
      if (at <= kPlayedSlots) st.PlayedCards[at] = st.TrickCards[p];
  }
  st.PlayedNext = static_cast<std::uint8_t>(next + 4);
  st.PlayedMask |= gathered;
  const std::uint8_t winner = st.TrickLeader;
  ClearTrick(st);
  st.SeatToPlay = winner;
  st.TableLeader = winner;
  st.TrickPos = 1;
  if (obs_) for (int seat = 1; seat <= 4; ++seat) obs_->SpeechPlate(seat, PlateText{});
  SetMainButton(main_.caption, main_.visible, false);
  if ((st.HandCount[1] | st.HandCount[2] | st.HandCount[3]) == 0) st.Phase = Phase::DealOver;
  if (fromThisCopy && obs_) SendAction(Action::Of(ActionKind::Collect));
}

}  // namespace belvane
