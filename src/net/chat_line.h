// The chat line's text side, the server-address check of the welcome dialog and the hidden
// number typed on the chat's send button. Plain C++; the widgets draw what these hold.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace belvane::lan {

// Exactly three dots, not ending in a dot, each of the four parts 1 to 3 characters. The
// values are not compared with 255, as the dialog has always accepted them.
bool ValidateServerAddress(std::string_view text);

struct ChatRgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(ChatRgb, ChatRgb) = default;
};
// Colour of a seat digit 1..4 (maroon, navy, green, olive); black for anything else.
ChatRgb ChatColour(int seatDigit);

// The four-line chat display. Texts are UTF-8; `width` measures a text in the chat font.
class ChatDisplay {
 public:
  struct Line {
    std::string text;
    int seat = 0;  // 0: empty line
    friend bool operator==(const Line&, const Line&) = default;
  };
  static constexpr int kLines = 4;
  static constexpr int kMaxCut = 12;

  // Puts the line in the first empty row, or scrolls the oldest out; the text loses its last
  // characters, at most kMaxCut of them, while it is wider than maxWidth, and then ends in
  // "..." when any was removed.
  void Add(int seatDigit, std::string_view utf8Text, const std::function<int(std::string_view)>& width,
           int maxWidth);
  void Clear() { lines_ = {}; }
  const std::array<Line, kLines>& Lines() const { return lines_; }

 private:
  std::array<Line, kLines> lines_{};
};

// Keys typed while the chat's send button has the focus; the number 71948 toggles OpenHands.
class HiddenNumber {
 public:
  static constexpr std::string_view kCode = "71948";
  // The button gained or lost the focus.
  void FocusChanged() { buffer_.clear(); }
  // One typed character; true when the buffer now reads as the code (the buffer is cleared).
  bool Key(char c);

 private:
  std::string buffer_;
};

}  // namespace belvane::lan
