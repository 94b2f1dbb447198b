// The game engine: the operations that change TTableState, and the sequencer that drives
// a deal (play-timer tick, the table's main button, the local player's hand, and actions
// received from other copies). Everything to show, play or send leaves through the
// TableObserver; a refused operation reports why and leaves the state as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/chooser.h"
#include "engine/game_score.h"
#include "engine/observer.h"
#include "engine/record_source.h"
#include "engine/table_state.h"

namespace belvane {

// Local seat of absolute seat `absolute` for a copy at absolute seat `ownSeat` (1..4);
// a game against the computer maps as ownSeat 1. Returns 0 for an out-of-range seat.
int LocalSeatOfAbsolute(int ownSeat, int absolute);
int AbsoluteSeatOfLocal(int ownSeat, int local);

// Trump chosen by a computer seat from its three first cards (slots 1..3 in hand order).
std::uint8_t ComputerTrump(const TCardCode (&hand)[3]);

// True when `slot` of `seat` may not be played now (a trick already led).
bool IsIllegalFor(const TTableState& st, int seat, int slot);

// Slot 1..HandCount[seat] under horizontal position x, given the left edges of the hand's
// cards (cardLeft[1..count]) and the card width; 0 when none.
int HandSlotAt(const TTableState& st, int seat, int x, const int* cardLeft, int cardWidth);

// The deck message a LAN host sends at the start of a deal (Windows-1251 bytes).
std::string BuildDeckMessage(const TTableState& st);

struct MainButtonState {
  Msg caption = Msg::ButtonOK;
  bool visible = false;
  bool enabled = false;
};

class TEngine {
 public:
  explicit TEngine(TTableState& st) : st_(st) {}

  void SetObserver(TableObserver* o) { obs_ = o ? o : &nullObserver_; }
  void SetChooser(CardChooser* c) { chooser_ = c; }
  void SetRecordSource(RecordSource* r) { records_ = r; }
  // Seed of every shuffle; the default reads the high-resolution clock.
  void SetSeedSource(std::function<std::uint32_t()> f) { seedSource_ = std::move(f); }
  // The local seat 4 is played by the chooser too (simulator, headless LAN player).
  void SetSeat4Computer(bool on) { seat4Computer_ = on; }

  const TTableState& State() const { return st_; }
  const MainButtonState& MainButtonInfo() const { return main_; }
  bool SecondButtonEnabled() const { return secondEnabled_; }
  std::uint32_t LastShuffleSeed() const { return lastSeed_; }

  // Deal and game start. False (and Refused) when the player's record can't be read.
  bool StartDeal(bool continueGame, int stage);

  // Sequencer inputs. Each returns true when it did something.
  bool Tick();
  bool MainButtonClick();
  bool HandClick(int slot, bool rightButton);
  bool ChooseHumanTrump(std::uint8_t suit);

  // Actions received from another copy.
  bool ReceiveDeck(const TTableState& deckSource, bool shortGame);
  bool RemoteContinue();
  bool RemoteTrump(std::uint8_t suit);
  bool RemoteCard(int slot);
  bool RemoteCollect();
  bool RemoteDealScored();

  // Single operations (also used by the sequencer).
  bool IsIllegal(int slot) const { return IsIllegalFor(st_, 4, slot); }
  bool PlayCard(int seat, int slot, bool broadcast);
  void EndTrick(bool reached66);
  void CollectTrick(bool fromThisCopy);
  void ScoreDeal(bool fromThisCopy);
  void SumUpGame();
  bool IsComputerSeat(int seat) const;
  bool IsLanHost() const { return st_.LanGame && st_.LanSeat == 1; }
  bool AgainstComputer() const { return !st_.LanGame && !st_.OnlineGame; }

 private:
  void DealFirstPacket();
  void DealSecondPacket();
  void ChooseTrump(int chooser);
  void AnnounceTrump(int chooser);
  void CheckMarriage(int seat, int slot);
  void ScoreTrick();
  bool DealEndTest() const;
  void DealEnd(bool reached66);
  bool MayCollectHere() const;
  void SetMainButton(Msg caption, bool visible, bool enabled);
  void SetSecondButton(bool visible, bool enabled);
  void DrawHand(int seat);
  void DrawBoards(int highlightTeam, bool clearCardPoints = false);
  int DealingSeatOfBlock(int block) const;
  bool Refuse(Refusal why);
  // Tells the other copies of a LAN game or online table; nothing otherwise.
  void SendAction(NetKind kind, std::uint8_t slot = 0, std::uint8_t suit = kNoSuit);

  TTableState& st_;
  TableObserver nullObserver_;
  TableObserver* obs_ = &nullObserver_;
  CardChooser* chooser_ = nullptr;
  RecordSource* records_ = nullptr;
  std::function<std::uint32_t()> seedSource_;
  bool seat4Computer_ = false;
  bool deckReceived_ = false;  // LAN client: the first deck of the game has arrived
  MainButtonState main_;
  bool secondVisible_ = false;
  bool secondEnabled_ = false;
  std::uint32_t lastSeed_ = 0;
};

}  // namespace belvane
