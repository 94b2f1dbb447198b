// A copy at an online table whose seat the computer player plays: follows the table's frames
// with its own mirror of the game and answers where a copy's button or hand would be live: its
// trump and cards, the tricks and the deal-ending score its seat won, and at absolute seat 1
// the next deal ("bnext") and the game's result ("o"). No I/O: bytes in, bytes out. The
// headless online player and the tests fill tables with it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "net/table_referee.h"

namespace belvane::table {

class TablePlayer {
 public:
  explicit TablePlayer(int seat) : seat_(seat) {}

  // The introduction, sent once the connection is open.
  std::string Introduction() const { return Encode({Connect{}, seat_}); }
  // Bytes from the server; returns the bytes to send in answer (possibly none).
  std::string OnBytes(std::string_view bytes);
  // Leaving the table: the bytes to send before closing.
  std::string LeaveFrame() const { return Encode({Leave{}, seat_}); }

  bool Over() const { return end_ != TableEnd::kNone || broken_; }
  TableEnd End() const { return end_; }
  // The seat named by "a" or "T" (0 otherwise).
  int EndSeat() const { return endSeat_; }
  // The server sent something that does not fit the game (or broke the stream).
  bool Broken() const { return broken_; }
  const std::string& Error() const { return error_; }
  int Deals() const { return deals_; }
  // The first packet of the last deal: three cards of each absolute seat 1..4 (index 0..3).
  const std::array<std::array<TCardCode, 3>, 4>& FirstPacket() const { return firstPacket_; }
  const TTableState& State() const { return game_.State(); }
  int Seat() const { return seat_; }

 private:
  std::string Act();
  void Fail(std::string why);

  int seat_;
  TableMirror game_;
  Decoder decoder_{From::kServer};
  bool sentNext_ = false;
  bool sentResult_ = false;
  int deals_ = 0;
  std::array<std::array<TCardCode, 3>, 4> firstPacket_{};
  TableEnd end_ = TableEnd::kNone;
  int endSeat_ = 0;
  bool broken_ = false;
  std::string error_;
};

}  // namespace belvane::table
