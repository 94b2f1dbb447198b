// Card codes, seats, hand order and the shuffle.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/shuffle.h"
#include "engine_fixture.h"

namespace belvane {
namespace {
using testing::C;
using testing::HandNames;
using testing::SetHand;

TEST(Cards, RankAndSuitBytesNamesStrengthsAndPoints) {
  // Each case gives a rank byte, the rank part of its picture name, its strength from 1 to 6 and
  // its points. Adding each rank's points four times, once per suit, gives 4 × (0 + 2 + 3 + 4 + 10
  // + 11) = 120.
  struct Case { std::uint8_t rank; const char* part; int strength; int points; };
  const Case cases[] = {{0x39, "09", 1, 0}, {0xC2, "2J", 2, 2}, {0xC4, "3Q", 3, 3},
                        {0xCA, "4K", 4, 4}, {0x31, "10", 5, 10}, {0xD2, "5A", 6, 11}};
  int total = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(CardStrength(c.rank), c.strength);
    EXPECT_EQ(CardPoints(c.rank), c.points);
    total += 4 * CardPoints(c.rank);
    // Pairing each rank with suit byte 0xF7 checks the rank part of the name under the "Ch"
    // prefix; the lines below check the other three suit prefixes.
    EXPECT_EQ(CardPictureName(TCardCode{c.rank, 0xF7}), std::string("Ch") + c.part);
  }
  EXPECT_EQ(total, 120);
  EXPECT_EQ(CardPictureName(TCardCode{0xD2, 0xEF}), "Pi5A");
  EXPECT_EQ(CardPictureName(TCardCode{0xC2, 0xE1}), "Bu2J");
  EXPECT_EQ(CardPictureName(TCardCode{0xC4, 0xEA}), "Kr3Q");
  // A byte that is no rank gets strength 99, the same value an empty hand slot carries after
  // SortHand.
  EXPECT_EQ(CardStrength('#'), 99);
  EXPECT_EQ(CardPictureName(kEmptyCard), "");
  // An unknown suit prefix gives kEmptyCard rather than a card.
  EXPECT_EQ(CardFromPictureName("Xx09"), kEmptyCard);
}

TEST(Cards, DeckOrderIsRankByRankInSuitOrder) {
  const char* expected[] = {"Ch09", "Bu09", "Kr09", "Pi09", "Ch10", "Bu10", "Kr10", "Pi10",
                            "Ch2J", "Bu2J", "Kr2J", "Pi2J", "Ch3Q", "Bu3Q", "Kr3Q", "Pi3Q",
                            "Ch4K", "Bu4K", "Kr4K", "Pi4K", "Ch5A", "Bu5A", "Kr5A", "Pi5A"};
  // Deck indices run from 1 to 24: all four suits of the weakest rank first, in the order Ch, Bu,
  // Kr, Pi, then the next rank.
  for (int i = 1; i <= 24; ++i) EXPECT_EQ(CardPictureName(CardOfDeckIndex(i)), expected[i - 1]);
}

// Tries all 65536 rank and suit byte pairs. A card gets bit SuitIndex × 6 + strength − 1, from 0
// to 23; for example suit index 2 and strength 5 give bit 16. Every other pair gets −1 and an
// empty mask.
TEST(Cards, CardBitIsDenseForCardsAndNegativeForEveryOtherBytePair) {
  for (int rank = 0; rank < 256; ++rank)
    for (int suit = 0; suit < 256; ++suit) {
      const TCardCode c{static_cast<std::uint8_t>(rank), static_cast<std::uint8_t>(suit)};
      const int expected = IsCard(c) ? SuitIndex(c.suit) * 6 + CardStrength(c.rank) - 1 : -1;
      // ASSERT stops at the first mismatch so a wrong mapping does not report tens of thousands of
      // failures.
      ASSERT_EQ(CardBit(c), expected) << rank << " " << suit;
      ASSERT_EQ(CardMaskOf(c), expected < 0 ? 0u : 1u << expected) << rank << " " << suit;
    }
}

// Odd seats form team 1 and even seats team 2, and NextSeat wraps from 4 to 1.
// SeatAtTrickPos(leader, pos) steps pos − 1 seats on from the leader, so (3, 3) goes 3 → 4 → 1.
TEST(Seats, TeamsNextSeatAndTrickPositions) {
  EXPECT_EQ(TeamOf(1), 1);
  EXPECT_EQ(TeamOf(3), 1);
  EXPECT_EQ(TeamOf(2), 2);
  EXPECT_EQ(TeamOf(4), 2);
  EXPECT_EQ(NextSeat(4), 1);
  EXPECT_EQ(NextSeat(2), 3);
  EXPECT_EQ(SeatAtTrickPos(3, 3), 1);
  EXPECT_EQ(SeatAtTrickPos(1, 4), 4);
  EXPECT_EQ(SeatAtTrickPos(2, 4), 1);
}

TEST(Seats, AbsoluteToLocalMapKeepsEachCopyAtSeatFour) {
  // table[own][a] is the local seat of absolute seat a for the player sitting at absolute seat
  // own; row 0 is unused.
  const int table[5][5] = {{}, {0, 4, 2, 1, 3}, {0, 2, 4, 3, 1}, {0, 3, 1, 4, 2}, {0, 1, 3, 2, 4}};
  for (int own = 1; own <= 4; ++own) {
    EXPECT_EQ(LocalSeatOfAbsolute(own, own), 4);
    for (int a = 1; a <= 4; ++a) {
      EXPECT_EQ(LocalSeatOfAbsolute(own, a), table[own][a]);
      // AbsoluteSeatOfLocal must undo LocalSeatOfAbsolute for every pair.
      EXPECT_EQ(AbsoluteSeatOfLocal(own, LocalSeatOfAbsolute(own, a)), a);
    }
    // Partners (absolute 1-2, 3-4) are local 2 and 4 or 1 and 3; play order 1,3,2,4 is local 1..4.
    const int order[4] = {1, 3, 2, 4};
    // For own = 1, the play order 1, 3, 2, 4 maps to local seats 4, 1, 2, 3, so NextSeat(4) = 1
    // must give the local seat of absolute 3.
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(NextSeat(LocalSeatOfAbsolute(own, order[i])), LocalSeatOfAbsolute(own, order[(i + 1) % 4]));
  }
  // An absolute seat or an own seat outside 1 to 4 gives 0.
  EXPECT_EQ(LocalSeatOfAbsolute(1, 5), 0);
  EXPECT_EQ(LocalSeatOfAbsolute(9, 1), 0);
}

TEST(HandOrder, SuitOrderFollowsTrump) {
  TTableState st;
  st.TrumpSuit = kNoSuit;
  // SetHand with card names sorts the hand. With no trump and with spades trump the order is the
  // same; other trumps move their suit's block, and within a suit strength rises.
  SetHand(st, 4, {"Pi5A", "Ch09", "Bu10", "Kr2J", "Ch4K", "Pi09"});
  EXPECT_EQ(HandNames(st, 4), (std::vector<std::string>{"Ch09", "Ch4K", "Kr2J", "Bu10", "Pi09", "Pi5A"}));
  st.TrumpSuit = kSpades;
  SortHand(st, 4);
  EXPECT_EQ(HandNames(st, 4), (std::vector<std::string>{"Ch09", "Ch4K", "Kr2J", "Bu10", "Pi09", "Pi5A"}));
  st.TrumpSuit = kClubs;
  SortHand(st, 4);
  EXPECT_EQ(HandNames(st, 4), (std::vector<std::string>{"Ch09", "Ch4K", "Pi09", "Pi5A", "Bu10", "Kr2J"}));
  st.TrumpSuit = kDiamonds;
  SortHand(st, 4);
  EXPECT_EQ(HandNames(st, 4), (std::vector<std::string>{"Kr2J", "Ch09", "Ch4K", "Pi09", "Pi5A", "Bu10"}));
  st.TrumpSuit = kHearts;
  SortHand(st, 4);
  EXPECT_EQ(HandNames(st, 4), (std::vector<std::string>{"Kr2J", "Bu10", "Pi09", "Pi5A", "Ch09", "Ch4K"}));
}

// Cards placed at slots 2 and 5 are compacted to slots 1 and 2, with strongest first as shown, and
// the count is set to 2.
TEST(HandOrder, SortingCompactsAndKeepsStrengthsAndPointsParallel) {
  TTableState st;
  st.HandCards[2][2] = C("Pi10");
  st.HandCards[2][5] = C("Ch5A");
  SortHand(st, 2);
  EXPECT_EQ(st.HandCount[2], 2);
  EXPECT_EQ(HandNames(st, 2), (std::vector<std::string>{"Ch5A", "Pi10"}));
  EXPECT_EQ(st.HandStrength[2][1], 6);
  EXPECT_EQ(st.HandPoints[2][2], 10);
  // Emptied slots from 3 to 6 carry strength 99.
  for (int k = 3; k <= 6; ++k) {
    EXPECT_EQ(st.HandCards[2][k], kEmptyCard);
    EXPECT_EQ(st.HandStrength[2][k], 99);
  }
}

TEST(HandOrder, ClosingUpASlotMatchesEmptyingItAndSorting) {
  // Every slot of hands of one to six cards: the closed-up hand equals the sorted rest, with
  // strengths, points, count and card set kept parallel and the slot past the hand untouched.
  const char* const six[] = {"Ch09", "Ch4K", "Kr2J", "Bu10", "Pi09", "Pi5A"};
  for (std::size_t n = 1; n <= 6; ++n) {
    for (int slot = 1; slot <= static_cast<int>(n); ++slot) {
      SCOPED_TRACE(::testing::Message() << n << " cards, slot " << slot);
      TTableState closed;
      // Slots past n are emptied before the first sort so each hand starts compact.
      for (std::size_t k = 1; k <= 6; ++k) closed.HandCards[3][k] = k <= n ? C(six[k - 1]) : kEmptyCard;
      SortHand(closed, 3);
      // Slot 7 lies outside the hand. Its card, strength and points are set to marker values, and
      // both close-up functions must leave them as they are.
      closed.HandCards[3][7] = C("Pi4K");  // beyond the hand: must stay
      closed.HandStrength[3][7] = 7;
      closed.HandPoints[3][7] = 8;
      TTableState sorted = closed;
      TTableState checked = closed;
      // Applies CloseUpHand and CloseUpSlot to copies of the same state. They must agree byte for
      // byte on cards, strengths and points, and on mask and count.
      CloseUpHand(closed, 3, slot);
      CloseUpSlot(checked, 3, slot);
      EXPECT_EQ(std::memcmp(&checked.HandCards, &closed.HandCards, sizeof closed.HandCards), 0);
      EXPECT_EQ(std::memcmp(&checked.HandStrength, &closed.HandStrength, sizeof closed.HandStrength), 0);
      EXPECT_EQ(std::memcmp(&checked.HandPoints, &closed.HandPoints, sizeof closed.HandPoints), 0);
      EXPECT_EQ(checked.HandMask, closed.HandMask);
      EXPECT_EQ(checked.HandCount, closed.HandCount);
      // The reference result empties the slot and sorts the whole hand again.
      sorted.HandCards[3][static_cast<std::size_t>(slot)] = kEmptyCard;
      SortHand(sorted, 3);
      for (int k = 0; k <= 6; ++k) {
        EXPECT_EQ(closed.HandCards[3][k], sorted.HandCards[3][k]) << "slot " << k;
        EXPECT_EQ(closed.HandStrength[3][k], sorted.HandStrength[3][k]) << "slot " << k;
        EXPECT_EQ(closed.HandPoints[3][k], sorted.HandPoints[3][k]) << "slot " << k;
      }
      EXPECT_EQ(closed.HandCount[3], n - 1);
      EXPECT_EQ(closed.HandMask[3], sorted.HandMask[3]);
      EXPECT_EQ(closed.HandCards[3][7], C("Pi4K"));
      EXPECT_EQ(closed.HandStrength[3][7], 7);
      EXPECT_EQ(closed.HandPoints[3][7], 8);
    }
  }
}

TEST(HandOrder, ClosingUpOutsideTheHandChangesNothing) {
  TTableState st;
  st.HandCards[2][1] = C("Ch09");
  st.HandCards[2][2] = C("Pi5A");
  SortHand(st, 2);
  const struct {
    int seat;
    int slot;
  } outside[] = {{2, 0}, {2, 7}, {2, -1}, {0, 1}, {5, 1}, {-3, 2}};
  for (const auto& o : outside) {
    TTableState closed = st;
    CloseUpHand(closed, o.seat, o.slot);
    EXPECT_EQ(std::memcmp(&closed.HandCards, &st.HandCards, sizeof st.HandCards), 0) << o.seat << "/" << o.slot;
    EXPECT_EQ(closed.HandMask, st.HandMask);
    EXPECT_EQ(closed.HandCount, st.HandCount);
  }
}

TEST(HandOrder, SettingACardSetMatchesSortingItsCards) {
  // Every set of up to six cards under every trump byte, and sets of seven to 24 cards (the
  // first six in hand order get slots), against a plain sort by suit place and strength;
  // slots 0 and 7 are not touched.
  TTableState st;
  st.HandCards[2][0] = st.HandCards[2][7] = C("Pi4K");
  st.HandStrength[2][0] = st.HandStrength[2][7] = 7;
  st.HandPoints[2][0] = st.HandPoints[2][7] = 8;
  // Builds the expected hand by walking suits in HandSuitOrder(trump) and strengths in rising
  // order, filling at most six slots. HandMask must still equal the full mask, even when it has
  // more than six cards.
  const auto check = [&st](std::uint8_t trump, std::uint32_t mask) {
    st.TrumpSuit = trump;
    SetHand(st, 2, mask);
    const auto order = HandSuitOrder(trump);
    std::array<TCardCode, 7> want;
    want.fill(kEmptyCard);
    int n = 0;
    for (std::uint8_t suit : order)
      for (int strength = 1; strength <= 6; ++strength)
        if (n < 6 && (mask >> (SuitIndex(suit) * 6 + strength - 1) & 1u)) want[++n] = MakeCard(strength, suit);
    bool same = st.HandCount[2] == n && st.HandMask[2] == mask;
    for (int k = 1; k <= 6; ++k)
      same = same && st.HandCards[2][k] == want[k] && st.HandStrength[2][k] == CardStrength(want[k].rank) &&
             st.HandPoints[2][k] == CardPoints(want[k].rank);
    same = same && st.HandCards[2][0] == C("Pi4K") && st.HandCards[2][7] == C("Pi4K");
    // Slots 0 and 7 must keep their marker strength 7 and points 8.
    for (std::size_t k : {0u, 7u}) same = same && st.HandStrength[2][k] == 7 && st.HandPoints[2][k] == 8;
    return same;
  };
  const std::uint8_t trumps[] = {kNoSuit, kHearts, kDiamonds, kClubs, kSpades};
  int failures = 0;
  for (std::uint8_t trump : trumps) {
    // Sets of k cards in rising order (the next set with as many bits, by carrying the lowest run).
    for (int k = 0; k <= 6; ++k) {
      // Steps through every mask of k bits below 2^24 in rising order by carrying the lowest run
      // of ones. For example 0b0110 gives low 0b0010 and ripple 0b1000, and (0b1110 >> 2) / 0b0010
      // = 0b0001, so the next mask is 0b1001.
      for (std::uint32_t mask = (1u << k) - 1; mask < (1u << 24);) {
        // Only the first five failures are reported, so a wrong ordering does not flood the
        // output.
        if (!check(trump, mask) && ++failures <= 5) ADD_FAILURE() << "trump " << int{trump} << " set " << mask;
        // For k = 0 the only mask is 0, and low would be 0, so the loop stops before dividing by
        // it.
        if (mask == 0) break;
        const std::uint32_t low = mask & (0u - mask), ripple = mask + low;
        mask = ripple | (((mask ^ ripple) >> 2) / low);
      }
    }
    // The generator is seeded with the trump byte so the random sets are the same on every run. 7
    // + i % 18 gives set sizes from 7 to 24.
    TShuffleRng rng(trump);
    for (int i = 0; i < 2000; ++i) {
      std::uint32_t mask = 0;
      while (std::popcount(mask) < 7 + i % 18) mask |= 1u << rng.Below(24);
      if (!check(trump, mask) && ++failures <= 5) ADD_FAILURE() << "trump " << int{trump} << " set " << mask;
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(HandOrder, SettingFourHandsAtOnceMatchesSettingThemInTurn) {
  // Packets of shuffled decks under every trump byte, seats in the orders the seat maps give
  // (and a repeated seat, where the later block wins). Slots 7..14 hold what they held or an
  // empty slot, and slot 15 on are untouched.
  const std::array<std::array<int, 4>, 3> seatOrders{{{4, 2, 1, 3}, {1, 3, 2, 4}, {2, 2, 3, 1}}};
  const std::uint8_t trumps[] = {kNoSuit, kHearts, kDiamonds, kClubs, kSpades};
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    TTableState deck;
    ShuffleDeck(deck, seed);
    std::array<std::uint32_t, 4> masks{};
    for (std::size_t b = 0; b < 4; ++b)
      for (std::size_t k = 1; k <= 3 + seed % 4; ++k) masks[b] |= CardMaskOf(deck.Deck[b * 6 + k]);
    for (const auto& seats : seatOrders) {
      TTableState together, inTurn;
      together.TrumpSuit = inTurn.TrumpSuit = trumps[seed % 5];
      for (TTableState* st : {&together, &inTurn})
        for (int s = 1; s <= 4; ++s)
          for (std::size_t k = 7; k <= 15; ++k) {
            st->HandCards[s][k] = C("Pi4K");
            st->HandStrength[s][k] = st->HandPoints[s][k] = 7;
          }
      SetHands(together, seats, masks);
      for (std::size_t b = 0; b < 4; ++b) SetHand(inTurn, seats[b], masks[b]);
      for (int s = 1; s <= 4; ++s) {
        for (std::size_t k = 7; k <= 14; ++k) {
          // Where SetHands emptied one of slots 7 to 14, its strength and points must be
          // kEmptyValue. The marker is then put back so the full comparison with SetHand can
          // match.
          if (together.HandCards[s][k] != kEmptyCard) continue;
          EXPECT_EQ(together.HandStrength[s][k], kEmptyValue) << seed << " seat " << s << " slot " << k;
          EXPECT_EQ(together.HandPoints[s][k], kEmptyValue) << seed << " seat " << s << " slot " << k;
          together.HandCards[s][k] = C("Pi4K");
          together.HandStrength[s][k] = together.HandPoints[s][k] = 7;
        }
        EXPECT_EQ(together.HandCards[s], inTurn.HandCards[s]) << seed << " seat " << s;
        EXPECT_EQ(together.HandStrength[s], inTurn.HandStrength[s]) << seed << " seat " << s;
        EXPECT_EQ(together.HandPoints[s], inTurn.HandPoints[s]) << seed << " seat " << s;
        EXPECT_EQ(together.HandCount[s], inTurn.HandCount[s]) << seed << " seat " << s;
        EXPECT_EQ(together.HandMask[s], inTurn.HandMask[s]) << seed << " seat " << s;
      }
    }
  }
}

TEST(HandOrder, FirstPacketMatchesSettingTheHandsAfterStartDealsClearing) {
  // Every set of up to three cards, as seat 1's hand, the next sets in turn as the other
  // seats'; the state as StartDeal leaves it before the first packet (slots 1..36 empty, no
  // trump) and with a sentinel past slot 36.
  std::vector<std::uint32_t> sets;
  // Enumerates sets with a ≤ b ≤ c, where 24 means no card and a real card may appear only once.
  // That gives 1 empty set, 24 single cards, 276 pairs and 2024 triples. The final mask drops bit
  // 24.
  for (std::uint32_t a = 0; a <= 24; ++a)
    for (std::uint32_t b = a; b <= 24; ++b)
      for (std::uint32_t c = b; c <= 24; ++c) {
        // 24 stands for no card; a card is taken once.
        if ((a == b && a != 24) || (b == c && b != 24)) continue;
        sets.push_back(((1u << a) | (1u << b) | (1u << c)) & ((1u << 24) - 1));
      }
  ASSERT_EQ(sets.size(), 1u + 24u + 276u + 2024u);
  constexpr std::array<int, 4> kSeats{4, 2, 1, 3};
  int failures = 0;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    TTableState packet;
    // Slot 37, past the 36 slots ClearHandsAndPlayed empties, holds a marker. memcmp over the
    // whole arrays then shows whether either path touched it.
    for (int s = 1; s <= 4; ++s) packet.HandCards[s][37] = C("Pi4K");
    ClearHandsAndPlayed(packet, 36);
    TTableState inTurn = packet;
    std::array<std::uint32_t, 4> masks{};
    // The stride of 577 picks four different sets for each i, because 3 × 577 = 1731 is less than
    // the 2325 sets.
    for (std::size_t b = 0; b < 4; ++b) masks[b] = sets[(i + b * 577) % sets.size()];
    // SetFirstPacket must leave exactly the state that four SetHand calls in the same seat order
    // leave.
    SetFirstPacket(packet, kSeats, masks);
    for (std::size_t b = 0; b < 4; ++b) SetHand(inTurn, kSeats[b], masks[b]);
    const bool same = std::memcmp(&packet.HandCards, &inTurn.HandCards, sizeof packet.HandCards) == 0 &&
                      std::memcmp(&packet.HandStrength, &inTurn.HandStrength, sizeof packet.HandStrength) == 0 &&
                      std::memcmp(&packet.HandPoints, &inTurn.HandPoints, sizeof packet.HandPoints) == 0 &&
                      packet.HandCount == inTurn.HandCount && packet.HandMask == inTurn.HandMask;
    if (!same && ++failures <= 5) ADD_FAILURE() << "set " << sets[i];
  }
  EXPECT_EQ(failures, 0);
}

TEST(Shuffle, GeneratorDrawsHighBitsOfTheProduct) {
  TShuffleRng rng(1);
  // seed := 1 * 134775813 + 1; draw below 24 = (134775814 * 24) >> 32 = 0.
  EXPECT_EQ(rng.Below(24), 0u);
  EXPECT_EQ(rng.Seed(), 134775814u);
  // Seeds at the top of the range check that the seed update wraps modulo 2^32.
  TShuffleRng big(0xFFFFFFFFu);
  // 0xFFFFFFFF * 134775813 + 1 = -134775812 mod 2^32.
  big.Below(1000);
  EXPECT_EQ(big.Seed(), static_cast<std::uint32_t>(0u - 134775812u));
}

TEST(Shuffle, DrawsAtOnceMatchDrawsInTurn) {
  // The count arrives as an integral_constant so n is a compile-time value for Draws<n>. A bound
  // of 1 checks a result that is always 0, and 0xFFFFFFFF checks the largest bound.
  const auto check = [](auto count) {
    constexpr std::size_t n = decltype(count)::value;
    for (std::uint32_t seed : {0u, 1u, 12345u, 0x80000000u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
      for (std::uint32_t below : {1u, 24u, 1000u, 0xFFFFFFFFu}) {
        TShuffleRng inTurn(seed), atOnce(seed);
        for (int round = 0; round < 20; ++round) {
          const auto draws = atOnce.Draws<n>(below);
          // Draws<n> must return the same n values as n separate Below calls and leave the seed
          // exactly where they leave it.
          for (std::size_t k = 0; k < n; ++k) ASSERT_EQ(draws[k], inTurn.Below(below)) << n << " " << seed << " " << below;
          ASSERT_EQ(atOnce.Seed(), inTurn.Seed());
        }
      }
    }
  };
  check(std::integral_constant<std::size_t, 1>{});
  check(std::integral_constant<std::size_t, 2>{});
  check(std::integral_constant<std::size_t, 4>{});
  check(std::integral_constant<std::size_t, 8>{});
}

TEST(Shuffle, DecksMatchRedrawingUntilAFreeIndex) {
  // The plain way, position by position: draw until the index is not yet placed.
  const auto plain = [](std::uint32_t seed) {
    TShuffleRng rng(seed);
    std::array<TCardCode, 25> deck{};
    std::uint32_t used = 0;
    for (int p = 1; p <= 24; ++p) {
      std::uint32_t r;
      do r = rng.Below(24);
      while (used & (1u << r));
      used |= 1u << r;
      deck[static_cast<std::size_t>(p)] = CardOfDeckIndex(static_cast<int>(r) + 1);
    }
    return deck;
  };
  TTableState st;
  int failures = 0;
  TShuffleRng seeds(7);
  for (int i = 0; i < 200000; ++i) {
    // Edge seeds first, then spread ones.
    const std::uint32_t seed = i < 3 ? std::array<std::uint32_t, 3>{0u, 1u, 0xFFFFFFFFu}[static_cast<std::size_t>(i)]
                                     : seeds.Below(0xFFFFFFFFu) ^ static_cast<std::uint32_t>(i);
    ShuffleDeck(st, seed);
    const auto want = plain(seed);
    bool same = true;
    // Deck, DeckStrength and DeckPoints must stay parallel at every position.
    for (std::size_t p = 1; p <= 24; ++p)
      same = same && st.Deck[p] == want[p] && st.DeckStrength[p] == CardStrength(want[p].rank) &&
             st.DeckPoints[p] == CardPoints(want[p].rank);
    if (!same && ++failures <= 5) ADD_FAILURE() << "seed " << seed;
  }
  EXPECT_EQ(failures, 0);
}

TEST(Shuffle, KnownSeedsGiveKnownDecks) {
  struct Case { std::uint32_t seed; const char* deck; };
  // Fixed decks for three seeds, so any change to the generator or the shuffle order shows up as a
  // different string.
  const Case cases[] = {
      {1, "Ch09 Ch5A Ch10 Kr10 Ch4K Pi10 Pi09 Ch2J Kr2J Bu09 Pi2J Kr5A Kr4K Bu4K Bu10 Pi4K Pi5A Bu5A Ch3Q Kr3Q Pi3Q Bu3Q Kr09 Bu2J"},
      {12345, "Bu2J Kr10 Bu09 Bu3Q Pi3Q Ch2J Kr2J Ch09 Kr5A Pi5A Pi10 Bu10 Kr4K Ch3Q Ch5A Pi4K Bu5A Ch10 Ch4K Bu4K Pi2J Pi09 Kr3Q Kr09"},
      {0xDEADBEEF, "Ch2J Ch10 Kr3Q Bu3Q Kr5A Pi4K Pi2J Ch4K Ch3Q Bu09 Pi10 Bu4K Kr4K Pi09 Pi3Q Bu10 Pi5A Bu2J Kr10 Kr2J Ch09 Bu5A Ch5A Kr09"},
  };
  for (const Case& c : cases) {
    TTableState st;
    ShuffleDeck(st, c.seed);
    std::string deck;
    for (int p = 1; p <= 24; ++p) {
      if (p > 1) deck += ' ';
      deck += CardPictureName(st.Deck[p]);
      EXPECT_EQ(st.DeckStrength[p], CardStrength(st.Deck[p].rank));
      EXPECT_EQ(st.DeckPoints[p], CardPoints(st.Deck[p].rank));
    }
    EXPECT_EQ(deck, c.deck) << "seed " << c.seed;
  }
}

}  // namespace
}  // namespace belvane
