// Accessible interfaces of the painted table.
#include "ui/table/table_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

#include "app/words.h"
#include "ui/table/table_widget.h"

namespace belvane {

namespace {

QString Tr(Msg m) { return QString::fromStdString(Text(m)); }

// An empty name falls back to the seat number, e.g. an unnamed seat 3 reads "3"; seat indexes
// seatNames directly, so callers pass 1..4.
QString SeatName(const TableCues& cues, int seat) {
  const QString& n = cues.seatNames[static_cast<std::size_t>(seat)];
  return n.isEmpty() ? QString::number(seat) : n;
}

// Any other value, such as kNoSuit, yields an empty name.
QString SuitName(std::uint8_t suit) {
  switch (suit) {
    case kHearts: return Tr(Msg::SuitHearts);
    case kDiamonds: return Tr(Msg::SuitDiamonds);
    case kClubs: return Tr(Msg::SuitClubs);
    case kSpades: return Tr(Msg::SuitSpades);
    default: return QString();
  }
}

// The virtual children, in this order after the status line.
enum class Item { Status, HandCard, TrickCard, Board, Plate, Panel };

// One painted item with no QObject of its own; every answer is read live from the table at call
// time, so nothing it reports can lag behind the painting.
class TableItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TableItemAccessible(TableWidget* table, Item item, int index) : table_(table), item_(item), index_(index) {}

  bool isValid() const override { return !table_.isNull(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return table_ ? table_->window()->windowHandle() : nullptr; }
  // The parent is the table's own interface, which the factory below builds for TableWidget.
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(table_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  void setText(QAccessible::Text, const QString&) override {}

  // Only hand cards act as buttons; every other item, the status line included, is static text.
  QAccessible::Role role() const override {
    switch (item_) {
      case Item::HandCard: return QAccessible::Button;
      case Item::Status: return QAccessible::StaticText;
      default: return QAccessible::StaticText;
    }
  }

  QString text(QAccessible::Text t) const override {
    if (!table_) return QString();
    if (t == QAccessible::Name) return Name();
    // The status line keeps a fixed description while its name changes with what was said.
    if (t == QAccessible::Description && item_ == Item::Status) return Tr(Msg::A11yStatus);
    return QString();
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    // An item with no rectangle (table not shown, empty trick place, card index out of range) is
    // reported only as invisible.
    if (!table_ || Rect().isEmpty()) {
      s.invisible = true;
      return s;
    }
    if (item_ == Item::Status) s.readOnly = true;
    if (item_ == Item::HandCard) {
      s.focusable = true;
      // A card counts as focused only while the widget itself has focus and its focused index
      // equals this card's.
      s.focused = table_->hasFocus() && table_->FocusedCard() == index_;
      const TableCues& c = table_->Cues();
      // Cards are marked disabled only during the local seat's (4) turn; outside it every card
      // stays enabled.
      if (c.turnSeat == 4 && !table_->Playable(index_)) s.disabled = true;
    }
    return s;
  }

  QRect rect() const override {
    const QRect r = Rect();
    // Rect is in widget coordinates; QAccessible wants screen coordinates, so the corner is mapped
    // and the size kept.
    return r.isEmpty() || !table_ ? QRect() : QRect(table_->mapToGlobal(r.topLeft()), r.size());
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // Only hand cards expose actions; every other item returns nullptr here.
    if (type == QAccessible::ActionInterface && item_ == Item::HandCard) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  QStringList actionNames() const override {
    return item_ == Item::HandCard ? QStringList{pressAction(), setFocusAction()} : QStringList{};
  }
  // Both actions move the table's focused card first; only the press action then plays it.
  void doAction(const QString& name) override {
    if (!table_ || item_ != Item::HandCard) return;
    table_->SetFocusedCard(index_);
    if (name == pressAction()) table_->ActivateHandCard(index_);
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    // The first binding is the card's 1-based index as text, e.g. "3" for the third card.
    if (item_ == Item::HandCard && name == pressAction())
      return {QString::number(index_), QStringLiteral("Return"), QStringLiteral("Space")};
    return {};
  }

 private:
  QString Name() const {
    const TableView& v = table_->View();
    const TableCues& c = table_->Cues();
    switch (item_) {
      case Item::Status: {  // the live text: the latest sentences
        const QString said = table_->StatusText();
        return said.isEmpty() ? Tr(Msg::A11yStatus) : said;
      }
      case Item::HandCard: {
        const auto& cards = v.hands[4].cards;
        // index_ is 1-based against the hand vector; anything outside 1..size names nothing.
        if (index_ < 1 || index_ > static_cast<int>(cards.size())) return QString();
        const QString name = CardSpokenName(cards[static_cast<std::size_t>(index_ - 1)]);
        if (c.turnSeat != 4) return name;
        // During the local turn the card name fills the playable or not-playable sentence's %1.
        return Tr(table_->Playable(index_) ? Msg::A11yCanBePlayed : Msg::A11yCannotBePlayed).arg(name);
      }
      case Item::TrickCard: {
        // Trick slots are indexed by seat 1..4, the same index the item was created with.
        const TCardCode card = v.trick[static_cast<std::size_t>(index_)];
        if (!IsCard(card)) return QString();
        QString text = SeatName(c, index_) + QStringLiteral(": ") + CardSpokenName(card);
        if (c.winnerSeat == index_) text = Tr(Msg::A11yWinning).arg(text);
        return text;
      }
      case Item::Board: {
        const ViewBoard& b = v.boards[static_cast<std::size_t>(index_)];
        // The board sentence takes the team label, game points and card points in that order;
        // absent points read 0.
        return Tr(Msg::A11yBoard)
            .arg(c.teamLabels[static_cast<std::size_t>(index_)])
            .arg(b.gamePoints.value_or(0))
            .arg(b.cardPoints.value_or(0));
      }
      case Item::Plate: {
        const ViewPlate& p = v.plates[static_cast<std::size_t>(index_)];
        const QString seat = SeatName(c, index_);
        // A plate that shows only the seat's name, or nothing, yields the name once instead of
        // "name: name".
        if (p.text.isEmpty() || p.text == seat) return seat;
        return seat + QStringLiteral(": ") + p.text;
      }
      case Item::Panel: {
        QString text = Tr(Msg::PanelRound) + QLatin1Char(' ') + QString::number(v.dealNumber);
        // The trump is added only once one is chosen.
        if (v.trump != kNoSuit) text += QStringLiteral(", ") + Tr(Msg::TrumpColon) + QLatin1Char(' ') + SuitName(v.trump);
        return text;
      }
    }
    return QString();
  }

  QRect Rect() const {
    if (!table_ || !table_->View().shown) return QRect();
    const TableLayout& L = table_->Layout();
    const TableView& v = table_->View();
    switch (item_) {
      // A one-pixel strip on the centre's top edge: non-empty, so state() does not mark the status
      // line invisible.
      case Item::Status: return QRect(L.centre.topLeft(), QSize(L.centre.width(), 1));
      case Item::HandCard: {
        const std::vector<int> lefts = table_->HandCardLefts(4);
        if (index_ < 1 || index_ > static_cast<int>(lefts.size())) return QRect();
        const int left = lefts[static_cast<std::size_t>(index_ - 1)];
        // Fanned cards overlap, so a card's width runs to the next card's left edge; only the last
        // card gets a full card width. With lefts {0, 40, 80} and card width 71: card 1 is 0..40,
        // card 3 is 80..151.
        const int right = index_ < static_cast<int>(lefts.size()) ? lefts[static_cast<std::size_t>(index_)]
                                                                   : left + L.card.width();
        return QRect(left, L.hand[4].top(), right - left, L.card.height());
      }
      case Item::TrickCard:
        return IsCard(v.trick[static_cast<std::size_t>(index_)])
                   ? QRect(L.trick[static_cast<std::size_t>(index_)], L.card)
                   : QRect();
      case Item::Board: return L.board[static_cast<std::size_t>(index_)];
      case Item::Plate: return L.plate[static_cast<std::size_t>(index_)];
      case Item::Panel: return L.panel;
    }
    return QRect();
  }

  // QPointer turns to null when the widget is destroyed, so every call afterwards returns defaults
  // instead of touching it.
  QPointer<TableWidget> table_;
  Item item_;
  int index_;
};

// The pane for the table: painted items come first in child order, then the real child widgets.
class TableAccessible : public QAccessibleWidget {
 public:
  explicit TableAccessible(TableWidget* table) : QAccessibleWidget(table, QAccessible::Pane) {}
  ~TableAccessible() override {
    // The item interfaces were registered by Get; they are removed by id together with the pane.
    for (QAccessible::Id id : std::as_const(items_)) QAccessible::deleteAccessibleInterface(id);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return Tr(Msg::A11yTable);
    return QAccessibleWidget::text(t);
  }

  // The count is rebuilt from the current view on every call, so it follows cards entering and
  // leaving.
  int childCount() const override { return static_cast<int>(Items().size()) + QAccessibleWidget::childCount(); }

  QAccessibleInterface* child(int index) const override {
    const std::vector<std::pair<Item, int>> items = Items();
    if (index < 0) return nullptr;
    if (index < static_cast<int>(items.size())) return Get(items[static_cast<std::size_t>(index)]);
    // Indexes past the painted items shift down to the widget's own children; with 5 painted
    // items, index 6 is widget child 1.
    return QAccessibleWidget::child(index - static_cast<int>(items.size()));
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    const std::vector<std::pair<Item, int>> items = Items();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (Get(items[i]) == child) return static_cast<int>(i);
    const int w = QAccessibleWidget::indexOfChild(child);
    return w < 0 ? -1 : w + static_cast<int>(items.size());
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    // The real buttons lie over the painting; then the painted items, topmost first.
    if (QAccessibleInterface* w = QAccessibleWidget::childAt(x, y)) return w;
    const std::vector<std::pair<Item, int>> items = Items();
    // Items later in the list are painted over earlier ones, so the search runs backwards.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      QAccessibleInterface* c = Get(*it);
      if (c->rect().contains(x, y)) return c;
    }
    return nullptr;
  }

  QAccessibleInterface* focusChild() const override {
    // The factory creates this pane only for TableWidget objects, so the cast holds.
    auto* t = static_cast<TableWidget*>(widget());
    if (t->hasFocus() && t->FocusedCard() > 0) return Get({Item::HandCard, t->FocusedCard()});
    return QAccessibleWidget::focusChild();
  }

 private:
  // Child order is status, hand cards 1..n, trick cards of the seats that hold one, boards 1..2,
  // plates 1..4, panel; while the view is not shown only the status line remains.
  std::vector<std::pair<Item, int>> Items() const {
    auto* t = static_cast<TableWidget*>(widget());
    std::vector<std::pair<Item, int>> items{{Item::Status, 0}};
    const TableView& v = t->View();
    if (!v.shown) return items;
    for (int k = 1; k <= static_cast<int>(v.hands[4].cards.size()); ++k) items.emplace_back(Item::HandCard, k);
    for (int seat = 1; seat <= 4; ++seat)
      if (IsCard(v.trick[static_cast<std::size_t>(seat)])) items.emplace_back(Item::TrickCard, seat);
    for (int team = 1; team <= 2; ++team) items.emplace_back(Item::Board, team);
    for (int seat = 1; seat <= 4; ++seat) items.emplace_back(Item::Plate, seat);
    items.emplace_back(Item::Panel, 0);
    return items;
  }

  // Interfaces are built lazily and cached by item*16+index (e.g. {HandCard, 3} gives 19), which
  // stays unique while an index is below 16; the same key always returns the same interface.
  QAccessibleInterface* Get(std::pair<Item, int> key) const {
    const int k = static_cast<int>(key.first) * 16 + key.second;
    auto it = items_.find(k);
    if (it == items_.end()) {
      auto* item = new TableItemAccessible(static_cast<TableWidget*>(widget()), key.first, key.second);
      it = items_.insert(k, QAccessible::registerAccessibleInterface(item));
    }
    return QAccessible::accessibleInterface(*it);
  }

  // mutable because const queries such as child() fill the cache.
  mutable QHash<int, QAccessible::Id> items_;
};

QAccessibleInterface* TableFactory(const QString& className, QObject* object) {
  // The class name includes the namespace; any other class gets nullptr here.
  if (className == QLatin1String("belvane::TableWidget") && object && object->isWidgetType())
    return new TableAccessible(static_cast<TableWidget*>(object));
  return nullptr;
}

}  // namespace

// Unmatched ranks read as nine and unmatched suits as hearts.
QString CardSpokenName(TCardCode card) {
  Msg rank = Msg::RankNine;
  switch (card.rank) {
    case kRankTen: rank = Msg::RankTen; break;
    case kRankJack: rank = Msg::RankJack; break;
    case kRankQueen: rank = Msg::RankQueen; break;
    case kRankKing: rank = Msg::RankKing; break;
    case kRankAce: rank = Msg::RankAce; break;
    default: break;
  }
  Msg suit = Msg::CardSuitHearts;
  switch (card.suit) {
    case kDiamonds: suit = Msg::CardSuitDiamonds; break;
    case kClubs: suit = Msg::CardSuitClubs; break;
    case kSpades: suit = Msg::CardSuitSpades; break;
    default: break;
  }
  // The pattern takes the rank as %1 and the suit as %2.
  return Tr(Msg::CardNamePattern).arg(Tr(rank), Tr(suit));
}

QStringList ViewAnnouncements(const TableView& before, const TableView& after, const TableCues& cues) {
  QStringList out;
  // A hidden table announces nothing.
  if (!after.shown) return out;
  // The trump is spoken only at the moment it changes from none to chosen.
  if (before.trump == kNoSuit && after.trump != kNoSuit)
    out << Tr(Msg::TrumpColon) + QLatin1Char(' ') + SuitName(after.trump);
  for (int seat = 1; seat <= 4; ++seat) {
    const TCardCode was = before.trick[static_cast<std::size_t>(seat)];
    const TCardCode now = after.trick[static_cast<std::size_t>(seat)];
    // A seat is announced when its slot holds a card different from before; a slot being emptied
    // says nothing.
    if (IsCard(now) && !(was == now)) out << Tr(Msg::A11yPlays).arg(SeatName(cues, seat), CardSpokenName(now));
  }
  for (int seat = 1; seat <= 4; ++seat) {
    const ViewPlate& was = before.plates[static_cast<std::size_t>(seat)];
    const ViewPlate& now = after.plates[static_cast<std::size_t>(seat)];
    // Names are yellow; announcements (trump, marriages, closing) have other colours.
    if (!now.text.isEmpty() && now.colour != QLatin1Char('y') && (now.text != was.text || now.colour != was.colour))
      out << SeatName(cues, seat) + QStringLiteral(": ") + now.text;
  }
  return out;
}

QStringList CueAnnouncements(const TableCues& before, const TableCues& after) {
  QStringList out;
  // Each announcement fires only on a change: a new non-zero winner, a new non-empty banner, or
  // the turn moving onto seat 4.
  if (after.winnerSeat != 0 && after.winnerSeat != before.winnerSeat)
    out << Tr(Msg::A11yWinsTrick).arg(SeatName(after, after.winnerSeat));
  if (!after.banner.isEmpty() && after.banner != before.banner) out << after.banner;
  if (after.turnSeat == 4 && before.turnSeat != 4) out << Tr(Msg::A11yYourTurn);
  return out;
}

void InstallTableAccessibility() {
  // The static flag installs the factory once however often this is called.
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(&TableFactory);
}

}  // namespace belvane
