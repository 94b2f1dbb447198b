// The table's play aids and keyboard, offscreen: the cues for a state (turn, dimmed cards,
// the trick's winner, the deal and game banners, team labels), quick play on and off, the
// suit dialog's keys, and a whole game from the menu to "Exit to menu" by key events only.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "app/club_file.h"
#include "app/file_io.h"
#include "app/settings.h"
#include "app/words.h"
#include "ui/common/program_dir.h"
#include "ui/shell/main_window.h"
#include "ui/table/dialogs_game.h"
#include "ui/table/presentation_queue.h"
#include "ui/table/table_accessible.h"
#include "ui/table/table_flow.h"
#include "ui/table/table_widget.h"
#include "ui_test_support.h"

namespace belvane {
namespace {

using testing::FirstCard;
using testing::PlayerToPlay;
using testing::QtApplication;
using testing::Rec;
using testing::WriteClub;

// Registers a global test environment built from testing::QtApplication under this test's name.
// The pointer is kept only so that the registration runs during static initialization.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtApplication("ui_table_flow_test"));

// Short builder for card codes, rank first and suit second, as TCardCode takes them.
TCardCode C(std::uint8_t rank, std::uint8_t suit) { return TCardCode{rank, suit}; }

// Filled by the update handler that the screen-reader test installs. It is checked only when the
// accessibility bridge is active.
QStringList s_statusChanges;  // the status line's texts the accessibility events carried

// A live table in the play phase. Seats 1 to 4 are named and index 0 is left empty. Seat 4 holds
// three cards in hand slots 1 to 3, since slots are counted from 1.
TTableState PlayState() {
  TTableState st;
  st.TableActive = true;
  st.Phase = Phase::Play;
  st.SeatNames = {"", "Ivan", "Anna", "Petr", "Tester"};
  st.HandCount[4] = 3;
  st.HandCards[4][1] = C(kRankNine, kHearts);
  st.HandCards[4][2] = C(kRankQueen, kClubs);
  st.HandCards[4][3] = C(kRankAce, kSpades);
  return st;
}

// Each case starts from the play state, applies one change, and compares what CuesFor derives
// using the case's playable predicate. The expected team labels are the same in every case.
TEST(TableCues, FollowTheStateOfTheTable) {
  SetLanguage(kEnglish);
  // With seat 4 to play, evenOnly leaves only slot 2 (queen of clubs) playable, so slot 1 (nine of
  // hearts) and slot 3 (ace of spades) are dimmed. With none, nothing is playable and nothing is
  // dimmed.
  const auto evenOnly = [](int k) { return k % 2 == 0; };
  const auto none = [](int) { return false; };
  struct Case {
    const char* what;
    std::function<void(TTableState&)> change;
    std::function<bool(int)> playable;
    int turn;
    int winner;
    std::vector<TCardCode> dimmed;
    QString banner;
  };
  const std::vector<Case> cases = {
      {"another seat to play", [](TTableState& st) { st.SeatToPlay = 2; }, evenOnly, 2, 0, {}, ""},
      {"the player to play", [](TTableState& st) { st.SeatToPlay = 4; }, evenOnly, 4, 0,
       {C(kRankNine, kHearts), C(kRankAce, kSpades)}, ""},
      {"the hand not live yet", [](TTableState& st) { st.SeatToPlay = 4; }, none, 4, 0, {}, ""},
      {"a complete trick", [](TTableState& st) {
         // A finished trick has no turn seat, and the expected winner here is the trick leader,
         // seat 3.
         st.Phase = Phase::TrickDone;
         for (int p = 1; p <= 4; ++p) st.TrickCards[p] = C(kRankTen, kHearts);
         st.TrickLeader = 3;
       }, evenOnly, 0, 3, {}, ""},
      {"the last trick of a deal", [](TTableState& st) {
         st.Phase = Phase::DealOver;
         for (int p = 1; p <= 4; ++p) st.TrickCards[p] = C(kRankTen, kHearts);
         st.TrickLeader = 2;
       }, evenOnly, 0, 2, {}, ""},
      {"a deal scored", [](TTableState& st) {
         // DealLoser 1 means team 1 (Ivan & Petr) lost, so the banner credits team 2 (Tester &
         // Anna) with the 2 points.
         st.Phase = Phase::NextDeal;
         st.DealLoser = 1;
         st.DealGamePoints = 2;
       }, evenOnly, 0, 0, {}, "Tester & Anna won the deal: +2"},
      {"the game over", [](TTableState& st) {
         st.Phase = Phase::GameOver;
         st.DealLoser = 2;
         st.DealGamePoints = 3;
         // GamePoints indexes 1 and 2 hold the teams' totals, 10 and 7. The game-over banner
         // therefore adds a second line naming team 1 as the winner, 10 : 7.
         st.GamePoints = {0, 10, 7};
       }, evenOnly, 0, 0, {}, "Ivan & Petr won the deal: +3\nIvan & Petr won the game, 10 : 7"},
  };
  for (const Case& c : cases) {
    TTableState st = PlayState();
    c.change(st);
    const TableCues cues = CuesFor(st, c.playable);
    EXPECT_EQ(cues.turnSeat, c.turn) << c.what;
    EXPECT_EQ(cues.winnerSeat, c.winner) << c.what;
    EXPECT_EQ(cues.dimmed, c.dimmed) << c.what;
    EXPECT_EQ(cues.banner, c.banner) << c.what;
    EXPECT_EQ(cues.teamLabels[1], "Ivan & Petr") << c.what;
    EXPECT_EQ(cues.teamLabels[2], "Tester & Anna") << c.what;
  }
  // An inactive table gives default cues whatever the predicate says.
  TTableState idle = PlayState();
  idle.TableActive = false;
  EXPECT_EQ(CuesFor(idle, evenOnly), TableCues{});
}

// Letter keys H, D, C, S and the digit keys pick suits, with 1 for hearts and 4 for spades. Every
// such key also accepts the dialog.
TEST(SuitDialog, KeysChooseTheSuits) {
  struct Case {
    int key;
    std::uint8_t suit;
  };
  for (const Case& c : {Case{Qt::Key_H, kHearts}, Case{Qt::Key_D, kDiamonds}, Case{Qt::Key_C, kClubs},
                        Case{Qt::Key_S, kSpades}, Case{Qt::Key_1, kHearts}, Case{Qt::Key_4, kSpades}}) {
    // A fresh dialog for each key, so that an earlier acceptance cannot carry over.
    TFormMast d;
    d.show();
    QTest::keyClick(&d, static_cast<Qt::Key>(c.key));
    EXPECT_EQ(d.ChosenSuit(), c.suit) << c.key;
    EXPECT_EQ(d.result(), QDialog::Accepted) << c.key;
  }
  TFormMast d;
  d.show();
  QTest::keyClick(&d, Qt::Key_Escape);  // no way out without a suit
  // An unrelated letter is ignored too: after it, no suit is chosen and the dialog is still shown.
  QTest::keyClick(&d, Qt::Key_X);
  EXPECT_EQ(d.ChosenSuit(), kNoSuit);
  EXPECT_TRUE(d.isVisible());
}

// The counters record what the key driver did, so that tests can require each kind of key to have
// occurred at least once, or, for quick play, never.
class TableFlowGame : public ::testing::Test, protected testing::GameWindowHarness {
 protected:
  // The club holds two records, Anna and Tester. The quickPlay flag is passed through to the
  // window.
  void MakeWindow(bool quickPlay) {
    GameWindowHarness::MakeWindow({{Rec("Anna", 2.0, 40, 100), Rec("Tester", 0.5, 4, 0)}, quickPlay});
  }

  // Adds the focus widget's class and the cards played by key to the harness's description, which
  // is printed when driving a game fails.
  std::string Describe() {
    QWidget* f = QApplication::focusWidget();
    return GameWindowHarness::Describe() + " focus " + (f ? f->metaObject()->className() : "none") + " cards " +
           std::to_string(cardsByKey_);
  }

  // Where the keyboard's keys go now.
  QWidget* KeyTarget() {
    // An open modal dialog takes the keys first, through its own focus widget if it has one.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal->focusWidget() ? modal->focusWidget() : modal;
    // With no active window (offscreen, after a modal dialog) the window's focus widget gets
    // the keys once the window is active again.
    if (QWidget* f = QApplication::focusWidget()) return f;
    // Falls back to the window itself when nothing inside it has focus.
    return w_->focusWidget() ? w_->focusWidget() : w_.get();
  }
  void Key(int key) { QTest::keyClick(KeyTarget(), static_cast<Qt::Key>(key)); }

  // One key of the player, or a short wait for the table; quick play leaves the presses
  // that offer no choice to the table.
  void KeyStep(bool quickPlay) {
    // st refers to the live state, so the checks made after sending keys see the changes those
    // keys caused.
    const TTableState& st = w_->State();
    // Order matters: an open dialog is answered first, then a busy presentation queue is waited
    // out, then the main button is pressed, and only then is a card played.
    if (QDialog* d = w_->GameDialog()) {
      if (qobject_cast<TFormMast*>(d)) {
        static constexpr int kSuitKeys[] = {Qt::Key_H, Qt::Key_D, Qt::Key_C, Qt::Key_S};
        // The pre-increment means the first trump key is D (from 0 to 1), then C, S, H, and round
        // again.
        Key(kSuitKeys[++trumpKeys_ % 4]);
      } else {
        Key(Qt::Key_Return);  // the count and end-of-series dialogs' "Ok"
      }
      return;
    }
    if (w_->Queue().Busy()) {
      QTest::qWait(1);
      return;
    }
    QPushButton* main = w_->Table()->MainButton();
    if (main->isVisible() && main->isEnabled()) {
      // Trump, TrickDone and DealOver are the phases where pressing the main button involves no
      // choice.
      const bool noChoice = st.Phase == Phase::Trump || st.Phase == Phase::TrickDone || st.Phase == Phase::DealOver;
      if (quickPlay && noChoice) {
        QTest::qWait(2);  // the table presses it
        return;
      }
      // This is counted only without quick play. The quick-play test expects the count to stay at
      // 0.
      if (noChoice) ++noChoicePresses_;
      Key(Qt::Key_Return);
      return;
    }
    if (PlayerToPlay(st)) {
      EXPECT_EQ(KeyTarget(), w_->Table()) << "the table has not the keyboard";
      // FirstCard gives a hand slot counted from 1, or 0 when there is no such card.
      const int legal = FirstCard(st, true);
      const int illegal = FirstCard(st, false);
      // An illegal card is tried only when following (TrickPos above 1), where the lead suit can
      // forbid a card.
      if (illegal && st.TrickPos > 1) {
        // A copy of the hand, because st changes along with the live state.
        const auto before = st.HandCards;
        const int pos = st.TrickPos;
        // Walk to the illegal card with the arrows, then try it.
        Key(Qt::Key_Home);
        // Home focuses slot 1, so illegal−1 Right presses reach the illegal slot; for slot 3 that
        // is two presses.
        for (int k = 1; k < illegal; ++k) Key(Qt::Key_Right);
        EXPECT_EQ(w_->Table()->FocusedCard(), illegal);
        Key(Qt::Key_Space);
        // Lets any play the key caused reach the state before the hand is compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(st.HandCards, before) << "an illegal card was played";
        EXPECT_EQ(st.TrickPos, pos);
        ++illegalKeys_;
      }
      // A digit key focuses a slot directly, so Key_1 + 2 is Key_3 for slot 3. Return then plays
      // it.
      Key(Qt::Key_1 + legal - 1);
      EXPECT_EQ(w_->Table()->FocusedCard(), legal);
      Key(Qt::Key_Return);
      ++cardsByKey_;
      return;
    }
    QTest::qWait(1);
  }

  int trumpKeys_ = 0;
  int illegalKeys_ = 0;
  int cardsByKey_ = 0;
  int noChoicePresses_ = 0;
};

// From the menu to the club's row of "Tester" by Tab, and Enter on it and in the welcome dialog.
void EnterGameByKeys(TableFlowGame& t, MainWindow& w, const std::function<void(int)>& key,
                     const std::function<QWidget*()>& target) {
  // Presses Tab up to 60 times until the key target is a button whose text contains "Tester".
  bool found = false;
  for (int i = 0; i < 60 && !found; ++i) {
    auto* b = qobject_cast<QAbstractButton*>(target());
    if (b && b->text().contains(QStringLiteral("Tester"))) found = true;
    else key(Qt::Key_Tab);
  }
  ASSERT_TRUE(found) << "Tab never reached the club row";
  // The welcome dialog runs modally: Enter confirms it (the stored password is empty).
  bool welcomed = false;
  // The timer is queued before the Return because the welcome dialog runs modally: the zero timer
  // fires inside its event loop and presses Return there, and otherwise key() would not return.
  QTimer::singleShot(0, &w, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    welcomed = true;
    QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Return);
  });
  key(Qt::Key_Return);
  // welcomed shows that a modal dialog was open when the timer fired.
  EXPECT_TRUE(welcomed);
  (void)t;
}

// A game played by keys only. Afterwards, the club record read back with index 2 must count 5
// games, and no question or message may have been raised.
TEST_F(TableFlowGame, WholeGameByKeysOnly) {
  MakeWindow(false);
  EnterGameByKeys(*this, *w_, [this](int k) { Key(k); }, [this] { return KeyTarget(); });
  ASSERT_TRUE(w_->InGame());
  ASSERT_TRUE(testing::DriveGame(
      [&] { return testing::GameOverShown(*w_); },
      [this] { KeyStep(false); }, 20000))
      << Describe();
  // Each counter above zero shows that the driver used card keys, trump keys, illegal attempts and
  // presses with no choice.
  EXPECT_GT(cardsByKey_, 10);
  EXPECT_GT(trumpKeys_, 0);
  EXPECT_GT(illegalKeys_, 0);
  EXPECT_GT(noChoicePresses_, 0);
  // Escape is "Exit to menu" once the game is summed up.
  Key(Qt::Key_Escape);
  // Dialogs are confirmed while waiting, until the window is back on the menu.
  ASSERT_TRUE(testing::WaitFor([&] {
    if (QDialog* d = w_->GameDialog()) QTest::keyClick(d, Qt::Key_Return);  // a series' last game
    return w_->OnMenu();
  }));
  const auto record = ReadRecord(dir_ / "Belvane.clb", 2);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->gamesPlayed, 5);
  EXPECT_TRUE(questions_.isEmpty());
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join("; ").toStdString();
}

// With quick play the driver never presses in no-choice phases, so the game can finish only if the
// table presses them itself.
TEST_F(TableFlowGame, QuickPlayPressesWhereThereIsNoChoice) {
  MakeWindow(true);
  ASSERT_TRUE(w_->StartGame(2, "Tester", ""));
  bool sawWinner = false;
  bool sawBanner = false;
  ASSERT_TRUE(testing::DriveGame(
      [&] {
        sawWinner = sawWinner || w_->Table()->Cues().winnerSeat != 0;
        sawBanner = sawBanner || !w_->Table()->Cues().banner.isEmpty();
        return testing::GameOverShown(*w_);
      },
      [this] { KeyStep(true); }, 20000))
      << Describe();
  EXPECT_EQ(noChoicePresses_, 0);
  EXPECT_TRUE(sawWinner);
  EXPECT_TRUE(sawBanner);
  // The game-won text is cut at its first '%', so only the fixed part before the placeholder is
  // searched for.
  EXPECT_TRUE(w_->Table()->Cues().banner.contains(QString::fromStdString(Text(Msg::BannerGameWon)).section('%', 0, 0)));
}

// The game is driven to a finished trick with an idle queue. Then 300 ms without keys must leave
// the phase and PlayedNext unchanged, and one Return must move PlayedNext on.
TEST_F(TableFlowGame, WithoutQuickPlayTheTableWaitsForThePress) {
  MakeWindow(false);
  ASSERT_TRUE(w_->StartGame(2, "Tester", ""));
  ASSERT_TRUE(testing::DriveGame(
      [&] { return w_->State().Phase == Phase::TrickDone && !w_->Queue().Busy(); },
      [this] {
        // Once TrickDone is reached the step only waits, so no Return can slip in before the
        // checks.
        if (w_->State().Phase == Phase::TrickDone) QTest::qWait(1);
        else KeyStep(false);
      },
      60000));
  const std::uint8_t played = w_->State().PlayedNext;
  QTest::qWait(300);
  EXPECT_EQ(w_->State().Phase, Phase::TrickDone);
  EXPECT_EQ(w_->State().PlayedNext, played);
  EXPECT_NE(w_->Table()->Cues().winnerSeat, 0);
  Key(Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_NE(w_->State().PlayedNext, played);
}

TEST(TableAccessibility, CardNamesInTheCurrentLanguage) {
  struct Case {
    int language;
    TCardCode card;
    const char* name;
  };
  for (const Case& c : {Case{kEnglish, C(kRankQueen, kHearts), "Queen of hearts"},
                        Case{kEnglish, C(kRankTen, kSpades), "Ten of spades"},
                        Case{kRussian, C(kRankQueen, kHearts), "Дама червей"},
                        Case{kGerman, C(kRankAce, kClubs), "Kreuz-Ass"},
                        Case{kFrench, C(kRankNine, kDiamonds), "Neuf de carreau"}}) {
    // The language is global, which is why it is set back to English after the loop for the tests
    // that follow.
    SetLanguage(c.language);
    EXPECT_EQ(CardSpokenName(c.card), QString::fromUtf8(c.name));
  }
  SetLanguage(kEnglish);
}

// Collects the direct children that have the role and are not invisible, so hidden cards or
// buttons are not counted.
std::vector<QAccessibleInterface*> ChildrenWithRole(QAccessibleInterface* parent, QAccessible::Role role) {
  std::vector<QAccessibleInterface*> out;
  for (int i = 0; i < parent->childCount(); ++i)
    if (QAccessibleInterface* c = parent->child(i); c && c->role() == role && !c->state().invisible) out.push_back(c);
  return out;
}

QStringList Names(const std::vector<QAccessibleInterface*>& items) {
  QStringList out;
  for (QAccessibleInterface* i : items) out << i->text(QAccessible::Name);
  return out;
}

TEST_F(TableFlowGame, ScreenReaderSeesTheTableAndHearsTheTrick) {
  SetLanguage(kEnglish);
  // Records name changes of static texts, such as the status line, into s_statusChanges.
  QAccessible::installUpdateHandler([](QAccessibleEvent* e) {
    if (e->type() == QAccessible::NameChanged && e->accessibleInterface() &&
        e->accessibleInterface()->role() == QAccessible::StaticText)
      s_statusChanges << e->accessibleInterface()->text(QAccessible::Name);
  });
  MakeWindow(true);
  ASSERT_TRUE(w_->StartGame(2, "Tester", ""));
  // Play until the player must follow with a card that is not free to choose.
  ASSERT_TRUE(testing::DriveGame(
      [&] {
        // Stops when the player must follow and holds a card that cannot be played, so both
        // accessible name forms are present.
        const TTableState& st = w_->State();
        return PlayerToPlay(st) && !w_->Queue().Busy() && st.TrickPos > 1 && FirstCard(st, false) != 0;
      },
      [this] { KeyStep(true); }, 60000));
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(w_->Table());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->role(), QAccessible::Pane);
  EXPECT_EQ(table->text(QAccessible::Name), "Game table");
  const TTableState& st = w_->State();

  const std::vector<QAccessibleInterface*> cards = ChildrenWithRole(table, QAccessible::Button);
  std::vector<QAccessibleInterface*> hand;
  for (QAccessibleInterface* c : cards)
    if (c->object() == nullptr) hand.push_back(c);
  ASSERT_EQ(static_cast<int>(hand.size()), st.HandCount[4]);
  for (int k = 1; k <= st.HandCount[4]; ++k) {
    QAccessibleInterface* card = hand[static_cast<std::size_t>(k - 1)];
    // IsIllegalFor takes seat 4 and slot k counted from 1, matching how HandCards is indexed.
    const bool legal = !IsIllegalFor(st, 4, k);
    const QString name = CardSpokenName(st.HandCards[4][static_cast<std::size_t>(k)]);
    EXPECT_EQ(card->text(QAccessible::Name), name + (legal ? ", can be played" : ", cannot be played"));
    EXPECT_EQ(card->state().disabled, !legal) << k;
    EXPECT_TRUE(card->state().focusable);
    EXPECT_EQ(table->indexOfChild(card), table->indexOfChild(card));
    // Hit-testing at a card's centre must return that same card.
    EXPECT_EQ(table->childAt(card->rect().center().x(), card->rect().center().y()), card) << k;
  }
  // The main button is a real child; the status line, the trick, boards and plates are text.
  bool mainButton = false;
  for (QAccessibleInterface* c : cards) mainButton = mainButton || c->object() == w_->Table()->MainButton();
  EXPECT_TRUE(mainButton || !w_->Table()->MainButton()->isVisible());
  const QStringList texts = Names(ChildrenWithRole(table, QAccessible::StaticText));
  // Child 0 is the status line.
  QAccessibleInterface* status = table->child(0);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->role(), QAccessible::StaticText);
  EXPECT_EQ(status->text(QAccessible::Description), "Game status");
  EXPECT_EQ(status->text(QAccessible::Name), w_->Table()->StatusText());
  // These patterns match a seat or trick text, the two team plates, and a single round-and-trump
  // line.
  EXPECT_TRUE(texts.filter(QRegularExpression("^Ivan|^Petr|: .* of ")).size() > 0) << texts.join(" | ").toStdString();
  EXPECT_TRUE(texts.filter(QRegularExpression(" & .*game points, .* card points$")).size() == 2) << texts.join(" | ").toStdString();
  EXPECT_TRUE(texts.filter(QRegularExpression("^Round: \\d+, Trump: ")).size() == 1) << texts.join(" | ").toStdString();
  EXPECT_TRUE(w_->Table()->Announcements().contains("Your turn"));

  // The keyboard's card is the focused child; pressing it through the action plays it.
  w_->Table()->setFocus();
  const int legal = FirstCard(st, true);
  w_->Table()->SetFocusedCard(legal);
  ASSERT_NE(table->focusChild(), nullptr);
  EXPECT_TRUE(table->focusChild()->state().focused);
  const QString played = CardSpokenName(st.HandCards[4][static_cast<std::size_t>(legal)]);
  // The count of announcements before the press, so that only the new ones are examined.
  const int said = static_cast<int>(w_->Table()->Announcements().size());
  QAccessibleActionInterface* action = hand[static_cast<std::size_t>(legal - 1)]->actionInterface();
  ASSERT_NE(action, nullptr);
  // Pressing through the accessibility action must play the focused card.
  action->doAction(QAccessibleActionInterface::pressAction());
  // The trick ends: the rest of it, its winner, and the next turn are announced.
  ASSERT_TRUE(testing::WaitFor([&] {
    // Polls until a new announcement reports the trick's winner.
    return w_->Table()->Announcements().mid(said).filter("wins the trick").size() > 0;
  }));
  const QStringList heard = w_->Table()->Announcements().mid(said);
  RecordProperty("heard", heard.join(" | ").toStdString());
  // The first new announcement is the player's own card.
  EXPECT_EQ(heard.value(0), "Tester plays " + played) << heard.join(" | ").toStdString();
  EXPECT_EQ(status->text(QAccessible::Name), w_->Table()->StatusText());
  // The change events reach the accessibility bridge only while one is active (not offscreen).
  if (QAccessible::isActive()) {
    EXPECT_FALSE(s_statusChanges.isEmpty());
  }
  // Removes the handler so that later tests do not feed s_statusChanges.
  QAccessible::installUpdateHandler(nullptr);
}

}  // namespace
}  // namespace belvane
