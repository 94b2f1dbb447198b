// The sequencer: new games, rotation, refusals, the LAN branches and whole games with
// the table's invariants checked after every operation.
#include <gtest/gtest.h>

#include <random>

#include "engine/shuffle.h"
#include "engine_fixture.h"

namespace belvane {
namespace {
using testing::FirstLegalChooser;
using testing::FixedRecords;
using testing::RecordingObserver;
using testing::Click;
using testing::PickTrump;
using testing::Press;

// Every card in exactly one place; compact hands; counts in step; masks in line.
void ExpectInvariants(const TTableState& st) {
  // Only the first packet of three cards per seat is out at this point, so the other twelve cards
  // are in no hand, trick or played list, and the count of 24 places below would fail.
  if (st.Phase == Phase::Trump && st.HandCount[1] == 3) return;  // half dealt: checked below
  // seen is a set of card bits, one bit per card, so CardBit must stay below 32 for the shift to
  // be defined.
  std::uint32_t seen = 0;
  int places = 0;
  // Each card on the table goes through place once; a second visit of the same bit reports the
  // card by name, and places counts every visit so the total can be required to be exactly 24.
  auto place = [&](TCardCode c) {
    const int bit = CardBit(c);
    // A failing ASSERT here only leaves the lambda, so the outer checks still run for the other
    // cards.
    ASSERT_GE(bit, 0);
    EXPECT_FALSE(seen & (1u << bit)) << "card twice: " << CardPictureName(c);
    seen |= 1u << bit;
    ++places;
  };
  // Seats run 1 to 4 and hand slots 1 to 6; index 0 is not used.
  for (int s = 1; s <= 4; ++s) {
    std::uint32_t mask = 0;
    for (int k = 1; k <= 6; ++k) {
      const TCardCode c = st.HandCards[s][k];
      // Slots up to HandCount must hold cards and the rest must be empty, so a hand has no holes:
      // with HandCount 4, slots 1 to 4 are filled and slots 5 and 6 are empty.
      if (k <= st.HandCount[s]) {
        ASSERT_FALSE(c.Empty()) << "hole in hand " << s;
        place(c);
        mask |= 1u << CardBit(c);
      } else {
        EXPECT_TRUE(c.Empty());
      }
    }
    // The stored mask must equal the OR of the bits of the cards actually in the hand.
    EXPECT_EQ(mask, st.HandMask[s]);
  }
  // Trick positions 1 to 4 hold the cards now on the table; an empty position is not counted.
  for (int p = 1; p <= 4; ++p)
    if (!st.TrickCards[p].Empty()) place(st.TrickCards[p]);
  std::uint32_t played = 0;
  // PlayedCards is filled from index 1 to PlayedNext - 1, and the bound of 24 keeps the loop
  // inside the deck.
  for (int i = 1; i < st.PlayedNext && i <= 24; ++i) {
    place(st.PlayedCards[i]);
    played |= 1u << CardBit(st.PlayedCards[i]);
  }
  EXPECT_EQ(played, st.PlayedMask);
  EXPECT_EQ(places, 24);
  // Seats play in turn, so in the middle of a trick some hands hold one card fewer, but never two
  // fewer.
  const int maxCount = std::max({st.HandCount[1], st.HandCount[2], st.HandCount[3], st.HandCount[4]});
  const int minCount = std::min({st.HandCount[1], st.HandCount[2], st.HandCount[3], st.HandCount[4]});
  EXPECT_LE(maxCount - minCount, 1);
  // Once the first card of a trick is down, LedSuit must be the suit of the card at position 1.
  if (st.TrickPos > 1) {
    EXPECT_EQ(st.LedSuit, st.TrickCards[1].suit);
  }
  EXPECT_LE(st.TeamPoints[1] + st.TeamPoints[2], 220);
}

// Each test gets a fresh table st bound to engine e. SetUp wires in the recording observer, the
// first-legal chooser, fixed records and a seed source counting up from 7, so every new shuffle
// takes the next seed and a run repeats exactly.
class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    e.SetObserver(&obs);
    e.SetChooser(&chooser);
    e.SetRecordSource(&records);
    // seed++ hands out the current value and then steps it: the first shuffle gets 7, the next 8.
    e.SetSeedSource([this] { return seed++; });
  }
  // Drives the table as a player who always picks the first legal card and presses the
  // button whenever it is enabled, until the game is summed up. Returns the deals played.
  int PlayGame(bool checkInvariants) {
    int deals = 0;
    int dealPointsSeen = -1;
    // The guard bounds the loop, so an engine that stops moving ends the test instead of hanging
    // it.
    for (int guard = 0; guard < 10000 && !st.ResultReady; ++guard) {
      // Seat 4 is the local player: its cards are clicked by slot, while every other seat's play
      // comes from Tick.
      if (st.Phase == Phase::Play && st.SeatToPlay == 4 && st.TrickPos <= 4) {
        EXPECT_TRUE(Click(e, chooser.ChooseSlot(st)));
      } else if (!e.Tick()) {
        // A deal is counted on the stalled step in DealOver, just before the press that moves on.
        if (st.Phase == Phase::DealOver) {
          ++deals;
          if (st.HandCount[1] == 0 && st.TeamPoints[1] + st.TeamPoints[2] >= 120) dealPointsSeen = 120;
        }
        // A trump still unset in the Trump phase means the local player must choose it, so the
        // starter has to be seat 4.
        if (st.Phase == Phase::Trump && st.TrumpSuit == kNoSuit) {
          EXPECT_EQ(st.DealStarter, 4);
          EXPECT_TRUE(PickTrump(e, kHearts));
        } else {
          EXPECT_TRUE(Press(e)) << "phase " << int(st.Phase);
        }
      }
      // The Trump phase is skipped because the deal may be only half dealt there.
      if (checkInvariants && st.Phase != Phase::Trump) ExpectInvariants(st);
    }
    (void)dealPointsSeen;
    return deals;
  }
  // st is declared before e, so the state already exists when the engine is built on it.
  TTableState st;
  TEngine e{st};
  RecordingObserver obs;
  FirstLegalChooser chooser;
  FixedRecords records;
  std::uint32_t seed = 7;
};

// Twenty games run on the same engine. Each must end with one team at 10 game points or more, and
// the game score is derived from team 2's game points minus team 1's. ScoreAfter must be
// ScoreBefore plus that score, and gamesOver must keep a running total across games.
TEST_F(GameFixture, CompleteGamesKeepEveryInvariant) {
  for (int game = 0; game < 20; ++game) {
    st.GameMode = GameModeOf(6);
    // StartDeal(false, ...) opens a new game; later deals of the same game use StartDeal(true,
    // ...).
    ASSERT_TRUE(e.StartDeal(false, 2));
    const int deals = PlayGame(true);
    EXPECT_GE(deals, 4);
    EXPECT_TRUE(st.GamePoints[1] >= 10 || st.GamePoints[2] >= 10);
    EXPECT_EQ(st.ResultReady, true);
    EXPECT_EQ(st.GameScore, GameScoreFor(st.GamePoints[2] - st.GamePoints[1], false));
    EXPECT_EQ(st.ScoreAfter, st.ScoreBefore + st.GameScore);
    EXPECT_TRUE(e.SecondButtonEnabled());
    EXPECT_EQ(obs.gamesOver, game + 1);
  }
  // Not one click, press or trump pick was refused in all twenty games.
  EXPECT_TRUE(obs.refusals.empty());
}

// Plays whole deals and, whenever a deal is played out to the sixth trick, checks that the card
// points taken come to 120.
TEST_F(GameFixture, DealsPlayedToTheSixthTrickHoldAllCardPoints) {
  st.GameMode = GameModeOf(6);
  ASSERT_TRUE(e.StartDeal(false, 2));
  int fullDeals = 0;
  for (int guard = 0; guard < 10000 && !st.ResultReady; ++guard) {
    if (st.Phase == Phase::Play && st.SeatToPlay == 4 && st.TrickPos <= 4) {
      Click(e, chooser.ChooseSlot(st));
    } else if (!e.Tick()) {
      // HandCount[1] == 0 tells a deal played to the last trick apart from one that ended early.
      if (st.Phase == Phase::DealOver && st.HandCount[1] == 0) {
        int marriages = 0;
        // card points = team points minus counted marriages; all 24 cards were taken
        int cards = 0;
        // The first twenty played entries hold the five finished tricks, and TrickPoints for
        // positions 1 to 4 adds the last trick's cards, so together all 24 cards are summed.
        for (int i = 1; i <= 20; ++i) cards += CardPoints(st.PlayedCards[i].rank);
        for (int p = 1; p <= 4; ++p) cards += st.TrickPoints[p];
        EXPECT_EQ(cards, 120);
        (void)marriages;
        ++fullDeals;
      }
      // Unlike PlayGame, this loop ignores the results of clicks and presses and picks spades when
      // asked.
      if (st.Phase == Phase::Trump && st.TrumpSuit == kNoSuit) PickTrump(e, kSpades);
      else Press(e);
    }
  }
  EXPECT_GT(fullDeals, 0);
}

// The starter of the first deal follows the record's games played: every case fits games modulo 4
// plus 1, for example 6 games gives 6 mod 4 = 2, so seat 3.
TEST_F(GameFixture, DealStarterRotatesFromTheGameNumber) {
  struct Case { int mode; int gamesPlayed; int firstStarter; };
  const Case cases[] = {{6, 0, 1}, {1, 3, 4}, {2, 4, 1}, {3, 1, 2}, {4, 6, 3}};
  for (const Case& c : cases) {
    st.GameMode = GameModeOf(c.mode);
    records.record = PlayerRecord{"Anna", 1.5, c.gamesPlayed, 700};
    ASSERT_TRUE(e.StartDeal(false, 2));
    EXPECT_EQ(st.DealStarter, c.firstStarter) << "mode " << c.mode << " games " << c.gamesPlayed;
    EXPECT_EQ(st.DealNumber, 1);
    // Mode 6 does not take the number, score, rating and name from the record; the other modes do,
    // and the game number is games played plus one.
    if (c.mode != 6) {
      EXPECT_EQ(st.GameNumber, c.gamesPlayed + 1);
      EXPECT_EQ(st.ScoreBefore, 700);
      EXPECT_DOUBLE_EQ(st.Rating, 1.5);
      EXPECT_EQ(st.SeatNames[4], "Anna");
    }
    // Later deals advance one seat, 4 wrapping to 1.
    int expected = c.firstStarter;
    for (int d = 0; d < 5; ++d) {
      // A trump the local starter still owes is picked first, and the phase is forced to NextDeal
      // so that StartDeal(true) accepts the next deal.
      if (st.TrumpSuit == kNoSuit) PickTrump(e, kClubs);
      st.Phase = Phase::NextDeal;
      ASSERT_TRUE(e.StartDeal(true, 2));
      // Starting from seat 3, the next five starters are 4, 1, 2, 3, 4.
      expected = expected == 4 ? 1 : expected + 1;
      EXPECT_EQ(st.DealStarter, expected);
    }
  }
}

// Each block of six cards in Deck gives its first three cards to one seat, sorted as a hand with
// no trump. seatOfBlock maps block 1 to seat 4, block 2 to seat 2, block 3 to seat 1 and block 4
// to seat 3; index 0 is unused.
TEST_F(GameFixture, FirstPacketGivesThreeSortedCardsFromEachBlock) {
  st.GameMode = GameModeOf(6);
  ASSERT_TRUE(e.StartDeal(false, 2));
  const int seatOfBlock[5] = {0, 4, 2, 1, 3};
  for (int block = 1; block <= 4; ++block) {
    const int seat = seatOfBlock[block];
    EXPECT_EQ(st.HandCount[seat], 3);
    TTableState copy = st;
    // For block 3 (seat 1) the expected cards are Deck[13], Deck[14] and Deck[15].
    for (int k = 1; k <= 6; ++k) copy.HandCards[seat][k] = k <= 3 ? st.Deck[(block - 1) * 6 + k] : kEmptyCard;
    // Sorting the copy without a trump rebuilds the order the engine must show before the trump is
    // known.
    copy.TrumpSuit = kNoSuit;
    SortHand(copy, seat);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(st.HandCards[seat][k], copy.HandCards[seat][k]);
  }
  EXPECT_EQ(st.Phase, Phase::Trump);
  // Seat 1 starts game 1 and chooses by the computer rule; the button waits for "OK".
  EXPECT_NE(st.TrumpSuit, kNoSuit);
  EXPECT_TRUE(e.MainButtonInfo().enabled);
  // The OK press deals the second packet: after it every hand holds six cards and the starter
  // leads the first trick.
  ASSERT_TRUE(Press(e));
  EXPECT_EQ(st.Phase, Phase::ToBegin);
  EXPECT_EQ(e.MainButtonInfo().caption, Msg::ButtonToBegin);
  for (int s = 1; s <= 4; ++s) EXPECT_EQ(st.HandCount[s], 6);
  EXPECT_EQ(st.SeatToPlay, st.DealStarter);
}

// With records.ok false the record read fails, so a mode that takes its values from the record
// refuses to start: a RecordUnavailable refusal, an inactive table and an unchanged deal number.
TEST_F(GameFixture, AFailedRecordReadStartsNothing) {
  st.GameMode = GameModeOf(3);
  records.ok = false;
  const TTableState before = st;
  EXPECT_FALSE(e.StartDeal(false, 2));
  EXPECT_EQ(obs.refusals.back(), Refusal::RecordUnavailable);
  EXPECT_FALSE(st.TableActive);
  EXPECT_EQ(st.DealNumber, before.DealNumber);
}

TEST_F(GameFixture, RefusedInputsLeaveTheStateAsItWas) {
  st.GameMode = GameModeOf(6);
  ASSERT_TRUE(e.StartDeal(false, 2));
  ASSERT_TRUE(Press(e));  // OK after trump
  // The snapshot takes the phase, trick position, seat to play, counts, the local hand and the
  // points, so any change a refused input made would show.
  auto snapshot = [&] {
    return std::make_tuple(st.Phase, st.TrickPos, st.SeatToPlay, st.HandCount, st.HandCards[4], st.TeamPoints);
  };
  const auto before = snapshot();
  // Before To Begin is pressed, every click is refused, including the out-of-range slots 0 and 9,
  // as are the Collect and Score actions, the trump value 0x41 and a second trump pick.
  EXPECT_FALSE(Click(e, 1));   // phase 1: not started
  EXPECT_FALSE(Click(e, 0));
  EXPECT_FALSE(Click(e, 9));
  EXPECT_FALSE(e.Apply(1, Action::Of(ActionKind::Collect)));
  EXPECT_FALSE(e.Apply(1, Action::Of(ActionKind::Score)));
  EXPECT_FALSE(e.Apply(st.DealStarter, Action::TrumpOf(0x41)));
  EXPECT_FALSE(PickTrump(e, kHearts));
  EXPECT_EQ(snapshot(), before);
  ASSERT_TRUE(Press(e));  // To Begin
  // While cards are being played the main button is disabled.
  EXPECT_FALSE(Press(e)); // disabled during play
  // Play until it is the local player's turn in a trick already led, then click an illegal card.
  for (int guard = 0; guard < 200; ++guard) {
    // Plays on until seat 4 follows an already led trick holding a card the engine marks illegal;
    // clicking it must only play the WWrongs sound and change nothing in the snapshot.
    if (st.SeatToPlay == 4 && st.TrickPos > 1 && st.Phase == Phase::Play) {
      int illegal = 0;
      for (int k = 1; k <= st.HandCount[4]; ++k)
        if (e.IsIllegal(k)) illegal = k;
      if (illegal) {
        const auto mid = snapshot();
        obs.sounds.clear();
        EXPECT_FALSE(Click(e, illegal));
        EXPECT_EQ(obs.sounds, std::vector<Sound>{Sound::WWrongs});
        EXPECT_EQ(snapshot(), mid);
        return;
      }
    }
    if (st.Phase == Phase::Play && st.SeatToPlay == 4) Click(e, chooser.ChooseSlot(st));
    else if (!e.Tick()) {
      if (st.Phase == Phase::Trump && st.TrumpSuit == kNoSuit) PickTrump(e, kHearts);
      else Press(e);
    }
  }
  // If no illegal card turns up within 200 steps for this seed, the test is skipped rather than
  // failed.
  GTEST_SKIP() << "no illegal card came up with this seed";
}

// Names a slot the engine must not play: the first illegal card, else one past the hand; or,
// claiming to check its own slots, `claimed` (no slot at all, or one past the hand's six).
class WrongChooser final : public CardChooser {
 public:
  explicit WrongChooser(bool claimsChecked, int claimed = 0) : claimsChecked_(claimsChecked), claimed_(claimed) {}
  int ChooseSlot(const TTableState& st) override {
    // A chooser claiming to check returns its fixed slot whatever the hand holds: 0 is no slot at
    // all, and 7 is past the six slots.
    if (claimsChecked_) return claimed_;
    const int seat = st.SeatToPlay;
    for (int k = 1; k <= st.HandCount[seat]; ++k)
      if (IsIllegalFor(st, seat, k)) return k;
    // When every card is legal it names one past the hand, for example slot 7 for six cards.
    return st.HandCount[seat] + 1;
  }
  bool ChecksLegality() const override { return claimsChecked_; }

 private:
  bool claimsChecked_;
  int claimed_;
};

// Seat 4 is also a computer here, so every card comes from Tick. Each card played must be the one
// FirstLegalChooser picks from the same state, whether or not the wrong chooser claims to check
// its slots.
TEST_F(GameFixture, AChoosersWrongSlotGivesWayToTheFirstLegalCard) {
  const struct {
    bool claimsChecked;
    int claimed;
  } cases[] = {{false, 0}, {true, 0}, {true, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.claimsChecked ? "chooser claims to check, slot " : "chooser unchecked")
                                      << c.claimed);
    WrongChooser wrong(c.claimsChecked, c.claimed);
    e.SetChooser(&wrong);
    e.SetSeat4Computer(true);
    st.GameMode = GameModeOf(6);
    ASSERT_TRUE(e.StartDeal(false, 2));
    int plays = 0;
    // One deal is played: the loop stops at NextDeal or GameOver.
    for (int guard = 0; guard < 200 && st.Phase != Phase::NextDeal && st.Phase != Phase::GameOver; ++guard) {
      if (st.Phase == Phase::Play && st.TrickPos <= 4) {
        // The expected card is read before the Tick; after the Tick the trick position has moved
        // on, so the card just played sits at TrickPos - 1.
        const TCardCode expected = st.HandCards[st.SeatToPlay][chooser.ChooseSlot(st)];
        ASSERT_TRUE(e.Tick());
        EXPECT_EQ(st.TrickCards[st.TrickPos - 1], expected);
        ExpectInvariants(st);
        ++plays;
      } else {
        // With seat 4 a computer, every stall in this loop must be a button press, and each press
        // must be accepted.
        ASSERT_TRUE(Press(e));
      }
    }
    EXPECT_GE(plays, 1);
    EXPECT_TRUE(st.Phase == Phase::NextDeal || st.Phase == Phase::GameOver);
  }
}

// A press for a named step acts only when the button does that step, and then exactly as the
// button does: two tables dealt alike, one pressed plainly, the other by step, stay alike.
TEST(PressForAStep, ActsOnlyForTheButtonsStepAndAsTheButtonDoes) {
  // All the steps the main button can take, tried one by one against the step it actually shows.
  constexpr ActionKind kSteps[] = {ActionKind::Continue, ActionKind::Begin, ActionKind::Collect,
                                   ActionKind::Score,    ActionKind::SumUp, ActionKind::NextDeal};
  // Two Tables with the same fixed seed 99 and mode deal alike; e is declared after st so the
  // engine is built on a finished state.
  struct Table {
    TTableState st;
    TEngine e{st};
    FirstLegalChooser chooser;
    FixedRecords records;
    RecordingObserver obs;
    Table() {
      e.SetObserver(&obs);
      e.SetChooser(&chooser);
      e.SetRecordSource(&records);
      e.SetSeat4Computer(true);
      e.SetSeedSource([] { return 99u; });
      st.GameMode = GameModeOf(6);
    }
    auto Snapshot() const {
      // The caption and the enabled state of the button are part of the snapshot, so the two
      // tables must agree on those as well.
      return std::make_tuple(st.Phase, st.TrickPos, st.SeatToPlay, st.TrickLeader, st.PlayedNext, st.HandMask,
                             st.PlayedMask, st.TeamPoints, st.GamePoints, st.DealNumber, st.GameScore,
                             e.MainButtonInfo().caption, e.MainButtonInfo().enabled);
    }
  };
  Table plain, byStep;
  ASSERT_TRUE(plain.e.StartDeal(false, 2));
  ASSERT_TRUE(byStep.e.StartDeal(false, 2));
  int presses = 0;
  for (int guard = 0; guard < 2000 && !plain.st.ResultReady; ++guard) {
    // Both tables tick in step and must agree on whether a computer step happened.
    const bool played = plain.e.Tick();
    ASSERT_EQ(byStep.e.Tick(), played);
    if (!played) {
      // The step the button would take now; pressing for any other step must give exactly one
      // WrongPhase refusal and change nothing.
      const ActionKind step = byStep.e.MainButtonAction().kind;
      for (const ActionKind other : kSteps) {
        if (other == step) continue;
        const auto before = byStep.Snapshot();
        byStep.obs.refusals.clear();
        EXPECT_FALSE(byStep.e.PressMainButtonFor(other)) << int(other) << " in phase " << int(byStep.st.Phase);
        EXPECT_EQ(byStep.obs.refusals, std::vector<Refusal>{Refusal::WrongPhase});
        EXPECT_EQ(byStep.Snapshot(), before);
      }
      ASSERT_TRUE(Press(plain.e)) << "phase " << int(plain.st.Phase);
      // The plain press and the press for the named step must leave the two tables with equal
      // snapshots, checked on every pass.
      ASSERT_TRUE(byStep.e.PressMainButtonFor(step)) << "phase " << int(byStep.st.Phase);
      ++presses;
    }
    ASSERT_EQ(byStep.Snapshot(), plain.Snapshot());
  }
  EXPECT_TRUE(byStep.st.ResultReady);
  // More than 20 presses means the comparison reached many different button steps.
  EXPECT_GT(presses, 20);
  // Once summed up the button is disabled: every step is refused as the plain press is.
  for (const ActionKind step : kSteps) EXPECT_FALSE(byStep.e.PressMainButtonFor(step));
}

// Game 4 has seat 4 start, so the player is asked for the trump once. OK waits for a suit, a
// non-suit value is refused, one pick is announced once with WDing_1, and a second pick is
// refused.
TEST_F(GameFixture, TheLocalStarterIsAskedForTrump) {
  st.GameMode = GameModeOf(1);
  records.record = PlayerRecord{"Bo", 0, 3, 0};  // game 4: seat 4 starts
  ASSERT_TRUE(e.StartDeal(false, 2));
  EXPECT_EQ(st.DealStarter, 4);
  EXPECT_EQ(obs.askTrump, 1);
  EXPECT_EQ(st.TrumpSuit, kNoSuit);
  EXPECT_FALSE(Press(e));  // "OK" waits for the suit
  EXPECT_FALSE(PickTrump(e, 0x41));
  ASSERT_TRUE(PickTrump(e, kDiamonds));
  EXPECT_EQ(st.TrumpSuit, kDiamonds);
  EXPECT_EQ(obs.trumps, (std::vector<std::pair<int, std::uint8_t>>{{4, kDiamonds}}));
  EXPECT_EQ(obs.sounds.back(), Sound::WDing_1);
  EXPECT_FALSE(PickTrump(e, kHearts));  // once only
  EXPECT_EQ(obs.trumps.size(), 1u);
  EXPECT_TRUE(Press(e));
}

// For every LAN seat the first starter is absolute seat 1 seen from that seat. Only seat 1, the
// host, sends the deck once and deals the first packet; the other seats deal nothing until a deck
// arrives.
TEST(LanStart, HostStartsTheFirstDealAndSendsTheDeck) {
  for (int lanSeat = 1; lanSeat <= 4; ++lanSeat) {
    TTableState st;
    TEngine e(st);
    RecordingObserver obs;
    e.SetObserver(&obs);
    st.GameMode = GameModeOf(6);
    st.LanGame = true;
    st.LanSeat = static_cast<std::uint8_t>(lanSeat);
    st.LanExtraHumans = 2;
    ASSERT_TRUE(e.StartDeal(false, 2));
    EXPECT_EQ(st.DealStarter, LocalSeatOfAbsolute(lanSeat, 1)) << lanSeat;
    const bool host = lanSeat == 1;
    EXPECT_EQ(obs.decksSent == 1, host);
    EXPECT_EQ(st.Phase == Phase::Trump && st.HandCount[4] == 3, host);  // clients wait for the deck
  }
}

// The guest has no seed source of its own: its cards come only from the host's deck, and it must
// hold the same cards at the same absolute seats, each mapped through LocalSeatOfAbsolute for its
// own seat.
TEST(LanStart, BothCopiesHoldTheSameCardsAtTheSameAbsoluteSeats) {
  TTableState host, guest;
  TEngine he(host), ge(guest);
  host.GameMode = guest.GameMode = GameModeOf(6);
  host.LanGame = guest.LanGame = true;
  host.LanSeat = 1;
  guest.LanSeat = 3;
  host.LanExtraHumans = guest.LanExtraHumans = 2;
  he.SetSeedSource([] { return 99u; });
  ASSERT_TRUE(he.StartDeal(false, 2));
  ASSERT_TRUE(ge.StartDeal(false, 2));
  ASSERT_TRUE(ge.ReceiveDeck(host, host.ShortGame));
  for (int a = 1; a <= 4; ++a) {
    const int hs = LocalSeatOfAbsolute(1, a), gs = LocalSeatOfAbsolute(3, a);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(host.HandCards[hs][k], guest.HandCards[gs][k]);
  }
  EXPECT_EQ(host.DealStarter, LocalSeatOfAbsolute(1, 1));
  EXPECT_EQ(guest.DealStarter, LocalSeatOfAbsolute(3, 1));
  EXPECT_EQ(host.DealNumber, guest.DealNumber);
}

TEST(LanStart, ABadDeckIsRefusedAndChangesNothing) {
  TTableState guest;
  TEngine ge(guest);
  guest.LanGame = true;
  guest.LanSeat = 2;
  guest.GameMode = GameModeOf(6);
  ASSERT_TRUE(ge.StartDeal(false, 2));
  TTableState deck;
  ShuffleDeck(deck, 5);
  // Copying Deck[8] over Deck[7] puts one card in twice and leaves another out.
  deck.Deck[7] = deck.Deck[8];  // a card twice
  // The hands from the guest's own StartDeal must survive every refused deck.
  const auto handsBefore = guest.HandCards;
  EXPECT_FALSE(ge.ReceiveDeck(deck, false));
  EXPECT_EQ(guest.HandCards, handsBefore);
  ShuffleDeck(deck, 5);
  deck.DeckPoints[3] = 7;  // points that do not match the card
  EXPECT_FALSE(ge.ReceiveDeck(deck, false));
  ShuffleDeck(deck, 5);
  // The third, sound deck is taken, and the flag passed as true sets the game target to 8.
  EXPECT_TRUE(ge.ReceiveDeck(deck, true));
  EXPECT_EQ(guest.GameTarget, 8);
  // The deck for this deal is already taken, so a second one is refused.
  EXPECT_FALSE(ge.ReceiveDeck(deck, true));  // not between deals
}

// A host copy may deal a deck handed to it as if it were its own shuffle: a deck with a card twice
// is refused with no deal counted, and an exact copy of the dealer's deck gives the same hands,
// phase and starter. A copy at LAN seat 2 refuses StartDealWithDeck.
TEST(LanStart, AHostDealsAGivenDeckAsItsOwnShuffle) {
  TTableState dealer, follower;
  TEngine de(dealer), fe(follower);
  for (TTableState* st : {&dealer, &follower}) {
    st->GameMode = GameModeOf(6);
    st->LanGame = true;
    st->LanSeat = 1;
    st->LanExtraHumans = 2;
  }
  de.SetSeedSource([] { return 7u; });
  ASSERT_TRUE(de.StartDeal(false, 2));
  TTableState deck;
  deck.Deck = dealer.Deck;
  deck.DeckStrength = dealer.DeckStrength;
  deck.DeckPoints = dealer.DeckPoints;
  deck.Deck[4] = deck.Deck[5];  // a card twice
  EXPECT_FALSE(fe.StartDealWithDeck(deck, false));
  EXPECT_EQ(follower.DealNumber, 0);
  // Only Deck needs restoring; the strength and points copied from the dealer still match it.
  deck.Deck = dealer.Deck;
  ASSERT_TRUE(fe.StartDealWithDeck(deck, false));
  EXPECT_EQ(follower.HandCards, dealer.HandCards);
  EXPECT_EQ(follower.Phase, dealer.Phase);
  EXPECT_EQ(follower.DealStarter, dealer.DealStarter);

  TTableState guest;  // a copy that does not deal takes decks through ReceiveDeck only
  TEngine ge(guest);
  guest.GameMode = GameModeOf(6);
  guest.LanGame = true;
  guest.LanSeat = 2;
  EXPECT_FALSE(ge.StartDealWithDeck(deck, false));
}

}  // namespace
}  // namespace belvane

namespace belvane {
namespace {
using testing::PickTrump;
using testing::Press;

// Keeps the last running flag passed to PlayTimer, so the test can see when the host's timer
// starts.
class TimerObserver : public testing::RecordingObserver {
 public:
  bool running = false;
  void PlayTimer(int, bool r) override { running = r; }
};

// The host picks trump for local seat 4 and presses OK; the state is then forced so that local
// seat 2 starts and its card arrives before To Begin. The phase becomes Play but the timer stays
// off until the To Begin press, which is still accepted and starts it; a second press is refused.
TEST(LanPlay, AGuestsFirstCardBeforeToBeginStillLetsTheHostStartItsTimer) {
  TTableState st;
  TEngine e(st);
  TimerObserver obs;
  e.SetObserver(&obs);
  st.GameMode = GameModeOf(6);
  st.LanGame = true;
  st.LanSeat = 1;
  st.LanExtraHumans = 0;
  e.SetSeedSource([] { return 3u; });
  ASSERT_TRUE(e.StartDeal(false, 2));  // the host starts: local seat 4 chooses trump
  ASSERT_TRUE(PickTrump(e, kClubs));
  ASSERT_TRUE(Press(e));
  ASSERT_EQ(st.Phase, Phase::ToBegin);
  // Pretend the deal is started by the guest (local seat 2) and its card arrives first.
  st.SeatToPlay = st.TrickLeader = st.TableLeader = st.DealStarter = 2;
  ASSERT_TRUE(e.Apply(st.SeatToPlay, Action::CardAt(1)));
  EXPECT_EQ(st.Phase, Phase::Play);
  EXPECT_FALSE(obs.running);
  EXPECT_TRUE(Press(e));  // "To Begin" is still on the button
  EXPECT_TRUE(obs.running);
  EXPECT_FALSE(Press(e));
  EXPECT_FALSE(e.Apply(st.SeatToPlay, Action::CardAt(1)));  // seat 3 is the host's computer seat
}

}  // namespace
}  // namespace belvane
