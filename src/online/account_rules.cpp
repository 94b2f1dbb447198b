/*
 * Text rules for the online account features, with no I/O: field validation over decoded
 * characters, a reversible hex scrambling of passwords, the user and chat-mark file texts, chat
 * text filtering, and reading the news page and the endpoint directory. CodePoints decodes the
 * text so that length limits count characters rather than bytes, and PutUtf8 encodes it again. The
 * line readers split text with Lines, so LF and CR LF endings read the same.
 */
#include "online/account_rules.h"

#include <vector>

#include "engine/cp1251.h"
#include "online/wire.h"

namespace belvane::online {
namespace {

// Length comes from the lead byte alone: below 0x80 one byte, below 0xE0 two, below 0xF0 three,
// otherwise four. Each following byte adds its low six bits, so D0 96 gives (0xD0 & 0x1F) << 6 |
// 0x16 = 0x416. If the text ends inside a sequence, the character keeps the bits read so far.
std::vector<char32_t> CodePoints(std::string_view utf8) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len && i + k < utf8.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(cp);
    i += len;
  }
  return out;
}

// Writes one to three bytes, so 0x416 becomes D0 96. Its caller here, ChatText, passes only
// IsUsable characters or '_', all of which are below 0x800.
void PutUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsCyrillic(char32_t c) { return (c >= 0x410 && c <= 0x44F) || c == 0x401 || c == 0x451; }

// A blank is not in this set, so ChatText turns blanks into '_'.
bool IsUsable(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' || c == '(' ||
         c == ')' || c == ',' || c == '-' || c == '.' || c == '@' || c == '_' || IsCyrillic(c);
}

// UnscramblePassword needs the same key and tag, so changing either makes earlier lines
// unreadable.
constexpr std::string_view kScrambleKey = "Sixty-Six:Belvane";
constexpr std::string_view kScrambleTag = "~B1";
constexpr char kHex[] = "0123456789abcdef";

// Strips one trailing '\r' per line. The result is never empty: "" gives one empty line, and "a\n"
// gives "a" followed by an empty line.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string line(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  std::size_t b = s.find_first_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b);
}

}  // namespace

int Validate(Field field, std::string_view utf8) {
  // Rejected before CodePoints, which does not check continuation bytes.
  if (!IsValidUtf8(utf8)) return 1;
  auto chars = CodePoints(utf8);
  // Empty and one-character values fail for every field.
  if (chars.size() <= 1) return 1;
  bool cyrillic = false;
  for (char32_t c : chars) {
    if (!IsUsable(c)) return 1;
    cyrillic = cyrillic || IsCyrillic(c);
  }
  // Limits count characters, so "Иван" is 4 even though it is 8 bytes. Nick, Password and EMail
  // refuse Cyrillic, while City and PassportNick accept it and return 2.
  switch (field) {
    case Field::Nick:
      if (chars.size() > 12 || cyrillic) return 1;
      break;
    case Field::PassportNick:
      if (chars.size() > 12) return 1;
      break;
    case Field::City:
      if (chars.size() > 15) return 1;
      break;
    case Field::Password:
      if (chars.size() < 4 || chars.size() > 12 || cyrillic) return 1;
      break;
    case Field::EMail: {
      if (chars.size() > 30 || cyrillic) return 1;
      bool inner = false;
      // Needs an '@' strictly between the first and last character: "a@b" passes, but "@ab" and
      // "ab@" fail.
      for (std::size_t i = 1; i + 1 < chars.size(); ++i) inner = inner || chars[i] == '@';
      if (!inner || chars.front() == '@' || chars.back() == '@') return 1;
      break;
    }
  }
  return cyrillic ? 2 : 3;
}

std::string ScramblePassword(std::string_view utf8) {
  // Works on Windows-1251 bytes. Byte i is XORed with key byte i mod the key length, then 7*i is
  // added mod 256, and the result is written as two lowercase hex digits. A 4-byte password
  // therefore gives the tag plus 8 digits.
  std::string bytes = Utf8ToCp1251(utf8);
  std::string out(kScrambleTag);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]) ^ static_cast<unsigned char>(kScrambleKey[i % kScrambleKey.size()]);
    b = static_cast<unsigned char>(b + 7 * i);
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

std::optional<std::string> UnscramblePassword(std::string_view line) {
  // Undoes ScramblePassword in reverse order: first subtract 7*n, then XOR with the same key byte.
  // A missing tag, an odd digit count or any character outside 0-9a-f (uppercase included) gives
  // nothing.
  if (!line.starts_with(kScrambleTag)) return std::nullopt;
  line.remove_prefix(kScrambleTag.size());
  if (line.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < line.size(); i += 2) {
    int hi = nibble(line[i]), lo = nibble(line[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    std::size_t n = i / 2;
    unsigned char b = static_cast<unsigned char>(hi * 16 + lo);
    b = static_cast<unsigned char>(b - 7 * n);
    bytes.push_back(static_cast<char>(b ^ static_cast<unsigned char>(kScrambleKey[n % kScrambleKey.size()])));
  }
  return Cp1251ToUtf8(bytes);
}

std::string WriteUserFile(const UserFile& f) {
  return std::string(kUserFileSignature) + "\r\n" + Utf8ToCp1251(f.nick) + "\r\n" + f.pwc + "\r\n";
}

std::optional<UserFile> ReadUserFile(std::string_view bytes) {
  // Lines after the third are ignored.
  auto lines = Lines(bytes);
  if (lines.size() < 3 || lines[0] != kUserFileSignature) return std::nullopt;
  return UserFile{Cp1251ToUtf8(lines[1]), lines[2]};
}

std::string SignInPassword(std::string password) {
  for (char& c : password) {
    if (c == ' ' || c == '#' || c == '$') c = '-';
  }
  return password;
}

std::string ChatText(std::string_view utf8, std::size_t maxChars) {
  std::string out;
  std::size_t n = 0;
  for (char32_t c : CodePoints(utf8)) {
    // The check runs before each character is kept, so at most maxChars characters are kept, and
    // maxChars 0 keeps none.
    if (n++ == maxChars) break;
    // "Hi there!" becomes "Hi_there!", which ChatDisplay shows as "Hi there!".
    PutUtf8(out, IsUsable(c) ? c : U'_');
  }
  return out;
}

std::string ChatDisplay(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '_') c = ' ';
  }
  return out;
}

ChatMarks ReadChatMarks(std::string_view text) {
  auto lines = Lines(text);
  ChatMarks m;
  // Lines is never empty, so seen is the trimmed first line as a number, or 0 when it is not one.
  // A missing line or any value other than "1" reads as false.
  m.seen = lines.empty() ? 0 : StrictInt(Trim(lines[0])).value_or(0);
  m.lastAtBottom = lines.size() > 1 && Trim(lines[1]) == "1";
  m.openOnNew = lines.size() > 2 && Trim(lines[2]) == "1";
  return m;
}

std::string WriteChatMarks(const ChatMarks& m) {
  return std::to_string(m.seen) + "\r\n" + (m.lastAtBottom ? "1" : "0") + "\r\n" + (m.openOnNew ? "1" : "0") + "\r\n";
}

long long ReadNewsMark(std::string_view text) {
  auto lines = Lines(text);
  return lines.empty() ? 0 : StrictInt(Trim(lines[0])).value_or(0);
}

long long NewsIssue(std::string_view page) {
  std::size_t at = page.find("ZelNews");
  if (at == std::string_view::npos) return 0;
  // "ZelNews" is 7 characters long, so "ZelNews   42" gives "   42", which trims to 42.
  return StrictInt(Trim(std::string(page.substr(at + 7, 5)))).value_or(0);
}

Directory ReadDirectory(std::string_view text) {
  Directory d;
  auto value = [&](std::string_view key) -> std::optional<std::string> {
    std::size_t at = text.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    std::size_t start = at + key.size() + 1;
    if (start > text.size()) return std::string();
    std::size_t end = text.find('#', start);
    return Trim(std::string(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
  };
  // Any occurrence of the pause key turns the feature off, whatever value follows it.
  d.chatAvailable = !value("CTGamesPause");
  d.recordsAvailable = !value("WTGamesPause");
  if (d.recordsAvailable) d.records = value("WTGamesPatt").value_or("");
  d.statistics = value("StatPath").value_or("");
  d.account = value("AccPath").value_or("");
  d.avatars = value("AvatarPath").value_or("");
  d.news = value("NewsPath").value_or("");
  d.topUp = value("TopUpPath").value_or("");
  return d;
}

}  // namespace belvane::online
