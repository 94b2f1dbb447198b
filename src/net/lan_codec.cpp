// LAN wire codec: patterns of the fixed-length messages, the chat framing and the decoder.
#include "net/lan_codec.h"

#include <algorithm>
#include <utility>

#include "engine/shuffle.h"

namespace belvane::lan {
namespace {

// Byte classes of a pattern; every other pattern byte stands for itself.
constexpr char kFromAny = '@';    // "1".."4" or "#"
constexpr char kFromSeat = '!';   // "1".."4"
constexpr char kSuitByte = '$';   // a suit byte
constexpr char kSlotDigit = '%';  // "1".."6"
constexpr char kNameByte = '~';   // a printable byte
constexpr char kDigit = '^';      // "0".."9"
constexpr char kRankByte = 'R';
constexpr char kStrength = '*';   // "1".."6"
constexpr char kGuestSeat = 'A';  // "2".."4"
constexpr char kLength = 'L';     // "И" or "Л"

// Any byte from 0x20 upward except 0x7F counts, including 0x80 to 0xFF, as the grammar's namebyte
// and text require.
bool Printable(unsigned char b) { return b >= 0x20 && b != 0x7F; }

// Says whether received byte b may stand where pattern byte cls stands. A pattern byte that is not
// a class must match literally. Every class is punctuation or an uppercase letter, and every
// literal letter in the patterns is lowercase, so no literal is taken for a class.
bool ByteFits(char cls, unsigned char b) {
  switch (cls) {
    case kFromAny: return (b >= '1' && b <= '4') || b == '#';
    case kFromSeat: return b >= '1' && b <= '4';
    case kSuitByte: return IsSuitByte(b);
    case kSlotDigit: return b >= '1' && b <= '6';
    case kNameByte: return Printable(b);
    case kDigit: return b >= '0' && b <= '9';
    case kRankByte: return IsRankByte(b);
    case kStrength: return b >= '1' && b <= '6';
    case kGuestSeat: return b >= '2' && b <= '4';
    case kLength: return b == kShortGameLetter || b == kLongGameLetter;
    default: return b == static_cast<unsigned char>(cls);
  }
}

enum class Kind { kHandshake, kSeat, kJoined3, kJoined4, kDeck, kGo, kTrump, kCard, kCollect,
                  kScored, kAbort };

struct Pattern {
  Kind kind;
  std::string bytes;
};

// Gives an empty string when n is zero or negative.
std::string Repeat(std::string_view unit, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += unit;
  return s;
}

// Holds one pattern per fixed-length message, its length equal to the wire length. Handshake is
// 3+4+8+4 = 19 bytes, seat is 9+1+16 = 26, joined is 9+16 = 25, and deck is 1+48+24+48+1 = 122
// (kDeckLength). The table is built once, on first use.
const std::array<Pattern, 11>& Patterns() {
  static const std::array<Pattern, 11> patterns{{
      {Kind::kHandshake, "zel^^^^connect1~~~~"},
      {Kind::kSeat, "connect2+A" + Repeat("~", 16)},
      {Kind::kJoined3, "connect3+" + Repeat("~", 16)},
      {Kind::kJoined4, "connect4+" + Repeat("~", 16)},
      {Kind::kDeck, "b" + Repeat("R$", 24) + Repeat("*", 24) + Repeat("^^", 24) + "L"},
      {Kind::kGo, "go@"},
      {Kind::kTrump, "k$@"},
      {Kind::kCard, "h%!"},
      {Kind::kCollect, "off!"},
      {Kind::kScored, "ofs!"},
      {Kind::kAbort, "abort"},
  }};
  return patterns;
}

// '#' maps to kRelayed and '1'..'4' to 1..4; FromByte is the inverse. Both are only called on
// bytes the pattern has already checked.
int FromDigit(unsigned char b) { return b == '#' ? kRelayed : b - '0'; }
char FromByte(int from) { return from == kRelayed ? '#' : static_cast<char>('0' + from); }

// Cuts four 4-byte names starting at offset at. The seat message puts them after "connect2+" and
// its seat digit (offset 10); the joined messages put them right after the nine-byte prefix
// (offset 9).
SeatNames4 NamesAt(std::string_view s, std::size_t at) {
  SeatNames4 names;
  for (std::size_t i = 0; i < 4; ++i) names[i] = std::string(s.substr(at + 4 * i, 4));
  return names;
}

// Builds the message of a whole, pattern-checked frame; nothing when its contents are unsound.
std::optional<Message> Build(Kind kind, std::string_view s) {
  const auto u = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  switch (kind) {
    case Kind::kHandshake:
      // Handshake offsets: game code at bytes 3-4, version at 5-6, and the name at 15-18, after
      // "connect1" at 7-14.
      return Handshake{std::string(s.substr(3, 2)), std::string(s.substr(5, 2)),
                       std::string(s.substr(15, 4))};
    // Byte 9 has been checked to be '2'..'4', so the seat is 2..4.
    case Kind::kSeat: return SeatAssignment{u(9) - '0', NamesAt(s, 10)};
    case Kind::kJoined3: return GuestJoined{2, NamesAt(s, 9)};
    case Kind::kJoined4: return GuestJoined{3, NamesAt(s, 9)};
    case Kind::kDeck: {
      Deck d;
      // Offsets index the whole frame. For card i, the card is at bytes 2i-1 and 2i, its strength
      // at 48+i, and its points at 71+2i and 72+2i. Example i=1: bytes 1, 2, then 49, then 73 and
      // 74. For i=24: bytes 47, 48, then 72, then 119 and 120. The length letter follows at 121.
      for (std::size_t i = 1; i <= 24; ++i) {
        d.cards[i] = TCardCode{u(2 * i - 1), u(2 * i)};
        d.strengths[i] = static_cast<std::uint8_t>(u(48 + i) - '0');
        d.points[i] = static_cast<std::uint8_t>((u(71 + 2 * i) - '0') * 10 + (u(72 + 2 * i) - '0'));
      }
      // The pattern has already limited this byte to the two length letters, so any byte other
      // than the short letter means the long game.
      d.shortGame = u(121) == kShortGameLetter;
      // This is the only content check beyond byte classes; every other message's fields are
      // bounded by its pattern alone.
      if (!DeckIsSound(d)) return std::nullopt;
      return d;
    }
    case Kind::kGo: return Go{FromDigit(u(2))};
    case Kind::kTrump: return Trump{u(1), FromDigit(u(2))};
    case Kind::kCard: return Card{u(1) - '0', FromDigit(u(2))};
    case Kind::kCollect: return Collect{FromDigit(u(3))};
    case Kind::kScored: return Scored{FromDigit(u(3))};
    case Kind::kAbort: return Abort{};
  }
  return std::nullopt;
}

// What the bytes at the front of a stream hold.
struct Frame {
  // length is set only for kWhole, why only for kBad.
  enum State { kNeedMore, kBad, kWhole } state = kNeedMore;
  std::size_t length = 0;
  std::optional<Message> message;
  std::string why;
  bool openChat = false;  // kNeedMore: a chat line waiting for its line feed
};

Frame BadFrame(std::string why) {
  Frame f;
  f.state = Frame::kBad;
  f.why = std::move(why);
  return f;
}

// The seat digit must be '1'..'4'; '#' is not accepted in chat. A lone "s" skips the check and
// comes back as an open chat. The terminator is tested before printability because a line feed is
// a control byte. The length check fires on a 65th text byte: at index 66, i-2 = 64. So 64 bytes
// of text followed by a line feed at index 66 still decode.
Frame ScanChat(std::string_view s) {
  if (s.size() >= 2 && !ByteFits(kFromSeat, static_cast<unsigned char>(s[1])))
    return BadFrame("chat: bad seat digit");
  for (std::size_t i = 2; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b == static_cast<unsigned char>(kChatEnd)) {
      Frame f;
      f.state = Frame::kWhole;
      f.length = i + 1;
      f.message = Chat{FromDigit(static_cast<unsigned char>(s[1])), std::string(s.substr(2, i - 2))};
      return f;
    }
    if (!Printable(b)) return BadFrame("chat: control byte in the text");
    if (i - 2 >= kMaxChatText) return BadFrame("chat: line too long");
  }
  // An open chat is a kNeedMore frame with openChat set, so Next() can report it through
  // ChatOpen().
  Frame open;
  open.openChat = true;
  return open;
}

// Returns the first pattern that fits completely. If patterns fit only the bytes so far (for
// example "of" fits both "off" and "ofs"), it asks for more. If none fit, the stream is bad.
Frame Scan(std::string_view s) {
  if (s.empty()) return {};
  if (s[0] == 's') return ScanChat(s);
  bool any = false;
  for (const Pattern& p : Patterns()) {
    const std::size_t n = std::min(s.size(), p.bytes.size());
    bool fits = true;
    for (std::size_t i = 0; i < n && fits; ++i)
      fits = ByteFits(p.bytes[i], static_cast<unsigned char>(s[i]));
    if (!fits) continue;
    if (s.size() < p.bytes.size()) {
      any = true;
      continue;
    }
    Frame f;
    f.message = Build(p.kind, s.substr(0, p.bytes.size()));
    // Build fails only for an unsound deck, hence the deck-specific reason.
    if (!f.message) return BadFrame("deck: not the 24 cards with their strengths and points");
    f.state = Frame::kWhole;
    f.length = p.bytes.size();
    return f;
  }
  // A default Frame is kNeedMore.
  if (any) return {};
  return BadFrame("unknown or malformed message");
}

std::string NamesBytes(const SeatNames4& names) {
  std::string s;
  for (const std::string& n : names) s += FourByteName(n);
  return s;
}

// Each overload writes the bytes Build reads back at the same offsets. Only names and chat text
// are normalized here; other fields are written as given.
struct Encoder {
  std::string operator()(const Handshake& m) const {
    return "zel" + m.gameCode + m.version + "connect1" + FourByteName(m.name);
  }
  std::string operator()(const SeatAssignment& m) const {
    return std::string("connect2+") + static_cast<char>('0' + m.seat) + NamesBytes(m.names);
  }
  std::string operator()(const GuestJoined& m) const {
    // guests == 3 gives "connect4+", and any other value gives "connect3+".
    return std::string(m.guests == 3 ? "connect4+" : "connect3+") + NamesBytes(m.names);
  }
  std::string operator()(const Deck& m) const {
    std::string s = "b";
    for (int i = 1; i <= 24; ++i) {
      s += static_cast<char>(m.cards[i].rank);
      s += static_cast<char>(m.cards[i].suit);
    }
    for (int i = 1; i <= 24; ++i) s += static_cast<char>('0' + m.strengths[i]);
    for (int i = 1; i <= 24; ++i) {
      // Points are split into tens and units digits: 11 becomes "11" and 4 becomes "04".
      s += static_cast<char>('0' + m.points[i] / 10);
      s += static_cast<char>('0' + m.points[i] % 10);
    }
    s += static_cast<char>(m.shortGame ? kShortGameLetter : kLongGameLetter);
    return s;
  }
  std::string operator()(const Go& m) const { return std::string("go") + FromByte(m.from); }
  std::string operator()(const Trump& m) const {
    return std::string("k") + static_cast<char>(m.suit) + FromByte(m.from);
  }
  std::string operator()(const Card& m) const {
    return std::string("h") + static_cast<char>('0' + m.slot) + FromByte(m.from);
  }
  std::string operator()(const Collect& m) const { return std::string("off") + FromByte(m.from); }
  std::string operator()(const Scored& m) const { return std::string("ofs") + FromByte(m.from); }
  std::string operator()(const Chat& m) const {
    // The text is cut first, then control bytes become blanks. So a line feed can never appear in
    // the text, and the one appended marks the end.
    std::string text = m.text.substr(0, kMaxChatText);
    for (char& c : text)
      if (!Printable(static_cast<unsigned char>(c))) c = ' ';
    return std::string("s") + FromByte(m.from) + text + kChatEnd;
  }
  std::string operator()(const Abort&) const { return "abort"; }
};

struct Namer {
  std::string_view operator()(const Handshake&) const { return "handshake"; }
  std::string_view operator()(const SeatAssignment&) const { return "seat assignment"; }
  std::string_view operator()(const GuestJoined&) const { return "guest joined"; }
  std::string_view operator()(const Deck&) const { return "deck"; }
  std::string_view operator()(const Go&) const { return "continue"; }
  std::string_view operator()(const Trump&) const { return "trump"; }
  std::string_view operator()(const Card&) const { return "card"; }
  std::string_view operator()(const Collect&) const { return "collect"; }
  std::string_view operator()(const Scored&) const { return "deal scored"; }
  std::string_view operator()(const Chat&) const { return "chat"; }
  std::string_view operator()(const Abort&) const { return "abort"; }
};

}  // namespace

std::string_view KindName(const Message& m) { return std::visit(Namer{}, m); }

std::string Encode(const Message& m) { return std::visit(Encoder{}, m); }

// Works on bytes: "ab" becomes "ab" plus two blanks, and a longer name keeps its first four bytes.
std::string FourByteName(std::string_view name) {
  std::string s(name.substr(0, kNameLength));
  s.resize(kNameLength, ' ');
  return s;
}

// Begin, next deal, sum up and any other action kinds have no message; every copy takes those
// steps itself.
std::optional<Message> MessageOf(const Action& a, int from) {
  switch (a.kind) {
    case ActionKind::Continue: return Go{from};
    case ActionKind::Trump: return Trump{a.suit, from};
    case ActionKind::Card: return Card{a.slot, from};
    case ActionKind::Collect: return Collect{from};
    case ActionKind::Score: return Scored{from};
    default: return std::nullopt;
  }
}

std::optional<Action> ActionOf(const Message& m) {
  if (std::holds_alternative<Go>(m)) return Action::Of(ActionKind::Continue);
  if (const auto* t = std::get_if<Trump>(&m)) return Action::TrumpOf(t->suit);
  if (const auto* c = std::get_if<Card>(&m)) return Action::CardAt(c->slot);
  if (std::holds_alternative<Collect>(m)) return Action::Of(ActionKind::Collect);
  if (std::holds_alternative<Scored>(m)) return Action::Of(ActionKind::Score);
  return std::nullopt;
}

std::string EncodeHandshake(std::string_view playerName) {
  return Encode(Handshake{std::string(kGameCode), std::string(kProtocolVersion),
                          std::string(playerName)});
}

bool DeckIsSound(const Deck& d) { return belvane::DeckIsSound(d.cards, d.strengths, d.points); }

// Succeeds only when a single whole frame spans all the bytes; trailing bytes or an incomplete
// frame give nothing.
std::optional<Message> DecodeOne(std::string_view bytes) {
  Frame f = Scan(bytes);
  if (f.state != Frame::kWhole || f.length != bytes.size()) return std::nullopt;
  return std::move(f.message);
}

// Keeps the first reason and discards all buffered bytes. Broken() then stays true, so Feed and
// Next do nothing from here on.
void Decoder::Break(std::string why) {
  if (error_.empty()) error_ = std::move(why);
  buf_.clear();
  pos_ = 0;
}

void Decoder::Feed(std::string_view bytes) {
  if (Broken()) return;
  // The limit counts unread bytes plus the new ones.
  if (Pending() + bytes.size() > kMaxBuffered) {
    Break("too many unread bytes");
    return;
  }
  // Consumed bytes are compacted away only when they make up at least half the buffer, which keeps
  // erases rare. Example: buffer 100, pos_ 60 erases 60 bytes.
  if (pos_ > 0 && pos_ >= buf_.size() / 2) {
    buf_.erase(0, pos_);
    pos_ = 0;
  }
  buf_.append(bytes);
}

// Appends a line feed after everything buffered, so the next Next() returns the open line whole. A
// lone "s" without its seat digit breaks the stream instead.
void Decoder::EndOpenChat() {
  if (Broken() || !chatOpen_) return;
  chatOpen_ = false;
  if (Pending() < 2) {
    Break("chat: no seat digit");
    return;
  }
  buf_.push_back(kChatEnd);
}

std::optional<Message> Decoder::Next() {
  // Cleared on every call, so ChatOpen() reflects only the latest scan.
  chatOpen_ = false;
  if (Broken() || pos_ == buf_.size()) return std::nullopt;
  Frame f = Scan(std::string_view(buf_).substr(pos_));
  switch (f.state) {
    case Frame::kNeedMore: chatOpen_ = f.openChat; return std::nullopt;
    case Frame::kBad: Break(std::move(f.why)); return std::nullopt;
    case Frame::kWhole: break;
  }
  pos_ += f.length;
  // Once everything is consumed, the buffer is emptied so its storage is reused from the start.
  if (pos_ == buf_.size()) {
    buf_.clear();
    pos_ = 0;
  }
  return std::move(f.message);
}

}  // namespace belvane::lan
