// The shared web client: one QNetworkAccessManager with a cookie jar, the AccessString as
// User-Agent, a connect time-out and read time-outs. Every call is asynchronous: it returns at
// once and the callback runs on the event loop when the reply is in (or the exchange failed).
#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "online/account_rules.h"
#include "online/operations.h"

namespace belvane::onlineqt {

// Every outside address of the game, all derived from one club address (the endpoint directory
// may move the records, statistics, account, avatar, news and top-up addresses). What the club
// cannot serve has no address here: the game opens its own help for it or hides it.
struct ClubAddresses {
  QUrl club;
  QUrl account, records, tournament, statistics, avatars, news, directory, getIp;
  QUrl topUp;     // the amount is appended
  QUrl playlist;  // the web music's page; the songs lie in its folder
  QUrl packages;  // the folder of the picture packages and of the radio's station list
  QUrl radioList;
  static ClubAddresses FromClub(const QUrl& club);
  // From the records address of the settings file (the club's address + "/records").
  static ClubAddresses FromRecordsAddress(const std::string& recordsAddress);
  void Apply(const online::Directory& directory);
  QUrl Of(online::Role role) const;
  // Every address above, for the checks that they all lead to the club.
  std::vector<QUrl> All() const;
};

struct Exchange {
  bool ok = false;     // a reply with HTTP status 200 arrived
  int status = 0;      // HTTP status, 0 when none arrived
  QString error;       // why not, for logs and the command-line client
  std::string body;    // the reply bytes (Windows-1251 text)
  bool unreachable = false;  // the request never went out: no connection to the service
};

class WebClient : public QObject {
  Q_OBJECT
 public:
  static constexpr int kConnectTimeoutMs = 5000;
  static constexpr int kDefaultReadTimeoutMs = 15000;

  explicit WebClient(ClubAddresses addresses, QObject* parent = nullptr);

  ClubAddresses& Addresses() { return addresses_; }
  void SetConnectTimeout(int ms) { connectTimeoutMs_ = ms; }
  void SetDefaultReadTimeout(int ms) { readTimeoutMs_ = ms; }
  int InFlight() const { return inFlight_; }

  using Done = std::function<void(const Exchange&)>;
  // A form post of one operation to its role's address.
  void Send(const online::Request& request, Done done);
  // A GET (directory, news, avatars, "/get_ip.php"); without the AccessString unless asked.
  void Get(const QUrl& url, Done done, bool accessString = false, int readTimeoutMs = 0);
  // An avatar upload (PUT of JPEG bytes to the avatar store).
  void PutAvatar(const std::string& nick, const QByteArray& jpeg, Done done);

  // Fetches the endpoint directory and applies it; `done(false)` keeps the club's own paths.
  void FetchDirectory(std::function<void(bool ok, const online::Directory&)> done);

 signals:
  void busyChanged(bool busy);
  // An exchange found no service at `url` (refused, unknown host or the connect time-out);
  // emitted before its callback runs.
  void unreachable(const QUrl& url);

 private:
  void Start(QNetworkReply* reply, int readTimeoutMs, Done done);
  ClubAddresses addresses_;
  QNetworkAccessManager manager_;
  int connectTimeoutMs_ = kConnectTimeoutMs;
  int readTimeoutMs_ = kDefaultReadTimeoutMs;
  int inFlight_ = 0;
};

}  // namespace belvane::onlineqt
