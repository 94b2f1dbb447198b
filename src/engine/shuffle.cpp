// The shuffle: positions filled in order, repeated draws rejected.
#include "engine/shuffle.h"

#include <chrono>

namespace belvane {

std::uint32_t ClockSeed() {
  const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  return static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
}

void ShuffleDeck(TTableState& st, std::uint32_t seed) {
  TShuffleRng rng(seed);
  std::uint32_t used = 0;  // bit r-1 set once deck index r is placed
  for (int p = 1; p <= 24; ++p) {
    std::uint32_t r;
    do {
      r = rng.Below(24) + 1;
    } while (used & (1u << (r - 1)));
    used |= 1u << (r - 1);
    const TCardCode c = CardOfDeckIndex(static_cast<int>(r));
    st.Deck[p] = c;
    st.DeckStrength[p] = CardStrength(c.rank);
    st.DeckPoints[p] = CardPoints(c.rank);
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
