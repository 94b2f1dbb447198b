// Computer seats by level: Classic (the rule lists) or Expert. An Expert decision may be
// computed elsewhere (off the window's thread) and handed in for the table it was made for.
#pragma once

#include <array>
#include <cstdint>

#include "ai/computer_player.h"
#include "ai/expert_player.h"

namespace belvane {

enum class PlayerLevel : std::uint8_t { Classic = 0, Expert = 1 };

class LevelChooser final : public CardChooser, public TrumpChooser {
 public:
  void SetLevel(int seat, PlayerLevel level);
  PlayerLevel Level(int seat) const;
  // Expert seats choose their trump their own way, or by the computer's rule (the default:
  // in matches against Classic teams the Expert's own choice won fewer games than the rule).
  void SetExpertTrump(bool on) { expertTrump_ = on; }
  bool ExpertTrump() const { return expertTrump_; }
  // Expert trump choices are handed in (OfferTrump) rather than made here: until one fits
  // the table, ChooseTrump answers kNoSuit and the engine waits.
  void SetTrumpHandedIn(bool on) { trumpHandedIn_ = on; }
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

  // True when the deal's starter is an Expert seat choosing its own trump, the trump is open
  // and no choice has been handed in for this table.
  bool WantsExpertTrump(const TTableState& st) const;
  // A trump choice made for the table with this signature.
  void OfferTrump(std::uint64_t signature, std::uint8_t suit);
  // The computer's rule for a Classic seat; for an Expert seat the handed-in choice, kNoSuit
  // while one is awaited, or the Expert's choice made here.
  std::uint8_t ChooseTrump(const TTableState& st, int seat) override;

  // Decisions played as handed in, and Expert decisions that had to be made here.
  long HandedIn() const { return handedIn_; }
  long MadeHere() const { return madeHere_; }
  // Expert trump choices played as handed in, and those made here.
  long TrumpsHandedIn() const { return trumpsHandedIn_; }
  long TrumpsMadeHere() const { return trumpsMadeHere_; }

 private:
  std::array<PlayerLevel, 5> levels_{};
  ComputerPlayer classic_;
  ExpertPlayer expert_;
  bool offered_ = false;
  std::uint64_t offeredSignature_ = 0;
  int offeredSlot_ = 0;
  bool expertTrump_ = false;
  bool trumpHandedIn_ = false;
  bool trumpOffered_ = false;
  std::uint64_t trumpSignature_ = 0;
  std::uint8_t offeredTrump_ = kNoSuit;
  long trumpsHandedIn_ = 0;
  long trumpsMadeHere_ = 0;
  long handedIn_ = 0;
  long madeHere_ = 0;
};

}  // namespace belvane
