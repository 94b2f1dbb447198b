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

// The card table every layer reads: by strength 1..6 (index 0 unused) the rank byte, the
// rank part of the picture name and the card points; by suit index 0..3 (hearts, diamonds,
// clubs, spades) the suit byte and the picture-name prefix.
struct RankEntry {
  std::uint8_t byte;
  std::string_view picturePart;
  std::uint8_t points;
};
struct SuitEntry {
  std::uint8_t byte;
  std::string_view picturePrefix;
};
inline constexpr std::array<RankEntry, 7> kRankTable{{{0, "", kEmptyValue},
                                                      {kRankNine, "09", 0},
                                                      {kRankJack, "2J", 2},
                                                      {kRankQueen, "3Q", 3},
                                                      {kRankKing, "4K", 4},
                                                      {kRankTen, "10", 10},
                                                      {kRankAce, "5A", 11}}};
inline constexpr std::array<SuitEntry, 4> kSuitTable{
    {{kHearts, "Ch"}, {kDiamonds, "Bu"}, {kClubs, "Kr"}, {kSpades, "Pi"}}};

inline constexpr std::array<std::uint8_t, 7> kRankByStrength{
    kRankTable[0].byte, kRankTable[1].byte, kRankTable[2].byte, kRankTable[3].byte,
    kRankTable[4].byte, kRankTable[5].byte, kRankTable[6].byte};
inline constexpr std::array<std::uint8_t, 4> kSuits{kSuitTable[0].byte, kSuitTable[1].byte,
                                                    kSuitTable[2].byte, kSuitTable[3].byte};

// Every suit's card of one strength (1..6), as a card set (bit CardBit(c) per card).
constexpr std::uint32_t RankPlane(int strength) { return 0x41041u << (strength - 1); }

// The same table by byte, for the hot paths: strength 1..6 of a rank byte (0 otherwise) and
// index 0..3 of a suit byte (-1 otherwise); and the two halves of a card bit, suit index * 6
// and strength - 1, each far below zero for a byte that is no suit or rank, so that their sum
// is negative for anything but a card.
struct CardBytes {
  std::array<std::int8_t, 256> strength{};
  std::array<std::int8_t, 256> suit{};
  std::array<std::int8_t, 256> bitOfRank{};
  std::array<std::int8_t, 256> bitOfSuit{};
  // The same halves as card sets: every suit's bit of a rank, and a suit's six bits; 0 for a
  // byte that is no rank or suit, so that their intersection is empty for anything but a card.
  std::array<std::uint32_t, 256> rankPlane{};
  std::array<std::uint32_t, 256> suitField{};
  constexpr CardBytes() {
    suit.fill(-1);
    bitOfRank.fill(-100);
    bitOfSuit.fill(-100);
    for (std::size_t r = 1; r < kRankTable.size(); ++r) {
      strength[kRankTable[r].byte] = static_cast<std::int8_t>(r);
      bitOfRank[kRankTable[r].byte] = static_cast<std::int8_t>(r - 1);
      rankPlane[kRankTable[r].byte] = RankPlane(static_cast<int>(r));
    }
    for (std::size_t s = 0; s < kSuitTable.size(); ++s) {
      suit[kSuitTable[s].byte] = static_cast<std::int8_t>(s);
      bitOfSuit[kSuitTable[s].byte] = static_cast<std::int8_t>(s * 6);
      suitField[kSuitTable[s].byte] = 0x3Fu << (s * 6);
    }
  }
};
inline constexpr CardBytes kCardBytes;

// Strength 1..6 of a rank byte, 99 for anything else (including '#').
constexpr std::uint8_t CardStrength(std::uint8_t rankByte) {
  const int r = kCardBytes.strength[rankByte];
  return r == 0 ? kEmptyValue : static_cast<std::uint8_t>(r);
}

// Card points of a rank byte, 99 for anything else.
constexpr std::uint8_t CardPoints(std::uint8_t rankByte) {
  return kRankTable[static_cast<std::size_t>(kCardBytes.strength[rankByte])].points;
}

// 0..3 for hearts, diamonds, clubs, spades; -1 for anything else.
constexpr int SuitIndex(std::uint8_t suitByte) { return kCardBytes.suit[suitByte]; }

constexpr bool IsSuitByte(std::uint8_t b) { return SuitIndex(b) >= 0; }
constexpr bool IsRankByte(std::uint8_t b) { return CardStrength(b) != kEmptyValue; }
constexpr bool IsCard(TCardCode c) { return IsRankByte(c.rank) && IsSuitByte(c.suit); }

constexpr TCardCode MakeCard(int strength, std::uint8_t suitByte) {
  return TCardCode{kRankByStrength[static_cast<std::size_t>(strength)], suitByte};
}

// By card bit (suit index * 6 + strength - 1): the card, its strength and its points.
struct BitCard {
  TCardCode card;
  std::uint8_t strength;
  std::uint8_t points;
};
inline constexpr std::array<BitCard, 24> kCardOfBit = [] {
  std::array<BitCard, 24> t{};
  for (int b = 0; b < 24; ++b) {
    const std::uint8_t rank = kRankByStrength[static_cast<std::size_t>(b % 6 + 1)];
    t[static_cast<std::size_t>(b)] = {TCardCode{rank, kSuits[static_cast<std::size_t>(b / 6)]},
                                      static_cast<std::uint8_t>(b % 6 + 1), CardPoints(rank)};
  }
  return t;
}();

// Deck index 1..24 of the unshuffled deck: rank by rank (9, 10, J, Q, K, A), suits in
// the order hearts, diamonds, clubs, spades inside a rank.
constexpr TCardCode CardOfDeckIndex(int index) {
  constexpr std::array<std::uint8_t, 6> kDeckRankOrder{kRankNine, kRankTen, kRankJack,
                                                       kRankQueen, kRankKing, kRankAce};
  if (index < 1 || index > 24) return kEmptyCard;
  return TCardCode{kDeckRankOrder[static_cast<std::size_t>((index - 1) / 4)],
                   kSuits[static_cast<std::size_t>((index - 1) % 4)]};
}

// 0..23, a dense id for bit masks: suit index * 6 + strength - 1. -1 for a non-card.
constexpr int CardBit(TCardCode c) {
  const int b = kCardBytes.bitOfSuit[c.suit] + kCardBytes.bitOfRank[c.rank];
  return b < 0 ? -1 : b;
}

// The card set of one card, 1 << CardBit(c); 0 for a non-card. Two lookups and no branch.
constexpr std::uint32_t CardMaskOf(TCardCode c) {
  return kCardBytes.rankPlane[c.rank] & kCardBytes.suitField[c.suit];
}

// Cards in a six-bit suit field of a card set, one per rank held. A table, not std::popcount:
// without a POPCNT target that is a library call.
inline constexpr std::array<std::uint8_t, 64> kHoldingCount = [] {
  std::array<std::uint8_t, 64> n{};
  for (unsigned h = 0; h < 64; ++h)
    for (unsigned b = h; b != 0; b &= b - 1) ++n[h];
  return n;
}();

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
// For a leader 1..4 and a place 1..4; a mask rather than a signed remainder (a division).
constexpr int SeatAtTrickPos(int leader, int pos) { return static_cast<int>(static_cast<unsigned>(leader + pos + 2) & 3u) + 1; }

}  // namespace belvane
