// The table server: listening sockets, seat connections and the referee of each table.
#include "service/table_server.h"

#include <QAbstractEventDispatcher>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

#include <array>
#include <chrono>
#include <cstdio>

namespace belvane::service {
namespace {

using Clock = std::chrono::steady_clock;

std::uint64_t MicrosSince(Clock::time_point t) {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t).count());
}

constexpr int kLoopWatchMs = 2;

}  // namespace

std::string TableServerStats::Report() const {
  return "forwarding (frame found by the loop to its write to another seat): " + forwarding.Summary() +
         "\nbelvane-club: table stats: storage calls " + storage.Summary() + "; loop lateness " +
         loopLag.Summary() + "; " + std::to_string(framesForwarded) + " frames forwarded";
}

class TableServer::Table final : public table::RefereeOutput {
 public:
  Table(TableServer& owner, int number) : owner_(owner), number_(number) { Reset(); }
  ~Table() override { Stop(); }

  bool Listen(std::string& error) {
    const quint16 port = static_cast<quint16>(owner_.config_.basePort + number_);
    if (!server_.listen(owner_.config_.address, port)) {
      error = "table " + std::to_string(number_) + ": cannot listen on port " + std::to_string(port) +
              ": " + server_.errorString().toStdString();
      return false;
    }
    QObject::connect(&server_, &QTcpServer::newConnection, [this] { Accept(); });
    QObject::connect(&clock_, &QTimer::timeout, [this] { Second(); });
    clock_.start(1000);
    return true;
  }

  void Stop() {
    clock_.stop();
    server_.close();
    for (auto& c : pending_) Drop(c.socket);
    pending_.clear();
    for (QTcpSocket*& s : seats_) Drop(s);
  }

  std::uint64_t forwarded = 0;
  std::uint64_t Forwarded() const { return forwarded + referee_->FramesForwarded(); }

  // RefereeOutput
  void Send(int seat, std::string_view bytes) override {
    QTcpSocket* s = seats_[seat - 1];
    if (!s) return;
    // Out at once, not on a later turn of the loop after every other socket's reading: straight
    // to the socket while nothing of an earlier write waits in the socket's buffer (the buffered
    // path costs two notifier changes and a copy for each frame); what the kernel does not take
    // now, or refuses, goes through the buffer, which also reports a broken connection.
    std::size_t sent = 0;
    if (s->bytesToWrite() == 0) {
      const ssize_t n = ::send(static_cast<int>(s->socketDescriptor()), bytes.data(), bytes.size(),
                               MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) sent = static_cast<std::size_t>(n);
    }
    if (sent < bytes.size()) {
      s->write(bytes.data() + sent, static_cast<qint64>(bytes.size() - sent));
      s->flush();
    }
    if (static_cast<std::size_t>(s->bytesToWrite()) > owner_.config_.maxQueuedBytes) slow_[seat - 1] = true;
    if (reading_ && !bytes.empty() && bytes.front() == 'h') owner_.stats_.forwarding.Add(MicrosSince(readAt_));
  }
  void Close(int seat) override {
    QTcpSocket* s = seats_[seat - 1];
    seats_[seat - 1] = nullptr;
    if (!s) return;
    s->disconnect();
    // Deleted once what was sent has gone out (deleting it earlier would drop the last frames),
    // or after a few seconds when the peer does not read.
    QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    QTimer::singleShot(5000, s, [s] { s->abort(); s->deleteLater(); });
    s->disconnectFromHost();
  }
  void SeatFreed(int seat) override {
    if (!owner_.onFreed_) return;
    const auto start = Clock::now();
    owner_.onFreed_(number_, seat);
    owner_.stats_.storage.Add(MicrosSince(start));
  }
  void GameFinished(const table::GameOutcome& o) override {
    if (!owner_.onResult_) return;
    const auto start = Clock::now();
    owner_.onResult_(number_, o);
    owner_.stats_.storage.Add(MicrosSince(start));
  }
  void TableOver(table::TableEnd, int) override {
    if (owner_.onFreed_) {
      const auto start = Clock::now();
      owner_.onFreed_(number_, 0);
      owner_.stats_.storage.Add(MicrosSince(start));
    }
    resetDue_ = true;
  }

 private:
  struct Pending {
    QTcpSocket* socket = nullptr;
    std::string bytes;
    int age = 0;
  };

  void Reset() {
    if (referee_) forwarded += referee_->FramesForwarded();
    table::RefereeOptions options;
    options.computerAfterSeconds = owner_.config_.computerAfterSeconds;
    options.moveSeconds = owner_.config_.moveSeconds;
    referee_ = std::make_unique<table::TableReferee>(*this, options);
    slow_ = {};
    resetDue_ = false;
  }

  void Drop(QTcpSocket*& s) {
    if (!s) return;
    s->disconnect();
    s->abort();
    s->deleteLater();
    s = nullptr;
  }

  void Accept() {
    while (QTcpSocket* s = server_.nextPendingConnection()) {
      if (pending_.size() >= 16) {
        s->abort();
        s->deleteLater();
        continue;
      }
      s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
      pending_.push_back({s, {}, 0});
      QObject::connect(s, &QTcpSocket::readyRead, [this, s] { ReadPending(s); });
      QObject::connect(s, &QTcpSocket::disconnected, [this, s] { LosePending(s); });
    }
  }

  void LosePending(QTcpSocket* s) {
    for (std::size_t i = 0; i < pending_.size(); ++i)
      if (pending_[i].socket == s) {
        Drop(pending_[i].socket);
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }

  // A new connection is a seat once its first frame, the introduction, names the seat.
  void ReadPending(QTcpSocket* s) {
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      if (pending_[i].socket != s) continue;
      Pending& p = pending_[i];
      const QByteArray data = s->read(table::kFrameLength * 4);
      p.bytes.append(data.constData(), static_cast<std::size_t>(data.size()));
      if (p.bytes.size() < table::kFrameLength) return;
      const auto f = table::DecodeFrame(std::string_view(p.bytes).substr(0, table::kFrameLength),
                                        table::From::kCopy);
      Pending taken = p;
      pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
      if (!f || !std::holds_alternative<table::Connect>(f->body) || !referee_->Open(f->seat)) {
        Drop(taken.socket);
        return;
      }
      const int seat = f->seat;
      s->disconnect();
      seats_[seat - 1] = s;
      QObject::connect(s, &QTcpSocket::readyRead, [this, s, seat] { ReadSeat(s, seat); });
      // Queued: a write that finds the peer gone aborts the socket, and its "disconnected" must
      // not reach the referee from inside the referee's own call.
      QObject::connect(s, &QTcpSocket::disconnected, s, [this, s, seat] { LoseSeat(s, seat); }, Qt::QueuedConnection);
      referee_->OnBytes(seat, taken.bytes);
      AfterReferee();
      if (seats_[seat - 1] == s && s->bytesAvailable() > 0) ReadSeat(s, seat);
      return;
    }
  }

  // Everything the socket holds, in any number of frames. Its frames count from the first
  // socket read of the loop's pass that found them: sockets ready together are served one after
  // another, and a frame's wait for the others is the server's time too.
  void ReadSeat(QTcpSocket* s, int seat) {
    char buf[4096];
    readAt_ = owner_.PassStart();
    reading_ = true;
    while (seats_[seat - 1] == s) {
      const qint64 n = s->read(buf, sizeof buf);
      if (n <= 0) break;
      referee_->OnBytes(seat, std::string_view(buf, static_cast<std::size_t>(n)));
      AfterReferee();
    }
    reading_ = false;
  }

  void LoseSeat(QTcpSocket* s, int seat) {
    if (seats_[seat - 1] != s) return;
    seats_[seat - 1] = nullptr;
    s->disconnect();
    s->deleteLater();
    referee_->OnClosed(seat);
    AfterReferee();
  }

  void AfterReferee() {
    for (int k = 1; k <= 4; ++k)
      if (slow_[k - 1] && seats_[k - 1]) {
        slow_[k - 1] = false;
        QTcpSocket* s = seats_[k - 1];
        seats_[k - 1] = nullptr;
        Drop(s);
        referee_->OnClosed(k);
      }
    if (resetDue_) Reset();
  }

  void Second() {
    for (std::size_t i = 0; i < pending_.size();) {
      if (++pending_[i].age >= owner_.config_.introSeconds) {
        Drop(pending_[i].socket);
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
    referee_->OnSecond();
    AfterReferee();
  }

  TableServer& owner_;
  int number_;
  QTcpServer server_;
  QTimer clock_;
  std::unique_ptr<table::TableReferee> referee_;
  std::vector<Pending> pending_;
  std::array<QTcpSocket*, 4> seats_{};
  std::array<bool, 4> slow_{};
  bool resetDue_ = false;
  bool reading_ = false;
  Clock::time_point readAt_{};
};

TableServer::TableServer(TableServerConfig config) : config_(config) {}

Clock::time_point TableServer::PassStart() {
  if (!passStarted_) {
    passStart_ = Clock::now();
    passStarted_ = true;
  }
  return passStart_;
}
TableServer::~TableServer() { Stop(); }

bool TableServer::Start(std::string& error) {
  if (auto* dispatcher = QAbstractEventDispatcher::instance(); dispatcher && !awake_) {
    awake_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [this] { passStarted_ = false; });
  }
  if (config_.watchLoop && !loopWatch_) {
    loopWatch_ = new QTimer;
    loopWatch_->setTimerType(Qt::PreciseTimer);
    loopWatch_->setInterval(kLoopWatchMs);
    auto last = std::make_shared<Clock::time_point>(Clock::now());
    QObject::connect(loopWatch_, &QTimer::timeout, [this, last] {
      const std::uint64_t gap = MicrosSince(*last);
      *last = Clock::now();
      stats_.loopLag.Add(gap > kLoopWatchMs * 1000u ? gap - kLoopWatchMs * 1000u : 0);
    });
    loopWatch_->start();
  }
  for (int t = 1; t <= config_.tables; ++t) {
    tables_.push_back(std::make_unique<Table>(*this, t));
    if (!tables_.back()->Listen(error)) {
      Stop();
      return false;
    }
  }
  return true;
}

void TableServer::Stop() {
  QObject::disconnect(awake_);
  awake_ = {};
  delete loopWatch_;
  loopWatch_ = nullptr;
  for (auto& t : tables_) t->Stop();
  stats_.framesForwarded = FramesForwarded();
  tables_.clear();
}

TableServerStats TableServer::Stats() const {
  TableServerStats s = stats_;
  if (!tables_.empty()) s.framesForwarded = FramesForwarded();
  return s;
}

std::uint64_t TableServer::FramesForwarded() const {
  std::uint64_t n = 0;
  for (const auto& t : tables_) n += t->Forwarded();
  return n;
}

}  // namespace belvane::service
