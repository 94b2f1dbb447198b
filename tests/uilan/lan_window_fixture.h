// A main window in LAN mode on a scratch program folder, offscreen, with the helpers the LAN
// window tests share: free loopback ports, raw guests and hosts on sockets, and a driver that
// makes the window's player's clicks.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "app/club_file.h"
#include "app/file_io.h"
#include "app/settings.h"
#include "app/words.h"
#include "engine/engine.h"
#include "ui/dialogs_game.h"
#include "ui/lan_controller.h"
#include "ui/lan_wait_dialog.h"
#include "ui/lan_welcome_dialog.h"
#include "ui/main_window.h"
#include "ui/menu_screen.h"
#include "ui/presentation_queue.h"
#include "ui/program_dir.h"
#include "ui/table_widget.h"

namespace belvane::testing {

// Creates the one QApplication the tests share, only if none exists yet.
class QtApplication : public ::testing::Environment {
 public:
  void SetUp() override {
    if (QApplication::instance()) return;
    // The offscreen platform is used unless the environment already names one, so no display is
    // needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because the application keeps referring to argc and argv for its whole life.
    static int argc = 1;
    static char arg0[] = "uilan_test";
    static char* argv[] = {arg0, nullptr};
    // Created on the heap and never deleted in the shown code, so it lives for the rest of the
    // process.
    new QApplication(argc, argv);
  }
};

// Turns a message id's text into a QString for comparing with widget texts.
inline QString W(Msg m) { return QString::fromStdString(Text(m)); }

// A port nobody listens on at the moment (bound and released at once).
inline quint16 FreePort() {
  QTcpServer probe;
  // Port 0 lets the system pick a free port, read back before the server closes.
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

// Polls `done` every 2 ms while qWait processes events, up to `limitMs`; the final call decides
// the result, so a condition met right at the deadline still counts.
inline bool WaitFor(const std::function<bool()>& done, int limitMs = 10000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < limitMs) QTest::qWait(2);
  return done();
}

// Writes the given records, pads with empty record lines up to five, adds ten top-ten lines scored
// 3000 down to 3000 − 300 × 9 = 300, then two fixed lines, and stores the sums before writing.
inline void WriteClub(const std::filesystem::path& path, const std::vector<ClubRecord>& records) {
  ClubLines lines;
  for (const ClubRecord& r : records) lines.push_back(FormatRecordLine(r));
  while (lines.size() < 5) lines.push_back(EmptyRecordLine());
  const char* names[10] = {"Vera", "Oleg", "Ivan", "Lena", "Petr", "Nina", "Yuri", "Olga", "Igor", "Zoya"};
  for (int k = 0; k < 10; ++k) lines.push_back(FormatTopTenLine(names[k], 3000 - 300 * k));
  lines.push_back("j}" + std::string(26, '#'));
  lines.push_back("0#####abc#" + std::string(18, '0'));
  StoreClubSums(lines);
  ASSERT_TRUE(ReplaceFile(path, JoinLines(lines)));
}

inline ClubRecord Rec(std::string name, double rating, int games, int score) {
  ClubRecord r;
  r.name = std::move(name);
  r.rating = rating;
  r.gamesPlayed = games;
  r.score = score;
  // Every record gets the encoded empty password.
  r.passwordField = EncodePassword("");
  return r;
}

class LanWindow : public ::testing::Test {
 protected:
  // Writes a player club, a LAN club and settings with sound and music off and LAN mode on into
  // the temporary folder before the window is built on it.
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    dir_ = std::filesystem::path(tmp_.path().toStdString());
    WriteClub(dir_ / "Belvane.clb", {Rec("Anna", 2.0, 40, 100)});
    WriteClub(dir_ / "Belvane.net", {Rec("Lars", 0.5, 4, 0)});
    Settings s;
    s.MusicOn = false;
    s.SoundOn = false;
    s.GameSpeed = 6;
    s.LanGame = true;
    s.PlayerName = "Hoss";
    ASSERT_TRUE(ReplaceFile(dir_ / "Belvane.ini", FormatSettings(s)));
    // The program folder is given with a trailing slash.
    SetProgramDir(tmp_.path() + QLatin1Char('/'));
    w_ = std::make_unique<MainWindow>(dir_);
    // Every question is answered yes and every message is collected in messages_ instead of being
    // shown.
    w_->SetQuestionHandler([](const QString&) { return true; });
    w_->SetMessageHandler([this](const QString& m) { messages_ << m; });
    ASSERT_TRUE(w_->Initialize());
    w_->LeaveStartScreen();
    // Instant queue and a 1 ms deal tick keep the game from waiting on animations.
    w_->Queue().SetInstant(true);
    w_->SetDealTickMs(1);
    // The host listens on loopback only.
    w_->Lan()->SetListenAddress(QHostAddress::LocalHost);
    w_->show();
    ASSERT_TRUE(w_->OnMenu());
  }

  void TearDown() override {
    // Dialogs opened with open() belong to the window; close them before it goes.
    w_.reset();
    QCoreApplication::processEvents();
  }

  // The menu's record or "New Player" button in LAN mode: the LAN welcome dialog.
  LanWelcomeDialog* OpenWelcome(int gameMode = 6) {
    // Emits the menu's signal directly, as if the player had been chosen; the returned dialog can
    // be null.
    emit w_->Menu()->playerChosen(gameMode);
    LanWelcomeDialog* d = w_->Lan()->Welcome();
    // The dialog's own messages are switched off.
    if (d) d->setShowMessages(false);
    return d;
  }

  // "Ok" with the server choice on `port`: the wait dialog for guests.
  WaitDialog* Host(quint16 port) {
    LanWelcomeDialog* d = OpenWelcome();
    if (!d) return nullptr;
    d->ServerChoice()->setChecked(true);
    d->PortField()->setText(QString::number(port));
    d->accept();
    // Returns null when no wait dialog followed the accept.
    return w_->Lan()->Wait();
  }

  WaitDialog* Join(const QString& address, quint16 port, const QString& name = QStringLiteral("Gost")) {
    LanWelcomeDialog* d = OpenWelcome();
    if (!d) return nullptr;
    d->nameField()->setText(name);
    d->ClientChoice()->setChecked(true);
    d->AddressField()->setText(address);
    d->PortField()->setText(QString::number(port));
    d->accept();
    return w_->Lan()->Wait();
  }

  // `index` is 1-based; the click lands 3 pixels right of the card's left edge and 10 below the
  // top of seat 4's hand.
  void ClickCard(int index) {
    const std::vector<int> lefts = w_->Table()->HandCardLefts(4);
    ASSERT_GE(index, 1);
    ASSERT_LE(index, static_cast<int>(lefts.size()));
    const QPoint at(lefts[static_cast<std::size_t>(index - 1)] + 3, w_->Table()->Layout().hand[4].top() + 10);
    QTest::mouseClick(w_->Table(), Qt::LeftButton, Qt::NoModifier, at);
  }

  // One click of the window's player where one is due, else a short wait.
  void Step() {
    QCoreApplication::processEvents();
    // An open game dialog takes priority and is the only action of this call.
    if (QDialog* d = w_->GameDialog()) {
      if (auto* mast = qobject_cast<TFormMast*>(d)) {
        ++trumpDialogs_;
        // The counter modulo 4 makes successive trump dialogs pick different suit buttons.
        QTest::mouseClick(mast->SuitButton(trumpDialogs_ % 4), Qt::LeftButton);
      } else if (auto* count = qobject_cast<TFormCount*>(d)) {
        QTest::mouseClick(count->OkButton(), Qt::LeftButton);
      } else if (auto* end = qobject_cast<TFormEndGame*>(d)) {
        QTest::mouseClick(end->OkButton(), Qt::LeftButton);
      }
      return;
    }
    // While the queue is presenting, nothing is clicked.
    if (w_->Queue().Busy()) return;
    const TTableState& st = w_->State();
    QPushButton* main = w_->Table()->MainButton();
    if (main->isVisible() && main->isEnabled()) {
      QTest::mouseClick(main, Qt::LeftButton);
      return;
    }
    // Plays the first legal card, only on seat 4's turn in the play phase.
    if (st.TableActive && st.Phase == phase::kPlay && st.SeatToPlay == 4 && st.TrickPos <= 4) {
      for (int k = 1; k <= st.HandCount[4]; ++k) {
        if (!IsIllegalFor(st, 4, k)) {
          ClickCard(k);
          return;
        }
      }
    }
    // Nothing was due, so wait briefly.
    QTest::qWait(1);
  }

  // Calls Step until `done` holds or 90 s pass by default, checking `done` once more at the end.
  bool DriveUntil(const std::function<bool()>& done, int limitMs = 90000) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < limitMs) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  bool GameOverShown() {
    return !w_->GameDialog() && !w_->Queue().Busy() && w_->State().ResultReady &&
           w_->Table()->SecondButton()->isVisible() && w_->Table()->SecondButton()->isEnabled();
  }

  // Declared before w_, so members are destroyed window first, folder last.
  QTemporaryDir tmp_;
  std::filesystem::path dir_;
  std::unique_ptr<MainWindow> w_;
  QStringList messages_;
  // Counts the trump dialogs seen, to vary the suit chosen.
  int trumpDialogs_ = 0;
};

// A guest made of a bare socket: sends the handshake and keeps what the host sends.
class RawGuest {
 public:
  // Connects to the loopback port, waits up to 5 s, and on success writes the handshake followed
  // by exactly four bytes of `name4`, which must hold at least four.
  explicit RawGuest(quint16 port, const char* name4) {
    socket_.connectToHost(QHostAddress::LocalHost, port);
    if (socket_.waitForConnected(5000)) socket_.write(QByteArray("zel0625connect1") + QByteArray(name4, 4));
  }
  // Appends whatever has arrived since the last call and returns everything received so far.
  QByteArray& Received() {
    received_ += socket_.readAll();
    return received_;
  }
  bool Closed() const { return socket_.state() == QAbstractSocket::UnconnectedState; }
  QTcpSocket& Socket() { return socket_; }

 private:
  QTcpSocket socket_;
  QByteArray received_;
};

}  // namespace belvane::testing
