// Per-seat levels and decisions handed in from another thread.
#include "ai/level_chooser.h"

#include "engine/engine.h"

namespace belvane {

// Seats outside 1..4 are ignored, and Level reports Classic for them.
void LevelChooser::SetLevel(int seat, PlayerLevel level) {
  if (seat >= 1 && seat <= 4) levels_[static_cast<std::size_t>(seat)] = level;
}

PlayerLevel LevelChooser::Level(int seat) const {
  return seat >= 1 && seat <= 4 ? levels_[static_cast<std::size_t>(seat)] : PlayerLevel::Classic;
}

ExpertOptions LevelChooser::OptionsFor(const TTableState& st) const {
  ExpertOptions o;
  // Every decision of one deal shares this seed. For example, game 2, deal 5 gives 2 * 131 + 5 =
  // 267.
  o.seed = static_cast<std::uint64_t>(st.GameNumber) * 131 + st.DealNumber;
  // Seat 4 is not touched, so it keeps the ExpertOptions defaults: false for both chooserByRule
  // and cardsByRule.
  for (int seat = 1; seat <= 3; ++seat) {
    const bool classic = Level(seat) == PlayerLevel::Classic;
    o.cardsByRule[static_cast<std::size_t>(seat)] = classic;
    // With a margin an Expert mostly keeps the rule's suit: its partner reads it as the rule.
    o.chooserByRule[static_cast<std::size_t>(seat)] = classic || !expertTrump_ || o.trumpMargin > 0;
  }
  return o;
}

std::uint64_t LevelChooser::Signature(const TTableState& st) {
  // Hashes the seat to play, the trick position, all 24 hand slots, the 24 played slots, the four
  // trick slots and the trump. Each mix is an xor followed by a multiply, so the same cards in
  // other slots give another signature. The +1 turns a negative CardBit into 0 before it is
  // widened.
  std::uint64_t h = 0x84222325CBF29CE4ull ^ (static_cast<std::uint64_t>(st.SeatToPlay) << 8 | st.TrickPos);
  auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 0x100000001B3ull; };
  for (int s = 1; s <= 4; ++s)
    for (int k = 1; k <= 6; ++k) mix(static_cast<std::uint64_t>(CardBit(st.HandCards[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)]) + 1));
  for (int k = 1; k <= 24; ++k) mix(static_cast<std::uint64_t>(CardBit(st.PlayedCards[static_cast<std::size_t>(k)]) + 1));
  for (int p = 1; p <= 4; ++p) mix(static_cast<std::uint64_t>(CardBit(st.TrickCards[static_cast<std::size_t>(p)]) + 1));
  mix(st.TrumpSuit);
  return h;
}

bool LevelChooser::WantsExpert(const TTableState& st) const {
  const int seat = st.SeatToPlay;
  if (Level(seat) != PlayerLevel::Expert || st.TrickPos < 1 || st.TrickPos > 4) return false;
  // A decision already handed in for this exact table needs no search.
  if (offered_ && offeredSignature_ == Signature(st)) return false;
  int legal = 0;
  for (int k = 1; k <= st.HandCount[static_cast<std::size_t>(seat)]; ++k)
    if (!IsIllegalFor(st, seat, k)) ++legal;
  // With one legal card, or none, the rules decide, and nothing is worth computing elsewhere.
  return legal > 1;
}

// Only one decision is held at a time; a later Offer replaces an earlier one.
void LevelChooser::Offer(std::uint64_t signature, int slot) {
  offered_ = true;
  offeredSignature_ = signature;
  offeredSlot_ = slot;
}

int LevelChooser::ChooseSlot(const TTableState& st) {
  // A matching offer is used at most once: the flag is cleared even when the slot is below 1. In
  // that case the decision falls through and is made here.
  if (offered_ && offeredSignature_ == Signature(st)) {
    offered_ = false;
    if (offeredSlot_ >= 1) {
      ++handedIn_;
      return offeredSlot_;
    }
  }
  if (Level(st.SeatToPlay) == PlayerLevel::Expert) {
    // Counted only when a search was really wanted. The offer was just cleared, so this now checks
    // only the level, the trick position and the legal-card count.
    if (WantsExpert(st)) ++madeHere_;  // a search, not a card forced by the rules
    // Options are rebuilt on each call because the seed and the seat levels come from the current
    // table.
    expert_.Options() = OptionsFor(st);
    return expert_.ChooseSlot(st);
  }
  return classic_.ChooseSlot(st);
}

}  // namespace belvane

namespace belvane {

bool LevelChooser::WantsExpertTrump(const TTableState& st) const {
  const int seat = st.DealStarter;
  // Looks only at the deal's starter. It returns false once any trump is set, and false when
  // Expert trump choice is off.
  if (!expertTrump_ || Level(seat) != PlayerLevel::Expert || st.TrumpSuit != kNoSuit) return false;
  return !(trumpOffered_ && trumpSignature_ == Signature(st));
}

void LevelChooser::OfferTrump(std::uint64_t signature, std::uint8_t suit) {
  trumpOffered_ = true;
  trumpSignature_ = signature;
  offeredTrump_ = suit;
}

std::uint8_t LevelChooser::ChooseTrump(const TTableState& st, int seat) {
  // 0 is not a suit byte, so the engine falls back to its own rule.
  if (seat < 1 || seat > 4) return 0;  // not a suit: the engine's rule
  const auto s = static_cast<std::size_t>(seat);
  const TCardCode first[3] = {st.HandCards[s][1], st.HandCards[s][2], st.HandCards[s][3]};
  if (!expertTrump_ || Level(seat) != PlayerLevel::Expert) return ComputerTrump(first);
  if (trumpOffered_ && trumpSignature_ == Signature(st)) {
    trumpOffered_ = false;
    // A handed-in value that is not a suit is used up without counting, and the rule decides
    // instead.
    if (!IsSuitByte(offeredTrump_)) return ComputerTrump(first);
    ++trumpsHandedIn_;
    return offeredTrump_;
  }
  // In handed-in mode nothing is computed here. kNoSuit holds the engine until OfferTrump supplies
  // a choice that matches the table.
  if (trumpHandedIn_) return kNoSuit;
  ++trumpsMadeHere_;
  expert_.Options() = OptionsFor(st);
  const std::uint8_t suit = expert_.ChooseTrump(st, seat);
  // ExpertTrump gives kNoSuit when the seat lacks three distinct cards, and the rule covers that
  // case.
  return suit != kNoSuit ? suit : ComputerTrump(first);
}

}  // namespace belvane
