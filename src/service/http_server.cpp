// Qt HttpServer shell of the club service (see http_server.h).
#include "service/http_server.h"

#include <QAbstractHttpServer>
#include <QDateTime>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <future>

#include "service/service.h"
#include "service/sql_store.h"

namespace belvane::service {
namespace {

// Highest number of request bytes a connection may gather before a reply goes out: 1 MiB plus 64
// KiB, so 1114112 bytes.
constexpr qint64 kMaxBytesInFlight = 1024 * 1024 + 64 * 1024;
// Upper bound for an uploaded avatar, 524288 bytes; LooksLikeJpeg rejects anything larger.
constexpr std::size_t kMaxAvatarBytes = 512 * 1024;

using Status = QHttpServerResponder::StatusCode;

// Copies go by explicit size, so embedded NUL bytes in request and reply bodies survive the
// conversion.
std::string Str(const QByteArray& b) { return std::string(b.constData(), static_cast<std::size_t>(b.size())); }
QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

// Escapes the four characters that could open a tag, an entity or an attribute value; every other
// byte passes through unchanged.
std::string HtmlEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

// Opens a non-blocking listening socket with a backlog of 1024 and returns its descriptor, or
// returns -1 with `error` set and nothing left open.
int OpenListeningSocket(const QHostAddress& address, quint16 port, std::string& error) {
  bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
  int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = "cannot create a socket";
    return -1;
  }
  // SO_REUSEPORT lets every worker bind its own socket to the same port, and the kernel spreads
  // incoming connections among them.
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
  int rc = 0;
  if (v6) {
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(port);
    Q_IPV6ADDR ip = address.toIPv6Address();
    std::memcpy(&a.sin6_addr, &ip, 16);
    rc = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  } else {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(address.toIPv4Address());
    rc = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  // A failed bind and a failed listen give the same message, and the descriptor is closed so the
  // caller has nothing to clean up.
  if (rc != 0 || ::listen(fd, 1024) != 0) {
    error = "cannot listen on " + address.toString().toStdString() + ":" + std::to_string(port);
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads back the port the socket is bound to, which is how a configured port 0 becomes a real
// port; returns 0 if getsockname fails.
quint16 LocalPort(int fd) {
  sockaddr_storage a{};
  socklen_t len = sizeof a;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
  if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&a)->sin6_port);
  return ntohs(reinterpret_cast<sockaddr_in*>(&a)->sin_port);
}

// One count shared by the listeners of all worker threads, so maxConnections limits the whole
// server.
std::atomic<int> openConnections{0};

// Accepts connections and watches each: closed when idle, aborted when a request grows
// beyond what any request of the club needs.
class Listener final : public QTcpServer {
 public:
  // idleSeconds is stored in milliseconds for QTimer: 60 becomes 60000.
  Listener(int maxConnections, int idleSeconds) : maxConnections_(maxConnections), idleMs_(idleSeconds * 1000) {}

 protected:
  // Each accepted socket is parented to the listener. Its idle timer and byte counter live only as
  // long as that socket.
  void incomingConnection(qintptr descriptor) override {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
      delete socket;
      return;
    }
    // fetch_add returns the count before this connection. With a limit of 4000 and 4000 already
    // open it returns 4000, so the connection is aborted and the count restored. No destroyed hook
    // is attached on this path, so there is no second decrement.
    if (openConnections.fetch_add(1) >= maxConnections_) {
      openConnections.fetch_sub(1);
      socket->abort();
      socket->deleteLater();
      return;
    }
    // Single-shot, restarted on every read, so a connection is closed only after idleMs_ with no
    // incoming bytes.
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    idle->setInterval(idleMs_);
    // Shared by the read and write handlers below; it counts bytes received since the last write
    // went out.
    auto inFlight = std::make_shared<qint64>(0);
    QObject::connect(idle, &QTimer::timeout, socket, [socket] { socket->disconnectFromHost(); });
    // Every read adds the bytes waiting in the buffer, and passing kMaxBytesInFlight aborts the
    // connection.
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, idle, inFlight] {
      idle->start();
      *inFlight += socket->bytesAvailable();
      if (*inFlight > kMaxBytesInFlight) socket->abort();
    });
    // Any write, such as a reply, resets the count, so a keep-alive connection is measured one
    // request at a time.
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [inFlight] { *inFlight = 0; });
    // The count drops when the socket object is deleted, not when the peer disconnects.
    QObject::connect(socket, &QObject::destroyed, [] { openConnections.fetch_sub(1); });
    idle->start();
    addPendingConnection(socket);
  }

 private:
  int maxConnections_;
  int idleMs_;
};

}  // namespace

std::string DirectoryText(const std::string& baseUrl, bool chatPaused, bool recordsPaused) {
  std::string text = "Belvane club service directory\n";
  if (chatPaused) text += "CTGamesPause=1#\n";
  if (recordsPaused) text += "WTGamesPause=1#\n";
  text += "WTGamesPatt=" + baseUrl + "/records#\n";
  text += "StatPath=" + baseUrl + "/statistics#\n";
  text += "AccPath=" + baseUrl + "/account#\n";
  text += "TourPath=" + baseUrl + "/tournament#\n";
  text += "AvatarPath=" + baseUrl + "/avatars/#\n";
  text += "NewsPath=" + baseUrl + "/news.html#\n";
  text += "TopUpPath=" + baseUrl + "/topup.html?amount=#\n";
  return text;
}

// The issue number comes from the first item only, so callers pass the newest item first.
std::string NewsPage(const std::vector<NewsItem>& items) {
  char issue[16];
  // Zero-padded to five digits: issue 42 prints "00042", and an empty list prints "00000".
  std::snprintf(issue, sizeof issue, "%05lld", items.empty() ? 0LL : static_cast<long long>(items.front().issue));
  std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Club news</title></head><body>\n";
  page += "<!-- ZelNews" + std::string(issue) + " -->\n<h1>Club news</h1>\n";
  for (const NewsItem& item : items) {
    page += "<h2>" + HtmlEscape(item.title) + "</h2>\n<p><small>" + HtmlEscape(item.postedAt) + "</small></p>\n<p>" +
            HtmlEscape(item.body) + "</p>\n";
  }
  return page + "</body></html>\n";
}

// Turns stored paths into one bare file name per line, e.g. "musik/A~B.mp3" becomes "A~B.mp3".
std::string PlaylistPage(const std::vector<std::string>& songPaths) {
  std::string page;
  for (const std::string& path : songPaths) {
    std::string_view name(path);
    // Six is the length of "musik/". The next line drops names left empty and the page's own
    // stored name.
    if (name.starts_with("musik/")) name.remove_prefix(6);
    if (name.empty() || name == "_playlist.html") continue;
    page += std::string(name) + "\n";
  }
  return page;
}

// Checks the JPEG start-of-image bytes FF D8 FF, the end-of-image bytes FF D9 and the size bounds.
// It does not decode the picture.
bool LooksLikeJpeg(const std::string& bytes) {
  return bytes.size() >= 4 && bytes.size() <= kMaxAvatarBytes && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF &&
         static_cast<unsigned char>(bytes[bytes.size() - 2]) == 0xFF &&
         static_cast<unsigned char>(bytes[bytes.size() - 1]) == 0xD9;
}

// One thread: an event loop with its own HTTP server, listener, database connection and service.
class ClubServer::Worker final : public QThread {
 public:
  // The hasher and both limiters are references to objects owned by ClubServer and shared by every
  // worker thread; the ServerConfig is copied into each worker.
  Worker(const ServerConfig& config, std::string baseUrl, int fd, PasswordHasher& hasher, RateLimiter& limiter,
         RateLimiter& hashLimiter)
      : config_(config), baseUrl_(std::move(baseUrl)), fd_(fd), hasher_(hasher), limiter_(limiter),
        hashLimiter_(hashLimiter) {}

  // Start waits on this future. It is fulfilled once: an empty string when the worker serves,
  // otherwise the reason it could not.
  std::future<std::string> Ready() { return ready_.get_future(); }

 protected:
  // Runs on the worker's own thread, so the database connection, service and HTTP server all
  // belong to that thread's event loop.
  void run() override {
    std::string error;
    // Failure here still closes the descriptor, because no other code takes it over.
    std::unique_ptr<SqlStore> store = SqlStore::Open(config_.database, error);
    if (!store) {
      ::close(fd_);
      ready_.set_value(error);
      return;
    }
    // The service, the HTTP server and (through parenting) the listener live on this stack frame,
    // so they are destroyed when exec returns after quit.
    ClubService service(*store, hasher_, &hashLimiter_);
    Http http(*this, *store, service);
    auto* listener = new Listener(config_.maxConnections, config_.idleSeconds);
    // On success the listener owns the descriptor and closes it; only the failure path closes it
    // by hand.
    if (!listener->setSocketDescriptor(fd_)) {
      ::close(fd_);
      delete listener;
      ready_.set_value("cannot take the listening socket");
      return;
    }
    // Parented to the HTTP server so the listener is deleted with it when run returns.
    listener->setParent(&http);
    http.bind(listener);
    // The worker reports ready only after its listener is bound, so Start never returns true
    // before every thread can accept.
    ready_.set_value(std::string());
    exec();
  }

 private:
  // A thin QAbstractHttpServer that forwards every request to Worker::Handle, which does all the
  // routing.
  class Http final : public QAbstractHttpServer {
   public:
    Http(Worker& worker, SqlStore& store, ClubService& service) : worker_(worker), store_(store), service_(service) {}

   protected:
    // Returning true marks every request as handled, including the 404 that Handle sends itself
    // for unknown paths.
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
      worker_.Handle(request, socket, store_, service_);
      return true;
    }
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override {
      makeResponder(request, socket).write(Status::NotFound);
    }

   public:
    using QAbstractHttpServer::makeResponder;

   private:
    Worker& worker_;
    SqlStore& store_;
    ClubService& service_;
  };

  // Writes one complete reply. The int status is cast to Qt's status code, so any value Handle or
  // the service returns goes out unchanged.
  static void Send(const QHttpServerRequest& request, QTcpSocket* socket, int status, const std::string& body,
                   const char* contentType, const std::string& cookie = {}) {
    QHttpServerResponder responder = Http::makeResponder(request, socket);
    auto code = static_cast<Status>(status);
    if (cookie.empty()) {
      responder.write(Bytes(body), {{"Content-Type", contentType}}, code);
    } else {
      // Sets the session cookie for the whole site, out of reach of page scripts (HttpOnly), and
      // expiring after kSessionSeconds.
      QByteArray setCookie = QByteArray(kSessionCookie.data(), kSessionCookie.size()) + "=" + Bytes(cookie) +
                             "; Path=/; HttpOnly; Max-Age=" + QByteArray::number(kSessionSeconds);
      responder.write(Bytes(body), {{"Content-Type", contentType}, {"Set-Cookie", setCookie}}, code);
    }
  }

  // Returns the value of the first Cookie part that starts with the session cookie's name and "=",
  // after trimming spaces. It returns an empty string when the header or that cookie is missing.
  static std::string SessionToken(const QHttpServerRequest& request) {
    const QByteArray cookies = request.value("Cookie");
    for (QByteArray part : cookies.split(';')) {
      part = part.trimmed();
      QByteArray prefix = QByteArray(kSessionCookie.data(), kSessionCookie.size()) + "=";
      if (part.startsWith(prefix)) return Str(part.mid(prefix.size()));
    }
    return {};
  }

  static std::string CallerAddress(const QHttpServerRequest& request) {
    QHostAddress address = request.remoteAddress();
    bool mapped = false;
    quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped) address = QHostAddress(v4);
    return address.toString().toStdString();
  }

  // Routes by exact path, or by prefix for topup, files and avatars. The first match replies, and
  // anything unmatched falls through to the 404 at the end.
  void Handle(const QHttpServerRequest& request, QTcpSocket* socket, SqlStore& store, ClubService& service) {
    const std::string address = CallerAddress(request);
    const QString path = request.url().path();
    // The rate check comes before routing, so every path counts against the caller's allowance.
    if (!limiter_.Allow(address, QDateTime::currentMSecsSinceEpoch() / 1000.0)) {
      Send(request, socket, 429, "Too Many Requests", "text/plain");
      return;
    }
    const auto method = request.method();
    const bool post = method == QHttpServerRequest::Method::Post;
    const bool get = method == QHttpServerRequest::Method::Get;
    // The form services: each role has one path and is served only under the checks below.
    static const std::pair<const char*, Role> kRoles[] = {
        {"/account", Role::Account}, {"/records", Role::Records}, {"/statistics", Role::Statistics},
        {"/tournament", Role::Tournament}};
    for (const auto& [rolePath, role] : kRoles) {
      if (path != QLatin1String(rolePath)) continue;
      // Order of the checks: method (405), then User-Agent must equal the AccessString exactly
      // (403), then body size (413), then the service.
      if (!post) return Send(request, socket, 405, "Method Not Allowed", "text/plain");
      if (request.value("User-Agent") != QByteArray(kAccessString.data(), kAccessString.size())) {
        return Send(request, socket, 403, "Forbidden", "text/plain");
      }
      const QByteArray body = request.body();
      if (static_cast<std::size_t>(body.size()) > kMaxBodyBytes) {
        return Send(request, socket, 413, "Payload Too Large", "text/plain");
      }
      // The session token and the current time go with the call; a reply carrying newSession sets
      // the cookie through Send.
      Caller caller{address, SessionToken(request), QDateTime::currentSecsSinceEpoch()};
      Reply reply = service.Handle(role, std::string_view(body.constData(), static_cast<std::size_t>(body.size())),
                                   caller);
      return Send(request, socket, reply.status, reply.body, "text/html; charset=windows-1251", reply.newSession);
    }
    // Echoes the caller's address as CallerAddress formats it.
    if (path == "/get_ip.php" && get) return Send(request, socket, 200, address, "text/plain");
    if (path == "/directory.txt" && get) {
      std::string chat, records;
      // A setting counts as paused only when it reads without error and equals "1"; a missing or
      // unreadable setting leaves the service running.
      bool chatPaused = store.GetSetting("chat-paused", chat) == StoreStatus::Ok && chat == "1";
      bool recordsPaused = store.GetSetting("records-paused", records) == StoreStatus::Ok && records == "1";
      return Send(request, socket, 200, DirectoryText(baseUrl_, chatPaused, recordsPaused), "text/plain; charset=utf-8");
    }
    if (path == "/news.html" && get) {
      std::vector<NewsItem> items;
      if (store.LatestNews(20, items) != StoreStatus::Ok) return Send(request, socket, 503, "Unavailable", "text/plain");
      return Send(request, socket, 200, NewsPage(items), "text/html; charset=utf-8");
    }
    // Matches on the path alone, without the query string, so "/topup.html?amount=100" arrives
    // here as "/topup.html".
    if (path.startsWith("/topup") && get) {
      std::string page =
          "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Zels</title></head><body>\n"
          "<h1>Add Zels to your account</h1>\n<p>Pay the club by the means its administrator announces in the news, "
          "and paste the comment the game put on your clipboard (your nick and #Refill) into the payment. "
          "The administrator credits the Zels within 24 hours.</p>\n</body></html>\n";
      return Send(request, socket, 200, page, "text/html; charset=utf-8");
    }
    // This exact path is checked before the general /musik/ prefix below, or the page would be
    // looked up as a stored file.
    if (path == "/musik/_playlist.html" && get) {
      std::vector<std::string> songs;
      if (store.ListFiles("musik/", songs) != StoreStatus::Ok) return Send(request, socket, 503, "Unavailable", "text/plain");
      return Send(request, socket, 200, PlaylistPage(songs), "text/html; charset=utf-8");
    }
    // Serves stored files under two prefixes. The store key is the path without its leading slash.
    if ((path.startsWith("/musik/") || path.startsWith("/downloads/progr/cards/")) && get) {
      StoredFile file;
      // Store failure gives 503; any other status that is not Ok gives 404.
      StoreStatus s = store.GetFile(path.mid(1).toStdString(), file);
      if (s == StoreStatus::Failed) return Send(request, socket, 503, "Unavailable", "text/plain");
      if (s != StoreStatus::Ok) return Send(request, socket, 404, "Not Found", "text/plain");
      return Send(request, socket, 200, file.bytes, file.contentType.c_str());
    }
    // GET serves the picture. POST and PUT replace it, and any other method falls through to 404.
    if (path.startsWith("/avatars/") && path.endsWith(".jpg")) {
      // Cuts the 9 characters of "/avatars/" and the 4 of ".jpg": "/avatars/Ann.jpg" has 16
      // characters, so mid(9, 3) gives "Ann".
      const std::string nick = path.mid(9, path.size() - 13).toStdString();
      if (get) {
        std::string jpeg;
        StoreStatus s = store.GetAvatar(nick, jpeg);
        if (s == StoreStatus::Failed) return Send(request, socket, 503, "Unavailable", "text/plain");
        if (s != StoreStatus::Ok) return Send(request, socket, 404, "Not Found", "text/plain");
        return Send(request, socket, 200, jpeg, "image/jpeg");
      }
      // The token's digest must name a live session, and that session's account must own the nick
      // in the path; any failed step gives the same 403.
      if (post || method == QHttpServerRequest::Method::Put) {
        std::int64_t account = 0;
        Account owner;
        std::string token = SessionToken(request);
        if (token.empty() ||
            store.SessionAccount(TokenDigest(token), QDateTime::currentSecsSinceEpoch(), account) != StoreStatus::Ok ||
            store.FindAccount(nick, owner) != StoreStatus::Ok || owner.id != account) {
          return Send(request, socket, 403, "Forbidden", "text/plain");
        }
        std::string jpeg = Str(request.body());
        if (!LooksLikeJpeg(jpeg)) return Send(request, socket, 415, "Not a JPEG picture", "text/plain");
        if (store.PutAvatar(account, jpeg) != StoreStatus::Ok) return Send(request, socket, 503, "Unavailable", "text/plain");
        return Send(request, socket, 200, "ok", "text/plain");
      }
    }
    // Reached by every unmatched path and by avatar requests with other methods.
    Send(request, socket, 404, "Not Found", "text/plain");
  }

  // Per-thread copy of the server's configuration, taken when the worker is built.
  ServerConfig config_;
  std::string baseUrl_;
  // The listening socket handed over by Start; after run it belongs to the listener or has been
  // closed.
  int fd_;
  PasswordHasher& hasher_;
  RateLimiter& limiter_;
  RateLimiter& hashLimiter_;
  std::promise<std::string> ready_;
};

ClubServer::ClubServer(ServerConfig config) : config_(std::move(config)) {}

ClubServer::~ClubServer() { Stop(); }

std::string ClubServer::BaseUrl() const {
  if (!config_.publicUrl.empty()) return config_.publicUrl;
  QString host = config_.address.toString();
  if (config_.address.protocol() == QAbstractSocket::IPv6Protocol) host = "[" + host + "]";
  return "http://" + host.toStdString() + ":" + std::to_string(port_);
}

// Must be called once, before any request is served. Start returns false with `error` filled, and
// it leaves no worker running and no socket open.
bool ClubServer::Start(std::string& error) {
  {
    // Migrations run once, here, before any worker opens its connection.
    std::unique_ptr<SqlStore> store = SqlStore::Open(config_.database, error);
    if (!store) return false;
    store->DropExpired(QDateTime::currentSecsSinceEpoch());
  }
  // Created once and shared by reference by all workers, so rate limits and the password cache
  // span the whole server.
  hasher_ = std::make_unique<PasswordHasher>(config_.hashCost);
  limiter_ = std::make_unique<RateLimiter>(config_.ratePerSecond, config_.rateBurst);
  hashLimiter_ = std::make_unique<RateLimiter>(config_.hashRatePerSecond, config_.hashBurst);
  std::vector<int> fds;
  // Only the first socket uses the configured port. The others bind port_, which is the kernel's
  // choice when port 0 was configured.
  int first = OpenListeningSocket(config_.address, config_.port, error);
  if (first < 0) return false;
  port_ = LocalPort(first);
  fds.push_back(first);
  // threads of zero or less still gives one socket and one worker.
  for (int i = 1; i < std::max(1, config_.threads); ++i) {
    int fd = OpenListeningSocket(config_.address, port_, error);
    if (fd < 0) {
      for (int open : fds) ::close(open);
      return false;
    }
    fds.push_back(fd);
  }
  // Workers start one at a time, each waited for before the next begins.
  for (std::size_t i = 0; i < fds.size(); ++i) {
    auto worker = std::make_unique<Worker>(config_, BaseUrl(), fds[i], *hasher_, *limiter_, *hashLimiter_);
    auto ready = worker->Ready();
    worker->start();
    // Blocks until the worker's run sets its promise, success or failure.
    std::string problem = ready.get();
    // Kept even when it failed, so Stop waits for its thread to finish.
    workers_.push_back(std::move(worker));
    if (!problem.empty()) {
      // Sockets not yet handed to a worker are closed here. Those already handed over are closed
      // by their workers when Stop ends them.
      for (std::size_t rest = i + 1; rest < fds.size(); ++rest) ::close(fds[rest]);
      error = problem;
      Stop();
      return false;
    }
  }
  return true;
}

// quit ends each worker's event loop and wait joins its thread before the objects are destroyed. A
// second call finds workers_ empty.
void ClubServer::Stop() {
  for (auto& worker : workers_) {
    worker->quit();
    worker->wait();
  }
  workers_.clear();
}

}  // namespace belvane::service
