// Named lookup of the built-in resources with one picture cache keyed by (name, size).
#include "ui/resources/assets.h"

#include <QBuffer>
#include <QCache>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QResource>
#include <QSvgRenderer>
#include <algorithm>
#include <array>
#include <mutex>
#include <string>

#include "engine/cards.h"

// The resource file's bytes, which the assembler block in assets_blob.cpp places in read-only data
// with a zero byte after them; RegisterResources hands them to Qt once.
extern "C" const unsigned char belvane_assets_rcc[];

namespace belvane {
namespace {

// Every lookup appends a bare name to one of these folders, which is why names holding '/' are
// refused below.
constexpr char kPictureRoot[] = ":/belvane/pictures/";
constexpr char kVectorRoot[] = ":/belvane/vectors/";
constexpr char kSoundRoot[] = ":/belvane/sounds/";
constexpr char kMusicRoot[] = ":/belvane/music/";

// Pixmaps kept at most, in kilobytes: the table at its largest size needs about 20 MB.
constexpr int kCacheKiloBytes = 48 * 1024;

// Each lookup calls this first, so no start-up order is needed; call_once registers only once,
// even with lookups from two threads.
void RegisterResources() {
  static std::once_flag once;
  std::call_once(once, [] { QResource::registerResource(belvane_assets_rcc); });
}

// Name families whose size variants reuse one drawn picture.
bool IsCardOrBack(const QString& base) {
  if (base.size() == 6 && base.startsWith("Ob")) return true;  // "Ob01Mo" .. "Ob07Su"
  // Otherwise the name must be four characters: the first two must match a suit's picture prefix
  // and the last two a rank's picture part, skipping the rank table's first entry.
  if (base.size() != 4) return false;
  const std::string name = base.toStdString();
  const auto prefix = [&](const SuitEntry& e) { return name.compare(0, 2, e.picturePrefix) == 0; };
  const auto rank = [&](const RankEntry& e) { return name.compare(2, 2, e.picturePart) == 0; };
  return std::any_of(kSuitTable.begin(), kSuitTable.end(), prefix) &&
         std::any_of(kRankTable.begin() + 1, kRankTable.end(), rank);
}

// The resource path of a picture name, or empty.
QString PicturePath(const QString& name) {
  RegisterResources();
  if (name.isEmpty() || name.contains('/')) return {};
  const QString direct = kPictureRoot + name;
  if (QFile::exists(direct)) return direct;
  // A name ending in B or U falls back to its base when the base is a card or back: "Ch09B"
  // resolves to "Ch09" if there is no "Ch09B" picture.
  if (name.size() > 1 && (name.endsWith('B') || name.endsWith('U'))) {
    const QString base = name.chopped(1);
    if (IsCardOrBack(base) && QFile::exists(kPictureRoot + base)) return kPictureRoot + base;
  }
  return {};
}

// The SVG source of a picture drawn in vectors, or empty; size variants share it like the
// pictures do.
QString VectorPath(const QString& name) {
  RegisterResources();
  if (name.isEmpty() || name.contains('/')) return {};
  const QString direct = kVectorRoot + name;
  if (QFile::exists(direct)) return direct;
  if (name.size() > 1 && (name.endsWith('B') || name.endsWith('U'))) {
    const QString base = name.chopped(1);
    if (IsCardOrBack(base) && QFile::exists(kVectorRoot + base)) return kVectorRoot + base;
  }
  return {};
}

// Sounds and music have no size variants, so only the exact name is tried.
QString DataPath(const char* root, const QString& name) {
  RegisterResources();
  if (name.isEmpty() || name.contains('/')) return {};
  const QString path = root + name;
  return QFile::exists(path) ? path : QString();
}

QByteArray ReadAll(const QString& path) {
  if (path.isEmpty()) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

struct CacheKey {
  QString name;
  int frame;
  QSize size;
  friend bool operator==(const CacheKey&, const CacheKey&) = default;
};
// Hashes every field that operator== compares, so equal keys hash alike.
size_t qHash(const CacheKey& key, size_t seed = 0) {
  return qHashMulti(seed, key.name, key.frame, key.size.width(), key.size.height());
}

// One cache for every picture; its cost limit is counted in kilobytes, as Insert computes them,
// and QCache drops the least recently used entries when it is full.
QCache<CacheKey, QPixmap>& Cache() {
  static QCache<CacheKey, QPixmap> cache(kCacheKiloBytes);
  return cache;
}

// Full images read once per name; strips are cut from them.
QImage ReadImage(const QString& name, int* frames) {
  // Reads the file afresh on each call; frames comes from the image's "Frames" text key, at least
  // 1, and is 0 for an unknown name.
  const QString path = PicturePath(name);
  if (path.isEmpty()) {
    *frames = 0;
    return {};
  }
  QImageReader reader(path);
  *frames = qMax(1, reader.text("Frames").toInt());
  return reader.read();
}

// Frame number of the cache entries of pictures drawn in code.
constexpr int kDrawnFrame = -1;

void Insert(const CacheKey& key, const QPixmap& pixmap) {
  // Cost in kilobytes at four bytes a pixel: a 710 by 960 pixmap costs 710*960*4/1024 = 2662; a
  // tiny or null one still costs 1.
  const qsizetype kb = qMax<qsizetype>(1, qsizetype(pixmap.width()) * pixmap.height() * 4 / 1024);
  Cache().insert(key, new QPixmap(pixmap), kb);
}

QPixmap Cached(const QString& name, int frame, QSize size) {
  const CacheKey key{name, frame, size};
  if (QPixmap* hit = Cache().object(key)) return *hit;
  // Pictures with a vector source are rendered at the size asked for, not scaled.
  if (frame == 0 && size.isValid() && !size.isEmpty()) {
    // Only frame 0 with a real size is rendered from vectors; a strip frame or an own-size request
    // takes the raster path below.
    if (const QString vector = VectorPath(name); !vector.isEmpty()) {
      QImage rendered = RenderSvg(ReadAll(vector), size);
      if (!rendered.isNull()) {
        const QPixmap result = QPixmap::fromImage(std::move(rendered));
        Insert(key, result);
        return result;
      }
    }
  }
  int frames = 0;
  QImage image = ReadImage(name, &frames);
  // A negative frame or one past the strip gives a null pixmap, and nothing is cached for it.
  if (image.isNull() || frame < 0 || frame >= frames) return {};
  if (frames > 1) {
    // Frames are equal slices of the strip's width: a 400-pixel strip of 4 frames gives frame 2 at
    // x 200, 100 wide.
    const int w = image.width() / frames;
    image = image.copy(frame * w, 0, w, image.height());
  }
  // Scaled only when a real size differs from the frame's own; otherwise the frame is cached at
  // its natural size.
  if (size.isValid() && !size.isEmpty() && size != image.size())
    image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QPixmap result = QPixmap::fromImage(std::move(image));
  Insert(key, result);
  return result;
}

QStringList List(const char* root) {
  RegisterResources();
  return QDir(root).entryList(QDir::Files, QDir::Name);
}

}  // namespace

bool HasPicture(const QString& name) { return !PicturePath(name).isEmpty(); }

// The kDrawnFrame key keeps a drawn picture apart from a file picture of the same name and size;
// whatever draw returns is cached, a null pixmap included.
QPixmap DrawnPicture(const QString& name, QSize size, const std::function<QPixmap()>& draw) {
  const CacheKey key{name, kDrawnFrame, size};
  if (QPixmap* hit = Cache().object(key)) return *hit;
  const QPixmap result = draw();
  Insert(key, result);
  return result;
}

// Any empty size, such as 0 by 50, becomes the invalid QSize, so every own-size request for a name
// shares one cache key.
QPixmap LoadPicture(const QString& name, QSize size) { return Cached(name, 0, size.isEmpty() ? QSize() : size); }

bool HasVectorPicture(const QString& name) { return !VectorPath(name).isEmpty(); }

QByteArray LoadVectorPicture(const QString& name) { return ReadAll(VectorPath(name)); }

QImage RenderSvg(const QByteArray& svg, QSize size) {
  // A null image when there is nothing to draw, no usable size, or the SVG does not parse.
  if (svg.isEmpty() || !size.isValid() || size.isEmpty()) return {};
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return {};
  // Cleared to transparent so the parts the SVG leaves blank stay see-through; the drawing is then
  // stretched over the whole size.
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
  return image;
}

QImage LoadPictureImage(const QString& name) {
  int frames = 0;
  return ReadImage(name, &frames);
}

int PictureFrames(const QString& name) {
  const QString path = PicturePath(name);
  if (path.isEmpty()) return 0;
  // Only the header's text is read, not the pixels.
  return qMax(1, QImageReader(path).text("Frames").toInt());
}

QPixmap LoadFrame(const QString& name, int frame, QSize size) {
  return Cached(name, frame, size.isEmpty() ? QSize() : size);
}

bool HasSound(const QString& name) { return !DataPath(kSoundRoot, name).isEmpty(); }

QByteArray LoadSound(const QString& name) { return ReadAll(DataPath(kSoundRoot, name)); }

QUrl SoundUrl(const QString& name) {
  const QString path = DataPath(kSoundRoot, name);
  // The resource path starts with ":/", so prepending "qrc" makes a "qrc:/" address.
  return path.isEmpty() ? QUrl() : QUrl("qrc" + path);
}

QByteArray LoadMusic(const QString& name) { return ReadAll(DataPath(kMusicRoot, name)); }

QStringList PictureNames() { return List(kPictureRoot); }
QStringList SoundNames() { return List(kSoundRoot); }

// Drawn pictures go too; the next request reads or draws them again.
void ClearPictureCache() { Cache().clear(); }

}  // namespace belvane
