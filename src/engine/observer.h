// What the engine reports, in two kinds: game events (what happened, for recorders, other
// copies and tests) and presentation hints (how the table shows it). Observers implement
// the hooks they need; the defaults do nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/cards.h"
#include "messages.h"

namespace belvane {

enum class Sound : std::uint8_t {
  WOpenFo,  // dialog opens
  WTasoKo,  // a packet is dealt
  WDing_1,  // trump announced
  WHodsDo,  // a plain card played
  WSays20,  // twenty announced
  WSays40,  // forty announced
  WWrongs,  // refused action
  WKoBadX,  // deal lost by the local side
  WKoGutX,  // deal won by the local side
  WKoBads,  // game lost
  WKoGood,  // game won
};
std::string_view SoundName(Sound s);

// One of the three numbers on a team's score board: a value, unchanged, or cleared.
struct BoardValue {
  enum class Kind : std::uint8_t { Keep, Clear, Number };
  Kind kind = Kind::Keep;
  std::int32_t value = 0;
  static constexpr BoardValue Keep() { return {Kind::Keep, 0}; }
  static constexpr BoardValue Clear() { return {Kind::Clear, 0}; }
  static constexpr BoardValue Number(std::int32_t v) { return {Kind::Number, v}; }
};

struct ScoreBoardUpdate {
  int team = 1;
  BoardValue gamePoints;
  BoardValue cardPoints;
  BoardValue justWon;
  bool highlight = false;
  bool cardPointsAsGameScore = false;  // after the sum-up: red, "+" before a positive value
};

// A speech plate text: the seat's name (count 0), or word-table messages joined by a
// separator, in the announcement colour.
struct PlateText {
  std::uint8_t count = 0;
  std::array<Msg, 2> parts{};
  std::string_view separator;
  bool announcement = false;  // blue announcement; otherwise the name in yellow
};

// One decision at the table: what the window's clicks, the computer players, other copies and
// online tables hand to TEngine::Apply, and what the engine asks other copies to repeat.
enum class ActionKind : std::uint8_t {
  Continue,  // trump is known: deal the second packet
  Begin,     // "To Begin": play starts
  Trump,     // the chooser names the trump suit
  Card,      // the seat to play plays hand slot `slot`
  Collect,   // the complete trick is gathered
  Score,     // the finished deal is scored
  NextDeal,  // the next deal of the game is dealt
  SumUp,     // the finished game is summed up
};
struct Action {
  ActionKind kind = ActionKind::Continue;
  std::uint8_t slot = 0;        // Card: hand slot 1..6
  std::uint8_t suit = kNoSuit;  // Trump: suit byte

  static constexpr Action Of(ActionKind k) { return Action{k, 0, kNoSuit}; }
  static constexpr Action CardAt(int slot) { return Action{ActionKind::Card, static_cast<std::uint8_t>(slot), kNoSuit}; }
  static constexpr Action TrumpOf(std::uint8_t suit) { return Action{ActionKind::Trump, 0, suit}; }
  friend constexpr bool operator==(const Action&, const Action&) = default;
};

enum class Refusal : std::uint8_t {
  WrongPhase,
  NotYourTurn,
  NoSuchSeat,
  NoSuchSlot,
  IllegalCard,
  ButtonDisabled,
  BadSuit,
  BadDeck,
  RecordUnavailable,
  NoChooser,
};
std::string_view RefusalText(Refusal r);

// What happened in the game, in the order it happened. Recorders, other copies and tests
// read these; each reads the rest from the (const) table state at the moment of the event.
class GameEvents {
 public:
  virtual ~GameEvents() = default;
  // A deal begins (or a LAN client's table is set for the first deck): hands, trick and
  // plays of the last deal are gone.
  virtual void DealStarted() {}
  // Packet 1 (three cards each, trump to choose) or 2 (the hands complete) has been dealt.
  virtual void PacketDealt(int /*packet*/) {}
  // The trump suit is known to this copy; `seat` chose it.
  virtual void TrumpChosen(int /*seat*/, std::uint8_t /*suit*/) {}
  // A card leaves hand slot `slot` (numbered before the hand closed up) for trick place
  // `trickPos`; the hand has closed up already.
  virtual void CardPlayed(int /*seat*/, int /*slot*/, int /*trickPos*/, TCardCode /*card*/) {}
  // The card just led announced a marriage worth `value` (20 or 40).
  virtual void MarriageAnnounced(int /*seat*/, TCardCode /*card*/, int /*value*/) {}
  // Four cards lie on the table; `winner` takes them (TrickLeader, TableLeader led them).
  virtual void TrickWon(int /*winner*/, int /*points*/) {}
  // The four table cards go to the trick's winner.
  virtual void TrickCollected(int /*winner*/) {}
  // The deal has been scored (game points added; Phase is still DealOver).
  virtual void DealScored() {}
  // The game has been summed up (GameScore, ScoreAfter and ResultReady are set).
  virtual void GameOver() {}
  // A LAN host's deck (Deck, DeckStrength, DeckPoints, ShortGame) goes to the other copies.
  virtual void DeckToSend() {}
  // An action decided on this copy that the other copies of a LAN game (or the online
  // table) must repeat.
  virtual void ActionToSend(const Action& /*a*/) {}
  // An operation was refused; the state is as it was.
  virtual void Refused(Refusal /*why*/) {}
};

// How the table shows the game: furniture, plates, boards, buttons, timer and sounds.
class PresentationHints {
 public:
  virtual ~PresentationHints() = default;
  // A deal begins: clear the table, plates and hand areas; show the table's furniture.
  virtual void TableCleared() {}
  virtual void MenuItems(bool /*generalCount*/, bool /*exitToMenu*/, bool /*changeName*/) {}
  virtual void HandDrawn(int /*seat*/, bool /*faceUp*/) {}
  virtual void NamePlates() {}
  virtual void SpeechPlate(int /*seat*/, const PlateText& /*text*/) {}
  virtual void ScoreBoard(const ScoreBoardUpdate& /*u*/) {}
  virtual void GamePanel() {}
  virtual void MainButton(Msg /*caption*/, bool /*visible*/, bool /*enabled*/) {}
  virtual void SecondButton(bool /*visible*/, bool /*enabled*/) {}
  virtual void PlayTimer(int /*periodMs*/, bool /*running*/) {}
  // wait: the sequencer must wait for the sound to end before the next step.
  virtual void PlaySound(Sound /*s*/, bool /*wait*/) {}
  virtual void ChatShown(bool /*clear*/) {}
  // A LAN client waits for its first deck; the host's hand area shows the waiting text.
  virtual void AwaitingDeck(int /*hostLocalSeat*/) {}
  // The local player chooses trump: show the suit dialog, then apply the Trump action.
  virtual void AskTrump() {}
  // The game has been summed up here: show the count dialog.
  virtual void ShowGameCount() {}
};

// Everything the engine reports. The defaults do nothing.
class TableObserver : public GameEvents, public PresentationHints {};

// Passes every hook on to `next` (none: nothing). A decorator derives from it and overrides
// only the hooks it adds to, calling the base to pass them on.
class ForwardingObserver : public TableObserver {
 public:
  explicit ForwardingObserver(TableObserver* next = nullptr) : next_(next) {}
  void SetNext(TableObserver* next) { next_ = next; }
  TableObserver* Next() const { return next_; }

  void DealStarted() override { if (next_) next_->DealStarted(); }
  void PacketDealt(int p) override { if (next_) next_->PacketDealt(p); }
  void TrumpChosen(int seat, std::uint8_t suit) override { if (next_) next_->TrumpChosen(seat, suit); }
  void CardPlayed(int seat, int slot, int pos, TCardCode c) override {
    if (next_) next_->CardPlayed(seat, slot, pos, c);
  }
  void MarriageAnnounced(int seat, TCardCode c, int value) override {
    if (next_) next_->MarriageAnnounced(seat, c, value);
  }
  void TrickWon(int winner, int points) override { if (next_) next_->TrickWon(winner, points); }
  void TrickCollected(int winner) override { if (next_) next_->TrickCollected(winner); }
  void DealScored() override { if (next_) next_->DealScored(); }
  void GameOver() override { if (next_) next_->GameOver(); }
  void DeckToSend() override { if (next_) next_->DeckToSend(); }
  void ActionToSend(const Action& a) override { if (next_) next_->ActionToSend(a); }
  void Refused(Refusal why) override { if (next_) next_->Refused(why); }

  void TableCleared() override { if (next_) next_->TableCleared(); }
  void MenuItems(bool a, bool b, bool c) override { if (next_) next_->MenuItems(a, b, c); }
  void HandDrawn(int seat, bool up) override { if (next_) next_->HandDrawn(seat, up); }
  void NamePlates() override { if (next_) next_->NamePlates(); }
  void SpeechPlate(int seat, const PlateText& t) override { if (next_) next_->SpeechPlate(seat, t); }
  void ScoreBoard(const ScoreBoardUpdate& u) override { if (next_) next_->ScoreBoard(u); }
  void GamePanel() override { if (next_) next_->GamePanel(); }
  void MainButton(Msg c, bool v, bool e) override { if (next_) next_->MainButton(c, v, e); }
  void SecondButton(bool v, bool e) override { if (next_) next_->SecondButton(v, e); }
  void PlayTimer(int ms, bool run) override { if (next_) next_->PlayTimer(ms, run); }
  void PlaySound(Sound s, bool wait) override { if (next_) next_->PlaySound(s, wait); }
  void ChatShown(bool clear) override { if (next_) next_->ChatShown(clear); }
  void AwaitingDeck(int seat) override { if (next_) next_->AwaitingDeck(seat); }
  void AskTrump() override { if (next_) next_->AskTrump(); }
  void ShowGameCount() override { if (next_) next_->ShowGameCount(); }

 private:
  TableObserver* next_;
};

// Passes every hook on to each of up to four observers, in the order they were added.
class FanOutObserver final : public TableObserver {
 public:
  // False when all places are taken; null is ignored.
  bool Add(TableObserver* o) {
    if (!o) return true;
    if (count_ == to_.size()) return false;
    to_[count_++] = o;
    return true;
  }
  void Remove(TableObserver* o) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < count_; ++i)
      if (to_[i] != o) to_[n++] = to_[i];
    count_ = n;
  }

  void DealStarted() override { Each([&](TableObserver& o) { o.DealStarted(); }); }
  void PacketDealt(int p) override { Each([&](TableObserver& o) { o.PacketDealt(p); }); }
  void TrumpChosen(int seat, std::uint8_t suit) override { Each([&](TableObserver& o) { o.TrumpChosen(seat, suit); }); }
  void CardPlayed(int seat, int slot, int pos, TCardCode c) override {
    Each([&](TableObserver& o) { o.CardPlayed(seat, slot, pos, c); });
  }
  void MarriageAnnounced(int seat, TCardCode c, int value) override {
    Each([&](TableObserver& o) { o.MarriageAnnounced(seat, c, value); });
  }
  void TrickWon(int winner, int points) override { Each([&](TableObserver& o) { o.TrickWon(winner, points); }); }
  void TrickCollected(int winner) override { Each([&](TableObserver& o) { o.TrickCollected(winner); }); }
  void DealScored() override { Each([&](TableObserver& o) { o.DealScored(); }); }
  void GameOver() override { Each([&](TableObserver& o) { o.GameOver(); }); }
  void DeckToSend() override { Each([&](TableObserver& o) { o.DeckToSend(); }); }
  void ActionToSend(const Action& a) override { Each([&](TableObserver& o) { o.ActionToSend(a); }); }
  void Refused(Refusal why) override { Each([&](TableObserver& o) { o.Refused(why); }); }

  void TableCleared() override { Each([&](TableObserver& o) { o.TableCleared(); }); }
  void MenuItems(bool a, bool b, bool c) override { Each([&](TableObserver& o) { o.MenuItems(a, b, c); }); }
  void HandDrawn(int seat, bool up) override { Each([&](TableObserver& o) { o.HandDrawn(seat, up); }); }
  void NamePlates() override { Each([&](TableObserver& o) { o.NamePlates(); }); }
  void SpeechPlate(int seat, const PlateText& t) override { Each([&](TableObserver& o) { o.SpeechPlate(seat, t); }); }
  void ScoreBoard(const ScoreBoardUpdate& u) override { Each([&](TableObserver& o) { o.ScoreBoard(u); }); }
  void GamePanel() override { Each([&](TableObserver& o) { o.GamePanel(); }); }
  void MainButton(Msg c, bool v, bool e) override { Each([&](TableObserver& o) { o.MainButton(c, v, e); }); }
  void SecondButton(bool v, bool e) override { Each([&](TableObserver& o) { o.SecondButton(v, e); }); }
  void PlayTimer(int ms, bool run) override { Each([&](TableObserver& o) { o.PlayTimer(ms, run); }); }
  void PlaySound(Sound s, bool wait) override { Each([&](TableObserver& o) { o.PlaySound(s, wait); }); }
  void ChatShown(bool clear) override { Each([&](TableObserver& o) { o.ChatShown(clear); }); }
  void AwaitingDeck(int seat) override { Each([&](TableObserver& o) { o.AwaitingDeck(seat); }); }
  void AskTrump() override { Each([&](TableObserver& o) { o.AskTrump(); }); }
  void ShowGameCount() override { Each([&](TableObserver& o) { o.ShowGameCount(); }); }

 private:
  template <class F>
  void Each(F f) {
    for (std::size_t i = 0; i < count_; ++i) f(*to_[i]);
  }
  std::array<TableObserver*, 4> to_{};
  std::size_t count_ = 0;
};

}  // namespace belvane
