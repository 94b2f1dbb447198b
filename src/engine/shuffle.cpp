// The shuffle: positions filled in order, repeated draws rejected.
#include "engine/shuffle.h"

#include <bit>
#include <chrono>
#include <utility>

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
  // Each draw is written at the next position, which moves on only when the index is still
  // free: the same deck as redrawing until a free index comes, without a branch on each draw's
  // luck. Four draws a round; a draw past position 23 either is the one index left or is not
  // used. The last position takes the index left without drawing for it (~24 draws):
  // nothing reads the generator after the shuffle.
  TShuffleRng rng(seed);
  std::array<std::uint8_t, 25> drawn;  // a draw after the 24th index is placed lands at 24
  std::uint32_t free = (1u << 24) - 1;  // bit r set while deck index r + 1 is unplaced
  std::size_t placed = 0;
  const auto take = [&](std::uint32_t r) {
    drawn[placed] = static_cast<std::uint8_t>(r);
    const std::uint32_t before = free;
    free &= std::rotl(~1u, static_cast<int>(r));
    placed += free < before;  // the bit was set: a compare's carry, no shift to test it
  };
  while (placed < 23) {
    const auto r = rng.Draws<4>(24);
    take(r[0]);
    take(r[1]);
    take(r[2]);
    take(r[3]);
  }
  // With 23 placed, position 24 takes the index left; with all 24 placed, the write lands on
  // the spare entry. No branch: which case comes is a coin toss.
  drawn[placed] = static_cast<std::uint8_t>(__builtin_ctz(free | 1u << 24));
  // Written out for the 24 positions: no loop to steer.
  [&]<std::size_t... p>(std::index_sequence<p...>) {
    const auto put = [&](std::size_t position) {
      const DeckCard& c = kDeckCards[drawn[position - 1]];
      st.Deck[position] = c.card;
      st.DeckStrength[position] = c.strength;
      st.DeckPoints[position] = c.points;
    };
    (put(p + 1), ...);
  }(std::make_index_sequence<24>{});
}

bool IsDeckPermutation(const std::array<int, 24>& p) {
  std::uint32_t seen = 0;
  for (const int index : p) {
    if (index < 1 || index > 24 || (seen & (1u << (index - 1))) != 0) return false;
    seen |= 1u << (index - 1);
  }
  return true;
}

void DeckFromPermutation(TTableState& st, const std::array<int, 24>& p) {
  for (std::size_t position = 1; position <= 24; ++position) {
    const DeckCard& c = kDeckCards[static_cast<std::size_t>(p[position - 1] - 1)];
    st.Deck[position] = c.card;
    st.DeckStrength[position] = c.strength;
    st.DeckPoints[position] = c.points;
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
