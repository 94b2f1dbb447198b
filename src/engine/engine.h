// The game engine: the only writer of TTableState's game fields. Decisions arrive as actions
// (Apply), computer seats play on the timer (Tick), and a LAN client's deck comes through
// ReceiveDeck. Everything that happens, and everything to show, leaves through the
// TableObserver; a refused operation reports why and leaves the state as it was.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/chooser.h"
#include "engine/game_score.h"
#include "engine/observer.h"
#include "engine/play_rules.h"
#include "engine/record_source.h"
#include "engine/table_state.h"

namespace belvane {

// Local seat of absolute seat `absolute` for a copy at absolute seat `ownSeat` (1..4);
// a game against the computer maps as ownSeat 1. Returns 0 for an out-of-range seat.
constexpr int LocalSeatOfAbsolute(int ownSeat, int absolute) {
  // kLocalOfAbsolute[ownSeat][absolute]
  constexpr std::array<std::array<std::int8_t, 5>, 5> kLocalOfAbsolute{{
      {0, 0, 0, 0, 0},
      {0, 4, 2, 1, 3},
      {0, 2, 4, 3, 1},
      {0, 3, 1, 4, 2},
      {0, 1, 3, 2, 4},
  }};
  if (ownSeat == 0) ownSeat = 1;
  if (ownSeat < 1 || ownSeat > 4 || absolute < 1 || absolute > 4) return 0;
  return kLocalOfAbsolute[static_cast<std::size_t>(ownSeat)][static_cast<std::size_t>(absolute)];
}
int AbsoluteSeatOfLocal(int ownSeat, int local);

// Trump chosen by a computer seat from its three first cards (slots 1..3 in hand order).
std::uint8_t ComputerTrump(const TCardCode (&hand)[3]);
// The same rule read as the rulebook gives it, one step after another, for any three slots.
std::uint8_t ComputerTrumpByRules(const TCardCode (&hand)[3]);

// Who decides for a seat, seen from this copy.
enum class Control : std::uint8_t {
  Player,          // the person at this copy (seat 4), or the computer player standing in
  Computer,        // a computer seat this copy plays
  Remote,          // a person at another copy of a LAN game, or a seat of the online table
  RemoteComputer,  // a computer seat another copy (the LAN host) plays
};

// The actions one seat may take now; small and without allocation.
class ActionList {
 public:
  void Push(const Action& a) {
    if (count_ < items_.size()) items_[count_++] = a;
  }
  const Action* begin() const { return items_.data(); }
  const Action* end() const { return items_.data() + count_; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  bool Contains(const Action& a) const {
    for (const Action& x : *this)
      if (x == a) return true;
    return false;
  }

 private:
  std::array<Action, 12> items_{};
  std::size_t count_ = 0;
};

struct MainButtonState {
  Msg caption = Msg::ButtonOK;
  bool visible = false;
  bool enabled = false;
};

class TEngine {
 public:
  explicit TEngine(TTableState& st) : st_(st) {}

  // Null: nothing is reported, and nothing is built for reporting (simulations, replays).
  void SetObserver(TableObserver* o) { obs_ = o; }
  void SetChooser(CardChooser* c) {
    chooser_ = c;
    chooserChecks_ = c && c->ChecksLegality();
  }
  // The trump of the computer seats in a game against the computer; null (the default) is
  // the computer's rule. Never consulted where other copies compute the same choice.
  void SetTrumpChooser(TrumpChooser* c) { trumpChooser_ = c; }
  void SetRecordSource(RecordSource* r) { records_ = r; }
  // Seed of every shuffle; the default reads the high-resolution clock.
  void SetSeedSource(std::function<std::uint32_t()> f) { seedSource_ = std::move(f); }
  // The local seat 4 is played by the chooser too (simulator, headless LAN player).
  void SetSeat4Computer(bool on) { seat4Computer_ = on; }

  const TTableState& State() const { return st_; }
  const MainButtonState& MainButtonInfo() const { return main_; }
  bool SecondButtonEnabled() const { return secondEnabled_; }
  std::uint32_t LastShuffleSeed() const { return lastSeed_; }

  // Set-up of a new game before StartDeal(false, 2): whose record, the game's length, and
  // whether it is a LAN game (LanSeat and the seat names come from the LAN session).
  void SetUpGame(GameMode mode, bool shortGame, bool lanGame);
  void SetPlayerName(std::string name) { st_.PlayerName = std::move(name); }
  void SetSeatName(int seat, std::string name);
  // The record line the game is played for moved (a renamed record); a club mode only.
  void MoveToRecord(GameMode mode);
  // A LAN copy's absolute seat and the number of other people beyond the first guest.
  void SeatLan(std::uint8_t lanSeat, std::uint8_t extraHumans);
  void SetOpenHands(bool open) { st_.OpenHands = open; }
  // The table is left (game recorded, abandoned or broken off): nothing more happens on it.
  void CloseTable();
  // An online tournament table: this copy sits at absolute seat `onlineSeat` (1..4); the game
  // is played to 8 and every deck comes from the table (ReceiveTableDeck).
  void SeatOnline(int onlineSeat);
  // The online table as its server plays it: no seat of its own (absolute seat 1 is shown at
  // local seat 4, as for OnlineSeat 1). It deals every deal itself, in the table's deck order,
  // and every seat's decision is a received action, applied as a copy at the table applies
  // it: a card in phase 1 is played, the deal is scored by the last trick's winner, and the
  // next deal is dealt when absolute seat 1 asks for it (ActionKind::NextDeal). Nothing is sent.
  void SeatTableServer();
  bool IsTableServer() const { return tableServer_; }
  // Deals of a copy that deals: when set, `f` fills a permutation of the deck indices 1..24
  // that takes the place of the shuffle. Empty (the default): the shuffle.
  void SetPermutationSource(std::function<void(std::array<int, 24>&)> f) { permutationSource_ = std::move(f); }
  // The table's deck message (Deck, DeckStrength, DeckPoints in the table's order: positions
  // 1..12 the first packet, 13..24 the second, each in blocks of three for absolute seats 4,
  // 3, 2, 1). The first deck of a game starts it (continueGame false); a later one starts the
  // next deal once the last one was scored. False (Refused) for an unsound or untimely deck.
  bool ReceiveTableDeck(const TTableState& deckSource, bool continueGame);
  // The online table has ended after the game: whoever has not summed the game up may now.
  void TableEnded();
  // The online table is broken off (a player left or ran out of time, or the connection
  // went): the game stops where it is and only "Exit to menu" remains.
  void BreakOffTable();

  // Deal and game start. False (and Refused) when the player's record can't be read.
  bool StartDeal(bool continueGame, int stage);

  // Who decides for `seat` (1..4) on this copy.
  Control ControlOf(int seat) const;
  // True when the seat is played by a computer player (a computer seat of the table, here
  // or on the LAN host, or this copy's own seat 4 when the computer plays it).
  bool IsComputerSeat(int seat) const;
  // The seat whose decision an action of this kind is now: the seat to play a card, the
  // deal's starter for trump and continue, the trick's winner for collect and score (the
  // leader of an unfinished trick whose marriage reached 66); at an online table the seat of
  // absolute seat 1 for the next deal and the game's sum-up; 4 (this copy) for the steps every
  // copy takes itself.
  int ActingSeat(ActionKind kind) const;
  // What the table's main button does now.
  Action MainButtonAction() const;

  // One decision for `seat`. The player's seat 4 goes through the checks of the table's
  // button and hand; a seat another copy decides goes through the checks of a received
  // action; a computer seat of this copy plays on the timer (Tick) and is refused here.
  // False (and Refused, the state unchanged) when the action does not fit.
  bool Apply(int seat, const Action& a);
  // This copy's player presses the table's main button: Apply(4, MainButtonAction()).
  bool PressMainButton() { return MainButtonClick(); }
  // The same press by a driver that knows the button's step (the simulator): refused
  // (WrongPhase) unless the button does `kind` now. With `kind` known where it is called, the
  // step is reached without a dispatch on the phase, whose target changes from press to press.
  bool PressMainButtonFor(ActionKind kind);
  // The actions Apply(seat, .) accepts now.
  ActionList LegalActions(int seat) const;

  // The play timer: a computer seat on this copy plays the card its computer player chose,
  // or, while a computer seat's trump is awaited, the trump chooser is asked again.
  bool Tick();
  // A computer seat's trump choice is being made elsewhere (the trump chooser said kNoSuit).
  bool TrumpAwaited() const;
  // The deck of a LAN host, received by a client.
  bool ReceiveDeck(const TTableState& deckSource, bool shortGame);
  // StartDeal(continueGame, 2) on a copy that deals, with the deck of `deckSource` (Deck,
  // DeckStrength, DeckPoints) in place of its own shuffle: a copy that follows a game dealt
  // elsewhere. False (Refused) for an unsound deck or a copy that does not deal.
  bool StartDealWithDeck(const TTableState& deckSource, bool continueGame);

  bool IsIllegal(int slot) const { return IsIllegalFor(st_, 4, slot); }
  bool IsLanHost() const { return st_.LanGame && st_.LanSeat == 1; }
  bool AgainstComputer() const { return !st_.LanGame && !st_.OnlineGame; }

 private:
  friend struct EngineProbe;  // tests reach the single operations below

  bool MainButtonClick();
  // The main button's step in each phase, once the button has been found pressable.
  bool PressContinue();
  bool PressBegin();
  bool PressCollect();
  bool PressScore();
  bool PressSumUp();
  bool PressNextDeal();
  // The phase lets the main button act (its caption and enabled state aside).
  bool MainButtonPressable() const;
  bool HandClick(int slot);
  bool ChooseHumanTrump(std::uint8_t suit);
  bool RemoteContinue();
  bool RemoteTrump(std::uint8_t suit);
  bool RemoteCard(int seat, int slot);
  bool RemoteCollect();
  bool RemoteDealScored();
  bool RemoteNextDeal();
  bool PlayCard(int seat, int slot, bool broadcast);
  // The observer's part of PlayCard: the hand, the card, a marriage, its plate and sound.
  void ReportPlay(int seat, int slot, int pos, TCardCode card, bool reached66);
  void EndTrick(bool reached66);
  void CollectTrick(bool fromThisCopy);
  void ScoreDeal(bool fromThisCopy);
  void SumUpGame();
  // StartDeal's steps: the player's record of a new game, the game's fresh scores, and the
  // table of the new deal.
  bool ReadRecord(PlayerRecord& record, bool& haveAccountGame);
  void ResetGame(const PlayerRecord& record, bool haveAccountGame);
  void ShowNewDeal();
  // Deals the first `cardsEach` cards (3 or 6) of every deck block into its seat's hand, sorted.
  void DealPacket(int cardsEach);
  void DealFirstPacket();
  void DealSecondPacket();
  void ChooseTrump(int chooser);
  // The trump chooser's answer for a computer seat, the rule's suit without one; kNoSuit
  // while it is being made elsewhere.
  std::uint8_t ComputerSeatTrump(int chooser);
  // A computer seat's trump is settled: recorded, reported and, for a headless copy's own
  // seat, sent.
  void SetComputerTrump(int chooser, std::uint8_t suit);
  void AnnounceTrump(int chooser);
  // `card`, still in `seat`'s hand, is played; `lead` when it leads the trick.
  void CheckMarriage(int seat, TCardCode card, bool lead);
  // A lead of `card` by `seat` announces a marriage; the announcement booked.
  bool Married(int seat, TCardCode card) const;
  void Announce(int seat, TCardCode card);
  void ScoreTrick();
  bool DealEndTest() const;
  void DealEnd(bool reached66);
  bool MayCollectHere() const;
  void SetMainButton(Msg caption, bool visible, bool enabled);
  void SetSecondButton(bool visible, bool enabled);
  void DrawHand(int seat);
  void DrawBoards(int highlightTeam, bool clearCardPoints = false);
  bool Refuse(Refusal why);
  // Tells the other copies of a LAN game or online table; nothing otherwise.
  void SendAction(Action a) {
    if (obs_ && (st_.LanGame || st_.OnlineGame)) obs_->ActionToSend(a);
  }

  TTableState& st_;
  TableObserver* obs_ = nullptr;
  CardChooser* chooser_ = nullptr;
  bool chooserChecks_ = false;  // the chooser's slots need no second legality check
  TrumpChooser* trumpChooser_ = nullptr;
  RecordSource* records_ = nullptr;
  std::function<std::uint32_t()> seedSource_;
  std::function<void(std::array<int, 24>&)> permutationSource_;
  bool tableServer_ = false;
  bool seat4Computer_ = false;
  const TTableState* presetDeck_ = nullptr;  // StartDealWithDeck's deck, during that call
  bool deckReceived_ = false;  // LAN client: the first deck of the game has arrived
  MainButtonState main_;
  bool secondVisible_ = false;
  bool secondEnabled_ = false;
  std::uint32_t lastSeed_ = 0;
};

inline bool TEngine::PressMainButtonFor(ActionKind kind) {
  if (!st_.TableActive) return Refuse(Refusal::WrongPhase);
  if (!main_.visible || !main_.enabled) return Refuse(Refusal::ButtonDisabled);
  const Phase phase = st_.Phase;
  switch (kind) {
    case ActionKind::Continue: return phase == Phase::Trump ? PressContinue() : Refuse(Refusal::WrongPhase);
    case ActionKind::Begin:
      return phase == Phase::ToBegin || phase == Phase::Play ? PressBegin() : Refuse(Refusal::WrongPhase);
    case ActionKind::Collect: return phase == Phase::TrickDone ? PressCollect() : Refuse(Refusal::WrongPhase);
    case ActionKind::Score: return phase == Phase::DealOver ? PressScore() : Refuse(Refusal::WrongPhase);
    case ActionKind::SumUp: return phase == Phase::GameOver ? PressSumUp() : Refuse(Refusal::WrongPhase);
    case ActionKind::NextDeal: return phase == Phase::NextDeal ? PressNextDeal() : Refuse(Refusal::WrongPhase);
    default: return Refuse(Refusal::WrongPhase);
  }
}

inline Control TEngine::ControlOf(int seat) const {
  if (seat < 1 || seat > 4) return Control::Player;
  if (tableServer_) return Control::Remote;
  if (seat == 4) return Control::Player;
  if (st_.OnlineGame) return Control::Remote;
  if (!st_.LanGame) return Control::Computer;
  // A LAN game of two people: local seats 1 and 3 are the computer seats, played by the host.
  if (st_.LanExtraHumans == 0 && (seat == 1 || seat == 3))
    return IsLanHost() ? Control::Computer : Control::RemoteComputer;
  return Control::Remote;
}

}  // namespace belvane
