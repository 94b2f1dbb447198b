// The JSON Lines trace of the deals and games a table goes through, written from the engine's
// observer hooks: one deal record when a deal has been scored, one game record when a game has
// been summed up. Used by the simulator for all four seats and by a LAN copy for its own view.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/engine.h"

namespace belvane::trace {

// Text of one trace record in a fixed buffer: no allocation and no growth on the hot path.
// A record never comes near the capacity (a deal line is under 6 KB); writes beyond it are
// dropped rather than overrun the buffer.
class TraceText {
 public:
  void Clear() { n_ = 0; }
  bool Empty() const { return n_ == 0; }
  std::string_view View() const { return {buf_, n_}; }
  void Put(char c) {
    if (n_ < kCapacity) buf_[n_++] = c;
  }
  void Put(std::string_view s) {
    if (s.size() > kCapacity - n_) return;
    std::memcpy(buf_ + n_, s.data(), s.size());
    n_ += s.size();
  }
  void Int(std::int64_t v) {
    const auto r = std::to_chars(buf_ + n_, buf_ + kCapacity, v);
    if (r.ec == std::errc{}) n_ = static_cast<std::size_t>(r.ptr - buf_);
  }

 private:
  static constexpr std::size_t kCapacity = 16384;
  char buf_[kCapacity];
  std::size_t n_ = 0;
};

// Install as the engine's observer (or in front of another one: every hook is passed on to
// the next observer). Seats and teams are the local ones of the observed state. Reads game
// events only: DealStarted starts a deal, CardPlayed and MarriageAnnounced record a play and
// a marriage led with it (the hand before the play is the closed-up hand with the card put
// back at its slot), TrickWon records the trick, DealScored writes the deal record and
// GameOver the game record.
class TraceRecorder final : public ForwardingObserver {
 public:
  // out may be null: nothing is recorded. It is written, never closed.
  TraceRecorder(const TTableState& st, std::FILE* out) : st_(st), out_(out) {}

  // The engine whose LastShuffleSeed goes into "seed"; null writes "seed":null (a copy that
  // never shuffles, such as a LAN guest).
  void SetShuffler(const TEngine* engine) { shuffler_ = engine; }
  // Game index of the run written in the records, from 1.
  std::int64_t Game() const { return game_; }
  // False once a write fell short.
  bool WritesOk() const { return writesOk_; }

  void DealStarted() override;
  void CardPlayed(int seat, int slot, int trickPos, TCardCode card) override;
  void MarriageAnnounced(int seat, TCardCode card, int value) override;
  void TrickWon(int winner, int points) override;
  void DealScored() override;
  void GameOver() override;

 private:
  void WriteDealRecord();
  void WriteGameRecord();
  void Emit();

  const TTableState& st_;
  std::FILE* out_;
  const TEngine* shuffler_ = nullptr;
  std::int64_t game_ = 1;
  bool writesOk_ = true;
  TraceText plays_, marriages_, tricks_, line_;
};

}  // namespace belvane::trace
