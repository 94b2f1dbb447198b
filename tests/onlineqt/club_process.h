// A real belvane-club on a free loopback port with a throwaway SQLite file, for the tests.
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <string>

namespace belvane::onlineqt::test {

class ClubProcess {
 public:
  ClubProcess() = default;
  ~ClubProcess() { Stop(); }

  bool Start() {
    process_.start(BELVANE_CLUB_EXE, {"serve", "--db", Db(), "--listen", "127.0.0.1:0", "--rate", "0",
                                      "--hash-rate", "0", "--cheap-hashes"});
    if (!process_.waitForReadyRead(15000)) return false;
    const QString line = QString::fromUtf8(process_.readLine());
    const auto at = line.indexOf("http://");
    if (at < 0) return false;
    url_ = line.mid(at, line.indexOf(' ', at) - at).trimmed();
    return true;
  }
  void Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(10000);
  }
  bool Admin(const QStringList& args) {
    QProcess p;
    p.start(BELVANE_CLUB_EXE, QStringList{args.front(), "--db", Db()} + args.mid(1));
    return p.waitForFinished(15000) && p.exitCode() == 0;
  }
  QString Url() const { return url_; }
  QString Db() const { return "sqlite:" + dir_.filePath("club.db"); }

 private:
  QTemporaryDir dir_;
  QProcess process_;
  QString url_;
};

// Runs the event loop until `done` is true (or a generous limit passes).
template <typename Pred>
bool WaitFor(Pred done, int limitMs = 30000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < limitMs) {
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return done();
}

}  // namespace belvane::onlineqt::test
