// The LAN wire codec: exact bytes of every message, every chunking of a stream, hostile input.
#include "net/lan_codec.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace belvane::lan {
namespace {

using namespace std::string_literals;

// A deck in a fixed mixed order: deck index 7 * i mod 25 at position i.
Deck SampleDeck(bool shortGame) {
  // Slots 1 to 24 are filled and slot 0 is left unused. Because 7 and 25 share no factor, 7 * i
  // mod 25 gives 24 different indices from 1 to 24 (i = 1 gives 7, i = 4 gives 3). Strength and
  // points come from the rank, so the deck is sound.
  Deck d;
  for (int i = 1; i <= 24; ++i) {
    const TCardCode c = CardOfDeckIndex(7 * i % 25);
    d.cards[i] = c;
    d.strengths[i] = CardStrength(c.rank);
    d.points[i] = CardPoints(c.rank);
  }
  d.shortGame = shortGame;
  return d;
}

// Each seat name is exactly four bytes, padded with spaces.
const SeatNames4 kNames{"Host", "Al  ", "PC  ", "PC  "};

struct WireCase {
  const char* what;
  Message message;
  std::string bytes;
};

// Each entry pairs a message with its exact bytes on the wire. A relayed seat is written as '#',
// and only chat lines end with a line feed.
std::vector<WireCase> WireCases() {
  return {
      {"handshake of Al", Handshake{"06", "25", "Al  "}, "zel0625connect1Al  "},
      {"seat assignment", SeatAssignment{3, kNames}, "connect2+3HostAl  PC  PC  "},
      {"second guest joined", GuestJoined{2, kNames}, "connect3+HostAl  PC  PC  "},
      {"third guest joined", GuestJoined{3, kNames}, "connect4+HostAl  PC  PC  "},
      {"continue", Go{3}, "go3"},
      {"continue passed on", Go{kRelayed}, "go#"},
      {"trump", Trump{kSpades, 2}, "k\xEF" "2"},
      {"trump passed on", Trump{kHearts, kRelayed}, "k\xF7#"},
      {"card", Card{6, 4}, "h64"},
      {"collect", Collect{1}, "off1"},
      {"deal scored", Scored{2}, "ofs2"},
      {"chat", Chat{1, "hi all"}, "s1hi all\n"},
      {"empty chat", Chat{3, ""}, "s3\n"},
      {"chat that looks like a card", Chat{2, "h21"}, "s2h21\n"},
      {"abort", Abort{}, "abort"},
  };
}

TEST(LanCodecTest, EveryMessageHasItsExactBytesAndParsesBack) {
  for (const WireCase& c : WireCases()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Encode(c.message), c.bytes);
    const auto back = DecodeOne(c.bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, c.message);
  }
}

// MessageOf attaches the given seat, here 2, to the action, and ActionOf drops the seat again.
TEST(LanCodecTest, ActionsAndGameMessagesMapBothWays) {
  struct Case {
    Action action;
    Message message;
  };
  const Case cases[] = {
      {Action::Of(ActionKind::Continue), Go{2}},
      {Action::TrumpOf(kClubs), Trump{kClubs, 2}},
      {Action::CardAt(5), Card{5, 2}},
      {Action::Of(ActionKind::Collect), Collect{2}},
      {Action::Of(ActionKind::Score), Scored{2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessageOf(c.action, 2), c.message) << KindName(c.message);
    EXPECT_EQ(ActionOf(c.message), c.action) << KindName(c.message);
  }
  // Each copy takes these steps itself: nothing goes on the wire.
  for (ActionKind k : {ActionKind::Begin, ActionKind::NextDeal, ActionKind::SumUp})
    EXPECT_FALSE(MessageOf(Action::Of(k), 1)) << int(k);
  EXPECT_FALSE(ActionOf(Chat{1, "go"}));
  EXPECT_FALSE(ActionOf(SampleDeck(false)));
}

// Names are cut or space-padded to four bytes. One-byte non-ASCII text passes through unchanged.
TEST(LanCodecTest, HandshakeNamesAreCutOrPaddedToFourBytes) {
  EXPECT_EQ(EncodeHandshake("Al"), "zel0625connect1Al  ");
  EXPECT_EQ(EncodeHandshake("Alexander"), "zel0625connect1Alex");
  EXPECT_EQ(EncodeHandshake(""), "zel0625connect1    ");
  EXPECT_EQ(EncodeHandshake("\xC8\xE2\xE0\xED"), "zel0625connect1\xC8\xE2\xE0\xED");  // Cyrillic
}

// Byte 0 is 'b'. Bytes 2i-1 and 2i hold the rank and suit of slot i, bytes 49 to 72 hold one
// strength digit each, bytes 73 to 120 hold two-digit points, and the length letter is last.
TEST(LanCodecTest, DeckMessageLayout) {
  const Deck d = SampleDeck(false);
  const std::string bytes = Encode(d);
  ASSERT_EQ(bytes.size(), kDeckLength);
  EXPECT_EQ(bytes[0], 'b');
  for (int i = 1; i <= 24; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[2 * i - 1]), d.cards[i].rank);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[2 * i]), d.cards[i].suit);
    EXPECT_EQ(bytes[48 + i], static_cast<char>('0' + d.strengths[i]));
    // Slot i's points start at 73 + 2(i-1): slot 1 uses bytes 73 and 74, and slot 24 uses bytes
    // 119 and 120.
    const std::string points = bytes.substr(72 + 2 * (i - 1) + 1, 2);
    const char* expected = d.points[i] == 0    ? "00"
                           : d.points[i] == 10 ? "10"
                           : d.points[i] == 11 ? "11"
                                               : nullptr;
    if (expected) {
      EXPECT_EQ(points, expected);
    }
    EXPECT_EQ(std::stoi(points), d.points[i]);
  }
  EXPECT_EQ(static_cast<std::uint8_t>(bytes.back()), 0xCB);  // "Л": game to 10
  EXPECT_EQ(static_cast<std::uint8_t>(Encode(SampleDeck(true)).back()), 0xC8);  // "И": to 8
  EXPECT_EQ(DecodeOne(bytes), Message(d));
  EXPECT_EQ(DecodeOne(Encode(SampleDeck(true))), Message(SampleDeck(true)));
}

// A stream with every kind of message, chat lines among game messages.
std::vector<Message> SampleStream() {
  return {Handshake{"06", "25", "Bob "}, SeatAssignment{2, kNames}, GuestJoined{2, kNames},
          GuestJoined{3, kNames},        SampleDeck(true),             Chat{1, "go1"},
          Trump{kClubs, 1},              Go{kRelayed},                 Card{2, 2},
          Collect{2},                    Chat{4, "off"},               Card{1, 3},
          Chat{3, "s"},                  Scored{4},                    Abort{},
          SampleDeck(false),             Chat{2, ""},                  Go{1}};
}

// The cuts are rising absolute offsets. The bytes between cuts are fed one piece at a time, and
// every complete message is taken after each piece. At the end the stream must not be broken and
// no bytes may be left over.
std::vector<Message> DecodeInPieces(const std::string& bytes, const std::vector<std::size_t>& cuts) {
  Decoder dec;
  std::vector<Message> out;
  std::size_t at = 0;
  for (std::size_t cut : cuts) {
    dec.Feed(std::string_view(bytes).substr(at, cut - at));
    at = cut;
    while (auto m = dec.Next()) out.push_back(*m);
  }
  dec.Feed(std::string_view(bytes).substr(at));
  while (auto m = dec.Next()) out.push_back(*m);
  EXPECT_FALSE(dec.Broken()) << dec.Error();
  EXPECT_EQ(dec.Pending(), 0u);
  return out;
}

// The same bytes are decoded whole, one byte at a time, split at every single point, and in 200
// random chunkings, and must give the same messages each time.
TEST(LanCodecTest, StreamDecodesTheSameWhateverTheChunking) {
  const std::vector<Message> messages = SampleStream();
  std::string bytes;
  for (const Message& m : messages) bytes += Encode(m);

  EXPECT_EQ(DecodeInPieces(bytes, {}), messages) << "all at once";
  std::vector<std::size_t> everyByte;
  for (std::size_t i = 1; i < bytes.size(); ++i) everyByte.push_back(i);
  EXPECT_EQ(DecodeInPieces(bytes, everyByte), messages) << "one byte at a time";
  for (std::size_t cut = 1; cut < bytes.size(); ++cut)
    ASSERT_EQ(DecodeInPieces(bytes, {cut}), messages) << "split at " << cut;
  std::mt19937 rng(66);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::size_t> cuts;
    for (std::size_t at = 0;;) {
      // Pieces are 1 to 9 bytes long.
      at += 1 + rng() % 9;
      if (at >= bytes.size()) break;
      cuts.push_back(at);
    }
    ASSERT_EQ(DecodeInPieces(bytes, cuts), messages) << "random chunking " << round;
  }
}

// A chat runs to its line feed, so "h21" inside the chat stays text. After the line feed, "h21" is
// a card (slot 2, seat 1), and "s4ofs4\n" is a chat whose text looks like a score message.
TEST(LanCodecTest, ChatNeitherSwallowsNorIsSwallowed) {
  Decoder dec;
  dec.Feed("s2h21\nh21off2s4ofs4\n");
  EXPECT_EQ(dec.Next(), Message(Chat{2, "h21"}));
  EXPECT_EQ(dec.Next(), Message(Card{2, 1}));
  EXPECT_EQ(dec.Next(), Message(Collect{2}));
  EXPECT_EQ(dec.Next(), Message(Chat{4, "ofs4"}));
  EXPECT_EQ(dec.Next(), std::nullopt);
  EXPECT_FALSE(dec.Broken());
}

// Without a line feed, a chat stays open and nothing is returned. EndOpenChat closes it at the
// bytes received so far. A lone "s" has no seat digit, so ending it breaks the stream.
TEST(LanCodecTest, ChatWithoutLineFeedIsOpenUntilEnded) {
  Decoder dec;
  dec.Feed("s2hi");
  EXPECT_EQ(dec.Next(), std::nullopt);
  EXPECT_TRUE(dec.ChatOpen());
  // The rest of a line cut by TCP completes it in our framing.
  dec.Feed(" all\n");
  EXPECT_EQ(dec.Next(), Message(Chat{2, "hi all"}));
  EXPECT_FALSE(dec.ChatOpen());
  // A line with no line feed at all ends where its bytes end.
  dec.Feed("s4ofs4");
  EXPECT_EQ(dec.Next(), std::nullopt);
  dec.EndOpenChat();
  EXPECT_EQ(dec.Next(), Message(Chat{4, "ofs4"}));
  dec.Feed("h21");
  EXPECT_EQ(dec.Next(), Message(Card{2, 1}));
  EXPECT_FALSE(dec.Broken());
  // Nothing to end while no chat is open; a lone "s" cannot be a chat line.
  dec.EndOpenChat();
  EXPECT_FALSE(dec.Broken());
  dec.Feed("s");
  EXPECT_EQ(dec.Next(), std::nullopt);
  dec.EndOpenChat();
  EXPECT_TRUE(dec.Broken());
}

TEST(LanCodecTest, ChatTextIsMadeSafeWhenBuilt) {
  // Line breaks inside the text become spaces, and the text is cut to kMaxChatText.
  EXPECT_EQ(Encode(Chat{1, "a\nb\rc"}), "s1a b c\n");
  EXPECT_EQ(Encode(Chat{1, std::string(200, 'x')}), "s1" + std::string(kMaxChatText, 'x') + "\n");
}

// 121 bytes of a deck are held as pending. The rest plus "o" completes the deck and keeps "o" as
// the start of the next message, which "ff3" finishes as a collect.
TEST(LanCodecTest, SplitMessageIsWaitedFor) {
  Decoder dec;
  const std::string deck = Encode(SampleDeck(false));
  dec.Feed(deck.substr(0, 121));
  EXPECT_EQ(dec.Next(), std::nullopt);
  EXPECT_FALSE(dec.Broken());
  EXPECT_EQ(dec.Pending(), 121u);
  dec.Feed(deck.substr(121) + "o");
  EXPECT_EQ(dec.Next(), Message(SampleDeck(false)));
  EXPECT_EQ(dec.Next(), std::nullopt);
  dec.Feed("ff3");
  EXPECT_EQ(dec.Next(), Message(Collect{3}));
}

Deck Tampered(void (*change)(Deck&)) {
  Deck d = SampleDeck(false);
  change(d);
  return d;
}

// Each case must break the decoder with a non-empty error, and DecodeOne must reject it too. Slots
// run from 1 to 6, seats from 1 to 4, a card cannot be relayed, a seat assignment must name seat 2
// to 4, and connect goes no higher than 4.
TEST(LanCodecTest, HostileInputBreaksTheStream) {
  const std::string deck = Encode(SampleDeck(false));
  std::string badLetter = deck;
  // An ASCII letter where the deck's length byte belongs.
  badLetter.back() = 'L';
  std::string nonCard = deck;
  nonCard[1] = 'X';
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"unknown start", "x"},
      {"HTTP request", "GET / HTTP/1.1\r\n\r\n"},
      {"slot 0", "h01"},
      {"slot 7", "h71"},
      {"seat digit 5", "go5"},
      {"relayed card", "h1#"},
      {"suit byte that is no suit", "kX1"},
      {"no-suit byte as trump", "k#1"},
      {"misspelt collect", "ofx1"},
      {"misspelt abort", "abortx"},
      {"abort cut short then garbage", "abx"},
      {"handshake without zel", "zex0625connect1Al  "},
      {"seat assignment to seat 1", "connect2+1HostAl  PC  PC  "},
      {"seat assignment to seat 5", "connect2+5HostAl  PC  PC  "},
      {"connect5", "connect5+HostAl  PC  PC  "},
      {"control byte in a name", "connect3+Ho\nstAl  PC  PC "},
      {"chat without seat", "s#hello\n"},
      {"chat with a control byte", "s1a\x01\n"},
      {"chat line too long", "s1" + std::string(kMaxChatText + 1, 'a') + "\n"},
      {"deck with a bad length letter", badLetter},
      {"deck with a non-card", nonCard},
      {"deck with a card twice", Encode(Tampered([](Deck& d) {
         // Slot 1's card is copied with its strength and points, so only the duplicate is wrong.
         d.cards[2] = d.cards[1];
         d.strengths[2] = d.strengths[1];
         d.points[2] = d.points[1];
       }))},
      {"deck with a wrong strength", Encode(Tampered([](Deck& d) {
         // s % 6 + 1 differs from s for any s from 1 to 6.
         d.strengths[5] = static_cast<std::uint8_t>(d.strengths[5] % 6 + 1);
       }))},
      {"deck with wrong points", Encode(Tampered([](Deck& d) {
         // 11 becomes 10 and any other value becomes 11, so the points always change.
         d.points[9] = static_cast<std::uint8_t>(d.points[9] == 11 ? 10 : 11);
       }))},
      {"valid message then garbage", "go1\xFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Decoder dec;
    dec.Feed(c.bytes);
    while (dec.Next()) {
    }
    EXPECT_TRUE(dec.Broken());
    EXPECT_FALSE(dec.Error().empty());
    EXPECT_FALSE(DecodeOne(c.bytes).has_value());
    // A broken stream stays broken: a sound message afterwards yields nothing.
    dec.Feed("go1");
    EXPECT_EQ(dec.Next(), std::nullopt);
  }
}

// "conn" could still become "connect…", so the decoder waits. The "X" rules that out and breaks
// the stream at once. A chat of kMaxChatText characters without a line feed may still end; one
// byte more cannot.
TEST(LanCodecTest, GarbageIsRefusedAsSoonAsItCannotBeAMessage) {
  Decoder dec;
  dec.Feed("conn");
  EXPECT_EQ(dec.Next(), std::nullopt);
  EXPECT_FALSE(dec.Broken());
  dec.Feed("X");
  EXPECT_EQ(dec.Next(), std::nullopt);
  EXPECT_TRUE(dec.Broken());

  Decoder chat;
  chat.Feed("s1" + std::string(kMaxChatText, 'a'));
  EXPECT_EQ(chat.Next(), std::nullopt);
  EXPECT_FALSE(chat.Broken());
  chat.Feed("a");  // one byte past the longest line, still no end
  EXPECT_EQ(chat.Next(), std::nullopt);
  EXPECT_TRUE(chat.Broken());
}

// A handshake with other digit fields is well formed, so it parses, but Matches is false. Our own
// handshake matches.
TEST(LanCodecTest, ForeignHandshakeParsesButDoesNotMatch) {
  const auto other = DecodeOne("zel0724connect1Al  ");
  ASSERT_TRUE(other.has_value());
  EXPECT_FALSE(std::get<Handshake>(*other).Matches());
  EXPECT_TRUE(std::get<Handshake>(*DecodeOne(EncodeHandshake("Al"))).Matches());
}

// 20000 × "go1" is 60000 bytes. Fed in kReadChunk pieces and drained after each one, the buffer
// holds at most one partial message. Fed all at once, it breaks the stream, empties the buffer,
// and nothing can be decoded.
TEST(LanCodecTest, FloodIsBoundedButDrainedPiecesAreFine) {
  std::string flood;
  for (int i = 0; i < 20000; ++i) flood += "go1";

  Decoder drained;
  std::size_t count = 0;
  for (std::size_t at = 0; at < flood.size(); at += kReadChunk) {
    drained.Feed(std::string_view(flood).substr(at, kReadChunk));
    while (drained.Next()) ++count;
    ASSERT_LE(drained.Pending(), 3u);
  }
  EXPECT_EQ(count, 20000u);
  EXPECT_FALSE(drained.Broken());

  Decoder swamped;
  swamped.Feed(flood);
  EXPECT_TRUE(swamped.Broken());
  EXPECT_EQ(swamped.Pending(), 0u);
  EXPECT_EQ(swamped.Next(), std::nullopt);
}

TEST(LanCodecTest, DeckSoundness) {
  // A default-constructed Deck is not sound.
  EXPECT_TRUE(DeckIsSound(SampleDeck(false)));
  EXPECT_FALSE(DeckIsSound(Deck{}));
}

}  // namespace
}  // namespace belvane::lan
