// The game's own dialogs: the suit dialog, the count dialog and the end-of-series dialog. They
// are opened window-modal without blocking (QDialog::open) so the table keeps painting; the
// caller reacts to finished().
#pragma once

#include <array>
#include <functional>

#include <QDialog>
#include <QString>

#include "engine/cards.h"
#include "engine/game_score.h"
#include "engine/table_state.h"

class QPushButton;

namespace belvane {

// "Choice trump": four suit buttons; it cannot be closed before a suit was clicked.
class TFormMast : public QDialog {
  Q_OBJECT

 public:
  explicit TFormMast(QWidget* parent = nullptr);
  std::uint8_t ChosenSuit() const { return suit_; }
  // Left to right: hearts, diamonds, clubs, spades.
  QPushButton* SuitButton(int index) const { return buttons_[static_cast<std::size_t>(index)]; }

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::array<QPushButton*, 4> buttons_{};
  std::uint8_t suit_ = kNoSuit;
};

// The kind of game a count belongs to; it picks the count dialog's picture.
enum class CountKind { LocalClub, OnlineAccount, Lan, OnlineTable };
CountKind CountKindFor(const TTableState& st);
// "GCountClub", "GCountAccount", "GCountLan", "GCountTable".
QString CountPictureName(CountKind kind);

// "Information about game": the seven lines of a TCount beside the picture of the game's kind.
class TFormCount : public QDialog {
  Q_OBJECT

 public:
  TFormCount(const QString& playerName, const TCount& count, CountKind kind = CountKind::LocalClub,
             QWidget* parent = nullptr);
  QPushButton* OkButton() const { return ok_; }
  // The seven values as shown, top to bottom.
  QStringList Values() const { return values_; }
  QString PictureName() const { return pictureName_; }

 private:
  QPushButton* ok_ = nullptr;
  QStringList values_;
  QString pictureName_;
};

// "The completion of game" at the end of a series of 30 games.
enum class SeriesKind { LocalClub, LanClub, OnlineAccount };
class TFormEndGame : public QDialog {
  Q_OBJECT

 public:
  // `prize`: the Zels an account cycle won (-1 when they could not be credited, 0 none).
  TFormEndGame(int place, int score, SeriesKind kind, QWidget* parent = nullptr, int prize = 0);
  QPushButton* OkButton() const { return ok_; }
  // The sound that goes with the place ("WFiBest", "WFiGood", "WFiBads").
  static QString SoundFor(int place, SeriesKind kind);
  QStringList Lines() const { return lines_; }

 private:
  QPushButton* ok_ = nullptr;
  QStringList lines_;
};

}  // namespace belvane
