// belvane-club with the tournament's ten tables on loopback, and its members, for the tests of
// the lobby and of the window at a table.
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "club_process.h"
#include "onlineqt/club_client.h"
#include "onlineqt/web_client.h"

namespace belvane {

// Ten free ports in a row for the tables (checked, then given to the club).
inline quint16 FreeBasePort() {
  for (int attempt = 0; attempt < 50; ++attempt) {
    const auto base = static_cast<quint16>(20000 + QRandomGenerator::global()->bounded(30000));
    bool free = true;
    for (int t = 1; t <= 10 && free; ++t) {
      QTcpServer probe;
      free = probe.listen(QHostAddress::LocalHost, static_cast<quint16>(base + t));
    }
    if (free) return base;
  }
  return 0;
}

// belvane-club serving the web service and the ten tables, computers joining after a second.
class TournamentClub {
 public:
  // A table port taken by someone else between the check and the start makes the club stop:
  // it is tried again on other ports.
  bool Start(int computerSeconds = 1, const QStringList& more = {}) {
    for (int attempt = 0; attempt < 3; ++attempt)
      if (StartOnce(computerSeconds, more)) return true;
    return false;
  }
  bool StartOnce(int computerSeconds, const QStringList& more = {}) {
    Kill();
    base_ = FreeBasePort();
    if (base_ == 0) return false;
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(BELVANE_CLUB_EXE, QStringList{"serve", "--db", "sqlite:" + dir_.filePath("club.db"), "--listen",
                                      "127.0.0.1:0", "--rate", "0", "--hash-rate", "0", "--cheap-hashes", "--tables",
                                      QString::number(base_), "--computers", QString::number(computerSeconds), "--welcome",
                                      "Good luck at the tables"} + more);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
      if (process_.state() == QProcess::NotRunning) return false;
      if (!process_.canReadLine() && !process_.waitForReadyRead(500)) continue;
      while (process_.canReadLine()) {
        const QString line = QString::fromUtf8(process_.readLine());
        const auto at = line.indexOf("http://");
        if (at >= 0) {
          url_ = line.mid(at, line.indexOf(' ', at) - at).trimmed();
          return true;
        }
      }
    }
    return false;
  }
  void Kill() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(10000);
  }
  ~TournamentClub() { Kill(); }
  QString Url() const { return url_; }
  quint16 BasePort() const { return base_; }

 private:
  QTemporaryDir dir_;
  QProcess process_;
  QString url_;
  quint16 base_ = 0;
};

// A member of the club, signed in on his own web client.
inline void SignIn(onlineqt::WebClient& web, const std::string& nick) {
  using onlineqt::test::WaitFor;
  onlineqt::ClubClient club(web);
  online::TZelUser u;
  u.Nick = nick;
  u.Pw = "pass" + nick;
  u.City = "Omsk";
  u.Country1 = "Russia";
  u.Country2 = "1-001";
  u.Sex = "W";
  u.EMail = nick + "@club.test";
  u.DateR = "01.02.2020";
  u.R01 = u.R02 = u.R03 = "xxx";
  std::optional<online::RegisterResult> registered;
  club.Register(u, [&](online::RegisterResult r) { registered = r; });
  ASSERT_TRUE(WaitFor([&] { return registered.has_value(); }));
  ASSERT_EQ(*registered, online::kCreated);
  std::optional<bool> in;
  club.Login(u.Nick, u.Pw, [&](bool ok, online::TZelUser) { in = ok; });
  ASSERT_TRUE(WaitFor([&] { return in.has_value(); }));
  ASSERT_TRUE(*in);
}


}  // namespace belvane
