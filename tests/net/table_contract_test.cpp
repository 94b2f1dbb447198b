// The table's messages as a contract: whole games on the table's referee between copies written
// from the message and enabling rules alone (RulebookCopy), and tables that mix them with the
// headless copy and the window's copy. Every byte travels in random pieces; every copy must end
// with "e", hold the server's hands at every deal, count the same game points, and the server's
// recorded result must be the game's.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "net/table_player.h"
#include "net/table_referee.h"
#include "net/table_session.h"
#include "rulebook_copy.h"

namespace belvane::table {
namespace {

using rulebook::RulebookCopy;
using Hands = std::array<std::set<std::pair<int, int>>, 4>;  // first packets of absolute seats 1..4

struct Wire final : RefereeOutput {
  std::array<std::string, 4> got;
  std::vector<GameOutcome> results;
  std::vector<std::string> refused;
  std::vector<Hands> serverHands;
  TableEnd end = TableEnd::kNone;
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
  void Close(int) override {}
  void GameFinished(const GameOutcome& o) override { results.push_back(o); }
  void TableOver(TableEnd e, int) override { end = e; }
  void Refused(int seat, const std::string& why) override { refused.push_back(std::to_string(seat) + ": " + why); }
};

// One copy at the table, whatever it is made of.
class Copy {
 public:
  virtual ~Copy() = default;
  virtual std::string Hello() = 0;
  // Server bytes in; bytes out.
  virtual std::string Feed(std::string_view bytes) = 0;
  virtual bool EndedWithE() const = 0;
  virtual std::string Error() const = 0;
  virtual std::vector<Hands> Seen() const = 0;
  // Game points of seats 1+2 and 3+4.
  virtual std::array<int, 2> Points() const = 0;
};

class RulesCopy final : public Copy {
 public:
  explicit RulesCopy(int seat) : c(seat) {}
  std::string Hello() override { return c.Introduction(); }
  std::string Feed(std::string_view b) override { return c.OnBytes(b); }
  bool EndedWithE() const override { return c.Ended() == RulebookCopy::End::kEnded; }
  std::string Error() const override { return c.Error(); }
  std::vector<Hands> Seen() const override {
    std::vector<Hands> out;
    for (const auto& p : c.FirstPackets()) {
      Hands h;
      for (int a = 0; a < 4; ++a)
        for (const auto& card : p[static_cast<std::size_t>(a)]) h[static_cast<std::size_t>(a)].insert({card.rank, card.suit});
      out.push_back(h);
    }
    return out;
  }
  std::array<int, 2> Points() const override { return c.GamePoints(); }
  RulebookCopy c;
};

class HeadlessCopy final : public Copy {
 public:
  explicit HeadlessCopy(int seat) : p(seat) {}
  std::string Hello() override { return p.Introduction(); }
  std::string Feed(std::string_view b) override {
    // Decks come at least a deal apart: one piece holds at most one, kept as the last deal's.
    const int before = p.Deals();
    std::string out = p.OnBytes(b);
    if (p.Deals() != before) {
      Hands h;
      for (int a = 1; a <= 4; ++a)
        for (const TCardCode c : p.FirstPacket()[static_cast<std::size_t>(a - 1)]) h[static_cast<std::size_t>(a - 1)].insert({c.rank, c.suit});
      seen.push_back(h);
    }
    return out;
  }
  bool EndedWithE() const override { return p.End() == TableEnd::kFinished && !p.Broken(); }
  std::string Error() const override { return p.Error(); }
  std::vector<Hands> Seen() const override { return seen; }
  std::array<int, 2> Points() const override { return {p.State().GamePoints[2], p.State().GamePoints[1]}; }

  TablePlayer p;
  std::vector<Hands> seen;
};

struct Tournament final : RecordSource {
  bool ReadPlayerRecord(int, bool, PlayerRecord&) override { return false; }
  bool ReadTournamentRecord(PlayerRecord& out) override {
    out.name = "Ann";
    out.gamesPlayed = 0;
    return true;
  }
};

// The window's copy: its engine and session, the player pressing whatever is live.
class WindowCopy final : public Copy, TableTransport, TableEvents {
 public:
  explicit WindowCopy(int seat) : seat_(seat) {
    engine_.SetRecordSource(&records_);
    engine_.SetObserver(&session_.EngineObserver());
    session_.Start(seat);
  }
  std::string Hello() override { return Encode({Connect{}, seat_}); }
  std::string Feed(std::string_view b) override {
    session_.OnBytes(b);
    for (int guard = 0; guard < 64 && Act(); ++guard) {}
    return std::move(out_);
  }
  bool EndedWithE() const override { return session_.Outcome() == TableOutcome::kEnded && st_.ResultReady; }
  std::string Error() const override { return session_.LastRefusal(); }
  std::vector<Hands> Seen() const override { return seen_; }
  std::array<int, 2> Points() const override {
    const bool first = seat_ <= 2;  // the own team is the engine's team 2
    return first ? std::array<int, 2>{st_.GamePoints[2], st_.GamePoints[1]}
                 : std::array<int, 2>{st_.GamePoints[1], st_.GamePoints[2]};
  }

 private:
  bool Act() {
    if (st_.Phase == Phase::Trump && st_.TrumpSuit == kNoSuit && st_.DealStarter == 4 && st_.TableActive) {
      const TCardCode hand[3] = {st_.HandCards[4][1], st_.HandCards[4][2], st_.HandCards[4][3]};
      return engine_.Apply(4, Action::TrumpOf(ComputerTrump(hand)));
    }
    const ActionList legal = engine_.LegalActions(4);
    return !legal.empty() && engine_.Apply(4, *legal.begin());
  }
  void Send(std::string_view bytes) override { out_ += bytes; }
  void Close() override {}
  void DealArrived(bool) override {
    Hands h;
    for (int a = 1; a <= 4; ++a)
      for (int k = 1; k <= 3; ++k) {
        const TCardCode c = st_.HandCards[LocalSeatOfAbsolute(seat_, a)][k];
        h[static_cast<std::size_t>(a - 1)].insert({c.rank, c.suit});
      }
    seen_.push_back(h);
  }

  int seat_;
  TTableState st_;
  TEngine engine_{st_};
  Tournament records_;
  std::string out_;
  std::vector<Hands> seen_;
  OnlineTableSession session_{engine_, st_, static_cast<TableTransport&>(*this), static_cast<TableEvents&>(*this)};
};

std::uint32_t NextSeed() {
  static std::uint32_t n = 3;
  return n++ * 2246822519u;
}

// 'S' a copy from the rules, 'T' the headless copy, 'W' the window's copy; by absolute seat.
struct Game {
  explicit Game(const std::string& kinds, std::uint32_t pieces) : rng(pieces) {
    RefereeOptions o;
    o.seed = &NextSeed;
    referee = std::make_unique<TableReferee>(wire, o);
    wire.referee = referee.get();
    for (int s = 1; s <= 4; ++s) {
      const char k = kinds[static_cast<std::size_t>(s - 1)];
      if (k == 'S') copies.push_back(std::make_unique<RulesCopy>(s));
      if (k == 'T') copies.push_back(std::make_unique<HeadlessCopy>(s));
      if (k == 'W') copies.push_back(std::make_unique<WindowCopy>(s));
      EXPECT_TRUE(referee->Open(s));
      toServer[static_cast<std::size_t>(s - 1)] = copies.back()->Hello();
    }
  }

  // Passes bytes both ways in random pieces until the table is over and everything is read.
  void Run() {
    std::size_t deals = 0;
    for (int step = 0; step < 400000; ++step) {
      // A second passes at every deal: the chat at one line a deal keeps within the rate.
      if (wire.serverHands.size() != deals) {
        deals = wire.serverHands.size();
        referee->OnSecond();
      }
      bool moved = false;
      for (int s = 1; s <= 4; ++s) {
        const auto i = static_cast<std::size_t>(s - 1);
        if (read[i] < wire.got[i].size()) {
          const std::size_t n = std::min<std::size_t>(1 + rng() % 180, wire.got[i].size() - read[i]);
          toServer[i] += copies[i]->Feed(std::string_view(wire.got[i]).substr(read[i], n));
          read[i] += n;
          moved = true;
        }
        if (!toServer[i].empty()) {
          const std::size_t n = std::min<std::size_t>(1 + rng() % 120, toServer[i].size());
          referee->OnBytes(s, std::string_view(toServer[i]).substr(0, n));
          toServer[i].erase(0, n);
          moved = true;
        }
      }
      if (!moved) return;
    }
  }

  Wire wire;
  std::unique_ptr<TableReferee> referee;
  std::vector<std::unique_ptr<Copy>> copies;
  std::array<std::string, 4> toServer;
  std::array<std::size_t, 4> read{};
  std::mt19937 rng;
};

TEST(TableContract, CopiesFollowingTheRulesFinishWholeGamesAloneAndWithOurs) {
  const std::vector<std::string> tables = {"SSSS", "STST", "TSTS", "SSTT", "WSST", "SWTS", "STWS", "TSSW"};
  std::uint32_t pieces = 0;
  for (const std::string& kinds : tables)
    for (int game = 0; game < 4; ++game) {
      SCOPED_TRACE(kinds + " game " + std::to_string(game));
      Game g(kinds, ++pieces);
      g.Run();
      for (const auto& why : g.wire.refused) ADD_FAILURE() << why;
      ASSERT_EQ(g.referee->End(), TableEnd::kFinished);
      ASSERT_EQ(g.wire.results.size(), 1u);
      const GameOutcome& o = g.wire.results[0];
      EXPECT_EQ(o.end, TableEnd::kFinished);
      const TTableState& st = g.referee->State();
      const std::array<int, 2> points{st.GamePoints[2], st.GamePoints[1]};
      EXPECT_TRUE(points[0] == 8 || points[1] == 8);
      ASSERT_GE(g.wire.serverHands.size(), 2u);
      for (int s = 1; s <= 4; ++s) {
        const Copy& c = *g.copies[static_cast<std::size_t>(s - 1)];
        EXPECT_TRUE(c.EndedWithE()) << "seat " << s << ": " << c.Error();
        EXPECT_EQ(c.Seen(), g.wire.serverHands) << "seat " << s;
        EXPECT_EQ(c.Points(), points) << "seat " << s;
        if (const auto* r = dynamic_cast<const RulesCopy*>(&c)) {
          // The copy's own count of the game is the recorded result.
          EXPECT_EQ(r->c.SeatOneScore(), o.scores[0]) << "seat " << s;
          // It heard every other rules copy's line of every deal.
          int others = 0;
          for (const auto& other : g.copies) others += other.get() != &c && dynamic_cast<const RulesCopy*>(other.get());
          EXPECT_EQ(static_cast<int>(r->c.ChatHeard().size()), others * static_cast<int>(g.wire.serverHands.size()));
        }
      }
      EXPECT_EQ(o.scores[0], o.scores[1]);
      EXPECT_EQ(o.scores[2], -o.scores[0]);
    }
}

TEST(TableContract, ALeaverAmongCopiesFromTheRulesLosesTheGameForItsSide) {
  // A rules copy leaves ("disA") at its first turn in the second deal; the others hear "a".
  Game g("STSS", 99);
  for (int step = 0; step < 100000 && g.wire.serverHands.size() < 2; ++step) {
    for (int s = 1; s <= 4; ++s) {
      const auto i = static_cast<std::size_t>(s - 1);
      g.toServer[i] += g.copies[i]->Feed(std::string_view(g.wire.got[i]).substr(g.read[i]));
      g.read[i] = g.wire.got[i].size();
      g.referee->OnBytes(s, g.toServer[i]);
      g.toServer[i].clear();
    }
  }
  ASSERT_EQ(g.wire.serverHands.size(), 2u);
  ASSERT_EQ(g.referee->End(), TableEnd::kNone);
  const int leaver = 3;
  g.referee->OnBytes(leaver, static_cast<RulesCopy&>(*g.copies[2]).c.LeaveFrame());
  g.Run();
  ASSERT_EQ(g.wire.results.size(), 1u);
  EXPECT_EQ(g.wire.results[0].leaver, leaver);
  EXPECT_GT(g.wire.results[0].scores[0], 0);  // seats 1 and 2 win
  for (int s : {1, 4}) {
    const auto& c = static_cast<RulesCopy&>(*g.copies[static_cast<std::size_t>(s - 1)]).c;
    EXPECT_EQ(c.Ended(), RulebookCopy::End::kLeft);
    EXPECT_EQ(c.EndSeat(), leaver);
  }
  EXPECT_EQ(static_cast<HeadlessCopy&>(*g.copies[1]).p.End(), TableEnd::kLeft);
  EXPECT_EQ(static_cast<HeadlessCopy&>(*g.copies[1]).p.EndSeat(), leaver);
}

}  // namespace
}  // namespace belvane::table
