// Qt sockets behind the LAN sessions: accept, read in bounded pieces, write, close gracefully.
#include "netqt/qt_lan_transport.h"

#include <QNetworkInterface>
#include <QTimer>

namespace belvane::lan {

// Unlisted errors fall back to a generic text.
QString SocketErrorText(QAbstractSocket::SocketError e) {
  switch (e) {
    case QAbstractSocket::ConnectionRefusedError: return QStringLiteral("nobody is listening there");
    case QAbstractSocket::RemoteHostClosedError: return QStringLiteral("the other copy closed the connection");
    case QAbstractSocket::HostNotFoundError: return QStringLiteral("no such address");
    case QAbstractSocket::SocketAccessError: return QStringLiteral("not allowed to use the network");
    case QAbstractSocket::SocketTimeoutError: return QStringLiteral("the connection timed out");
    case QAbstractSocket::NetworkError: return QStringLiteral("the network is unreachable");
    case QAbstractSocket::AddressInUseError: return QStringLiteral("the port is already in use");
    case QAbstractSocket::SocketAddressNotAvailableError:
      return QStringLiteral("the address does not belong to this computer");
    default: return QStringLiteral("network error");
  }
}

// IPv4 addresses of interfaces that are up and not loopback, in interface order, at most six;
// empty when there are none.
QStringList ListLocalAddresses() {
  QStringList out;
  for (const QNetworkInterface& ni : QNetworkInterface::allInterfaces()) {
    if (!(ni.flags() & QNetworkInterface::IsUp) || (ni.flags() & QNetworkInterface::IsLoopBack))
      continue;
    for (const QNetworkAddressEntry& e : ni.addressEntries()) {
      if (e.ip().protocol() != QAbstractSocket::IPv4Protocol) continue;
      out << e.ip().toString();
      if (out.size() == 6) return out;
    }
  }
  return out;
}

// ---- Host ----------------------------------------------------------------------------

QtHostTransport::QtHostTransport(QObject* parent) : QObject(parent) {
  connect(&server_, &QTcpServer::newConnection, this, &QtHostTransport::OnNewConnection);
}

// The session is cleared and signals cut before each abort, so nothing reports back during
// destruction; the sockets are children of the server and go with it.
QtHostTransport::~QtHostTransport() {
  session_ = nullptr;
  for (auto& [id, s] : sockets_) {
    QObject::disconnect(s, nullptr, this, nullptr);
    s->abort();
  }
}

// On failure the reason is kept as text.
bool QtHostTransport::Listen(quint16 port, const QHostAddress& address) {
  if (server_.listen(address, port)) return true;
  error_ = SocketErrorText(server_.serverError());
  return false;
}

void QtHostTransport::OnNewConnection() {
  // Drains every pending connection; ids come from a counter and are never reused.
  while (QTcpSocket* s = server_.nextPendingConnection()) {
    const ConnId id = next_++;
    s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    sockets_[id] = s;
    connect(s, &QTcpSocket::readyRead, this, [this, id] { OnReadyRead(id); });
    connect(s, &QTcpSocket::disconnected, this, [this, id] { OnDisconnected(id); });
    // The session may close the connection at once, hence the map checks below.
    if (session_) session_->OnConnected(id);
    // The handshake check fires only if the connection is still there after kHandshakeWaitMs.
    QTimer::singleShot(kHandshakeWaitMs, this, [this, id] {
      if (session_ && sockets_.count(id)) session_->HandshakeDue(id);
    });
    // Bytes that arrived before readyRead was connected are read now, or they would wait for the
    // next signal.
    if (sockets_.count(id) && s->bytesAvailable() > 0) OnReadyRead(id);
  }
}

// The socket is looked up on every piece because the session may close or lose it while handling
// bytes; kReadChunk bounds each piece.
void QtHostTransport::OnReadyRead(ConnId conn) {
  for (;;) {
    auto it = sockets_.find(conn);
    if (it == sockets_.end()) return;
    if (it->second->bytesAvailable() <= 0) break;
    const QByteArray piece = it->second->read(static_cast<qint64>(kReadChunk));
    if (session_) session_->OnBytes(conn, std::string_view(piece.constData(), static_cast<std::size_t>(piece.size())));
  }
  WatchChat(conn);
}

// At most one chat timer per connection; on firing, a still-present connection's open chat is
// ended and watched again.
void QtHostTransport::WatchChat(ConnId conn) {
  if (!session_ || chatWait_.count(conn) || !session_->ChatOpen(conn)) return;
  chatWait_.insert(conn);
  QTimer::singleShot(kChatWaitMs, this, [this, conn] {
    chatWait_.erase(conn);
    if (!session_ || !sockets_.count(conn)) return;
    session_->EndOpenChat(conn);
    WatchChat(conn);
  });
}

// Erased before the session hears of it, so a Send to this id during OnClosed does nothing;
// deleteLater because the socket is inside its own signal.
void QtHostTransport::OnDisconnected(ConnId conn) {
  auto it = sockets_.find(conn);
  if (it == sockets_.end()) return;
  QTcpSocket* s = it->second;
  sockets_.erase(it);
  QObject::disconnect(s, nullptr, this, nullptr);
  s->deleteLater();
  if (session_) session_->OnClosed(conn);
}

void QtHostTransport::Send(ConnId conn, std::string_view bytes) {
  auto it = sockets_.find(conn);
  if (it == sockets_.end()) return;
  // A peer whose unsent backlog would pass kMaxQueuedBytes is dropped rather than buffered without
  // bound.
  if (it->second->bytesToWrite() + static_cast<qint64>(bytes.size()) > kMaxQueuedBytes) {
    Lose(conn);
    return;
  }
  it->second->write(bytes.data(), static_cast<qint64>(bytes.size()));
}

qint64 QtHostTransport::Queued(ConnId conn) const {
  auto it = sockets_.find(conn);
  return it == sockets_.end() ? 0 : it->second->bytesToWrite();
}

// Abort discards unsent bytes; the session hears of it on a later event-loop turn.
void QtHostTransport::Lose(ConnId conn) {
  auto it = sockets_.find(conn);
  if (it == sockets_.end()) return;
  QTcpSocket* s = it->second;
  sockets_.erase(it);
  QObject::disconnect(s, nullptr, this, nullptr);
  s->abort();
  s->deleteLater();
  // Not from inside Send: the session may be walking its list of guests.
  QMetaObject::invokeMethod(this, [this, conn] {
    if (session_) session_->OnClosed(conn);
  }, Qt::QueuedConnection);
}

// The socket deletes itself once disconnected, or now if already unconnected; the session is not
// told.
void QtHostTransport::Release(QTcpSocket* s) {
  QObject::disconnect(s, nullptr, this, nullptr);
  connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
  s->disconnectFromHost();  // what was written still goes out first
  if (s->state() == QAbstractSocket::UnconnectedState) s->deleteLater();
}

void QtHostTransport::Close(ConnId conn) {
  auto it = sockets_.find(conn);
  if (it == sockets_.end()) return;
  QTcpSocket* s = it->second;
  sockets_.erase(it);
  Release(s);
}

// The moved-from map is cleared because its state after a move is unspecified.
void QtHostTransport::StopListening() {
  server_.close();
  auto sockets = std::move(sockets_);
  sockets_.clear();
  for (auto& [id, s] : sockets) Release(s);
}

// ---- Guest ---------------------------------------------------------------------------

QtGuestTransport::QtGuestTransport(QObject* parent) : QObject(parent) {}

// The socket has no parent, so it is deleted here directly.
QtGuestTransport::~QtGuestTransport() {
  session_ = nullptr;
  if (socket_) {
    QObject::disconnect(socket_, nullptr, this, nullptr);
    socket_->abort();
    delete socket_;
  }
}

// Each attempt drops the previous socket; every handler checks that its socket is still the
// current one, since a dropped socket may still signal while closing.
void QtGuestTransport::ConnectTo(const QString& address, quint16 port) {
  Drop();
  socket_ = new QTcpSocket;
  connected_ = false;
  QTcpSocket* s = socket_;
  connect(s, &QTcpSocket::connected, this, [this, s] {
    if (s != socket_) return;
    connected_ = true;
    s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (session_) session_->OnConnected();
  });
  connect(s, &QTcpSocket::readyRead, this, [this, s] {
    if (s == socket_) OnReadyRead();
  });
  connect(s, &QTcpSocket::errorOccurred, this, [this, s](QAbstractSocket::SocketError e) {
    if (s != socket_) return;
    error_ = SocketErrorText(e);
    // Errors before connecting count as a failed attempt; afterwards only the text is kept and the
    // closing comes through disconnected.
    if (!connected_) {
      if (session_) session_->OnConnectFailed();
    }
  });
  connect(s, &QTcpSocket::disconnected, this, [this, s] {
    if (s != socket_) return;
    // Dropped before the session is told, so anything it sends meanwhile is ignored.
    Drop();
    if (session_) session_->OnClosed(LanGuest::kHostConn);
  });
  s->connectToHost(address, port);
}

void QtGuestTransport::OnReadyRead() {
  // socket_ is rechecked on every piece because the session may close the connection while
  // handling bytes.
  while (socket_ && socket_->bytesAvailable() > 0) {
    const QByteArray piece = socket_->read(static_cast<qint64>(kReadChunk));
    if (session_) session_->OnBytes(LanGuest::kHostConn,
                                    std::string_view(piece.constData(), static_cast<std::size_t>(piece.size())));
  }
  WatchChat();
}

// Same chat watch as the host's, with one flag for the single connection.
void QtGuestTransport::WatchChat() {
  if (!session_ || !socket_ || chatWait_ || !session_->ChatOpen(LanGuest::kHostConn)) return;
  chatWait_ = true;
  QTimer::singleShot(kChatWaitMs, this, [this] {
    chatWait_ = false;
    if (!session_ || !socket_) return;
    session_->EndOpenChat(LanGuest::kHostConn);
    WatchChat();
  });
}

// The connection id is ignored, and nothing is sent before connecting. Past the backlog limit the
// socket is aborted and the closing reported later, as on the host.
void QtGuestTransport::Send(ConnId, std::string_view bytes) {
  if (!socket_ || !connected_) return;
  if (socket_->bytesToWrite() + static_cast<qint64>(bytes.size()) > kMaxQueuedBytes) {
    QTcpSocket* s = socket_;
    socket_ = nullptr;
    connected_ = false;
    QObject::disconnect(s, nullptr, this, nullptr);
    s->abort();
    s->deleteLater();
    QMetaObject::invokeMethod(this, [this] {
      if (session_) session_->OnClosed(LanGuest::kHostConn);
    }, Qt::QueuedConnection);
    return;
  }
  socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Signals are cut first, so a graceful close reports nothing to the session.
void QtGuestTransport::Drop() {
  if (!socket_) return;
  QTcpSocket* s = socket_;
  socket_ = nullptr;
  connected_ = false;
  QObject::disconnect(s, nullptr, this, nullptr);
  connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
  s->disconnectFromHost();
  if (s->state() == QAbstractSocket::UnconnectedState) s->deleteLater();
}

void QtGuestTransport::Close(ConnId) { Drop(); }

}  // namespace belvane::lan
