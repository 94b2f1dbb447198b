// The club's HTTP shell: Qt HttpServer on several threads, each with its own listening socket
// on the shared port (SO_REUSEPORT), its own database connection and service object. Routes
// the form services, the address echo, the endpoint directory, news, top-up, playlist, files
// and avatars; guards connections (count, idle time, bytes in flight) and callers (rate).
#pragma once

#include <QHostAddress>

#include <memory>
#include <string>
#include <vector>

#include "service/passwords.h"
#include "service/rate_limiter.h"

namespace belvane::service {

struct ServerConfig {
  std::string database = "sqlite:club.db";
  QHostAddress address = QHostAddress::LocalHost;
  quint16 port = 8080;
  int threads = 2;
  std::string publicUrl;  // how clients reach this server; default http://ADDRESS:PORT
  HashCost hashCost = InteractiveCost();
  double ratePerSecond = 50;  // per caller address; 0 = no limit
  double rateBurst = 200;
  double hashRatePerSecond = 2;  // Argon2id checks per caller address; 0 = no limit
  double hashBurst = 20;
  int maxConnections = 4000;
  int idleSeconds = 60;
};

class ClubServer {
 public:
  explicit ClubServer(ServerConfig config);
  ~ClubServer();
  ClubServer(const ClubServer&) = delete;
  ClubServer& operator=(const ClubServer&) = delete;

  // Migrates the database, binds the port and starts the worker threads.
  bool Start(std::string& error);
  void Stop();
  quint16 Port() const { return port_; }
  std::string BaseUrl() const;

 private:
  class Worker;
  ServerConfig config_;
  quint16 port_ = 0;
  std::unique_ptr<PasswordHasher> hasher_;
  std::unique_ptr<RateLimiter> limiter_;
  std::unique_ptr<RateLimiter> hashLimiter_;
  std::vector<std::unique_ptr<Worker>> workers_;
};

// Directory text the client reads its service addresses from.
std::string DirectoryText(const std::string& baseUrl, bool chatPaused, bool recordsPaused);
// The news page: "ZelNews" and the five-digit issue number, then the items.
struct NewsItem;
std::string NewsPage(const std::vector<NewsItem>& items);
// "Artist~Title.mp3" lines of the playlist page from the stored song paths ("musik/...").
std::string PlaylistPage(const std::vector<std::string>& songPaths);
// True for bytes that look like one whole JPEG file.
bool LooksLikeJpeg(const std::string& bytes);

}  // namespace belvane::service
