// The table server: listening sockets, connections and the referee of each table, on libevent
// loops (epoll), one thread each.
#include "service/table_server.h"

#include <arpa/inet.h>
#include <event2/event.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sodium.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "service/proxy_protocol.h"

namespace belvane::service {
namespace {

using Clock = std::chrono::steady_clock;

std::uint64_t MicrosSince(Clock::time_point t) {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t).count());
}

constexpr int kLoopWatchMs = 2;
// Accepts on one listening socket in one pass.
constexpr int kAcceptBudget = 16;
// Seconds the admission answer may take, and a closing connection may take to read its last
// frames.
constexpr int kAdmitSeconds = 10;
constexpr int kClosingSeconds = 5;
constexpr std::size_t kMaxDrained = 16 * 1024;

// Builds the peer's address text from the accepted sockaddr. An IPv4-mapped IPv6 address is
// printed from its last four bytes (s6_addr + 12) as plain IPv4, so one client counts as one
// address whether the listener is IPv4 or dual-stack. Any other family leaves the zeroed buffer,
// giving an empty string.
std::string TextOf(const sockaddr_storage& ss) {
  char text[INET6_ADDRSTRLEN] = {};
  if (ss.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(ss).sin_addr, text, sizeof text);
  } else if (ss.ss_family == AF_INET6) {
    const in6_addr& a = reinterpret_cast<const sockaddr_in6&>(ss).sin6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&a)) {
      inet_ntop(AF_INET, a.s6_addr + 12, text, sizeof text);
    } else {
      inet_ntop(AF_INET6, &a, text, sizeof text);
    }
  }
  return text;
}

// Every deal of a server table from libsodium's generator (a Fisher-Yates shuffle).
void CryptoPermutation(std::array<int, 24>& p) {
  // Fills 1..24, then for i from 23 down to 1 swaps p[i] with a uniform index in [0, i];
  // randombytes_uniform(i + 1) returns 0..i without modulo bias.
  for (int i = 0; i < 24; ++i) p[static_cast<std::size_t>(i)] = i + 1;
  for (std::uint32_t i = 23; i > 0; --i) std::swap(p[i], p[randombytes_uniform(i + 1)]);
}

}  // namespace

// Joins the three histogram summaries and the forwarded-frame count into a two-line text.
std::string TableServerStats::Report() const {
  return "forwarding (frame found by the loop to its write to another seat): " + forwarding.Summary() +
         "\nbelvane-club: table stats: storage calls " + storage.Summary() + "; loop lateness " +
         loopLag.Summary() + "; " + std::to_string(framesForwarded) + " frames forwarded";
}

// One connection, from its accept to its close.
struct TableServer::Conn {
  // kProxy waits for the PROXY header, kPending for the introduction frame, and kAdmitting for the
  // admission answer with reads stopped. kSeat is bound to a referee seat, and kClosing flushes
  // and drains before the close. OnSecond kills any connection not in kSeat once its deadline
  // passes.
  enum class State { kProxy, kPending, kAdmitting, kSeat, kClosing };
  // Key in the loop's conns_. Admission answers carry this id rather than the pointer, so an
  // answer for a connection already gone finds nothing.
  std::uint64_t id = 0;
  int fd = -1;
  Loop* loop = nullptr;
  State state = State::kPending;
  Table* table = nullptr;
  // Seat 1..4 once introduced; Closing sets it back to 0.
  int seat = 0;
  event* rd = nullptr;
  event* wr = nullptr;
  bool writing = false;  // wr armed
  std::string in;        // bytes before the seat is bound
  std::string out;       // bytes the kernel has not taken yet
  std::string address;
  // Whether this connection holds a slot in the server's pendingTotal_ and pendingByAddress_;
  // ReleasePending clears both, so each slot is given back once.
  bool countedTotal = false, countedAddress = false;
  std::size_t drained = 0;  // bytes read and dropped while closing
  // Its meaning follows the state: end of the introduction time, of the admission wait, or of the
  // closing time.
  Clock::time_point deadline{};
};

// One event loop and its thread: the connections of its tables, a wake-up for work posted from
// other threads, the one-second tick.
class TableServer::Loop {
 public:
  // Shared so that admission answers can hold a weak_ptr. Once the loop's destructor sets open to
  // false, a later Post returns false and the task is dropped.
  struct Mailbox {
    std::mutex mutex;
    std::vector<std::function<void()>> tasks;
    bool open = true;
    int fd = -1;  // eventfd
    // Thread-safe; false once the loop is gone.
    bool Post(std::function<void()> task) {
      std::lock_guard lock(mutex);
      if (!open) return false;
      tasks.push_back(std::move(task));
      const std::uint64_t one = 1;
      // Adds one to the eventfd counter, which makes OnWake fire on the loop thread; the task is
      // already queued whatever the write returns.
      [[maybe_unused]] const ssize_t n = ::write(fd, &one, sizeof one);
      return true;
    }
  };

  // Loop setup; Ready() reports whether the base and the eventfd were both created.
  explicit Loop(TableServer& owner) : owner_(owner), mail_(std::make_shared<Mailbox>()) {
    event_config* cfg = event_config_new();
    // Exact times: the pass start below is told apart by the loop's cached time.
    event_config_set_flag(cfg, EVENT_BASE_FLAG_PRECISE_TIMER);
    base_ = event_base_new_with_config(cfg);
    event_config_free(cfg);
    mail_->fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  }
  // Closes the mailbox first, so answers arriving from other threads stop queueing work, then
  // frees events before the base they belong to. The std::thread must not be joinable here, or
  // std::terminate runs, so Stop has joined it or Run never started it.
  ~Loop() {
    {
      std::lock_guard lock(mail_->mutex);
      mail_->open = false;
      mail_->tasks.clear();
    }
    for (event* e : {wake_, second_, watch_})
      if (e) event_free(e);
    if (mail_->fd >= 0) ::close(mail_->fd);
    if (base_) event_base_free(base_);
  }

  bool Ready() const { return base_ && mail_->fd >= 0; }
  event_base* Base() const { return base_; }
  const std::shared_ptr<Mailbox>& Mail() const { return mail_; }
  TableServer& Owner() { return owner_; }
  void AddTable(Table* t) { tables_.push_back(t); }

  // All events are added before the thread starts, so the base is touched by one thread at a time.
  // EVLOOP_NO_EXIT_ON_EMPTY keeps the loop alive with no active events until Stop's loopbreak.
  void Run() {
    wake_ = event_new(base_, mail_->fd, EV_READ | EV_PERSIST, &Loop::OnWake, this);
    event_add(wake_, nullptr);
    second_ = event_new(base_, -1, EV_PERSIST, &Loop::OnSecond, this);
    const timeval second{1, 0};
    event_add(second_, &second);
    if (owner_.config_.watchLoop) {
      watch_ = event_new(base_, -1, EV_PERSIST, &Loop::OnWatch, this);
      const timeval every{0, kLoopWatchMs * 1000};
      lastWatch_ = Clock::now();
      event_add(watch_, &every);
    }
    thread_ = std::thread([this] { event_base_loop(base_, EVLOOP_NO_EXIT_ON_EMPTY); });
  }

  // From the owner thread: closes every connection and listener of the loop and ends its
  // thread.
  void Stop();

  // The time of the first socket read in the current pass of the loop.
  Clock::time_point PassStart() {
    // libevent refreshes its cached time once per pass. When the cached value differs from the
    // last one seen, a new pass has begun: this call records Clock::now(), and later calls in the
    // same pass return it. For example, with two seats readable in one pass, the second seat's
    // frames are timed from the first seat's read.
    timeval cached{};
    event_base_gettimeofday_cached(base_, &cached);
    if (cached.tv_sec != passCached_.tv_sec || cached.tv_usec != passCached_.tv_usec) {
      passCached_ = cached;
      passStart_ = Clock::now();
    }
    return passStart_;
  }

  // The read event is armed at once; the write event is only created and is added later by Arm.
  // The caller sets state and deadline. conns_ owns the object, and the raw pointer is the
  // callback argument.
  Conn* Add(int fd, Table* table, std::string address) {
    auto c = std::make_unique<Conn>();
    c->id = ++nextId_;
    c->fd = fd;
    c->loop = this;
    c->table = table;
    c->address = std::move(address);
    c->rd = event_new(base_, fd, EV_READ | EV_PERSIST, &Loop::OnRead, c.get());
    c->wr = event_new(base_, fd, EV_WRITE | EV_PERSIST, &Loop::OnWrite, c.get());
    event_add(c->rd, nullptr);
    Conn* raw = c.get();
    conns_.emplace(raw->id, std::move(c));
    return raw;
  }

  // Closes the connection now; the object goes at the end of the loop's current callback.
  void Kill(Conn* c) {
    owner_.ReleasePending(*c);
    event_free(c->rd);
    event_free(c->wr);
    c->rd = c->wr = nullptr;
    ::close(c->fd);
    c->fd = -1;
    auto it = conns_.find(c->id);
    if (it == conns_.end()) return;
    dead_.push_back(std::move(it->second));
    conns_.erase(it);
  }

  // The seat is over: what was sent goes out first, then the connection closes (or after a
  // few seconds, when the peer does not read).
  void Closing(Conn* c) {
    // Clearing table and seat cuts the connection off from the referee. With nothing queued the
    // write side is shut now; otherwise OnWrite does it once the queue empties. Further reads go
    // to Drain.
    c->state = Conn::State::kClosing;
    c->table = nullptr;
    c->seat = 0;
    c->deadline = Clock::now() + std::chrono::seconds(kClosingSeconds);
    if (c->out.empty()) ::shutdown(c->fd, SHUT_WR);
  }

  // Writes what the connection holds; false when the connection is broken.
  bool Flush(Conn* c) {
    // Sends until the queue is empty or the kernel would block, retrying on EINTR. A zero return
    // or any other error means broken. Afterwards the write event is armed exactly when bytes
    // remain.
    while (!c->out.empty()) {
      const ssize_t n = ::send(c->fd, c->out.data(), c->out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        c->out.erase(0, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (n < 0 && errno == EINTR) continue;
      return false;
    }
    Arm(c, !c->out.empty());
    return true;
  }
  // writing mirrors whether wr is added, so repeated calls with the same value do nothing.
  void Arm(Conn* c, bool write) {
    if (write == c->writing) return;
    c->writing = write;
    if (write) {
      event_add(c->wr, nullptr);
    } else {
      event_del(c->wr);
    }
  }

  // An admission answer, on the loop thread.
  void Admitted(std::uint64_t id, bool yes);

  // The member pointer picks the histogram. The mutex is there because Stats and Stop merge these
  // figures from the owner thread.
  void AddStat(LatencyHistogram TableServerStats::*which, std::uint64_t micros) {
    std::lock_guard lock(statsMutex_);
    (stats_.*which).Add(micros);
  }
  void MergeStats(TableServerStats& into) const {
    std::lock_guard lock(statsMutex_);
    into.forwarding.Merge(stats_.forwarding);
    into.storage.Merge(stats_.storage);
    into.loopLag.Merge(stats_.loopLag);
  }

 private:
  static void OnWake(evutil_socket_t fd, short, void* arg);
  static void OnSecond(evutil_socket_t, short, void* arg);
  static void OnWatch(evutil_socket_t, short, void* arg);
  static void OnRead(evutil_socket_t, short, void* arg);
  static void OnWrite(evutil_socket_t, short, void* arg);
  void ReadPending(Conn* c);
  void Drain(Conn* c);
  void Reap() { dead_.clear(); }

  TableServer& owner_;
  std::shared_ptr<Mailbox> mail_;
  event_base* base_ = nullptr;
  event* wake_ = nullptr;
  event* second_ = nullptr;
  event* watch_ = nullptr;
  std::thread thread_;
  std::vector<Table*> tables_;
  std::unordered_map<std::uint64_t, std::unique_ptr<Conn>> conns_;
  std::vector<std::unique_ptr<Conn>> dead_;
  std::uint64_t nextId_ = 0;
  timeval passCached_{};
  Clock::time_point passStart_{};
  Clock::time_point lastWatch_{};
  mutable std::mutex statsMutex_;
  TableServerStats stats_;
  std::vector<char> scratch_;
  friend class TableServer::Table;
};

class TableServer::Table final : public table::RefereeOutput {
 public:
  // Reset builds the first referee, so referee_ is never null after construction.
  Table(TableServer& owner, Loop& loop, int number) : owner_(owner), loop_(loop), number_(number) { Reset(); }
  ~Table() override {
    if (accept_) event_free(accept_);
    if (listenFd_ >= 0) ::close(listenFd_);
  }

  int Number() const { return number_; }
  Loop& OwnLoop() { return loop_; }
  // Atomic, so the owner thread can read it while the loop thread updates it in AfterReferee.
  std::uint64_t Forwarded() const { return forwardedNow_.load(std::memory_order_relaxed); }

  // On the owner thread, before the loop runs.
  bool Listen(std::string& error) {
    // Table t listens on basePort + t; with basePort 25700, table 10 uses port 25710. A sum above
    // 65535 fails with EINVAL, so the message's strerror text still fits.
    const int port = owner_.config_.basePort + number_;
    const auto fail = [&](const char* what) {
      error = "table " + std::to_string(number_) + ": cannot " + what + " port " + std::to_string(port) + ": " +
              std::strerror(errno);
      return false;
    };
    if (port > 65535) {
      errno = EINVAL;
      return fail("listen on");
    }
    const QHostAddress& a = owner_.config_.address;
    sockaddr_storage ss{};
    socklen_t length = 0;
    // QHostAddress::Any and IPv6 addresses get an IPv6 socket; an IPv4 address gets an IPv4 one.
    const bool six = a == QHostAddress::Any || a.protocol() == QAbstractSocket::IPv6Protocol;
    if (six) {
      auto& s6 = reinterpret_cast<sockaddr_in6&>(ss);
      s6.sin6_family = AF_INET6;
      s6.sin6_port = htons(static_cast<std::uint16_t>(port));
      const Q_IPV6ADDR ip = a.toIPv6Address();
      std::memcpy(&s6.sin6_addr, &ip, sizeof s6.sin6_addr);
      length = sizeof s6;
    } else {
      auto& s4 = reinterpret_cast<sockaddr_in&>(ss);
      s4.sin_family = AF_INET;
      s4.sin_port = htons(static_cast<std::uint16_t>(port));
      s4.sin_addr.s_addr = htonl(a.toIPv4Address());
      length = sizeof s4;
    }
    listenFd_ = ::socket(six ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return fail("open a socket for");
    // For Any, IPV6_V6ONLY is off, so the one socket also takes IPv4 clients (seen as v4-mapped
    // and printed as IPv4 by TextOf). A specific IPv6 address stays IPv6-only.
    const int one = 1, v6only = a == QHostAddress::Any ? 0 : 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (six) setsockopt(listenFd_, IPPROTO_IPV6, IPV6_V6ONLY, &v6only, sizeof v6only);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&ss), length) != 0) return fail("listen on");
    if (::listen(listenFd_, 64) != 0) return fail("listen on");
    // The accept callback runs on this table's loop; it is added before that loop's thread starts.
    accept_ = event_new(loop_.Base(), listenFd_, EV_READ | EV_PERSIST, &Table::OnAccept, this);
    event_add(accept_, nullptr);
    return true;
  }

  // On the loop thread, when the server stops: every connection goes without a word.
  void Stop() {
    // The referee is not told; Loop::Stop closes the connections themselves right after this.
    if (accept_) event_free(accept_);
    accept_ = nullptr;
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
    seats_ = {};
  }

  // RefereeOutput
  void Send(int seat, std::string_view bytes) override {
    // seat is 1..4. Writing directly only when out is empty keeps byte order: once anything is
    // queued, new bytes must go behind it.
    Conn* c = seats_[seat - 1];
    if (!c) return;
    // Out at once while nothing of an earlier write waits; what the kernel does not take now
    // waits in the connection's own buffer, up to the limit.
    std::size_t sent = 0;
    if (c->out.empty()) {
      const ssize_t n = ::send(c->fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        sent = static_cast<std::size_t>(n);
      } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        // The connection is not killed here because the referee is still on the stack calling
        // Send; AfterReferee cuts every seat marked slow once it returns.
        slow_[seat - 1] = true;  // broken: cut once the referee is done
        return;
      }
    }
    if (sent < bytes.size()) {
      c->out.append(bytes.data() + sent, bytes.size() - sent);
      loop_.Arm(c, true);
      // Past maxQueuedBytes (64 KiB by default) the seat is treated like a broken one and cut
      // after the referee returns.
      if (c->out.size() > owner_.config_.maxQueuedBytes) slow_[seat - 1] = true;
    }
    // Only frames sent during a Feed, and whose first byte is 'h', are timed, from the pass start
    // recorded in readAt_.
    if (reading_ && !bytes.empty() && bytes.front() == 'h')
      loop_.AddStat(&TableServerStats::forwarding, MicrosSince(readAt_));
  }
  void Close(int seat) override {
    // The seat is emptied first and its slow mark dropped, so AfterReferee does not kill a
    // connection that is meant to flush and close.
    Conn* c = seats_[seat - 1];
    seats_[seat - 1] = nullptr;
    slow_[seat - 1] = false;
    if (c) loop_.Closing(c);
  }
  void SeatFreed(int seat) override { Call(owner_.onFreed_, number_, seat); }
  void GameFinished(const table::GameOutcome& o) override { Call(owner_.onResult_, number_, o); }
  // Seat 0 in the freed callback means every seat. The reset is deferred to the end of
  // AfterReferee so the referee is not destroyed while it is still calling this method.
  void TableOver(table::TableEnd, int) override {
    Call(owner_.onFreed_, number_, 0);
    resetDue_ = true;
  }

  // A connection introduced itself as `seat`: asks for its admission, or binds it at once.
  void Introduce(Conn* c, int seat) {
    // Without an admission handler the seat binds immediately.
    c->seat = seat;
    if (!owner_.onAdmit_) {
      Bind(c);
      return;
    }
    c->state = Conn::State::kAdmitting;
    c->deadline = Clock::now() + std::chrono::seconds(kAdmitSeconds);
    // Stopping the read event keeps further bytes in the kernel, and OnRead also stops it if it
    // still fires.
    event_del(c->rd);  // what follows waits in the kernel until the answer
    std::weak_ptr<Loop::Mailbox> mail = loop_.Mail();
    Loop* loop = &loop_;
    // The answer captures only a weak_ptr to the mailbox and the connection id. An answer after
    // the loop is destroyed is dropped, and one after the connection died is ignored by Admitted.
    // Either way it may run on any thread.
    AdmitAnswer answer = [mail, loop, id = c->id](bool yes) {
      if (auto m = mail.lock()) m->Post([loop, id, yes] { loop->Admitted(id, yes); });
    };
    Call(owner_.onAdmit_, number_, seat, c->address, std::move(answer));
  }

  void Bind(Conn* c) {
    const int seat = c->seat;
    // A seat already taken or refused by the referee closes the new connection.
    if (seats_[seat - 1] || !referee_->Open(seat)) {
      loop_.Kill(c);
      return;
    }
    // A bound seat no longer counts against the pending limits.
    owner_.ReleasePending(*c);
    c->state = Conn::State::kSeat;
    seats_[seat - 1] = c;
    event_add(c->rd, nullptr);
    std::string bytes;
    // c->in still starts with the introduction frame, so the referee receives that frame first,
    // followed by anything read after it.
    bytes.swap(c->in);
    Feed(seat, bytes);
  }

  // One read of a seat's socket, within the budget; the rest waits for the loop's next pass,
  // after the other sockets.
  void ReadSeat(Conn* c, std::vector<char>& buf) {
    // A single recv of at most readBudget bytes; the read event is level-triggered, so leftover
    // bytes are served on the next pass after the other sockets. Zero bytes means the peer closed.
    const ssize_t n = ::recv(c->fd, buf.data(), buf.size(), 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (n <= 0) {
      LoseSeat(c);
      return;
    }
    Feed(c->seat, std::string_view(buf.data(), static_cast<std::size_t>(n)));
  }

  void LoseSeat(Conn* c) {
    const int seat = c->seat;
    // The seat is cleared only if it still holds this connection. It is cleared and killed before
    // OnClosed, so nothing the referee sends in reaction reaches it.
    if (seats_[seat - 1] == c) seats_[seat - 1] = nullptr;
    loop_.Kill(c);
    referee_->OnClosed(seat);
    AfterReferee();
  }

  // A write found the peer gone.
  void Broken(Conn* c) { LoseSeat(c); }

  void DropSeat(int seat) {
    // Ignored once the game has started, or when the seat is out of 1..4 or empty.
    if (started_ || seat < 1 || seat > 4 || !seats_[seat - 1]) return;
    LoseSeat(seats_[seat - 1]);
  }

  void Second() {
    // Resumes a listener paused by descriptor exhaustion, at most one second later.
    if (acceptPaused_ && accept_) {
      acceptPaused_ = false;
      event_add(accept_, nullptr);
    }
    referee_->OnSecond();
    AfterReferee();
  }

 private:
  template <class F, class... A>
  void Call(const F& f, A&&... args) {
    // An unset callback is skipped. A set one is timed into the storage histogram, since these are
    // the callbacks that reach the club's storage.
    if (!f) return;
    const auto start = Clock::now();
    f(std::forward<A>(args)...);
    loop_.AddStat(&TableServerStats::storage, MicrosSince(start));
  }

  void Reset() {
    // The old referee's count is added to forwardedBase_, so Forwarded keeps growing across
    // referees instead of restarting.
    if (referee_) forwardedBase_ += referee_->FramesForwarded();
    table::RefereeOptions options;
    options.computerAfterSeconds = owner_.config_.computerAfterSeconds;
    options.moveSeconds = owner_.config_.moveSeconds;
    options.waitSeconds = owner_.config_.waitSeconds;
    options.chatRate = owner_.config_.chatRate;
    options.permutation = CryptoPermutation;
    referee_ = std::make_unique<table::TableReferee>(*this, options);
    // slow_, resetDue_ and started_ belong to one referee and start fresh with the new one.
    slow_ = {};
    resetDue_ = false;
    started_ = false;
    forwardedNow_.store(forwardedBase_, std::memory_order_relaxed);
  }

  // Frames count from the first socket read of the loop's pass that found them: sockets ready
  // together are served one after another, and a frame's wait for the others is the server's
  // time too.
  void Feed(int seat, std::string_view bytes) {
    // reading_ marks the Send calls made while this input is processed, for the forwarding figure.
    readAt_ = loop_.PassStart();
    reading_ = true;
    referee_->OnBytes(seat, bytes);
    reading_ = false;
    AfterReferee();
  }

  void AfterReferee() {
    // Cutting a slow seat calls OnClosed, which can send to other seats and mark them slow in
    // turn, so the sweep repeats until a pass cuts nobody.
    for (bool again = true; again;) {
      again = false;
      for (int k = 1; k <= 4; ++k) {
        if (!slow_[k - 1]) continue;
        slow_[k - 1] = false;
        if (Conn* c = seats_[k - 1]) {
          seats_[k - 1] = nullptr;
          loop_.Kill(c);
          referee_->OnClosed(k);
          again = true;
        }
      }
    }
    // Reports the start once per referee, the first time it is playing after a read or tick.
    if (!started_ && referee_->Playing()) {
      started_ = true;
      Call(owner_.onStarted_, number_);
    }
    forwardedNow_.store(forwardedBase_ + referee_->FramesForwarded(), std::memory_order_relaxed);
    // Reset comes last, so everything above still works on the referee that just ran.
    if (resetDue_) Reset();
  }

  static void OnAccept(evutil_socket_t fd, short, void* arg) {
    auto* t = static_cast<Table*>(arg);
    t->Accept(fd);
    t->loop_.Reap();
  }

  void Accept(int listenFd) {
    TableServer& o = owner_;
    // At most kAcceptBudget connections per callback, so one busy listener cannot hold the loop.
    // EAGAIN, like any error other than those below, ends the pass.
    for (int i = 0; i < kAcceptBudget; ++i) {
      sockaddr_storage ss{};
      socklen_t length = sizeof ss;
      const int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&ss), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
          // Out of descriptors: this listener rests until the next tick instead of spinning.
          event_del(accept_);
          acceptPaused_ = true;
        }
        return;
      }
      std::string address = TextOf(ss);
      Conn probe;
      // The total pending slot is taken first. probe carries the counts so that, if the
      // per-address limit refuses, ReleasePending gives back the total slot.
      if (!o.TakePending()) {
        ::close(fd);
        continue;
      }
      probe.countedTotal = true;
      // In proxy mode the peer address is the proxy's, so the per-address limit is applied in
      // ReadPending once the header gives the client address.
      if (!o.config_.proxyProtocol) {
        if (!o.TakeAddress(address)) {
          o.ReleasePending(probe);
          ::close(fd);
          continue;
        }
        probe.countedAddress = true;
      }
      const int one = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      Conn* c = loop_.Add(fd, this, std::move(address));
      c->countedTotal = probe.countedTotal;
      c->countedAddress = probe.countedAddress;
      // The counts move to c and are cleared on probe, so only c holds them.
      probe.countedTotal = probe.countedAddress = false;
      c->state = o.config_.proxyProtocol ? Conn::State::kProxy : Conn::State::kPending;
      c->deadline = Clock::now() + std::chrono::seconds(o.config_.introSeconds);
    }
  }

  TableServer& owner_;
  Loop& loop_;
  int number_;
  int listenFd_ = -1;
  event* accept_ = nullptr;
  bool acceptPaused_ = false;
  std::unique_ptr<table::TableReferee> referee_;
  std::array<Conn*, 4> seats_{};
  std::array<bool, 4> slow_{};
  bool resetDue_ = false;
  bool started_ = false;
  bool reading_ = false;
  Clock::time_point readAt_{};
  std::uint64_t forwardedBase_ = 0;
  std::atomic<std::uint64_t> forwardedNow_{0};
};

// Does nothing if the thread never ran. The cleanup is posted so it runs on the loop thread; after
// the join, no callback of this loop runs again.
void TableServer::Loop::Stop() {
  if (!thread_.joinable()) return;
  mail_->Post([this] {
    for (Table* t : tables_) t->Stop();
    // Connections are closed directly rather than through Kill, but their pending slots are still
    // given back.
    for (auto& [id, c] : conns_) {
      owner_.ReleasePending(*c);
      event_free(c->rd);
      event_free(c->wr);
      ::close(c->fd);
    }
    conns_.clear();
    event_base_loopbreak(base_);
  });
  thread_.join();
}

void TableServer::Loop::Admitted(std::uint64_t id, bool yes) {
  auto it = conns_.find(id);
  // The connection may have been killed by its deadline, or the answer may be a repeat; in both
  // cases nothing happens.
  if (it == conns_.end() || it->second->state != Conn::State::kAdmitting) return;
  Conn* c = it->second.get();
  if (yes) {
    c->table->Bind(c);
  } else {
    Kill(c);
  }
}

void TableServer::Loop::OnWake(evutil_socket_t fd, short, void* arg) {
  auto* l = static_cast<Loop*>(arg);
  std::uint64_t n = 0;
  // Reading the eventfd resets its counter to zero, so one wake-up serves every Post made since
  // the last one.
  [[maybe_unused]] const ssize_t r = ::read(fd, &n, sizeof n);
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard lock(l->mail_->mutex);
    // Tasks are swapped out under the lock and run without it, so a task may Post again without
    // deadlocking.
    tasks.swap(l->mail_->tasks);
  }
  for (auto& task : tasks) {
    task();
    // Reaping after each task frees connections killed by that task.
    l->Reap();
  }
}

void TableServer::Loop::OnSecond(evutil_socket_t, short, void* arg) {
  auto* l = static_cast<Loop*>(arg);
  const auto now = Clock::now();
  // Late connections are collected first because Kill erases from conns_, which the loop is
  // iterating. Seated connections are never timed out here.
  std::vector<Conn*> late;
  for (auto& [id, c] : l->conns_)
    if (c->state != Conn::State::kSeat && now >= c->deadline) late.push_back(c.get());
  for (Conn* c : late) l->Kill(c);
  for (Table* t : l->tables_) t->Second();
  l->Reap();
}

void TableServer::Loop::OnWatch(evutil_socket_t, short, void* arg) {
  auto* l = static_cast<Loop*>(arg);
  const std::uint64_t gap = MicrosSince(l->lastWatch_);
  l->lastWatch_ = Clock::now();
  // Only lateness is recorded: with a 2 ms period, a measured gap of 2300 µs is stored as 300, and
  // a shorter gap as 0.
  l->AddStat(&TableServerStats::loopLag, gap > kLoopWatchMs * 1000u ? gap - kLoopWatchMs * 1000u : 0);
}

void TableServer::Loop::OnRead(evutil_socket_t, short, void* arg) {
  auto* c = static_cast<Conn*>(arg);
  Loop& l = *c->loop;
  // The buffer is readBudget bytes, at least 64. It is shared by the loop's connections because
  // one callback runs at a time.
  const std::size_t budget = std::max<std::size_t>(l.owner_.config_.readBudget, 64);
  if (l.scratch_.size() != budget) l.scratch_.resize(budget);
  switch (c->state) {
    case Conn::State::kProxy:
    case Conn::State::kPending: l.ReadPending(c); break;
    case Conn::State::kSeat: c->table->ReadSeat(c, l.scratch_); break;
    case Conn::State::kClosing: l.Drain(c); break;
    case Conn::State::kAdmitting: event_del(c->rd); break;
  }
  l.Reap();
}

void TableServer::Loop::OnWrite(evutil_socket_t, short, void* arg) {
  auto* c = static_cast<Conn*>(arg);
  Loop& l = *c->loop;
  const bool ok = l.Flush(c);
  // A closing connection is killed when its write fails and shut for writing once its queue
  // empties.
  if (c->state == Conn::State::kClosing) {
    if (!ok) {
      l.Kill(c);
    } else if (c->out.empty()) {
      ::shutdown(c->fd, SHUT_WR);
    }
  } else if (!ok && c->state == Conn::State::kSeat) {
    // A write failure on a seat loses the seat and tells the referee.
    c->table->Broken(c);
  }
  l.Reap();
}

// Before the seat: the PROXY header (in proxy mode), then the introduction frame.
void TableServer::Loop::ReadPending(Conn* c) {
  // Bytes collect in c->in until the PROXY header, then a whole introduction frame, are present;
  // kNeedMore simply waits for more.
  const ssize_t n = ::recv(c->fd, scratch_.data(), scratch_.size(), 0);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  if (n <= 0) {
    Kill(c);
    return;
  }
  c->in.append(scratch_.data(), static_cast<std::size_t>(n));
  if (c->state == Conn::State::kProxy) {
    ProxyHeader h;
    const ProxyParse r = ParseProxyHeader(c->in, h);
    if (r == ProxyParse::kNeedMore) return;
    if (r == ProxyParse::kInvalid) {
      Kill(c);
      return;
    }
    if (h.hasAddress) c->address = h.source;
    // Only the header's bytes are dropped; any frame bytes that followed it stay in in.
    c->in.erase(0, h.length);
    if (!owner_.TakeAddress(c->address)) {
      Kill(c);
      return;
    }
    c->countedAddress = true;
    c->state = Conn::State::kPending;
  }
  // The introduction must be a full frame, decode as Connect and name seat 1..4; anything else
  // closes the connection.
  if (c->in.size() < table::kFrameLength) return;
  const auto f = table::DecodeFrame(std::string_view(c->in).substr(0, table::kFrameLength), table::From::kCopy);
  if (!f || !std::holds_alternative<table::Connect>(f->body) || f->seat < 1 || f->seat > 4) {
    Kill(c);
    return;
  }
  c->table->Introduce(c, f->seat);
}

// A closing connection: what it still sends is read and dropped until it closes its side, up
// to a few frames' worth; one that keeps sending is closed at once.
void TableServer::Loop::Drain(Conn* c) {
  // drained adds up over calls, so past kMaxDrained bytes in all (16 KiB) the connection is killed
  // even if it never closes.
  const ssize_t n = ::recv(c->fd, scratch_.data(), scratch_.size(), 0);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  if (n > 0) c->drained += static_cast<std::size_t>(n);
  if (n <= 0 || c->drained > kMaxDrained) Kill(c);
}

TableServer::TableServer(TableServerConfig config) : config_(std::move(config)) {}

TableServer::~TableServer() { Stop(); }

bool TableServer::TakePending() {
  std::lock_guard lock(pendingMutex_);
  // With the default maxPending of 4096, the 4097th pending connection is refused.
  if (pendingTotal_ >= config_.maxPending) return false;
  ++pendingTotal_;
  return true;
}

bool TableServer::TakeAddress(const std::string& address) {
  std::lock_guard lock(pendingMutex_);
  // try_emplace creates a zero entry for a new address. If the limit refuses while the count is
  // still zero, the fresh entry is erased so refused addresses leave nothing in the map.
  auto it = pendingByAddress_.try_emplace(address, 0).first;
  if (it->second >= config_.maxPendingPerAddress) {
    if (it->second == 0) pendingByAddress_.erase(it);
    return false;
  }
  ++it->second;
  return true;
}

void TableServer::ReleasePending(Conn& c) {
  // Returns without locking when the connection holds no slot.
  if (!c.countedTotal && !c.countedAddress) return;
  std::lock_guard lock(pendingMutex_);
  if (c.countedTotal) --pendingTotal_;
  if (c.countedAddress) {
    auto it = pendingByAddress_.find(c.address);
    // An address entry is erased when its count reaches zero, so the map holds only addresses with
    // pending connections.
    if (it != pendingByAddress_.end() && --it->second <= 0) pendingByAddress_.erase(it);
  }
  c.countedTotal = c.countedAddress = false;
}

bool TableServer::Start(std::string& error) {
  std::lock_guard lock(runMutex_);
  // A second Start while running succeeds without doing anything.
  if (running_) return true;
  if (sodium_init() < 0) {
    error = "tables: the random generator cannot start";
    return false;
  }
  if (config_.tables < 1 || config_.firstTable < 1) {
    error = "tables: no tables to serve";
    return false;
  }
  // Between 1 and 64 threads. Table index i goes to loop i % loops; for example, with 10 tables
  // and 3 loops, loop 0 serves indices 0, 3, 6 and 9.
  const int loops = std::clamp(config_.loopThreads, 1, 64);
  for (int i = 0; i < loops; ++i) {
    loops_.push_back(std::make_unique<Loop>(*this));
    if (!loops_.back()->Ready()) {
      error = "tables: cannot set up an event loop";
      loops_.clear();
      return false;
    }
  }
  for (int i = 0; i < config_.tables; ++i) {
    Loop& loop = *loops_[static_cast<std::size_t>(i % loops)];
    tables_.push_back(std::make_unique<Table>(*this, loop, config_.firstTable + i));
    loop.AddTable(tables_.back().get());
    if (!tables_.back()->Listen(error)) {
      // Tables are cleared before loops because each table's destructor frees its accept event,
      // which belongs to a loop's base.
      tables_.clear();
      loops_.clear();
      return false;
    }
  }
  // Clears the figures of any earlier run.
  stopped_ = {};
  for (auto& l : loops_) l->Run();
  running_ = true;
  return true;
}

void TableServer::Stop() {
  // The loops end outside the lock: a callback on a loop thread may be calling DropSeat.
  std::vector<std::unique_ptr<Loop>> loops;
  std::vector<std::unique_ptr<Table>> tables;
  {
    std::lock_guard lock(runMutex_);
    if (!running_) return;
    // Swapping the vectors out under the lock means DropSeat and Stats see an empty, stopped
    // server from this point on.
    running_ = false;
    loops.swap(loops_);
    tables.swap(tables_);
  }
  for (auto& l : loops) l->Stop();
  TableServerStats s;
  // The figures are merged after every loop thread has joined, so no AddStat runs concurrently.
  for (const auto& l : loops) l->MergeStats(s);
  for (const auto& t : tables) s.framesForwarded += t->Forwarded();
  // Tables before loops again, for the accept events on the loops' bases.
  tables.clear();
  loops.clear();
  std::lock_guard lock(runMutex_);
  stopped_ = s;
}

void TableServer::DropSeat(int table, int seat) {
  std::lock_guard lock(runMutex_);
  // Table numbers outside firstTable..firstTable + tables - 1 are ignored.
  if (!running_ || table < config_.firstTable || table >= config_.firstTable + config_.tables) return;
  Table* t = tables_[static_cast<std::size_t>(table - config_.firstTable)].get();
  // runMutex_ is held while posting, so Stop cannot clear tables_ meanwhile. The drop itself runs
  // later on the table's loop thread.
  t->OwnLoop().Mail()->Post([t, seat] {
    t->DropSeat(seat);
  });
}

TableServerStats TableServer::Stats() const {
  std::lock_guard lock(runMutex_);
  // After Stop, this returns the figures saved by the last run.
  if (!running_) return stopped_;
  TableServerStats s;
  for (const auto& l : loops_) l->MergeStats(s);
  for (const auto& t : tables_) s.framesForwarded += t->Forwarded();
  return s;
}

std::uint64_t TableServer::FramesForwarded() const {
  std::lock_guard lock(runMutex_);
  // Sums the per-table counters; when the server is stopped, tables_ is empty and this returns 0.
  std::uint64_t n = 0;
  for (const auto& t : tables_) n += t->Forwarded();
  return n;
}

}  // namespace belvane::service
