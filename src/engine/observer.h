// What the engine reports: everything to show, play as sound or send to other copies.
// Presentation, network senders and recorders implement the hooks they need; the
// defaults do nothing.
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

// Actions that other copies of a LAN game (or an online table) must repeat.
enum class NetKind : std::uint8_t { Deck, Continue, Trump, Card, Collect, DealScored };
struct NetAction {
  NetKind kind = NetKind::Card;
  std::uint8_t seatDigit = 0;  // sender's LanSeat (or online seat)
  std::uint8_t slot = 0;       // Card
  std::uint8_t suit = kNoSuit; // Trump
  bool online = false;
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

class TableObserver {
 public:
  virtual ~TableObserver() = default;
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
  // A card leaves hand slot `slot` (numbered before the hand closed up) for its trick place.
  virtual void CardPlayed(int /*seat*/, int /*slot*/, int /*trickPos*/, TCardCode /*card*/) {}
  // The four table cards go to the trick's winner.
  virtual void TrickCollected(int /*winner*/) {}
  virtual void ChatShown(bool /*clear*/) {}
  // A LAN client waits for its first deck; the host's hand area shows the waiting text.
  virtual void AwaitingDeck(int /*hostLocalSeat*/) {}
  // The local player chooses trump: show the suit dialog, then call TEngine::ChooseHumanTrump.
  virtual void AskTrump() {}
  virtual void Send(const NetAction& /*a*/) {}
  virtual void Refused(Refusal /*why*/) {}
  // The game has been summed up; show the count dialog with these values.
  virtual void GameSummedUp() {}
};

}  // namespace belvane
