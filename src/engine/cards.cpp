// Card naming.
#include "engine/cards.h"

namespace belvane {

std::string_view SuitPrefix(std::uint8_t suitByte) {
  const int s = SuitIndex(suitByte);
  // An unknown suit byte gives an empty view.
  return s < 0 ? std::string_view{} : kSuitTable[static_cast<std::size_t>(s)].picturePrefix;
}

std::string CardPictureName(TCardCode c) {
  if (!IsCard(c)) return {};
  std::string name(SuitPrefix(c.suit));
  // IsCard has ensured strength 1..6, so the table index is in range.
  name += kRankTable[CardStrength(c.rank)].picturePart;
  return name;
}

TCardCode CardFromPictureName(std::string_view name) {
  // Each suit prefix is tried, then the six rank parts; "Pi5A" gives the ace of spades, while a
  // known prefix with an unknown rank part gives kEmptyCard.
  if (name.size() != 4) return kEmptyCard;
  for (std::size_t s = 0; s < 4; ++s) {
    if (name.substr(0, 2) != kSuitTable[s].picturePrefix) continue;
    for (std::size_t r = 1; r <= 6; ++r)
      if (name.substr(2) == kRankTable[r].picturePart) return TCardCode{kRankTable[r].byte, kSuitTable[s].byte};
  }
  return kEmptyCard;
}

}  // namespace belvane
