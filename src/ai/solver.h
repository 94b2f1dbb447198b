// The exact solver: the value of a deal position with all four hands open, by alpha-beta
// over the legal cards with move ordering and a transposition table at the start of each
// trick. Its position is a compact copy of the table (card sets as 24-bit masks).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/table_state.h"

namespace belvane::solver {

// Card ids are CardBit values: suit index * 6 + strength - 1. Seats 0..3 stand for local
// seats 1..4; team index 0 is team 1 (seats 1 and 3), team index 1 is team 2.
inline constexpr std::array<std::uint8_t, 6> kRankPoints{0, 2, 3, 4, 10, 11};
constexpr int PointsOf(int card) { return kRankPoints[static_cast<std::size_t>(card % 6)]; }
constexpr std::uint32_t SuitMask(int suit) { return 0x3Fu << (suit * 6); }
constexpr int TeamOfSeat(int seat) { return seat & 1; }

struct Position {
  std::array<std::uint32_t, 4> hand{};
  std::uint32_t gone = 0;  // cards of gathered tricks and of the trick in progress
  std::array<std::int8_t, 4> trick{-1, -1, -1, -1};  // card ids in order of play
  std::array<std::uint8_t, 2> points{};   // TeamPoints of team 1 and team 2
  std::array<std::uint8_t, 2> pending{};  // PendingMarriage of team 1 and team 2
  std::int8_t trump = 0;                  // suit index 0..3
  std::uint8_t leader = 0;                // seat that led the trick in progress
  std::uint8_t count = 0;                 // cards of the trick in progress, 0..3

  int ToPlay() const { return (leader + count) & 3; }
  // Cards the seat to play may play now.
  std::uint32_t Legal() const;
};

// The position of a table in play (Phase 2, TrickPos 1..4). False when the table is not
// at a decision: no trump, a complete trick, or a seat holding the wrong number of cards.
bool PositionFromTable(const TTableState& st, Position& out);

// How a deal ended: the winning team (0 or 1), its game points 1..3 and both teams' points.
struct Outcome {
  int winner = 0;
  int gamePoints = 1;
  std::array<int, 2> points{};
};

// GamePoints: the deal's game points, positive when team 1 wins (-3..3, never 0).
// Full: game points first, then the card-point difference: gamePoints * 512 + team 1's
// points - team 2's points.
enum class Objective : std::uint8_t { GamePoints, Full };
inline constexpr int kFullScale = 512;
int ValueOf(const Outcome& o, Objective objective);

// Plays card `card` for the seat to play, with the engine's marriage, trick and deal-end
// rules. Returns true when the deal ended, with its outcome.
bool PlayCard(Position& p, int card, Outcome& ended);

class Solver {
 public:
  // 2^tableBits transposition-table entries of 24 bytes.
  explicit Solver(int tableBits = 16);

  // Exact value of the position from team 1's side (higher is better for team 1).
  int Solve(const Position& p, Objective objective);
  // Exact value of every legal card of the seat to play, indexed by card id; returns the
  // mask of the legal cards (values of other cards are left as they were).
  std::uint32_t CardValues(const Position& p, Objective objective, std::array<int, 24>& values);
  // The outcome of best play by both teams from the position (the principal line).
  Outcome BestPlay(const Position& p, Objective objective);

  std::uint64_t Nodes() const { return nodes_; }
  void ResetNodes() { nodes_ = 0; }
  // Forgets every stored position.
  void Clear();

 private:
  struct Entry {
    std::uint64_t key1 = 0;
    std::uint64_t key2 = 0;
    std::int16_t lower = 0;
    std::int16_t upper = 0;
    std::int8_t move = -1;
    bool used = false;
  };
  int Search(const Position& p, int alpha, int beta);
  int Converge(const Position& p, int guess);
  int Order(const Position& p, std::uint32_t legal, int hint, int* moves) const;

  std::vector<Entry> table_;
  std::uint64_t mask_;
  Objective objective_ = Objective::GamePoints;
  std::uint64_t nodes_ = 0;
};

// Plain minimax over every legal card, without pruning or table: the reference the solver
// is checked against.
int PlainMinimax(const Position& p, Objective objective);

}  // namespace belvane::solver
