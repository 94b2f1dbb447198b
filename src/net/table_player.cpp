// The computer-played copy at an online table.
#include "net/table_player.h"

namespace belvane::table {

void TablePlayer::Fail(std::string why) {
  if (broken_) return;
  broken_ = true;
  error_ = std::move(why);
}

std::string TablePlayer::OnBytes(std::string_view bytes) {
  std::string out;
  if (Over()) return out;
  decoder_.Take(bytes, [&](ServerMessage& m) {
    if (const auto* d = std::get_if<Deck>(&m)) {
      if (!game_.DealReceived(*d, deals_ > 0)) {
        Fail("a deck out of turn");
        return false;
      }
      ++deals_;
      for (int a = 1; a <= 4; ++a)
        for (int k = 1; k <= 3; ++k)
          firstPacket_[a - 1][k - 1] = State().HandCards[LocalSeatOfAbsolute(1, a)][k];
      sentNext_ = false;
    } else {
      const Frame& f = std::get<Frame>(m);
      if (std::holds_alternative<Ended>(f.body)) {
        end_ = TableEnd::kFinished;
      } else if (std::holds_alternative<Left>(f.body)) {
        end_ = TableEnd::kLeft;
        endSeat_ = f.seat;
      } else if (std::holds_alternative<TimeOut>(f.body)) {
        end_ = TableEnd::kTimedOut;
        endSeat_ = f.seat;
      } else if (std::holds_alternative<Chat>(f.body)) {
        // shown by a window; nothing to do here
      } else if (f.seat == seat_ || !game_.Apply(f.seat, f.body)) {
        Fail(std::string(KindName(f.body)) + " of seat " + std::to_string(f.seat) +
             " does not fit the game");
      }
    }
    if (!Over()) out += Act();
    return !Over();
  });
  if (decoder_.Broken()) Fail("stream broken: " + decoder_.Error());
  return out;
}

std::string TablePlayer::Act() {
  // The copy acts where its table button or hand would be live: the deciding seat is its own.
  std::string out;
  for (int guard = 0; guard < 16; ++guard) {
    const TTableState& st = game_.State();
    if (deals_ == 0 || game_.Decider() != seat_) break;
    if (st.Phase == Phase::NextDeal) {
      // Absolute seat 1 asks for the next deal; the table's deck deals it.
      if (!sentNext_) out += Encode({Next{}, seat_});
      sentNext_ = true;
      break;
    }
    if (st.Phase == Phase::GameOver) {
      if (!sentResult_) out += Encode({game_.GameResult(), seat_});
      sentResult_ = true;
      break;
    }
    const Body b = game_.ComputerAction();
    if (!game_.Apply(seat_, b)) {
      Fail("own " + std::string(KindName(b)) + " refused");
      break;
    }
    out += Encode({b, seat_});
  }
  return out;
}

}  // namespace belvane::table
