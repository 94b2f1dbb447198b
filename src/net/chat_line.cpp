// Chat display rows, the address check and the hidden number.
#include "net/chat_line.h"

namespace belvane::lan {

bool ValidateServerAddress(std::string_view text) {
  int dots = 0;
  std::size_t partLength = 0;
  for (char c : text) {
    if (c == '.') {
      if (partLength < 1 || partLength > 3) return false;
      ++dots;
      partLength = 0;
    } else {
      ++partLength;
    }
  }
  return dots == 3 && partLength >= 1 && partLength <= 3;
}

ChatRgb ChatColour(int seatDigit) {
  switch (seatDigit) {
    case 1: return {128, 0, 0};
    case 2: return {0, 0, 128};
    case 3: return {0, 128, 0};
    case 4: return {128, 128, 0};
    default: return {};
  }
}

namespace {
// Removes the last UTF-8 character.
void PopCharacter(std::string& s) {
  while (!s.empty()) {
    const auto b = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((b & 0xC0) != 0x80) return;
  }
}
}  // namespace

void ChatDisplay::Add(int seatDigit, std::string_view utf8Text,
                      const std::function<int(std::string_view)>& width, int maxWidth) {
  std::string text(utf8Text);
  int cut = 0;
  while (cut < kMaxCut && !text.empty() && width(text) > maxWidth) {
    PopCharacter(text);
    ++cut;
  }
  if (cut > 0) text += "...";
  std::size_t row = 0;
  while (row < lines_.size() && lines_[row].seat != 0) ++row;
  if (row == lines_.size()) {
    for (std::size_t i = 1; i < lines_.size(); ++i) lines_[i - 1] = lines_[i];
    row = lines_.size() - 1;
  }
  lines_[row] = Line{std::move(text), seatDigit};
}

bool HiddenNumber::Key(char c) {
  if (buffer_.size() >= 32) buffer_.clear();  // nothing that long can read as the code
  buffer_ += c;
  // "Reads as the whole number": digits only, leading zeros allowed.
  std::size_t start = 0;
  while (start + 1 < buffer_.size() && buffer_[start] == '0') ++start;
  if (std::string_view(buffer_).substr(start) != kCode) return false;
  buffer_.clear();
  return true;
}

}  // namespace belvane::lan
