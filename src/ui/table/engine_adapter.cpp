// The engine's observer on the table: snapshots now, steps later.
#include "ui/table/engine_adapter.h"

#include <algorithm>
#include <cmath>

#include "app/words.h"
#include "ui/table/presentation_queue.h"
#include "ui/table/table_sounds.h"
#include "ui/table/table_widget.h"

namespace belvane {

namespace {
// This is a pause after the trick's cards fly off. It is queued as its own step and lasts 0 ms
// when nothing is animated.
constexpr int kAfterTrickFlightMs = 200;

// Copies the seat's cards at report time. It reads 1-based slots up to the hand count, never past
// kHandSlots, and skips slots that hold no card.
std::vector<TCardCode> HandSnapshot(const TTableState& st, int seat) {
  std::vector<TCardCode> cards;
  const auto& h = st.HandCards[static_cast<std::size_t>(seat)];
  for (int k = 1; k <= st.HandCount[static_cast<std::size_t>(seat)] && k <= kHandSlots; ++k)
    if (IsCard(h[static_cast<std::size_t>(k)])) cards.push_back(h[static_cast<std::size_t>(k)]);
  return cards;
}

// Keep leaves the shown value alone, Clear empties it, and Number replaces it.
void ApplyBoardValue(std::optional<int>& target, const BoardValue& v) {
  switch (v.kind) {
    case BoardValue::Kind::Keep: break;
    case BoardValue::Kind::Clear: target.reset(); break;
    case BoardValue::Kind::Number: target = v.value; break;
  }
}
}  // namespace

double FlightMsPerPixel(int speed) {
  // 1: 2 ms a pixel, 2: 1 ms, 3: 1 ms every second pixel, 4: every third, 5 and 6: as fast
  // as frames allow, 6 the faster.
  static constexpr std::array<double, 7> kMs{1.0 / 3, 2.0, 1.0, 0.5, 1.0 / 3, 0.12, 0.04};
  // A speed outside 1 to 6 uses entry 0, which is the same rate as speed 4. For example, a
  // 300-pixel flight at speed 2 takes 300 ms.
  return kMs[static_cast<std::size_t>(speed >= 1 && speed <= 6 ? speed : 0)];
}

EngineAdapter::EngineAdapter(const TTableState& st, const Settings& settings, TableWidget& table,
                             PresentationQueue& queue, TableSounds& sounds, QObject* parent)
    : QObject(parent), st_(st), settings_(settings), table_(table), queue_(queue), sounds_(sounds) {}

// Cards fly only when the setting is on and the queue is not running its steps instantly;
// otherwise they land at once.
bool EngineAdapter::Animated() const { return settings_.FlyCards && !queue_.Instant(); }

int EngineAdapter::FlightMs(QPoint from, QPoint to) const {
  // The longer axis sets the distance. From (0, 0) to (300, 100) is 300 pixels, which takes 300 ms
  // at speed 2 and 100 ms at speed 4.
  const int pixels = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
  return static_cast<int>(std::lround(pixels * FlightMsPerPixel(settings_.GameSpeed)));
}

int EngineAdapter::PlayNow(const QString& name, bool optional) {
  // With sound off nothing plays and the caller waits 0 ms.
  if (!settings_.SoundOn) return 0;
  return sounds_.Play(name, optional);
}

int EngineAdapter::PlayWaveNow(const QString& key, const QByteArray& wave) {
  if (!settings_.SoundOn) return 0;
  return sounds_.PlayWave(key, wave);
}

void EngineAdapter::TableCleared() {
  // Resets every hand, the trick and every plate in the view, and takes the table out of its
  // waiting state.
  queue_.Push([this] {
    TableView& v = table_.View();
    v.shown = true;
    v.waiting = false;
    for (auto& h : v.hands) h = ViewHand{};
    v.trick.fill(kEmptyCard);
    for (auto& p : v.plates) p = ViewPlate{};
    table_.ViewChanged();
    return 0;
  });
}

void EngineAdapter::MenuItems(bool generalCount, bool exitToMenu, bool changeName) {
  // The signal is emitted from inside the step, so menu changes keep their place among the other
  // steps.
  queue_.Push([=, this] {
    emit menuItemsChanged(generalCount, exitToMenu, changeName);
    return 0;
  });
}

void EngineAdapter::HandDrawn(int seat, bool faceUp) {
  if (seat < 1 || seat > 4) return;
  // The local seat 4 is always face up; the other seats are face up only when faceUp is set.
  ViewHand hand{HandSnapshot(st_, seat), faceUp || seat == 4};
  queue_.Push([this, seat, hand = std::move(hand)] {
    table_.View().hands[static_cast<std::size_t>(seat)] = hand;
    table_.ViewChanged();
    return 0;
  });
}

void EngineAdapter::NamePlates() {
  std::array<QString, 5> names;
  // The names are copied now because the step runs later, when the state may have moved on.
  for (int seat = 1; seat <= 4; ++seat)
    names[static_cast<std::size_t>(seat)] = QString::fromStdString(st_.SeatNames[static_cast<std::size_t>(seat)]);
  queue_.Push([this, names] {
    for (int seat = 1; seat <= 4; ++seat)
      table_.View().plates[static_cast<std::size_t>(seat)] = ViewPlate{names[static_cast<std::size_t>(seat)], 'y'};
    table_.ViewChanged();
    return 0;
  });
}

void EngineAdapter::SpeechPlate(int seat, const PlateText& text) {
  if (seat < 1 || seat > 4) return;
  ViewPlate plate;
  // An empty text puts the seat's name back on the plate.
  if (text.count == 0) {
    plate = ViewPlate{QString::fromStdString(st_.SeatNames[static_cast<std::size_t>(seat)]), 'y'};
  } else {
    QString joined;
    // At most two parts are joined, with the text's separator between them.
    for (int i = 0; i < text.count && i < 2; ++i) {
      if (i > 0) joined += QString::fromUtf8(text.separator.data(), static_cast<qsizetype>(text.separator.size()));
      joined += QString::fromStdString(Text(text.parts[static_cast<std::size_t>(i)]));
    }
    // Announcements take the 'b' style; every other speech takes the 'y' style of a plain name
    // plate.
    plate = ViewPlate{joined, text.announcement ? QChar('b') : QChar('y')};
  }
  queue_.Push([this, seat, plate] {
    table_.View().plates[static_cast<std::size_t>(seat)] = plate;
    table_.ViewChanged();
    return 0;
  });
}

void EngineAdapter::ScoreBoard(const ScoreBoardUpdate& u) {
  if (u.team < 1 || u.team > 2) return;
  // The team's pending marriage is read at report time, not when the step runs.
  const int pending = st_.PendingMarriage[static_cast<std::size_t>(u.team)];
  queue_.Push([this, u, pending] {
    ViewBoard& b = table_.View().boards[static_cast<std::size_t>(u.team)];
    ApplyBoardValue(b.gamePoints, u.gamePoints);
    ApplyBoardValue(b.justWon, u.justWon);
    // Only a change to the card points resets the tone. Game-score display wins. Otherwise, if a
    // number arrives while a marriage is pending, the pending value is shown in place of the
    // reported one.
    if (u.cardPoints.kind != BoardValue::Kind::Keep) {
      ApplyBoardValue(b.cardPoints, u.cardPoints);
      b.tone = ViewBoard::Tone::Points;
      if (u.cardPointsAsGameScore) {
        b.tone = ViewBoard::Tone::GameScore;
      } else if (u.cardPoints.kind == BoardValue::Kind::Number && pending != 0) {
        b.cardPoints = pending;  // a pending marriage shows in green until the team scores
        b.tone = ViewBoard::Tone::Pending;
      }
    }
    // The highlight is replaced on every update, whatever else was kept.
    b.highlight = u.highlight;
    table_.ViewChanged();
    return 0;
  });
}

void EngineAdapter::GamePanel() {
  // The deal number and the trump are copied now rather than read when the step runs.
  const int deal = st_.DealNumber;
  const std::uint8_t trump = st_.TrumpSuit;
  queue_.Push([this, deal, trump] {
    table_.View().dealNumber = deal;
    table_.View().trump = trump;
    table_.ViewChanged();
    return 0;
  });
}

void EngineAdapter::MainButton(Msg caption, bool visible, bool enabled) {
  queue_.Push([=, this] {
    TableView& v = table_.View();
    v.mainCaption = caption;
    v.mainVisible = visible;
    v.mainEnabled = enabled;
    table_.ViewChanged();
    return 0;
  });
}

void EngineAdapter::SecondButton(bool visible, bool enabled) {
  queue_.Push([=, this] {
    table_.View().secondVisible = visible;
    table_.View().secondEnabled = enabled;
    table_.ViewChanged();
    return 0;
  });
}

void EngineAdapter::PlayTimer(int periodMs, bool running) {
  queue_.Push([=, this] {
    emit playTimerChanged(periodMs, running);
    return 0;
  });
}

void EngineAdapter::PlaySound(Sound s, bool wait) {
  const QString name = QString::fromUtf8(SoundName(s).data(), static_cast<qsizetype>(SoundName(s).size()));
  queue_.Push([this, name, wait] {
    const int ms = PlayNow(name);
    // With `wait`, the step returns the sound's length so the queue waits for it; otherwise the
    // next step follows at once.
    return wait ? ms : 0;
  });
}

void EngineAdapter::CardPlayed(int seat, int slot, int /*trickPos*/, TCardCode card) {
  if (seat < 1 || seat > 4) return;
  queue_.Push([this, seat, slot, card] {
    auto land = [this, seat, card] {
      table_.View().trick[static_cast<std::size_t>(seat)] = card;
      table_.ViewChanged();
    };
    // Without animation the card lands at once and the queue goes on.
    if (!Animated()) {
      land();
      return 0;
    }
    const TableLayout& L = table_.Layout();
    const QRect& hand = L.hand[static_cast<std::size_t>(seat)];
    QPoint from;
    if (seat == 4) {
      // The card's own place in the hand as it was before the hand closed up.
      const int before = static_cast<int>(table_.View().hands[4].cards.size()) + 1;
      from = L.HandCardPos(4, std::clamp(slot, 1, before), before);
    } else {
      // Cards from the other seats start centred along the top edge of their hand area.
      from = QPoint(hand.left() + (hand.width() - L.card.width()) / 2, hand.top());
    }
    const QPoint to = L.trick[static_cast<std::size_t>(seat)];
    // The card lands only when the flight ends. The callback then resumes the queue, which kHold
    // keeps waiting until that point.
    table_.StartFlights({ViewFlight{card, true, from, to}}, FlightMs(from, to), [this, land] {
      land();
      queue_.Resume();
    });
    return PresentationQueue::kHold;
  });
}

void EngineAdapter::TrickCollected(int winner) {
  queue_.Push([this, winner] {
    TableView& v = table_.View();
    std::vector<ViewFlight> flights;
    const TableLayout& L = table_.Layout();
    // Every card flies to the winner's exit point, and the whole flight lasts as long as the
    // longest single flight.
    const QPoint exit = L.TrickExit(winner);
    int ms = 0;
    for (int seat = 1; seat <= 4; ++seat) {
      const TCardCode c = v.trick[static_cast<std::size_t>(seat)];
      if (!IsCard(c)) continue;
      const QPoint from = L.trick[static_cast<std::size_t>(seat)];
      flights.push_back(ViewFlight{c, true, from, exit});
      ms = std::max(ms, FlightMs(from, exit));
    }
    // The trick is emptied in the view before the flights start, so the flying copies are the only
    // cards drawn on the way.
    v.trick.fill(kEmptyCard);
    table_.ViewChanged();
    // When nothing is animated, or the trick was empty, the step ends at once.
    if (!Animated() || flights.empty()) return 0;
    table_.StartFlights(std::move(flights), ms, [this] { queue_.Resume(); });
    return PresentationQueue::kHold;
  });
  // This step is queued separately so the pause follows the held flights. Animated is checked when
  // the pause runs.
  queue_.Push([this] { return Animated() ? kAfterTrickFlightMs : 0; });
}

void EngineAdapter::AskTrump() {
  queue_.Push([this] {
    emit trumpWanted();
    // Holds the queue until the window resumes it after a suit is chosen.
    return PresentationQueue::kHold;
  });
}

// This is not queued: a refusal answers the user's input at once, ahead of any steps still
// waiting.
void EngineAdapter::Refused(Refusal why) { emit refused(why); }

void EngineAdapter::ShowGameCount() {
  TCount count;
  // The count is filled from the state now and copied into the step.
  FillCount(st_, count);
  queue_.Push([this, count] {
    emit countWanted(count);
    return PresentationQueue::kHold;
  });
}

}  // namespace belvane
