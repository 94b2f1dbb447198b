// Package downloads against a small HTTP server on loopback: success, a missing file, a reply
// that is not a package, and a server that is gone.
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

#include "package_folders.h"
#include "ui/packages/packages.h"

namespace belvane {
namespace {

using testing::PackageFolders;

// Answers every GET with the reply chosen for its path; unknown paths get 404.
class TinyHttpServer : public QObject {
 public:
  // Port 0 lets the system pick a free port, which Url() reads back.
  TinyHttpServer() {
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // The socket is the context of both connections, so they end with it; deleteLater frees
        // each socket once the peer disconnects.
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  QUrl Url() const { return QUrl(QString("http://127.0.0.1:%1/").arg(server_.serverPort())); }
  // An exact path match; serving the same path again replaces the earlier reply.
  void Serve(const QString& path, int status, const QByteArray& body) { replies_[path] = {status, body}; }
  // Paths in order of arrival, which lets a test check that exactly one request was made.
  QStringList requested;

 private:
  // The request may arrive over several readyRead calls, so bytes collect per socket until the
  // blank line after the headers; any body is ignored. The path is the second token of the request
  // line, so "GET /a HTTP/1.1" gives "/a".
  void Answer(QTcpSocket* socket) {
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    if (!buffer.contains("\r\n\r\n")) return;
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    const QString path = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
    requested << path;
    // Unregistered paths get 404 with the body "not here".
    const auto reply = replies_.value(path, {404, QByteArray("not here")});
    // Content-Length plus Connection: close tells the client where the body ends, and the socket
    // is closed right after writing.
    socket->write("HTTP/1.1 " + QByteArray::number(reply.first) + " X\r\nContent-Length: " +
                  QByteArray::number(reply.second.size()) + "\r\nConnection: close\r\n\r\n" + reply.second);
    socket->disconnectFromHost();
    // Drops the buffer once the request has been answered, so no buffer outlives its socket.
    buffers_.remove(socket);
  }
  QTcpServer server_;
  QHash<QString, QPair<int, QByteArray>> replies_;
  QHash<QTcpSocket*, QByteArray> buffers_;
};

// finished stays false if the 20 s timer ended the wait before Finished arrived.
struct Outcome {
  bool finished = false;
  bool ok = false;
};

// The handler is connected before the download starts, so a Finished signal sent early cannot be
// missed; it also checks that the signal names the package that was asked for.
Outcome RunDownload(PackageDownloader& downloader, Package package) {
  Outcome outcome;
  QEventLoop loop;
  QObject::connect(&downloader, &PackageDownloader::Finished, &loop, [&](Package p, bool ok) {
    EXPECT_EQ(p, package);
    outcome = {true, ok};
    loop.quit();
  });
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  EXPECT_TRUE(downloader.Download(package));
  EXPECT_TRUE(downloader.Busy());
  // A second request while the first is running must be refused.
  EXPECT_FALSE(downloader.Download(package));  // one at a time
  loop.exec();
  return outcome;
}

// Returns an empty array when the file cannot be opened; callers assert non-empty where that
// matters.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

constexpr char kPath[] = "/downloads/progr/cards/ZelCalendar01.dll";

TEST(PackageDownload, UrlJoinsServerAndPackageName) {
  EXPECT_EQ(PackageDownloadUrl(QUrl("http://host:8080/"), Package::Cards06A).toString(),
            "http://host:8080/downloads/progr/cards/ZelCards06A.dll");
  // A base URL without a trailing slash keeps its path: "/base" is followed by "/downloads/...".
  EXPECT_EQ(PackageDownloadUrl(QUrl("http://host/base"), Package::CVoice3).toString(),
            "http://host/base/downloads/progr/cards/ZelCVoice3.dll");
  EXPECT_EQ(DownloadSound(true), "WToMenK");
  EXPECT_EQ(DownloadSound(false), "WWrongs");
}

// The package bytes come from the build, and the file must land byte for byte in the parent
// folder, not in the program folder.
TEST(PackageDownload, WritesThePackageIntoTheParentFolder) {
  PackageFolders folders;
  TinyHttpServer server;
  const QByteArray package = ReadAll(PackageFolders::Built(Package::Calendar01));
  ASSERT_FALSE(package.isEmpty());
  server.Serve(kPath, 200, package);
  QNetworkAccessManager network;
  PackageDownloader downloader(&network, folders.ProgramDir(), server.Url());
  // The button for a package is enabled while the package is absent and disabled once the file is
  // there.
  EXPECT_TRUE(PackageButtonEnabled(Package::Calendar01, folders.ProgramDir()));
  const Outcome outcome = RunDownload(downloader, Package::Calendar01);
  EXPECT_TRUE(outcome.finished);
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(server.requested, QStringList{kPath});
  EXPECT_EQ(ReadAll(folders.ParentDir() + "ZelCalendar01.dll"), package);
  EXPECT_FALSE(PackageButtonEnabled(Package::Calendar01, folders.ProgramDir()));
  // The package is usable at once.
  EXPECT_TRUE(PackageReader(Package::Calendar01, folders.ProgramDir()).Has("R_BASE"));
}

// Each case gets fresh folders and a fresh server, so files left by one case cannot affect
// another. Even 200 replies whose body is no package, or is empty, must report failure and leave
// the parent folder with no files and the button still enabled.
TEST(PackageDownload, FailuresLeaveNothingBehind) {
  struct Case {
    const char* what;
    int status;
    QByteArray body;
  };
  const Case cases[] = {{"missing file", 404, "no"},
                        {"error page sent as success", 200, "<html>busy</html>"},
                        {"empty reply", 200, ""},
                        {"server error", 500, "qres but failed"}};
  for (const Case& c : cases) {
    PackageFolders folders;
    TinyHttpServer server;
    server.Serve(kPath, c.status, c.body);
    QNetworkAccessManager network;
    PackageDownloader downloader(&network, folders.ProgramDir(), server.Url());
    const Outcome outcome = RunDownload(downloader, Package::Calendar01);
    EXPECT_TRUE(outcome.finished) << c.what;
    EXPECT_FALSE(outcome.ok) << c.what;
    EXPECT_TRUE(QDir(folders.ParentDir()).entryList(QDir::Files).isEmpty()) << c.what;
    EXPECT_TRUE(PackageButtonEnabled(Package::Calendar01, folders.ProgramDir())) << c.what;
  }
}

TEST(PackageDownload, UnreachableServerFails) {
  PackageFolders folders;
  QUrl url;
  {
    TinyHttpServer gone;
    url = gone.Url();
  }
  QNetworkAccessManager network;
  PackageDownloader downloader(&network, folders.ProgramDir(), url);
  const Outcome outcome = RunDownload(downloader, Package::Radio02);
  EXPECT_TRUE(outcome.finished);
  EXPECT_FALSE(outcome.ok);
  // After a failure the downloader must be free to start again.
  EXPECT_FALSE(downloader.Busy());
}

}  // namespace
}  // namespace belvane
