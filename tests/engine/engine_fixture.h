// Helpers for engine tests: cards by picture name and hands set up by hand.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace belvane {

// The engine's single operations, for the rule tests.
struct EngineProbe {
  static bool PlayCard(TEngine& e, int seat, int slot, bool broadcast) { return e.PlayCard(seat, slot, broadcast); }
  static void EndTrick(TEngine& e, bool reached66) { e.EndTrick(reached66); }
  static void CollectTrick(TEngine& e, bool fromThisCopy) { e.CollectTrick(fromThisCopy); }
  static void ScoreDeal(TEngine& e, bool fromThisCopy) { e.ScoreDeal(fromThisCopy); }
};

}  // namespace belvane

namespace belvane::testing {

// The player's inputs: the table's main button, a hand card, the suit dialog.
inline bool Press(TEngine& e) { return e.Apply(4, e.MainButtonAction()); }
inline bool Click(TEngine& e, int slot) { return e.Apply(4, Action::CardAt(slot)); }
inline bool PickTrump(TEngine& e, std::uint8_t suit) { return e.Apply(4, Action::TrumpOf(suit)); }

inline TCardCode C(const char* name) {
  const TCardCode c = CardFromPictureName(name);
  EXPECT_TRUE(IsCard(c)) << name;
  return c;
}

inline std::uint8_t SuitOf(const char* prefix) { return CardFromPictureName(std::string(prefix) + "09").suit; }

// Puts the named cards into a seat's hand and sorts it.
inline void SetHand(TTableState& st, int seat, std::initializer_list<const char*> cards) {
  for (int k = 1; k <= 6; ++k) st.HandCards[seat][k] = kEmptyCard;
  int k = 1;
  for (const char* n : cards) st.HandCards[seat][k++] = C(n);
  SortHand(st, seat);
}

inline int SlotOf(const TTableState& st, int seat, const char* name) {
  const TCardCode c = C(name);
  for (int k = 1; k <= 6; ++k)
    if (st.HandCards[seat][k] == c) return k;
  ADD_FAILURE() << name << " not in the hand of seat " << seat;
  return 0;
}

inline std::vector<std::string> HandNames(const TTableState& st, int seat) {
  std::vector<std::string> out;
  for (int k = 1; k <= st.HandCount[seat]; ++k) out.push_back(CardPictureName(st.HandCards[seat][k]));
  return out;
}

// Plays the first legal card of the seat to play.
class FirstLegalChooser : public CardChooser {
 public:
  int ChooseSlot(const TTableState& st) override {
    for (int k = 1; k <= st.HandCount[st.SeatToPlay]; ++k)
      if (!IsIllegalFor(st, st.SeatToPlay, k)) return k;
    return 0;
  }
};

struct Marriage {
  int seat = 0;
  TCardCode card;
  int value = 0;
  friend bool operator==(const Marriage&, const Marriage&) = default;
};

// Records what the engine reports: the game events, and the few hints tests look at.
class RecordingObserver : public TableObserver {
 public:
  // Game events
  std::vector<Action> sent;
  int decksSent = 0;
  std::vector<Refusal> refusals;
  std::vector<std::pair<int, std::uint8_t>> trumps;  // chooser, suit
  std::vector<Marriage> marriages;
  int gamesOver = 0;
  void ActionToSend(const Action& a) override { sent.push_back(a); }
  void DeckToSend() override { ++decksSent; }
  void Refused(Refusal r) override { refusals.push_back(r); }
  void TrumpChosen(int seat, std::uint8_t suit) override { trumps.emplace_back(seat, suit); }
  void MarriageAnnounced(int seat, TCardCode c, int value) override { marriages.push_back({seat, c, value}); }
  void GameOver() override { ++gamesOver; }
  // Presentation hints
  std::vector<Sound> sounds;
  std::vector<std::pair<int, PlateText>> plates;
  int askTrump = 0;
  void PlaySound(Sound s, bool) override { sounds.push_back(s); }
  void SpeechPlate(int seat, const PlateText& t) override { plates.emplace_back(seat, t); }
  void AskTrump() override { ++askTrump; }
};

class FixedRecords : public RecordSource {
 public:
  PlayerRecord record;
  bool ok = true;
  bool ReadPlayerRecord(int, bool, PlayerRecord& out) override {
    if (ok) out = record;
    return ok;
  }
};

}  // namespace belvane::testing
