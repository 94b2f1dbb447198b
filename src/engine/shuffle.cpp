// The shuffle: positions filled in order, repeated draws rejected.
#include "engine/shuffle.h"

#include <chrono>

namespace belvane {

std::uint32_t ClockSeed() {
  const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  return static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
}

namespace {
// By deck index 0..23 (one less than the rules number it): the card, its strength and points.
struct DeckCard {
  TCardCode card;
  std::uint8_t strength;
  std::uint8_t points;
};
constexpr std::array<DeckCard, 24> kDeckCards = [] {
  std::array<DeckCard, 24> t{};
  for (int i = 0; i < 24; ++i) {
    const TCardCode c = CardOfDeckIndex(i + 1);
    t[static_cast<std::size_t>(i)] = {c, CardStrength(c.rank), CardPoints(c.rank)};
  }
  return t;
}();
}  // namespace

void ShuffleDeck(TTableState& st, std::uint32_t seed) {
  TShuffleRng rng(seed);
  std::uint32_t used = 0;  // bit r set once deck index r + 1 is placed
  for (int p = 1; p <= 24; ++p) {
    std::uint32_t r;
    do {
      r = rng.Below(24);
    } while (used & (1u << r));
    used |= 1u << r;
    const DeckCard& c = kDeckCards[r];
    st.Deck[p] = c.card;
    st.DeckStrength[p] = c.strength;
    st.DeckPoints[p] = c.points;
  }
}

bool DeckIsSound(const std::array<TCardCode, 25>& cards, const std::array<std::uint8_t, 25>& strengths,
                 const std::array<std::uint8_t, 25>& points) {
  std::uint32_t seen = 0;
  for (std::size_t p = 1; p <= 24; ++p) {
    const int bit = CardBit(cards[p]);
    if (bit < 0 || (seen & (1u << bit)) != 0) return false;
    seen |= 1u << bit;
    if (strengths[p] != CardStrength(cards[p].rank) || points[p] != CardPoints(cards[p].rank)) return false;
  }
  return true;
}

}  // namespace belvane
