// LAN host and guest sessions over the in-process network: joining, whole games in lock-step,
// relaying, lost copies and hostile messages.
#include <gtest/gtest.h>

#include "lan_table.h"

namespace belvane::lan {
namespace {

using testing::LanTable;
using Chunking = InProcessNetwork::Chunking;

// Plain substring search over the raw byte logs that the in-process network keeps for each
// connection.
bool Contains(const std::string& hay, const std::string& needle) {
  return hay.find(needle) != std::string::npos;
}

// One whole-game run: how many guests join, how the in-process network splits or joins the
// delivered bytes, and the seed for the host's random source.
struct GameCase {
  int guests;
  Chunking chunking;
  // LanTable feeds this to the host engine's seed source as the start of a linear congruential
  // sequence, so each case replays the same deals.
  std::uint32_t seed;
};

class WholeGameTest : public ::testing::TestWithParam<GameCase> {};

// Lock-step check: once Run finds nothing left to deliver or play, every copy must have finished
// with no interruption or refusal and logged exactly the host's deal, card and points lines, all
// in absolute seats.
TEST_P(WholeGameTest, CopiesPlayTheSameGameToTheEnd) {
  const GameCase c = GetParam();
  LanTable t(c.guests, c.chunking, c.seed);
  ASSERT_TRUE(t.hostSession->MayStart());
  ASSERT_TRUE(t.hostSession->StartGame());
  t.Run();
  for (auto& copy : t.copies) {
    SCOPED_TRACE(copy->st.PlayerName);
    EXPECT_TRUE(copy->st.ResultReady) << "game not summed up";
    EXPECT_EQ(copy->rec.interrupted, 0);
    // The streamed message is built only when the expectation fails, and that happens only when
    // refusals holds an entry for front() to read.
    EXPECT_TRUE(copy->rec.refusals.empty()) << copy->rec.refusals.front();
    EXPECT_EQ(copy->st.Phase, Phase::GameOver);
    // Every copy saw the same hands at every deal, the same cards and the same game points.
    EXPECT_EQ(copy->rec.seen.lines, t.host().rec.seen.lines);
  }
  // GamePoints keeps the two teams at indices 1 and 2, and one of them must have reached the
  // target; a deal number above 1 shows that play got past the first deal's scoring.
  const TTableState& h = t.host().st;
  EXPECT_TRUE(h.GamePoints[1] >= h.GameTarget || h.GamePoints[2] >= h.GameTarget);
  EXPECT_GT(h.DealNumber, 1);
}

// One and three guests give two- and four-player tables, and each is run under every chunking
// mode; the two extra seeds try other deals with joined delivery.
INSTANTIATE_TEST_SUITE_P(
    Tables, WholeGameTest,
    ::testing::Values(GameCase{1, Chunking::kAsSent, 1}, GameCase{1, Chunking::kByteAtATime, 2},
                      GameCase{1, Chunking::kJoined, 3}, GameCase{3, Chunking::kAsSent, 4},
                      GameCase{3, Chunking::kByteAtATime, 5}, GameCase{3, Chunking::kJoined, 6},
                      GameCase{1, Chunking::kJoined, 77}, GameCase{3, Chunking::kJoined, 78}));

// Names travel padded or cut to four characters, so "Al" becomes "Al  " and "Cyrano" becomes
// "Cyra". Each guest's log from the host starts with its own seat notice, followed by one notice
// per later arrival that lists all four seats, with "PC" where nobody sits yet.
TEST(LanJoinTest, SeatsNamesAndNoticesGoOutInOrderOfJoining) {
  LanTable t(3, Chunking::kAsSent);
  EXPECT_EQ(t.net.SentByGuest(0), "zel0625connect1Al  ");
  // First guest: its seat, then the second and the third guest's arrival.
  EXPECT_EQ(t.net.SentByHost(0), "connect2+2HostAl  PC  PC  "
                                 "connect3+HostAl  Bea PC  "
                                 "connect4+HostAl  Bea Cyra");
  // Guest 1 joined second, so it sees its own notice and then only the third guest's arrival;
  // guest 2 sees only its own.
  EXPECT_EQ(t.net.SentByHost(1), "connect2+3HostAl  Bea PC  "
                                 "connect4+HostAl  Bea Cyra");
  EXPECT_EQ(t.net.SentByHost(2), "connect2+4HostAl  Bea Cyra");
  // Each copy sees itself at local seat 4 and its partner at local seat 2.
  EXPECT_EQ(t.host().st.SeatNames[4], "Host");
  EXPECT_EQ(t.host().st.SeatNames[2], "Al  ");
  EXPECT_EQ(t.host().st.SeatNames[1], "Bea ");
  EXPECT_EQ(t.host().st.SeatNames[3], "Cyra");
  // The second guest to join takes absolute seat 3, and its partner is Cyra at absolute seat 4.
  EXPECT_EQ(t.guest(1).st.LanSeat, 3);
  EXPECT_EQ(t.guest(1).st.SeatNames[4], "Bea ");
  EXPECT_EQ(t.guest(1).st.SeatNames[2], "Cyra");
  EXPECT_EQ(t.guest(0).st.LanExtraHumans, 2);
  EXPECT_EQ(t.guest(1).st.LanExtraHumans, 2);
  EXPECT_EQ(t.guest(2).st.LanExtraHumans, 2);
  EXPECT_TRUE(t.hostSession->MayStart());
}

// One and three guests both start elsewhere in this file, but two guests leave a seat empty, so
// the host refuses to start and stays in Waiting.
TEST(LanJoinTest, TwoGuestsMayNotStart) {
  LanTable t(2, Chunking::kAsSent);
  EXPECT_FALSE(t.hostSession->MayStart());
  EXPECT_FALSE(t.hostSession->StartGame());
  EXPECT_EQ(t.hostSession->CurrentPhase(), LanPhase::Waiting);
}

// Connection 1 has no guest session behind it, so its bytes are injected by hand. Neither a
// handshake that differs from guest 0's nor an HTTP request gets any bytes back, and neither one
// seats anybody.
TEST(LanJoinTest, ForeignHandshakeGetsNoAnswerAndGarbageIsDropped) {
  LanTable t(1, Chunking::kAsSent);
  t.net.Connect(1);  // a second connection, no session behind it
  t.net.DeliverAll();
  t.net.InjectToHost(1, "zel0724connect1Zed ");  // another game
  t.net.DeliverAll();
  EXPECT_EQ(t.net.SentByHost(1), "");
  EXPECT_EQ(t.hostSession->Guests(), 1);
  t.net.InjectToHost(1, "GET / HTTP/1.1\r\n\r\n");
  t.net.DeliverAll();
  EXPECT_EQ(t.net.SentByHost(1), "");
  EXPECT_EQ(t.hostSession->Guests(), 1);
  EXPECT_EQ(t.host().rec.interrupted, 0);
  // The table is still whole: the game starts and is played out.
  ASSERT_TRUE(t.hostSession->StartGame());
  t.Run();
  EXPECT_TRUE(t.guest(0).st.ResultReady);
}

// StartGame has already begun the first deal, so even a well-formed handshake from a new
// connection is ignored.
TEST(LanJoinTest, HandshakeAfterTheFirstDealGetsNoAnswer) {
  LanTable t(1, Chunking::kAsSent);
  ASSERT_TRUE(t.hostSession->StartGame());
  t.net.Connect(1);
  t.net.InjectToHost(1, EncodeHandshake("Late"));
  t.net.DeliverAll();
  EXPECT_EQ(t.net.SentByHost(1), "");
  EXPECT_EQ(t.hostSession->Guests(), 1);
}

// Cutting the second guest before the start drops the whole gathering: Guests() and the last
// GuestsChanged count both fall to 0. The host is not interrupted, but the already seated guest 0
// counts one interruption.
TEST(LanJoinTest, GuestLostWhileGatheringStartsTheGatheringAfresh) {
  LanTable t(2, Chunking::kAsSent);
  t.net.Cut(1);
  t.net.DeliverAll();
  EXPECT_EQ(t.hostSession->Guests(), 0);
  EXPECT_EQ(t.host().rec.lastGuests, 0);
  EXPECT_EQ(t.host().rec.interrupted, 0);
  EXPECT_EQ(t.guest(0).rec.interrupted, 1);  // seated and waiting for the deck
  EXPECT_EQ(t.hostSession->CurrentPhase(), LanPhase::Waiting);
}

// This builds one guest by hand, with no host. A refused connection must report the failure once
// and never seat the guest, whose recorded seat stays 0.
TEST(LanJoinTest, NobodyListening) {
  InProcessNetwork net;
  testing::Copy c("Al");
  LanGuest g(c.engine, c.st, net.GuestTransport(0), c.rec);
  net.SetGuest(0, &g);
  g.StartJoining();
  net.Refuse(0);
  net.DeliverAll();
  EXPECT_TRUE(g.ConnectFailed());
  EXPECT_EQ(c.rec.connectFailed, 1);
  EXPECT_EQ(c.rec.seated, 0);
}

// After a full four-player game, relayed go and trump messages carry '#' where a seat digit would
// be. For that reason no guest's log may contain "go" followed by 2, 3 or 4, but some log must
// contain "go#" and a trump followed by '#'.
TEST(LanRelayTest, ContinueAndTrumpArePassedOnWithTheSeatHidden) {
  LanTable t(3, Chunking::kAsSent);
  ASSERT_TRUE(t.hostSession->StartGame());
  t.Run();
  // The deck went to all three guests.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t.net.SentByHost(i)[t.net.SentByHost(i).find('b')], 'b');
  bool sawRelayedGo = false;
  bool sawRelayedTrump = false;
  for (int i = 0; i < 3; ++i) {
    const std::string& s = t.net.SentByHost(i);
    for (char d : {'2', '3', '4'}) {
      EXPECT_FALSE(Contains(s, std::string("go") + d)) << "guest " << i;
    }
    sawRelayedGo = sawRelayedGo || Contains(s, "go#");
    for (std::uint8_t suit : kSuits) {
      sawRelayedTrump = sawRelayedTrump || Contains(s, std::string("k") + static_cast<char>(suit) + "#");
    }
    // A guest never receives its own messages back.
    const std::string own = std::string("off") + static_cast<char>('2' + i);
    EXPECT_FALSE(Contains(s, own)) << "guest " << i;
  }
  EXPECT_TRUE(sawRelayedGo);
  EXPECT_TRUE(sawRelayedTrump);
}

// In a two-player game, every 'h' message from the guest carries its seat digit 2 two bytes on
// (the loop stops two bytes short of the end). The host's log holds a card from slot 1, 2 or 3
// tagged with seat 1, and never slot 1 tagged with seat 3 or 4.
TEST(LanRelayTest, TwoPlayerHostPlaysTheComputerSeats) {
  LanTable t(1, Chunking::kAsSent);
  ASSERT_TRUE(t.hostSession->StartGame());
  t.Run();
  const std::string& fromHost = t.net.SentByHost(0);
  const std::string& fromGuest = t.net.SentByGuest(0);
  // The guest sends only its own seat's messages, the host its own and the computer seats'.
  for (std::size_t k = 0; k + 2 < fromGuest.size(); ++k)
    if (fromGuest[k] == 'h') {
      EXPECT_EQ(fromGuest[k + 2], '2');
    }
  EXPECT_TRUE(Contains(fromHost, "h11") || Contains(fromHost, "h21") || Contains(fromHost, "h31"));
  EXPECT_FALSE(Contains(fromHost, "h13") || Contains(fromHost, "h14"));
}

struct LossCase {
  const char* what;
  int guests;
  // With -1, the host calls Leave instead of a connection being cut.
  int lost;  // guest index cut, or -1 for the host dropping everybody
};

class LostCopyTest : public ::testing::TestWithParam<LossCase> {};

// Thirty cards into the game, either one guest's connection is cut or the host leaves. Every copy
// that did not leave by choice must then count one interruption, be off the table and have no
// result.
TEST_P(LostCopyTest, AGameInProgressEndsForEveryCopy) {
  const LossCase c = GetParam();
  LanTable t(c.guests, Chunking::kAsSent);
  ASSERT_TRUE(t.hostSession->StartGame());
  t.RunCards(30);
  if (c.lost >= 0) {
    t.net.Cut(c.lost);
  } else {
    t.hostSession->Leave();
  }
  t.Run();
  for (auto& copy : t.copies) {
    SCOPED_TRACE(copy->st.PlayerName);
    // LanTable always stores the host copy first.
    if (copy == t.copies.front() && c.lost < 0) continue;  // the host left on purpose
    EXPECT_EQ(copy->rec.interrupted, 1);
    EXPECT_FALSE(copy->st.TableActive);
    EXPECT_FALSE(copy->st.ResultReady);
  }
  // "abort" goes out only when other guests remain to be told.
  const bool aborted = c.lost >= 0 && c.guests == 3;
  for (int i = 0; i < c.guests; ++i) {
    if (i == c.lost) continue;
    EXPECT_EQ(Contains(t.net.SentByHost(i), "abort"), aborted) << "guest " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Losses, LostCopyTest,
                         ::testing::Values(LossCase{"guest of two", 1, 0},
                                           LossCase{"host of two", 1, -1},
                                           LossCase{"first guest of four", 3, 0},
                                           LossCase{"third guest of four", 3, 2},
                                           LossCase{"host of four", 3, -1}));

// The same losses after the game has ended interrupt nobody, and every copy keeps its ready
// result.
TEST(LostCopyTest, AfterTheLastDealNobodyIsTold) {
  LanTable t(3, Chunking::kAsSent);
  ASSERT_TRUE(t.hostSession->StartGame());
  t.Run();
  t.net.Cut(1);
  t.Run();
  t.hostSession->Leave();
  t.Run();
  for (auto& copy : t.copies) {
    EXPECT_EQ(copy->rec.interrupted, 0);
    EXPECT_TRUE(copy->st.ResultReady);
  }
}

// The game fields a refused message must leave alone.
std::string Snapshot(const TTableState& st) {
  // The snapshot joins phase, trick position, seat to play, trump, both teams' deal points, hand
  // slots 1..6 of each local seat and the four trick cards. Any change a refused message applied
  // would therefore show up as a string difference.
  std::string s = std::to_string(static_cast<int>(st.Phase)) + "/" + std::to_string(st.TrickPos) + "/" +
                  std::to_string(st.SeatToPlay) + "/" + std::to_string(st.TrumpSuit) + "/" +
                  std::to_string(st.TeamPoints[1]) + "/" + std::to_string(st.TeamPoints[2]) + "/";
  for (int seat = 1; seat <= 4; ++seat)
    for (int k = 1; k <= 6; ++k) s += CardPictureName(st.HandCards[seat][k]) + ",";
  for (int p = 1; p <= 4; ++p) s += CardPictureName(st.TrickCards[p]) + ";";
  return s;
}

struct HostileCase {
  const char* what;
  // The bytes are injected raw, with no framing added by the harness.
  std::string bytes;  // from guest 0 (absolute seat 2) to the host
};

class HostileGuestTest : public ::testing::TestWithParam<HostileCase> {};

// After nine cards, each hostile message from guest 0 must be refused without touching the host's
// snapshot. Run then spreads the end, so all four copies count one interruption and leave the
// table.
TEST_P(HostileGuestTest, RefusedUnappliedAndTheGameEndsForAll) {
  LanTable t(3, Chunking::kAsSent);
  ASSERT_TRUE(t.hostSession->StartGame());
  t.RunCards(9);
  const std::string before = Snapshot(t.host().st);
  t.net.InjectToHost(0, GetParam().bytes);
  t.net.DeliverAll();
  EXPECT_EQ(Snapshot(t.host().st), before);
  EXPECT_FALSE(t.host().rec.refusals.empty());
  t.Run();
  for (auto& copy : t.copies) {
    SCOPED_TRACE(copy->st.PlayerName);
    EXPECT_EQ(copy->rec.interrupted, 1);
    EXPECT_FALSE(copy->st.TableActive);
  }
}

// Each case breaks a different rule: unframed bytes, a slot past the hand, a seat digit that is
// not the sender's, a deck that only the host may send, a repeated handshake, a trump when none
// may be named, scoring before the deal ends, and a 500-byte chat line.
INSTANTIATE_TEST_SUITE_P(
    Messages, HostileGuestTest,
    ::testing::Values(HostileCase{"garbage", "\x01\x02\x03"},
                      HostileCase{"slot 7", "h72"},
                      HostileCase{"someone else's seat digit", "h13"},
                      HostileCase{"a deck from a guest", "b" + std::string(121, '1')},
                      HostileCase{"a second handshake", "zel0625connect1Al  "},
                      HostileCase{"trump in the middle of a deal", std::string("k\xF7") + "2"},
                      HostileCase{"scoring a deal that is not over", "ofs2"},
                      HostileCase{"an overlong chat line", "s2" + std::string(500, 'x')}));

TEST(HostileGuestTest, OutOfTurnCardIsRefused) {
  LanTable t(3, Chunking::kAsSent);
  ASSERT_TRUE(t.hostSession->StartGame());
  // Play until it is not absolute seat 2's turn, with a trick open.
  for (int cards = 1; cards < 24; ++cards) {
    t.RunCards(cards);
    const TTableState& h = t.host().st;
    if (h.Phase == Phase::Play && AbsoluteSeatOfLocal(1, h.SeatToPlay) != 2) break;
  }
  const std::string before = Snapshot(t.host().st);
  t.net.InjectToHost(0, "h12");
  t.net.DeliverAll();
  EXPECT_EQ(Snapshot(t.host().st), before);
  // The refusal interrupts the host at once, before any further Run.
  EXPECT_EQ(t.host().rec.interrupted, 1);
}

// With byte-at-a-time delivery, bytes that guest 1 must refuse leave its state untouched, and the
// game then ends for all four copies.
TEST(HostileHostTest, GarbageFromTheHostEndsTheGameForAll) {
  LanTable t(3, Chunking::kByteAtATime);
  ASSERT_TRUE(t.hostSession->StartGame());
  t.RunCards(5);
  const std::string before = Snapshot(t.guest(1).st);
  t.net.InjectToGuest(1, "h9#");
  t.net.DeliverAll();
  EXPECT_EQ(Snapshot(t.guest(1).st), before);
  t.Run();
  for (auto& copy : t.copies) EXPECT_EQ(copy->rec.interrupted, 1) << copy->st.PlayerName;
}

TEST(HostileHostTest, SecondDeckInTheMiddleOfADealIsRefused) {
  LanTable t(1, Chunking::kAsSent);
  ASSERT_TRUE(t.hostSession->StartGame());
  t.RunCards(3);
  // The deck is cut from the host's log starting at its first 'b', kDeckLength bytes long, and
  // DecodeOne confirms it is well formed before it is sent again three cards into the deal.
  const std::string deck = t.net.SentByHost(0).substr(t.net.SentByHost(0).find('b'), kDeckLength);
  ASSERT_TRUE(DecodeOne(deck).has_value());
  const std::string before = Snapshot(t.guest(0).st);
  t.net.InjectToGuest(0, deck);
  t.net.DeliverAll();
  EXPECT_EQ(Snapshot(t.guest(0).st), before);
  t.Run();
  EXPECT_EQ(t.guest(0).rec.interrupted, 1);
  EXPECT_EQ(t.host().rec.interrupted, 1);
}

// Records read seat, then '>' for a line sent or '<' for one received, then the text. Guest 1's
// text "h21" looks like a card message but must stay chat, so no refusal arises and the game still
// ends normally.
TEST(LanChatTest, LinesReachEveryOtherCopyOnceAndNeverPlayACard) {
  LanTable t(3, Chunking::kJoined);
  ASSERT_TRUE(t.hostSession->StartGame());
  t.guestSessions[1]->SendChat("h21");  // absolute seat 3
  t.hostSession->SendChat("hello");
  t.net.DeliverAll();
  EXPECT_EQ(t.guest(1).rec.chat, (std::vector<std::string>{"3>h21", "1<hello"}));
  EXPECT_EQ(t.host().rec.chat, (std::vector<std::string>{"1>hello", "3<h21"}));
  // The host's own line left before the guest's line reached it.
  EXPECT_EQ(t.guest(0).rec.chat, (std::vector<std::string>{"1<hello", "3<h21"}));
  EXPECT_EQ(t.guest(2).rec.chat, (std::vector<std::string>{"1<hello", "3<h21"}));
  for (auto& copy : t.copies) EXPECT_TRUE(copy->rec.refusals.empty());
  t.Run();
  for (auto& copy : t.copies) EXPECT_TRUE(copy->st.ResultReady);
}

TEST(LanChatTest, CyrillicTextTravelsAsWindows1251) {
  LanTable t(1, Chunking::kAsSent);
  t.guestSessions[0]->SendChat("Привет");
  t.net.DeliverAll();
  // The first 19 bytes are guest 0's handshake. The chat follows as 's', the sender's seat 2, the
  // converted text and a line feed, and the host records the text back in UTF-8.
  EXPECT_EQ(t.net.SentByGuest(0).substr(19), "s2\xCF\xF0\xE8\xE2\xE5\xF2\n");
  EXPECT_EQ(t.host().rec.chat, (std::vector<std::string>{"2<Привет"}));
}

TEST(LanChatTest, ChatWithoutLineFeedEndsWhenTheWaitIsOverAndHoldsNothingBack) {
  // A copy that frames chat with no line feed: the line waits, then ends where its bytes end,
  // and the game messages after it are applied.
  LanTable t(3, Chunking::kAsSent);
  ASSERT_TRUE(t.hostSession->StartGame());
  t.net.DeliverAll();
  // Without a line feed the host cannot tell where the line ends, so it holds the line open and
  // records nothing until EndOpenChat closes it.
  t.net.InjectToHost(1, "s3hello");  // guest 1 sits at absolute seat 3
  t.net.DeliverAll();
  EXPECT_TRUE(t.host().rec.chat.empty());
  EXPECT_TRUE(t.hostSession->ChatOpen(1));
  t.hostSession->EndOpenChat(1);
  EXPECT_EQ(t.host().rec.chat, (std::vector<std::string>{"3<hello"}));
  EXPECT_FALSE(t.hostSession->ChatOpen(1));
  // Only now is the closed line relayed, with a line feed, to the two other guests.
  t.net.DeliverAll();
  // Passed on in our own framing.
  EXPECT_EQ(t.guest(0).rec.chat, (std::vector<std::string>{"3<hello"}));
  EXPECT_EQ(t.guest(2).rec.chat, (std::vector<std::string>{"3<hello"}));
  // The same from the host's side, followed by game messages in a later read.
  t.net.InjectToGuest(0, "s1hi");
  t.net.DeliverAll();
  // kHostConn names the guest's single connection, the one to the host.
  t.guestSessions[0]->EndOpenChat(LanGuest::kHostConn);
  EXPECT_EQ(t.guest(0).rec.chat, (std::vector<std::string>{"3<hello", "1<hi"}));
  t.Run();
  for (auto& copy : t.copies) {
    EXPECT_TRUE(copy->st.ResultReady) << copy->st.PlayerName;
    EXPECT_TRUE(copy->rec.refusals.empty()) << copy->st.PlayerName;
  }
}

TEST(LanJoinTest, SilentConnectionsGiveWayAndTimeOut) {
  InProcessNetwork net;
  testing::Copy host("Host"), guest("Al");
  LanHost h(host.engine, host.st, net.HostTransport(), host.rec);
  net.SetHost(&h);
  h.StartHosting();
  // Two more silent connections than kMaxPending force the two oldest to be closed, so the newest
  // kMaxPending stay pending.
  const int silent = static_cast<int>(kMaxPending) + 2;
  for (int i = 0; i < silent; ++i) net.Connect(i);
  net.DeliverAll();
  EXPECT_EQ(h.Pending(), static_cast<int>(kMaxPending));
  // The oldest gave way to the newest.
  EXPECT_FALSE(net.Open(0));
  EXPECT_FALSE(net.Open(1));
  EXPECT_TRUE(net.Open(2));
  EXPECT_TRUE(net.Open(silent - 1));
  // A real guest still gets in.
  LanGuest g(guest.engine, guest.st, net.GuestTransport(silent), guest.rec);
  net.SetGuest(silent, &g);
  g.StartJoining();
  net.Connect(silent);
  net.DeliverAll();
  // The real guest is seated at absolute seat 2 despite the full pending list.
  EXPECT_EQ(guest.rec.seated, 2);
  EXPECT_EQ(h.Guests(), 1);
  // Their time is up: the silent ones close, the seated guest stays.
  for (int i = 0; i <= silent; ++i) h.HandshakeDue(i);
  net.DeliverAll();
  EXPECT_EQ(h.Pending(), 0);
  EXPECT_FALSE(net.Open(2));
  EXPECT_TRUE(net.Open(silent));
  EXPECT_EQ(h.Guests(), 1);
}

}  // namespace
}  // namespace belvane::lan
