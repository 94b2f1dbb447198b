// Third hand when the partner led a trump and the opponent followed with one: the trump to
// play, by led rank, second rank and the seat's holding in trumps.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace belvane {

enum class Rank : std::uint8_t { None = 0, Nine = 1, Jack, Queen, King, Ten, Ace };

// The rank to play; a conditional entry plays `play` only when the trump `ifPlayed` is among
// the played cards, else `otherwise`.
struct ThirdPlay {
  Rank play = Rank::None;
  Rank ifPlayed = Rank::None;
  Rank otherwise = Rank::None;

  constexpr ThirdPlay() = default;
  constexpr ThirdPlay(Rank r) : play(r) {}  // NOLINT: entries read as "holding: rank"
  constexpr ThirdPlay(Rank r, Rank whenPlayed, Rank elseRank)
      : play(r), ifPlayed(whenPlayed), otherwise(elseRank) {}
};
constexpr ThirdPlay IfPlayed(Rank played, Rank then, Rank otherwise) {
  return ThirdPlay(then, played, otherwise);
}

// A holding is written high to low, joined by hyphens: "K-Q-J-9".
struct ThirdEntry {
  std::string_view holding;
  ThirdPlay play;
};
struct ThirdRow {
  Rank led;
  Rank second;
  std::array<ThirdEntry, 15> entries;  // every non-empty holding of the four other ranks
};

namespace third_table {
using enum Rank;

// Partner led the ace or the ten of trumps.
inline constexpr std::array<ThirdRow, 9> ThirdOnTrumpLeadTable{{
    {Ace, Ten, {{{"K-Q-J-9", Jack}, {"K-Q-J", Jack}, {"K-Q-9", Nine}, {"K-J-9", Jack},
                 {"Q-J-9", Queen}, {"K-Q", King}, {"K-J", Jack}, {"K-9", Nine}, {"Q-J", Queen},
                 {"Q-9", IfPlayed(King, Nine, Queen)}, {"J-9", Jack}, {"K", King},
                 {"Q", Queen}, {"J", Jack}, {"9", Nine}}}},
    {Ace, King, {{{"10-Q-J-9", Ten}, {"10-Q-J", Ten}, {"10-Q-9", Ten},
                  {"10-J-9", IfPlayed(Queen, Ten, Jack)}, {"Q-J-9", Queen}, {"10-Q", Ten},
                  {"10-J", Jack}, {"10-9", Nine}, {"Q-J", Queen}, {"Q-9", Queen}, {"J-9", Jack},
                  {"10", Ten}, {"Q", Queen}, {"J", Jack}, {"9", Nine}}}},
    {Ace, Queen, {{{"10-K-J-9", Ten}, {"10-K-J", Ten}, {"10-K-9", Ten}, {"10-J-9", Jack},
                   {"K-J-9", King}, {"10-K", Ten}, {"10-J", Jack}, {"10-9", Nine},
                   {"K-J", King}, {"K-9", King}, {"J-9", Jack}, {"10", Ten}, {"K", King},
                   {"J", Jack}, {"9", Nine}}}},
    {Ace, Jack, {{{"10-K-Q-9", Ten}, {"10-K-Q", Ten}, {"10-K-9", Ten}, {"10-Q-9", Queen},
                  {"K-Q-9", Nine}, {"10-K", Ten}, {"10-Q", Queen}, {"10-9", Nine},
                  {"K-Q", King}, {"K-9", King}, {"Q-9", Queen}, {"10", Ten}, {"K", King},
                  {"Q", Queen}, {"9", Nine}}}},
    {Ace, Nine, {{{"10-K-Q-J", Ten}, {"10-K-Q", Ten}, {"10-K-J", Ten}, {"10-Q-J", Queen},
                  {"K-Q-J", Jack}, {"10-K", Ten}, {"10-Q", Queen}, {"10-J", Jack},
                  {"K-Q", King}, {"K-J", King}, {"Q-J", Queen}, {"10", Ten}, {"K", King},
                  {"Q", Queen}, {"J", Jack}}}},
    {Ten, King, {{{"A-Q-J-9", Ace}, {"A-Q-J", Ace}, {"A-Q-9", Ace}, {"A-J-9", Jack},
                  {"Q-J-9", Nine}, {"A-9", Nine}, {"A-J", Jack}, {"A-Q", Ace}, {"Q-J", Jack},
                  {"Q-9", Nine}, {"J-9", Nine}, {"A", Ace}, {"Q", Queen}, {"J", Jack},
                  {"9", Nine}}}},
    {Ten, Queen, {{{"A-K-J-9", Ace}, {"A-K-J", Ace}, {"A-K-9", Ace}, {"A-J-9", Jack},
                   {"K-J-9", Nine}, {"A-9", Nine}, {"A-J", Jack}, {"A-K", Ace}, {"K-J", Jack},
                   {"K-9", Nine}, {"J-9", Nine}, {"A", Ace}, {"K", King}, {"J", Jack},
                   {"9", Nine}}}},
    {Ten, Jack, {{{"A-K-Q-9", Ace}, {"A-K-Q", Ace}, {"A-K-9", Ace}, {"A-Q-9", Queen},
                  {"K-Q-9", Nine}, {"A-9", Nine}, {"A-Q", Queen}, {"A-K", Ace}, {"K-Q", Queen},
                  {"K-9", Nine}, {"Q-9", Nine}, {"A", Ace}, {"K", King}, {"Q", Queen},
                  {"9", Nine}}}},
    {Ten, Nine, {{{"A-K-Q-J", Ace}, {"A-K-Q", Ace}, {"A-K-J", Ace}, {"A-Q-J", Queen},
                  {"K-Q-J", Jack}, {"A-J", Jack}, {"A-Q", Queen}, {"A-K", Ace}, {"K-Q", Queen},
                  {"K-J", Jack}, {"Q-J", Jack}, {"A", Ace}, {"K", King}, {"Q", Queen},
                  {"J", Jack}}}},
}};

// Partner led a King, Queen, Jack or nine: the ace if held, else the lowest trump, except here.
struct ThirdException {
  Rank led;
  Rank second;
  ThirdEntry entry;
};
inline constexpr std::array<ThirdException, 4> kLowLeadExceptions{{
    {Jack, Nine, {"10-K-Q", Ten}},
    {Nine, Queen, {"10-K-J", King}},
    {Nine, Queen, {"K-J", King}},
    {Nine, Jack, {"10-K-Q", Ten}},
}};

}  // namespace third_table

using third_table::ThirdOnTrumpLeadTable;

// A holding as bits: bit strength - 1 for each rank. Throws (a compile error in constant
// evaluation) on a malformed holding.
constexpr unsigned ParseHolding(std::string_view text) {
  unsigned set = 0;
  while (!text.empty()) {
    const std::size_t dash = text.find('-');
    const std::string_view token = text.substr(0, dash);
    int strength = 0;
    if (token == "9") strength = 1;
    else if (token == "J") strength = 2;
    else if (token == "Q") strength = 3;
    else if (token == "K") strength = 4;
    else if (token == "10") strength = 5;
    else if (token == "A") strength = 6;
    else throw "bad rank in a holding";
    const unsigned bit = 1u << (strength - 1);
    if (set & bit) throw "repeated rank in a holding";
    set |= bit;
    text = dash == std::string_view::npos ? std::string_view{} : text.substr(dash + 1);
  }
  return set;
}

// Dense lookup for the third hand after a trump lead followed by a trump: index
// ((led - 1) * 6 + second - 1) * 64 + holding. Entries whose play is None do not arise.
struct ThirdLookup {
  std::array<ThirdPlay, 6 * 6 * 64> plays{};

  static constexpr std::size_t Index(int led, int second, unsigned holding) {
    return static_cast<std::size_t>(((led - 1) * 6 + second - 1) * 64) + holding;
  }
  constexpr const ThirdPlay& At(int led, int second, unsigned holding) const {
    return plays[Index(led, second, holding)];
  }
};

constexpr ThirdLookup BuildThirdLookup() {
  ThirdLookup t;
  // Low leads: the ace of trumps if held, else the lowest trump held.
  for (int led = 1; led <= 4; ++led)
    for (int second = 1; second <= 5; ++second) {
      if (second == led) continue;
      const unsigned others = 0x3Fu & ~(1u << (led - 1)) & ~(1u << (second - 1));
      for (unsigned h = 1; h < 64; ++h) {
        if (h & ~others) continue;
        int r = 1;
        while (!(h & (1u << (r - 1)))) ++r;
        if (h & (1u << 5)) r = 6;
        t.plays[ThirdLookup::Index(led, second, h)] = static_cast<Rank>(r);
      }
    }
  for (const auto& ex : third_table::kLowLeadExceptions)
    t.plays[ThirdLookup::Index(static_cast<int>(ex.led), static_cast<int>(ex.second),
                               ParseHolding(ex.entry.holding))] = ex.entry.play;
  for (const ThirdRow& row : ThirdOnTrumpLeadTable)
    for (const ThirdEntry& e : row.entries)
      t.plays[ThirdLookup::Index(static_cast<int>(row.led), static_cast<int>(row.second),
                                 ParseHolding(e.holding))] = e.play;
  return t;
}

// Every row lists each non-empty holding of the four other ranks once, and each card it names
// is in the holding.
constexpr bool ThirdTableIsSound() {
  const auto inHolding = [](Rank r, unsigned h) {
    return r != Rank::None && (h & (1u << (static_cast<int>(r) - 1))) != 0;
  };
  for (const ThirdRow& row : ThirdOnTrumpLeadTable) {
    const unsigned others = 0x3Fu & ~(1u << (static_cast<int>(row.led) - 1)) &
                            ~(1u << (static_cast<int>(row.second) - 1));
    std::uint64_t seen = 0;
    for (const ThirdEntry& e : row.entries) {
      const unsigned h = ParseHolding(e.holding);
      if (h == 0 || (h & ~others) || (seen >> h) & 1u) return false;
      seen |= std::uint64_t{1} << h;
      if (!inHolding(e.play.play, h)) return false;
      if (e.play.ifPlayed != Rank::None && !inHolding(e.play.otherwise, h)) return false;
    }
  }
  for (const auto& ex : third_table::kLowLeadExceptions)
    if (!inHolding(ex.entry.play.play, ParseHolding(ex.entry.holding))) return false;
  return true;
}
static_assert(ThirdTableIsSound());

inline constexpr ThirdLookup kThirdLookup = BuildThirdLookup();

}  // namespace belvane
