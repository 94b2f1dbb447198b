// LAN wire codec: the messages between copies built and parsed byte for byte, and a stream
// decoder that is correct however TCP splits or joins the bytes. No Qt, no I/O.
//
// The protocol, as bytes in Windows-1251 (every message but chat has a fixed length that its
// first bytes determine; there are no length prefixes):
//
//   stream     = *message
//   message    = handshake / seat / joined / deck / go / trump / card / collect / scored
//              / chat / abort
//   handshake  = "zel" game version "connect1" name         ; 19 bytes, guest -> host
//   game       = "06"                                        ; this game's code
//   version    = "25"                                        ; protocol version
//   seat       = "connect2+" ("2" / "3" / "4") 4name         ; 26 bytes, host -> new guest
//   joined     = ("connect3+" / "connect4+") 4name           ; 25 bytes, host -> earlier guests
//   name       = 4namebyte                                   ; blank-padded; "PC  " = computer
//   namebyte   = %x20-7E / %x80-FF
//   deck       = "b" 24cardcode 24strength 24points length   ; 122 bytes, host -> guests
//   cardcode   = rank suit                                   ; each of the 24 cards exactly once
//   rank       = %x39 / %xC2 / %xC4 / %xCA / %x31 / %xD2     ; 9 J Q K 10 A
//   suit       = %xF7 / %xE1 / %xEA / %xEF                   ; hearts diamonds clubs spades
//   strength   = "1".."6"                                    ; must match the card at its index
//   points     = "00" / "02" / "03" / "04" / "10" / "11"     ; must match the card at its index
//   length     = %xC8 / %xCB                                 ; "И" game to 8, "Л" game to 10
//   go         = "go" from                                   ; 3 bytes
//   trump      = "k" suit from                               ; 3 bytes
//   card       = "h" slot from                               ; 3 bytes, slot = "1".."6"
//   collect    = "off" from                                  ; 4 bytes
//   scored     = "ofs" from                                  ; 4 bytes
//   chat       = "s" from text LF                            ; text 0..kMaxChatText bytes
//   text       = *(%x20-7E / %x80-FF)
//   abort      = "abort"                                     ; 5 bytes, host -> guests
//   from       = "1" / "2" / "3" / "4" / "#"                 ; sender's absolute seat; "#" when
//                                                            ; the host passes on go and trump
//
// Chat is the one message whose end the bytes themselves would not mark: a chat line followed
// by another message in the same TCP read would swallow it, or show it as text. It therefore
// ends with one line feed (0x0A), a byte the text can never hold: the sender replaces control
// bytes in the text by blanks. Every other message is exactly as it always was.
//
// Copies that frame chat the older way send no line feed: their chat line is everything that
// arrived with it. A chat line whose line feed has not come by the end of the received bytes
// is therefore "open"; the transport waits kChatWaitMs for the rest and then ends it where the
// received bytes end (Decoder::EndOpenChat), so that it never holds back what follows.
//
// Nothing received is trusted: a byte that does not fit the grammar where it stands, a deck
// that is not the 24 cards once each or whose strengths and points do not match its cards,
// a chat line longer than kMaxChatText, or more than kMaxBuffered unread bytes breaks the
// stream for good (its alignment can no longer be known). Whether a well-formed message fits
// the game's state is the session's question, not the codec's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/cards.h"
#include "engine/observer.h"

namespace belvane::lan {

inline constexpr std::string_view kGameCode = "06";
inline constexpr std::string_view kProtocolVersion = "25";
inline constexpr std::uint16_t kDefaultPort = 25666;
inline constexpr std::string_view kComputerName = "PC  ";
inline constexpr std::size_t kNameLength = 4;
inline constexpr std::size_t kDeckLength = 122;
inline constexpr std::size_t kMaxChatText = 64;
inline constexpr char kChatEnd = '\n';
// How long an open chat line waits for its line feed before it ends with what has arrived.
inline constexpr int kChatWaitMs = 150;
inline constexpr std::uint8_t kShortGameLetter = 0xC8;  // "И": game to 8
inline constexpr std::uint8_t kLongGameLetter = 0xCB;   // "Л": game to 10
// Unread bytes a decoder holds at most; a transport feeds smaller pieces and drains between.
inline constexpr std::size_t kMaxBuffered = 16 * 1024;
inline constexpr std::size_t kReadChunk = 4096;

// The seat digit of a relayed "go" or "k": the host writes "#" in place of the sender's seat.
inline constexpr int kRelayed = 0;

// Four four-byte names, of absolute seats 1..4 (index 0..3).
using SeatNames4 = std::array<std::string, 4>;

struct Handshake {
  std::string gameCode;  // two bytes, "06" from a copy of this game
  std::string version;   // two bytes, "25" from a copy speaking this protocol
  std::string name;      // four bytes
  bool Matches() const { return gameCode == kGameCode && version == kProtocolVersion; }
  friend bool operator==(const Handshake&, const Handshake&) = default;
};
struct SeatAssignment {
  int seat = 2;  // absolute seat 2..4 given to the new guest
  SeatNames4 names;
  friend bool operator==(const SeatAssignment&, const SeatAssignment&) = default;
};
struct GuestJoined {
  int guests = 2;  // 2: "connect3+" (second guest joined), 3: "connect4+" (third)
  SeatNames4 names;
  friend bool operator==(const GuestJoined&, const GuestJoined&) = default;
};
struct Deck {
  std::array<TCardCode, 25> cards{};  // 1..24
  std::array<std::uint8_t, 25> strengths{};
  std::array<std::uint8_t, 25> points{};
  bool shortGame = false;
  friend bool operator==(const Deck&, const Deck&) = default;
};
struct Go {
  int from = kRelayed;
  friend bool operator==(const Go&, const Go&) = default;
};
struct Trump {
  std::uint8_t suit = kNoSuit;
  int from = kRelayed;
  friend bool operator==(const Trump&, const Trump&) = default;
};
struct Card {
  int slot = 1;
  int from = 1;
  friend bool operator==(const Card&, const Card&) = default;
};
struct Collect {
  int from = 1;
  friend bool operator==(const Collect&, const Collect&) = default;
};
struct Scored {
  int from = 1;
  friend bool operator==(const Scored&, const Scored&) = default;
};
struct Chat {
  int from = 1;
  std::string text;
  friend bool operator==(const Chat&, const Chat&) = default;
};
struct Abort {
  friend bool operator==(const Abort&, const Abort&) = default;
};

using Message = std::variant<Handshake, SeatAssignment, GuestJoined, Deck, Go, Trump, Card,
                             Collect, Scored, Chat, Abort>;

// The game message of an action decided at absolute seat `from` (kRelayed: the host hides the
// sender); nothing for the steps every copy takes itself (begin, next deal, sum up).
std::optional<Message> MessageOf(const Action& a, int from);
// The action a game message carries (go, trump, card, collect, scored); nothing otherwise.
std::optional<Action> ActionOf(const Message& m);

// Short name of a message kind for logs and errors ("card", "deck", ...).
std::string_view KindName(const Message& m);

// Builds the bytes of a message. Names are cut or blank-padded to four bytes, chat text cut to
// kMaxChatText with control bytes turned into blanks; other fields are the caller's to get
// right (they come from the engine's own state).
std::string Encode(const Message& m);

// A handshake for this game and protocol version from a player name (first four bytes).
std::string EncodeHandshake(std::string_view playerName);

// A name cut or padded with blanks to exactly four bytes.
std::string FourByteName(std::string_view name);

// The deck message's contents checked: 24 cards once each, strengths and points matching.
bool DeckIsSound(const Deck& d);

// Parses exactly one whole message; nothing when the bytes are not exactly one sound message.
std::optional<Message> DecodeOne(std::string_view bytes);

// Splits a byte stream into messages, whatever the pieces it arrives in.
class Decoder {
 public:
  // Appends received bytes. Breaks the stream when more than kMaxBuffered would stay unread.
  void Feed(std::string_view bytes);
  // The next complete message, or nothing when more bytes are needed or the stream is broken.
  std::optional<Message> Next();
  bool Broken() const { return !error_.empty(); }
  // Why the stream broke ("" while it is sound).
  const std::string& Error() const { return error_; }
  // Bytes received but not yet part of a returned message.
  std::size_t Pending() const { return buf_.size() - pos_; }
  // True when Next() found a chat line whose line feed has not arrived yet.
  bool ChatOpen() const { return chatOpen_; }
  // Ends an open chat line where the received bytes end (older copies send no line feed);
  // Next() then returns it. A lone "s" with no seat digit breaks the stream.
  void EndOpenChat();

 private:
  void Break(std::string why);

  std::string buf_;
  std::size_t pos_ = 0;
  std::string error_;
  bool chatOpen_ = false;
};

}  // namespace belvane::lan
