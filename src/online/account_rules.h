// Account-side rules without I/O: field validators, the scrambled password line, the user file
// text, chat texts and marks, the news issue and the endpoint directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace belvane::online {

// Validator results: 1 not acceptable, 2 acceptable with Cyrillic letters, 3 acceptable.
enum class Field { Nick, City, Password, EMail, PassportNick };
int Validate(Field field, std::string_view utf8);

// A reversible scrambling of the password into one printable line, and back (nothing when the
// line is not one this program wrote).
std::string ScramblePassword(std::string_view utf8);
std::optional<std::string> UnscramblePassword(std::string_view line);

inline constexpr std::string_view kUserFileSignature = "Zel User File";
struct UserFile {
  std::string nick, pwc;
};
// The three CR LF lines of ZelUser.zel (Windows-1251); nothing when the signature is wrong.
std::string WriteUserFile(const UserFile& file);
std::optional<UserFile> ReadUserFile(std::string_view bytes);
// The stored password as it is signed in: " ", "#" and "$" become "-".
std::string SignInPassword(std::string password);

// Chat: every character outside the usable set becomes "_" (at most 80 characters); "_" shows
// as a blank.
std::string ChatText(std::string_view utf8, std::size_t maxChars = 80);
std::string ChatDisplay(std::string_view text);

struct ChatMarks {
  long long seen = 1;
  bool lastAtBottom = false;
  bool openOnNew = false;
};
ChatMarks ReadChatMarks(std::string_view text);  // a first line that is not a number counts as 0
std::string WriteChatMarks(const ChatMarks& marks);
long long ReadNewsMark(std::string_view text);

// The issue number: the five characters after "ZelNews" (0 when absent or not a number).
long long NewsIssue(std::string_view page);

struct Directory {
  bool chatAvailable = true;
  bool recordsAvailable = true;
  std::string records, statistics, account, avatars, news, topUp;  // empty: keep the configured one
};
Directory ReadDirectory(std::string_view utf8);

}  // namespace belvane::online
