// The one table-state record of a game in progress, with its hand order.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/cards.h"

namespace belvane {

// Phase of a deal; the numbers are the ones other copies and online tables use.
enum class Phase : std::uint8_t {
  Trump = 0,      // first packet dealt, trump chosen or pending
  ToBegin = 1,    // second packet dealt, waiting for "To Begin"
  Play = 2,       // play in progress
  TrickDone = 3,  // a complete trick lies on the table
  DealOver = 4,   // 66 reached or all tricks played
  GameOver = 5,   // deal scored, a team reached GameTarget
  NextDeal = 6,   // deal scored, the game goes on
  TimedOut = 30,  // online table lost by time-out
};

// Whose record a game is played for; the numbers are the stored ones.
enum class GameMode : std::uint8_t {
  Club1 = 1,  // Club1..Club5: record line 1..5 of the club file
  Club2 = 2,
  Club3 = 3,
  Club4 = 4,
  Club5 = 5,
  NewPlayer = 6,   // no record yet; created when the game is recorded
  Account = 7,     // the online account
  Tournament = 8,  // the online tournament
};
constexpr bool IsClubRecord(GameMode m) { return m >= GameMode::Club1 && m <= GameMode::Club5; }
// Record line 1..5 of a club mode, 0 otherwise.
constexpr int ClubSlotOf(GameMode m) { return IsClubRecord(m) ? static_cast<int>(m) : 0; }
// The mode of a stored or typed number 1..8; check it with IsGameModeNumber first.
constexpr bool IsGameModeNumber(int n) { return n >= 1 && n <= 8; }
constexpr GameMode GameModeOf(int n) { return static_cast<GameMode>(n); }
constexpr int NumberOf(GameMode m) { return static_cast<int>(m); }

inline constexpr int kHandSlots = 64;
inline constexpr int kPlayedSlots = 64;

// Arrays are indexed from 1 as the rules number them; element 0 is unused.
struct TTableState {
  // Deck
  std::array<TCardCode, 25> Deck{};
  std::array<std::uint8_t, 25> DeckStrength{};
  std::array<std::uint8_t, 25> DeckPoints{};

  // Trump and hands
  std::uint8_t TrumpSuit = kNoSuit;
  std::array<std::uint8_t, 5> HandCount{};
  std::array<std::array<TCardCode, kHandSlots + 1>, 5> HandCards{};
  std::array<std::array<std::uint8_t, kHandSlots + 1>, 5> HandStrength{};
  std::array<std::array<std::uint8_t, kHandSlots + 1>, 5> HandPoints{};

  belvane::Phase Phase = belvane::Phase::Trump;

  // Played cards
  std::array<TCardCode, kPlayedSlots + 1> PlayedCards{};
  std::uint8_t PlayedNext = 1;

  // Current trick
  std::array<TCardCode, 5> TrickCards{};
  std::array<std::uint8_t, 5> TrickStrength{};
  std::array<std::uint8_t, 5> TrickPoints{};
  std::uint8_t TrickPos = 1;
  std::uint8_t LedSuit = kNoSuit;
  std::uint8_t TrickLeader = 1;
  std::uint8_t SeatToPlay = 1;
  std::uint8_t TableLeader = 1;
  std::uint8_t DealStarter = 0;

  // Deal scores
  std::array<std::uint8_t, 3> TeamPoints{};
  std::array<std::uint8_t, 3> PendingMarriage{};
  std::uint8_t LastMarriage = 0;
  std::uint8_t DealGamePoints = 1;
  std::uint8_t DealLoser = 1;
  std::uint8_t DealNumber = 0;

  // Game score
  std::array<std::int32_t, 3> GamePoints{};
  std::uint8_t GameTarget = 10;
  bool ShortGame = false;

  // Player's record for this game
  std::int32_t GameNumber = 0;
  std::int32_t ScoreBefore = 0;
  std::int32_t GameScore = 0;
  std::int32_t ScoreAfter = 0;
  double Rating = 0.0;

  // Flags
  bool TableActive = false;
  bool ResultReady = false;
  bool GameFinished = false;
  bool OpenHands = false;

  // Mode
  belvane::GameMode GameMode = belvane::GameMode::NewPlayer;
  bool LanGame = false;
  std::uint8_t LanSeat = 0;
  std::uint8_t LanExtraHumans = 0;
  bool OnlineGame = false;
  std::int32_t OnlineSeat = 0;

  // Kept beside the arrays for fast card-set questions: bit CardBit(c) is set for each
  // card held in a hand slot (HandMask) or gathered into PlayedCards (PlayedMask).
  std::array<std::uint32_t, 5> HandMask{};
  std::uint32_t PlayedMask = 0;

  // Names shown on the plates of local seats 1..4 and the player's name from the record.
  std::array<std::string, 5> SeatNames{};
  std::string PlayerName;

  TTableState();
};

// Left-to-right suit order of a hand for a trump byte ("#" before trump is chosen): the
// trump suit last, colours alternating.
constexpr std::array<std::uint8_t, 4> HandSuitOrder(std::uint8_t trumpSuit) {
  switch (trumpSuit) {
    case kClubs: return {kHearts, kSpades, kDiamonds, kClubs};
    case kDiamonds: return {kClubs, kHearts, kSpades, kDiamonds};
    case kHearts: return {kClubs, kDiamonds, kSpades, kHearts};
    default: return {kHearts, kClubs, kDiamonds, kSpades};  // no trump yet, or spades
  }
}
// The same as suit indices, by trump suit index (4: no trump yet).
inline constexpr std::array<std::array<std::uint8_t, 4>, 5> kSuitIndexInHandOrder = [] {
  std::array<std::array<std::uint8_t, 4>, 5> t{};
  for (std::size_t trump = 0; trump <= 4; ++trump) {
    const auto order = HandSuitOrder(trump < 4 ? kSuits[trump] : kNoSuit);
    for (std::size_t i = 0; i < 4; ++i) t[trump][i] = static_cast<std::uint8_t>(SuitIndex(order[i]));
  }
  return t;
}();

// Rebuilds a hand in place: cards grouped by suit in hand order and by rising strength,
// written to slots 1..n with strengths and points, slots n+1..6 emptied, HandCount = n.
void SortHand(TTableState& st, int seat);
// The same for a hand given as a card set (bit CardBit(c) per card; at most six are written).
void SetHand(TTableState& st, int seat, std::uint32_t mask);
// SetHand for four seats in turn (a packet of at most six cards a seat, as deck blocks hold),
// the hand order looked up once. Slots 7..14 may be set empty rather than left untouched: in
// a deal they are empty anyway.
void SetHands(TTableState& st, const std::array<int, 4>& seats, const std::array<std::uint32_t, 4>& masks);

// The first packet: SetHands for hands of at most three cards each, before trump, where slots
// 4..6 are empty already (StartDeal has just emptied them). Only slots 1..3 are written.
void SetFirstPacket(TTableState& st, const std::array<int, 4>& seats, const std::array<std::uint32_t, 4>& masks);

// Takes the card out of `slot` of a sorted hand and closes the gap: the same result as
// emptying the slot and sorting, without the sort.
void CloseUpHand(TTableState& st, int seat, int slot);
// The same for a seat 1..4 and a slot 1..6 the caller has checked.
void CloseUpSlot(TTableState& st, int seat, int slot);

// Empties hand slots 1..count of every seat and PlayedCards 1..count. Inline: with a constant
// count the byte runs are set without library calls.
inline void ClearHandsAndPlayed(TTableState& st, int count) {
  // An empty card is two '#' bytes, so whole runs of slots are set byte-wise.
  static_assert(sizeof(TCardCode) == 2 && kEmptyCard.rank == '#' && kEmptyCard.suit == '#');
  const auto n = static_cast<std::size_t>(std::clamp(count, 0, kHandSlots));
  for (int s = 1; s <= 4; ++s) {
    std::memset(static_cast<void*>(&st.HandCards[s][1]), '#', n * sizeof(TCardCode));
    std::memset(&st.HandStrength[s][1], kEmptyValue, n);
    std::memset(&st.HandPoints[s][1], kEmptyValue, n);
    st.HandMask[s] = 0;
  }
  std::memset(static_cast<void*>(&st.PlayedCards[1]), '#', std::min(n, std::size_t{kPlayedSlots}) * sizeof(TCardCode));
  st.PlayedMask = 0;
}

// Empties the current trick.
void ClearTrick(TTableState& st);

}  // namespace belvane
