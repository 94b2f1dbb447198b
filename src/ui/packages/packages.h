// The picture and sound packages beside the program: finding and reading them, filling the
// card, back and background holders for the current settings with their fallbacks, the card
// voices, and the download of a missing package.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <array>
#include <functional>
#include <vector>

#include "app/card_sizes.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace belvane {

struct Settings;

// The package file: programDir + name, else the parent folder's, else the shared data folder's
// (an installed copy's read-only share/belvane); empty when none exists.
QString FindPackage(Package package, const QString& programDir);
// The shared data folder that FindPackage tries last ("" for none).
void SetSharedPackageDir(const QString& dir);

// An open package. Packages are Qt binary resource files; their entries are named pictures
// and sounds. The file is released when the reader goes.
class PackageReader {
 public:
  PackageReader(Package package, const QString& programDir);
  ~PackageReader();
  PackageReader(const PackageReader&) = delete;
  PackageReader& operator=(const PackageReader&) = delete;

  // The file was found and holds a package.
  bool Found() const { return !root_.isEmpty(); }
  bool Has(const QString& name) const;
  QByteArray Data(const QString& name) const;
  // Null when the package lacks the picture or it cannot be decoded.
  QImage Picture(const QString& name) const;

 private:
  QString file_;
  QString root_;
};

// The picture holders that the loaders fill.
struct TCardPictures {
  std::array<QImage, 24> faces;  // in AllCardCodes() order
  std::array<QImage, 4> suitSigns;
  std::array<QImage, 4> suitSignsBig;
  std::vector<QImage> backs;  // seven, or ten for back sets 8 to 11
  // SVG sources of the faces and backs drawn in vectors (empty for the others): the table
  // renders these at the size the screen needs instead of scaling the pictures.
  std::array<QByteArray, 24> faceVectors;
  std::vector<QByteArray> backVectors;
  bool WideFaces = true;
  int CardWidth = 71;
  int CardHeight = 96;
};

// Shows a notice ("Can`t find the file ZelCards06B.dll"); the window passes ShowNotice.
using NoticeFn = std::function<void(const QString&)>;
// Looks up a built-in picture by name; the window passes the program's own resources.
using OwnPictureFn = std::function<QImage(const QString&)>;
// The SVG source of a built-in picture, empty when it has none.
using OwnVectorFn = std::function<QByteArray(const QString&)>;

struct PictureSources {
  QString programDir;
  OwnPictureFn ownPicture;
  NoticeFn notice;
  OwnVectorFn ownVector;
  // Device pixels per window pixel: a dense screen takes the big pictures where the normal
  // ones would be enlarged. The card size itself follows the window scale alone.
  double devicePixelRatio = 1.0;
};

// Fill the holders for the settings' card set (and then the backs), back set and background.
// On a missing package (or a package lacking a picture) each shows the notice, falls back as
// the settings' rules say (card set 0, back set 0, background 2 in colour 0), loads the
// fallback and returns false.
bool LoadCardFaces(Settings& s, TCardPictures& pictures, const PictureSources& sources);
bool LoadCardBacks(Settings& s, TCardPictures& pictures, const PictureSources& sources);
// `background` is left null for background set 0 (nothing to draw).
bool LoadBackground(Settings& s, bool purple, QImage& background, const PictureSources& sources);

// The spoken name of a card ("Ch09VoiceEng") as WAV data; empty without the voice package.
QByteArray LoadCardVoice(const QString& cardCode, int language, const QString& programDir);

// Package buttons: a package can be downloaded while neither folder holds it.
bool PackageButtonEnabled(Package package, const QString& programDir);
// The salute options need the window-graphics package.
bool SaluteAvailable(const QString& programDir);

// Where a package is downloaded from: server + "/downloads/progr/cards/" + file name.
QUrl PackageDownloadUrl(const QUrl& server, Package package);

// Downloads one package at a time into the parent of the program folder. The file is written
// under a temporary name and renamed into place only when the whole reply is a package.
class PackageDownloader : public QObject {
  Q_OBJECT
 public:
  PackageDownloader(QNetworkAccessManager* network, QString programDir, QUrl server,
                    QObject* parent = nullptr);
  // False when a download is already running.
  bool Download(Package package);
  bool Busy() const { return reply_ != nullptr; }
  // The next download comes from `server` (a running one finishes where it started).
  void SetServer(QUrl server) { server_ = std::move(server); }

 signals:
  // ok: the package is in place. The sound to play (when sound is on) is "WToMenK" on
  // success and "WWrongs" on failure; the options dialog then runs UpdatePackageButtons.
  void Finished(belvane::Package package, bool ok);

 private:
  void OnFinished();

  QNetworkAccessManager* network_;
  QString programDir_;
  QUrl server_;
  QNetworkReply* reply_ = nullptr;
  Package package_ = Package::OwnResources;
};

// The sound that ends a download.
inline QString DownloadSound(bool ok) { return ok ? "WToMenK" : "WWrongs"; }

}  // namespace belvane
