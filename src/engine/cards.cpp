// Card naming and the unshuffled deck order.
#include "engine/cards.h"

namespace belvane {

namespace {
// Deck order ranks: nines, tens, jacks, queens, kings, aces.
constexpr std::array<std::uint8_t, 6> kDeckRankOrder{kRankNine, kRankTen, kRankJack,
                                                     kRankQueen, kRankKing, kRankAce};
}  // namespace

TCardCode CardOfDeckIndex(int index) {
  if (index < 1 || index > 24) return kEmptyCard;
  const int i = index - 1;
  return TCardCode{kDeckRankOrder[static_cast<std::size_t>(i / 4)],
                   kSuits[static_cast<std::size_t>(i % 4)]};
}

std::string_view SuitPrefix(std::uint8_t suitByte) {
  const int s = SuitIndex(suitByte);
  return s < 0 ? std::string_view{} : kSuitTable[static_cast<std::size_t>(s)].picturePrefix;
}

std::string CardPictureName(TCardCode c) {
  if (!IsCard(c)) return {};
  std::string name(SuitPrefix(c.suit));
  name += kRankTable[CardStrength(c.rank)].picturePart;
  return name;
}

TCardCode CardFromPictureName(std::string_view name) {
  if (name.size() != 4) return kEmptyCard;
  for (std::size_t s = 0; s < 4; ++s) {
    if (name.substr(0, 2) != kSuitTable[s].picturePrefix) continue;
    for (std::size_t r = 1; r <= 6; ++r)
      if (name.substr(2) == kRankTable[r].picturePart) return TCardCode{kRankTable[r].byte, kSuitTable[s].byte};
  }
  return kEmptyCard;
}

}  // namespace belvane
