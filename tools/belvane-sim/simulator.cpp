// The all-computer game driver and its JSON Lines trace writer.
#include "simulator.h"

#include <array>
#include <charconv>
#include <string_view>

namespace belvane::sim {

namespace {

// Quoted picture names by CardBit, built once: no string work per card on the hot path.
struct CardNames {
  std::array<std::array<char, 6>, 24> quoted{};
  CardNames() {
    for (int b = 0; b < 24; ++b) {
      const std::string name = CardPictureName(MakeCard(b % 6 + 1, kSuits[static_cast<std::size_t>(b / 6)]));
      quoted[static_cast<std::size_t>(b)] = {'"', name[0], name[1], name[2], name[3], '"'};
    }
  }
};
const CardNames kNames;

void AppendCard(std::string& out, TCardCode c) {
  const int b = CardBit(c);
  if (b < 0) {
    out += "null";
    return;
  }
  out.append(kNames.quoted[static_cast<std::size_t>(b)].data(), 6);
}

void AppendInt(std::string& out, std::int64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void AppendField(std::string& out, std::string_view key, std::int64_t v) {
  out += '"';
  out += key;
  out += "\":";
  AppendInt(out, v);
}

void AppendSeparator(std::string& out) {
  if (!out.empty()) out += ',';
}

}  // namespace

Simulator::Simulator(std::uint32_t seed, bool shortGame, std::FILE* trace)
    : engine_(st_), seeds_(seed), shortGame_(shortGame), trace_(trace) {
  engine_.SetObserver(this);
  engine_.SetRecordSource(this);
  engine_.SetChooser(&player_);
  engine_.SetSeat4Computer(true);
  engine_.SetSeedSource([this] { return seeds_.Next(); });
  if (trace_) {
    plays_.reserve(4096);
    tricks_.reserve(1024);
    line_.reserve(8192);
  }
}

void Simulator::CardPlayed(int, int slot, int, TCardCode) { lastSlot_ = slot; }

void Simulator::Refused(Refusal) { ++totals_.refusals; }

bool Simulator::ReadPlayerRecord(int, bool, PlayerRecord& out) {
  out.name = "Sim";
  out.gamesPlayed = static_cast<std::int32_t>(gameIndex_ - 1);
  out.score = 0;
  out.rating = 0.0;
  return true;
}

bool Simulator::PlayDeal() {
  if (!inGame_) {
    ++gameIndex_;
    st_.GameMode = 1;
    st_.ShortGame = shortGame_;
    if (!engine_.StartDeal(false, 2)) return false;
    inGame_ = true;
  } else if (st_.Phase != phase::kNextDeal || !engine_.MainButtonClick()) {
    return false;
  }
  if (trace_) {
    plays_.clear();
    marriages_.clear();
    tricks_.clear();
  }
  // Trump is chosen with the first packet; "OK" deals the second, "To Begin" starts play.
  if (!engine_.MainButtonClick() || !engine_.MainButtonClick()) return false;
  for (;;) {
    if (st_.Phase == phase::kPlay) {
      if (trace_) TracePlayBefore();
      if (!engine_.Tick()) return false;
      if (trace_) {
        TracePlayAfter();
        if (st_.TrickPos == 5) TraceTrick();
      }
    } else if (st_.Phase == phase::kTrickDone) {
      if (!engine_.MainButtonClick()) return false;
    } else if (st_.Phase == phase::kDealOver) {
      if (!engine_.MainButtonClick()) return false;
      break;
    } else {
      return false;
    }
  }
  totals_.ruleFallbacks = player_.Fallbacks();
  ++totals_.deals;
  if (trace_) WriteDealRecord();
  if (st_.Phase == phase::kGameOver) {
    if (!engine_.MainButtonClick()) return false;
    inGame_ = false;
    ++totals_.games;
    ++totals_.gamesWon[st_.GamePoints[1] >= st_.GameTarget ? 1 : 2];
    totals_.gameScoreSum += st_.GameScore;
    if (trace_) WriteGameRecord();
  }
  return true;
}

bool Simulator::PlayGame() {
  do {
    if (!PlayDeal()) return false;
  } while (inGame_);
  return true;
}

void Simulator::TracePlayBefore() {
  const int seat = st_.SeatToPlay;
  hand_.clear();
  hand_ += '[';
  for (int k = 1; k <= st_.HandCount[seat]; ++k) {
    if (k > 1) hand_ += ',';
    AppendCard(hand_, st_.HandCards[seat][k]);
  }
  hand_ += ']';
}

void Simulator::TracePlayAfter() {
  const int pos = st_.TrickPos - 1;
  const int seat = SeatAtTrickPos(st_.TableLeader, pos);
  const TCardCode card = st_.TrickCards[pos];
  AppendSeparator(plays_);
  plays_ += '{';
  AppendField(plays_, "seat", seat);
  plays_ += ',';
  AppendField(plays_, "pos", pos);
  plays_ += ',';
  AppendField(plays_, "slot", lastSlot_);
  plays_ += ",\"card\":";
  AppendCard(plays_, card);
  plays_ += ",\"hand\":";
  plays_ += hand_;
  plays_ += '}';
  if (pos == 1 && st_.LastMarriage != 0) {
    AppendSeparator(marriages_);
    marriages_ += '{';
    AppendField(marriages_, "seat", seat);
    marriages_ += ",\"card\":";
    AppendCard(marriages_, card);
    marriages_ += ',';
    AppendField(marriages_, "value", st_.LastMarriage == 2 ? 40 : 20);
    marriages_ += '}';
  }
}

void Simulator::TraceTrick() {
  AppendSeparator(tricks_);
  tricks_ += '{';
  AppendField(tricks_, "leader", st_.TableLeader);
  tricks_ += ",\"cards\":[";
  int points = 0;
  for (int p = 1; p <= 4; ++p) {
    if (p > 1) tricks_ += ',';
    AppendCard(tricks_, st_.TrickCards[p]);
    points += st_.TrickPoints[p];
  }
  tricks_ += "],";
  AppendField(tricks_, "winner", st_.TrickLeader);
  tricks_ += ',';
  AppendField(tricks_, "points", points);
  tricks_ += '}';
}

void Simulator::WriteDealRecord() {
  std::string& l = line_;
  l.clear();
  l += "{\"type\":\"deal\",";
  AppendField(l, "game", gameIndex_);
  l += ',';
  AppendField(l, "deal", st_.DealNumber);
  l += ',';
  AppendField(l, "seed", engine_.LastShuffleSeed());
  l += ',';
  AppendField(l, "starter", st_.DealStarter);
  l += st_.ShortGame ? ",\"short\":true" : ",\"short\":false";
  l += ",\"deck\":[";
  for (int p = 1; p <= 24; ++p) {
    if (p > 1) l += ',';
    AppendCard(l, st_.Deck[p]);
  }
  l += "],\"trump\":\"";
  l += SuitPrefix(st_.TrumpSuit);
  l += "\",\"plays\":[";
  l += plays_;
  l += "],\"marriages\":[";
  l += marriages_;
  l += "],\"tricks\":[";
  l += tricks_;
  l += "],\"team_points\":[";
  AppendInt(l, st_.TeamPoints[1]);
  l += ',';
  AppendInt(l, st_.TeamPoints[2]);
  l += "],";
  AppendField(l, "winner", 3 - st_.DealLoser);
  l += ',';
  AppendField(l, "deal_game_points", st_.DealGamePoints);
  l += ",\"game_points\":[";
  AppendInt(l, st_.GamePoints[1]);
  l += ',';
  AppendInt(l, st_.GamePoints[2]);
  l += "]}\n";
  std::fwrite(l.data(), 1, l.size(), trace_);
}

void Simulator::WriteGameRecord() {
  std::string& l = line_;
  l.clear();
  l += "{\"type\":\"game\",";
  AppendField(l, "game", gameIndex_);
  l += ",\"game_points\":[";
  AppendInt(l, st_.GamePoints[1]);
  l += ',';
  AppendInt(l, st_.GamePoints[2]);
  l += "],";
  AppendField(l, "game_score", st_.GameScore);
  l += ',';
  AppendField(l, "deals", st_.DealNumber);
  l += "}\n";
  std::fwrite(l.data(), 1, l.size(), trace_);
}

}  // namespace belvane::sim
