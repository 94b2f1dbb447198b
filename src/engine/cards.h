// Card codes, ranks, suits, seats and teams: the vocabulary shared by every layer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace belvane {

// A card as two Windows-1251 bytes, rank byte then suit byte; "##" is an empty slot.
struct TCardCode {
  std::uint8_t rank = '#';
  std::uint8_t suit = '#';

  constexpr bool Empty() const { return rank == '#'; }
  friend constexpr bool operator==(TCardCode, TCardCode) = default;
};

inline constexpr std::uint8_t kNoSuit = '#';
inline constexpr TCardCode kEmptyCard{'#', '#'};
inline constexpr std::uint8_t kEmptyValue = 99;  // strength and points of an empty slot

// Rank bytes (Windows-1251).
inline constexpr std::uint8_t kRankNine = 0x39;   // "9"
inline constexpr std::uint8_t kRankJack = 0xC2;   // Cyrillic capital ve
inline constexpr std::uint8_t kRankQueen = 0xC4;  // Cyrillic capital de
inline constexpr std::uint8_t kRankKing = 0xCA;   // Cyrillic capital ka
inline constexpr std::uint8_t kRankTen = 0x31;    // "1"
inline constexpr std::uint8_t kRankAce = 0xD2;    // Cyrillic capital te

// Suit bytes (Windows-1251).
inline constexpr std::uint8_t kHearts = 0xF7;    // Cyrillic small che
inline constexpr std::uint8_t kDiamonds = 0xE1;  // Cyrillic small be
inline constexpr std::uint8_t kClubs = 0xEA;     // Cyrillic small ka
inline constexpr std::uint8_t kSpades = 0xEF;    // Cyrillic small pe

// Ranks by strength 1..6 (index 0 unused) and suits in the fixed order hearts, diamonds,
// clubs, spades (index 0..3).
inline constexpr std::array<std::uint8_t, 7> kRankByStrength{0, kRankNine, kRankJack, kRankQueen,
                                                             kRankKing, kRankTen, kRankAce};
inline constexpr std::array<std::uint8_t, 4> kSuits{kHearts, kDiamonds, kClubs, kSpades};

// Strength 1..6 of a rank byte, 99 for anything else (including '#').
constexpr std::uint8_t CardStrength(std::uint8_t rankByte) {
  switch (rankByte) {
    case kRankNine: return 1;
    case kRankJack: return 2;
    case kRankQueen: return 3;
    case kRankKing: return 4;
    case kRankTen: return 5;
    case kRankAce: return 6;
    default: return kEmptyValue;
  }
}

// Card points of a rank byte, 99 for anything else.
constexpr std::uint8_t CardPoints(std::uint8_t rankByte) {
  switch (rankByte) {
    case kRankNine: return 0;
    case kRankJack: return 2;
    case kRankQueen: return 3;
    case kRankKing: return 4;
    case kRankTen: return 10;
    case kRankAce: return 11;
    default: return kEmptyValue;
  }
}

// 0..3 for hearts, diamonds, clubs, spades; -1 for anything else.
constexpr int SuitIndex(std::uint8_t suitByte) {
  switch (suitByte) {
    case kHearts: return 0;
    case kDiamonds: return 1;
    case kClubs: return 2;
    case kSpades: return 3;
    default: return -1;
  }
}

constexpr bool IsSuitByte(std::uint8_t b) { return SuitIndex(b) >= 0; }
constexpr bool IsRankByte(std::uint8_t b) { return CardStrength(b) != kEmptyValue; }
constexpr bool IsCard(TCardCode c) { return IsRankByte(c.rank) && IsSuitByte(c.suit); }

constexpr TCardCode MakeCard(int strength, std::uint8_t suitByte) {
  return TCardCode{kRankByStrength[static_cast<std::size_t>(strength)], suitByte};
}

// Deck index 1..24 of the unshuffled deck: rank by rank (9, 10, J, Q, K, A), suits in
// the order hearts, diamonds, clubs, spades inside a rank.
TCardCode CardOfDeckIndex(int index);

// 0..23, a dense id for bit masks: suit index * 6 + strength - 1. -1 for a non-card.
constexpr int CardBit(TCardCode c) {
  const int s = SuitIndex(c.suit);
  const int r = CardStrength(c.rank);
  return (s < 0 || r == kEmptyValue) ? -1 : s * 6 + r - 1;
}

// Picture (and voice) name: suit prefix + rank part, e.g. "Ch09", "Pi5A"; "" for a non-card.
std::string CardPictureName(TCardCode c);
// Inverse of CardPictureName; kEmptyCard when the name is not a card.
TCardCode CardFromPictureName(std::string_view name);
// Suit prefix "Ch", "Bu", "Kr", "Pi" of a suit byte; "" otherwise.
std::string_view SuitPrefix(std::uint8_t suitByte);
inline bool IsRed(std::uint8_t suitByte) { return suitByte == kHearts || suitByte == kDiamonds; }

// Seats 1..4 (4 = local player at the bottom, 2 = partner); teams 1 (seats 1, 3) and 2 (2, 4).
constexpr int TeamOf(int seat) { return (seat % 2 == 1) ? 1 : 2; }
constexpr int NextSeat(int seat) { return seat == 4 ? 1 : seat + 1; }
constexpr int SeatAtTrickPos(int leader, int pos) { return (leader + pos - 2) % 4 + 1; }

}  // namespace belvane
