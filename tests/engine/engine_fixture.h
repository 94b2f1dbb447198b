// Helpers for engine tests: cards by picture name and hands set up by hand.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace belvane::testing {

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

// Records what the engine reports.
class RecordingObserver : public TableObserver {
 public:
  std::vector<Sound> sounds;
  std::vector<NetAction> sent;
  std::vector<Refusal> refusals;
  std::vector<std::pair<int, PlateText>> plates;
  int askTrump = 0;
  int summedUp = 0;
  void PlaySound(Sound s, bool) override { sounds.push_back(s); }
  void Send(const NetAction& a) override { sent.push_back(a); }
  void Refused(Refusal r) override { refusals.push_back(r); }
  void SpeechPlate(int seat, const PlateText& t) override { plates.emplace_back(seat, t); }
  void AskTrump() override { ++askTrump; }
  void GameSummedUp() override { ++summedUp; }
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
