// Painting and mouse handling of the game table.
#include "ui/table/table_widget.h"

#include <algorithm>
#include <cmath>

#include <QAccessible>
#include <QDate>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QPainter>
#include <QThread>

#include "ui/common/text_fit.h"
#include "app/card_sizes.h"
#include "app/words.h"
#include "ui/common/options_look.h"
#include "ui/table/table_accessible.h"
#include "ui/resources/assets.h"
#include "ui/table/table_pictures.h"

namespace belvane {

namespace {
constexpr int kFrameMs = 15;  // about 66 frames per second while cards fly

QString Tr(Msg m) { return QString::fromStdString(Text(m)); }

// An index outside 0..6 falls back to the first colour.
QColor BackgroundColourOf(int index) {
  static constexpr std::array<std::array<int, 3>, 7> kColours{{{0, 128, 0},
                                                               {128, 0, 0},
                                                               {128, 64, 0},
                                                               {128, 128, 0},
                                                               {0, 128, 128},
                                                               {0, 0, 128},
                                                               {128, 0, 128}}};
  const auto& c = kColours[static_cast<std::size_t>(index >= 0 && index < 7 ? index : 0)];
  return QColor(c[0], c[1], c[2]);
}

// Sizes other than setting 1 use the "B" variant; for example 'g' at a larger size gives
// "SPGreenB". Any unknown colour letter gives "SPFiolet".
QString PlatePictureName(QChar colour, bool sizeOne) {
  QString n;
  switch (colour.unicode()) {
    case 'b': n = QStringLiteral("SPBlue"); break;
    case 'g': n = QStringLiteral("SPGreen"); break;
    case 'r': n = QStringLiteral("SPRed"); break;
    case 'y': n = QStringLiteral("SPYellow"); break;
    default: n = QStringLiteral("SPFiolet"); break;
  }
  return sizeOne ? n : n + QLatin1Char('B');
}
}  // namespace

TableWidget::TableWidget(const Settings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings) {
  InstallTableAccessibility();
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  // None of the buttons takes focus, so arrow keys, Enter and Escape always reach the table's
  // keyPressEvent.
  main_ = new QPushButton(this);
  second_ = new QPushButton(this);
  main_->setObjectName(QStringLiteral("tableMainButton"));
  second_->setObjectName(QStringLiteral("tableSecondButton"));
  main_->setFocusPolicy(Qt::NoFocus);
  second_->setFocusPolicy(Qt::NoFocus);
  const QString style = QStringLiteral(
      "QPushButton { color: white; border: 2px solid #d8b860; border-radius: 6px;"
      " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #c0302a, stop:1 #7a1410); }"
      "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #d84038, stop:1 #8c1c16); }"
      "QPushButton:pressed { background: #6a100c; }"
      "QPushButton:disabled { color: #b0a8a0; border-color: #8a7a50;"
      " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #706860, stop:1 #4a4440); }");
  main_->setStyleSheet(style);
  second_->setStyleSheet(style);
  review_ = new QPushButton(this);
  review_->setObjectName(QStringLiteral("tableReviewButton"));
  review_->setFocusPolicy(Qt::NoFocus);
  review_->setStyleSheet(style);
  connect(review_, &QPushButton::clicked, this, &TableWidget::reviewButtonClicked);
  connect(main_, &QPushButton::clicked, this, &TableWidget::mainButtonClicked);
  connect(second_, &QPushButton::clicked, this, &TableWidget::secondButtonClicked);
  lastTrickTimer_.setSingleShot(true);
  // Hides the last-trick overlay that ShowLastTrick starts; it must also mark the still image
  // dirty, because the overlay is painted into it.
  connect(&lastTrickTimer_, &QTimer::timeout, this, [this] {
    lastTrickShown_ = false;
    stillDirty_ = true;
    update();
  });
  frameTimer_.setTimerType(Qt::PreciseTimer);
  connect(&frameTimer_, &QTimer::timeout, this, &TableWidget::FlightFrame);
  // Renders leave a core to the window, which keeps painting meanwhile.
  renders_.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
  renders_.setThreadPriority(QThread::LowPriority);
  // Relayout places and sizes the buttons before SyncButtons sets their text and visibility from
  // the empty view.
  Relayout();
  SyncButtons();
}

TableWidget::~TableWidget() {
  // Renders still queued are dropped; running ones finish before the widget goes away.
  renders_.clear();
  renders_.waitForDone();
}

// Clearing scaled_ drops every cached picture. Resetting renderedCards_ makes StartVectorRenders
// open a new generation even when the same holders are passed again, so renders of their old
// contents are thrown away when they arrive.
void TableWidget::SetPictureHolders(const TCardPictures* cards, const QImage* background) {
  cards_ = cards;
  background_ = background;
  scaled_.clear();
  renderedCards_ = nullptr;  // the holders were refilled: a new generation of renders
  StartVectorRenders();
  stillDirty_ = true;
  update();
}

// The cache key holds the logical size and the pixel ratio. For example, a 71x96 card at ratio 2
// is scaled once to 142x192 and stored as "face3@71x96*2". An image already at device size is
// converted without rescaling. Entries are removed only by SetPictureHolders.
QPixmap TableWidget::Scaled(const QString& key, const QImage& image, QSize size) {
  // Scaled once to the device pixels of `size`, so the picture stays sharp on dense screens.
  const qreal dpr = devicePixelRatioF();
  const QSize device = (QSizeF(size) * dpr).toSize();
  const QString k = key + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x') +
                    QString::number(size.height()) + QLatin1Char('*') + QString::number(dpr);
  auto it = scaled_.find(k);
  if (it == scaled_.end()) {
    QPixmap pm = QPixmap::fromImage(image.size() == device ? image
                                                           : image.scaled(device, Qt::IgnoreAspectRatio,
                                                                          Qt::SmoothTransformation));
    pm.setDevicePixelRatio(dpr);
    it = scaled_.insert(k, pm);
  }
  return *it;
}

// True when the card, measured in device pixels, is wider or taller than the bitmap, or when there
// is no bitmap. For example, a 100x140 bitmap for a 71x96 card at ratio 2 (142x192) is enlarged.
bool TableWidget::Enlarged(const QImage& picture) const {
  const QSize device = (QSizeF(layout_.card) * devicePixelRatioF()).toSize();
  return picture.isNull() || device.width() > picture.width() || device.height() > picture.height();
}

// `make` receives the device size; the pixmap is tagged with the ratio, so it paints at `size`
// logical pixels. '#' in the key keeps these entries apart from Scaled's '@' keys.
QPixmap TableWidget::Crisp(const QString& key, QSize size, const std::function<QPixmap(QSize)>& make) {
  const qreal dpr = devicePixelRatioF();
  const QString k = key + QLatin1Char('#') + QString::number(size.width()) + QLatin1Char('x') +
                    QString::number(size.height()) + QLatin1Char('*') + QString::number(dpr);
  auto it = scaled_.find(k);
  if (it == scaled_.end()) {
    QPixmap pm = make((QSizeF(size) * dpr).toSize());
    pm.setDevicePixelRatio(dpr);
    it = scaled_.insert(k, pm);
  }
  return *it;
}

QString TableWidget::VectorKey(const QString& key) const {
  return key + QLatin1Char('#') + QString::number(layout_.card.width()) + QLatin1Char('x') +
         QString::number(layout_.card.height()) + QLatin1Char('*') + QString::number(devicePixelRatioF());
}

// Renders run off the GUI thread. A null result means "not ready yet", so callers fall back to the
// scaled bitmap. A failed render is stored as a null pixmap and is never retried. The first call
// makes sure a stale generation is dropped before the key is looked up.
QPixmap TableWidget::Vector(const QString& key, const QByteArray& svg) {
  StartVectorRenders();
  const QString k = VectorKey(key);
  if (auto it = scaled_.constFind(k); it != scaled_.constEnd()) return *it;  // null when it failed
  if (rendering_.contains(k)) return {};
  rendering_.insert(k);
  const quint64 generation = renderGeneration_;
  const qreal dpr = devicePixelRatioF();
  const QSize device = (QSizeF(layout_.card) * dpr).toSize();
  const SvgRenderer render = svgRenderer_ ? svgRenderer_ : SvgRenderer(&RenderSvg);
  // The destructor waits for running tasks, and posted results die with the widget.
  renders_.start([this, k, svg, device, generation, dpr, render] {
    const QImage image = render(svg, device);
    QMetaObject::invokeMethod(
        this, [this, k, generation, dpr, image] { VectorRendered(k, generation, dpr, image); }, Qt::QueuedConnection);
  });
  return {};
}

// Runs on the GUI thread through the queued call. A result from an older generation is dropped,
// because its key and size no longer match; rendering_ was already emptied when the generation
// changed. Only a successful render triggers a repaint.
void TableWidget::VectorRendered(const QString& key, quint64 generation, qreal dpr, const QImage& image) {
  if (generation != renderGeneration_) return;  // the set, card size or screen changed meanwhile
  rendering_.remove(key);
  QPixmap pm;
  if (!image.isNull()) {
    pm = QPixmap::fromImage(image);
    pm.setDevicePixelRatio(dpr);
  }
  scaled_.insert(key, pm);
  if (!pm.isNull()) {
    stillDirty_ = true;
    update();
  }
}

// Does nothing unless the holders, card size or pixel ratio changed. Otherwise it opens a new
// generation: queued renders are dropped and in-flight keys forgotten. It then queues ahead of
// time the current back and every face that would be enlarged. The nested Vector calls re-enter
// here and return at once, because the new state has already been recorded.
void TableWidget::StartVectorRenders() {
  const qreal dpr = devicePixelRatioF();
  if (cards_ == renderedCards_ && layout_.card == renderedCard_ && dpr == renderedDpr_) return;
  renderedCards_ = cards_;
  renderedCard_ = layout_.card;
  renderedDpr_ = dpr;
  ++renderGeneration_;
  renders_.clear();
  rendering_.clear();
  if (!cards_) return;
  const std::size_t k = BackIndex();
  if (k < cards_->backs.size() && k < cards_->backVectors.size() && !cards_->backVectors[k].isEmpty() &&
      Enlarged(cards_->backs[k]))
    Vector(QStringLiteral("vback") + QString::number(k), cards_->backVectors[k]);
  for (std::size_t i = 0; i < cards_->faces.size(); ++i)
    if (!cards_->faceVectors[i].isEmpty() && Enlarged(cards_->faces[i]))
      Vector(QStringLiteral("vface") + QString::number(i), cards_->faceVectors[i]);
}

QPixmap TableWidget::Picture(const QString& name, QSize size) {
  return Crisp(QStringLiteral("pic:") + name, size, [&](QSize device) { return TablePicture(name, device); });
}

// Order of choice: a finished vector render when the bitmap would be enlarged, then the bitmap
// scaled to the card, then the built-in or drawn face. The card's code is found by a linear search
// of the 24 codes, which are built once.
QPixmap TableWidget::Face(TCardCode card) {
  if (cards_) {
    static const std::array<std::string, 24> kCodes = AllCardCodes();
    const std::string code = CardPictureName(card);
    for (std::size_t i = 0; i < kCodes.size(); ++i) {
      if (kCodes[i] != code) continue;
      // Rendered from its SVG source where the picture would be enlarged (a render costs up
      // to about half a second for a detailed court, so smaller cards scale the picture down).
      if (const QByteArray& svg = cards_->faceVectors[i]; !svg.isEmpty() && Enlarged(cards_->faces[i])) {
        const QPixmap pm = Vector(QStringLiteral("vface") + QString::number(i), svg);
        if (!pm.isNull()) return pm;
      }
      if (!cards_->faces[i].isNull())
        return Scaled(QStringLiteral("face") + QString::number(i), cards_->faces[i], layout_.card);
    }
  }
  return Crisp(QStringLiteral("card:") + QString::fromStdString(CardPictureName(card)), layout_.card,
               [&](QSize device) { return CardFace(card, device); });
}

// cards_ must be set. dayOfWeek runs 1..7, so Wednesday with 7 backs gives index 2, and with 2
// backs gives 0. The lower bound of 1 on n keeps the modulo off zero.
std::size_t TableWidget::BackIndex() const {
  // Monday's back on Monday, and so on; a fixed choice keeps the first.
  const std::size_t n = std::max<std::size_t>(1, cards_->backs.size());
  return settings_.DeckBackFixed ? 0 : static_cast<std::size_t>(QDate::currentDate().dayOfWeek() - 1) % n;
}

// Uses the same order of fallbacks as Face, with the back chosen by BackIndex.
QPixmap TableWidget::Back() {
  if (cards_ && !cards_->backs.empty()) {
    const std::size_t k = BackIndex();
    if (k < cards_->backVectors.size() && !cards_->backVectors[k].isEmpty() && Enlarged(cards_->backs[k])) {
      const QPixmap pm = Vector(QStringLiteral("vback") + QString::number(k), cards_->backVectors[k]);
      if (!pm.isNull()) return pm;
    }
    if (!cards_->backs[k].isNull()) return Scaled(QStringLiteral("back") + QString::number(k), cards_->backs[k], layout_.card);
  }
  return Crisp(QStringLiteral("back"), layout_.card, [&](QSize device) { return CardBack(device); });
}

// Announcements are worked out from the old and new cues before the old ones are overwritten;
// equal cues change nothing and say nothing.
void TableWidget::SetCues(const TableCues& cues) {
  if (cues == cues_) return;
  const QStringList sentences = CueAnnouncements(cues_, cues);
  cues_ = cues;
  Announce(sentences);
  stillDirty_ = true;
  update();
}

// A pending flight callback is dropped without being called. spokenView_ is reset along with
// view_, so ViewChanged compares two empty views.
void TableWidget::ResetView() {
  view_ = TableView{};
  cues_ = TableCues{};
  spokenView_ = TableView{};
  lastTrick_ = {};
  lastTrickShown_ = false;
  status_.clear();
  said_.clear();
  flights_.clear();
  frameTimer_.stop();
  flightDone_ = nullptr;
  hint_ = kEmptyCard;
  reviewWanted_ = false;
  ViewChanged();
}

void TableWidget::SetReviewButtonVisible(bool visible) {
  reviewWanted_ = visible;
  SyncButtons();
}

// A non-card hint clears the mark silently; only a real card is announced.
void TableWidget::SetHintCard(TCardCode card) {
  if (card == hint_) return;
  hint_ = card;
  stillDirty_ = true;
  update();
  // Screen readers hear the hint as the status line says it.
  if (IsCard(card)) Announce({Tr(Msg::PopupHint) + QStringLiteral(": ") + CardSpokenName(card)});
}

// The 1-based position of the hint card in seat 4's hand, or 0 when there is no hint or the card
// is not held.
int TableWidget::HintedIndex() const {
  if (!IsCard(hint_)) return 0;
  const auto& cards = view_.hands[4].cards;
  const auto it = std::find(cards.begin(), cards.end(), hint_);
  return it == cards.end() ? 0 : static_cast<int>(it - cards.begin()) + 1;
}

// The history keeps the newest 200 sentences. The status line holds only this call's sentences,
// joined by ". ".
void TableWidget::Announce(const QStringList& sentences) {
  if (sentences.isEmpty()) return;
  for (const QString& s : sentences) said_ << s;
  while (said_.size() > 200) said_.removeFirst();
  status_ = sentences.join(QStringLiteral(". "));
  setAccessibleDescription(status_);
  // The status line is the table's first accessible child; its text is live.
  if (QAccessibleInterface* table = QAccessible::queryAccessibleInterface(this))
    if (QAccessibleInterface* line = table->child(0)) {
      QAccessibleEvent changed(line, QAccessible::NameChanged);
      QAccessible::updateAccessibility(&changed);
      QAccessibleEvent description(line, QAccessible::DescriptionChanged);
      QAccessible::updateAccessibility(&description);
    }
}

void TableWidget::NotifyFocus() {
  if (!hasFocus()) return;
  if (QAccessibleInterface* table = QAccessible::queryAccessibleInterface(this))
    if (QAccessibleInterface* card = table->focusChild()) {
      QAccessibleEvent focus(card, QAccessible::Focus);
      QAccessible::updateAccessibility(&focus);
    }
}

// Works as a toggle. It returns false only when there is nothing to show. Checking seat 1 is
// enough, because lastTrick_ is filled only from complete tricks. The overlay goes away by itself
// after 3 seconds, and a seat without a name is spoken as its number.
bool TableWidget::ShowLastTrick() {
  if (lastTrickShown_) {  // a second request puts it away
    lastTrickTimer_.stop();
    lastTrickShown_ = false;
    stillDirty_ = true;
    update();
    return true;
  }
  if (!view_.shown || !IsCard(lastTrick_[1])) return false;
  lastTrickShown_ = true;
  lastTrickTimer_.start(3000);
  stillDirty_ = true;
  update();
  QStringList cards;
  for (int seat = 1; seat <= 4; ++seat) {
    const QString& name = cues_.seatNames[static_cast<std::size_t>(seat)];
    cards << (name.isEmpty() ? QString::number(seat) : name) + QStringLiteral(": ") +
                 CardSpokenName(lastTrick_[static_cast<std::size_t>(seat)]);
  }
  Announce({Tr(Msg::A11yLastTrick).arg(cards.join(QStringLiteral(", ")))});
  return true;
}

// The last trick is caught when the previously spoken view held all four table cards and the new
// one holds none. This must happen before spokenView_ is overwritten below. A new deal number or a
// hidden table forgets it.
void TableWidget::ViewChanged() {
  // A full trick leaving the table is the last trick from now on; a new deal has none.
  const auto full = [](const std::array<TCardCode, 5>& t) {
    return IsCard(t[1]) && IsCard(t[2]) && IsCard(t[3]) && IsCard(t[4]);
  };
  if (full(spokenView_.trick) && !IsCard(view_.trick[1]) && !IsCard(view_.trick[2]) && !IsCard(view_.trick[3]) &&
      !IsCard(view_.trick[4]))
    lastTrick_ = spokenView_.trick;
  if (view_.dealNumber != spokenView_.dealNumber || !view_.shown) lastTrick_ = {};
  Announce(ViewAnnouncements(spokenView_, view_, cues_));
  spokenView_ = view_;
  stillDirty_ = true;
  SyncButtons();
  update();
}

void TableWidget::Relayout() {
  TableScale t;
  if (settings_.WindowSize == 2) {
    t.clientWidth = std::max(1, width());
    t.clientHeight = std::max(1, height());
    t.sx = t.clientWidth / 760.0;
    t.sy = t.clientHeight / 500.0;
    t.s = std::min(t.sx, t.sy);
  } else {
    t.clientWidth = settings_.ClientWidth;
    t.clientHeight = settings_.ClientHeight;
    t.sx = settings_.ScaleX;
    t.sy = settings_.ScaleY;
    t.s = settings_.Scale;
  }
  t.sizeOne = settings_.WindowSize == 1;
  layout_ = LayoutTable(t, settings_.CardSet);
  main_->setGeometry(layout_.mainButton);
  second_->setGeometry(layout_.secondButton);
  // The third button sits below the second by the same gap as lies between the main and second
  // buttons.
  review_->setGeometry(layout_.secondButton.translated(0, layout_.secondButton.top() - layout_.mainButton.top()));
  QFont f = RoleFont(FontRole::Serif, 14, true);
  main_->setFont(f);
  second_->setFont(f);
  review_->setFont(f);
  StartVectorRenders();
  stillDirty_ = true;
  update();
}

// All three buttons stay hidden while the table is waiting or not shown, whatever the view asks
// for.
void TableWidget::SyncButtons() {
  main_->setText(Tr(view_.mainCaption));
  main_->setVisible(view_.shown && view_.mainVisible && !view_.waiting);
  main_->setEnabled(view_.mainEnabled);
  second_->setText(Tr(Msg::ButtonExitToMenu));
  second_->setVisible(view_.shown && view_.secondVisible && !view_.waiting);
  second_->setEnabled(view_.secondEnabled);
  review_->setText(Tr(Msg::PopupDealReview));
  review_->setVisible(view_.shown && reviewWanted_ && !view_.waiting);
}

// The design height is adjusted by FontSize and multiplied by the table scale; the result is never
// smaller than 6 px.
QFont TableWidget::RoleFont(FontRole role, int designHeight, bool bold) const {
  QString family;
  switch (role) {
    case FontRole::Decor: family = QString::fromStdString(settings_.FontDecor); break;
    case FontRole::Serif: family = QString::fromStdString(settings_.FontSerif); break;
    case FontRole::Fixed: family = QString::fromStdString(settings_.FontFixed); break;
    case FontRole::Conew: family = QString::fromStdString(settings_.FontConew); break;
  }
  QFont f(family);
  f.setPixelSize(std::max(6, static_cast<int>(std::lround(FontSize(designHeight, role, settings_) *
                                                           layout_.scale.s))));
  f.setBold(bold);
  return f;
}

// HandFan's edges are relative to the hand area; adding its left edge gives window x.
std::vector<int> TableWidget::HandCardLefts(int seat) const {
  const QRect& h = layout_.hand[static_cast<std::size_t>(seat)];
  const auto& cards = view_.hands[static_cast<std::size_t>(seat)].cards;
  std::vector<int> lefts = HandFan(h.width(), static_cast<int>(cards.size()), layout_.card.width());
  for (int& x : lefts) x += h.left();
  return lefts;
}

// Only a band one card high, starting at the hand area's top, counts; anything above or below
// gives 0.
int TableWidget::HandCardAt(int seat, QPoint p) const {
  if (!view_.shown) return 0;
  const QRect& h = layout_.hand[static_cast<std::size_t>(seat)];
  if (p.y() < h.top() || p.y() >= h.top() + layout_.card.height()) return 0;
  return HandCardAtX(HandCardLefts(seat), layout_.card.width(), p.x());
}

// The duration is at least 1 ms, so the progress fraction never divides by zero. The first area is
// painted at once, and later frames follow every kFrameMs.
void TableWidget::StartFlights(std::vector<ViewFlight> flights, int durationMs,
                               std::function<void()> done) {
  flights_ = std::move(flights);
  flightMs_ = std::max(1, durationMs);
  flightDone_ = std::move(done);
  flightClock_.start();
  lastFlightBounds_ = FlightBounds();
  update(lastFlightBounds_);
  frameTimer_.start(kFrameMs);
}

// Each card moves in a straight line by the elapsed fraction t, capped at 1. For example, from
// (100,50) to (300,250) at t 0.5 the card is at (200,150). The result covers every card's
// rectangle.
QRect TableWidget::FlightBounds() const {
  QRect r;
  const double t = std::min(1.0, flightClock_.isValid() ? flightClock_.elapsed() / double(flightMs_) : 0.0);
  for (const ViewFlight& f : flights_) {
    const QPoint at(static_cast<int>(std::lround(f.from.x() + (f.to.x() - f.from.x()) * t)),
                    static_cast<int>(std::lround(f.from.y() + (f.to.y() - f.from.y()) * t)));
    r = r.united(QRect(at, layout_.card));
  }
  return r;
}

// Repainting the union of the old and new areas erases each card where it was in the last frame.
void TableWidget::FlightFrame() {
  ++flightFrames_;
  const QRect now = FlightBounds();
  update(now.united(lastFlightBounds_));
  lastFlightBounds_ = now;
  if (flightClock_.elapsed() >= flightMs_) {
    frameTimer_.stop();
    flights_.clear();
    update(lastFlightBounds_);
    // The callback is moved out and cleared before it runs, so a callback that starts new flights
    // keeps its own new callback.
    if (auto done = std::move(flightDone_)) {
      flightDone_ = nullptr;
      done();
    }
  }
}

void TableWidget::resizeEvent(QResizeEvent*) { Relayout(); }

// The still image is rebuilt only when marked dirty or when its size is wrong. Only the damaged
// rectangle is copied, measured in device pixels. Flying cards are drawn on top at each frame and
// never go into the still image.
void TableWidget::paintEvent(QPaintEvent* event) {
  if (stillDirty_ || still_.size() != size() * devicePixelRatioF()) RebuildStill();
  QPainter p(this);
  p.drawPixmap(event->rect(), still_,
               QRectF(QPointF(event->rect().topLeft()) * devicePixelRatioF(),
                      QSizeF(event->rect().size()) * devicePixelRatioF()));
  if (!flights_.empty()) {
    const double t = std::min(1.0, flightClock_.elapsed() / double(flightMs_));
    for (const ViewFlight& f : flights_) {
      const QPoint at(static_cast<int>(std::lround(f.from.x() + (f.to.x() - f.from.x()) * t)),
                      static_cast<int>(std::lround(f.from.y() + (f.to.y() - f.from.y()) * t)));
      p.drawPixmap(at, f.faceUp ? Face(f.card) : Back());
    }
  }
}

// Layers are painted from back to front: background, boards, panel, hands, table cards, plates,
// cues, then the last-trick overlay. While waiting, only the background and the wait box are
// drawn.
void TableWidget::RebuildStill() {
  stillDirty_ = false;
  const qreal dpr = devicePixelRatioF();
  still_ = QPixmap(size() * dpr);
  still_.setDevicePixelRatio(dpr);
  QPainter p(&still_);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Background set 0 is a plain colour; otherwise the loaded image is used, or the built-in felt
  // when there is none.
  if (settings_.BackgroundSet == 0)
    p.fillRect(rect(), BackgroundColourOf(settings_.BackgroundColour));
  else if (background_ && !background_->isNull())
    p.drawPixmap(0, 0, Scaled(QStringLiteral("background"), *background_, size()));
  else
    p.drawPixmap(0, 0, Picture(layout_.scale.sizeOne ? QStringLiteral("FonG") : QStringLiteral("FonGB"), size()));
  if (view_.waiting) {
    const QRect box(width() / 2 - 120, height() / 2 - 25, 240, 50);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(QColor(235, 235, 220));
    p.drawRoundedRect(box, 8, 8);
    p.setPen(Qt::black);
    p.setFont(RoleFont(FontRole::Serif, 16, true));
    p.drawText(box, Qt::AlignCenter, Tr(Msg::PleaseWait));
    return;
  }
  if (!view_.shown) return;
  for (int team = 1; team <= 2; ++team) PaintBoard(p, team);
  PaintPanel(p);
  for (int seat = 1; seat <= 4; ++seat) PaintHand(p, seat);
  for (int seat = 1; seat <= 4; ++seat) {
    const TCardCode c = view_.trick[static_cast<std::size_t>(seat)];
    if (IsCard(c)) p.drawPixmap(layout_.trick[static_cast<std::size_t>(seat)], Face(c));
  }
  for (int seat = 1; seat <= 4; ++seat) PaintPlate(p, seat);
  PaintCues(p);
  if (lastTrickShown_) PaintLastTrick(p);
}

// The box reaches 8 design pixels beyond the table centre. The old cards are painted at the
// current trick's places, over any cards lying there.
void TableWidget::PaintLastTrick(QPainter& p) {
  const double s = layout_.scale.s;
  const QRect box = layout_.centre.adjusted(static_cast<int>(-8 * s), static_cast<int>(-8 * s),
                                            static_cast<int>(8 * s), static_cast<int>(8 * s));
  p.save();
  p.setPen(QPen(QColor(40, 200, 255), std::max(1.5, 2 * s)));
  p.setBrush(QColor(10, 20, 40, 200));
  p.drawRoundedRect(box, 8 * s, 8 * s);
  p.setOpacity(0.92);
  for (int seat = 1; seat <= 4; ++seat) {
    const TCardCode c = lastTrick_[static_cast<std::size_t>(seat)];
    if (IsCard(c)) p.drawPixmap(layout_.trick[static_cast<std::size_t>(seat)], Face(c));
  }
  p.restore();
}

void TableWidget::PaintCues(QPainter& p) {
  const double s = layout_.scale.s;
  const QColor gold(255, 205, 40);
  // Whose turn: a gold frame round the seat's plate and a pointer at its left.
  if (cues_.turnSeat >= 1 && cues_.turnSeat <= 4) {
    const QRect plate = layout_.plate[static_cast<std::size_t>(cues_.turnSeat)];
    const int m = static_cast<int>(std::lround(3 * s));
    p.setPen(QPen(gold, std::max(2.0, 3 * s)));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(plate.adjusted(-m, -m, m, m), 5 * s, 5 * s);
    const double side = 8 * s;
    const QPointF tip(plate.left() - m - 2 * s, QRectF(plate).center().y());
    const QPointF a = tip + QPointF(-side, -side);
    const QPointF b = tip + QPointF(-side, side);
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    p.drawPolygon(QPolygonF({tip, a, b}));
  }
  // The winning card of a complete trick.
  if (cues_.winnerSeat >= 1 && cues_.winnerSeat <= 4 &&
      IsCard(view_.trick[static_cast<std::size_t>(cues_.winnerSeat)])) {
    const QRect card(layout_.trick[static_cast<std::size_t>(cues_.winnerSeat)], layout_.card);
    const int m = static_cast<int>(std::lround(2 * s));
    p.setPen(QPen(gold, std::max(2.0, 4 * s)));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(card.adjusted(-m, -m, m, m), 6 * s, 6 * s);
  }
  // The names of each team over its board: team 1 above the upper board, team 2 below the lower.
  for (int team = 1; team <= 2; ++team) {
    const QString& label = cues_.teamLabels[static_cast<std::size_t>(team)];
    if (label.isEmpty()) continue;
    const QRect board = layout_.board[static_cast<std::size_t>(team)];
    const int h = static_cast<int>(std::lround(20 * s));
    const QRect place = team == 1 ? QRect(board.left() - h, board.top() - h - 2, board.width() + 2 * h, h)
                                  : QRect(board.left() - h, board.bottom() + 3, board.width() + 2 * h, h);
    QFont f = RoleFont(FontRole::Serif, 14, true);
    // Shrinks the label a pixel at a time until it fits the place, stopping at 7 px.
    while (QFontMetrics(f).horizontalAdvance(label) > place.width() && f.pixelSize() > 7)
      f.setPixelSize(f.pixelSize() - 1);
    p.setFont(f);
    p.setPen(QColor(0, 0, 0, 170));
    p.drawText(place.translated(1, 1), Qt::AlignCenter, label);
    p.setPen(QColor(255, 250, 220));
    p.drawText(place, Qt::AlignCenter, label);
  }
  // The end of a deal or game, over the table centre.
  if (!cues_.banner.isEmpty()) {
    const QRect centre = layout_.centre;
    QFont f = RoleFont(FontRole::Serif, 18, true);
    const int pad = static_cast<int>(std::lround(10 * s));
    // The banner is at least 300 design pixels wide. Its height comes from the wrapped text plus
    // padding on both sides, and it is centred on the table centre.
    const int width = std::max(centre.width(), static_cast<int>(std::lround(300 * s)));
    QRect box(0, 0, width, 0);
    const QRect textRect =
        QFontMetrics(f).boundingRect(QRect(0, 0, width - 2 * pad, 1000), Qt::AlignCenter | Qt::TextWordWrap, cues_.banner);
    box.setHeight(textRect.height() + 2 * pad);
    box.moveCenter(centre.center());
    p.setPen(QPen(gold, std::max(1.5, 2 * s)));
    p.setBrush(QColor(20, 20, 40, 215));
    p.drawRoundedRect(box, 8 * s, 8 * s);
    p.setFont(f);
    p.setPen(QColor(255, 245, 200));
    p.drawText(box.adjusted(pad, pad, -pad, -pad), Qt::AlignCenter | Qt::TextWordWrap, cues_.banner);
  }
}

// Seat 4 is always shown face up; the other seats show faces only when their hand is face up.
void TableWidget::PaintHand(QPainter& p, int seat) {
  const ViewHand& hand = view_.hands[static_cast<std::size_t>(seat)];
  const std::vector<int> lefts = HandCardLefts(seat);
  const int top = layout_.hand[static_cast<std::size_t>(seat)].top();
  const bool up = seat == 4 || hand.faceUp;
  for (std::size_t i = 0; i < hand.cards.size(); ++i) {
    const QPixmap pm = up ? Face(hand.cards[i]) : Back();
    p.drawPixmap(lefts[i], top, pm);
    if (seat == 4 && std::find(cues_.dimmed.begin(), cues_.dimmed.end(), hand.cards[i]) != cues_.dimmed.end()) {
      // A card that may not be played now shows greyed; the overlay keeps the card's corners.
      p.save();
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(30, 30, 30, 120));
      p.drawRoundedRect(QRectF(lefts[i], top, layout_.card.width(), layout_.card.height()), 4, 4);
      p.restore();
    }
  }
  if (seat == 4 && hasFocus() && !hand.cards.empty()) {
    // The keyboard's card: a bright ring round its visible part.
    const int k = FocusedCard();
    const int left = lefts[static_cast<std::size_t>(k - 1)];
    // A covered card's ring runs to 2 px past the next card's left edge; the last card shows its
    // full width. For example, lefts 100 and 120 give card 1 a ring from 100 to 122.
    const int right = k < static_cast<int>(lefts.size()) ? lefts[static_cast<std::size_t>(k)] + 2
                                                         : left + layout_.card.width();
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(40, 200, 255), 3));
    p.drawRoundedRect(QRectF(left - 1, top - 1, right - left + 2, layout_.card.height() + 2), 5, 5);
    p.setPen(QPen(Qt::white, 1, Qt::DashLine));
    p.drawRoundedRect(QRectF(left + 2, top + 2, right - left - 4, layout_.card.height() - 4), 4, 4);
    p.restore();
  }
  if (const int k = seat == 4 ? HintedIndex() : 0; k > 0) {
    // The hint: a gold frame round the card's visible part and a star above it.
    const double s = layout_.scale.s;
    const int left = lefts[static_cast<std::size_t>(k - 1)];
    const int right = k < static_cast<int>(lefts.size()) ? lefts[static_cast<std::size_t>(k)] : left + layout_.card.width();
    const QColor gold(255, 205, 40);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 140), std::max(3.0, 5 * s)));
    p.drawRoundedRect(QRectF(left - 2, top - 2, right - left + 4, layout_.card.height() + 4), 6, 6);
    p.setPen(QPen(gold, std::max(2.0, 3 * s)));
    p.drawRoundedRect(QRectF(left - 2, top - 2, right - left + 4, layout_.card.height() + 4), 6, 6);
    // A ten-point star above the card: it starts at the top (-pi/2), turns 36 degrees per point,
    // and alternates outer radius 10 with inner radius 4.2, scaled by s.
    const QPointF c((left + right) / 2.0, top - 12 * s);
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
      const double r = (i % 2 == 0 ? 10.0 : 4.2) * s;
      const double a = -M_PI / 2 + i * M_PI / 5;
      star << c + QPointF(r * std::cos(a), r * std::sin(a));
    }
    p.setPen(QPen(QColor(90, 60, 0), std::max(1.0, 1.2 * s)));
    p.setBrush(gold);
    p.drawPolygon(star);
    p.restore();
  }
}

void TableWidget::PaintPlate(QPainter& p, int seat) {
  const ViewPlate& plate = view_.plates[static_cast<std::size_t>(seat)];
  if (plate.text.isEmpty()) return;
  const QRect r = layout_.plate[static_cast<std::size_t>(seat)];
  p.drawPixmap(r.topLeft(), Picture(PlatePictureName(plate.colour, layout_.scale.sizeOne), r.size()));
  // Design heights 18, 16 and 14 are tried in turn against 150 design pixels; when none fits, the
  // text stays at 14.
  const double limit = 150 * layout_.scale.s;
  QFont f;
  for (int h : {18, 16, 14}) {
    f = RoleFont(FontRole::Serif, h, true);
    if (QFontMetrics(f).horizontalAdvance(plate.text) <= limit) break;
  }
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(r, Qt::AlignCenter, plate.text);
}

void TableWidget::PaintBoard(QPainter& p, int team) {
  const ViewBoard& b = view_.boards[static_cast<std::size_t>(team)];
  const QRect r = layout_.board[static_cast<std::size_t>(team)];
  const QString picture = layout_.scale.sizeOne ? QStringLiteral("TabloSm") : QStringLiteral("TabloBg");
  p.drawPixmap(r.topLeft(), Picture(picture, r.size()));
  // Places inside the 155 x 95 board picture.
  const double f = r.width() / 155.0;
  auto at = [&](int x1, int y1, int x2, int y2) {
    return QRect(r.left() + static_cast<int>(std::lround(x1 * f)), r.top() + static_cast<int>(std::lround(y1 * f)),
                 static_cast<int>(std::lround((x2 - x1) * f)), static_cast<int>(std::lround((y2 - y1) * f)));
  };
  if (b.cardPoints) {
    QString text = QString::number(*b.cardPoints);
    QColor colour(200, 0, 200);
    if (b.tone == ViewBoard::Tone::Pending) colour = QColor(0, 150, 0);
    // Game scores are red and get '+' when positive; pending points are green; the default is
    // magenta.
    if (b.tone == ViewBoard::Tone::GameScore) {
      colour = QColor(210, 0, 0);
      if (*b.cardPoints > 0) text.prepend(QLatin1Char('+'));
    }
    const QRect place = at(9, 9, 97, 61);
    QFont font = RoleFont(FontRole::Decor, 30, true);
    while (QFontMetrics(font).horizontalAdvance(text) > place.width() && font.pixelSize() > 8)
      font.setPixelSize(font.pixelSize() - 1);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(place, Qt::AlignCenter, text);
  }
  if (b.gamePoints) {
    p.setFont(RoleFont(FontRole::Decor, 20, true));
    p.setPen(QColor(0, 0, 230));
    p.drawText(at(103, 9, 146, 45), Qt::AlignCenter, QString::number(*b.gamePoints));
  }
  if (b.justWon) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(std::max(6, static_cast<int>(std::lround(14 * layout_.scale.s))));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0, 0, 128));
    p.drawText(at(103, 50, 146, 86), Qt::AlignCenter, QString::number(*b.justWon));
  }
  if (b.highlight) {
    const QRect place = at(9, 66, 97, 86);
    const int side = place.height();
    p.drawPixmap(place.center().x() - side / 2, place.top(), Picture(QStringLiteral("Hand_Up"), QSize(side, side)));
  }
}

void TableWidget::PaintPanel(QPainter& p) {
  const QRect r = layout_.panel;
  const QString picture = layout_.scale.sizeOne ? QStringLiteral("RamkaBBSm") : QStringLiteral("RamkaBBBg");
  p.drawPixmap(r.topLeft(), Picture(picture, r.size()));
  const double s = layout_.scale.s;
  // Maps a design centre line and height to a full-width strip of the panel. For example, with s
  // 1.5, line(20, 36) starts 3 px below the panel top and is 54 px high.
  auto line = [&](double centreY, double h) {
    return QRect(r.left(), r.top() + static_cast<int>(std::lround((centreY - h / 2) * s)), r.width(),
                 static_cast<int>(std::lround(h * s)));
  };
  p.setFont(RoleFont(FontRole::Decor, 28, true));
  p.setPen(QColor(0, 0, 220));
  const QString round = Tr(Msg::PanelRound) + QLatin1Char(' ') + QString::number(view_.dealNumber);
  const QSize room(r.width() - 8, line(20, 36).height());
  p.setFont(FitFont(RoleFont(FontRole::Decor, 28, true), round, room));
  p.drawText(line(20, 36), Qt::AlignCenter, round);
  if (view_.trump != kNoSuit) {
    p.setPen(QColor(0, 140, 0));
    p.setFont(FitFont(RoleFont(FontRole::Decor, 28, true), Tr(Msg::TrumpColon), room));
    p.drawText(line(60, 36), Qt::AlignCenter, Tr(Msg::TrumpColon));
    const int side = static_cast<int>(std::lround(40 * s));
    const QRect place = line(95, 40);
    const std::uint8_t trump = view_.trump;
    const QPixmap sign = Crisp(QStringLiteral("sign") + QString::number(trump), QSize(side, side),
                               [trump](QSize device) { return SuitSignPicture(trump, device); });
    p.drawPixmap(place.center().x() - side / 2 + 1, place.center().y() - side / 2 + 1, sign);
  }
}

// The stored index is clamped into 1..n when read, so it stays valid when the hand shrinks; an
// empty hand gives 0.
int TableWidget::FocusedCard() const {
  const int n = static_cast<int>(view_.hands[4].cards.size());
  return n == 0 ? 0 : std::clamp(focusCard_, 1, n);
}

void TableWidget::SetFocusedCard(int index) {
  const int n = static_cast<int>(view_.hands[4].cards.size());
  // An index out of range or already focused is stored without a repaint or announcement. For
  // example, 7 in a 6-card hand is stored, and FocusedCard reads it as 6.
  if (n == 0 || index < 1 || index > n || index == FocusedCard()) {
    focusCard_ = std::max(1, index);
    return;
  }
  focusCard_ = index;
  stillDirty_ = true;
  update();
  NotifyFocus();
}

void TableWidget::keyPressEvent(QKeyEvent* event) {
  if (!view_.shown) {
    QWidget::keyPressEvent(event);
    return;
  }
  const int n = static_cast<int>(view_.hands[4].cards.size());
  const int key = event->key();
  // The keypad flag is masked out, so keypad arrows and digits act like the main keys.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::NoModifier) {
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
      // Wraps around the hand: with 6 cards, Left from card 1 gives (0 + 5) % 6 + 1 = 6, and Right
      // from card 6 gives 1.
      if (n > 0) SetFocusedCard((FocusedCard() - 1 + (key == Qt::Key_Right ? 1 : n - 1)) % n + 1);
      return;
    }
    if (key == Qt::Key_Home || key == Qt::Key_End) {
      if (n > 0) SetFocusedCard(key == Qt::Key_Home ? 1 : n);
      return;
    }
    if (key >= Qt::Key_1 && key <= Qt::Key_6) {
      SetFocusedCard(key - Qt::Key_1 + 1);
      return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
      // The main button when it can be pressed; otherwise the focused card, refused as a
      // click would be when it may not be played.
      if (main_->isVisible() && main_->isEnabled()) main_->click();
      else if (FocusedCard() > 0) emit handCardClicked(FocusedCard());
      return;
    }
    if (key == Qt::Key_Escape) {
      if (second_->isVisible() && second_->isEnabled()) second_->click();
      else emit leaveRequested();
      return;
    }
    if (key == Qt::Key_L) {
      ShowLastTrick();
      return;
    }
    if (key == Qt::Key_Menu) {
      emit tableMenuRequested(mapToGlobal(layout_.centre.center()));
      return;
    }
  }
  if (mods == Qt::ShiftModifier && key == Qt::Key_F10) {
    emit tableMenuRequested(mapToGlobal(layout_.centre.center()));
    return;
  }
  QWidget::keyPressEvent(event);
}

// The focus ring is painted into the still image, so gaining or losing focus must rebuild it.
void TableWidget::focusInEvent(QFocusEvent* event) {
  stillDirty_ = true;
  update();
  QWidget::focusInEvent(event);
}

void TableWidget::focusOutEvent(QFocusEvent* event) {
  stillDirty_ = true;
  update();
  QWidget::focusOutEvent(event);
}

void TableWidget::showEvent(QShowEvent* event) {
  setFocus(Qt::OtherFocusReason);  // the keyboard plays the hand as soon as the table shows
  QWidget::showEvent(event);
}

// The hand cursor appears only over a seat-4 card that the playable_ callback accepts; with no
// callback it is always the arrow.
void TableWidget::mouseMoveEvent(QMouseEvent* event) {
  const int index = HandCardAt(4, event->position().toPoint());
  const bool hand = index > 0 && playable_ && playable_(index);
  setCursor(ProgramCursor(hand ? CursorUse::Hand : CursorUse::Arrow, settings_.OwnCursor));
}

void TableWidget::leaveEvent(QEvent*) {
  setCursor(ProgramCursor(CursorUse::Arrow, settings_.OwnCursor));
}

// The panel's tip comes first, then the plates'. The area passed with the tip keeps it shown while
// the pointer stays inside that rectangle.
bool TableWidget::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    QString tip = view_.shown && panelTip_ && layout_.panel.contains(help->pos()) ? panelTip_() : QString();
    QRect area = layout_.panel;
    for (int seat = 1; seat <= 4 && tip.isEmpty() && view_.shown && plateTip_; ++seat)
      if (layout_.plate[static_cast<std::size_t>(seat)].contains(help->pos())) {
        tip = plateTip_(seat);
        area = layout_.plate[static_cast<std::size_t>(seat)];
      }
    if (tip.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), tip, this, area);
    return true;
  }
  return QWidget::event(event);
}

// Hand cards are checked first: a right click asks for any seat's card name, and a left click
// plays only in seat 4. In the centre, a left click toggles the last trick.
void TableWidget::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const bool right = event->button() == Qt::RightButton;
  if (!view_.shown) return;
  for (int seat = 1; seat <= 4; ++seat) {
    const int index = HandCardAt(seat, pos);
    if (index == 0) continue;
    if (right)
      emit cardNameRequested(seat, index, false);
    else if (seat == 4)
      emit handCardClicked(index);
    return;
  }
  const bool inHandArea = std::any_of(layout_.hand.begin() + 1, layout_.hand.end(),
                                      [&](const QRect& r) { return r.contains(pos); });
  if (layout_.centre.contains(pos)) {
    if (!right) {
      ShowLastTrick();
      return;
    }
    // Seats are tried from 4 down, the reverse of the painting order, so the card on top wins
    // where cards overlap.
    for (int seat = 4; seat >= 1; --seat)
      if (IsCard(view_.trick[static_cast<std::size_t>(seat)]) &&
          QRect(layout_.trick[static_cast<std::size_t>(seat)], layout_.card).contains(pos)) {
        emit cardNameRequested(seat, 0, true);
        return;
      }
    return;
  }
  // A right click elsewhere opens the table menu, but not over a hand area's empty parts.
  if (right && !inHandArea) emit tableMenuRequested(event->globalPosition().toPoint());
}

}  // namespace belvane
