// The local test stream server (stream_server.py) started for a test and stopped with it.
#pragma once

#include <QProcess>
#include <QString>
#include <QUrl>

namespace belvane::testing {

class StreamServer {
 public:
  StreamServer() {
    process_.setProgram(QStringLiteral(BELVANE_PYTHON));
    process_.setArguments({QStringLiteral(BELVANE_STREAM_SERVER), QStringLiteral(BELVANE_TEST_SOUND), "60"});
    process_.start();
    if (process_.waitForStarted(5000) && process_.waitForReadyRead(10000))
      port_ = QString::fromLatin1(process_.readLine()).trimmed().toInt();
  }
  ~StreamServer() {
    process_.kill();
    process_.waitForFinished(5000);
  }
  bool Running() const { return port_ > 0; }
  QUrl Url(const QString& path) const { return QUrl(QString("http://127.0.0.1:%1%2").arg(port_).arg(path)); }

 private:
  QProcess process_;
  int port_ = 0;
};

}  // namespace belvane::testing
