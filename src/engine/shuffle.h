// The deal's random generator and the shuffle.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "engine/table_state.h"

namespace belvane {

// 32-bit linear congruential generator: seed := seed * 134775813 + 1 (mod 2^32); a draw
// below n is the high 32 bits of seed * n.
class TShuffleRng {
 public:
  explicit TShuffleRng(std::uint32_t seed) : seed_(seed) {}
  std::uint32_t Below(std::uint32_t n) {
    seed_ = seed_ * kMultiplier + kIncrement;
    return Scaled(seed_, n);
  }
  // The next N draws below n. Each of the N seeds comes from the current one in a single step
  // (the multiplier and increment of k steps), so the N multiplications do not wait for each
  // other.
  template <std::size_t N>
  std::array<std::uint32_t, N> Draws(std::uint32_t n) {
    static_assert(N >= 1 && N <= kSteps.size());
    const std::uint32_t from = seed_;
    seed_ = from * kSteps[N - 1].multiplier + kSteps[N - 1].increment;
    return [&]<std::size_t... k>(std::index_sequence<k...>) {
      return std::array<std::uint32_t, N>{Scaled(from * kSteps[k].multiplier + kSteps[k].increment, n)...};
    }(std::make_index_sequence<N>{});
  }
  std::uint32_t Seed() const { return seed_; }

 private:
  static constexpr std::uint32_t kMultiplier = 134775813u;
  static constexpr std::uint32_t kIncrement = 1u;
  // Index k: seed := seed * multiplier + increment makes k + 1 steps at once.
  struct Steps {
    std::uint32_t multiplier, increment;
  };
  static constexpr std::array<Steps, 8> kSteps = [] {
    std::array<Steps, 8> t{};
    Steps s{kMultiplier, kIncrement};
    for (Steps& k : t) {
      k = s;
      s = {s.multiplier * kMultiplier, s.increment * kMultiplier + kIncrement};
    }
    return t;
  }();
  static std::uint32_t Scaled(std::uint32_t seed, std::uint32_t n) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed) * n) >> 32);
  }
  std::uint32_t seed_;
};

// A seed from the high-resolution clock.
std::uint32_t ClockSeed();

// True when places 1..24 hold the 24 cards once each, with their strengths and points: the
// check of a deck received from another copy.
bool DeckIsSound(const std::array<TCardCode, 25>& cards, const std::array<std::uint8_t, 25>& strengths,
                 const std::array<std::uint8_t, 25>& points);

// Fills Deck, DeckStrength and DeckPoints with a permutation of the deck drawn from seed.
void ShuffleDeck(TTableState& st, std::uint32_t seed);

// True when `p` holds the deck indices 1..24 once each.
bool IsDeckPermutation(const std::array<int, 24>& p);
// Fills Deck, DeckStrength and DeckPoints from a permutation of the deck indices (position k+1
// takes index p[k]); `p` must pass IsDeckPermutation.
void DeckFromPermutation(TTableState& st, const std::array<int, 24>& p);

}  // namespace belvane
