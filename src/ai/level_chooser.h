// Computer seats by level: Classic (the rule lists) or Expert. An Expert decision may be
// computed elsewhere (off the window's thread) and handed in for the table it was made for.
#pragma once

#include <array>
#include <cstdint>

#include "ai/computer_player.h"
#include "ai/expert_player.h"

namespace belvane {

enum class PlayerLevel : std::uint8_t { Classic = 0, Expert = 1 };

class LevelChooser final : public CardChooser {
 public:
  void SetLevel(int seat, PlayerLevel level);
  PlayerLevel Level(int seat) const;
  // Options for an Expert decision of the table's seat to play: the other computer seats'
  // levels tell which of them play by the rules; seat 4 is the human.
  ExpertOptions OptionsFor(const TTableState& st) const;

  // Identifies a decision: the seat, the cards in every hand, the played cards and the trick.
  static std::uint64_t Signature(const TTableState& st);
  // True when the seat to play is an Expert seat with more than one legal card and no
  // decision has been handed in for this table.
  bool WantsExpert(const TTableState& st) const;
  // A decision (hand slot) made for the table with this signature.
  void Offer(std::uint64_t signature, int slot);

  // The handed-in decision when it fits the table; otherwise the seat's level decides here.
  int ChooseSlot(const TTableState& st) override;

  // Decisions played as handed in, and Expert decisions that had to be made here.
  long HandedIn() const { return handedIn_; }
  long MadeHere() const { return madeHere_; }

 private:
  std::array<PlayerLevel, 5> levels_{};
  ComputerPlayer classic_;
  ExpertPlayer expert_;
  bool offered_ = false;
  std::uint64_t offeredSignature_ = 0;
  int offeredSlot_ = 0;
  long handedIn_ = 0;
  long madeHere_ = 0;
};

}  // namespace belvane
