// Package files: lookup beside the program, reading, the card/back/background loaders with
// their fallbacks, card voices and downloads.
#include "ui/packages/packages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QResource>
#include <QSaveFile>
#include <algorithm>
#include <atomic>
#include <utility>

#include "app/settings.h"
#include "app/words.h"

namespace belvane {
namespace {

// The size of the normal holders; FitNormal scales normal-size pictures to it.
constexpr QSize kNormalCard{69, 94};
// Suit-sign pixels with exactly this RGB become fully transparent.
constexpr QRgb kSignTransparent = qRgb(192, 192, 192);
// Every package file starts with the resource-file magic.
constexpr char kPackageMagic[] = "qres";

// The length is passed explicitly because a string_view need not end in a null character.
QString FileName(Package p) {
  const std::string_view name = PackageFileName(p);
  return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

QString MissingFileText(Package p) { return Q(Text(Msg::FileCantFind)) + " " + FileName(p); }

QString MissingPictureText(Package p, const QString& picture) {
  return Q(Text(Msg::PackageLacksPicture)) + " " + picture + " (" + FileName(p) + ")";
}

// Does nothing without a notice hook, so the loaders can run silently.
void Tell(const PictureSources& sources, const QString& text) {
  if (sources.notice) sources.notice(text);
}

// A null image without an ownPicture hook, which the readers treat like a missing picture.
QImage Own(const PictureSources& sources, const QString& name) {
  return sources.ownPicture ? sources.ownPicture(name) : QImage();
}

// Normal-size pictures go into 69 x 94 holders; big ones keep their own size.
QImage FitNormal(const QImage& image, bool big) {
  // A normal picture of another size is stretched without keeping the aspect ratio, for example 71
  // x 96 to 69 x 94.
  if (big || image.isNull() || image.size() == kNormalCard) return image;
  return image.scaled(kNormalCard, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage SignWithTransparency(const QImage& image) {
  if (image.isNull()) return image;
  // Converted to ARGB32 so each scanline holds 32-bit QRgb values, which the cast below relies on.
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      // Only the colour bits are compared, so the alpha of the source pixel does not matter; 0
      // means fully transparent.
      if ((line[x] & 0xFFFFFF) == (kSignTransparent & 0xFFFFFF)) line[x] = 0;
    }
  }
  return out;
}

QByteArray OwnVector(const PictureSources& sources, const QString& name) {
  return sources.ownVector ? sources.ownVector(name) : QByteArray();
}

// Whether the pictures are read at the big size: by the device pixels the cards take.
bool BigPictures(const Settings& s, const PictureSources& sources) {
  // The scale is multiplied by the device pixel ratio, never by less than 1, so scale 1.0 on a 2x
  // screen is judged as 2.0.
  return UsesBigPictures(s.Scale * std::max(1.0, sources.devicePixelRatio));
}

struct FacePictures {
  // Faces and their vector data share an index: the position of the card in AllCardCodes.
  std::array<QImage, 24> faces;
  std::array<QByteArray, 24> vectors;
  std::array<QImage, 4> signs;
  std::array<QImage, 4> signsBig;
};

// Reads a card set from a package (or the own resources when `package` is null). Returns the
// name of the first picture the package lacks, or an empty string.
QString ReadFaces(int set, bool big, const PackageReader* package, const PictureSources& sources,
                  FacePictures& out) {
  // Pictures come from the package when one is given, otherwise from the own resources.
  const auto read = [&](const std::string& name) {
    return package ? package->Picture(Q(name)) : Own(sources, Q(name));
  };
  const auto codes = AllCardCodes();
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const std::string name = CardFacePictureName(codes[i], set, big);
    out.faces[i] = FitNormal(read(name), big);
    // Only package reads stop at a missing picture; gaps in the own resources stay as null images.
    if (package && out.faces[i].isNull()) return Q(name);
    // Vector data is always keyed by the normal-size name plus the suffix, whether the bitmap was
    // read big or not.
    const QString plain = Q(CardFacePictureName(codes[i], set, false));
    out.vectors[i] = package ? package->Data(plain + kVectorPictureSuffix) : OwnVector(sources, plain);
  }
  for (int suit = 0; suit < 4; ++suit) {
    // Each suit reads its normal sign first, then its big one.
    for (bool bigSign : {false, true}) {
      const std::string name = SuitSignPictureName(suit, set, bigSign);
      QImage sign = SignWithTransparency(read(name));
      if (package && sign.isNull()) return Q(name);
      (bigSign ? out.signsBig : out.signs)[std::size_t(suit)] = std::move(sign);
    }
  }
  return {};
}

QString ReadBacks(int back, bool big, bool wide, const PackageReader* package,
                  const PictureSources& sources, std::vector<QImage>& out, std::vector<QByteArray>& vectors) {
  // Both outputs are cleared first; after an early return they hold only the backs read so far,
  // and LoadBacks keeps them only on success.
  out.clear();
  vectors.clear();
  for (int k = 1; k <= BackCount(back); ++k) {
    const QString name = Q(BackPictureName(back, k, big, wide));
    QImage image = package ? package->Picture(name) : Own(sources, name);
    if (package && image.isNull()) return name;
    out.push_back(FitNormal(image, big));
    const QString plain = Q(BackPictureName(back, k, false, wide));
    vectors.push_back(package ? package->Data(plain + kVectorPictureSuffix) : OwnVector(sources, plain));
  }
  return {};
}

void SetCardSize(const Settings& s, TCardPictures& pictures, int set) {
  // LoadBacks reads WideFaces, so this must run before it, as it does in LoadCardFaces.
  pictures.WideFaces = IsWideFaced(set);
  const CardDimensions d = CardDimensionsFor(s.Scale, pictures.WideFaces);
  pictures.CardWidth = d.width;
  pictures.CardHeight = d.height;
}

bool LoadBacks(Settings& s, TCardPictures& pictures, const PictureSources& sources, bool told) {
  // An out-of-range back becomes back 0.
  if (s.DeckBack >= kBackSets) s.DeckBack = 0;
  const int back = s.DeckBack;
  const bool big = BigPictures(s, sources);
  const bool wide = pictures.WideFaces;
  const Package source = BackPackage(back, big, wide);
  std::vector<QImage> backs;
  std::vector<QByteArray> vectors;
  // The own resources cannot report a missing picture, so this path always succeeds.
  if (source == Package::OwnResources) {
    ReadBacks(back, big, wide, nullptr, sources, backs, vectors);
    pictures.backs = std::move(backs);
    pictures.backVectors = std::move(vectors);
    return true;
  }
  QString problem;
  {
    const PackageReader package(source, sources.programDir);
    if (!package.Found()) {
      problem = MissingFileText(source);
    } else if (const QString missing = ReadBacks(back, big, wide, &package, sources, backs, vectors);
               !missing.isEmpty()) {
      problem = MissingPictureText(source, missing);
    }
  }
  if (problem.isEmpty()) {
    pictures.backs = std::move(backs);
    pictures.backVectors = std::move(vectors);
    return true;
  }
  // `told` stops the retry below from showing a second notice for the same failure.
  if (!told) Tell(sources, problem);
  // Back 0 falls back through the card set: LoadCardFaces with set 0 reloads the faces and then
  // the backs.
  if (back == 0) {
    // Only the classic backs of narrow faces at the big size live in the package: the
    // built-in card set brings the built-in backs.
    s.CardSet = 0;
    LoadCardFaces(s, pictures, sources);
  } else {
    // Other backs are retried as back 0 with `told` set, so there is only one notice.
    s.DeckBack = 0;
    LoadBacks(s, pictures, sources, true);
  }
  // Every failure path ends with DeckBack 0, and false tells the caller that the settings changed.
  s.DeckBack = 0;
  return false;
}

QImage FitWindow(const Settings& s, const QImage& image) {
  // Window size 1 keeps the picture's own size; any other is stretched to the client area.
  if (s.WindowSize == 1 || image.isNull()) return image;
  return image.scaled(s.ClientWidth, s.ClientHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Each reader takes the next number for its resource root, so readers open at the same time never
// share a root.
std::atomic<int> g_nextRoot{0};

QString g_sharedPackageDir;

}  // namespace

void SetSharedPackageDir(const QString& dir) { g_sharedPackageDir = dir; }

// Candidates in order: the program folder, its parent, then the shared folder; the first existing
// file wins, returned absolute and cleaned. Empty when the package has no file name or none
// exists.
QString FindPackage(Package package, const QString& programDir) {
  const QString name = FileName(package);
  if (name.isEmpty()) return {};
  QStringList candidates;
  if (!programDir.isEmpty()) {
    const QDir dir(programDir);
    candidates << dir.filePath(name) << dir.filePath("../" + name);
  }
  if (!g_sharedPackageDir.isEmpty()) candidates << QDir(g_sharedPackageDir).filePath(name);
  for (const QString& candidate : candidates) {
    const QFileInfo info(candidate);
    if (info.isFile()) return QDir::cleanPath(info.absoluteFilePath());
  }
  return {};
}

PackageReader::PackageReader(Package package, const QString& programDir)
    : file_(FindPackage(package, programDir)) {
  if (file_.isEmpty()) return;
  // For example, the third reader made gets root "/belvane-package-2".
  const QString root = QString("/belvane-package-%1").arg(g_nextRoot.fetch_add(1));
  // When registration fails, root_ stays empty and Has answers false for every name.
  if (QResource::registerResource(file_, root)) root_ = root;
}

PackageReader::~PackageReader() {
  // Unregistered with the same file and root, and only when registration succeeded.
  if (!root_.isEmpty()) QResource::unregisterResource(file_, root_);
}

bool PackageReader::Has(const QString& name) const {
  // Names with a slash are refused, so lookups stay at the top level of the package root.
  if (root_.isEmpty() || name.isEmpty() || name.contains('/')) return false;
  return QFileInfo(':' + root_ + '/' + name).isFile();
}

QByteArray PackageReader::Data(const QString& name) const {
  if (!Has(name)) return {};
  QFile file(':' + root_ + '/' + name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A missing entry gives empty data, and QImage::fromData returns a null image for it.
QImage PackageReader::Picture(const QString& name) const { return QImage::fromData(Data(name)); }

bool LoadCardFaces(Settings& s, TCardPictures& pictures, const PictureSources& sources) {
  // An out-of-range set becomes set 0.
  if (s.CardSet >= kCardSets) s.CardSet = 0;
  const bool big = BigPictures(s, sources);
  bool ok = true;
  FacePictures loaded;
  const Package source = FacePackage(s.CardSet);
  if (source != Package::OwnResources) {
    const PackageReader package(source, sources.programDir);
    QString problem;
    if (!package.Found()) {
      problem = MissingFileText(source);
    } else if (const QString missing = ReadFaces(s.CardSet, big, &package, sources, loaded);
               !missing.isEmpty()) {
      problem = MissingPictureText(source, missing);
    }
    // On failure the set becomes 0 and the built-in read below replaces whatever the package gave.
    if (!problem.isEmpty()) {
      Tell(sources, problem);
      s.CardSet = 0;
      ok = false;
    }
  }
  // Runs both for set 0 chosen from the start and after a fallback, overwriting any partial
  // package read.
  if (s.CardSet == 0) ReadFaces(0, big, nullptr, sources, loaded);
  pictures.faces = std::move(loaded.faces);
  pictures.faceVectors = std::move(loaded.vectors);
  pictures.suitSigns = std::move(loaded.signs);
  pictures.suitSignsBig = std::move(loaded.signsBig);
  // The size must be set before LoadBacks, which reads WideFaces.
  SetCardSize(s, pictures, s.CardSet);
  // The backs are always reloaded for the new faces; the result is true only if both loads
  // succeeded.
  const bool backsOk = LoadBacks(s, pictures, sources, false);
  return ok && backsOk;
}

bool LoadCardBacks(Settings& s, TCardPictures& pictures, const PictureSources& sources) {
  return LoadBacks(s, pictures, sources, false);
}

bool LoadBackground(Settings& s, bool purple, QImage& background, const PictureSources& sources) {
  bool ok = true;
  if (purple) {
    // The purple design takes BGLilu from the window-graphics package and returns at once on
    // success, ignoring BackgroundSet.
    const PackageReader package(Package::CGraph1, sources.programDir);
    const QImage image = package.Picture("BGLilu");
    if (!image.isNull()) {
      background = FitWindow(s, image);
      return true;
    }
    Tell(sources, package.Found() ? MissingPictureText(Package::CGraph1, "BGLilu")
                                  : MissingFileText(Package::CGraph1));
    // Without that picture, the purple design is dropped and the normal background is loaded
    // below.
    s.PictureDialogs = false;
    s.MenuDesign = 0;
    s.TableDesign = 0;
    ok = false;
  }
  // Set 0 means no background: a null image.
  if (s.BackgroundSet == 0) {
    background = QImage();
    return ok;
  }
  // Values no setting can hold are read as the built-in background.
  if (BackgroundPictureName(s.BackgroundSet, s.BackgroundColour, s.WindowSize).empty()) {
    // Set 2 with colour 0 is the built-in background that every failure falls back to.
    s.BackgroundSet = 2;
    s.BackgroundColour = 0;
  }
  // Backgrounds that are not built in come from the BackG03 package.
  if (!BackgroundIsBuiltIn(s.BackgroundSet, s.BackgroundColour)) {
    const PackageReader package(Package::BackG03, sources.programDir);
    const QString name = Q(BackgroundPictureName(s.BackgroundSet, s.BackgroundColour, s.WindowSize));
    const QImage image = package.Picture(name);
    if (!image.isNull()) {
      background = FitWindow(s, image);
      return ok;
    }
    Tell(sources, package.Found() ? MissingPictureText(Package::BackG03, name)
                                  : MissingFileText(Package::BackG03));
    s.BackgroundSet = 2;
    s.BackgroundColour = 0;
    ok = false;
  }
  // The built-in background is read from the program's own pictures.
  background = FitWindow(s, Own(sources, Q(BackgroundPictureName(2, 0, s.WindowSize))));
  return ok;
}

QByteArray LoadCardVoice(const QString& cardCode, int language, const QString& programDir) {
  const PackageReader package(Package::CVoice3, programDir);
  // Empty data when the package or the card's voice is missing.
  return package.Data(Q(CardVoiceName(cardCode.toStdString(), VoiceCode(language))));
}

bool PackageButtonEnabled(Package package, const QString& programDir) {
  // A button is enabled only while its package file cannot be found, that is, while there is
  // something to download.
  return package != Package::OwnResources && FindPackage(package, programDir).isEmpty();
}

bool SaluteAvailable(const QString& programDir) {
  return !FindPackage(Package::CGraph1, programDir).isEmpty();
}

QUrl PackageDownloadUrl(const QUrl& server, Package package) {
  QUrl url = server;
  QString path = url.path();
  while (path.endsWith('/')) path.chop(1);
  url.setPath(path + "/downloads/progr/cards/" + FileName(package));
  return url;
}

PackageDownloader::PackageDownloader(QNetworkAccessManager* network, QString programDir, QUrl server,
                                     QObject* parent)
    : QObject(parent), network_(network), programDir_(std::move(programDir)), server_(std::move(server)) {}

bool PackageDownloader::Download(Package package) {
  // Only one download at a time; it refuses the own resources and a missing network client.
  if (reply_ || package == Package::OwnResources || !network_) return false;
  package_ = package;
  QNetworkRequest request(PackageDownloadUrl(server_, package));
  // The transfer is aborted after 120 seconds without data.
  request.setTransferTimeout(120000);
  reply_ = network_->get(request);
  connect(reply_, &QNetworkReply::finished, this, &PackageDownloader::OnFinished);
  return true;
}

void PackageDownloader::OnFinished() {
  // reply_ is cleared first, so a handler of Finished can start the next download; deleteLater
  // keeps the reply usable for the rest of this function.
  QNetworkReply* reply = std::exchange(reply_, nullptr);
  reply->deleteLater();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Success needs both a network result without error and HTTP status 200.
  bool ok = reply->error() == QNetworkReply::NoError && status == 200;
  const QByteArray body = ok ? reply->readAll() : QByteArray();
  // An error page served with 200 must not take the package's place.
  ok = ok && body.startsWith(kPackageMagic);
  if (ok) {
    // Written to the program folder's parent, one of the places FindPackage searches, so the
    // package is found afterwards.
    const QString target = QDir::cleanPath(QDir(programDir_).absoluteFilePath("../" + FileName(package_)));
    QSaveFile file(target);  // a temporary file renamed into place by commit()
    // A failed write or commit leaves any existing file in place.
    ok = file.open(QIODevice::WriteOnly) && file.write(body) == body.size() && file.commit();
  }
  // Emitted for success and failure alike; `ok` tells which.
  emit Finished(package_, ok);
}

}  // namespace belvane
