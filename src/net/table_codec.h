// Online table codec: the frames between a copy at an online tournament table and the table
// server, built and parsed byte for byte, and stream decoders for both directions that are
// correct however TCP splits or joins the bytes. No Qt, no I/O.
//
// Bytes are Windows-1251. Every message a copy sends, and every message the server forwards or
// sends itself, is one frame:
//
//   frame      = body *"#" seat                      ; exactly kFrameLength (50) bytes
//   seat       = "1" / "2" / "3" / "4"               ; the sender's absolute seat
//   body       = connect / go / trump / card / collect / scored / next / chat / result
//              / timeout / leave / ended / left / timedout
//   connect    = "connect" seat                      ; copy -> server, first frame
//   go         = "hgo" seat
//   trump      = "hk" suit seat
//   card       = "hh" slot seat                      ; slot = "1".."6"
//   collect    = "hoff" seat
//   scored     = "hofs" seat
//   next       = "bnext"                             ; copy -> server only
//   chat       = "s" *textbyte                       ; up to kMaxChatText bytes, no "#"
//   result     = "o" 4field                          ; copy at seat 1 -> server
//   field      = 7(" " / "-" / digit)                ; right-aligned, blank-filled number
//   timeout    = "TOut"                              ; copy -> server: own clock ran out
//   leave      = "disA"                              ; copy -> server: leaves the table
//   ended      = "e"                                 ; server -> copies: the table is over
//   left       = "abort" seat                        ; server -> copies: that seat left
//   timedout   = "TOut"                              ; server -> copies: seat's time ran out
//
// The seat digit inside a message is the sender's seat and must equal the frame's last byte.
// The server also sends the deck, which is no frame:
//
//   deck       = "b" 24cardcode 24strength 24points  ; kDeckLength (121) bytes
//
// A copy's stream never holds a deck ("bnext" is the only copy message starting with "b", and
// the server never forwards it), so in the server's stream a leading "b" always opens a deck.
//
// Nothing received is trusted: a frame whose body does not fit the grammar, whose padding is
// not "#", whose seat digits disagree, a deck that is not the 24 cards once each with their
// strengths and points, or more than kMaxBuffered unread bytes breaks the stream for good.
// Whether a sound message fits the game is the table's question, not the codec's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/cards.h"
#include "net/lan_codec.h"

namespace belvane::table {

inline constexpr std::size_t kFrameLength = 50;
inline constexpr std::size_t kDeckLength = 121;
inline constexpr std::size_t kMaxChatText = 15;
inline constexpr char kPad = '#';
inline constexpr std::size_t kMaxBuffered = 16 * 1024;

struct Connect { friend bool operator==(const Connect&, const Connect&) = default; };
struct Go { friend bool operator==(const Go&, const Go&) = default; };
struct Trump {
  std::uint8_t suit = kNoSuit;
  friend bool operator==(const Trump&, const Trump&) = default;
};
struct Card {
  int slot = 1;
  friend bool operator==(const Card&, const Card&) = default;
};
struct Collect { friend bool operator==(const Collect&, const Collect&) = default; };
struct Scored { friend bool operator==(const Scored&, const Scored&) = default; };
struct Next { friend bool operator==(const Next&, const Next&) = default; };
struct Chat {
  std::string text;
  friend bool operator==(const Chat&, const Chat&) = default;
};
// The game's scores of absolute seats 1..4 (index 0..3).
struct Result {
  std::array<int, 4> scores{};
  friend bool operator==(const Result&, const Result&) = default;
};
struct TimeOut { friend bool operator==(const TimeOut&, const TimeOut&) = default; };
struct Leave { friend bool operator==(const Leave&, const Leave&) = default; };
struct Ended { friend bool operator==(const Ended&, const Ended&) = default; };
struct Left { friend bool operator==(const Left&, const Left&) = default; };

using Body = std::variant<Connect, Go, Trump, Card, Collect, Scored, Next, Chat, Result, TimeOut,
                          Leave, Ended, Left>;

struct Frame {
  Body body;
  int seat = 1;  // absolute seat 1..4: the sender, or for Left and TimeOut the seat concerned
  friend bool operator==(const Frame&, const Frame&) = default;
};

using Deck = lan::Deck;  // shortGame is not carried: an online game is always to 8

// A message of the server's stream.
using ServerMessage = std::variant<Frame, Deck>;

// Which side wrote the stream a decoder reads; each side sends only its own messages.
enum class From { kCopy, kServer };

std::string_view KindName(const Body& b);

// The 50 bytes of a frame. Chat text is cut to kMaxChatText with control bytes and "#" turned
// into blanks; other fields are the caller's to get right.
std::string Encode(const Frame& f);
// The 121 bytes of a deck message.
std::string EncodeDeck(const Deck& d);

// Parses exactly one frame written by the given side; nothing when unsound.
std::optional<Frame> DecodeFrame(std::string_view bytes, From from);

// The server's result for a finished game: seat 1's score and its partner's, minus for the others.
Result ResultOf(int scoreOfSeat1);

// Splits a byte stream into messages, whatever the pieces it arrives in. A decoder for a copy's
// stream returns only frames.
class Decoder {
 public:
  explicit Decoder(From from) : from_(from) {}
  // Appends received bytes. Breaks the stream when more than kMaxBuffered would stay unread.
  void Feed(std::string_view bytes);
  // The next complete message, or nothing when more bytes are needed or the stream is broken.
  std::optional<ServerMessage> Next();
  // Feeds `bytes` and hands every complete message to `take` until it answers false. However
  // much arrived at once, messages are taken out as the bytes go in, so only a real backlog of
  // unread bytes counts against kMaxBuffered.
  void Take(std::string_view bytes, const std::function<bool(ServerMessage&)>& take);
  bool Broken() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  std::size_t Pending() const { return buf_.size() - pos_; }

 private:
  void Break(std::string why);

  From from_;
  std::string buf_;
  std::size_t pos_ = 0;
  std::string error_;
};

}  // namespace belvane::table
