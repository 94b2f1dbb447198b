// Card knowledge: the pickers' orders and tie-breaks, mastery, trick winners, low leads, gifts.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <utility>

#include "ai/knowledge.h"
#include "table_builder.h"

namespace belvane::testing {
namespace {

// One table case: a scene to build, a picker that returns a slot, and the picture name expected at
// that slot. A picker that finds nothing returns slot 0, so such cases expect "-".
struct PickCase {
  const char* what;
  Scene scene;
  // A std::function, so a case can bind a suit argument such as kH inside its own lambda.
  std::function<int(const SeatView&)> pick;
  const char* expected;  // picture name, "-" for no card
};

// The suit index is also the position of the suit's six-bit field in a card mask, which starts at
// bit index * 6 (see the played-clubs shift below).
const int kH = SuitOf("Ch"), kD = SuitOf("Bu"), kC = SuitOf("Kr"), kS = SuitOf("Pi");

class Pickers : public ::testing::TestWithParam<PickCase> {};

// The state is built fresh for each case. The chosen slot is read back as a picture name, so a
// failure shows the card rather than a bare slot number.
TEST_P(Pickers, PickTheRightCard) {
  const PickCase& c = GetParam();
  const TTableState st = MakeState(c.scene);
  EXPECT_EQ(CardAtSlot(st, c.pick(SeatView(st))), c.expected) << c.what;
}

// These wrappers turn the library functions into lambdas that fit std::function. Pickers that also
// take a suit get inline lambdas in the cases instead.
const auto lowestCard = [](const SeatView& v) { return LowestCard(v); };
const auto highestCard = [](const SeatView& v) { return HighestCard(v); };
const auto lowLead = [](const SeatView& v) { return ChooseLowLead(v); };
const auto gift = [](const SeatView& v) { return ChooseGift(v); };

// Strengths run nine 1, Jack 2, Queen 3, King 4, ten 5, ace 6, and ties go to the lowest slot. For
// example, in the low-lead case Kr4K Ch09 Ch4K Pi10 with Pi as trump, the nine fails the singleton
// rule because hearts has two cards. Strengths 2 and 3 find nothing, and strength 4 finds the
// singleton Kr4K.
INSTANTIATE_TEST_SUITE_P(
    Library, Pickers,
    ::testing::Values(
        PickCase{"lowest card ignores suits: the only nine is a trump",
                 {.trump = "Pi", .hand = "Ch5A Kr2J Bu3Q Pi09 Pi10"}, lowestCard, "Pi09"},
        PickCase{"highest card: aces before tens, lowest slot first",
                 {.trump = "Pi", .hand = "Ch10 Kr5A Bu5A Pi10"}, highestCard, "Kr5A"},
        PickCase{"lowest of suit", {.trump = "Pi", .hand = "Ch3Q Ch4K Ch2J Pi09"},
                 [](const SeatView& v) { return LowestOfSuit(v, kH); }, "Ch2J"},
        PickCase{"lowest of an absent suit is no card", {.trump = "Pi", .hand = "Ch3Q Pi09"},
                 [](const SeatView& v) { return LowestOfSuit(v, kD); }, "-"},
        PickCase{"highest of suit", {.trump = "Pi", .hand = "Ch3Q Ch10 Ch2J Pi5A"},
                 [](const SeatView& v) { return HighestOfSuit(v, kH); }, "Ch10"},
        PickCase{"sparing marriage: ten first",
                 {.trump = "Pi", .hand = "Pi09 Pi10 Pi4K Pi3Q"},
                 [](const SeatView& v) { return PickSparingMarriage(v, kS); }, "Pi10"},
        PickCase{"sparing marriage: nine before ace, King and Queen",
                 {.trump = "Pi", .hand = "Pi09 Pi5A Pi4K Pi3Q"},
                 [](const SeatView& v) { return PickSparingMarriage(v, kS); }, "Pi09"},
        PickCase{"sparing marriage: ace before the marriage",
                 {.trump = "Pi", .hand = "Pi5A Pi4K Pi3Q"},
                 [](const SeatView& v) { return PickSparingMarriage(v, kS); }, "Pi5A"},
        PickCase{"sparing marriage: King before Queen", {.trump = "Pi", .hand = "Pi4K Pi3Q"},
                 [](const SeatView& v) { return PickSparingMarriage(v, kS); }, "Pi4K"},
        PickCase{"most points: King before Queen, ace last",
                 {.trump = "Pi", .hand = "Pi5A Pi3Q Pi4K Pi09"},
                 [](const SeatView& v) { return PickMostPoints(v, kS); }, "Pi4K"},
        PickCase{"most points: ace only when nothing else", {.trump = "Pi", .hand = "Pi5A Ch09"},
                 [](const SeatView& v) { return PickMostPoints(v, kS); }, "Pi5A"},

        PickCase{"low lead: side aces and trumps only give no card",
                 {.trump = "Pi", .hand = "Ch5A Kr5A Pi09 Pi3Q"}, lowLead, "-"},
        PickCase{"low lead: a singleton King before a nine of a doubleton",
                 {.trump = "Pi", .hand = "Kr4K Ch09 Ch4K Pi10"}, lowLead, "Kr4K"},
        PickCase{"low lead: a singleton nine first", {.trump = "Pi", .hand = "Ch2J Kr09 Pi09"},
                 lowLead, "Kr09"},
        PickCase{"low lead: the trump singleton nine does not count",
                 {.trump = "Pi", .hand = "Ch3Q Pi09"}, lowLead, "Ch3Q"},
        PickCase{"low lead: a doubleton nine without its ten",
                 {.trump = "Pi", .hand = "Ch09 Ch4K Kr09 Kr10"}, lowLead, "Ch09"},
        PickCase{"low lead: a doubleton with its ten is skipped",
                 {.trump = "Pi", .hand = "Ch09 Ch10 Kr2J Kr4K"}, lowLead, "Kr2J"},
        PickCase{"low lead: any side nine after that",
                 {.trump = "Pi", .hand = "Ch09 Ch10 Kr2J Kr10"}, lowLead, "Ch09"},
        PickCase{"low lead: a ten when nothing lower",
                 {.trump = "Pi", .hand = "Ch10 Ch5A Kr10 Kr5A"}, lowLead, "Ch10"},

        PickCase{"gift 1: a bare ten with its ace out beats an ace with its ten",
                 {.trump = "Ch", .hand = "Pi10 Kr5A Kr10 Bu09"}, gift, "Pi10"},
        PickCase{"gift 1 needs the ace still out",
                 {.trump = "Ch", .hand = "Pi10 Bu09", .played = "Pi5A"}, gift, "Bu09"},
        PickCase{"gift 2: an ace beside its ten", {.trump = "Ch", .hand = "Kr5A Kr10 Bu09"},
                 gift, "Kr5A"},
        PickCase{"gift 3: an ace beside its King once the ten is played",
                 {.trump = "Ch", .hand = "Kr5A Kr4K Bu09", .played = "Kr10"}, gift, "Kr5A"},
        PickCase{"gift 4: a ten beside its King once the ace is played",
                 {.trump = "Ch", .hand = "Kr10 Kr4K Bu09", .played = "Kr5A"}, gift, "Kr10"},
        PickCase{"gift 5: a ten beside its Queen once ace and King are played",
                 {.trump = "Ch", .hand = "Kr10 Kr3Q Bu09", .played = "Kr5A Kr4K"}, gift,
                 "Kr10"},
        PickCase{"gift 6: no marriage, a King first",
                 {.trump = "Ch", .hand = "Kr10 Kr3Q Bu09 Bu4K"}, gift, "Bu4K"},
        PickCase{"gift 7: with a marriage, a Jack first",
                 {.trump = "Ch", .hand = "Kr4K Kr3Q Bu09 Bu2J"}, gift, "Bu2J"},
        PickCase{"gift 7: with a trump marriage, a nine before the King",
                 {.trump = "Ch", .hand = "Ch4K Ch3Q Bu09"}, gift, "Bu09"}));

// Slots are 1-based. The first two checks pin where the nines sit, so the last check shows that
// equal strengths go to the lower slot.
TEST(LowestCard, TieBetweenNinesGoesToTheLowerSlot) {
  // Hand order with spades trump: hearts, clubs, diamonds, spades.
  const TTableState st = MakeState({.trump = "Pi", .hand = "Ch2J Kr09 Kr4K Bu3Q Pi09 Pi10"});
  EXPECT_EQ(CardAtSlot(st, 2), "Kr09");
  EXPECT_EQ(CardAtSlot(st, 5), "Pi09");
  EXPECT_EQ(LowestCard(SeatView(st)), 2);
}

TEST(CardKnowledge, HandAndPlayedCardQuestions) {
  // Kr2J lies only in the trick, so it is neither held nor counted as played. Bu5A and Bu10 make
  // the two played diamonds.
  const TTableState st = MakeState({.trump = "Bu",
                                    .hand = "Ch4K Ch3Q Bu09 Kr10",
                                    .trick = "Kr2J",
                                    .played = "Bu5A Bu10 Ch09 Kr5A"});
  const SeatView v(st);
  EXPECT_TRUE(HoldsCard(v, CardFromPictureName("Kr10")));
  EXPECT_FALSE(HoldsCard(v, CardFromPictureName("Kr2J"))) << "the trick is not the hand";
  EXPECT_TRUE(IsCardPlayed(v, CardFromPictureName("Bu10")));
  EXPECT_FALSE(IsCardPlayed(v, CardFromPictureName("Kr2J"))) << "the trick is not yet played";
  EXPECT_EQ(CardAtSlot(st, SlotOfCard(v, CardFromPictureName("Bu09"))), "Bu09");
  // A card that is not held has slot 0.
  EXPECT_EQ(SlotOfCard(v, CardFromPictureName("Pi09")), 0);
  EXPECT_TRUE(HasSuit(v, kH));
  EXPECT_FALSE(HasSuit(v, kS));
  EXPECT_EQ(CountOfSuit(v, kH), 2);
  EXPECT_EQ(CountPlayedOfSuit(v, kD), 2);
  EXPECT_EQ(CountPlayedOfSuit(v, kS), 0);
  EXPECT_TRUE(HasMarriage(v, kH));
  EXPECT_FALSE(HasMarriage(v, kC));
  // A void suit has top strength 0; hearts tops at the King, 4.
  EXPECT_EQ(TopStrengthOfSuit(v, kH), 4);
  EXPECT_EQ(TopStrengthOfSuit(v, kS), 0);
}

// A card is master when every higher card of its suit is played. Higher cards in the own hand do
// not count, so Ch10 fails while Kr10, whose ace is played, passes. Kr4K fails because the ten of
// clubs is still unplayed.
TEST(CardKnowledge, MasteryCountsOnlyPlayedCards) {
  const TTableState st =
      MakeState({.trump = "Pi", .hand = "Ch5A Ch10 Kr10", .played = "Kr5A"});
  const SeatView v(st);
  EXPECT_TRUE(isMaster(v, CardFromPictureName("Ch5A"))) << "an ace is always master";
  EXPECT_FALSE(isMaster(v, CardFromPictureName("Ch10"))) << "its ace is in the own hand";
  EXPECT_TRUE(isMaster(v, CardFromPictureName("Kr10")));
  EXPECT_FALSE(isMaster(v, CardFromPictureName("Kr4K")));
}

// Played-card bit suit * 6 + strength - 1 stands for that strength. The loop sets every one of the
// 64 played holdings of clubs and checks MasterRanks against IsMasterAt at each strength.
TEST(CardKnowledge, MasterRanksAreTheRanksWhoseHigherRanksAreAllPlayed) {
  TTableState st = MakeState({.trump = "Pi", .hand = "Bu09"});
  for (std::uint32_t played = 0; played < 64; ++played) {
    st.PlayedMask = played << (kC * 6);  // every holding of played clubs
    const SeatView v(st);
    for (int strength = 1; strength <= 6; ++strength)
      EXPECT_EQ(bits::Has(MasterRanks(v, kC), strength), IsMasterAt(v, kC, strength))
          << "played " << played << " strength " << strength;
  }
}

// Every hand of one to six cards under every trump (and none yet): the slot of a card found in
// the slots read as one word is the slot the scan finds, and so is the first slot of a strength.
TEST(HandOrder, SlotsWithoutAScanMatchTheScan) {
  TTableState st = MakeState({.trump = "Pi", .hand = "Bu09"});
  const int seat = st.SeatToPlay;
  // This is the reference scan: it walks slots 1 to 6 and returns the first slot whose card bit is
  // in set, or 0. Empty slots give a negative CardBit and are skipped.
  const auto scanFirst = [&](std::uint32_t set) {
    for (int k = 1; k <= 6; ++k) {
      const int b = CardBit(st.HandCards[static_cast<std::size_t>(seat)][static_cast<std::size_t>(k)]);
      if (b >= 0 && ((set >> b) & 1u)) return k;
    }
    return 0;
  };
  // Mismatches are counted rather than asserted per hand, so a failure prints one line per trump.
  for (const std::uint8_t trump : {kNoSuit, kHearts, kDiamonds, kClubs, kSpades}) {
    st.TrumpSuit = trump;
    int mismatches = 0;
    for (int n = 1; n <= 6; ++n) {
      // Every n-card hand, in increasing order of its set (next set with the same bit count).
      for (std::uint32_t hand = (1u << n) - 1; hand < (1u << 24);) {
        SetHand(st, seat, hand);
        const SeatView v(st);
        // rest &= rest - 1 clears the lowest set bit, so each held card is visited once.
        for (std::uint32_t rest = hand; rest != 0; rest &= rest - 1) {
          const int bit = std::countr_zero(rest);
          if (SlotOfBit(v, bit) != SlotOfCard(v, bits::CardOf(bit))) ++mismatches;
        }
        for (int r = 1; r <= 6; ++r) {
          // RankPlane(r) is the card set that the reference scan searches for strength r.
          if (FirstSlotOfStrength(v, r) != scanFirst(bits::RankPlane(r))) ++mismatches;
        }
        // low is the lowest set bit. Adding it carries through the lowest run of ones, and the
        // quotient moves the leftover ones to the bottom. For example, 0b0111 gives ripple 0b1000
        // and (0b1111 >> 2) / 1 = 0b11, so the next hand is 0b1011.
        const std::uint32_t low = hand & -hand, ripple = hand + low;
        hand = ripple | (((hand ^ ripple) >> 2) / low);
      }
    }
    // int{trump} prints the byte as a number, not as a character.
    EXPECT_EQ(mismatches, 0) << "trump byte " << int{trump};
  }
}

// The pickers written the plain way, slot by slot as the rules read, for comparison.
namespace plain {
// Strength is 0 for an empty slot, so no rank test matches it and Holds never counts it.
struct Hand {
  const TTableState& st;
  int seat;
  TCardCode At(int k) const { return st.HandCards[static_cast<std::size_t>(seat)][static_cast<std::size_t>(k)]; }
  int Strength(int k) const { return IsCard(At(k)) ? CardStrength(At(k).rank) : 0; }
  int Suit(int k) const { return SuitIndex(At(k).suit); }
  int Count(int suit) const {
    int n = 0;
    for (int k = 1; k <= 6; ++k) n += Suit(k) == suit;
    return n;
  }
  bool Holds(int suit, int strength) const {
    for (int k = 1; k <= 6; ++k)
      if (Suit(k) == suit && Strength(k) == strength) return true;
    return false;
  }
  // Returns the lowest non-empty slot that passes test, or 0. Every "lowest slot first" tie-break
  // in the plain rules comes from this.
  template <typename Test>
  int First(Test test) const {
    for (int k = 1; k <= 6; ++k)
      if (IsCard(At(k)) && test(k)) return k;
    return 0;
  }
};
// Tries the ranks in the listed order and returns the first slot found at the first rank that
// exists. A suit of -1 means any suit, so {1, 2, 3, 4, 5, 6} is the lowest card.
int FirstByRank(const Hand& h, std::initializer_list<int> order, int suit = -1) {
  for (int r : order)
    if (int k = h.First([&](int s) { return h.Strength(s) == r && (suit < 0 || h.Suit(s) == suit); }))
      return k;
  return 0;
}
// Three stages, all skipping trumps. First, singletons of strength 1 to 4. Second, a nine or Jack
// from a two-card suit that lacks its ten. Third, any side card up to the ten. Side aces are never
// led, so a hand of side aces and trumps gives 0.
int LowLead(const Hand& h, int trump) {
  const auto side = [&](int k) { return h.Suit(k) != trump; };
  for (int r = 1; r <= 4; ++r)
    if (int k = h.First([&](int s) { return side(s) && h.Strength(s) == r && h.Count(h.Suit(s)) == 1; }))
      return k;
  for (int r = 1; r <= 2; ++r)
    if (int k = h.First([&](int s) {
          return side(s) && h.Strength(s) == r && h.Count(h.Suit(s)) == 2 && !h.Holds(h.Suit(s), 5);
        }))
      return k;
  for (int r = 1; r <= 5; ++r)
    if (int k = h.First([&](int s) { return side(s) && h.Strength(s) == r; })) return k;
  return 0;
}
int Gift(const Hand& h, std::uint32_t played) {
  // Strength r of a suit is played when bit suit * 6 + r - 1 of played is set.
  const auto gone = [&](int suit, int r) { return ((played >> (suit * 6 + r - 1)) & 1u) != 0; };
  const auto first = [&](int r, auto test) {
    return h.First([&](int k) { return h.Strength(k) == r && test(h.Suit(k)); });
  };
  // Five priorities come first. A bare ten whose ace is still out beats an ace beside its ten.
  // Next come an ace with its King once the ten is gone, a ten with its King once the ace is gone,
  // and a ten with its Queen once ace and King are gone. No rule excludes the trump suit.
  if (int k = first(5, [&](int s) { return h.Count(s) == 1 && !gone(s, 6); })) return k;
  if (int k = first(6, [&](int s) { return h.Holds(s, 5); })) return k;
  if (int k = first(6, [&](int s) { return h.Holds(s, 4) && gone(s, 5); })) return k;
  if (int k = first(5, [&](int s) { return h.Holds(s, 4) && gone(s, 6); })) return k;
  if (int k = first(5, [&](int s) { return h.Holds(s, 3) && gone(s, 6) && gone(s, 4); })) return k;
  // The marriage test covers all four suits, trump included. With Ch4K Ch3Q Bu09 and Ch as trump,
  // the hearts marriage selects the Jack-first order and returns Bu09.
  bool marriage = false;
  for (int s = 0; s < 4; ++s) marriage = marriage || (h.Holds(s, 4) && h.Holds(s, 3));
  // With a marriage the Jack and then the nine go first, keeping King and Queen. Without one the
  // King goes first. Tens and aces come last in both orders.
  return marriage ? FirstByRank(h, {2, 1, 4, 3, 5, 6}) : FirstByRank(h, {4, 3, 2, 1, 5, 6});
}
}  // namespace plain

// Over many hands under every trump: the pickers built on holding tables and card-set bits
// choose the slot the plain slot-by-slot reading of the rules chooses.
TEST(HandOrder, TablePickersMatchThePlainRules) {
  TTableState st = MakeState({.trump = "Pi", .hand = "Bu09"});
  const int seat = st.SeatToPlay;
  // A fixed seed makes every failing hand repeatable; the hand is printed with each assertion.
  std::uint64_t rng = 12345;
  for (const std::uint8_t trumpByte : {kHearts, kDiamonds, kClubs, kSpades}) {
    st.TrumpSuit = trumpByte;
    const int trump = SuitIndex(trumpByte);
    for (int n = 0; n < 20000; ++n) {
      std::uint32_t hand = 0;
      // Hand sizes cycle through 1 to 6, so each size gets about a sixth of the 20000 hands.
      const int size = 1 + n % 6;
      // A repeated draw ORs into a bit already set, so the loop draws until the hand has size
      // distinct cards.
      while (std::popcount(hand) < size) {
        rng = rng * 6364136223846793005ull + 1442695040888963407ull;
        hand |= 1u << ((rng >> 33) % 24);
      }
      SetHand(st, seat, hand);
      const SeatView v(st);
      const plain::Hand h{st, seat};
      ASSERT_EQ(LowestCard(v), plain::FirstByRank(h, {1, 2, 3, 4, 5, 6})) << hand;
      ASSERT_EQ(HighestCard(v), plain::FirstByRank(h, {6, 5, 4, 3, 2, 1})) << hand;
      for (int suit = 0; suit < 4; ++suit) {
        // Most points runs ten, King, Queen, Jack, nine, ace. Sparing marriage runs ten, Jack,
        // nine, ace, King, Queen.
        ASSERT_EQ(PickMostPoints(v, suit), plain::FirstByRank(h, {5, 4, 3, 2, 1, 6}, suit)) << hand;
        ASSERT_EQ(PickSparingMarriage(v, suit), plain::FirstByRank(h, {5, 2, 1, 6, 4, 3}, suit)) << hand;
      }
      ASSERT_EQ(ChooseLowLead(v), plain::LowLead(h, trump)) << hand;
      rng = rng * 6364136223846793005ull + 1442695040888963407ull;
      // The 24 high bits of the step become the played set. The & ~hand keeps a held card from
      // also counting as played.
      st.PlayedMask = static_cast<std::uint32_t>(rng >> 40) & ~hand;
      ASSERT_EQ(ChooseGift(SeatView(st)), plain::Gift(h, st.PlayedMask)) << hand << " " << st.PlayedMask;
    }
  }
}

// Swapping slots 1 and 3 leaves the hand out of the order the builder gave. SlotOf must report
// where each card now stands, not where the order would put it.
TEST(HandOrder, AHandOutOfOrderIsReadAsItStands) {
  TTableState st = MakeState({.trump = "Pi", .hand = "Ch09 Kr09 Bu09"});
  auto& slots = st.HandCards[st.SeatToPlay];
  std::swap(slots[1], slots[3]);
  const SeatView v(st);
  EXPECT_EQ(CardAtSlot(st, SlotOf(v, kH, 1)), "Ch09");
  EXPECT_EQ(CardAtSlot(st, SlotOf(v, kD, 1)), "Bu09");
  EXPECT_EQ(SlotOf(v, kS, 1), 0) << "a card not held";
}

TEST(CardSets, NoSuitReadsAsAnEmptyField) {
  const std::uint32_t all = bits::kAllCards;
  EXPECT_EQ(bits::SuitField(-1), 0u);
  EXPECT_EQ(bits::HoldingIn(all, -1), 0u);
  // A missing suit maps to order 4, one past the four real suits.
  EXPECT_EQ(bits::OrderOf(-1), 4u);
  for (int suit = 0; suit < 4; ++suit) {
    EXPECT_EQ(bits::SuitField(suit), 0x3Fu << (suit * 6));
    EXPECT_EQ(bits::HoldingIn(0xABCDEFu, suit), bits::Holding(0xABCDEFu, suit));
    EXPECT_EQ(bits::OrderOf(suit), static_cast<std::size_t>(suit));
  }
}

// The card-set tricks against the plain per-suit questions, over every holding of a suit
// (each in all four suit fields at once with a different holding beside it).
TEST(CardSets, SuitWideTricksMatchThePlainQuestions) {
  TTableState st = MakeState({.trump = "Pi", .hand = "Bu09"});
  for (std::uint32_t h = 0; h < 64; ++h) {
    // Each field gets a bijection of h: itself, h * 7 mod 64 (7 is odd), h ^ 0x2A, and 63 - h.
    // Over the loop, every holding therefore appears in every suit. For example, h = 1 gives
    // fields 1, 7, 43 and 62.
    const std::uint32_t set = h | ((h * 7u) & 63u) << 6 | ((h ^ 0x2Au) & 63u) << 12 | ((63u - h) << 18);
    st.PlayedMask = set;
    const SeatView v(st);
    const std::uint32_t masters = bits::MasterCards(set);
    for (int suit = 0; suit < 4; ++suit) {
      const unsigned held = bits::Holding(set, suit);
      EXPECT_EQ(bits::Holding(masters, suit), MasterRanks(v, suit)) << set << " suit " << suit;
      // SuitsHeld marks strength 6 of each suit with any card in set, and nothing else.
      EXPECT_EQ(bits::Holding(bits::SuitsHeld(set), suit), held ? bits::RankBit(6) : 0u) << set;
      EXPECT_EQ(bits::Holding(bits::MarriageQueens(set), suit) != 0,
                bits::Has(held, 3) && bits::Has(held, 4))
          << set;
    }
  }
}

// The trick is picture names in play order. expected is the 1-based winning place, or 0 for none.
struct WinnerCase {
  const char* trick;
  const char* trump;
  int expected;
};

class TrickWinner : public ::testing::TestWithParam<WinnerCase> {};

TEST_P(TrickWinner, Position) {
  const WinnerCase& c = GetParam();
  // Index 0 is unused and places 1 to 4 hold the trick. Unplayed places keep kEmptyCard and
  // kEmptyValue.
  std::array<TCardCode, 5> cards{};
  std::array<std::uint8_t, 5> strengths{};
  cards.fill(kEmptyCard);
  strengths.fill(kEmptyValue);
  const auto parsed = ParseCards(c.trick);
  for (std::size_t p = 1; p <= parsed.size(); ++p) {
    cards[p] = parsed[p - 1];
    strengths[p] = CardStrength(parsed[p - 1].rank);
  }
  // The led suit is the suit of the first card.
  EXPECT_EQ(TrickWinnerPosition(cards, strengths, ParseSuit(c.trump), cards[1].suit), c.expected)
      << c.trick;
}

// For example, with Ch5A Ch10 Pi09 Pi4K the trumps at places 3 and 4 beat the hearts, and the King
// (4) beats the nine (1), so place 4 wins. In Kr09 Bu5A Ch5A Bu10 nobody follows clubs or trumps,
// so the led nine keeps it.
INSTANTIATE_TEST_SUITE_P(Library, TrickWinner,
                         ::testing::Values(WinnerCase{"Pi09 Ch5A Ch10", "Pi", 1},
                                           WinnerCase{"Ch5A Ch10 Pi09 Pi4K", "Pi", 4},
                                           WinnerCase{"Kr09 Bu5A Ch5A Bu10", "Pi", 1},
                                           WinnerCase{"Kr4K Kr5A Kr10", "Pi", 2},
                                           WinnerCase{"Kr4K Bu5A", "Pi", 1},
                                           WinnerCase{"Kr4K Pi09 Kr5A Pi2J", "Pi", 4}));

// Only place 1 holds a card. Under a clubs lead it wins. With neither a trump nor a led suit, even
// it does not qualify, so the result is 0.
TEST(TrickWinner, EmptyPlacesNeverQualifyEvenBeforeTrump) {
  std::array<TCardCode, 5> cards{};
  std::array<std::uint8_t, 5> strengths{};
  cards.fill(kEmptyCard);
  strengths.fill(kEmptyValue);
  cards[1] = CardFromPictureName("Kr09");
  strengths[1] = 1;
  EXPECT_EQ(TrickWinnerPosition(cards, strengths, kNoSuit, kClubs), 1);
  EXPECT_EQ(TrickWinnerPosition(cards, strengths, kNoSuit, kNoSuit), 0);
}

}  // namespace
}  // namespace belvane::testing
