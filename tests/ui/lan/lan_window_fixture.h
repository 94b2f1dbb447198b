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
#include "ui/common/program_dir.h"
#include "ui/lan/lan_controller.h"
#include "ui/lan/lan_wait_dialog.h"
#include "ui/lan/lan_welcome_dialog.h"
#include "ui/menu/menu_screen.h"
#include "ui/shell/main_window.h"
#include "ui/table/dialogs_game.h"
#include "ui/table/presentation_queue.h"
#include "ui/table/table_widget.h"
#include "ui_test_support.h"

namespace belvane::testing {

inline QString W(Msg m) { return QString::fromStdString(Text(m)); }

// A port nobody listens on at the moment (bound and released at once).
inline quint16 FreePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

class LanWindow : public ::testing::Test {
 protected:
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
    SetProgramDir(tmp_.path() + QLatin1Char('/'));
    w_ = std::make_unique<MainWindow>(dir_);
    w_->SetQuestionHandler([](const QString&) { return true; });
    w_->SetMessageHandler([this](const QString& m) { messages_ << m; });
    ASSERT_TRUE(w_->Initialize());
    w_->LeaveStartScreen();
    w_->Queue().SetInstant(true);
    w_->SetDealTickMs(1);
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
    emit w_->Menu()->playerChosen(gameMode);
    LanWelcomeDialog* d = w_->Lan()->Welcome();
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

  // One click of the window's player where one is due, else a short wait.
  void Step() {
    QCoreApplication::processEvents();
    if (AnswerGameDialog(*w_, answers_)) return;
    if (w_->Queue().Busy()) return;
    if (ClickMainButton(*w_)) return;
    const TTableState& st = w_->State();
    if (PlayerToPlay(st)) {
      if (const int legal = FirstCard(st, true)) {
        ClickCard(*w_, legal);
        return;
      }
    }
    QTest::qWait(1);
  }

  bool DriveUntil(const std::function<bool()>& done, int limitMs = 90000) {
    return testing::DriveUntil(done, [this] { Step(); }, limitMs);
  }

  bool GameOverShown() { return testing::GameOverShown(*w_); }

  QTemporaryDir tmp_;
  std::filesystem::path dir_;
  std::unique_ptr<MainWindow> w_;
  QStringList messages_;
  DialogAnswers answers_;
};

// A guest made of a bare socket: sends the handshake and keeps what the host sends.
class RawGuest {
 public:
  explicit RawGuest(quint16 port, const char* name4) {
    socket_.connectToHost(QHostAddress::LocalHost, port);
    if (socket_.waitForConnected(5000)) socket_.write(QByteArray("zel0625connect1") + QByteArray(name4, 4));
  }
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
