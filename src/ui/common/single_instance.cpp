// The program folder's lock and the "come forward" request of a second start.
#include "ui/common/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace belvane {
namespace {

constexpr char kLockFile[] = "Belvane.lock";
constexpr char kRaise[] = "raise\n";
constexpr int kAnswerMs = 2000;

}  // namespace

SingleInstance::SingleInstance(const QString& programDir, QObject* parent)
    : QObject(parent), programDir_(programDir), lock_(QDir(programDir).filePath(kLockFile)) {
  lock_.setStaleLockTime(0);  // a lock is stale only when its process is gone
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::SocketName(const QString& programDir) {
  const QByteArray key = QDir::cleanPath(QDir(programDir).absolutePath()).toUtf8();
  const QString name = QStringLiteral("belvane-") +
                       QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
  // The user's runtime folder where there is one; else Qt's default (the temporary folder).
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return runtime.isEmpty() ? name : QDir(runtime).filePath(name);
}

SingleInstance::Start SingleInstance::Acquire() {
  if (lock_.tryLock(0)) {
    Listen();
    return Start::kFirst;
  }
  if (lock_.error() != QLockFile::LockFailedError) {
    reason_ = QStringLiteral("The lock file %1 cannot be made: the program folder is not writable.")
                  .arg(QDir(programDir_).filePath(kLockFile));
    return Start::kRefused;
  }
  QLocalSocket socket;
  socket.connectToServer(SocketName(programDir_));
  if (socket.waitForConnected(kAnswerMs)) {
    socket.write(kRaise);
    if (socket.waitForBytesWritten(kAnswerMs)) {
      socket.disconnectFromServer();
      return Start::kRaisedOther;
    }
  }
  qint64 pid = 0;
  QString host, app;
  lock_.getLockInfo(&pid, &host, &app);
  reason_ = QStringLiteral("Belvane is already running on the program folder %1 (process %2 on %3), and it "
                           "does not answer.")
                .arg(programDir_, QString::number(pid), host);
  return Start::kRefused;
}

void SingleInstance::Listen() {
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  const QString name = SocketName(programDir_);
  // Holding the lock, a socket of that name is a dead copy's leftover.
  QLocalServer::removeServer(name);
  if (!server_->listen(name)) return;  // later starts are then told that this copy runs
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        // Anything but the one request is ignored; a peer cannot make it read more than a line.
        if (!peer->canReadLine() && peer->bytesAvailable() < 64) return;
        const QByteArray line = peer->readLine(64);
        peer->disconnectFromServer();
        if (line == kRaise) emit raiseRequested();
      });
    }
  });
}

}  // namespace belvane
