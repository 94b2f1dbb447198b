// Scripted table states for the computer-player tests.
#include "table_builder.h"

#include <stdexcept>

namespace belvane::testing {

// Splits on single spaces and returns the cards in written order. Empty pieces from doubled,
// leading or trailing spaces are skipped, so "" gives an empty vector. Any piece that is not a
// card name throws.
std::vector<TCardCode> ParseCards(std::string_view names) {
  std::vector<TCardCode> cards;
  while (!names.empty()) {
    const std::size_t space = names.find(' ');
    const std::string_view name = names.substr(0, space);
    // With no space left, the whole remainder is the last name and the view is emptied, which ends
    // the loop.
    names = space == std::string_view::npos ? std::string_view{} : names.substr(space + 1);
    if (name.empty()) continue;
    const TCardCode c = CardFromPictureName(name);
    if (!IsCard(c)) throw std::invalid_argument("not a card: " + std::string(name));
    cards.push_back(c);
  }
  return cards;
}

std::uint8_t ParseSuit(std::string_view prefix) {
  for (std::uint8_t s : kSuits)
    if (SuitPrefix(s) == prefix) return s;
  throw std::invalid_argument("not a suit: " + std::string(prefix));
}

int SuitOf(std::string_view prefix) { return SuitIndex(ParseSuit(prefix)); }

// Only the seat to play gets a hand; the other seats' hands stay as a default-constructed table
// leaves them.
TTableState MakeState(const Scene& scene) {
  TTableState st;
  std::uint32_t placed = 0;
  // A 32-bit mask of card bits shared by played, trick and hand cards, so a card named in any two
  // of them throws.
  const auto place = [&placed](TCardCode c) {
    const std::uint32_t bit = 1u << CardBit(c);
    if (placed & bit) throw std::invalid_argument("card placed twice: " + CardPictureName(c));
    placed |= bit;
    return bit;
  };

  st.TrumpSuit = ParseSuit(scene.trump);
  st.Phase = Phase::Play;

  int n = 0;
  for (TCardCode c : ParseCards(scene.played)) {
    st.PlayedMask |= place(c);
    // Played cards fill slots from 1, and PlayedNext is the next free slot: two played cards give
    // 3.
    st.PlayedCards[static_cast<std::size_t>(++n)] = c;
  }
  st.PlayedNext = static_cast<std::uint8_t>(n + 1);

  const std::vector<TCardCode> trick = ParseCards(scene.trick);
  // The seat to play is at most fourth in the trick, so three cards is the limit.
  if (trick.size() > 3) throw std::invalid_argument("at most three cards before the seat");
  for (std::size_t p = 1; p <= trick.size(); ++p) {
    place(trick[p - 1]);
    st.TrickCards[p] = trick[p - 1];
    st.TrickStrength[p] = CardStrength(trick[p - 1].rank);
    st.TrickPoints[p] = CardPoints(trick[p - 1].rank);
  }
  if (!trick.empty()) st.LedSuit = trick[0].suit;
  // Two trick cards give TrickPos 3; an empty trick gives 1 and leaves LedSuit unset.
  st.TrickPos = static_cast<std::uint8_t>(trick.size() + 1);
  st.TrickLeader = static_cast<std::uint8_t>(scene.leader);
  st.TableLeader = st.TrickLeader;
  st.SeatToPlay = static_cast<std::uint8_t>(SeatAtTrickPos(scene.leader, st.TrickPos));

  const int seat = st.SeatToPlay;
  const std::vector<TCardCode> hand = ParseCards(scene.hand);
  if (hand.empty() || hand.size() > 6) throw std::invalid_argument("a hand holds 1..6 cards");
  for (std::size_t k = 1; k <= hand.size(); ++k) {
    place(hand[k - 1]);
    st.HandCards[static_cast<std::size_t>(seat)][k] = hand[k - 1];
  }
  // Sorting after filling means slot numbers follow the sorted order, not the written one.
  SortHand(st, seat);

  // Points are cast to uint8_t, so values above 255 wrap.
  st.TeamPoints[1] = static_cast<std::uint8_t>(scene.team1Points);
  st.TeamPoints[2] = static_cast<std::uint8_t>(scene.team2Points);
  return st;
}

std::string CardAtSlot(const TTableState& st, int slot) {
  if (slot < 1 || slot > 6) return "-";
  const TCardCode c =
      st.HandCards[static_cast<std::size_t>(st.SeatToPlay)][static_cast<std::size_t>(slot)];
  return c.Empty() ? "-" : CardPictureName(c);
}

}  // namespace belvane::testing
