// The action vocabulary: who controls each seat, and LegalActions agreeing with Apply at every
// step of complete games.
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine_fixture.h"

namespace belvane {
namespace {
using testing::FirstLegalChooser;
using testing::FixedRecords;
using testing::RecordingObserver;

TEST(ControlOf, EachKindOfGame) {
  // Each case gives the game kind and the expected control of seats 1 to 4. The array has five
  // entries so it can be indexed by seat number; entry 0 is not read by the seat loop.
  struct Case {
    const char* what;
    bool lan, online;
    std::uint8_t lanSeat, extraHumans;
    std::array<Control, 5> control;  // seats 1..4
  };
  using C = Control;
  const Case cases[] = {
      {"against the computer", false, false, 0, 0, {C::Player, C::Computer, C::Computer, C::Computer, C::Player}},
      {"LAN host of two people", true, false, 1, 0, {C::Player, C::Computer, C::Remote, C::Computer, C::Player}},
      {"LAN guest of two people", true, false, 2, 0,
       {C::Player, C::RemoteComputer, C::Remote, C::RemoteComputer, C::Player}},
      {"LAN host of four people", true, false, 1, 2, {C::Player, C::Remote, C::Remote, C::Remote, C::Player}},
      {"LAN guest of three people", true, false, 3, 1, {C::Player, C::Remote, C::Remote, C::Remote, C::Player}},
      {"online table", false, true, 0, 0, {C::Player, C::Remote, C::Remote, C::Remote, C::Player}},
  };
  for (const Case& c : cases) {
    TTableState st;
    TEngine e(st);
    st.LanGame = c.lan;
    st.OnlineGame = c.online;
    st.LanSeat = c.lanSeat;
    st.LanExtraHumans = c.extraHumans;
    for (int seat = 1; seat <= 4; ++seat) EXPECT_EQ(e.ControlOf(seat), c.control[seat]) << c.what << " seat " << seat;
    // IsComputerSeat must hold exactly when the seat's control is Computer or RemoteComputer.
    EXPECT_EQ(e.IsComputerSeat(1), c.control[1] == C::Computer || c.control[1] == C::RemoteComputer) << c.what;
  }
}

// Every action a seat might try at this moment.
std::vector<Action> Candidates() {
  // Lists eight card slots from 0 to 7, so slots outside a six-card hand are tried too. It adds a
  // trump choice for each suit in kSuits plus TrumpOf(0x41), and one action for each button kind.
  std::vector<Action> all;
  for (int slot = 0; slot <= 7; ++slot) all.push_back(Action::CardAt(slot));
  for (std::uint8_t suit : kSuits) all.push_back(Action::TrumpOf(suit));
  all.push_back(Action::TrumpOf(0x41));
  for (ActionKind k : {ActionKind::Continue, ActionKind::Begin, ActionKind::Collect, ActionKind::Score,
                       ActionKind::NextDeal, ActionKind::SumUp})
    all.push_back(Action::Of(k));
  return all;
}

TEST(LegalActions, AgreeWithApplyThroughCompleteGames) {
  TTableState st;
  TEngine e(st);
  RecordingObserver obs;
  FirstLegalChooser chooser;
  FixedRecords records;
  // The seed source returns 11, 12, 13 and so on, one per call, so the games are the same on every
  // run.
  std::uint32_t seed = 11;
  e.SetObserver(&obs);
  e.SetChooser(&chooser);
  e.SetRecordSource(&records);
  e.SetSeedSource([&] { return seed++; });
  const std::vector<Action> candidates = Candidates();
  int applied = 0;
  for (int game = 0; game < 3; ++game) {
    e.SetUpGame(GameMode::NewPlayer, game == 1, false);
    ASSERT_TRUE(e.StartDeal(false, 2));
    // The 5000-step cap turns a game that never reaches its result into a failure instead of a
    // hang.
    for (int guard = 0; guard < 5000 && !st.ResultReady; ++guard) {
      // In a game against the computer, seats 1 to 3 belong to the computer and never have actions
      // to offer.
      for (int seat = 1; seat <= 3; ++seat) EXPECT_TRUE(e.LegalActions(seat).empty()) << "computer seat " << seat;
      const ActionList legal = e.LegalActions(4);
      // Whatever is not listed is refused and changes nothing.
      for (const Action& a : candidates) {
        if (legal.Contains(a)) continue;
        const auto phase = st.Phase;
        const auto hands = st.HandCards;
        const std::size_t refusals = obs.refusals.size();
        EXPECT_FALSE(e.Apply(4, a)) << "kind " << int(a.kind) << " slot " << int(a.slot) << " phase " << int(phase);
        EXPECT_EQ(obs.refusals.size(), refusals + 1);
        EXPECT_EQ(st.Phase, phase);
        EXPECT_EQ(st.HandCards, hands);
      }
      // When Tick reports progress, the loop goes round again and recomputes the legal actions
      // before the player acts.
      if (e.Tick()) continue;
      // If Tick made no progress, the player must have something to do, or the game would stall.
      ASSERT_FALSE(legal.empty()) << "the player has nothing to do in phase " << int(st.Phase);
      // The listed actions are accepted; take the last (the button after any cards).
      const Action a = *(legal.end() - 1);
      ASSERT_TRUE(e.Apply(4, a)) << "kind " << int(a.kind);
      ++applied;
    }
    EXPECT_TRUE(st.ResultReady);
    // Once the result is ready, the player is offered nothing.
    EXPECT_TRUE(e.LegalActions(4).empty());
  }
  // More than 100 accepted actions over three games shows the loop really played the games
  // through.
  EXPECT_GT(applied, 100);
}

TEST(LegalActions, ARemoteSeatMayPlayOnlyItsLegalCards) {
  // A LAN guest of two people: local seat 2 is the host's person, 1 and 3 its computer seats.
  TTableState st;
  TEngine e(st);
  st.LanGame = true;
  st.LanSeat = 2;
  st.TableActive = true;
  st.Phase = Phase::Play;
  st.TrumpSuit = kSpades;
  testing::SetHand(st, 2, {"Ch09", "Ch5A", "Bu10", "Pi2J"});
  testing::SetHand(st, 3, {"Kr09", "Kr10"});
  st.SeatToPlay = 2;
  st.TrickPos = 2;
  // Seat 2 is to play with hearts led. Only its two Ch cards are listed, so Bu10 and Pi2J, the
  // spades trump among its cards, are refused.
  st.LedSuit = kHearts;
  const ActionList legal = e.LegalActions(2);
  std::vector<int> slots;
  for (const Action& a : legal) {
    ASSERT_EQ(a.kind, ActionKind::Card);
    slots.push_back(a.slot);
  }
  EXPECT_EQ(slots, (std::vector<int>{testing::SlotOf(st, 2, "Ch09"), testing::SlotOf(st, 2, "Ch5A")}));
  // Seat 3 holds cards but it is not its turn, so it gets no actions.
  EXPECT_TRUE(e.LegalActions(3).empty());  // not its turn
  EXPECT_FALSE(e.Apply(2, Action::CardAt(testing::SlotOf(st, 2, "Bu10"))));
  EXPECT_TRUE(e.Apply(2, Action::CardAt(testing::SlotOf(st, 2, "Ch5A"))));
  // The accepted card leaves the hand and lands in TrickCards at index 2.
  EXPECT_EQ(st.TrickCards[2], testing::C("Ch5A"));
}

// Every hook reaches each observer of a fan-out, in the order added; a forwarding decorator
// passes on what it does not override.
TEST(Observers, FanOutAndForwardingPassEveryHookOn) {
  // Appends the observer's name and the hook's arguments to a shared list, so the order in which
  // observers are reached can be read back.
  struct Log : TableObserver {
    std::vector<std::string>& lines;
    std::string name;
    Log(std::vector<std::string>& l, std::string n) : lines(l), name(std::move(n)) {}
    void DealStarted() override { lines.push_back(name + " deal"); }
    void TrickWon(int winner, int points) override {
      lines.push_back(name + " trick " + std::to_string(winner) + " " + std::to_string(points));
    }
    void PlaySound(Sound s, bool) override { lines.push_back(name + " " + std::string(SoundName(s))); }
  };
  // Overrides only TrickWon. It counts the trick and then calls the base, so the hook still
  // reaches the next observer; every other hook is forwarded unchanged.
  struct Counter : ForwardingObserver {
    int tricks = 0;
    void TrickWon(int winner, int points) override {
      ++tricks;
      ForwardingObserver::TrickWon(winner, points);
    }
  };
  std::vector<std::string> lines;
  Log a(lines, "a"), b(lines, "b");
  FanOutObserver fan;
  ASSERT_TRUE(fan.Add(&a));
  ASSERT_TRUE(fan.Add(&b));
  Counter counter;
  // Builds the chain counter → fan → a, b, so calls made through the TableObserver reference pass
  // through the decorator first.
  counter.SetNext(&fan);
  TableObserver& o = counter;
  o.DealStarted();
  o.TrickWon(3, 21);
  o.PlaySound(Sound::WDing_1, true);
  // Once a is removed, the next DealStarted reaches only b.
  fan.Remove(&a);
  o.DealStarted();
  EXPECT_EQ(counter.tricks, 1);
  // Each hook reaches a before b, in the order they were added, and the sound is logged by its
  // SoundName.
  EXPECT_EQ(lines, (std::vector<std::string>{"a deal", "b deal", "a trick 3 21", "b trick 3 21", "a WDing_1",
                                             "b WDing_1", "b deal"}));
}

}  // namespace
}  // namespace belvane
