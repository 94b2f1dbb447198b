// The server side of an online table: whole games over frames in any pieces, identical hands
// at every seat, who may score a deal and ask for the next, the result by the table's count,
// a leaver's loss, the table's end by "e", "a" and "T", forged frames refused unforwarded, the
// seats' wait before the game, the chat rate and the deals from a given permutation.
#include "net/table_referee.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/game_score.h"
#include "engine/shuffle.h"
#include "net/table_player.h"

namespace belvane::table {
namespace {

// computerAfterSeconds of -1 means no computer ever takes a seat: one seat waiting 1000 seconds
// stays alone in AClubOfHumansNeverSeatsComputers.
RefereeOptions Options(std::uint32_t (*seed)(), int computerAfterSeconds) {
  RefereeOptions o;
  o.seed = seed;
  o.computerAfterSeconds = computerAfterSeconds;
  return o;
}

// Records everything the referee emits, so tests can check bytes per seat, closings, results and
// refusals.
struct Wire final : RefereeOutput {
  std::array<std::string, 4> got;
  std::array<bool, 4> closed{};
  std::vector<GameOutcome> results;
  std::vector<Phase> phaseAtResult;  // the referee's phase when each result came
  // Counts GameStarted calls, expected to be one per table.
  int started = 0;
  std::vector<int> freed;
  std::vector<std::string> refused;
  TableEnd end = TableEnd::kNone;
  int endSeat = -1;
  // Per deck sent: the first-packet hands of absolute seats 1..4 on the server.
  std::vector<std::array<std::set<std::pair<int, int>>, 4>> serverHands;
  const TableReferee* referee = nullptr;

  std::array<std::vector<std::size_t>, 4> deckEnds;  // where each deck ends in `got`
  // A single Send of exactly kDeckLength bytes is taken to be a deck. Frames are 50 bytes, so they
  // never match.
  void Send(int seat, std::string_view bytes) override {
    got[seat - 1] += bytes;
    if (bytes.size() == kDeckLength) deckEnds[seat - 1].push_back(got[seat - 1].size());
    // The hands are captured as seat 1 is sent a deck, which is the moment of that deal. The state
    // is indexed as seen from seat 1, so absolute seat a maps through LocalSeatOfAbsolute(1, a).
    // Slots 1..3 hold the first packet.
    if (seat == 1 && bytes.size() == kDeckLength && referee) {
      const TTableState& st = referee->State();
      std::array<std::set<std::pair<int, int>>, 4> hands;
      for (int a = 1; a <= 4; ++a)
        for (int k = 1; k <= 3; ++k) {
          const TCardCode c = st.HandCards[LocalSeatOfAbsolute(1, a)][k];
          hands[a - 1].insert({c.rank, c.suit});
        }
      serverHands.push_back(hands);
    }
  }
  void Close(int seat) override { closed[seat - 1] = true; }
  void GameStarted() override { ++started; }
  void SeatFreed(int seat) override { freed.push_back(seat); }
  // Storing the phase lets a test check that the result came at GameOver rather than after a later
  // frame.
  void GameFinished(const GameOutcome& o) override {
    results.push_back(o);
    if (referee) phaseAtResult.push_back(referee->State().Phase);
  }
  void TableOver(TableEnd e, int seat) override {
    end = e;
    endSeat = seat;
  }
  void Refused(int, const std::string& why) override { refused.push_back(why); }
};

// What the copy at `seat` does next, decided as a computer player on the table's state.
std::optional<Body> ActionOf(const TableReferee& r, int seat) {
  const TTableState& st = r.State();
  // Only the seat the referee waits for acts; any other seat gets nullopt.
  if (r.Decider() != seat) return std::nullopt;
  // The referee's state is indexed from absolute seat 1's view.
  const int local = LocalSeatOfAbsolute(1, seat);
  switch (st.Phase) {
    case Phase::Trump:
      // Once trump is chosen, the remaining step of the Trump phase is Go.
      if (st.TrumpSuit != kNoSuit) return Go{};
      // The trump comes only from the three first-packet cards.
      return Trump{ComputerTrump({st.HandCards[local][1], st.HandCards[local][2],
                                  st.HandCards[local][3]})};
    case Phase::ToBegin:
    case Phase::Play: {
      ComputerPlayer ai;
      // The computer player picks first. If its slot is below 1 or illegal, slots are tried from 1
      // upward until a legal one turns up, or the hand count is reached.
      int slot = ai.ChooseSlot(st);
      for (int k = 1; k <= st.HandCount[local] && (slot < 1 || IsIllegalFor(st, local, slot)); ++k)
        slot = k;
      return Card{slot};
    }
    case Phase::TrickDone: return Collect{};
    case Phase::DealOver: return Scored{};
    case Phase::NextDeal: return Next{};
    case Phase::GameOver:
      // Engine team 2 is seats 1+2 and team 1 is seats 3+4, so the score is seats 1+2's margin.
      return ResultOf(GameScoreFor(st.GamePoints[2] - st.GamePoints[1], true));
    default: return std::nullopt;
  }
}

class TableTest : public ::testing::Test {
 protected:
  // The counter is static, so each referee built with this seed function deals differently, and
  // the sequence repeats from run to run.
  static std::uint32_t Seed() {
    static std::uint32_t n = 1;
    return n++ * 2654435761u;
  }
  // Without this pointer, Wire records no server hands.
  void SetUp() override { wire_.referee = &referee_; }

  // Chat is kept off so the Connect frame is the seat's first frame. A seat's first frame being a
  // card frees the seat in SeatsBeforeTheGameComeAndGoQuietly.
  void Connect(int seat) {
    ASSERT_TRUE(referee_.Open(seat));
    Send(seat, Encode({table::Connect{}, seat}), false);
  }
  void ConnectAll() {
    for (int s = 1; s <= 4; ++s) Connect(s);
  }
  // Feeds bytes of a seat in random pieces, sometimes with a chat line joined in front.
  void Send(int seat, const std::string& bytes, bool chat = true) {
    // One send in four prepends a chat line. Pieces of 1..60 bytes mean a 50-byte frame is often
    // split across calls.
    std::string all = bytes;
    if (chat && rng_() % 4 == 0) all = Encode({Chat{"hi"}, seat}) + all;
    for (std::size_t at = 0; at < all.size();) {
      const std::size_t n = 1 + rng_() % 60;
      referee_.OnBytes(seat, std::string_view(all).substr(at, n));
      at += n;
    }
  }
  // Plays until the table is over or `stop` says so; false when the table got stuck.
  template <class Stop>
  bool Play(Stop stop, int maxSteps = 5000) {
    for (int step = 0; step < maxSteps; ++step) {
      // True when the table ended or stop holds. False when no seat is to act, no action is found,
      // or maxSteps run out.
      if (referee_.End() != TableEnd::kNone || stop()) return true;
      const int d = referee_.Decider();
      if (d == 0) return false;
      auto a = ActionOf(referee_, d);
      if (!a) return false;
      Send(d, Encode({*a, d}));
    }
    return false;
  }
  bool PlayToEnd() { return Play([] { return false; }); }

  // Decodes the seat's whole stream afresh; any broken stream fails the test.
  std::vector<ServerMessage> Received(int seat) const {
    Decoder dec(From::kServer);
    dec.Feed(wire_.got[seat - 1]);
    std::vector<ServerMessage> out;
    while (auto m = dec.Next()) out.push_back(*m);
    EXPECT_FALSE(dec.Broken()) << dec.Error();
    return out;
  }
  // Drops decks, keeping the frames in order.
  std::vector<Frame> Frames(int seat) const {
    std::vector<Frame> out;
    for (const auto& m : Received(seat))
      if (const auto* f = std::get_if<Frame>(&m)) out.push_back(*f);
    return out;
  }

  Wire wire_;
  // Declared after wire_, which it refers to, so wire_ is built first.
  TableReferee referee_{wire_, Options(&Seed, -1)};
  std::mt19937 rng_{11};
};

TEST_F(TableTest, WholeGameEndsWithTheSameDealsEverywhereAndTheResult) {
  ConnectAll();
  ASSERT_TRUE(referee_.Playing());
  ASSERT_TRUE(PlayToEnd());
  EXPECT_EQ(referee_.End(), TableEnd::kFinished);
  EXPECT_TRUE(wire_.refused.empty()) << wire_.refused.front();
  // One result, by the table's own count when the last deal was scored (before seat 1's "o").
  ASSERT_EQ(wire_.results.size(), 1u);
  EXPECT_EQ(wire_.started, 1);
  // The single result was reported while the referee sat at GameOver, before any report came from
  // seat 1.
  EXPECT_EQ(wire_.phaseAtResult, std::vector<Phase>{Phase::GameOver});
  const GameOutcome& o = wire_.results[0];
  EXPECT_EQ(o.end, TableEnd::kFinished);
  EXPECT_EQ(o.leaver, 0);
  EXPECT_NE(o.scores[0], 0);
  // Seats 1 and 2 share a score, and seat 3 gets its negation.
  EXPECT_EQ(o.scores[0], o.scores[1]);
  EXPECT_EQ(o.scores[2], -o.scores[0]);
  const TTableState& st = referee_.State();
  // The game ended because some team reached 8 game points.
  EXPECT_TRUE(st.GamePoints[1] >= 8 || st.GamePoints[2] >= 8);

  // Every seat saw the same decks, and each deck gives every seat the server's hand.
  std::vector<std::vector<Deck>> decks(4);
  for (int s = 1; s <= 4; ++s)
    for (const auto& m : Received(s))
      if (const auto* d = std::get_if<Deck>(&m)) decks[s - 1].push_back(*d);
  ASSERT_GE(decks[0].size(), 2u);
  ASSERT_EQ(decks[0].size(), wire_.serverHands.size());
  for (int s = 2; s <= 4; ++s) EXPECT_EQ(decks[s - 1], decks[0]);
  for (std::size_t n = 0; n < decks[0].size(); ++n)
    for (int a = 1; a <= 4; ++a) {
      std::set<std::pair<int, int>> hand;
      // Absolute seat a holds positions 3*(4-a)+1 to 3*(5-a): seat 4 holds 1..3, seat 3 holds
      // 4..6, seat 2 holds 7..9 and seat 1 holds 10..12.
      for (int p = 3 * (4 - a) + 1; p <= 3 * (5 - a); ++p)
        hand.insert({decks[0][n].cards[p].rank, decks[0][n].cards[p].suit});
      EXPECT_EQ(hand, wire_.serverHands[n][a - 1]) << "deal " << n + 1 << " seat " << a;
    }

  // Each seat got every other seat's game frames and none of its own; the table ended with "e".
  for (int s = 1; s <= 4; ++s) {
    const auto frames = Frames(s);
    ASSERT_FALSE(frames.empty());
    // The table's last frame is Ended with seat byte 1 at every seat.
    EXPECT_EQ(frames.back(), (Frame{Ended{}, 1}));
    for (const Frame& f : frames) {
      // Chat and the closing Ended are left out; every other frame a seat got came from another
      // seat.
      if (!std::holds_alternative<Chat>(f.body) && !std::holds_alternative<Ended>(f.body)) {
        EXPECT_NE(f.seat, s);
      }
    }
    // Each connection is closed once the game ends.
    EXPECT_TRUE(wire_.closed[s - 1]);
  }
}

TEST_F(TableTest, ForgedFramesAreRefusedAndNeverForwarded) {
  struct Forgery {
    const char* what;
    int seat;
    // Bytes the seat sends, given the state when it is sent.
    std::string (*bytes)(const TableReferee&, int seat);
  };
  const std::vector<Forgery> cases = {
      {"wrong seat digit", 2,
       [](const TableReferee& r, int) {
         // A valid move of seat 1, encoded with seat 1's digit but sent on seat 2's connection.
         auto a = ActionOf(r, r.Decider());
         std::string b = Encode({*a, r.Decider()});
         return b;  // sent by seat 2 although another seat is to act or carries its digit
       }},
      {"card out of turn", 3, [](const TableReferee&, int s) { return Encode({Card{1}, s}); }},
      {"trump by a seat that does not choose", 3,
       [](const TableReferee&, int s) { return Encode({Trump{kHearts}, s}); }},
      {"deal scored during the deal", 2, [](const TableReferee&, int s) { return Encode({Scored{}, s}); }},
      {"next deal asked by seat 1 during the deal", 1,
       [](const TableReferee&, int s) { return Encode({Next{}, s}); }},
      {"result from a seat other than 1", 4,
       [](const TableReferee&, int s) { return Encode({ResultOf(3), s}); }},
      {"garbage", 2, [](const TableReferee&, int) { return std::string(50, 'x'); }},
  };
  for (const Forgery& c : cases) {
    SCOPED_TRACE(c.what);
    Wire wire;
    TableReferee r(wire, Options(&Seed, -1));
    wire.referee = &r;
    for (int s = 1; s <= 4; ++s) {
      ASSERT_TRUE(r.Open(s));
      r.OnBytes(s, Encode({table::Connect{}, s}));
    }
    // Each forgery is tried on a fresh table just after all four connect.
    ASSERT_EQ(r.Decider(), 1);  // the first chooser is seat 1
    // Only bytes sent after the forgery are compared below.
    std::array<std::size_t, 4> before;
    for (int s = 1; s <= 4; ++s) before[s - 1] = wire.got[s - 1].size();
    r.OnBytes(c.seat, c.bytes(r, c.seat));
    EXPECT_FALSE(wire.refused.empty());
    // Any refused frame ends the table as a leave by its sender.
    EXPECT_EQ(r.End(), TableEnd::kLeft);
    EXPECT_EQ(wire.endSeat, c.seat);
    for (int s = 1; s <= 4; ++s) {
      if (s == c.seat) continue;
      // The other seats get exactly the Left note and nothing of the forged frame.
      EXPECT_EQ(wire.got[s - 1].substr(before[s - 1]), Encode({Left{}, c.seat}));
      EXPECT_TRUE(wire.closed[s - 1]);
    }
  }
}

TEST_F(TableTest, IllegalCardIsRefused) {
  ConnectAll();
  // Play until the seat to play holds a card it may not play.
  int seat = 0, slot = 0;
  ASSERT_TRUE(Play([&] {
    const TTableState& st = referee_.State();
    // Waits for a seat playing the 2nd to 4th card of a trick while holding a slot it may not
    // play.
    if (st.Phase != Phase::Play || st.TrickPos < 2 || st.TrickPos > 4) return false;
    const int local = st.SeatToPlay;
    for (int k = 1; k <= st.HandCount[local]; ++k)
      if (!st.HandCards[local][k].Empty() && IsIllegalFor(st, local, k)) {
        seat = AbsoluteSeatOfLocal(1, local);
        slot = k;
        return true;
      }
    return false;
  }));
  ASSERT_NE(seat, 0);
  const std::size_t forwarded = referee_.FramesForwarded();
  referee_.OnBytes(seat, Encode({Card{slot}, seat}));
  // The forwarded-frame count is unchanged, so no seat saw the illegal card.
  EXPECT_EQ(referee_.FramesForwarded(), forwarded);
  EXPECT_EQ(referee_.End(), TableEnd::kLeft);
  EXPECT_EQ(wire_.endSeat, seat);
  // A seat cut during the game loses it for its side.
  ASSERT_EQ(wire_.results.size(), 1u);
  EXPECT_EQ(wire_.results[0].leaver, seat);
  EXPECT_EQ(wire_.results[0].end, TableEnd::kLeft);
  // The cut seat's own score is negative.
  EXPECT_LT(wire_.results[0].scores[seat - 1], 0);
}

// The table ends for the others with "a" or "T" at several moments of a game.
TEST_F(TableTest, LeaveDropAndTimeOutEndTheTable) {
  enum How { kLeaveFrame, kDrop, kOwnTimeOut, kServerClock };
  for (How how : {kLeaveFrame, kDrop, kOwnTimeOut, kServerClock})
    for (int moment : {0, 7, 40, 150}) {
      SCOPED_TRACE("how " + std::to_string(how) + " after " + std::to_string(moment));
      Wire wire;
      TableReferee r(wire, Options(&Seed, -1));
      for (int s = 1; s <= 4; ++s) {
        ASSERT_TRUE(r.Open(s));
        r.OnBytes(s, Encode({table::Connect{}, s}));
      }
      for (int step = 0; step < moment && r.Decider() != 0; ++step) {
        const int d = r.Decider();
        r.OnBytes(d, Encode({*ActionOf(r, d), d}));
      }
      // A table already over after the actions has nothing left to test.
      if (r.End() != TableEnd::kNone) continue;
      const int d = r.Decider();
      ASSERT_NE(d, 0);
      // The seat after the one to act, wrapping: d=4 gives 1.
      const int other = d % 4 + 1;
      int gone = d;
      switch (how) {
        // Leaves and drops come from a seat not to act; time-outs come from the seat to act.
        case kLeaveFrame: gone = other; r.OnBytes(other, Encode({Leave{}, other})); break;
        case kDrop: gone = other; r.OnClosed(other); break;
        case kOwnTimeOut: r.OnBytes(d, Encode({TimeOut{}, d})); break;
        case kServerClock:
          // kClockTicks + kClockGrace - 1 seconds leave the table open; the next second times it
          // out.
          for (int t = 0; t < kClockTicks + kClockGrace - 1; ++t) r.OnSecond();
          EXPECT_EQ(r.End(), TableEnd::kNone);
          r.OnSecond();
          break;
      }
      const bool timeOut = how == kOwnTimeOut || how == kServerClock;
      EXPECT_EQ(r.End(), timeOut ? TableEnd::kTimedOut : TableEnd::kLeft);
      EXPECT_EQ(wire.endSeat, gone);
      // The last bytes each remaining seat got are the note for the gone seat.
      const std::string note = timeOut ? Encode({TimeOut{}, gone}) : Encode({Left{}, gone});
      for (int s = 1; s <= 4; ++s) {
        if (s == gone) continue;
        EXPECT_TRUE(wire.got[s - 1].ends_with(note)) << "seat " << s;
      }
      ASSERT_EQ(wire.results.size(), 1u);
      EXPECT_EQ(wire.results[0].end, r.End());
      EXPECT_EQ(wire.results[0].leaver, gone);
      EXPECT_LT(wire.results[0].scores[gone - 1], 0);
    }
}

TEST_F(TableTest, TimeOutFromASeatNotToActIsRefused) {
  ConnectAll();
  const int d = referee_.Decider();
  const int other = d % 4 + 1;
  // A TimeOut from a seat whose clock is not running counts as a leave, not a time-out.
  referee_.OnBytes(other, Encode({TimeOut{}, other}));
  EXPECT_EQ(referee_.End(), TableEnd::kLeft);
  EXPECT_EQ(wire_.endSeat, other);
}

TEST_F(TableTest, SeatsBeforeTheGameComeAndGoQuietly) {
  Connect(1);
  Connect(2);
  // A seat held by an introduced connection cannot be opened again.
  EXPECT_FALSE(referee_.Open(2));  // held
  referee_.OnClosed(2);
  EXPECT_EQ(wire_.freed, std::vector<int>{2});
  EXPECT_FALSE(referee_.Playing());
  ASSERT_TRUE(referee_.Open(2));
  // A card frame before any introduction frees the seat again, and seat 1 hears nothing of it.
  referee_.OnBytes(2, Encode({Card{1}, 2}));  // no introduction
  EXPECT_EQ(wire_.freed, (std::vector<int>{2, 2}));
  EXPECT_EQ(wire_.got[0], "");  // seat 1 heard nothing of it
  Connect(2);
  Connect(3);
  Connect(4);
  EXPECT_TRUE(referee_.Playing());
  // A seat at a playing table stays taken.
  EXPECT_FALSE(referee_.Open(3));
}

TEST(TableComputers, ComputerPlayersFillTheTableAfterTheWait) {
  Wire wire;
  // Computers take the empty seats three seconds after a human is introduced.
  TableReferee r(wire, Options(nullptr, 3));
  wire.referee = &r;
  // This second passes with nobody seated and does not count toward the wait: the table starts
  // only on the third second after seat 2 arrives.
  r.OnSecond();
  ASSERT_TRUE(r.Open(2));
  r.OnBytes(2, Encode({table::Connect{}, 2}));
  r.OnSecond();
  r.OnSecond();
  EXPECT_FALSE(r.Playing());
  r.OnSecond();
  ASSERT_TRUE(r.Playing());
  EXPECT_TRUE(r.Computer(1) && r.Computer(3) && r.Computer(4) && !r.Computer(2));
  int waits = 0;
  // Computer seats act only on OnSecond, while human seat 2 acts at once.
  for (int step = 0; step < 5000 && r.End() == TableEnd::kNone; ++step) {
    if (r.Decider() != 2) {
      // A computer seat to act after a deck waits for the next second: nothing follows the
      // deck in what seat 2 was sent.
      ASSERT_FALSE(wire.deckEnds[1].empty());
      EXPECT_EQ(wire.deckEnds[1].back(), wire.got[1].size());
      r.OnSecond();
      ++waits;
      continue;
    }
    r.OnBytes(2, Encode({*ActionOf(r, 2), 2}));
  }
  EXPECT_GT(waits, 0);
  for (const auto& why : wire.refused) ADD_FAILURE() << why;
  EXPECT_EQ(r.End(), TableEnd::kFinished);
  ASSERT_EQ(wire.results.size(), 1u);
  for (const auto& why : wire.refused) ADD_FAILURE() << why;
  // Seat 1 was filled by a computer and seat 2 by the human.
  EXPECT_TRUE(wire.results[0].computerSeats[0]);
  EXPECT_FALSE(wire.results[0].computerSeats[1]);
  EXPECT_TRUE(wire.refused.empty());
}

TEST(TableComputers, AClubOfHumansNeverSeatsComputers) {
  Wire wire;
  TableReferee r(wire, Options(nullptr, -1));
  ASSERT_TRUE(r.Open(1));
  // With -1, computers never fill the table even after 1000 seconds.
  r.OnBytes(1, Encode({table::Connect{}, 1}));
  for (int t = 0; t < 1000; ++t) r.OnSecond();
  EXPECT_FALSE(r.Playing());
}

}  // namespace
}  // namespace belvane::table

namespace belvane::table {
namespace {

// Four headless copies at the referee's seats 1..4, each introduced.
void SeatFour(TableReferee& r, std::deque<TablePlayer>& players) {
  // A deque keeps the earlier players in place as more are added.
  for (int s = 1; s <= 4; ++s) {
    players.emplace_back(s);
    ASSERT_TRUE(r.Open(s));
    r.OnBytes(s, players.back().Introduction());
  }
}

// Four computer-played copies over a referee, every byte passed in random pieces.
TEST(TablePlayers, FourHeadlessCopiesPlayAGameWithTheServersHands) {
  // Three rounds with seeds 0..2 give three different splittings.
  for (std::uint32_t round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Wire wire;
    TableReferee r(wire);
    wire.referee = &r;
    std::deque<TablePlayer> players;
    for (int s = 1; s <= 4; ++s) players.emplace_back(s);
    std::array<std::string, 4> toServer;
    std::array<std::size_t, 4> readUpTo{};
    std::vector<std::vector<std::array<std::set<std::pair<int, int>>, 4>>> seen(4);
    std::mt19937 rng(round);
    for (int s = 1; s <= 4; ++s) {
      ASSERT_TRUE(r.Open(s));
      toServer[s - 1] = players[s - 1].Introduction();
    }
    // Each step picks a seat at random and moves one piece each way, so seats drift out of step
    // with each other.
    for (int step = 0; step < 200000 && r.End() == TableEnd::kNone; ++step) {
      const int s = 1 + static_cast<int>(rng() % 4);
      TablePlayer& p = players[s - 1];
      // Server to copy.
      std::string& in = wire.got[s - 1];
      if (readUpTo[s - 1] < in.size()) {
        // A piece is trimmed to end at the first deck end inside it, so FirstPacket is read before
        // the next deck replaces it.
        std::size_t n = std::min<std::size_t>(1 + rng() % 140, in.size() - readUpTo[s - 1]);
        // A piece may end with a deck but not go beyond it, so the first packet can be seen.
        for (std::size_t end : wire.deckEnds[s - 1])
          if (end > readUpTo[s - 1] && end < readUpTo[s - 1] + n) n = end - readUpTo[s - 1];
        // A change in Deals marks a deck just read, and the hands are taken at that moment.
        const int dealsBefore = p.Deals();
        toServer[s - 1] += p.OnBytes(std::string_view(in).substr(readUpTo[s - 1], n));
        readUpTo[s - 1] += n;
        if (p.Deals() != dealsBefore) {
          std::array<std::set<std::pair<int, int>>, 4> hands;
          for (int a = 1; a <= 4; ++a)
            for (const TCardCode c : p.FirstPacket()[a - 1]) hands[a - 1].insert({c.rank, c.suit});
          seen[s - 1].push_back(hands);
        }
        ASSERT_FALSE(p.Broken()) << p.Error();
      }
      // Copy to server.
      std::string& out = toServer[s - 1];
      if (!out.empty()) {
        const std::size_t n = std::min<std::size_t>(1 + rng() % 80, out.size());
        r.OnBytes(s, std::string_view(out).substr(0, n));
        out.erase(0, n);
      }
    }
    for (const auto& why : wire.refused) ADD_FAILURE() << why;
    ASSERT_EQ(r.End(), TableEnd::kFinished);
    ASSERT_EQ(wire.results.size(), 1u);
    EXPECT_EQ(wire.results[0].end, TableEnd::kFinished);
    for (int s = 1; s <= 4; ++s) {
      TablePlayer& p = players[s - 1];
      // The bytes after the referee ended still have to be read for the copy to reach its end.
      p.OnBytes(std::string_view(wire.got[s - 1]).substr(readUpTo[s - 1]));
      EXPECT_EQ(p.End(), TableEnd::kFinished);
      ASSERT_EQ(seen[s - 1].size(), wire.serverHands.size()) << "seat " << s;
      for (std::size_t n = 0; n < seen[s - 1].size(); ++n)
        for (int a = 1; a <= 4; ++a)
          EXPECT_EQ(seen[s - 1][n][a - 1], wire.serverHands[n][a - 1])
                << "seat " << s << " deal " << n + 1 << " hand of seat " << a;
      // Each copy counted the same game points as the referee.
      EXPECT_EQ(p.State().GamePoints, r.State().GamePoints);
    }
  }
}

TEST(TablePlayers, ACopyHearsWhoLeftOrRanOutOfTime) {
  for (bool timeOut : {false, true}) {
    Wire wire;
    TableReferee r(wire);
    std::deque<TablePlayer> players;
    ASSERT_NO_FATAL_FAILURE(SeatFour(r, players));
    // Seat 2's bytes so far, which are just the first deck.
    const std::string deck = wire.got[1];
    // Seat 1 chooses trump first, so seat 2 answers the deck with nothing.
    EXPECT_EQ(players[1].OnBytes(deck), "");  // seat 1 chooses first
    if (timeOut)
      for (int t = 0; t < kClockTicks + kClockGrace; ++t) r.OnSecond();
    else
      r.OnBytes(3, players[2].LeaveFrame());
    // Only what followed the deck is fed.
    players[1].OnBytes(std::string_view(wire.got[1]).substr(deck.size()));
    EXPECT_EQ(players[1].End(), timeOut ? TableEnd::kTimedOut : TableEnd::kLeft);
    EXPECT_EQ(players[1].EndSeat(), timeOut ? 1 : 3);
  }
}

TEST_F(TableTest, AShorterMoveClockCallsTheTimeSooner) {
  Wire wire;
  RefereeOptions options = Options(&Seed, -1);
  // Each move clock here lasts 3 seconds.
  options.moveSeconds = 3;
  TableReferee r(wire, options);
  for (int s = 1; s <= 4; ++s) {
    ASSERT_TRUE(r.Open(s));
    r.OnBytes(s, Encode({table::Connect{}, s}));
  }
  // Every move hands the next seat the whole (short) clock.
  for (int step = 0; step < 3; ++step) {
    const int d = r.Decider();
    ASSERT_NE(d, 0);
    r.OnSecond();
    r.OnSecond();
    r.OnBytes(d, Encode({*ActionOf(r, d), d}));
    // After two seconds and a move, the next seat starts with all 3 seconds again.
    EXPECT_EQ(r.ClockTicks(), 3);
  }
  const int d = r.Decider();
  ASSERT_NE(d, 0);
  r.OnSecond();
  r.OnSecond();
  EXPECT_EQ(r.End(), TableEnd::kNone);
  r.OnSecond();
  // The third second after the last move times the seat out.
  EXPECT_EQ(r.End(), TableEnd::kTimedOut);
  EXPECT_EQ(wire.endSeat, d);
}

TEST(TablePlayers, AHeadlessCopyTakesManyFramesReadInOneGo) {
  Wire wire;
  TableReferee r(wire);
  std::deque<TablePlayer> players;
  ASSERT_NO_FATAL_FAILURE(SeatFour(r, players));
  // Seat 2's deck, then 1000 chat frames: more than kMaxBuffered bytes in one read.
  std::string chunk = wire.got[1];  // the deck, then a long run of chat
  for (int k = 0; k < 1000; ++k) chunk += Encode({Chat{"hi" + std::to_string(k)}, 3});
  ASSERT_GT(chunk.size(), kMaxBuffered);
  players[1].OnBytes(chunk);
  // The copy reads the frames as they come, so one large read does not end it.
  EXPECT_FALSE(players[1].Over()) << players[1].Error();
}

// A table of four introduced seats dealt from a fixed seed, played by ActionOf until `stop`.
struct FixedTable {
  // One seed for every FixedTable, so the same deals come each run and stop conditions land on the
  // same positions.
  static std::uint32_t Seed() { return 424242u; }
  explicit FixedTable(RefereeOptions options = Options(&Seed, -1)) : r(wire, std::move(options)) {
    wire.referee = &r;
    for (int s = 1; s <= 4; ++s) {
      EXPECT_TRUE(r.Open(s));
      r.OnBytes(s, Encode({table::Connect{}, s}));
    }
  }
  template <class Stop>
  bool PlayUntil(Stop stop) {
    // True on stop or on a table that ended; false when no seat is to act or after 5000 steps.
    for (int step = 0; step < 5000 && r.End() == TableEnd::kNone; ++step) {
      if (stop()) return true;
      const int d = r.Decider();
      if (d == 0) return false;
      r.OnBytes(d, Encode({*ActionOf(r, d), d}));
    }
    return r.End() != TableEnd::kNone;
  }
  // A snapshot of how many bytes each seat had received, for later comparison.
  std::array<std::size_t, 4> Sizes() const {
    return {wire.got[0].size(), wire.got[1].size(), wire.got[2].size(), wire.got[3].size()};
  }
  Wire wire;
  TableReferee r;
};

TEST(TableContract, TheLastTricksWinnerScoresTheDealAndOnlySeatOneAsksForTheNext) {
  // The deal-end button is live at the copy whose seat won the last trick; any other seat's
  // "hofs" is cut.
  for (int asker : {0, 1, 2, 3}) {  // 0: the winner, k: the k-th seat after the winner
    SCOPED_TRACE(asker);
    FixedTable t;
    ASSERT_TRUE(t.PlayUntil([&] { return t.r.State().Phase == Phase::DealOver; }));
    // After the last trick the leader is the trick's winner, mapped from seat 1's view to an
    // absolute seat.
    const int winner = AbsoluteSeatOfLocal(1, t.r.State().TrickLeader);
    ASSERT_EQ(t.r.Decider(), winner);
    // The asker-th seat after the winner: winner 4 and asker 1 give (3+1)%4+1 = 1.
    const int seat = (winner - 1 + asker) % 4 + 1;
    const auto before = t.Sizes();
    t.r.OnBytes(seat, Encode({Scored{}, seat}));
    if (asker != 0) {
      EXPECT_EQ(t.r.End(), TableEnd::kLeft);
      EXPECT_EQ(t.wire.endSeat, seat);
      continue;
    }
    ASSERT_EQ(t.r.End(), TableEnd::kNone);
    for (int s = 1; s <= 4; ++s)
      EXPECT_EQ(t.wire.got[s - 1].substr(before[s - 1]), s == seat ? "" : Encode({Scored{}, seat}));
    ASSERT_EQ(t.r.State().Phase, Phase::NextDeal);
    // The move clock goes to absolute seat 1, whose "bnext" deals; the others' are ignored.
    EXPECT_EQ(t.r.ClockSeat(), 1);
    EXPECT_EQ(t.r.Decider(), 1);
    const auto waiting = t.Sizes();
    // Unlike a Scored from the wrong seat, a Next from seats 2..4 is ignored without cutting the
    // seat or sending anything.
    for (int s = 2; s <= 4; ++s) t.r.OnBytes(s, Encode({Next{}, s}));
    EXPECT_EQ(t.r.End(), TableEnd::kNone);
    EXPECT_EQ(t.Sizes(), waiting);
    EXPECT_EQ(t.r.State().Phase, Phase::NextDeal);
    t.r.OnBytes(1, Encode({Next{}, 1}));
    // Seat 1's Next sends every seat exactly one deck and starts deal 2.
    for (int s = 1; s <= 4; ++s) EXPECT_EQ(t.wire.got[s - 1].size(), waiting[s - 1] + kDeckLength);
    EXPECT_EQ(t.r.State().Phase, Phase::Trump);
    EXPECT_EQ(t.r.State().DealNumber, 2);
    EXPECT_TRUE(t.wire.refused.empty());
  }
}

TEST(TableContract, TheResultIsTheTablesCountWhateverSeatOneDoesAfterIt) {
  enum How { kReports, kReportsOtherwise, kCloses, kLeaves, kRunsOutOfTime, kPartnerLeaves };
  for (How how : {kReports, kReportsOtherwise, kCloses, kLeaves, kRunsOutOfTime, kPartnerLeaves}) {
    SCOPED_TRACE(how);
    FixedTable t;
    // The result is already recorded when the game reaches GameOver.
    ASSERT_TRUE(t.PlayUntil([&] { return t.r.State().Phase == Phase::GameOver; }));
    ASSERT_EQ(t.wire.results.size(), 1u);
    const GameOutcome o = t.wire.results[0];
    EXPECT_EQ(o.end, TableEnd::kFinished);
    EXPECT_EQ(o.leaver, 0);
    const TTableState& st = t.r.State();
    // The recorded score is seats 1+2's margin in game points.
    EXPECT_EQ(o.scores[0], GameScoreFor(st.GamePoints[2] - st.GamePoints[1], true));
    // The clock waits for seat 1's report.
    EXPECT_EQ(t.r.ClockSeat(), 1);
    Result report = ResultOf(o.scores[0]);
    switch (how) {
      case kReports: t.r.OnBytes(1, Encode({report, 1})); break;
      case kReportsOtherwise:
        // A report that differs from the table's count is refused and does not change the result.
        report.scores = {1, 1, -1, -1};
        t.r.OnBytes(1, Encode({report, 1}));
        break;
      case kCloses: t.r.OnClosed(1); break;
      case kLeaves: t.r.OnBytes(1, Encode({Leave{}, 1})); break;
      case kRunsOutOfTime:
        for (int k = 0; k < kClockTicks + kClockGrace; ++k) t.r.OnSecond();
        break;
      case kPartnerLeaves: t.r.OnClosed(2); break;
    }
    EXPECT_EQ(t.r.End(), TableEnd::kFinished);
    EXPECT_EQ(t.wire.results.size(), 1u);
    // Only an exact report and a partner's closing go unrefused. A wrong report, a close, a leave
    // or a time-out by seat 1 are all refused, yet the table still finishes.
    EXPECT_EQ(t.wire.refused.empty(), how == kReports || how == kPartnerLeaves);
    // Everyone still connected hears the table's end.
    for (int s = 2; s <= 4; ++s) {
      // Seat 2 is skipped when it is the seat that left.
      if (how != kPartnerLeaves || s != 2) {
        EXPECT_TRUE(t.wire.got[s - 1].ends_with(Encode({Ended{}, 1}))) << s;
      }
    }
  }
}

TEST(TableContract, ALeaversSideLosesAsIfTheOthersReachedEightNow) {
  // By the deal the seat leaves in (its game points so far) and the leaver.
  int withPoints = 0;
  for (int deals = 1; deals <= 8; ++deals)
    for (int leaver = 1; leaver <= 4; ++leaver) {
      SCOPED_TRACE("deal " + std::to_string(deals) + ", seat " + std::to_string(leaver));
      FixedTable t;
      // Stops in the play phase of the chosen deal. If the game ended first, the next line skips
      // it.
      t.PlayUntil([&] { return t.r.State().DealNumber == deals && t.r.State().Phase == Phase::Play; });
      if (t.r.End() != TableEnd::kNone) continue;  // the game was over sooner
      const TTableState& st = t.r.State();
      // Seats 1+2 score as engine team 2, and seats 3+4 as team 1.
      const int own = leaver <= 2 ? st.GamePoints[2] : st.GamePoints[1];
      withPoints += own > 0;
      t.r.OnClosed(leaver);
      ASSERT_EQ(t.wire.results.size(), 1u);
      const GameOutcome& o = t.wire.results[0];
      EXPECT_EQ(o.end, TableEnd::kLeft);
      EXPECT_EQ(o.leaver, leaver);
      // The loss is the score the other side would get by reaching 8 now: 8 minus the leaver's
      // side's points so far.
      const int lost = GameScoreFor(8 - own, true);
      // Partners are 1 and 2, 3 and 4: leaver 3 gives 7-3 = 4.
      const int partner = leaver <= 2 ? 3 - leaver : 7 - leaver;
      EXPECT_EQ(o.scores[leaver - 1], -lost);
      EXPECT_EQ(o.scores[partner - 1], -lost);
      // The four scores sum to zero.
      EXPECT_EQ(o.scores[0] + o.scores[1] + o.scores[2] + o.scores[3], 0);
      if (deals == 1) {
        EXPECT_EQ(lost, 2000);  // nothing scored yet: the biggest loss
      }
    }
  // More than two runs left with points already scored, so the loss is not only ever checked at
  // zero points.
  EXPECT_GT(withPoints, 2);
}

TEST(TableSeats, ALeaveBeforeTheGameFreesOnlyThatSeat) {
  Wire wire;
  TableReferee r(wire, Options(nullptr, -1));
  for (int s = 1; s <= 3; ++s) {
    ASSERT_TRUE(r.Open(s));
    r.OnBytes(s, Encode({table::Connect{}, s}));
  }
  // Before the game, a Leave frees and closes only seat 2; seats 1 and 3 hear nothing and stay.
  r.OnBytes(2, Encode({Leave{}, 2}));
  EXPECT_EQ(wire.freed, std::vector<int>{2});
  EXPECT_TRUE(wire.closed[1]);
  EXPECT_FALSE(wire.closed[0] || wire.closed[2]);
  EXPECT_EQ(wire.end, TableEnd::kNone);
  EXPECT_TRUE(r.Connected(1) && r.Connected(3) && !r.Connected(2));
  EXPECT_EQ(wire.got[0] + wire.got[2], "");
  // The seat is taken again and the table fills.
  for (int s : {2, 4}) {
    ASSERT_TRUE(r.Open(s));
    r.OnBytes(s, Encode({table::Connect{}, s}));
  }
  EXPECT_TRUE(r.Playing());
  EXPECT_EQ(wire.started, 1);
}

TEST(TableSeats, AnIntroducedSeatWaitsAtMostTheWaitForTheGame) {
  Wire wire;
  RefereeOptions options = Options(nullptr, -1);
  // An introduced seat waits at most 5 seconds for the table to fill.
  options.waitSeconds = 5;
  TableReferee r(wire, options);
  const auto introduce = [&](int s) {
    ASSERT_TRUE(r.Open(s));
    r.OnBytes(s, Encode({table::Connect{}, s}));
  };
  introduce(1);
  for (int k = 0; k < 3; ++k) r.OnSecond();
  introduce(2);
  for (int k = 0; k < 2; ++k) r.OnSecond();
  // Seat 1 has waited 5 seconds and seat 2 only 2.
  EXPECT_TRUE(wire.freed.empty());  // seat 1 has waited 5 s: not more
  r.OnSecond();
  // The sixth second frees seat 1 and closes its connection; seat 2 stays.
  EXPECT_EQ(wire.freed, std::vector<int>{1});
  EXPECT_TRUE(wire.closed[0]);
  EXPECT_TRUE(r.Connected(2));
  for (int k = 0; k < 3; ++k) r.OnSecond();
  // Seat 2's sixth second frees it too.
  EXPECT_EQ(wire.freed, (std::vector<int>{1, 2}));
  EXPECT_EQ(wire.end, TableEnd::kNone);
  // A full table plays on however long it takes.
  for (int s = 1; s <= 4; ++s) introduce(s);
  ASSERT_TRUE(r.Playing());
  for (int k = 0; k < 10; ++k) {
    r.OnSecond();
    r.OnBytes(1, Encode({Chat{"."}, 1}));  // the clock runs, but the table waits for seat 1's trump
  }
  // No seat was freed while the table played.
  EXPECT_EQ(wire.freed, (std::vector<int>{1, 2}));
}

TEST(TableChat, LinesBeyondTheRateAreDroppedAndAFloodIsCut) {
  struct Case {
    const char* name;
    bool playing;
    int linesPerSecond;
    int seconds;
    int forwarded;  // lines seat 1 receives from seat 3
    bool cut;
  };
  // The counts fit a budget of five lines that grows by two each second. Three lines a second for
  // 60 seconds gives 5 + 59*2 = 123. Two a second for 100 seconds stays under the budget, so all
  // 200 pass. 100 lines at once, or 30 during play, also cut the seat.
  const std::vector<Case> cases = {
      {"a burst of five", false, 5, 1, 5, false},
      {"eight at once", false, 8, 1, 5, false},
      {"a fast typist", false, 3, 60, 5 + 59 * 2, false},
      {"two a second for long", false, 2, 100, 200, false},
      {"a flood before the game", false, 100, 1, 5, true},
      {"a flood during the game", true, 30, 1, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Wire wire;
    TableReferee r(wire, Options(nullptr, -1));
    // Three seats keep the table waiting; four start it.
    for (int s = 1; s <= (c.playing ? 4 : 3); ++s) {
      ASSERT_TRUE(r.Open(s));
      r.OnBytes(s, Encode({table::Connect{}, s}));
    }
    ASSERT_EQ(r.Playing(), c.playing);
    const std::size_t start = wire.got[0].size();
    for (int t = 0; t < c.seconds; ++t) {
      // A second passes before each batch except the first.
      if (t > 0) r.OnSecond();
      std::string lines;
      for (int k = 0; k < c.linesPerSecond; ++k) lines += Encode({Chat{"x"}, 3});
      r.OnBytes(3, lines);
    }
    const std::string heard = wire.got[0].substr(start);
    const std::string line = Encode({Chat{"x"}, 3});
    int n = 0;
    // Counts every occurrence of the line in what seat 1 received.
    for (std::size_t at = heard.find(line); at != std::string::npos; at = heard.find(line, at + 1)) ++n;
    EXPECT_EQ(n, c.forwarded);
    EXPECT_EQ(wire.closed[2], c.cut);
    // Before the game, a cut seat is only freed.
    if (c.cut && !c.playing) {
      EXPECT_EQ(wire.freed, std::vector<int>{3});
      EXPECT_EQ(wire.end, TableEnd::kNone);
    }
    // During play, a cut ends the table as seat 3's leave.
    if (c.cut && c.playing) {
      EXPECT_EQ(r.End(), TableEnd::kLeft);
      ASSERT_EQ(wire.results.size(), 1u);
      EXPECT_EQ(wire.results[0].leaver, 3);
    }
  }
}

TEST(TableDeals, EveryDealComesFromThePermutationWhenOneIsGiven) {
  // Each deal's permutation: the indices 1..24 rotated by the deal's number.
  int calls = 0;
  RefereeOptions options = Options(&FixedTable::Seed, -1);
  // Called once per deal, so deal n+1 gets the indices rotated by n: deal 1 gets 1..24, and deal 2
  // gets 2..24 then 1.
  options.permutation = [&calls](std::array<int, 24>& p) {
    for (int k = 0; k < 24; ++k) p[static_cast<std::size_t>(k)] = (k + calls) % 24 + 1;
    ++calls;
  };
  FixedTable t(options);
  ASSERT_TRUE(t.PlayUntil([] { return false; }));
  EXPECT_EQ(t.r.End(), TableEnd::kFinished);
  std::vector<Deck> decks;
  Decoder dec(From::kServer);
  // Seat 3's stream is used; every seat gets the same decks.
  dec.Feed(t.wire.got[2]);
  while (auto m = dec.Next())
    if (const auto* d = std::get_if<Deck>(&*m)) decks.push_back(*d);
  // One permutation call for each deck sent.
  ASSERT_EQ(static_cast<int>(decks.size()), calls);
  ASSERT_GE(calls, 2);
  // Position p holds the card of the permutation's index at p: in deal 2, position 24 holds index
  // (23+1)%24+1 = 1.
  for (int n = 0; n < calls; ++n)
    for (int p = 1; p <= 24; ++p)
      EXPECT_EQ(decks[static_cast<std::size_t>(n)].cards[static_cast<std::size_t>(p)],
                CardOfDeckIndex((p - 1 + n) % 24 + 1))
          << "deal " << n + 1 << " position " << p;
}

TEST(TableDeals, WithoutAPermutationTheDeckIsTheShuffleInTheTablesOrder) {
  FixedTable t;
  TTableState shuffled;
  // The same seed, shuffled directly, gives the expected deck.
  ShuffleDeck(shuffled, FixedTable::Seed());
  Decoder dec(From::kServer);
  dec.Feed(t.wire.got[0]);
  const auto m = dec.Next();
  ASSERT_TRUE(m && std::holds_alternative<Deck>(*m));
  EXPECT_EQ(std::get<Deck>(*m).cards, shuffled.Deck);
  // Positions 1..3 are absolute seat 4's first cards.
  const TTableState& st = t.r.State();
  std::set<std::pair<int, int>> held, dealt;
  for (int k = 1; k <= 3; ++k) {
    // The referee's hand for absolute seat 4 matches deck positions 1..3.
    held.insert({st.HandCards[LocalSeatOfAbsolute(1, 4)][k].rank, st.HandCards[LocalSeatOfAbsolute(1, 4)][k].suit});
    dealt.insert({shuffled.Deck[static_cast<std::size_t>(k)].rank, shuffled.Deck[static_cast<std::size_t>(k)].suit});
  }
  EXPECT_EQ(held, dealt);
}

TEST(TableDeals, APermutationThatIsNoneEndsTheTableWithoutAResult) {
  RefereeOptions options = Options(nullptr, -1);
  // All ones is not a permutation of 1..24.
  options.permutation = [](std::array<int, 24>& p) { p.fill(1); };
  FixedTable t(options);
  // The table ends as a leave before any game starts: no GameStarted, no result, a refusal
  // recorded, and all four seats closed.
  EXPECT_EQ(t.r.End(), TableEnd::kLeft);
  EXPECT_EQ(t.wire.started, 0);
  EXPECT_TRUE(t.wire.results.empty());
  EXPECT_FALSE(t.wire.refused.empty());
  for (int s = 1; s <= 4; ++s) EXPECT_TRUE(t.wire.closed[s - 1]);
}

}  // namespace
}  // namespace belvane::table
