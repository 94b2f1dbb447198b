// The club's rules for what it accepts: the account field validators, the score table's game
// scores and the cycle scores they can add up to, the rating bookkeeping of a rated game, and
// number texts as the client writes and reads them. Pure functions on UTF-8 texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace belvane::service {

// Validator results as the client's lamps show them.
enum class Check { Refused = 1, Cyrillic = 2, Fine = 3 };

Check CheckNick(std::string_view text);
Check CheckPassportNick(std::string_view text);  // Cyrillic allowed (Fine or Cyrillic both pass)
Check CheckCity(std::string_view text);
Check CheckPassword(std::string_view text);
Check CheckEMail(std::string_view text);
inline bool Passes(Check check) { return check != Check::Refused; }

// The usable characters of names, cities and chat texts: A-Z a-z 0-9 ! ( ) , - . @ _ and the
// Cyrillic letters of code page 1251. True when every character of `text` is one of them.
bool OnlyUsableCharacters(std::string_view text);

// A country key name ("Russia", "Bosnia_Herz.", "" for the Congo Republic).
bool IsCountryKey(std::string_view text);
// A flag code: continent digit 1..6, "-", three digits.
bool IsFlagCode(std::string_view text);
bool IsSex(std::string_view text);
// A one-word text that travels between blanks in a reply: 1..max characters, no blank, no
// control character and none of the reply markers "$", "*", "~", "#".
bool IsToken(std::string_view text, std::size_t maxChars);
// A profile text: at most maxChars characters, code page 1251, no control character, "$" or "~".
bool IsProfileText(std::string_view text, std::size_t maxChars);

std::size_t CharCount(std::string_view utf8);

// Strict decimal integer (optional "-", digits only, fits 64 bits).
std::optional<std::int64_t> ParseInteger(std::string_view text);
// A decimal number as the client writes a rating ("12.25", "0", "-105.166666666667", "1e-05").
std::optional<double> ParseDecimal(std::string_view text);
// The shortest text that reads back as `value`, fixed notation with "." as separator.
std::string FormatRating(double value);

// Game scores: the signed values of the score table (normal and short game).
bool IsGameScore(std::int64_t score);
inline constexpr int kCycleGames = 30;
inline constexpr int kQuitPenalty = 2000;
// True when 30 game scores can add up to `score`.
bool IsCycleScore(std::int64_t score);

// The prize in Zels for a place in the account score table.
int PrizeForPlace(int place);

// The account's rated-game statistics as the service holds them.
struct GameStats {
  std::int64_t kon = 0;
  std::int64_t score = 0;
  std::int64_t sessions = 0;
  double rating = 0;
  std::int64_t r1 = 0;
  std::string r2 = "#";
  std::int64_t best = 0;
  std::int64_t konl = 0;
  // Set between a pre-charge and its settlement, with the cycle as it stood before the charge.
  bool charged = false;
  std::int64_t preKonl = 0;
  std::int64_t preScore = 0;
};

// A save of the statistics as the client sends it.
struct GameStatsSave {
  std::int64_t kon = 0, best = 0, sessions = 0, konl = 0, score = 0, r1 = 0;
  double rating = 0;
  std::string r2;
};

enum class SaveKind { Refused, Repeat, PreCharge, Settlement };

struct SaveVerdict {
  SaveKind kind = SaveKind::Refused;
  GameStats next;                          // what the service stores when accepted
  std::optional<std::int64_t> cycleScore;  // a completed cycle's score, for the score table
  std::string reason;
};

// Judges a statistics save against what the service holds: a pre-charge adds exactly one game
// with the quit penalty; a settlement refunds it with one game score of the score table and
// moves the cycle on; a save equal to the held record is a repeat. Anything else is refused.
SaveVerdict JudgeGameStatsSave(const GameStats& held, const GameStatsSave& save);

// Breaks every "no" in a reply value by writing its "o" as the Cyrillic letter that looks the
// same, so that the client's marker test cannot mistake a city such as Krasnodar for a
// refusal. UnshieldMarkers undoes it on texts that come back.
std::string ShieldMarkers(std::string_view utf8);
std::string UnshieldMarkers(std::string_view utf8);

}  // namespace belvane::service
