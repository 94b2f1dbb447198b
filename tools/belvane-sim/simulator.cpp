// The all-computer game driver and its JSON Lines trace writer.
#include "simulator.h"

#include "ai/seat_view.h"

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

void AppendCard(TraceText& out, TCardCode c) {
  const int b = bits::BitOf(c);
  if (b < 0)
    out.Put("null");
  else
    out.Put(std::string_view(kNames.quoted[static_cast<std::size_t>(b)].data(), 6));
}

void AppendField(TraceText& out, std::string_view key, std::int64_t v) {
  out.Put('"');
  out.Put(key);
  out.Put("\":");
  out.Int(v);
}

void AppendSeparator(TraceText& out) {
  if (!out.Empty()) out.Put(',');
}

}  // namespace

Simulator::Simulator(std::uint32_t seed, bool shortGame, std::FILE* trace)
    : engine_(st_), seeds_(seed), shortGame_(shortGame), trace_(trace) {
  engine_.SetObserver(this);
  engine_.SetRecordSource(this);
  engine_.SetChooser(&player_);
  engine_.SetSeat4Computer(true);
  engine_.SetSeedSource([this] { return seeds_.Next(); });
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
    plays_.Clear();
    marriages_.Clear();
    tricks_.Clear();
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
  handCount_ = st_.HandCount[seat];
  for (int k = 1; k <= handCount_; ++k) hand_[static_cast<std::size_t>(k)] = st_.HandCards[seat][k];
}

void Simulator::TracePlayAfter() {
  const int pos = st_.TrickPos - 1;
  const int seat = SeatAtTrickPos(st_.TableLeader, pos);
  const TCardCode card = st_.TrickCards[pos];
  AppendSeparator(plays_);
  plays_.Put('{');
  AppendField(plays_, "seat", seat);
  plays_.Put(',');
  AppendField(plays_, "pos", pos);
  plays_.Put(',');
  AppendField(plays_, "slot", lastSlot_);
  plays_.Put(",\"card\":");
  AppendCard(plays_, card);
  plays_.Put(",\"hand\":[");
  for (int k = 1; k <= handCount_; ++k) {
    if (k > 1) plays_.Put(',');
    AppendCard(plays_, hand_[static_cast<std::size_t>(k)]);
  }
  plays_.Put("]}");
  if (pos == 1 && st_.LastMarriage != 0) {
    AppendSeparator(marriages_);
    marriages_.Put('{');
    AppendField(marriages_, "seat", seat);
    marriages_.Put(",\"card\":");
    AppendCard(marriages_, card);
    marriages_.Put(',');
    AppendField(marriages_, "value", st_.LastMarriage == 2 ? 40 : 20);
    marriages_.Put('}');
  }
}

void Simulator::TraceTrick() {
  AppendSeparator(tricks_);
  tricks_.Put('{');
  AppendField(tricks_, "leader", st_.TableLeader);
  tricks_.Put(",\"cards\":[");
  int points = 0;
  for (int p = 1; p <= 4; ++p) {
    if (p > 1) tricks_.Put(',');
    AppendCard(tricks_, st_.TrickCards[p]);
    points += st_.TrickPoints[p];
  }
  tricks_.Put("],");
  AppendField(tricks_, "winner", st_.TrickLeader);
  tricks_.Put(',');
  AppendField(tricks_, "points", points);
  tricks_.Put('}');
}

void Simulator::WriteDealRecord() {
  TraceText& l = line_;
  l.Clear();
  l.Put("{\"type\":\"deal\",");
  AppendField(l, "game", gameIndex_);
  l.Put(',');
  AppendField(l, "deal", st_.DealNumber);
  l.Put(',');
  AppendField(l, "seed", engine_.LastShuffleSeed());
  l.Put(',');
  AppendField(l, "starter", st_.DealStarter);
  l.Put(st_.ShortGame ? std::string_view(",\"short\":true") : std::string_view(",\"short\":false"));
  l.Put(",\"deck\":[");
  for (int p = 1; p <= 24; ++p) {
    if (p > 1) l.Put(',');
    AppendCard(l, st_.Deck[p]);
  }
  l.Put("],\"trump\":\"");
  l.Put(SuitPrefix(st_.TrumpSuit));
  l.Put("\",\"plays\":[");
  l.Put(plays_.View());
  l.Put("],\"marriages\":[");
  l.Put(marriages_.View());
  l.Put("],\"tricks\":[");
  l.Put(tricks_.View());
  l.Put("],\"team_points\":[");
  l.Int(st_.TeamPoints[1]);
  l.Put(',');
  l.Int(st_.TeamPoints[2]);
  l.Put("],");
  AppendField(l, "winner", 3 - st_.DealLoser);
  l.Put(',');
  AppendField(l, "deal_game_points", st_.DealGamePoints);
  l.Put(",\"game_points\":[");
  l.Int(st_.GamePoints[1]);
  l.Put(',');
  l.Int(st_.GamePoints[2]);
  l.Put("]}\n");
  std::fwrite(l.View().data(), 1, l.View().size(), trace_);
}

void Simulator::WriteGameRecord() {
  TraceText& l = line_;
  l.Clear();
  l.Put("{\"type\":\"game\",");
  AppendField(l, "game", gameIndex_);
  l.Put(",\"game_points\":[");
  l.Int(st_.GamePoints[1]);
  l.Put(',');
  l.Int(st_.GamePoints[2]);
  l.Put("],");
  AppendField(l, "game_score", st_.GameScore);
  l.Put(',');
  AppendField(l, "deals", st_.DealNumber);
  l.Put("}\n");
  std::fwrite(l.View().data(), 1, l.View().size(), trace_);
}

}  // namespace belvane::sim
