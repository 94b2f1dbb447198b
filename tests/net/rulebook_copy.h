// A copy at an online table written for the tests from the table's message rules and the
// game's enabling rules alone, sharing no code with the program: its own cards, hands, tricks
// and scores, and the exact frames a copy sends when its button or hand is live. It decides
// for its own seat by a trivial rule (trump: the suit of its first card; a card: the first
// legal one in hand order) and says a chat line at every deal.
//
// Rules kept here, in absolute seats: partners 1+2 against 3+4; play order 1, 3, 2, 4; the
// first deal is started by seat 1 and each further deal by the next seat in play order. The
// deck message "b" + 24 two-byte cards + 24 strength digits + 24 two-digit points hands out
// positions 1..12 in blocks of three, block k to seat 5 - k (the first packet), and positions
// 13..24 the same way when the starter goes on ("hgo"). Hands are ordered by suit (trump last)
// and by rising strength; a card is named by its slot in that order. The trick's winner
// collects ("hoff"); the deal is scored ("hofs") by the copy whose seat won the last trick (or
// led the trick whose marriage reached 66); only seat 1 asks for the next deal ("bnext") and
// reports the game ("o" with the four scores).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace belvane::rulebook {

class RulebookCopy {
 public:
  enum class End { kNone, kEnded, kLeft, kTimedOut, kBroken };
  struct Card {
    unsigned char rank = '#', suit = '#';
    friend bool operator==(const Card&, const Card&) = default;
    friend auto operator<=>(const Card&, const Card&) = default;
  };
  using Packet = std::array<std::array<Card, 3>, 4>;  // first cards of absolute seats 1..4, sorted

  explicit RulebookCopy(int seat) : seat_(seat) {}

  std::string Introduction() const { return Frame("connect" + Digit(seat_)); }
  std::string LeaveFrame() const { return Frame("disA"); }

  // Bytes from the server; the bytes this copy sends in answer.
  std::string OnBytes(std::string_view bytes) {
    std::string out;
    if (end_ != End::kNone) return out;
    in_.append(bytes);
    while (end_ == End::kNone) {
      if (in_.empty()) break;
      const std::size_t need = in_[0] == 'b' ? 121 : 50;
      if (in_.size() < need) break;
      const std::string m = in_.substr(0, need);
      in_.erase(0, need);
      if (need == 121)
        Deck(m, out);
      else
        Message(m);
      if (end_ == End::kNone) Act(out);
    }
    return out;
  }

  End Ended() const { return end_; }
  bool Over() const { return end_ != End::kNone; }
  int EndSeat() const { return endSeat_; }
  const std::string& Error() const { return error_; }
  int Seat() const { return seat_; }
  int Deals() const { return static_cast<int>(packets_.size()); }
  const std::vector<Packet>& FirstPackets() const { return packets_; }
  // Game points of seats 1+2 and of seats 3+4.
  std::array<int, 2> GamePoints() const { return {gamePoints_[0], gamePoints_[1]}; }
  // The game's score of seat 1 by this copy's count (after the last deal).
  int SeatOneScore() const { return ScoreFor(gamePoints_[0] - gamePoints_[1]); }
  bool GameOver() const { return phase_ == Phase::kGameOver; }
  const std::vector<std::pair<int, std::string>>& ChatHeard() const { return chat_; }
  int ChatSent() const { return chatSent_; }

 private:
  enum class Phase { kWaitDeck, kTrump, kPlay, kTrickDone, kDealOver, kNextDeal, kGameOver };

  static std::string Digit(int d) { return std::string(1, static_cast<char>('0' + d)); }
  // A message padded with "#" to 50 bytes, the 50th being the own seat.
  std::string Frame(std::string m) const {
    m.resize(49, '#');
    return m + Digit(seat_);
  }

  static int Strength(unsigned char rank) {
    switch (rank) {
      case '9': return 1;
      case 0xC2: return 2;
      case 0xC4: return 3;
      case 0xCA: return 4;
      case '1': return 5;
      case 0xD2: return 6;
      default: return 0;
    }
  }
  static int Points(unsigned char rank) {
    static constexpr int kPoints[7] = {0, 0, 2, 3, 4, 10, 11};
    return kPoints[Strength(rank)];
  }
  // The hand's suit order: trump last, colours alternating.
  int SuitRank(unsigned char suit) const {
    constexpr unsigned char H = 0xF7, D = 0xE1, C = 0xEA, S = 0xEF;
    std::array<unsigned char, 4> order{H, C, D, S};
    if (trump_ == C) order = {H, S, D, C};
    if (trump_ == D) order = {C, H, S, D};
    if (trump_ == H) order = {C, D, S, H};
    return static_cast<int>(std::find(order.begin(), order.end(), suit) - order.begin());
  }
  void Sort(std::vector<Card>& hand) const {
    std::sort(hand.begin(), hand.end(), [this](const Card& a, const Card& b) {
      return std::pair(SuitRank(a.suit), Strength(a.rank)) < std::pair(SuitRank(b.suit), Strength(b.rank));
    });
  }
  static int Team(int seat) { return seat <= 2 ? 0 : 1; }
  static int NextInPlay(int seat) {
    static constexpr int kNext[5] = {0, 3, 4, 2, 1};  // 1 -> 3 -> 2 -> 4 -> 1
    return kNext[seat];
  }
  static int ScoreFor(int d) {
    static constexpr int kScore[9] = {0, 200, 450, 700, 950, 1200, 1450, 1700, 2000};
    const int a = std::min(d < 0 ? -d : d, 8);
    return d < 0 ? -kScore[a] : kScore[a];
  }

  void Fail(std::string why) {
    if (end_ != End::kNone) return;
    end_ = End::kBroken;
    error_ = std::move(why);
  }

  void Deck(const std::string& m, std::string& out) {
    if (phase_ != Phase::kWaitDeck && phase_ != Phase::kNextDeal) return Fail("a deck during the deal");
    for (int p = 0; p < 24; ++p) {
      const Card c{static_cast<unsigned char>(m[1 + 2 * p]), static_cast<unsigned char>(m[2 + 2 * p])};
      const int strength = m[49 + p] - '0';
      const int points = (m[73 + 2 * p] - '0') * 10 + (m[74 + 2 * p] - '0');
      if (Strength(c.rank) == 0 || SuitRank(c.suit) == 4 || strength != Strength(c.rank) || points != Points(c.rank))
        return Fail("a deck card that is no card");
      deck_[static_cast<std::size_t>(p)] = c;
    }
    starter_ = deals_ == 0 ? 1 : NextInPlay(starter_);
    ++deals_;
    trump_ = '#';
    for (auto& h : hands_) h.clear();
    DealPacket(0);
    Packet first{};
    for (int s = 1; s <= 4; ++s)
      for (int k = 0; k < 3; ++k) first[static_cast<std::size_t>(s - 1)][static_cast<std::size_t>(k)] = hands_[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)];
    packets_.push_back(first);
    phase_ = Phase::kTrump;
    out += Frame("s" + std::string("gl ") + Digit(seat_));
    ++chatSent_;
  }
  // Positions 12*packet + 1.. in blocks of three, block k to seat 5 - k.
  void DealPacket(int packet) {
    for (int k = 1; k <= 4; ++k)
      for (int i = 0; i < 3; ++i)
        hands_[static_cast<std::size_t>(5 - k)].push_back(deck_[static_cast<std::size_t>(12 * packet + 3 * (k - 1) + i)]);
    for (int s = 1; s <= 4; ++s) Sort(hands_[static_cast<std::size_t>(s)]);
  }

  void Message(const std::string& m) {
    const int from = m[49] - '0';
    const std::string body = m.substr(0, m.find('#'));
    if (m[0] == 's') {
      chat_.emplace_back(from, m.substr(1, m.find('#', 1) - 1));
      return;
    }
    if (body == "e") {
      end_ = End::kEnded;
      return;
    }
    if (body.starts_with("abort")) {
      end_ = End::kLeft;
      endSeat_ = m[5] - '0';
      return;
    }
    if (body == "TOut") {
      end_ = End::kTimedOut;
      endSeat_ = from;
      return;
    }
    if (from == seat_ || from < 1 || from > 4) return Fail("a frame of seat " + Digit(from) + ": " + body);
    if (body == "hgo" + Digit(from)) {
      if (phase_ != Phase::kTrump || from != starter_ || trump_ == '#') return Fail("go out of turn");
      return SecondPacket();
    }
    if (body.size() == 4 && body[0] == 'h' && body[1] == 'k' && body[3] == '0' + from) {
      if (phase_ != Phase::kTrump || from != starter_ || trump_ != '#') return Fail("trump out of turn");
      trump_ = static_cast<unsigned char>(body[2]);
      return;
    }
    if (body.size() == 4 && body[0] == 'h' && body[1] == 'h' && body[3] == '0' + from) {
      if (phase_ != Phase::kPlay || from != toPlay_) return Fail("card out of turn");
      const int slot = body[2] - '0';
      if (slot < 1 || slot > static_cast<int>(hands_[static_cast<std::size_t>(from)].size()) || !Legal(from, slot))
        return Fail("a card that may not be played");
      return Play(from, slot);
    }
    if (body == "hoff" + Digit(from)) {
      if (phase_ != Phase::kTrickDone || from != leader_) return Fail("collect out of turn");
      return Collect();
    }
    if (body == "hofs" + Digit(from)) {
      if (phase_ != Phase::kDealOver || from != leader_) return Fail("deal scored out of turn");
      return ScoreDeal();
    }
    Fail("a frame that is none: " + body);
  }

  // Sends and takes the steps this copy's live button or hand allows.
  void Act(std::string& out) {
    for (int guard = 0; guard < 16 && end_ == End::kNone; ++guard) {
      if (phase_ == Phase::kTrump && starter_ == seat_) {
        if (trump_ == '#') {
          trump_ = hands_[static_cast<std::size_t>(seat_)][0].suit;
          out += Frame(std::string("hk") + static_cast<char>(trump_) + Digit(seat_));
        }
        out += Frame("hgo" + Digit(seat_));
        SecondPacket();
      } else if (phase_ == Phase::kPlay && toPlay_ == seat_) {
        int slot = 1;
        while (!Legal(seat_, slot)) ++slot;
        out += Frame("hh" + Digit(slot) + Digit(seat_));
        Play(seat_, slot);
      } else if (phase_ == Phase::kTrickDone && leader_ == seat_) {
        out += Frame("hoff" + Digit(seat_));
        Collect();
      } else if (phase_ == Phase::kDealOver && leader_ == seat_) {
        out += Frame("hofs" + Digit(seat_));
        ScoreDeal();
      } else if (phase_ == Phase::kNextDeal && seat_ == 1 && !askedNext_) {
        askedNext_ = true;
        out += Frame("bnext");
      } else if (phase_ == Phase::kGameOver && seat_ == 1 && !reported_) {
        reported_ = true;
        const int score = SeatOneScore();
        std::string o = "o";
        for (int v : {score, score, -score, -score}) {
          std::string f = std::to_string(v);
          o += std::string(7 - f.size(), ' ') + f;
        }
        out += Frame(o);
      } else {
        return;
      }
    }
  }

  void SecondPacket() {
    DealPacket(1);
    teamPoints_ = {0, 0};
    pending_ = {0, 0};
    trick_.clear();
    toPlay_ = leader_ = starter_;
    askedNext_ = false;
    phase_ = Phase::kPlay;
  }

  // Follow suit; else trump; else anything.
  bool Legal(int seat, int slot) const {
    const auto& hand = hands_[static_cast<std::size_t>(seat)];
    if (slot < 1 || slot > static_cast<int>(hand.size())) return false;
    if (trick_.empty()) return true;
    const unsigned char led = trick_[0].second.suit;
    const unsigned char suit = hand[static_cast<std::size_t>(slot - 1)].suit;
    const auto holds = [&](unsigned char s) {
      return std::any_of(hand.begin(), hand.end(), [s](const Card& c) { return c.suit == s; });
    };
    if (suit == led) return true;
    if (suit == trump_) return !holds(led);
    return !holds(led) && !holds(trump_);
  }

  void Play(int seat, int slot) {
    auto& hand = hands_[static_cast<std::size_t>(seat)];
    const Card c = hand[static_cast<std::size_t>(slot - 1)];
    if (trick_.empty() && (c.rank == 0xCA || c.rank == 0xC4)) {
      const unsigned char other = c.rank == 0xCA ? 0xC4 : 0xCA;
      if (std::find(hand.begin(), hand.end(), Card{other, c.suit}) != hand.end()) {
        const int value = c.suit == trump_ ? 40 : 20;
        int& points = teamPoints_[static_cast<std::size_t>(Team(seat))];
        if (points != 0)
          points += value;
        else
          pending_[static_cast<std::size_t>(Team(seat))] = value;
      }
    }
    hand.erase(hand.begin() + slot - 1);
    if (trick_.empty()) leader_ = seat;
    trick_.emplace_back(seat, c);
    toPlay_ = NextInPlay(seat);
    const bool reached66 = std::max(teamPoints_[0], teamPoints_[1]) >= 66;
    if (trick_.size() == 4 || reached66) EndTrick(reached66);
  }

  void EndTrick(bool reached66) {
    phase_ = Phase::kTrickDone;
    if (!reached66) {
      const unsigned char led = trick_[0].second.suit;
      std::size_t best = 0;
      for (std::size_t i = 1; i < trick_.size(); ++i) {
        const Card& c = trick_[i].second;
        const Card& b = trick_[best].second;
        const int ck = c.suit == trump_ ? 20 + Strength(c.rank) : c.suit == led ? 10 + Strength(c.rank) : 0;
        const int bk = b.suit == trump_ ? 20 + Strength(b.rank) : b.suit == led ? 10 + Strength(b.rank) : 0;
        if (ck > bk) best = i;
      }
      leader_ = trick_[best].first;
      int points = 0;
      for (const auto& [s, c] : trick_) points += Points(c.rank);
      teamPoints_[static_cast<std::size_t>(Team(leader_))] += points;
      for (int t = 0; t < 2; ++t)
        if (teamPoints_[static_cast<std::size_t>(t)] != 0 && pending_[static_cast<std::size_t>(t)] != 0) {
          teamPoints_[static_cast<std::size_t>(t)] += pending_[static_cast<std::size_t>(t)];
          pending_[static_cast<std::size_t>(t)] = 0;
        }
    }
    const bool empty = std::all_of(hands_.begin() + 1, hands_.end(), [](const auto& h) { return h.empty(); });
    if (std::max(teamPoints_[0], teamPoints_[1]) >= 66 || empty) {
      phase_ = Phase::kDealOver;
      const int loser = 1 - Team(leader_);
      const int lost = teamPoints_[static_cast<std::size_t>(loser)];
      dealPoints_ = lost == 0 ? 3 : lost < 33 ? 2 : 1;
    }
  }

  void Collect() {
    trick_.clear();
    toPlay_ = leader_;
    phase_ = Phase::kPlay;
  }

  void ScoreDeal() {
    int& gp = gamePoints_[static_cast<std::size_t>(Team(leader_))];
    gp = std::min(gp + dealPoints_, 8);
    phase_ = gamePoints_[0] < 8 && gamePoints_[1] < 8 ? Phase::kNextDeal : Phase::kGameOver;
  }

  int seat_;
  std::string in_;
  End end_ = End::kNone;
  int endSeat_ = 0;
  std::string error_;
  Phase phase_ = Phase::kWaitDeck;
  std::array<Card, 24> deck_{};
  std::array<std::vector<Card>, 5> hands_;  // by absolute seat 1..4
  std::vector<Packet> packets_;
  std::vector<std::pair<int, Card>> trick_;  // seat and card, in the order played
  unsigned char trump_ = '#';
  int deals_ = 0;
  int starter_ = 0;
  int toPlay_ = 0;
  int leader_ = 0;  // the trick's leader, then its winner
  std::array<int, 2> teamPoints_{};
  std::array<int, 2> pending_{};
  std::array<int, 2> gamePoints_{};
  int dealPoints_ = 0;
  bool askedNext_ = false;
  bool reported_ = false;
  std::vector<std::pair<int, std::string>> chat_;
  int chatSent_ = 0;
};

}  // namespace belvane::rulebook
