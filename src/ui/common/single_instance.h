// One running copy per program folder: a lock file in the folder, and a local socket by which
// a second start asks the running copy to bring its window forward.
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace belvane {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  enum class Start { kFirst, kRaisedOther, kRefused };

  explicit SingleInstance(const QString& programDir, QObject* parent = nullptr);
  ~SingleInstance() override;

  // kFirst: this copy holds the folder and listens for later starts. kRaisedOther: a copy runs
  // on the folder and was asked to come forward. kRefused: the folder is held (or the lock
  // cannot be made) and nobody answered; Reason() says why.
  Start Acquire();
  const QString& Reason() const { return reason_; }

  // The local socket's name for a program folder (the same folder gives the same name).
  static QString SocketName(const QString& programDir);

 signals:
  void raiseRequested();

 private:
  void Listen();

  QString programDir_;
  QString reason_;
  QLockFile lock_;
  QLocalServer* server_ = nullptr;
};

}  // namespace belvane
