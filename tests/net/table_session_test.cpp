// A window's copy at an online table, in process with the table's referee and three headless
// copies: whole games with the server's bytes split at many points, the move clock and the
// own time-out, the table's endings, and frames that do not fit the game.
#include "net/table_session.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "engine/game_score.h"
#include "net/table_player.h"
#include "net/table_referee.h"

namespace belvane::table {
namespace {

using Hands = std::array<std::set<std::pair<int, int>>, 4>;  // first packets of absolute seats 1..4

struct Wire final : RefereeOutput {
  std::array<std::string, 4> got;
  std::array<bool, 4> closed{};
  std::vector<std::string> refused;
  std::vector<Hands> serverHands;
  const TableReferee* referee = nullptr;
  void Send(int seat, std::string_view bytes) override {
    got[seat - 1] += bytes;
    if (seat == 1 && bytes.size() == kDeckLength && referee) {
      Hands h;
      for (int a = 1; a <= 4; ++a)
        for (int k = 1; k <= 3; ++k) {
          const TCardCode c = referee->State().HandCards[LocalSeatOfAbsolute(1, a)][k];
          h[a - 1].insert({c.rank, c.suit});
        }
      serverHands.push_back(h);
    }
  }
  void Close(int seat) override { closed[seat - 1] = true; }
  void Refused(int seat, const std::string& why) override { refused.push_back(std::to_string(seat) + ": " + why); }
};

struct Link final : TableTransport {
  std::string out;
  bool closed = false;
  void Send(std::string_view bytes) override {
    if (!closed) out += bytes;
  }
  void Close() override { closed = true; }
};

struct Events final : TableEvents {
  const TTableState* st = nullptr;
  int seat = 0;
  std::vector<Hands> hands;
  std::vector<std::pair<int, std::string>> chat;
  int beepsA = 0, beepsB = 0;
  std::vector<std::pair<TableOutcome, int>> over;
  std::vector<std::string> refused;
  void DealArrived(bool) override {
    Hands h;
    for (int a = 1; a <= 4; ++a)
      for (int k = 1; k <= 3; ++k) {
        const TCardCode c = st->HandCards[LocalSeatOfAbsolute(seat, a)][k];
        h[a - 1].insert({c.rank, c.suit});
      }
    hands.push_back(h);
  }
  void ChatLine(int s, const std::string& text, bool received) override {
    if (received) chat.emplace_back(s, text);
  }
  void ClockBeep(bool hurry) override { ++(hurry ? beepsB : beepsA); }
  void TableOver(TableOutcome o, int s) override { over.emplace_back(o, s); }
  void Refused(const std::string& why) override { refused.push_back(why); }
};

struct Tournament final : RecordSource {
  bool ReadPlayerRecord(int, bool, PlayerRecord&) override { return false; }
  bool ReadTournamentRecord(PlayerRecord& out) override {
    out.name = "Ann";
    out.gamesPlayed = 4;
    out.score = 12;
    return true;
  }
};

std::uint32_t Seed() {
  static std::uint32_t n = 7;
  return n++ * 2654435761u;
}

// A table's deck as the server deals it from a fixed seed.
Deck TableDeck(std::uint32_t seed) {
  TTableState dealer;
  TEngine dealing(dealer);
  dealing.SeatTableServer();
  dealing.SetSeedSource([seed] { return seed; });
  EXPECT_TRUE(dealing.StartDeal(false, 2));
  return OnlineDeckOf(dealer);
}

// The window's copy alone at absolute seat `seat`, fed by hand.
struct LoneCopy {
  explicit LoneCopy(int seat) {
    engine.SetRecordSource(&records);
    events.st = &st;
    events.seat = seat;
    engine.SetObserver(&session.EngineObserver());
    session.Start(seat);
  }
  TTableState st;
  TEngine engine{st};
  Tournament records;
  Link link;
  Events events;
  OnlineTableSession session{engine, st, link, events};
};

// One table: the referee, three headless copies and the window's copy at `own`, whose player
// the test plays by the first action the engine offers him.
class Table {
 public:
  Table(int own, std::vector<std::size_t> pieces) : own_(own), pieces_(std::move(pieces)) {
    wire_.referee = &referee_;
    engine_.SetRecordSource(&records_);
    events_.st = &st_;
    events_.seat = own;
    session_.SetDisplay(nullptr);
    engine_.SetObserver(&session_.EngineObserver());
    for (int s = 1; s <= 4; ++s) {
      EXPECT_TRUE(referee_.Open(s));
      if (s != own) players_.emplace_back(s);
    }
    session_.Start(own);
    for (int s = 1; s <= 4; ++s)
      referee_.OnBytes(s, s == own ? Encode({table::Connect{}, own}) : Player(s).Introduction());
  }

  TablePlayer& Player(int seat) {
    for (TablePlayer& p : players_)
      if (p.Seat() == seat) return p;
    return players_.front();
  }

  // Delivers what is under way; false when nothing moved.
  bool Pump() {
    bool moved = false;
    for (int s = 1; s <= 4; ++s) {
      std::string& in = wire_.got[s - 1];
      std::size_t& at = read_[s - 1];
      if (at >= in.size()) continue;
      moved = true;
      if (s == own_) {
        const std::size_t n = std::min(pieces_[piece_++ % pieces_.size()], in.size() - at);
        session_.OnBytes(std::string_view(in).substr(at, n));
        at += n;
      } else {
        const std::string answer = Player(s).OnBytes(std::string_view(in).substr(at));
        at = in.size();
        if (!answer.empty()) referee_.OnBytes(s, answer);
      }
    }
    if (!link_.out.empty()) {
      moved = true;
      const std::string out = std::move(link_.out);
      link_.out.clear();
      for (std::size_t at = 0; at + kFrameLength <= out.size(); at += kFrameLength)
        if (const auto f = DecodeFrame(std::string_view(out).substr(at, kFrameLength), From::kCopy))
          ++sent_[std::string(KindName(f->body))];
      referee_.OnBytes(own_, out);
    }
    if (link_.closed && !closeSeen_) {
      closeSeen_ = true;
      referee_.OnClosed(own_);
    }
    return moved;
  }

  // The window's player: trump by the computer's rule, otherwise the first action offered.
  bool Act() {
    if (st_.Phase == Phase::Trump && st_.TrumpSuit == kNoSuit && st_.DealStarter == 4 && st_.TableActive) {
      const TCardCode hand[3] = {st_.HandCards[4][1], st_.HandCards[4][2], st_.HandCards[4][3]};
      return engine_.Apply(4, Action::TrumpOf(ComputerTrump(hand)));
    }
    const ActionList legal = engine_.LegalActions(4);
    if (legal.empty()) return false;
    return engine_.Apply(4, *legal.begin());
  }

  void PlayOut(int maxSteps = 20000) {
    for (int step = 0; step < maxSteps; ++step) {
      CheckClock();
      if (Pump()) continue;
      if (!Act()) return;
    }
  }

  // The clock runs at the seat whose decision the table waits for; the main button is live at
  // the copy that won the trick or the deal, and after a scored deal only at absolute seat 1.
  void CheckClock() {
    if (session_.Link() != LinkState::kIntroduced || !st_.TableActive || session_.Deals() == 0) return;
    const bool live = engine_.MainButtonInfo().enabled;
    if ((st_.Phase == Phase::TrickDone || st_.Phase == Phase::DealOver) && live != (st_.TrickLeader == 4))
      ADD_FAILURE() << "button " << live << " in phase " << static_cast<int>(st_.Phase) << ", winner " << int{st_.TrickLeader};
    if ((st_.Phase == Phase::NextDeal || st_.Phase == Phase::GameOver) && own_ != 1 && live)
      ADD_FAILURE() << "button live at seat " << own_ << " in phase " << static_cast<int>(st_.Phase);
    int expected = -1;
    if (st_.Phase == Phase::Play && st_.TrickPos <= 4) expected = st_.SeatToPlay;
    if (st_.Phase == Phase::TrickDone) expected = st_.TrickLeader;
    if (st_.Phase == Phase::DealOver) expected = st_.TrickLeader;
    // After the deal's score, seat 1's (stopped at seat 1 once it asked for the next deal).
    if (st_.Phase == Phase::NextDeal && own_ != 1) expected = LocalSeatOfAbsolute(own_, 1);
    if (expected >= 0 && session_.ClockSeat() != expected)
      ADD_FAILURE() << "clock at " << session_.ClockSeat() << ", expected " << expected << " in phase "
                    << static_cast<int>(st_.Phase);
  }

  int own_;
  std::vector<std::size_t> pieces_;
  std::size_t piece_ = 0;
  Wire wire_;
  TableReferee referee_{wire_, [] {
    RefereeOptions o;
    o.seed = &Seed;
    return o;
  }()};
  std::deque<TablePlayer> players_;
  std::array<std::size_t, 4> read_{};
  TTableState st_;
  TEngine engine_{st_};
  Tournament records_;
  Link link_;
  Events events_;
  OnlineTableSession session_{engine_, st_, link_, events_};
  bool closeSeen_ = false;
  std::map<std::string, int> sent_;  // frames this copy sent, by kind
};

TEST(OnlineTableSession, WholeGamesWithTheServersBytesSplitAnywhere) {
  // Piece sizes of the server's stream: single bytes, within a frame, a frame and a bit,
  // a deck and a bit, everything at once.
  const std::vector<std::vector<std::size_t>> splits = {
      {1}, {7, 13}, {49}, {50}, {51, 99}, {120, 1, 2}, {122}, {171, 3}, {1 << 16}};
  int run = 0;
  for (const auto& pieces : splits) {
    const int own = 1 + run++ % 4;
    SCOPED_TRACE("seat " + std::to_string(own) + ", first piece " + std::to_string(pieces[0]));
    Table t(own, pieces);
    t.PlayOut();
    for (const auto& why : t.wire_.refused) ADD_FAILURE() << why;
    for (const auto& why : t.events_.refused) ADD_FAILURE() << why;
    ASSERT_EQ(t.referee_.End(), TableEnd::kFinished);
    ASSERT_EQ(t.events_.over.size(), 1u);
    EXPECT_EQ(t.events_.over[0].first, TableOutcome::kEnded);
    EXPECT_EQ(t.session_.Link(), LinkState::kOver);
    // Every deal gave this copy the server's hands, and the game points agree.
    ASSERT_GE(t.events_.hands.size(), 2u);
    EXPECT_EQ(t.events_.hands, t.wire_.serverHands);
    EXPECT_EQ(t.st_.GamePoints[2], t.referee_.State().GamePoints[TeamOf(LocalSeatOfAbsolute(1, own))]);
    EXPECT_EQ(t.st_.GamePoints[1], t.referee_.State().GamePoints[3 - TeamOf(LocalSeatOfAbsolute(1, own))]);
    // The game is summed up here too (after "e" where another seat reported it).
    EXPECT_TRUE(t.st_.ResultReady);
    EXPECT_EQ(t.st_.GameMode, GameMode::Tournament);
    EXPECT_EQ(t.st_.GameNumber, 5);
    EXPECT_NE(t.st_.GameScore, 0);
    EXPECT_EQ(t.st_.ScoreAfter, 12 + t.st_.GameScore);
    // The general count of an online table: the tournament's score and rating, no series.
    TCount count;
    FillCount(t.st_, count);
    EXPECT_EQ(count.Count_KonCur, "-");
    EXPECT_EQ(count.Count_ScoBeg, "12");
    EXPECT_EQ(count.Count_ReiCur, "?");
    for (TablePlayer& p : t.players_) EXPECT_EQ(p.End(), TableEnd::kFinished) << p.Error();
    // Only seat 1 asked for the next deals and reported the game.
    const int deals = static_cast<int>(t.events_.hands.size());
    EXPECT_EQ(t.sent_["next game"], own == 1 ? deals - 1 : 0);
    EXPECT_EQ(t.sent_["result"], own == 1 ? 1 : 0);
    EXPECT_LE(t.sent_["deal scored"], deals);
  }
}

TEST(OnlineTableSession, TheMoveClockFollowsTheTurnAndTheOwnTimeOutLosesTheTable) {
  for (int own = 1; own <= 4; ++own) {
    SCOPED_TRACE(own);
    Table t(own, {1 << 16});
    // The deck alone: the deal's starter has the clock.
    t.session_.OnBytes(t.wire_.got[own - 1]);
    t.read_[own - 1] = t.wire_.got[own - 1].size();
    ASSERT_EQ(t.session_.Deals(), 1);
    EXPECT_EQ(t.session_.ClockSeat(), t.st_.DealStarter);
    EXPECT_EQ(t.session_.ClockTicks(), kMoveClockTicks);
    if (t.st_.DealStarter != 4) {
      // Another seat's clock running out is the table's to call: nothing happens here.
      for (int i = 0; i < 40; ++i) t.session_.OnSecond();
      EXPECT_EQ(t.session_.ClockTicks(), 0);
      EXPECT_TRUE(t.events_.over.empty());
      EXPECT_EQ(t.events_.beepsA + t.events_.beepsB, 0);
    }
    // The others play until this player is to act: then his own clock runs.
    while (t.Pump()) {}
    if (!t.events_.over.empty()) continue;
    ASSERT_EQ(t.session_.ClockSeat(), 4);
    ASSERT_EQ(t.session_.ClockTicks(), kMoveClockTicks);
    const int beepsBefore = t.events_.beepsA + t.events_.beepsB;
    for (int i = 0; i < kMoveClockTicks - 1; ++i) t.session_.OnSecond();
    if (beepsBefore == 0) {
      EXPECT_EQ(t.events_.beepsA, kMoveClockTicks - 1 - kClockHurryTicks);
      EXPECT_EQ(t.events_.beepsB, kClockHurryTicks);
    }
    EXPECT_TRUE(t.events_.over.empty());
    t.session_.OnSecond();
    ASSERT_EQ(t.events_.over.size(), 1u);
    EXPECT_EQ(t.events_.over[0].first, TableOutcome::kOwnTimeOut);
    EXPECT_EQ(t.st_.Phase, Phase::TimedOut);
    EXPECT_TRUE(t.st_.ResultReady);
    EXPECT_TRUE(t.engine_.SecondButtonEnabled());
    EXPECT_TRUE(t.link_.closed);
    t.Pump();  // the "TOut" reaches the table, which ends for the others
    EXPECT_EQ(t.referee_.End(), TableEnd::kTimedOut);
    const int other = own == 4 ? 1 : 4;
    t.Player(other).OnBytes(std::string_view(t.wire_.got[other - 1]).substr(t.read_[other - 1]));
    EXPECT_EQ(t.Player(other).End(), TableEnd::kTimedOut);
    EXPECT_EQ(t.Player(other).EndSeat(), own);
  }
}

TEST(OnlineTableSession, TheClockRestartsForTheNextSeatAfterEachCard) {
  Table t(3, {50});
  for (int step = 0; step < 2000; ++step) {
    if (t.Pump()) continue;
    if (t.st_.Phase == Phase::Play && t.st_.TrickPos == 3) break;
    if (!t.Act()) break;
  }
  ASSERT_EQ(t.st_.Phase, Phase::Play);
  EXPECT_EQ(t.session_.ClockSeat(), t.st_.SeatToPlay);
  EXPECT_EQ(t.session_.ClockTicks(), kMoveClockTicks);
}

TEST(OnlineTableSession, TheTableEndsByMessageOrByTheConnection) {
  struct Case {
    const char* name;
    std::string bytes;  // what the server sends after the first deck
    bool close;         // then the connection closes
    TableOutcome outcome;
    int seat;
    bool breaksOff;  // the game stops with "Exit to menu"
  };
  const std::vector<Case> cases = {
      {"a player leaves", Encode({Left{}, 3}), true, TableOutcome::kPlayerLeft, 3, true},
      {"a player's time ran out", Encode({TimeOut{}, 4}), true, TableOutcome::kPlayerTimeOut, 4, true},
      {"the connection drops", "", true, TableOutcome::kLost, 0, true},
      {"a chat line, then a drop", Encode({Chat{"gl"}, 2}), true, TableOutcome::kLost, 0, true},
      {"a frame of the own seat", Encode({Go{}, 1}), false, TableOutcome::kLost, 0, true},
      {"a card out of turn", Encode({Card{1}, 2}), false, TableOutcome::kLost, 0, true},
      {"a second deck during the deal", std::string(1, 'b') + std::string(120, '0'), false, TableOutcome::kLost, 0, true},
      {"bytes outside the grammar", std::string(50, 'x'), false, TableOutcome::kLost, 0, true},
      {"the deal scored by the wrong seat", Encode({Scored{}, 3}), false, TableOutcome::kLost, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoneCopy copy(1);
    auto& [st, engine, records, link, events, session] = copy;
    session.OnBytes(EncodeDeck(TableDeck(99)) + c.bytes);
    if (c.close) session.OnClosed();
    ASSERT_EQ(events.over.size(), 1u);
    EXPECT_EQ(events.over[0].first, c.outcome);
    EXPECT_EQ(events.over[0].second, c.seat);
    EXPECT_EQ(session.Link(), LinkState::kOver);
    EXPECT_EQ(session.ClockSeat(), 0);
    EXPECT_EQ(st.Phase == Phase::TimedOut && st.ResultReady && engine.SecondButtonEnabled(), c.breaksOff);
    EXPECT_EQ(!events.refused.empty(), c.outcome == TableOutcome::kLost && !c.close);
    // Nothing more is heard from a table that is over.
    session.OnBytes(Encode({Left{}, 2}));
    session.OnClosed();
    EXPECT_EQ(events.over.size(), 1u);
  }
}

TEST(OnlineTableSession, TheDeckGivesEverySeatItsBlocks) {
  // Deck positions 1..12 in blocks of three for absolute seats 4, 3, 2, 1; 13..24 likewise.
  struct Case {
    int own;
    int ownFirstBlock;  // the block (1..4) of positions 1..12 in the player's own hand
  };
  for (const Case c : {Case{4, 1}, Case{3, 2}, Case{2, 3}, Case{1, 4}}) {
    SCOPED_TRACE(c.own);
    const Deck deck = TableDeck(1234);
    LoneCopy copy(c.own);
    auto& [st, engine, records, link, events, session] = copy;
    session.OnBytes(EncodeDeck(deck));
    ASSERT_EQ(session.Deals(), 1);
    for (int a = 1; a <= 4; ++a) {
      const int block = 5 - a;
      std::set<std::pair<int, int>> expected, held;
      for (int k = 1; k <= 3; ++k) {
        const TCardCode d = deck.cards[static_cast<std::size_t>((block - 1) * 3 + k)];
        expected.insert({d.rank, d.suit});
        const TCardCode h = st.HandCards[LocalSeatOfAbsolute(c.own, a)][k];
        held.insert({h.rank, h.suit});
      }
      EXPECT_EQ(held, expected) << "absolute seat " << a;
      if (a == c.own) {
        EXPECT_EQ(block, c.ownFirstBlock);
      }
    }
    EXPECT_EQ(st.HandCount[4], 3);
    EXPECT_EQ(st.GameTarget, 8);
    EXPECT_TRUE(st.OnlineGame);
  }
}

TEST(OnlineTableSession, ALeaverAfterTheEndOfTheTableIsNotReported) {
  Table t(2, {1 << 16});
  t.PlayOut();
  ASSERT_EQ(t.events_.over.size(), 1u);
  ASSERT_EQ(t.events_.over[0].first, TableOutcome::kEnded);
  t.session_.OnBytes(Encode({Left{}, 3}));
  t.session_.OnClosed();
  EXPECT_EQ(t.events_.over.size(), 1u);
  EXPECT_NE(t.st_.Phase, Phase::TimedOut);
}

TEST(OnlineTableSession, ChatLinesGoOutFramedAndComeInBySeat) {
  Table t(2, {1 << 16});
  while (t.Pump()) {}
  t.session_.SendChat("hello#there, all of you");
  ASSERT_EQ(t.link_.out.size(), kFrameLength);
  const std::optional<Frame> f = DecodeFrame(t.link_.out, From::kCopy);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->seat, 2);
  EXPECT_EQ(std::get<Chat>(f->body).text, "hello there, al");
  t.session_.OnBytes(Encode({Chat{"ok"}, 3}));
  ASSERT_EQ(t.events_.chat.size(), 1u);
  EXPECT_EQ(t.events_.chat[0], (std::pair<int, std::string>{3, "ok"}));
}

TEST(OnlineTableSession, ManyFramesReadInOneGoAreAllApplied) {
  // A window that was busy reads a long run of frames at once: far more than the decoder
  // holds unread, yet every one is whole and fits the game.
  Table t(2, {1 << 16});
  while (t.Pump()) {}
  const int others[] = {1, 3, 4};
  std::string chunk;
  for (int k = 0; k < 1000; ++k) chunk += Encode({Chat{"line" + std::to_string(k)}, others[k % 3]});
  ASSERT_GT(chunk.size(), kMaxBuffered);
  t.session_.OnBytes(chunk);
  EXPECT_EQ(t.session_.Link(), LinkState::kIntroduced) << t.session_.LastRefusal();
  ASSERT_EQ(t.events_.chat.size(), 1000u);
  EXPECT_EQ(t.events_.chat.back().second, "line999");
  // The game goes on afterwards.
  t.PlayOut();
  ASSERT_EQ(t.events_.over.size(), 1u);
  EXPECT_EQ(t.events_.over[0].first, TableOutcome::kEnded);
}

}  // namespace
}  // namespace belvane::table
