// Whole games through the window, offscreen: the clicks a player makes (suit dialog, table
// buttons, hand cards, count dialog, "Exit to menu"), the files a finished game writes, a
// refused illegal card, and the questions before a game is abandoned.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/club_file.h"
#include "app/file_io.h"
#include "app/history_file.h"
#include "app/settings.h"
#include "app/words.h"
#include "engine/game_score.h"
#include "session/game_session.h"
#include "ui/common/program_dir.h"
#include "ui/shell/main_window.h"
#include "ui/table/deal_review_window.h"
#include "ui/table/dialogs_game.h"
#include "ui/table/presentation_queue.h"
#include "ui/table/table_accessible.h"
#include "ui/table/table_widget.h"
#include "ui_test_support.h"

namespace belvane {
namespace {

using testing::ClickMainButton;
using testing::DialogAnswers;
using testing::FirstCard;
using testing::PlayerToPlay;
using testing::QtApplication;
using testing::Rec;
using testing::WriteClub;

const auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtApplication("ui_table_game_test"));

// Reads club slots 1 to 5 and returns the first non-empty record whose name matches exactly. It
// returns nullopt when none matches, which the tests use to tell that a record was forfeited or
// never written.
std::optional<ClubRecord> FindMember(const std::filesystem::path& club, const std::string& name) {
  for (int slot = 1; slot <= 5; ++slot)
    if (auto r = ReadRecord(club, slot); r && !r->empty && r->name == name) return r;
  return std::nullopt;
}

// Copies the parts of the table state that any play would change. The defaulted == compares every
// field, so a test can assert that an action left the table exactly as it was.
struct Snapshot {
  std::array<std::array<TCardCode, kHandSlots + 1>, 5> hands;
  std::array<TCardCode, 5> trick;
  int phase, trickPos, seatToPlay, dealNumber;
  std::array<std::int32_t, 3> gamePoints;
  bool operator==(const Snapshot&) const = default;
};
// Phase is stored as int so the aggregate stays a plain comparable struct; the arrays are copied,
// not referenced, so later changes to the state do not show up in the copy.
Snapshot Snap(const TTableState& st) {
  return {st.HandCards, st.TrickCards, static_cast<int>(st.Phase), st.TrickPos, st.SeatToPlay, st.DealNumber, st.GamePoints};
}

// Each test drives one window built by the harness; messages_ and questions_ from the harness
// collect what the window told or asked, and answer_ decides how questions are answered.
class TableGame : public ::testing::Test, protected testing::GameWindowHarness {
 protected:
  // Questions are refused by default, so a test that wants a yes must set answer_ to true before
  // the action that asks.
  void SetUp() override {
    answer_ = false;
    MakeWindow(Rec("Tester", 0.5, 4, 0), 1);
  }

  // The player presses every button.
  void MakeWindow(const ClubRecord& player, int windowSize, bool sound = false) {
    // The player record sits between the two fixed members Anna and Boris; tests that need another
    // record, window size or sound rebuild the window through this call.
    GameWindowHarness::MakeWindow({{Rec("Anna", 2.0, 40, 100), player, Rec("Boris", -1.0, 10, 0)}, false, sound, windowSize});
  }

  void ClickCard(int index) { testing::ClickCard(*w_, index); }

  // One player's action, or a short wait for the table.
  void Step() {
    // Open dialogs are handled before anything else, because while one is showing the game waits
    // and no other action would take effect.
    if (testing::AnswerGameDialog(*w_, answers_)) return;
    // While the presentation queue is busy nothing is clicked; in instant mode the step returns at
    // once so the next step drains the queue, otherwise a 1 ms wait lets the animation timers run.
    if (w_->Queue().Busy()) {
      if (!w_->Queue().Instant()) QTest::qWait(1);
      return;
    }
    // ClickMainButton reports whether it pressed a table button; if it did, that press is this
    // step's whole action.
    if (ClickMainButton(*w_)) return;
    const TTableState& st = w_->State();
    if (PlayerToPlay(st)) {
      // FirstCard gives the index of the first legal (true) or illegal (false) card in the
      // player's hand, with 0 meaning none, which is why the result is tested for truth.
      const int legal = FirstCard(st, true);
      const int illegal = FirstCard(st, false);
      // A refusal is tried only once the trick already holds a card (TrickPos above 1).
      if (illegal && st.TrickPos > 1) {
        const Snapshot before = Snap(st);
        ClickCard(illegal);
        // Events are processed before comparing so any queued reaction to the refused click has
        // had its chance to change the table.
        QCoreApplication::processEvents();
        EXPECT_EQ(Snap(st), before) << "an illegal card changed the table";
        // Counted so the whole-game test can insist that refusal was exercised at least once.
        ++illegalClicks_;
      }
      ClickCard(legal);
      return;
    }
    QTest::qWait(1);  // the play timer moves the computer seats
  }

  // Repeats Step through DriveGame until done returns true or limitMs runs out; it returns false
  // on timeout, so callers wrap it in ASSERT_TRUE and print Describe() or the phase.
  bool DriveUntil(const std::function<bool()>& done, int limitMs = 60000) {
    return testing::DriveGame(done, [this] { Step(); }, limitMs);
  }

  bool GameOverShown() { return testing::GameOverShown(*w_); }

  // Filled by AnswerGameDialog: counts of trump dialogs and result windows, the count dialog's
  // values and the end dialog's lines.
  DialogAnswers answers_;
  int illegalClicks_ = 0;
};

TEST_F(TableGame, CompleteGameByClicksWritesTheClubRecordAndHistory) {
  ASSERT_TRUE(w_->StartGame(2, "Tester", ""));
  // The predicate runs on every loop, so each change of DealNumber is counted once; deal numbers 1
  // through 5 give five changes and deals equals the final DealNumber 5.
  int deals = 0;
  int lastDeal = 0;
  ASSERT_TRUE(DriveUntil([&] {
    if (w_->State().DealNumber != lastDeal) {
      lastDeal = w_->State().DealNumber;
      ++deals;
    }
    return GameOverShown();
  })) << "phase " << int(w_->State().Phase);
  const TTableState& st = w_->State();
  // Whichever side finished the game holds at least 10 game points.
  EXPECT_GE(std::max(st.GamePoints[1], st.GamePoints[2]), 10);
  EXPECT_EQ(deals, st.DealNumber);
  EXPECT_GT(answers_.trumpDialogs, 0) << "the local player never chose trump";
  EXPECT_GT(illegalClicks_, 0) << "no illegal card was tried";
  // The score is derived from the local side (index 2) minus the other side (index 1), and must
  // equal what the state recorded.
  const std::int32_t score = GameScoreFor(st.GamePoints[2] - st.GamePoints[1], false);
  EXPECT_EQ(st.GameScore, score);
  // Seven values were read from the count dialog; index 5 is not checked. The "5" values agree
  // with the games played that the club file shows afterwards.
  ASSERT_EQ(answers_.countValues.size(), 7);
  EXPECT_EQ(answers_.countValues[0], "5");
  EXPECT_EQ(answers_.countValues[1], "5");
  EXPECT_EQ(answers_.countValues[2], "0");
  EXPECT_EQ(answers_.countValues[3], QString::number(score));
  EXPECT_EQ(answers_.countValues[4], QString::number(score));
  // 0.5 is the rating the player was created with in SetUp; the dialog text is trimmed so blanks
  // around RatingText do not matter.
  const double rating = NewRating(5, score, 0.5);
  EXPECT_EQ(answers_.countValues[6], QString::fromStdString(RatingText(rating)).trimmed());
  // The board shows the game score in red on the local side.
  EXPECT_EQ(w_->Table()->View().boards[2].tone, ViewBoard::Tone::GameScore);
  EXPECT_EQ(w_->Table()->View().boards[2].cardPoints, score);

  // After game over, the second table button leaves for the menu; only then are the club record
  // and history expected on disk.
  QTest::mouseClick(w_->Table()->SecondButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_TRUE(w_->OnMenu());
  EXPECT_FALSE(w_->State().TableActive);
  const auto member = FindMember(dir_ / "Belvane.clb", "Tester");
  ASSERT_TRUE(member);
  EXPECT_EQ(member->gamesPlayed, 5);
  EXPECT_EQ(member->score, score);
  EXPECT_NEAR(member->rating, rating, 1e-6);
  // History file 1 must pass CheckHistoryBytes and hold exactly one entry naming the player and
  // the score.
  const auto history = ReadWholeFile(HistoryFilePath(dir_, 1));
  ASSERT_TRUE(history);
  const HistoryCheck check = CheckHistoryBytes(*history);
  ASSERT_TRUE(check.valid) << check.fault;
  ASSERT_EQ(check.entries, 1);
  EXPECT_NE(check.entryLines[0].find("Tester"), std::string::npos);
  EXPECT_NE(check.entryLines[0].find(std::to_string(score)), std::string::npos);
  // A normal game ends without any message or question.
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join("; ").toStdString();
  EXPECT_TRUE(questions_.isEmpty());
}

// Both partner and opponent levels are set to 1 and expert trump is turned on; the counters then
// tell decisions handed in from the worker apart from decisions made on the window's thread, and
// the limit is raised to 240 s.
TEST_F(TableGame, ExpertSeatsDecideOffTheWindowsThreadAndTheGameRunsToItsEnd) {
  w_->AppSettings().PartnerLevel = 1;
  w_->AppSettings().OpponentLevel = 1;
  w_->Levels().SetExpertTrump(true);
  ASSERT_TRUE(w_->StartGame(2, "Tester", ""));
  ASSERT_TRUE(DriveUntil([&] { return GameOverShown(); }, 240000)) << Describe();
  EXPECT_GT(w_->Levels().HandedIn(), 10) << "the Expert seats' cards came from the worker";
  EXPECT_EQ(w_->Levels().MadeHere(), 0) << "no Expert decision was made on the window's thread";
  EXPECT_GT(w_->Levels().TrumpsHandedIn(), 0) << "the Expert starters' trump came from the worker";
  EXPECT_EQ(w_->Levels().TrumpsMadeHere(), 0) << "no Expert trump was chosen on the window's thread";
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join("; ").toStdString();
}

TEST_F(TableGame, ThirtiethGameEndsTheSeriesWithTheEndOfGameDialog) {
  // The fixture's window is dropped before a new one is made with a different player record.
  w_.reset();
  MakeWindow(Rec("Tester", 0.5, 29, 2900), 1);
  ASSERT_TRUE(w_->StartGame(2, "Tester", ""));
  ASSERT_TRUE(DriveUntil([&] { return GameOverShown(); }));
  // ScoreAfter is read before leaving, because the end-of-game lines must contain this number.
  const std::int32_t after = w_->State().ScoreAfter;
  QTest::mouseClick(w_->Table()->SecondButton(), Qt::LeftButton);
  // DriveUntil keeps answering the end-of-game dialog and the result window until the menu shows.
  ASSERT_TRUE(DriveUntil([&] { return w_->OnMenu(); }, 5000));
  ASSERT_FALSE(answers_.endLines.isEmpty());
  EXPECT_EQ(answers_.resultWindows, 1) << "the series end offers the world top ten";
  EXPECT_TRUE(answers_.endLines.join(' ').contains(QString::number(after)));
  // The series score entered the top ten (3000, 2700, ... 300) at its place, and restarted.
  const auto lines = ReadClubLines(dir_ / "Belvane.clb");
  ASSERT_TRUE(lines);
  const std::vector<TopTenEntry> top = TopTen(*lines);
  int place = 0;
  // place is the 1-based rank of the first of the ten entries whose score is not above after; with
  // after 2800 and entries 3000, 2700, the entry at k=1 gives place 2. Place 0 means below all
  // ten, and then no name is checked.
  for (int k = 0; k < 10 && place == 0; ++k)
    if (top[static_cast<std::size_t>(k)].score <= after) place = k + 1;
  if (place > 0) {
    EXPECT_EQ(top[static_cast<std::size_t>(place - 1)].name, "Tester");
  }
  const auto member = FindMember(dir_ / "Belvane.clb", "Tester");
  ASSERT_TRUE(member);
  // After the thirtieth game the games count stands at 30 and the series score restarts at 0.
  EXPECT_EQ(member->gamesPlayed, 30);
  EXPECT_EQ(member->score, 0);
}

TEST_F(TableGame, ClosingDuringAGameAsksAndNoKeepsEverything) {
  // The club file's bytes are kept so the refused close can be shown to have written nothing.
  const auto clubBefore = ReadWholeFile(dir_ / "Belvane.clb");
  ASSERT_TRUE(w_->StartGame(2, "Tester", ""));
  ASSERT_TRUE(DriveUntil([&] { return w_->State().Phase == Phase::Play && w_->State().DealNumber == 2; }));
  const Snapshot before = Snap(w_->State());
  answer_ = false;
  w_->close();
  // Compared right after close() returns, before events run: a refused question must not have
  // moved the game.
  EXPECT_EQ(Snap(w_->State()), before);
  QCoreApplication::processEvents();
  // Exactly one question was asked, and its text begins with the AskLeaveGame message.
  ASSERT_EQ(questions_.size(), 1);
  EXPECT_TRUE(questions_[0].startsWith(QString::fromStdString(Text(Msg::AskLeaveGame))));
  EXPECT_TRUE(w_->isVisible());
  EXPECT_TRUE(w_->InGame());
  EXPECT_EQ(ReadWholeFile(dir_ / "Belvane.clb"), clubBefore);
  // "Exit to menu" on the table does nothing before the game has ended.
  QTest::mouseClick(w_->Table()->SecondButton(), Qt::LeftButton);
  EXPECT_TRUE(w_->InGame());
  // The game goes on after the refusal.
  ASSERT_TRUE(DriveUntil([&] { return w_->State().DealNumber == 3; }));

  // With a yes the window closes, the player's club record is removed while Boris's stays, and the
  // settings file is written.
  answer_ = true;
  w_->close();
  QCoreApplication::processEvents();
  EXPECT_FALSE(w_->isVisible());
  EXPECT_FALSE(FindMember(dir_ / "Belvane.clb", "Tester")) << "an abandoned game keeps its record";
  EXPECT_TRUE(FindMember(dir_ / "Belvane.clb", "Boris"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "Belvane.ini"));
}

TEST_F(TableGame, LeavingForTheMenuAsksAndForfeitsOnlyOnYes) {
  ASSERT_TRUE(w_->StartGame(2, "Tester", ""));
  ASSERT_TRUE(DriveUntil([&] { return w_->State().Phase == Phase::Play; }));
  answer_ = false;
  // With the default no, LeaveGame keeps the game going and the record in place; with a yes the
  // window returns to the menu and the record is removed.
  w_->LeaveGame();
  EXPECT_TRUE(w_->InGame());
  EXPECT_TRUE(FindMember(dir_ / "Belvane.clb", "Tester"));
  answer_ = true;
  w_->LeaveGame();
  EXPECT_TRUE(w_->OnMenu());
  EXPECT_FALSE(FindMember(dir_ / "Belvane.clb", "Tester"));
  ASSERT_EQ(questions_.size(), 2);
  // The question names whose record is forfeited.
  EXPECT_TRUE(questions_[0].contains(QString::fromStdString(Text(Msg::LeaveForfeitsRecord)).arg("Tester")))
      << questions_[0].toStdString();
  // Closing from the menu asks nothing.
  w_->close();
  // The two questions are the ones from the two LeaveGame calls; the close from the menu added
  // none.
  EXPECT_EQ(questions_.size(), 2);
}

TEST_F(TableGame, NewPlayerJoinsTheClubAfterAGameWithSoundOnAndLargeTable) {
  w_.reset();
  // Window size 4 with sound on; the card size in the layout is checked for this size.
  MakeWindow(Rec("Tester", 0.5, 4, 0), 4, true);
  EXPECT_EQ(w_->Table()->Layout().card, QSize(121, 163));
  // The name is given with surrounding blanks, and the member is then looked up as "Newcomer", so
  // blanks are stripped before the record is written.
  ASSERT_TRUE(w_->StartGame(6, "  Newcomer ", "pw"));
  ASSERT_TRUE(DriveUntil([&] { return GameOverShown(); }));
  QTest::mouseClick(w_->Table()->SecondButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_TRUE(w_->OnMenu());
  const auto member = FindMember(dir_ / "Belvane.clb", "Newcomer");
  ASSERT_TRUE(member);
  EXPECT_EQ(member->gamesPlayed, 1);
  // The stored field is checked with PasswordMatches rather than compared as text.
  EXPECT_TRUE(PasswordMatches("pw", member->passwordField));
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join("; ").toStdString();
}

TEST_F(TableGame, AnimatedDealFliesCardsWhileTheWindowKeepsRunning) {
  // Animation is turned on so cards fly; the game speed is set to 4.
  w_->Queue().SetInstant(false);
  w_->AppSettings().GameSpeed = 4;
  ASSERT_TRUE(w_->StartGame(2, "Tester", ""));
  QElapsedTimer flying;
  qint64 flyingMs = 0;
  bool wasFlying = false;
  int tricksSeen = 0;
  int lastTrickPos = 1;
  const int framesBefore = w_->Table()->FlightFrames();
  ASSERT_TRUE(DriveUntil([&] {
    const bool now = w_->Table()->Flying();
    // Flight time is measured from each rising edge of Flying() to its falling edge; a drop in
    // TrickPos marks the start of a new trick.
    if (now && !wasFlying) flying.start();
    if (!now && wasFlying) flyingMs += flying.elapsed();
    wasFlying = now;
    if (w_->State().TrickPos < lastTrickPos) ++tricksSeen;
    lastTrickPos = w_->State().TrickPos;
    return w_->State().DealNumber == 2 && !w_->Queue().Busy();
  })) << Describe();
  const int frames = w_->Table()->FlightFrames() - framesBefore;
  EXPECT_GT(tricksSeen, 0);
  EXPECT_GT(frames, 0) << "no card flew";
  EXPECT_GT(flyingMs, 0);
  // Frames per second are frames*1000/flyingMs, so 120 frames in 2000 ms give 60; the guard keeps
  // a zero duration from dividing, and RecordProperty puts the number into gtest's report.
  if (flyingMs > 0) RecordProperty("flight_frames_per_second", static_cast<int>(frames * 1000 / flyingMs));
  std::printf("flight frames: %d in %lld ms\n", frames, static_cast<long long>(flyingMs));
}

TEST_F(TableGame, RightClicksOpenTheTableMenuOnlyOutsideHandsAndCentre) {
  ASSERT_TRUE(w_->StartGame(2, "Tester", ""));
  ASSERT_TRUE(DriveUntil([&] { return w_->State().Phase == Phase::Play && !w_->Queue().Busy(); }));
  TableWidget* table = w_->Table();
  const TableLayout& L = table->Layout();
  // Right-clicks at a point, runs the events, and returns the popup menu that opened (closing it
  // so it cannot catch the next click), or nullptr if none opened.
  auto popupAfterRightClick = [&](QPoint at) {
    QTest::mouseClick(table, Qt::RightButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu) menu->close();
    return menu;
  };
  EXPECT_EQ(popupAfterRightClick(L.hand[1].center()), nullptr);   // a hand card speaks its name
  EXPECT_EQ(popupAfterRightClick(L.centre.center()), nullptr);    // the table centre
  // A point just above the centre rectangle, where the table menu is expected.
  QMenu* menu = popupAfterRightClick(QPoint(L.centre.left() + 10, L.centre.top() - 15));
  ASSERT_NE(menu, nullptr);
  QStringList enabled;
  QStringList disabled;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) (a->isEnabled() ? enabled : disabled) << a->text().section(QLatin1Char('\t'), 0, 0);  // without the key shown
  const auto word = [](Msg m) { return QString::fromStdString(Text(m)); };
  EXPECT_TRUE(enabled.contains(word(Msg::PopupGeneralScore)));
  EXPECT_TRUE(enabled.contains(word(Msg::PopupExitToMenu)));
  EXPECT_TRUE(enabled.contains(word(Msg::PopupSpeed)));
  EXPECT_TRUE(enabled.contains(word(Msg::PopupAbout)));
  EXPECT_TRUE(enabled.contains(word(Msg::PopupRadio)));  // the radio window, from the menu on

  // "General score" during the game: the current score is still 0, and the game waits while
  // the dialog is open.
  w_->ShowGeneralCount();
  auto* count = qobject_cast<TFormCount*>(w_->GameDialog());
  ASSERT_NE(count, nullptr);
  const Snapshot before = Snap(w_->State());
  QTest::qWait(50);
  EXPECT_EQ(Snap(w_->State()), before);
  EXPECT_EQ(count->Values()[0], "5");
  EXPECT_EQ(count->Values()[3], "0");
  EXPECT_EQ(count->PictureName(), "GCountClub");
  QTest::mouseClick(count->OkButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(w_->GameDialog(), nullptr);
}

// Pictures for review, written only when BELVANE_SHOT_DIR names a folder (scripts/screenshots-ui.sh).
void SaveShot(QWidget* w, const char* name) {
  // Nothing is written when the variable is unset or empty; events are processed first so pending
  // paints appear in the grab.
  const QString dir = qEnvironmentVariable("BELVANE_SHOT_DIR");
  if (dir.isEmpty()) return;
  QCoreApplication::processEvents();
  w->grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// The player is to play and has a choice of cards; the table shows everything.
bool PlayerHasAChoice(MainWindow& w) {
  const TTableState& st = w.State();
  // A choice counts only once the table has settled: no busy queue, no open dialog and no card in
  // flight.
  if (!PlayerToPlay(st) || w.Queue().Busy() || w.GameDialog() || w.Table()->Flying()) return false;
  int legal = 0;
  // Seat 4 is the hand checked here; slots run from 1 to HandCount[4], and more than one legal
  // card is needed so the hint has something to choose.
  for (int k = 1; k <= st.HandCount[4]; ++k) legal += IsIllegalFor(st, 4, k) ? 0 : 1;
  return legal > 1;
}

TEST_F(TableGame, HintMarksALegalCardAndAStaleHintIsDropped) {
  ASSERT_TRUE(w_->StartGame(2, "Tester", ""));
  TableWidget* table = w_->Table();
  EXPECT_EQ(w_->HintAction()->shortcut(), QKeySequence(Qt::Key_F5));
  ASSERT_TRUE(DriveUntil([&] { return PlayerHasAChoice(*w_); })) << Describe();
  ASSERT_TRUE(w_->HintAction()->isEnabled());
  w_->HintAction()->trigger();
  // The hint arrives later, so the test waits up to 20 s for a marked index.
  ASSERT_TRUE(testing::WaitFor([&] { return table->HintedIndex() > 0; }, 20000));
  const TTableState& st = w_->State();
  int slot = 0;
  // st refers to the live state, so this search and the checks after it see the current hand.
  for (int k = 1; k <= st.HandCount[4]; ++k)
    if (st.HandCards[4][static_cast<std::size_t>(k)] == table->HintCard()) slot = k;
  ASSERT_GT(slot, 0) << "the marked card is in the player's hand";
  EXPECT_EQ(slot, table->HintedIndex());
  EXPECT_FALSE(IsIllegalFor(st, 4, slot)) << "the hint is a card that may be played";
  EXPECT_TRUE(table->StatusText().endsWith(CardSpokenName(table->HintCard()))) << "screen readers hear the hint";
  SaveShot(w_.get(), "hint");
  // A refused card leaves the mark; the played card takes it away.
  if (const int illegal = FirstCard(st, false); illegal && st.TrickPos > 1) {
    ClickCard(illegal);
    EXPECT_GT(table->HintedIndex(), 0);
    ASSERT_TRUE(testing::WaitFor([&] { return !w_->InGame() || !w_->Queue().Busy(); }));
  }
  ClickCard(FirstCard(st, true));
  // Because st is a live reference, SeatToPlay already shows the seat after the click.
  EXPECT_NE(st.SeatToPlay, 4) << "the card was played";
  EXPECT_EQ(table->HintedIndex(), 0);

  // Asked, then the card is played before the answer is in: the answer is dropped.
  ASSERT_TRUE(DriveUntil([&] { return PlayerHasAChoice(*w_); })) << Describe();
  w_->HintAction()->trigger();
  ClickCard(FirstCard(st, true));
  QElapsedTimer clock;
  clock.start();
  // For 600 ms, polled every 5 ms, no mark may appear: the late answer for the earlier position is
  // dropped.
  while (clock.elapsed() < 600) {
    QCoreApplication::processEvents();
    ASSERT_EQ(table->HintedIndex(), 0) << "a hint for a position that has moved on";
    QTest::qWait(5);
  }
}

TEST_F(TableGame, DealReviewOpensAtTheDealsEndWithItsTricks) {
  ASSERT_TRUE(w_->StartGame(2, "Tester", ""));
  TableWidget* table = w_->Table();
  // Review is disabled until a deal has finished, and its shortcut is F6.
  EXPECT_FALSE(w_->ReviewAction()->isEnabled());
  EXPECT_EQ(w_->ReviewAction()->shortcut(), QKeySequence(Qt::Key_F6));
  // The review button becomes visible at the end of the deal; the wait also needs the queue to be
  // idle.
  ASSERT_TRUE(DriveUntil([&] { return !w_->Queue().Busy() && table->ReviewButton()->isVisible(); })) << Describe();
  EXPECT_TRUE(w_->ReviewAction()->isEnabled());
  const TTableState& st = w_->State();
  ASSERT_EQ(w_->Deals().FinishedDeals().size(), 1u);
  const DealRecord deal = w_->Deals().FinishedDeals().back();
  EXPECT_EQ(deal.dealNumber, 1);
  EXPECT_EQ(deal.trump, st.TrumpSuit);

  QTest::mouseClick(table->ReviewButton(), Qt::LeftButton);
  auto* review = qobject_cast<DealReviewWindow*>(w_->ReviewWindow());
  ASSERT_NE(review, nullptr);
  EXPECT_EQ(w_->GameDialog(), review) << "the game waits while the review is open";
  // The review is built later; it is ready once Ready() returns true, and Shown() holds the
  // replayed deal.
  ASSERT_TRUE(testing::WaitFor([&] { return review->Ready(); }, 20000));
  const DealReview& r = *review->Shown();
  ASSERT_TRUE(r.valid);
  SaveShot(review, "deal_review");
  SaveShot(w_.get(), "deal_end_review_button");
  // The review's replay ends where the engine's deal ended.
  EXPECT_EQ(r.points[1], st.TeamPoints[1]);
  EXPECT_EQ(r.points[2], st.TeamPoints[2]);
  // Teams are numbered 1 and 2, so the winner is the other team: a loser of 1 gives a winner of 2.
  EXPECT_EQ(r.winnerTeam, 3 - st.DealLoser);
  EXPECT_EQ(r.gamePoints, st.DealGamePoints);
  // One row a trick, the cards by seat in the order they were played from the leader.
  const QStringList rows = review->Rows();
  ASSERT_EQ(rows.size(), static_cast<int>(r.tricks.size()));
  // Trick count is plays divided by 4, rounded up: 32 plays give 35/4, which is 8.
  ASSERT_EQ(static_cast<int>(r.tricks.size()), (static_cast<int>(deal.plays.size()) + 3) / 4);
  EXPECT_EQ(r.tricks[0].leader, deal.starter);
  EXPECT_TRUE(rows[0].startsWith(QStringLiteral("1|"))) << rows[0].toStdString();
  // Play i belongs to trick i/4 at position i%4+1 from the leader; SeatAtTrickPos turns that
  // position into a seat. Each row has five '|' cells, and cell 2 lists picture names by seat, at
  // index seat-1.
  for (std::size_t i = 0; i < deal.plays.size(); ++i) {
    const ReviewTrick& t = r.tricks[i / 4];
    const int seat = SeatAtTrickPos(t.leader, static_cast<int>(i % 4) + 1);
    EXPECT_EQ(t.cards[static_cast<std::size_t>(seat)], deal.plays[i]) << "card " << i;
    const QStringList cells = rows[static_cast<int>(i / 4)].split('|');
    ASSERT_EQ(cells.size(), 5);
    EXPECT_EQ(cells[2].split(' ')[seat - 1], QString::fromStdString(CardPictureName(CardOfId(deal.plays[i]))));
  }
  // With a single deal, Next and Previous are both disabled.
  EXPECT_FALSE(review->NextButton()->isEnabled());
  EXPECT_FALSE(review->PreviousButton()->isEnabled());
  const Snapshot before = Snap(st);
  QTest::qWait(50);
  EXPECT_EQ(Snap(st), before);
  QTest::mouseClick(review->CloseButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(w_->GameDialog(), nullptr);

  // The next deal hides the button; after it the review holds both deals of the game.
  ASSERT_TRUE(DriveUntil([&] { return !table->ReviewButton()->isVisible(); })) << Describe();
  ASSERT_TRUE(DriveUntil([&] { return !w_->Queue().Busy() && table->ReviewButton()->isVisible(); })) << Describe();
  w_->ReviewAction()->trigger();
  review = qobject_cast<DealReviewWindow*>(w_->ReviewWindow());
  ASSERT_NE(review, nullptr);
  // Both deals are held and the later one, index 1, is shown first; its caption ends with the
  // round number 2.
  EXPECT_EQ(review->DealCount(), 2);
  EXPECT_EQ(review->Current(), 1);
  EXPECT_TRUE(review->Caption().endsWith(QString::fromStdString(Text(Msg::ReviewRound)).arg(2)));
  // Previous goes back to index 0, and the replay must be ready again before its deal number is
  // read.
  QTest::mouseClick(review->PreviousButton(), Qt::LeftButton);
  EXPECT_EQ(review->Current(), 0);
  ASSERT_TRUE(testing::WaitFor([&] { return review->Ready(); }, 20000));
  EXPECT_EQ(review->Shown()->dealNumber, 1);
  review->reject();
  QCoreApplication::processEvents();
  EXPECT_EQ(w_->GameDialog(), nullptr);
}

TEST(StartUp, ADamagedClubFileEndsTheProgramWithoutSavingSettings) {
  QTemporaryDir tmp;
  const std::filesystem::path dir(tmp.path().toStdString());
  WriteClub(dir / "Belvane.clb", {Rec("Anna", 2.0, 40, 100)});
  WriteClub(dir / "Belvane.net", {Rec("Lan", 0.0, 1, 0)});
  auto bytes = ReadWholeFile(dir / "Belvane.net");
  ASSERT_TRUE(bytes);
  (*bytes)[2] = 'X';  // one changed character fails the sums
  ASSERT_TRUE(ReplaceFile(dir / "Belvane.net", *bytes));
  // The program folder is set with a trailing slash before the window is built.
  SetProgramDir(tmp.path() + QLatin1Char('/'));
  MainWindow w(dir);
  QStringList told;
  w.SetMessageHandler([&](const QString& m) { told << m; });
  w.show();
  // Initialize fails, the window is hidden, the single message names the damaged file, and no
  // settings file is written.
  EXPECT_FALSE(w.Initialize());
  QCoreApplication::processEvents();
  EXPECT_FALSE(w.isVisible());
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains("Belvane.net"));
  EXPECT_FALSE(std::filesystem::exists(dir / "Belvane.ini"));
}

TEST(RecordLocalResult, HistoryNamesLanPlayersAndCutsWholeCharacters) {
  struct Case {
    const char* what;
    bool lan;
    std::uint8_t extraHumans;
    std::string own, partner, player;  // player: the history column, trailing blanks cut
  };
  // Each letter takes two bytes in UTF-8, so 30 letters are 60 bytes.
  const std::string longName = [] {
    std::string n;
    for (int i = 0; i < 30; ++i) n += "\u0416";  // 30 Cyrillic letters, 60 bytes of UTF-8
    return n;
  }();
  std::string cut;
  for (int i = 0; i < 30; ++i) cut += "\u0416";
  const Case cases[] = {
      {"local game: the player", false, 0, "Tester", "PC", "Tester"},
      {"LAN game: both humans", true, 0, "Ann", "Bob", "Ann/Bob"},
      {"LAN game: long names cut to 51 whole characters", true, 0, longName, longName,
       cut + "/" + cut.substr(0, 20 * 2)},
  };
  for (const Case& c : cases) {
    // Each case gets its own folder, so the history holds only this case's single row.
    QTemporaryDir tmp;
    const std::filesystem::path dir(tmp.path().toStdString());
    WriteClub(dir / "Belvane.clb", {Rec("Tester", 0.5, 4, 0)});
    WriteClub(dir / "Belvane.net", {Rec("Ann", 0.5, 4, 0)});
    TTableState st;
    st.LanGame = c.lan;
    st.LanExtraHumans = c.extraHumans;
    st.GameMode = GameMode::Club1;
    st.PlayerName = c.own;
    // The own name is placed at seat index 4 and the partner at index 2; the other seats are named
    // PC.
    st.SeatNames = {"", "PC", c.partner, "PC", c.own};
    st.GameNumber = 5;
    st.GameScore = 240;
    st.ScoreAfter = 240;
    const RecordOutcome out = RecordLocalResult(dir, st, EncodePassword(""), ClubState{}, NowStamp());
    EXPECT_FALSE(out.historyProblem) << c.what;
    EXPECT_FALSE(out.clubProblem) << c.what;
    const auto bytes = ReadWholeFile(HistoryFilePath(dir, 1));
    ASSERT_TRUE(bytes) << c.what;
    const HistoryCheck check = CheckHistoryBytes(*bytes);
    ASSERT_TRUE(check.valid) << c.what;
    const std::vector<HistoryRow> rows = HistoryRows(check.entryLines);
    ASSERT_EQ(rows.size(), 1u) << c.what;
    std::string player = rows[0].player;
    while (!player.empty() && player.back() == ' ') player.pop_back();
    EXPECT_EQ(player, c.player) << c.what;
    // LAN games must be recorded with type "Net"; for local games the type is not checked.
    EXPECT_TRUE(rows[0].type == "Net" || !c.lan) << c.what;
  }
}

TEST(SuitDialog, RefusesToCloseBeforeASuitIsChosen) {
  TFormMast d;
  d.show();
  // Neither close() nor reject() hides the dialog until a suit is chosen; pressing SuitButton(2)
  // chooses kClubs and accepts.
  d.close();
  EXPECT_TRUE(d.isVisible());
  d.reject();
  EXPECT_TRUE(d.isVisible());
  QTest::mouseClick(d.SuitButton(2), Qt::LeftButton);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.ChosenSuit(), kClubs);
  EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST(EndGameDialog, TextsAndSoundsByPlace) {
  struct Case {
    int place;
    Msg first;
    const char* sound;
  };
  // Places 1, 4 and 0 each select their own first line and sound; the score 1234 must appear among
  // the lines.
  for (const Case& c : {Case{1, Msg::EndBest, "WFiBest"}, Case{4, Msg::EndGood, "WFiGood"},
                        Case{0, Msg::EndRegrets, "WFiBads"}}) {
    TFormEndGame d(c.place, 1234, SeriesKind::LocalClub);
    ASSERT_FALSE(d.Lines().isEmpty());
    EXPECT_EQ(d.Lines()[0], QString::fromStdString(Text(c.first))) << c.place;
    EXPECT_TRUE(d.Lines().join(' ').contains("1234")) << c.place;
    EXPECT_EQ(TFormEndGame::SoundFor(c.place, SeriesKind::LocalClub), c.sound) << c.place;
  }
}

}  // namespace
}  // namespace belvane
