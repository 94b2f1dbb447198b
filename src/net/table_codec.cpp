// Online table codec: frame bodies, padding and seat checks, the deck and the decoders.
#include "net/table_codec.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace belvane::table {
namespace {

// Only the digits 1 to 4 are seats; the last byte of every frame must be one of them.
bool SeatByte(unsigned char b) { return b >= '1' && b <= '4'; }
// Bytes of 0x80 and above pass, so UTF-8 chat text gets through. The pad byte is refused because
// DecodeFrame ends a body at its first pad.
bool TextByte(unsigned char b) { return b >= 0x20 && b != 0x7F && b != kPad; }

// Parses one right-aligned, blank-filled field of seven bytes.
std::optional<int> Field(std::string_view f) {
  // Leading blanks are skipped and an all-blank field is refused. from_chars must reach the
  // field's end, so trailing blanks or other bytes fail. For example, "     42" gives 42 and "
  // -12" gives -12.
  std::size_t i = 0;
  while (i < f.size() && f[i] == ' ') ++i;
  if (i == f.size()) return std::nullopt;
  int v = 0;
  const auto [end, ec] = std::from_chars(f.data() + i, f.data() + f.size(), v);
  if (ec != std::errc() || end != f.data() + f.size()) return std::nullopt;
  return v;
}

// The body of a frame: the bytes before the padding, with the frame's seat known.
std::optional<Body> ParseBody(std::string_view body, char seat, From from) {
  // Connect, bnext, the result and disA are accepted only from a copy. e and abort are accepted
  // only when `from` is not kCopy.
  const bool copy = from == From::kCopy;
  // The body must be exactly `head` followed by the frame's own seat byte. In a seat-3 frame,
  // "hgo3" matches and "hgo2" does not.
  const auto with_seat = [&](std::string_view head) {
    return body.size() == head.size() + 1 && body.substr(0, head.size()) == head &&
           body.back() == seat;
  };
  if (body.empty()) return std::nullopt;
  switch (body[0]) {
    case 'c':
      if (copy && with_seat("connect")) return Connect{};
      return std::nullopt;
    case 'h':
      if (with_seat("hgo")) return Go{};
      if (with_seat("hoff")) return Collect{};
      if (with_seat("hofs")) return Scored{};
      // Trump: "hk", a byte that IsSuitByte accepts, then the seat.
      if (body.size() == 4 && body[1] == 'k' && IsSuitByte(static_cast<unsigned char>(body[2])) &&
          body[3] == seat)
        return Trump{static_cast<std::uint8_t>(body[2])};
      // Card slot digit 1 to 6; "hh43" in a seat-3 frame gives slot 4.
      if (body.size() == 4 && body[1] == 'h' && body[2] >= '1' && body[2] <= '6' && body[3] == seat)
        return Card{body[2] - '0'};
      return std::nullopt;
    case 'b':
      if (copy && body == "bnext") return Next{};
      return std::nullopt;
    case 's': {
      // The text after 's' may be empty. It is refused when it is longer than kMaxChatText or
      // holds any byte that TextByte rejects.
      const std::string_view text = body.substr(1);
      if (text.size() > kMaxChatText) return std::nullopt;
      for (char c : text)
        if (!TextByte(static_cast<unsigned char>(c))) return std::nullopt;
      return Chat{std::string(text)};
    }
    case 'o': {
      // Needs 'o' plus four seven-byte fields, 29 bytes in all. One unreadable field refuses the
      // whole result.
      if (!copy || body.size() != 1 + 4 * 7) return std::nullopt;
      Result r;
      for (int i = 0; i < 4; ++i) {
        const auto v = Field(body.substr(1 + 7 * i, 7));
        if (!v) return std::nullopt;
        r.scores[i] = *v;
      }
      return r;
    }
    case 'T':
      if (body == "TOut") return TimeOut{};
      return std::nullopt;
    case 'd':
      if (copy && body == "disA") return Leave{};
      return std::nullopt;
    case 'e':
      if (!copy && body == "e") return Ended{};
      return std::nullopt;
    case 'a':
      if (!copy && with_seat("abort")) return Left{};
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// Builds a body without padding. Seat-bearing kinds append the seat byte so that ParseBody's
// with_seat check matches on the other side.
struct Encoder {
  char seat;
  std::string operator()(const Connect&) const { return std::string("connect") + seat; }
  std::string operator()(const Go&) const { return std::string("hgo") + seat; }
  std::string operator()(const Trump& m) const {
    return std::string("hk") + static_cast<char>(m.suit) + seat;
  }
  std::string operator()(const Card& m) const {
    return std::string("hh") + static_cast<char>('0' + m.slot) + seat;
  }
  std::string operator()(const Collect&) const { return std::string("hoff") + seat; }
  std::string operator()(const Scored&) const { return std::string("hofs") + seat; }
  std::string operator()(const Next&) const { return "bnext"; }
  std::string operator()(const Chat& m) const {
    // Chat is cut to kMaxChatText and non-text bytes become blanks, so an encoded chat always
    // passes ParseBody's chat check.
    std::string text = m.text.substr(0, kMaxChatText);
    for (char& c : text)
      if (!TextByte(static_cast<unsigned char>(c))) c = ' ';
    return "s" + text;
  }
  std::string operator()(const Result& m) const {
    std::string s = "o";
    for (int v : m.scores) {
      // The clamp keeps every number within seven characters: "-999999" and "9999999" are both
      // seven long. Shorter numbers are left-filled with blanks, so 42 becomes "     42", which
      // Field reads back.
      std::string f = std::to_string(std::clamp(v, -999999, 9999999));
      if (f.size() < 7) f.insert(0, 7 - f.size(), ' ');
      s += f.substr(f.size() - 7);
    }
    return s;
  }
  std::string operator()(const TimeOut&) const { return "TOut"; }
  std::string operator()(const Leave&) const { return "disA"; }
  std::string operator()(const Ended&) const { return "e"; }
  std::string operator()(const Left&) const { return std::string("abort") + seat; }
};

// Names for KindName, used in logs and refusal texts.
struct Namer {
  std::string_view operator()(const Connect&) const { return "connect"; }
  std::string_view operator()(const Go&) const { return "continue"; }
  std::string_view operator()(const Trump&) const { return "trump"; }
  std::string_view operator()(const Card&) const { return "card"; }
  std::string_view operator()(const Collect&) const { return "collect"; }
  std::string_view operator()(const Scored&) const { return "deal scored"; }
  std::string_view operator()(const Next&) const { return "next game"; }
  std::string_view operator()(const Chat&) const { return "chat"; }
  std::string_view operator()(const Result&) const { return "result"; }
  std::string_view operator()(const TimeOut&) const { return "time out"; }
  std::string_view operator()(const Leave&) const { return "leave"; }
  std::string_view operator()(const Ended&) const { return "table ended"; }
  std::string_view operator()(const Left&) const { return "player left"; }
};

}  // namespace

std::string_view KindName(const Body& b) { return std::visit(Namer{}, b); }

std::string Encode(const Frame& f) {
  // The frame is the body, then pad bytes up to kFrameLength - 1, then the seat digit as the last
  // byte.
  const char seat = static_cast<char>('0' + f.seat);
  std::string s = std::visit(Encoder{seat}, f.body);
  s.resize(kFrameLength - 1, kPad);
  s += seat;
  return s;
}

std::string EncodeDeck(const Deck& d) {
  // This is the LAN deck encoding without its final game-length letter. Decoder::Next appends
  // kShortGameLetter again before decoding.
  std::string s = lan::Encode(lan::Message{d});
  s.pop_back();  // no game-length letter at an online table
  return s;
}

std::optional<Frame> DecodeFrame(std::string_view bytes, From from) {
  // Only a frame of exactly kFrameLength bytes that ends in a seat digit is read.
  if (bytes.size() != kFrameLength) return std::nullopt;
  const char seat = bytes[kFrameLength - 1];
  if (!SeatByte(static_cast<unsigned char>(seat))) return std::nullopt;
  std::string_view head = bytes.substr(0, kFrameLength - 1);
  // A chat body ends at its first "#"; every other body holds no "#" either.
  const std::size_t pad = head.find(kPad);
  const std::string_view body = head.substr(0, pad);
  // When a pad is present, everything after it must be padding too. When there is none, the whole
  // head is the body.
  if (pad != std::string_view::npos && head.find_first_not_of(kPad, pad) != std::string_view::npos)
    return std::nullopt;
  auto parsed = ParseBody(body, seat, from);
  if (!parsed) return std::nullopt;
  return Frame{std::move(*parsed), seat - '0'};
}

// Seats 1 and 2 get the score and seats 3 and 4 its negation; 120 gives {120, 120, -120, -120}.
Result ResultOf(int scoreOfSeat1) {
  return Result{{scoreOfSeat1, scoreOfSeat1, -scoreOfSeat1, -scoreOfSeat1}};
}

// A broken decoder ignores input. A fully read buffer is reset before appending.
void Decoder::Feed(std::string_view bytes) {
  if (Broken()) return;
  if (pos_ > 0 && pos_ == buf_.size()) {
    buf_.clear();
    pos_ = 0;
  }
  // New bytes plus those still unread may not exceed kMaxBuffered, or the decoder breaks. Once the
  // read position passes kMaxBuffered, the consumed prefix is erased so the buffer cannot grow
  // without bound.
  if (Pending() + bytes.size() > kMaxBuffered) {
    Break("too many unread bytes");
    return;
  }
  if (pos_ > kMaxBuffered) {
    buf_.erase(0, pos_);
    pos_ = 0;
  }
  buf_.append(bytes);
}

void Decoder::Take(std::string_view bytes, const std::function<bool(ServerMessage&)>& take) {
  // Feeding at most 64 frames at a time and draining between slices lets one large read through
  // without tripping the unread-bytes limit. If `take` returns false, the rest of `bytes` is never
  // fed.
  constexpr std::size_t kSlice = 64 * kFrameLength;
  while (!bytes.empty() && !Broken()) {
    const std::string_view slice = bytes.substr(0, kSlice);
    bytes.remove_prefix(slice.size());
    Feed(slice);
    while (std::optional<ServerMessage> m = Next())
      if (!take(*m)) return;
  }
}

std::optional<ServerMessage> Decoder::Next() {
  if (Broken() || Pending() == 0) return std::nullopt;
  const std::string_view s = std::string_view(buf_).substr(pos_);
  // bnext is accepted only from a copy, so from the server a leading 'b' can only begin a deck of
  // kDeckLength bytes. Nothing is returned until the whole deck has arrived.
  if (from_ == From::kServer && s[0] == 'b') {
    if (s.size() < kDeckLength) return std::nullopt;
    auto m = lan::DecodeOne(std::string(s.substr(0, kDeckLength)) +
                            static_cast<char>(lan::kShortGameLetter));
    if (!m || !std::holds_alternative<lan::Deck>(*m)) {
      Break("deck: not the 24 cards with their strengths and points");
      return std::nullopt;
    }
    pos_ += kDeckLength;
    return std::get<lan::Deck>(*m);
  }
  // A partial frame waits for more bytes. A complete but unreadable frame breaks the decoder.
  if (s.size() < kFrameLength) return std::nullopt;
  auto f = DecodeFrame(s.substr(0, kFrameLength), from_);
  if (!f) {
    Break("malformed frame");
    return std::nullopt;
  }
  pos_ += kFrameLength;
  return std::move(*f);
}

// Keeps the reason and drops every buffered byte. Feed, Take and Next check Broken first and then
// do nothing.
void Decoder::Break(std::string why) {
  error_ = std::move(why);
  buf_.clear();
  pos_ = 0;
}

}  // namespace belvane::table
