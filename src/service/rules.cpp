// Validators, score-table arithmetic and rating bookkeeping of the club service.
#include "service/rules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <bitset>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/cp1251.h"

namespace belvane::service {
namespace {

// Decodes one UTF-8 character at `i` (the text is known to be valid UTF-8 or is treated as
// unusable where it is not).
char32_t NextChar(std::string_view s, std::size_t& i) {
  // The lead byte's top bits give the count of continuation bytes: 0xxxxxxx none, 110xxxxx one,
  // 1110xxxx two, 11110xxx three. Any other lead byte, or a sequence running past the end, yields
  // U+FFFD and advances one byte.
  unsigned char c = static_cast<unsigned char>(s[i]);
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  // Keeps the lead byte's payload bits, then adds 6 bits from each continuation byte. For D0 96
  // that is 0x10 << 6 | 0x16 = 0x416. Continuation bytes are not checked for their 10 prefix here;
  // ScanText validates the UTF-8 before decoding.
  char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += extra + 1;
  return cp;
}

// The 64 letters U+0410..U+044F plus U+0401 and U+0451, the two codes outside that range.
bool IsCyrillic(char32_t c) { return (c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451; }

bool IsUsableLatin(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '!': case '(': case ')': case ',': case '-': case '.': case '@': case '_': return true;
    default: return false;
  }
}

struct Scan {
  bool usable = true;
  bool cyrillic = false;
  std::size_t chars = 0;
};

// Counts characters, not bytes, and records whether any Cyrillic letter occurs. Invalid UTF-8 is
// unusable without being decoded. Every character must be Cyrillic or usable Latin, otherwise
// `usable` turns false.
Scan ScanText(std::string_view text) {
  Scan scan;
  if (!IsValidUtf8(text)) {
    scan.usable = false;
    return scan;
  }
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = NextChar(text, i);
    ++scan.chars;
    if (IsCyrillic(c)) scan.cyrillic = true;
    else if (!IsUsableLatin(c)) scan.usable = false;
  }
  return scan;
}

// Length bounds are in characters, so a two-letter Cyrillic nick of four bytes meets a minimum of
// 2. Cyrillic text is Refused when not allowed, else reported as Cyrillic rather than Fine.
Check Judge(std::string_view text, std::size_t minChars, std::size_t maxChars, bool cyrillicAllowed) {
  Scan scan = ScanText(text);
  if (!scan.usable || scan.chars < minChars || scan.chars > maxChars) return Check::Refused;
  if (scan.cyrillic) return cyrillicAllowed ? Check::Cyrillic : Check::Refused;
  return Check::Fine;
}

// Game scores are table values, each a multiple of 10. IsGameScore accepts each of them with
// either sign, and IsCycleScore relies on the common factor of 10.
constexpr std::array<int, 18> kGameScores = {100, 240, 380, 520, 660, 800, 980, 1160, 1340,
                                             1520, 1700, 2000, 200, 450, 700, 950, 1200, 1450};

bool Close(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

}  // namespace

Check CheckNick(std::string_view text) { return Judge(text, 2, 12, false); }
Check CheckPassportNick(std::string_view text) { return Judge(text, 2, 12, true); }
Check CheckCity(std::string_view text) { return Judge(text, 2, 15, true); }
Check CheckPassword(std::string_view text) { return Judge(text, 4, 12, false); }

// Anything other than Fine is refused, so Cyrillic is not allowed. At least one "@" must occur,
// and the text may neither begin nor end with one. A second "@" is not checked.
Check CheckEMail(std::string_view text) {
  Check check = Judge(text, 2, 30, false);
  if (check != Check::Fine) return Check::Refused;
  std::size_t at = text.find('@');
  if (at == std::string_view::npos || text.front() == '@' || text.back() == '@') return Check::Refused;
  return Check::Fine;
}

bool OnlyUsableCharacters(std::string_view text) { return ScanText(text).usable; }

// Counts every byte that is not a 10xxxxxx continuation byte, which equals the character count for
// valid UTF-8.
std::size_t CharCount(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

// The empty string passes, since the loop checks nothing.
bool IsCountryKey(std::string_view text) {
  if (text.size() > 20) return false;
  for (char c : text) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Exactly five bytes, for example "3-015": a continent digit 1..6, a dash, then three digits.
bool IsFlagCode(std::string_view text) {
  return text.size() == 5 && text[0] >= '1' && text[0] <= '6' && text[1] == '-' &&
         std::isdigit(static_cast<unsigned char>(text[2])) && std::isdigit(static_cast<unsigned char>(text[3])) &&
         std::isdigit(static_cast<unsigned char>(text[4]));
}

bool IsSex(std::string_view text) { return text == "M" || text == "W"; }

// All four conditions must hold: non-empty, valid UTF-8, representable in code page 1251, and
// within maxChars characters. The byte loop then bans controls, blank, DEL and the four reply
// markers. Bytes of multibyte characters are all at least 0x80, so they pass.
bool IsToken(std::string_view text, std::size_t maxChars) {
  if (text.empty() || !IsValidUtf8(text) || !FitsCp1251(text) || CharCount(text) > maxChars) return false;
  for (unsigned char c : text) {
    if (c <= 0x20 || c == 0x7F || c == '$' || c == '*' || c == '~' || c == '#') return false;
  }
  return true;
}

// Unlike IsToken, this allows empty text, blanks, "*" and "#". Only "$" and "~" end the fields of
// a "~"-separated profile block.
bool IsProfileText(std::string_view text, std::size_t maxChars) {
  if (!IsValidUtf8(text) || !FitsCp1251(text) || CharCount(text) > maxChars) return false;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F || c == '$' || c == '~') return false;
  }
  return true;
}

std::optional<std::int64_t> ParseInteger(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  // from_chars accepts a leading "-" but no "+" or blanks. A value outside 64 bits gives an error
  // code and so nothing. Trailing characters are refused because `end` must reach the end of the
  // text.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> ParseDecimal(std::string_view text) {
  if (text.empty() || text.size() > 40) return std::nullopt;
  double value = 0;
  // The general format reads both "12.25" and "1e-05". The 40-character cap and the finite check
  // keep out long inputs, "inf" and "nan".
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string FormatRating(double value) {
  // Zero, including -0.0, and non-finite values print as "0".
  if (!std::isfinite(value) || value == 0) return "0";
  std::array<char, 512> buffer{};
  // Fixed notation without a precision gives the shortest digits that read back exactly: 1e-05
  // becomes "0.00001" and 12.25 stays "12.25". 512 bytes hold the longest fixed double, about 309
  // integer digits.
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  return std::string(buffer.data(), end);
}

bool IsGameScore(std::int64_t score) {
  for (int s : kGameScores) {
    if (score == s || score == -s) return true;
  }
  return false;
}

bool IsCycleScore(std::int64_t score) {
  // Reachable sums of kCycleGames game scores, in units of 10 and offset by the lowest sum.
  constexpr int kUnit = 10;
  // Every game score divides by 10, so sums are tracked in units of 10. Thirty games of at most
  // 2000 give a range of -60000..60000, which is bits 0..12000 with bit 6000 standing for zero.
  constexpr int kMax = 2000 / kUnit * kCycleGames;
  // Built once, on the first call. Each round shifts the reachable set up and down by every game
  // score. Exactly 30 rounds of non-zero scores mean zero is reachable only if games cancel out.
  static const std::bitset<2 * kMax + 1> reachable = [] {
    std::bitset<2 * kMax + 1> now;
    now.set(kMax);
    for (int game = 0; game < kCycleGames; ++game) {
      std::bitset<2 * kMax + 1> next;
      for (int s : kGameScores) {
        next |= now << (s / kUnit);
        next |= now >> (s / kUnit);
      }
      now = next;
    }
    return now;
  }();
  // For example, 3000 becomes bit 300 + 6000 = 6300. Non-multiples of 10 and values beyond ±60000
  // are refused before the lookup.
  if (score % kUnit != 0 || score < -kMax * kUnit || score > kMax * kUnit) return false;
  return reachable.test(static_cast<std::size_t>(score / kUnit + kMax));
}

int PrizeForPlace(int place) {
  // Place 1 earns 25, places 2..10 earn 10, and every other place, including 0 and negatives,
  // earns nothing.
  if (place == 1) return 25;
  if (place >= 2 && place <= 10) return 10;
  return 0;
}

SaveVerdict JudgeGameStatsSave(const GameStats& held, const GameStatsSave& save) {
  SaveVerdict verdict;
  verdict.next = held;
  // The rating encodes a score sum: rating = sum / kon + kon / 30, so sum = kon * (rating - kon /
  // 30). Every branch below works on that sum.
  const double k = static_cast<double>(held.kon);
  const double tolerance = 1e-9 * (1 + std::fabs(held.rating) + std::fabs(save.rating));
  if (save.r1 != held.r1 || save.r2 != held.r2) {
    verdict.reason = "reserved fields changed";
    return verdict;
  }
  // A save equal to what is held is answered as a repeat with nothing stored, so a client that
  // resends after a lost reply does no harm.
  if (save.kon == held.kon && save.best == held.best && save.sessions == held.sessions &&
      save.konl == held.konl && save.score == held.score && Close(save.rating, held.rating, tolerance)) {
    verdict.kind = SaveKind::Repeat;
    return verdict;
  }
  // Pre-charge: one more counted game carrying the quit penalty, cycle emptied.
  if (save.kon == held.kon + 1) {
    const double k1 = k + 1;
    // The pre-charge counts one more game worth -2000. For example, k = 3 and rating 500.1 give
    // sum 1500, then (1500 - 2000) / 4 + 4 / 30 ≈ -124.8667.
    const double expected = (k * (held.rating - k / 30) - kQuitPenalty) / k1 + k1 / 30;
    if (!Close(save.rating, expected, 1e-9 * (1 + std::fabs(expected))) || save.konl != 0 || save.score != 0 ||
        save.best != held.best || save.sessions != held.sessions) {
      verdict.reason = "not a pre-charge";
      return verdict;
    }
    verdict.kind = SaveKind::PreCharge;
    verdict.next.kon = held.kon + 1;
    verdict.next.rating = expected;
    // The cycle as it stood is kept in preKonl and preScore, so the settlement can move it on from
    // there.
    verdict.next.preKonl = held.konl;
    verdict.next.preScore = held.score;
    verdict.next.konl = 0;
    verdict.next.score = 0;
    verdict.next.charged = true;
    return verdict;
  }
  // Settlement: same count, the penalty refunded with one game score.
  if (save.kon != held.kon || !held.charged || held.kon < 1) {
    verdict.reason = held.charged ? "count changed" : "no game is waiting to be settled";
    return verdict;
  }
  const double sumBefore = k * (held.rating - k / 30);
  const double sumAfter = k * (save.rating - k / 30);
  // The settlement refunds the 2000 and adds one game score g, so the change of sum less the
  // penalty is g. Continuing the example, sumBefore = 4 * (-125) = -500, and a save with sumAfter
  // 1740 gives g = 240.
  const double game = sumAfter - sumBefore - kQuitPenalty;
  const double rounded = std::round(game);
  const double gameTolerance = 1e-7 * (1 + std::fabs(sumBefore) + std::fabs(sumAfter));
  // The value must be within float tolerance of a whole number, and that number must be a signed
  // table score. The 1e6 bound keeps the cast to int64 in range.
  if (!Close(game, rounded, gameTolerance) || std::fabs(rounded) > 1e6 ||
      !IsGameScore(static_cast<std::int64_t>(rounded))) {
    verdict.reason = "not a score of the score table";
    return verdict;
  }
  const std::int64_t gameScore = static_cast<std::int64_t>(rounded);
  const std::int64_t scoreAfter = held.preScore + gameScore;
  GameStats next = held;
  // The 30th game closes the cycle. Its score is handed on for the score table, the cycle counters
  // restart and sessions and best move on. Before that, the game only extends the cycle.
  if (held.preKonl + 1 >= kCycleGames) {
    next.konl = 0;
    next.score = 0;
    next.sessions = held.sessions + 1;
    next.best = std::max(held.best, scoreAfter);
    verdict.cycleScore = scoreAfter;
  } else {
    next.konl = held.preKonl + 1;
    next.score = scoreAfter;
  }
  // The client's own cycle fields must match what the game implies exactly.
  if (save.konl != next.konl || save.score != next.score || save.sessions != next.sessions ||
      save.best != next.best) {
    verdict.reason = "cycle does not follow from the game";
    verdict.cycleScore.reset();
    return verdict;
  }
  // The stored rating is recomputed from the held sum and the accepted score, not copied from the
  // client's text.
  next.rating = (sumBefore + kQuitPenalty + static_cast<double>(gameScore)) / k + k / 30;
  next.charged = false;
  next.preKonl = 0;
  next.preScore = 0;
  verdict.kind = SaveKind::Settlement;
  verdict.next = next;
  return verdict;
}

std::string ShieldMarkers(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + 4);
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    out.push_back(utf8[i]);
    // Each "n" directly followed by "o" keeps its "n", and the "o" becomes U+043E, the two bytes
    // D0 BE. "Krasnodar" becomes "Krasn\xD0\xBEdar". Other bytes, multibyte ones included, are
    // copied unchanged.
    if (utf8[i] == 'n' && i + 1 < utf8.size() && utf8[i + 1] == 'o') {
      out += "\xD0\xBE";  // CYRILLIC SMALL LETTER O
      ++i;
    }
  }
  return out;
}

std::string UnshieldMarkers(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // The reverse mapping: "n" followed by the bytes D0 BE becomes "no" again, skipping the two
    // extra bytes.
    if (utf8[i] == 'n' && utf8.substr(i + 1, 2) == "\xD0\xBE") {
      out += "no";
      i += 2;
    } else {
      out.push_back(utf8[i]);
    }
  }
  return out;
}

}  // namespace belvane::service
