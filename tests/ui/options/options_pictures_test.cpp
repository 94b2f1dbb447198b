// The picture pages: card sets with their small pictures and preview, the fallbacks of missing
// packages, backs and their modification, backgrounds, package buttons and downloads.
#include <QEventLoop>
#include <QFile>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "options_fixture.h"
#include "ui/common/options_firework.h"
#include "ui/common/options_look.h"
#include "ui/options/options_preview.h"

namespace belvane {
namespace {

using Fixture = testing::OptionsFixture;

// Renders the icon at 24x32 and reports it blank when every pixel has zero alpha; a single visible
// pixel means a picture was drawn.
bool IconIsBlank(const QListWidgetItem* item) {
  const QImage image = item->icon().pixmap(QSize(24, 32)).toImage();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return false;
  return true;
}

TEST_F(Fixture, CardSetListShowsSmallPicturesOfTheSetsAtHand) {
  Install(Package::Cards06A);
  // All 48 sets are listed whether or not their package is present; only their icons differ.
  ASSERT_EQ(C().cardSets->count(), 48);
  EXPECT_EQ(C().cardSets->item(0)->text(), "Classic");
  EXPECT_EQ(C().cardSets->item(47)->text(), "Czech");
  EXPECT_FALSE(IconIsBlank(C().cardSets->item(0)));   // built in
  EXPECT_FALSE(IconIsBlank(C().cardSets->item(1)));   // in the test package
  EXPECT_TRUE(IconIsBlank(C().cardSets->item(35)));   // its package is missing
}

TEST_F(Fixture, ChoosingACardSetLoadsItAndShowsFourCards) {
  Install(Package::Cards06A);
  for (const QImage& card : C().cardPreview->Pictures()) EXPECT_FALSE(card.isNull());
  // Before any choice, the preview holds pictures of the set already selected; the third is kept
  // to show the picture changes with the new set.
  const QImage classicKing = C().cardPreview->Pictures()[2];
  C().cardSets->setCurrentRow(1);
  EXPECT_EQ(s.CardSet, 1);
  EXPECT_TRUE(notices.isEmpty());
  for (const QImage& card : C().cardPreview->Pictures()) {
    ASSERT_FALSE(card.isNull());
    // Each preview card of the packaged set is 69x94.
    EXPECT_EQ(card.size(), QSize(69, 94));
  }
  EXPECT_NE(C().cardPreview->Pictures()[2], classicKing);
  EXPECT_EQ(C().cardPreview->size(), QSize(189 + 71 + 4, 96 + 4));
}

TEST_F(Fixture, CardSetWithoutItsPackageFallsBackToTheClassicSet) {
  s.DeckBack = 0;
  // Row 35 needs ZelCards06B.dll, which is absent, so the setting and the list return to row 0
  // with one notice naming the file.
  C().cardSets->setCurrentRow(35);
  EXPECT_EQ(s.CardSet, 0);
  EXPECT_EQ(C().cardSets->currentRow(), 0);
  EXPECT_EQ(notices, QStringList{"Can`t find the file ZelCards06B.dll"});
}

TEST_F(Fixture, CardAndBackChoicesGoThroughTheMainWindowsLoaders) {
  int faces = 0, backs = 0;
  // These hooks replace the dialog's own loading: the faces loader returns false after setting
  // CardSet 0, and the list follows the setting back to row 0.
  fx.reloadCardFaces = [&] {
    ++faces;
    s.CardSet = 0;  // as a loader that fell back
    return false;
  };
  // The backs loader succeeds, so DeckBack keeps 4; no notice is raised because reporting is left
  // to the loaders.
  fx.reloadCardBacks = [&] {
    ++backs;
    return true;
  };
  C().cardSets->setCurrentRow(20);
  EXPECT_EQ(faces, 1);
  EXPECT_EQ(C().cardSets->currentRow(), 0);
  C().backs->setCurrentRow(4);
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(s.DeckBack, 4);
  EXPECT_TRUE(notices.isEmpty());
}

TEST_F(Fixture, RandomBackSetsForceRandomAndOthersTurnItBack) {
  fx.reloadCardBacks = [] { return true; };
  s.DeckBackFixed = true;
  EXPECT_TRUE(C().alwaysOne->isChecked());
  EXPECT_FALSE(C().random->isEnabled());
  // Row 9 is handled as a random set: choosing it clears DeckBackFixed, checks and enables random,
  // and disables both fixed choices.
  C().backs->setCurrentRow(9);
  EXPECT_EQ(s.DeckBack, 9);
  EXPECT_FALSE(s.DeckBackFixed);
  EXPECT_TRUE(C().random->isChecked());
  EXPECT_TRUE(C().random->isEnabled());
  EXPECT_FALSE(C().changeDecks->isEnabled());
  EXPECT_FALSE(C().alwaysOne->isEnabled());
  // An ordinary set such as row 3 checks changeDecks and disables random, after which alwaysOne
  // and changeDecks toggle DeckBackFixed.
  C().backs->setCurrentRow(3);
  EXPECT_TRUE(C().changeDecks->isChecked());
  EXPECT_FALSE(C().random->isEnabled());
  C().alwaysOne->click();
  EXPECT_TRUE(s.DeckBackFixed);
  C().changeDecks->click();
  EXPECT_FALSE(s.DeckBackFixed);
}

TEST_F(Fixture, BackSetWithoutItsPackageReturnsToTheClassicBacks) {
  // Row 5 needs ZelCards06B.dll, so the backs return to row 0 with one notice, and the back
  // preview is still filled from the classic backs.
  C().backs->setCurrentRow(5);
  EXPECT_EQ(s.DeckBack, 0);
  EXPECT_EQ(C().backs->currentRow(), 0);
  EXPECT_EQ(notices, QStringList{"Can`t find the file ZelCards06B.dll"});
  for (const QImage& back : C().backPreview->Pictures()) EXPECT_FALSE(back.isNull());
}

TEST_F(Fixture, BackgroundChoiceReloadsOnlyWithTheCustomizableMenu) {
  int reloads = 0;
  fx.reloadBackground = [&] {
    ++reloads;
    return true;
  };
  // Background rows are numbered from set 1, so row 0 stores BackgroundSet 1.
  C().backgrounds->setCurrentRow(0);
  EXPECT_EQ(s.BackgroundSet, 1);
  C().colours->setCurrentRow(6);
  EXPECT_EQ(s.BackgroundColour, 6);
  // One reload per choice while MenuDesign is 0.
  EXPECT_EQ(reloads, 2);
  s.MenuDesign = 1;
  // With MenuDesign 1 the colour is still stored, but the reload count stays at 2.
  C().colours->setCurrentRow(2);
  EXPECT_EQ(s.BackgroundColour, 2);
  EXPECT_EQ(reloads, 2);
}

TEST_F(Fixture, BackgroundWithoutItsPackageFallsBackToFelt) {
  // Row 6 needs ZelBackG03.dll; the fallback stores set 2 with colour 0, shown as row 1, and the
  // preview is still drawn.
  C().backgrounds->setCurrentRow(6);
  EXPECT_EQ(s.BackgroundSet, 2);
  EXPECT_EQ(s.BackgroundColour, 0);
  EXPECT_EQ(C().backgrounds->currentRow(), 1);
  EXPECT_EQ(notices, QStringList{"Can`t find the file ZelBackG03.dll"});
  EXPECT_FALSE(C().backgroundPreview->pixmap().isNull());
}

TEST_F(Fixture, PackageButtonsAreLitOnlyForMissingPackages) {
  Install(Package::Cards06A);
  Install(Package::CGraph1, true);
  // Cards06A in the program folder and CGraph1 in the parent both count as present, so exactly
  // their two buttons are disabled.
  Dialog().UpdatePackageButtons();
  ASSERT_FALSE(C().packageButtons.empty());
  for (const auto& [package, button] : C().packageButtons) {
    const bool present = package == Package::Cards06A || package == Package::CGraph1;
    EXPECT_EQ(button->isEnabled(), !present) << PackageFileName(package);
    // Labelled by what the package holds; the file name is in the hint.
    EXPECT_FALSE(button->text().contains(".dll")) << button->text().toStdString();
    EXPECT_TRUE(button->toolTip().contains("Download"));
    EXPECT_TRUE(button->toolTip().contains(QString::fromLatin1(PackageFileName(package).data())));
  }
}

// Serves one package file under the download path; everything else is 404.
class PackageServer : public QObject {
 public:
  explicit PackageServer(QByteArray body) : body_(std::move(body)) {
    // Port 0 lets the system choose a free port, which Url() reads back.
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          // Bytes are gathered until the blank line ending the headers; buffer_ is shared by all
          // sockets and cleared after each reply, so requests are handled one at a time.
          buffer_ += socket->readAll();
          if (!buffer_.contains("\r\n\r\n")) return;
          // Only a GET for ZelCGraph1.dll under the download path is served with body_; anything
          // else gets 404 and "not here".
          const bool known = buffer_.startsWith("GET /downloads/progr/cards/ZelCGraph1.dll ");
          const QByteArray body = known ? body_ : QByteArray("not here");
          socket->write("HTTP/1.1 " + QByteArray(known ? "200 OK" : "404 Not Found") +
                        "\r\nContent-Length: " + QByteArray::number(body.size()) +
                        "\r\nConnection: close\r\n\r\n" + body);
          socket->disconnectFromHost();
          buffer_.clear();
        });
        // Each socket deletes itself once the client disconnects after the reply.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  QUrl Url() const { return QUrl(QString("http://127.0.0.1:%1").arg(server_.serverPort())); }

 private:
  QTcpServer server_;
  QByteArray body_;
  QByteArray buffer_;
};

// Spins a local event loop until the dialog's downloader emits Finished and returns its result;
// the 20 second timer quits the loop so a missing signal yields false instead of hanging.
bool WaitForDownload(TFormOptions& dialog) {
  QEventLoop loop;
  bool ok = false;
  QObject::connect(dialog.Downloader(), &PackageDownloader::Finished, &loop, [&](Package, bool result) {
    ok = result;
    loop.quit();
  });
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  loop.exec();
  return ok;
}

TEST_F(Fixture, PackageButtonDownloadsIntoTheParentFolder) {
  QFile source(TestPackage(Package::CGraph1));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  PackageServer server(source.readAll());
  QNetworkAccessManager network;
  // The network and server hooks are set before the first C() call below builds the dialog.
  fx.network = &network;
  fx.packageServer = server.Url();
  s.SaluteButtons = true;
  OptionsButton* button = nullptr;
  for (const auto& [package, b] : C().packageButtons)
    if (package == Package::CGraph1) button = b;
  ASSERT_NE(button, nullptr);
  Dialog().UpdatePackageButtons();
  ASSERT_TRUE(button->isEnabled());
  EXPECT_FALSE(C().saluteButtons->isEnabled());
  button->click();
  // The button is disabled as soon as the download starts, and stays disabled afterwards since the
  // package is then present.
  EXPECT_FALSE(button->isEnabled());  // no second download while one runs
  EXPECT_TRUE(WaitForDownload(Dialog()));
  EXPECT_TRUE(QFile::exists(ParentDir() + "ZelCGraph1.dll"));
  EXPECT_EQ(sounds, QStringList{"WToMenK"});
  EXPECT_FALSE(button->isEnabled());
  // The downloaded file in the parent folder makes the salute available without reopening the
  // dialog.
  EXPECT_TRUE(C().saluteButtons->isEnabled());
}

TEST_F(Fixture, FailedDownloadOnlySoundsTheRefusal) {
  // This server serves only ZelCGraph1.dll, so the request for ZelBackG03.dll gets 404.
  PackageServer server("qres");
  QNetworkAccessManager network;
  fx.network = &network;
  fx.packageServer = server.Url();
  // DownloadPackage returns true once the download is started; the failure arrives later through
  // Finished.
  ASSERT_TRUE(Dialog().DownloadPackage(Package::BackG03));
  EXPECT_FALSE(WaitForDownload(Dialog()));
  // A failure plays only "WWrongs", writes no file and enables the package's button again.
  EXPECT_EQ(sounds, QStringList{"WWrongs"});
  EXPECT_FALSE(QFile::exists(ParentDir() + "ZelBackG03.dll"));
  for (const auto& [package, button] : C().packageButtons) {
    if (package == Package::BackG03) {
      EXPECT_TRUE(button->isEnabled());
    }
  }
}

TEST_F(Fixture, PackagesComeFromTheClubAddress) {
  QFile source(TestPackage(Package::CGraph1));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  PackageServer club(source.readAll());
  QNetworkAccessManager network;
  fx.network = &network;
  // The first download must fail, so the success below can only come from the club server.
  fx.packageServer = QUrl("http://127.0.0.1:1");  // nothing listens there
  ASSERT_TRUE(Dialog().DownloadPackage(Package::CGraph1));
  EXPECT_FALSE(WaitForDownload(Dialog()));
  C().clubAddress->setText(club.Url().toString());
  // A checked club address replaces fx.packageServer as the source of later downloads.
  emit C().clubAddress->editingFinished();
  ASSERT_TRUE(Changed(OptionsChange::ClubAddress));
  ASSERT_TRUE(Dialog().DownloadPackage(Package::CGraph1));
  EXPECT_TRUE(WaitForDownload(Dialog()));
  EXPECT_TRUE(QFile::exists(ParentDir() + "ZelCGraph1.dll"));
}

TEST_F(Fixture, FireworkNeedsTheWindowGraphics) {
  // Without ZelCGraph1.dll no frames are found and PlayClickFirework returns false.
  EXPECT_TRUE(FireworkFrames(ProgramDir()).empty());
  EXPECT_FALSE(PlayClickFirework(ProgramDir(), QPoint(300, 300)));
  // The package in the parent folder is found from the program folder's path.
  Install(Package::CGraph1, true);
  const std::vector<QImage> frames = FireworkFrames(ProgramDir());
  // The firework has 30 frames of 100x100, and the first and last differ.
  ASSERT_EQ(frames.size(), 30u);
  EXPECT_EQ(frames[0].size(), QSize(100, 100));
  EXPECT_NE(frames[0], frames[29]);
  EXPECT_TRUE(PlayClickFirework(ProgramDir(), QPoint(300, 300)));
}

// Each language from 0 to kKorean yields a 48x32 flag, and every pair of flags must differ.
TEST(OptionsLook, FlagsForEveryLanguage) {
  std::vector<QImage> flags;
  for (int l = 0; l <= kKorean; ++l) {
    const QPixmap flag = FlagPixmap(l, QSize(48, 32));
    ASSERT_EQ(flag.size(), QSize(48, 32)) << l;
    flags.push_back(flag.toImage());
  }
  for (std::size_t a = 0; a < flags.size(); ++a)
    for (std::size_t b = a + 1; b < flags.size(); ++b) EXPECT_NE(flags[a], flags[b]) << a << " " << b;
}

// For each use, the program's own cursor is a bitmap and the other choice is a system shape.
TEST(OptionsLook, OwnCursorsAreTheProgramsAndOthersTheSystems) {
  for (CursorUse use : {CursorUse::Arrow, CursorUse::Hand, CursorUse::Wait, CursorUse::Edit}) {
    EXPECT_EQ(ProgramCursor(use, true).shape(), Qt::BitmapCursor);
    EXPECT_NE(ProgramCursor(use, false).shape(), Qt::BitmapCursor);
  }
}

}  // namespace
}  // namespace belvane
