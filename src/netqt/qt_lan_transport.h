// The LAN transport on Qt sockets: a listening host and a connecting guest, non-blocking on
// the event loop, feeding a LanHost or LanGuest session. QtCore and QtNetwork only.
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <map>
#include <set>

#include "net/lan_session.h"

namespace belvane::lan {

// Bytes a connection may have queued for sending. A copy that does not read what it is sent
// is dropped as a lost connection before it can make this copy's memory grow.
inline constexpr qint64 kMaxQueuedBytes = 64 * 1024;

// The user's text for a socket error (one place for all of them).
QString SocketErrorText(QAbstractSocket::SocketError e);

// Up to six IPv4 addresses of the local network interfaces, in the order the system lists
// them (loopback excluded).
QStringList ListLocalAddresses();

class QtHostTransport final : public QObject, public LanTransport {
  Q_OBJECT
 public:
  explicit QtHostTransport(QObject* parent = nullptr);
  ~QtHostTransport() override;
  void SetSession(LanHost* s) { session_ = s; }
  // Listens on all interfaces (or `address`); port 0 picks a free one. False with the
  // reason in ErrorText() when the port cannot be had.
  bool Listen(quint16 port, const QHostAddress& address = QHostAddress::Any);
  quint16 Port() const { return server_.serverPort(); }
  bool Listening() const { return server_.isListening(); }
  QString ErrorText() const { return error_; }

  void Send(ConnId conn, std::string_view bytes) override;
  void Close(ConnId conn) override;
  void StopListening() override;
  // Bytes waiting in this process to go out on `conn` (for tests).
  qint64 Queued(ConnId conn) const;

 private:
  void OnNewConnection();
  void OnReadyRead(ConnId conn);
  void OnDisconnected(ConnId conn);
  void Release(QTcpSocket* s);
  // Drops a connection that cannot keep up; the session hears of it as closed, later.
  void Lose(ConnId conn);
  void WatchChat(ConnId conn);

  QTcpServer server_;
  std::map<ConnId, QTcpSocket*> sockets_;
  std::set<ConnId> chatWait_;
  ConnId next_ = 0;
  LanHost* session_ = nullptr;
  QString error_;
};

class QtGuestTransport final : public QObject, public LanTransport {
  Q_OBJECT
 public:
  explicit QtGuestTransport(QObject* parent = nullptr);
  ~QtGuestTransport() override;
  void SetSession(LanGuest* s) { session_ = s; }
  // Opens the connection without waiting; the session hears of success or failure.
  void ConnectTo(const QString& address, quint16 port);
  QString ErrorText() const { return error_; }

  void Send(ConnId conn, std::string_view bytes) override;
  void Close(ConnId conn) override;

 private:
  void OnReadyRead();
  void Drop();
  void WatchChat();

  QTcpSocket* socket_ = nullptr;
  bool chatWait_ = false;
  bool connected_ = false;
  LanGuest* session_ = nullptr;
  QString error_;
};

}  // namespace belvane::lan
