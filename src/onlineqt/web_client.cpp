/*
 * Derives every service address from one club URL, lets a fetched directory replace some of them,
 * and runs each HTTP exchange through one QNetworkAccessManager. Send posts a request's body to
 * the address for its role, while Get, PutAvatar and FetchDirectory cover the other fetches. Every
 * exchange goes through Start. Start arms the connect and read time-outs, counts exchanges in
 * flight for busyChanged and turns the finished reply into an Exchange for the caller's callback.
 */
#include "onlineqt/web_client.h"

#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QTimer>

#include <memory>

#include "online/club_address.h"

namespace belvane::onlineqt {
namespace {

QUrl Under(const QUrl& club, const QString& path) {
  QUrl u = club;
  // Trailing slashes are dropped from the club path before appending. So a club at "/club/" plus
  // "/account" gives "/club/account", without a double slash.
  QString base = u.path();
  while (base.endsWith('/')) base.chop(1);
  u.setPath(base + path);
  return u;
}

}  // namespace

ClubAddresses ClubAddresses::FromClub(const QUrl& club) {
  ClubAddresses a;
  a.club = club;
  a.account = Under(club, "/account");
  a.records = Under(club, "/records");
  a.tournament = Under(club, "/tournament");
  a.statistics = Under(club, "/statistics");
  a.avatars = Under(club, "/avatars/");
  a.news = Under(club, "/news.html");
  a.topUp = Under(club, "/topup.html");
  // topUp carries the query "amount=" with no value.
  a.topUp.setQuery(QStringLiteral("amount="));
  a.directory = Under(club, "/directory.txt");
  a.getIp = Under(club, "/get_ip.php");
  a.playlist = Under(club, "/musik/_playlist.html");
  a.packages = Under(club, "/downloads/progr/cards/");
  a.radioList = Under(club, "/downloads/progr/cards/ZelRadio.rad");
  return a;
}

ClubAddresses ClubAddresses::FromRecordsAddress(const std::string& recordsAddress) {
  return FromClub(QUrl(QString::fromStdString(online::ClubOfRecordsAddress(recordsAddress))));
}

void ClubAddresses::Apply(const online::Directory& d) {
  auto take = [](QUrl& into, const std::string& value) {
    QUrl u(QString::fromStdString(value));
    // A directory entry replaces an address only when it is non-empty, valid and http or https;
    // otherwise the derived address stays. Only these six addresses can be replaced.
    if (!value.empty() && u.isValid() && (u.scheme() == "http" || u.scheme() == "https")) into = u;
  };
  take(records, d.records);
  take(statistics, d.statistics);
  take(account, d.account);
  take(avatars, d.avatars);
  take(news, d.news);
  take(topUp, d.topUp);
}

std::vector<QUrl> ClubAddresses::All() const {
  return {club,     account, records,   tournament, statistics, avatars, news, directory,
          getIp,    topUp,   playlist,  packages,   radioList};
}

QUrl ClubAddresses::Of(online::Role role) const {
  switch (role) {
    case online::Role::Account: return account;
    case online::Role::Records: return records;
    case online::Role::Tournament: return tournament;
    case online::Role::Statistics: return statistics;
  }
  // Reached only for a role value outside the listed cases.
  return account;
}

WebClient::WebClient(ClubAddresses addresses, QObject* parent) : QObject(parent), addresses_(std::move(addresses)) {
  // The jar is parented to the manager, so cookies carry across every exchange this client makes.
  // Redirects are followed except from https to http.
  manager_.setCookieJar(new QNetworkCookieJar(&manager_));
  manager_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

void WebClient::Send(const online::Request& request, Done done) {
  QNetworkRequest r(addresses_.Of(request.role));
  r.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(online::kAccessString));
  r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
  r.setRawHeader("Accept", "text/html, */*");
  const std::string body = request.Body();
  Start(manager_.post(r, QByteArray(body.data(), static_cast<qsizetype>(body.size()))), request.readTimeoutMs,
        std::move(done));
}

void WebClient::Get(const QUrl& url, Done done, bool accessString, int readTimeoutMs) {
  QNetworkRequest r(url);
  if (accessString) r.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(online::kAccessString));
  r.setRawHeader("Accept", "text/html, */*");
  Start(manager_.get(r), readTimeoutMs, std::move(done));
}

void WebClient::PutAvatar(const std::string& nick, const QByteArray& jpeg, Done done) {
  QUrl url = addresses_.avatars;
  url.setPath(url.path() + QString::fromStdString(nick) + ".jpg");
  QNetworkRequest r(url);
  r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("image/jpeg"));
  // A time-out of 0 makes Start use the client's default read time-out.
  Start(manager_.put(r, jpeg), 0, std::move(done));
}

void WebClient::FetchDirectory(std::function<void(bool, const online::Directory&)> done) {
  Get(addresses_.directory, [this, done = std::move(done)](const Exchange& e) {
    online::Directory d;
    if (e.ok) {
      d = online::ReadDirectory(e.body);
      // A successful fetch updates this client's addresses before `done` runs, so later exchanges
      // use them. On failure `d` stays default.
      addresses_.Apply(d);
    }
    done(e.ok, d);
  });
}

void WebClient::Start(QNetworkReply* reply, int readTimeoutMs, Done done) {
  // The first exchange in flight emits busyChanged(true), and the last to finish emits
  // busyChanged(false).
  if (++inFlight_ == 1) emit busyChanged(true);
  // Read time-out: no bytes for this long ends the exchange.
  const int readMs = readTimeoutMs > 0 ? readTimeoutMs : readTimeoutMs_;
  // Both timers are children of the reply, so they are deleted along with it.
  auto* read = new QTimer(reply);
  read->setSingleShot(true);
  QObject::connect(read, &QTimer::timeout, reply, [reply] { reply->abort(); });
  auto rearm = [read, readMs] { read->start(readMs); };
  QObject::connect(reply, &QNetworkReply::readyRead, read, rearm);
  // Connect time-out: from the start of the connection to the request going out.
  auto* connect = new QTimer(reply);
  connect->setSingleShot(true);
  connect->setInterval(connectTimeoutMs_);
  QObject::connect(connect, &QTimer::timeout, reply, [reply] { reply->abort(); });
  // The connect timer runs only from the socket's start until requestSent stops it.
  QObject::connect(reply, &QNetworkReply::socketStartedConnecting, connect, qOverload<>(&QTimer::start));
  QObject::connect(reply, &QNetworkReply::requestSent, connect, &QTimer::stop);
  QObject::connect(reply, &QNetworkReply::requestSent, read, rearm);
  auto sent = std::make_shared<bool>(false);
  QObject::connect(reply, &QNetworkReply::requestSent, reply, [sent] { *sent = true; });
  // Take a connect time-out of 5000 ms and a read time-out of 10000 ms. The exchange then has
  // 15000 ms to get the request out. After that, each readyRead restarts a 10000 ms window.
  read->start(connectTimeoutMs_ + readMs);  // until the request is out, both time-outs together
  QPointer<WebClient> self(this);
  QObject::connect(reply, &QNetworkReply::finished, this, [self, reply, read, connect, sent, done = std::move(done)] {
    read->stop();
    connect->stop();
    Exchange e;
    e.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A reply that is no longer open, as after an abort, yields an empty body.
    QByteArray bytes = reply->isOpen() ? reply->readAll() : QByteArray();
    e.body.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // Only status 200 with no network error counts as ok. The timers' abort shows up as
    // OperationCanceledError and is reported as "time-out".
    e.ok = reply->error() == QNetworkReply::NoError && e.status == 200;
    if (!e.ok) e.error = reply->error() == QNetworkReply::OperationCanceledError ? QStringLiteral("time-out")
                                                                                 : reply->errorString();
    // Unreachable means no HTTP status and no request sent, as with a failed connection or a
    // connect time-out. A read time-out after sending does not count.
    e.unreachable = !e.ok && e.status == 0 && !*sent;
    const QUrl url = reply->url();
    // The reply is deleted later because it is the sender of the signal being handled.
    reply->deleteLater();
    if (self && --self->inFlight_ == 0) emit self->busyChanged(false);
    if (self && e.unreachable) emit self->unreachable(url);
    done(e);
  });
}

}  // namespace belvane::onlineqt
