// The trace writer: JSON Lines built in fixed buffers from the observed table state.
#include "trace/trace_recorder.h"

#include <string>

namespace belvane::trace {

namespace {

// Quoted picture names by CardBit, built once: no string work per card on the hot path.
struct CardNames {
  // Each of the 24 entries holds six characters with no terminator: a quote, the first four
  // characters of the card's picture name and a closing quote, so AppendCard can copy it as one
  // fixed-length view.
  std::array<std::array<char, 6>, 24> quoted{};
  CardNames() {
    for (int b = 0; b < 24; ++b) {
      // Bit b maps to MakeCard(b % 6 + 1, kSuits[b / 6]); for example, b = 7 gives first argument
      // 2 with kSuits[1], so six bits run through each suit in turn.
      const std::string name = CardPictureName(MakeCard(b % 6 + 1, kSuits[static_cast<std::size_t>(b / 6)]));
      quoted[static_cast<std::size_t>(b)] = {'"', name[0], name[1], name[2], name[3], '"'};
    }
  }
};
const CardNames kNames;

void AppendCard(TraceText& out, TCardCode c) {
  // A code with a negative CardBit has no entry in the table and is written as JSON null.
  const int b = CardBit(c);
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

// Only a buffer that already holds an entry gets a comma, so each list's first object has none;
// WriteDealRecord adds the surrounding brackets.
void AppendSeparator(TraceText& out) {
  if (!out.Empty()) out.Put(',');
}

}  // namespace

// The per-deal buffers are emptied here so each deal record carries only that deal's plays,
// marriages and tricks.
void TraceRecorder::DealStarted() {
  plays_.Clear();
  marriages_.Clear();
  tricks_.Clear();
  ForwardingObserver::DealStarted();
}

void TraceRecorder::CardPlayed(int seat, int slot, int trickPos, TCardCode card) {
  // Seats outside 1..4 are not recorded, but the hook is still passed on below.
  if (out_ && seat >= 1 && seat <= 4) {
    AppendSeparator(plays_);
    plays_.Put('{');
    AppendField(plays_, "seat", seat);
    plays_.Put(',');
    AppendField(plays_, "pos", trickPos);
    plays_.Put(',');
    AppendField(plays_, "slot", slot);
    plays_.Put(",\"card\":");
    AppendCard(plays_, card);
    // The hand has closed up already: the card goes back in at its slot.
    plays_.Put(",\"hand\":[");
    const auto& hand = st_.HandCards[static_cast<std::size_t>(seat)];
    // The hand already holds one card fewer, so one slot is added back. Example: slot 2 played and
    // HandCount now 2 gives k=1 → hand[1], k=2 → the played card, k=3 → hand[2].
    const int count = st_.HandCount[static_cast<std::size_t>(seat)] + 1;
    for (int k = 1; k <= count; ++k) {
      if (k > 1) plays_.Put(',');
      AppendCard(plays_, k < slot ? hand[static_cast<std::size_t>(k)]
                         : k == slot ? card
                                     : hand[static_cast<std::size_t>(k - 1)]);
    }
    plays_.Put("]}");
  }
  ForwardingObserver::CardPlayed(seat, slot, trickPos, card);
}

void TraceRecorder::MarriageAnnounced(int seat, TCardCode card, int value) {
  if (out_) {
    AppendSeparator(marriages_);
    marriages_.Put('{');
    AppendField(marriages_, "seat", seat);
    marriages_.Put(",\"card\":");
    AppendCard(marriages_, card);
    marriages_.Put(',');
    AppendField(marriages_, "value", value);
    marriages_.Put('}');
  }
  ForwardingObserver::MarriageAnnounced(seat, card, value);
}

void TraceRecorder::TrickWon(int winner, int points) {
  if (out_) {
    AppendSeparator(tricks_);
    tricks_.Put('{');
    // The leader is read from the state as it stands when the trick is reported.
    AppendField(tricks_, "leader", st_.TableLeader);
    tricks_.Put(",\"cards\":[");
    for (int p = 1; p <= 4; ++p) {
      if (p > 1) tricks_.Put(',');
      AppendCard(tricks_, st_.TrickCards[static_cast<std::size_t>(p)]);
    }
    tricks_.Put("],");
    AppendField(tricks_, "winner", winner);
    tricks_.Put(',');
    AppendField(tricks_, "points", points);
    tricks_.Put('}');
  }
  ForwardingObserver::TrickWon(winner, points);
}

void TraceRecorder::DealScored() {
  if (out_) WriteDealRecord();
  ForwardingObserver::DealScored();
}

void TraceRecorder::GameOver() {
  if (out_) WriteGameRecord();
  // The game counter advances even without an output file, so Game() counts games either way.
  ++game_;
  ForwardingObserver::GameOver();
}

void TraceRecorder::WriteDealRecord() {
  TraceText& l = line_;
  l.Clear();
  l.Put("{\"type\":\"deal\",");
  AppendField(l, "game", game_);
  l.Put(',');
  AppendField(l, "deal", st_.DealNumber);
  if (shuffler_) {
    l.Put(',');
    AppendField(l, "seed", shuffler_->LastShuffleSeed());
  } else {
    l.Put(",\"seed\":null");
  }
  l.Put(',');
  AppendField(l, "starter", st_.DealStarter);
  l.Put(st_.ShortGame ? std::string_view(",\"short\":true") : std::string_view(",\"short\":false"));
  l.Put(",\"deck\":[");
  for (int p = 1; p <= 24; ++p) {
    if (p > 1) l.Put(',');
    AppendCard(l, st_.Deck[static_cast<std::size_t>(p)]);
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
  // Teams are numbered 1 and 2, so 3 − loser names the other team: loser 1 writes winner 2.
  AppendField(l, "winner", 3 - st_.DealLoser);
  l.Put(',');
  AppendField(l, "deal_game_points", st_.DealGamePoints);
  l.Put(",\"game_points\":[");
  l.Int(st_.GamePoints[1]);
  l.Put(',');
  l.Int(st_.GamePoints[2]);
  l.Put("]}\n");
  Emit();
}

void TraceRecorder::WriteGameRecord() {
  TraceText& l = line_;
  l.Clear();
  l.Put("{\"type\":\"game\",");
  AppendField(l, "game", game_);
  l.Put(",\"game_points\":[");
  l.Int(st_.GamePoints[1]);
  l.Put(',');
  l.Int(st_.GamePoints[2]);
  l.Put("],");
  AppendField(l, "game_score", st_.GameScore);
  l.Put(',');
  AppendField(l, "deals", st_.DealNumber);
  l.Put("}\n");
  Emit();
}

void TraceRecorder::Emit() {
  const std::string_view v = line_.View();
  // A short write only clears writesOk_; it is not retried, and later records are still attempted.
  if (std::fwrite(v.data(), 1, v.size(), out_) != v.size()) writesOk_ = false;
}

}  // namespace belvane::trace
