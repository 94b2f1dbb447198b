// Turns the engine's reports into presentation steps: each hook takes what it needs from the
// table state at the moment of the report and queues a step that shows it later, in order.
#pragma once

#include <QObject>

#include "app/settings.h"
#include "engine/game_score.h"
#include "engine/observer.h"
#include "engine/table_state.h"

namespace belvane {

class PresentationQueue;
class TableSounds;
class TableWidget;

// Milliseconds a card takes per pixel of its flight, by speed setting 1..6.
double FlightMsPerPixel(int speed);

class EngineAdapter : public QObject, public TableObserver {
  Q_OBJECT

 public:
  EngineAdapter(const TTableState& st, const Settings& settings, TableWidget& table,
                PresentationQueue& queue, TableSounds& sounds, QObject* parent = nullptr);

  void TableCleared() override;
  void MenuItems(bool generalCount, bool exitToMenu, bool changeName) override;
  void HandDrawn(int seat, bool faceUp) override;
  void NamePlates() override;
  void SpeechPlate(int seat, const PlateText& text) override;
  void ScoreBoard(const ScoreBoardUpdate& u) override;
  void GamePanel() override;
  void MainButton(Msg caption, bool visible, bool enabled) override;
  void SecondButton(bool visible, bool enabled) override;
  void PlayTimer(int periodMs, bool running) override;
  void PlaySound(Sound s, bool wait) override;
  void CardPlayed(int seat, int slot, int trickPos, TCardCode card) override;
  void TrickCollected(int winner) override;
  void AskTrump() override;
  void Refused(Refusal why) override;
  void ShowGameCount() override;

  // Plays a sound now, outside the order of the game (a refused click, a card's name).
  int PlayNow(const QString& name, bool optional = false);
  int PlayWaveNow(const QString& key, const QByteArray& wave);

 signals:
  // Emitted by the steps, in the order of the game.
  void playTimerChanged(int periodMs, bool running);
  void menuItemsChanged(bool generalCount, bool exitToMenu, bool changeName);
  // The queue holds until the window resumes it (the suit dialog, the count dialog).
  void trumpWanted();
  void countWanted(const belvane::TCount& count);
  // Emitted at once: an input the engine refused.
  void refused(belvane::Refusal why);

 private:
  bool Animated() const;
  int FlightMs(QPoint from, QPoint to) const;

  const TTableState& st_;
  const Settings& settings_;
  TableWidget& table_;
  PresentationQueue& queue_;
  TableSounds& sounds_;
};

}  // namespace belvane
