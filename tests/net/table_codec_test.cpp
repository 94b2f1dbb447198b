// The online table codec: exact frame bytes both ways, every chunking of a stream, hostile input.
#include "net/table_codec.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace belvane::table {
namespace {

using namespace std::string_literals;

// Positions 1..24 take the cards of deck indices 7*i mod 25. Since 7 and 25 share no factor, i =
// 1..24 gives each index 1..24 once: i=1 gives 7, i=4 gives 3, i=18 gives 1. Position 0 keeps its
// default. Strength, points and shortGame are set as well, so a round trip has to carry every
// field, not just the cards.
Deck SampleDeck() {
  Deck d;
  for (int i = 1; i <= 24; ++i) {
    const TCardCode c = CardOfDeckIndex(7 * i % 25);
    d.cards[i] = c;
    d.strengths[i] = CardStrength(c.rank);
    d.points[i] = CardPoints(c.rank);
  }
  d.shortGame = true;
  return d;
}

// Every frame here is 50 bytes: the body filled with '#' to 49 characters, then the seat
// character. resize also cuts a body longer than 49.
std::string Padded(std::string body, char seat) {
  body.resize(49, '#');
  return body + seat;
}

// The expected bytes of a frame, and the side it is decoded as coming from, since some bodies are
// refused from one side.
struct WireCase {
  Frame frame;
  std::string bytes;
  From from;
};

TEST(TableCodec, FramesHaveTheirExactBytesAndDecodeBack) {
  // Each row is checked both ways. A seat digit inside the body must match the final seat byte.
  // Next has no digit in its body. An empty chat is "s" alone. A result is four right-aligned
  // fields of seven characters. TimeOut decodes from either side.
  const std::vector<WireCase> cases = {
      {{Connect{}, 2}, Padded("connect2", '2'), From::kCopy},
      {{Go{}, 1}, Padded("hgo1", '1'), From::kCopy},
      {{Trump{kSpades}, 4}, Padded("hk\xEF" "4", '4'), From::kCopy},
      {{Card{3}, 2}, Padded("hh32", '2'), From::kCopy},
      {{Collect{}, 3}, Padded("hoff3", '3'), From::kServer},
      {{Scored{}, 1}, Padded("hofs1", '1'), From::kServer},
      {{Next{}, 4}, Padded("bnext", '4'), From::kCopy},
      {{Chat{"hi"}, 3}, Padded("shi", '3'), From::kServer},
      {{Chat{""}, 3}, Padded("s", '3'), From::kCopy},
      {{Result{{12, 12, -12, -12}}, 1}, Padded("o     12     12    -12    -12", '1'), From::kCopy},
      {{TimeOut{}, 2}, Padded("TOut", '2'), From::kCopy},
      {{TimeOut{}, 2}, Padded("TOut", '2'), From::kServer},
      {{Leave{}, 3}, Padded("disA", '3'), From::kCopy},
      {{Ended{}, 1}, Padded("e", '1'), From::kServer},
      {{Left{}, 3}, Padded("abort3", '3'), From::kServer},
  };
  for (const WireCase& c : cases) {
    // Names the row's kind in any failure inside the loop.
    SCOPED_TRACE(std::string(KindName(c.frame.body)));
    EXPECT_EQ(Encode(c.frame), c.bytes);
    EXPECT_EQ(DecodeFrame(c.bytes, c.from), c.frame);
  }
  // Index 5 follows the five letters of "abort".
  EXPECT_EQ(Encode({Left{}, 3})[5], '3');  // the leaver's seat in character 6
}

TEST(TableCodec, ChatTextIsCutAndCleaned) {
  // The padding character and the control byte both become spaces, and the text is cut to 15
  // characters: "a b cdefghijklm". A 16-character chat is refused on decode.
  EXPECT_EQ(Encode({Chat{"a#b\x01" "cdefghijklmnopqrstu"}, 2}), Padded("sa b cdefghijklm", '2'));
}

// The decoder tells a deck from a frame without any leading length letter. Equality covers
// strengths, points and shortGame too.
TEST(TableCodec, DeckIs121BytesWithoutLengthLetter) {
  const std::string deck = EncodeDeck(SampleDeck());
  ASSERT_EQ(deck.size(), kDeckLength);
  Decoder dec(From::kServer);
  dec.Feed(deck);
  const auto m = dec.Next();
  ASSERT_TRUE(m && std::holds_alternative<Deck>(*m));
  EXPECT_EQ(std::get<Deck>(*m), SampleDeck());
}

// Rows cover seat digits, ranges, the direction a body may travel, bytes after the padding, and
// input shorter than a frame.
TEST(TableCodec, MisfitFramesAreRefused) {
  struct Bad {
    const char* why;
    std::string bytes;
    From from;
  };
  const std::vector<Bad> cases = {
      {"seat digits disagree", Padded("hh32", '3'), From::kCopy},
      {"seat byte not a seat", Padded("hh35", '5'), From::kCopy},
      {"slot out of range", Padded("hh72", '2'), From::kCopy},
      {"suit byte not a suit", Padded("hkx2", '2'), From::kCopy},
      {"bytes after the padding", Padded("hh32##x", '2'), From::kCopy},
      {"unknown body", Padded("zzz", '1'), From::kCopy},
      {"chat too long", Padded("s" + std::string(16, 'a'), '1'), From::kCopy},
      {"chat control byte", Padded("sa\x02", '1'), From::kCopy},
      {"result field not a number", Padded("o     1x     12    -12    -12", '1'), From::kCopy},
      {"result short", Padded("o     12", '1'), From::kCopy},
      {"server messages from a copy", Padded("abort2", '2'), From::kCopy},
      {"end from a copy", Padded("e", '1'), From::kCopy},
      {"copy messages from the server", Padded("connect1", '1'), From::kServer},
      {"next from the server", Padded("bnext", '1'), From::kServer},
      {"too short", "hh32", From::kCopy},
  };
  // The reason is streamed in so a failure names its row.
  for (const Bad& c : cases) EXPECT_FALSE(DecodeFrame(c.bytes, c.from)) << c.why;
}

// Every split of a server stream of frames and decks gives the same messages.
TEST(TableCodec, AnySplitOrJoinGivesTheSameMessages) {
  // Decks of kDeckLength bytes mix with 50-byte frames, so piece boundaries fall at every offset
  // within both.
  std::vector<ServerMessage> sent = {SampleDeck(),          Frame{Trump{kHearts}, 3},
                                     Frame{Card{1}, 2},     Frame{Chat{"ok"}, 4},
                                     Frame{Collect{}, 2},   SampleDeck(),
                                     Frame{Left{}, 4},      Frame{Ended{}, 1}};
  std::string stream;
  for (const auto& m : sent)
    stream += std::holds_alternative<Deck>(m) ? EncodeDeck(std::get<Deck>(m))
                                              : Encode(std::get<Frame>(m));
  // A fixed seed makes each of the 200 splittings the same on every run.
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    Decoder dec(From::kServer);
    std::vector<ServerMessage> got;
    for (std::size_t at = 0; at < stream.size();) {
      // Round 0 feeds one byte at a time. Later rounds use pieces of 1..130 bytes, just over one
      // deck, so a piece can hold a whole deck and part of the next message. substr clamps the
      // last piece.
      const std::size_t n = round == 0 ? 1 : 1 + rng() % 130;
      dec.Feed(std::string_view(stream).substr(at, n));
      at += n;
      while (auto m = dec.Next()) got.push_back(*m);
    }
    // Nothing was refused, every message arrived in order, and no bytes are left waiting.
    ASSERT_FALSE(dec.Broken()) << dec.Error();
    EXPECT_EQ(got, sent);
    EXPECT_EQ(dec.Pending(), 0u);
  }
}

// Bytes 3 and 4 take the values of bytes 1 and 2. The decoder refuses the deck, and the valid
// Ended frame behind it is never delivered either.
TEST(TableCodec, HostileStreamsBreakForGood) {
  Decoder bad_deck(From::kServer);
  std::string deck = EncodeDeck(SampleDeck());
  deck[3] = deck[1];  // a card twice
  deck[4] = deck[2];
  bad_deck.Feed(deck + Encode({Ended{}, 1}));
  EXPECT_FALSE(bad_deck.Next());
  EXPECT_TRUE(bad_deck.Broken());

  Decoder forged(From::kCopy);
  // The second frame's body digit says seat 1 but its seat byte says 2. The first frame decodes,
  // the bad one stops the stream, and a valid frame fed later is still refused.
  forged.Feed(Encode({Card{2}, 1}) + Padded("hh21", '2') + Encode({Go{}, 1}));
  EXPECT_TRUE(forged.Next());
  EXPECT_FALSE(forged.Next());
  forged.Feed(Encode({Go{}, 1}));
  EXPECT_FALSE(forged.Next());
  EXPECT_TRUE(forged.Broken());

  Decoder flood(From::kCopy);
  // One byte more than kMaxBuffered with no complete message breaks the decoder on Feed, before
  // any Next.
  flood.Feed(std::string(kMaxBuffered + 1, '#'));
  EXPECT_TRUE(flood.Broken());

  Decoder deck_from_copy(From::kCopy);
  // A copy-side decoder never accepts a deck.
  deck_from_copy.Feed(EncodeDeck(SampleDeck()));
  EXPECT_FALSE(deck_from_copy.Next());
  EXPECT_TRUE(deck_from_copy.Broken());
}

TEST(TableCodec, ServerResultSplitsTheScoreByPartnership) {
  // Seats 1 and 2 get the score and seats 3 and 4 its negation.
  EXPECT_EQ(ResultOf(7), (Result{{7, 7, -7, -7}}));
  // -123456 fills all seven characters with its sign and round-trips. In the next check, -12345678
  // and +12345678 would need nine characters and come back as -999999 and 9999999.
  EXPECT_EQ(DecodeFrame(Encode({ResultOf(-123456), 1}), From::kCopy)->body,
            Body(ResultOf(-123456)));
  // A score too wide for its field is held at the field's limit, never cut to other digits.
  EXPECT_EQ(DecodeFrame(Encode({ResultOf(-12345678), 1}), From::kCopy)->body,
            Body(Result{{-999999, -999999, 9999999, 9999999}}));
}

}  // namespace
}  // namespace belvane::table
