// The start of a deal in parts: the shuffle, the eight hands the two packets set and the
// computer's trump rule.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/engine.h"
#include "engine/shuffle.h"
#include "engine/table_state.h"

namespace {

using belvane::TTableState;

void BM_ShuffleDeck(benchmark::State& state) {
  TTableState st;
  std::uint32_t seed = 1;
  for (auto _ : state) {
    belvane::ShuffleDeck(st, seed);
    benchmark::DoNotOptimize(st.Deck);
    seed = seed * 2654435761u + 12345u;  // seeds as unrelated as the clock's
  }
}
BENCHMARK(BM_ShuffleDeck);

// Per deal: four hands of three cards before trump, four of six under a trump.
struct PacketDeal {
  std::array<std::uint32_t, 4> first, second;
  std::uint8_t trump;
};
const std::vector<PacketDeal>& PacketDeals() {
  static const std::vector<PacketDeal> deals = [] {
    std::vector<PacketDeal> out;
    TTableState st;
    for (std::uint32_t seed = 1; seed <= 1024; ++seed) {
      belvane::ShuffleDeck(st, seed * 2654435761u);
      PacketDeal d{};
      for (int b = 0; b < 4; ++b)
        for (int k = 1; k <= 6; ++k) {
          const std::uint32_t bit = belvane::CardMaskOf(st.Deck[static_cast<std::size_t>(b * 6 + k)]);
          if (k <= 3) d.first[static_cast<std::size_t>(b)] |= bit;
          d.second[static_cast<std::size_t>(b)] |= bit;
        }
      d.trump = belvane::kSuits[seed % 4];
      out.push_back(d);
    }
    return out;
  }();
  return deals;
}

// Hand by hand, as a hand is set during play.
void BM_SetHandPackets(benchmark::State& state) {
  const auto& deals = PacketDeals();
  TTableState st;
  std::size_t i = 0;
  for (auto _ : state) {
    const PacketDeal& d = deals[i++ % deals.size()];
    st.TrumpSuit = belvane::kNoSuit;
    for (int s = 1; s <= 4; ++s) belvane::SetHand(st, s, d.first[static_cast<std::size_t>(s - 1)]);
    st.TrumpSuit = d.trump;
    for (int s = 1; s <= 4; ++s) belvane::SetHand(st, s, d.second[static_cast<std::size_t>(s - 1)]);
    benchmark::DoNotOptimize(st.HandCards);
  }
}
BENCHMARK(BM_SetHandPackets);

// Four hands at once, as the deal sets them: the slots emptied, the first packet, the second.
void BM_SetHandsPackets(benchmark::State& state) {
  const auto& deals = PacketDeals();
  constexpr std::array<int, 4> kSeats{4, 2, 1, 3};
  TTableState st;
  std::size_t i = 0;
  for (auto _ : state) {
    const PacketDeal& d = deals[i++ % deals.size()];
    belvane::ClearHandsAndPlayed(st, 36);
    st.TrumpSuit = belvane::kNoSuit;
    belvane::SetFirstPacket(st, kSeats, d.first);
    st.TrumpSuit = d.trump;
    belvane::SetHands(st, kSeats, d.second);
    benchmark::DoNotOptimize(st.HandCards);
  }
}
BENCHMARK(BM_SetHandsPackets);

// The computer's trump rule on first packets of shuffled decks, sorted as dealt; too many
// packets for the branch predictor to learn their order.
void BM_ComputerTrump(benchmark::State& state) {
  static const std::vector<std::array<belvane::TCardCode, 3>> packets = [] {
    std::vector<std::array<belvane::TCardCode, 3>> out;
    TTableState st;
    for (std::uint32_t seed = 1; seed <= 16384; ++seed) {
      belvane::ShuffleDeck(st, seed * 2654435761u);
      belvane::SetHand(st, 1, belvane::CardMaskOf(st.Deck[1]) | belvane::CardMaskOf(st.Deck[2]) |
                                  belvane::CardMaskOf(st.Deck[3]));
      out.push_back({st.HandCards[1][1], st.HandCards[1][2], st.HandCards[1][3]});
    }
    return out;
  }();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& p = packets[i++ % packets.size()];
    const belvane::TCardCode hand[3] = {p[0], p[1], p[2]};
    benchmark::DoNotOptimize(belvane::ComputerTrump(hand));
  }
}
BENCHMARK(BM_ComputerTrump);

}  // namespace
