// The painted game table: hands, trick, speech plates, score boards, game panel, the two
// table buttons and the card flights. It shows a TableView, which the presentation steps
// change in the order the engine reported; it never reads the engine's state to paint.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include "app/settings.h"
#include "engine/cards.h"
#include "messages.h"
#include "ui/packages/packages.h"
#include "ui/table/table_layout.h"

namespace belvane {

struct ViewHand {
  std::vector<TCardCode> cards;
  bool faceUp = false;
};

struct ViewPlate {
  QString text;  // empty: cleared to the table
  QChar colour = 'y';
};

struct ViewBoard {
  std::optional<int> gamePoints;
  std::optional<int> cardPoints;
  std::optional<int> justWon;
  enum class Tone { Points, Pending, GameScore } tone = Tone::Points;
  bool highlight = false;
};

struct ViewFlight {
  TCardCode card;
  bool faceUp = true;
  QPoint from;
  QPoint to;
};

struct TableView {
  bool shown = false;  // the table's furniture is on screen
  std::array<ViewHand, 5> hands{};
  std::array<TCardCode, 5> trick{};  // by seat
  std::array<ViewPlate, 5> plates{};
  std::array<ViewBoard, 3> boards{};
  int dealNumber = 0;
  std::uint8_t trump = kNoSuit;
  Msg mainCaption = Msg::ButtonOK;
  bool mainVisible = false;
  bool mainEnabled = false;
  bool secondVisible = false;
  bool secondEnabled = false;
  bool waiting = false;  // "Please, wait..." over a hidden table
};

// Aids drawn over the table to make the play easier to follow; they change no rule.
struct TableCues {
  int turnSeat = 0;                      // the seat to play (0: nobody is to play)
  int winnerSeat = 0;                    // the seat whose card on the table wins the trick
  std::vector<TCardCode> dimmed;         // cards of the local hand that may not be played now
  QString banner;                        // who won the deal or game that just ended
  std::array<QString, 3> teamLabels{};   // the names over the score boards, by team
  std::array<QString, 5> seatNames{};    // by seat, for what the status line says
  bool operator==(const TableCues&) const = default;
};

class TableWidget : public QWidget {
  Q_OBJECT

 public:
  explicit TableWidget(const Settings& settings, QWidget* parent = nullptr);
  ~TableWidget() override;

  TableView& View() { return view_; }
  const TableView& View() const { return view_; }
  // Call after changing View(): repaints the still part of the table.
  void ViewChanged();
  void ResetView();

  const TableLayout& Layout() const { return layout_; }
  // Re-computes the layout for the current settings and widget size.
  void Relayout();

  // Moves cards from `from` to `to` over `durationMs`; `done` runs when they arrive.
  void StartFlights(std::vector<ViewFlight> flights, int durationMs, std::function<void()> done);
  bool Flying() const { return !flights_.empty(); }

  // The local player's hand as laid out now: the left edges of its cards (index 1..n).
  std::vector<int> HandCardLefts(int seat) const;
  // The seat whose hand is under p and the 1-based card index there, or 0.
  int HandCardAt(int seat, QPoint p) const;

  const TableCues& Cues() const { return cues_; }
  // The local hand's card that has the keyboard's focus (1-based; 0 when the hand is empty).
  int FocusedCard() const;
  void SetFocusedCard(int index);
  // Plays card `index` of the local hand as a click would (the accessible press action).
  void ActivateHandCard(int index) { emit handCardClicked(index); }
  // The status line's latest sentence and the sentences said since the table was reset.
  QString StatusText() const { return status_; }
  // The last gathered trick, shown over the table centre for a while (the L key, a click on
  // the centre); false when no trick has been gathered in this deal.
  bool ShowLastTrick();
  bool LastTrickShown() const { return lastTrickShown_; }
  const std::array<TCardCode, 5>& LastTrick() const { return lastTrick_; }
  QStringList Announcements() const { return said_; }
  void SetCues(const TableCues& cues);
  // The card of the local hand the hint suggests, marked until cleared (kEmptyCard clears).
  void SetHintCard(TCardCode card);
  TCardCode HintCard() const { return hint_; }
  // Index 1..n of the marked card in the local hand as shown; 0 when no card is marked.
  int HintedIndex() const;

  QPushButton* MainButton() { return main_; }
  // "Deal review" under the table's buttons once a deal is over.
  QPushButton* ReviewButton() { return review_; }
  void SetReviewButtonVisible(bool visible);
  QPushButton* SecondButton() { return second_; }

  // Decides the hand cursor over card `index` of the local hand (may it be played now?).
  void SetPlayableTest(std::function<bool(int index)> f) { playable_ = std::move(f); }
  bool Playable(int index) const { return playable_ && playable_(index); }
  // The card and background pictures of the current settings (faces, backs, background), held
  // by the window; null for the built-in ones. Call again after the holders were refilled.
  void SetPictureHolders(const TCardPictures* cards, const QImage* background);

  // The face and back as the table draws them: at the card size in the screen's device pixels.
  QPixmap FacePicture(TCardCode card) { return Face(card); }
  QPixmap BackPicture() { return Back(); }
  // Renders SVG sources for the table's cards; runs on worker threads (tests count calls).
  using SvgRenderer = std::function<QImage(const QByteArray& svg, QSize device)>;
  void SetSvgRenderer(SvgRenderer render) { svgRenderer_ = std::move(render); }

  // The balloon over the game panel.
  void SetPanelTip(std::function<QString()> f) { panelTip_ = std::move(f); }
  // The balloon over a seat's speech plate (rich text; empty: none).
  void SetPlateTip(std::function<QString(int seat)> f) { plateTip_ = std::move(f); }
  // Frames drawn by card flights since the widget was made (for frame-rate figures).
  int FlightFrames() const { return flightFrames_; }

 signals:
  void mainButtonClicked();
  void secondButtonClicked();
  void reviewButtonClicked();
  // Any button but the right one on card `index` of the local hand.
  void handCardClicked(int index);
  // A right click on a card that lies open (a hand card, or a table card by seat).
  void cardNameRequested(int seat, int index, bool onTable);
  // A right click outside the hands and the table centre, or the menu key.
  void tableMenuRequested(QPoint globalPos);
  // Escape while the game runs: leave the game (the window asks first).
  void leaveRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void RebuildStill();
  void PaintHand(QPainter& p, int seat);
  void PaintPlate(QPainter& p, int seat);
  void PaintBoard(QPainter& p, int team);
  void PaintPanel(QPainter& p);
  void PaintCues(QPainter& p);
  void FlightFrame();
  QRect FlightBounds() const;
  QFont RoleFont(FontRole role, int designHeight, bool bold = false) const;
  void SyncButtons();
  QPixmap Face(TCardCode card);
  QPixmap Back();
  QPixmap Scaled(const QString& key, const QImage& image, QSize size);
  // A picture made at the device pixels of the logical `size` by `make`, cached.
  QPixmap Crisp(const QString& key, QSize size, const std::function<QPixmap(QSize)>& make);
  // Whether the card size in device pixels is larger than the picture.
  bool Enlarged(const QImage& picture) const;
  // SVG renders of faces and backs run off the window's thread; until one arrives the card
  // is drawn from its scaled bitmap. A new card set, card size or screen scale starts a new
  // generation: queued renders are dropped and late results of older ones are ignored.
  std::size_t BackIndex() const;
  QString VectorKey(const QString& key) const;
  QPixmap Vector(const QString& key, const QByteArray& svg);
  void StartVectorRenders();
  void VectorRendered(const QString& key, quint64 generation, qreal dpr, const QImage& image);
  QPixmap Picture(const QString& name, QSize size);  // TablePicture, sharp

  const Settings& settings_;
  TableView view_;
  TableLayout layout_;
  QPixmap still_;
  bool stillDirty_ = true;
  QPushButton* main_ = nullptr;
  QPushButton* second_ = nullptr;
  QPushButton* review_ = nullptr;
  bool reviewWanted_ = false;

  std::vector<ViewFlight> flights_;
  int flightMs_ = 0;
  QElapsedTimer flightClock_;
  QTimer frameTimer_;
  QRect lastFlightBounds_;
  std::function<void()> flightDone_;
  std::function<bool(int)> playable_;
  std::function<QString()> panelTip_;
  std::function<QString(int)> plateTip_;
  int flightFrames_ = 0;
  const TCardPictures* cards_ = nullptr;
  const QImage* background_ = nullptr;
  QHash<QString, QPixmap> scaled_;  // holder pictures at the size drawn
  QThreadPool renders_;
  SvgRenderer svgRenderer_;
  quint64 renderGeneration_ = 0;
  QSet<QString> rendering_;  // keys of the current generation being rendered
  const TCardPictures* renderedCards_ = nullptr;
  QSize renderedCard_;
  qreal renderedDpr_ = 0;
  TableCues cues_;
  int focusCard_ = 1;
  void Announce(const QStringList& sentences);
  void NotifyFocus();
  TableView spokenView_;
  std::array<TCardCode, 5> lastTrick_{};
  bool lastTrickShown_ = false;
  QTimer lastTrickTimer_;
  void PaintLastTrick(QPainter& p);
  QString status_;
  QStringList said_;
  TCardCode hint_ = kEmptyCard;
};

}  // namespace belvane
