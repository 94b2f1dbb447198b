// File collection, parallel jobs and suit shapes of the package generator.
#include "pack.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QThreadPool>
#include <cstdio>

namespace packgen {

// Creates the folder and any missing parents up front, so the writers below can save straight into
// it.
PackageFiles::PackageFiles(QString dir) : dir_(std::move(dir)) { QDir().mkpath(dir_); }

// The image is saved before the lock is taken, so several threads can encode at once; only the
// name lists are guarded. A failed save goes to Fail and adds no entry.
void PackageFiles::Png(const QString& name, const QImage& image) {
  const QString file = name + ".png";
  if (!image.save(dir_ + "/" + file, "PNG")) return Fail("cannot write " + file);
  QMutexLocker lock(&mutex_);
  names_ << name;
  files_ << file;
}

void PackageFiles::Jpeg(const QString& name, const QImage& image, int quality) {
  const QString file = name + ".jpg";
  // JPEG has no alpha, so the image is first converted to an opaque 32-bit format; quality is
  // passed straight to Qt.
  if (!image.convertToFormat(QImage::Format_RGB32).save(dir_ + "/" + file, "JPEG", quality)) {
    return Fail("cannot write " + file);
  }
  QMutexLocker lock(&mutex_);
  names_ << name;
  files_ << file;
}

void PackageFiles::Data(const QString& name, const QString& extension, const QByteArray& bytes) {
  const QString file = name + "." + extension;
  QFile f(dir_ + "/" + file);
  // A short write is treated as a failure, the same as a failed open.
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return Fail("cannot write " + file);
  QMutexLocker lock(&mutex_);
  names_ << name;
  files_ << file;
}

// Only records the entry; whether the file exists is left to the caller.
void PackageFiles::Adopt(const QString& name, const QString& fileName) {
  QMutexLocker lock(&mutex_);
  names_ << name;
  files_ << fileName;
}

// The message goes to stderr before the lock. Nothing in this file sets ok_ back to true, so one
// failure marks the whole package as failed.
void PackageFiles::Fail(const QString& why) {
  std::fprintf(stderr, "packgen: %s\n", qPrintable(why));
  QMutexLocker lock(&mutex_);
  ok_ = false;
}

bool PackageFiles::WriteQrc(const QString& qrcPath) const {
  QMutexLocker lock(&mutex_);
  QStringList lines;
  for (int i = 0; i < names_.size(); ++i) {
    lines << QString("  <file alias=\"%1\">%2</file>").arg(names_[i], files_[i]);
  }
  // The lines share the same prefix up to the alias, so they sort by alias: names "b" and "a" list
  // "a" first.
  lines.sort();  // a stable order keeps the package bytes the same from build to build
  const QString text = "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n" +
                       lines.join('\n') + "\n</qresource>\n</RCC>\n";
  // QSaveFile replaces the target only when commit succeeds, so a failed write leaves any earlier
  // listing in place.
  QSaveFile f(qrcPath);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(text.toUtf8());
  return f.commit();
}

bool PackageFiles::Ok() const {
  QMutexLocker lock(&mutex_);
  return ok_;
}

int PackageFiles::Count() const {
  QMutexLocker lock(&mutex_);
  return int(names_.size());
}

void RunParallel(const std::vector<std::function<void()>>& jobs) {
  QThreadPool pool;
  // A local pool uses its default thread count. Waiting here means jobs that capture the caller's
  // locals finish before those locals go away.
  for (const auto& job : jobs) pool.start(job);
  pool.waitForDone();
}

QImage NewImage(int w, int h, const QColor& fill) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(fill);
  return image;
}

QPainterPath SuitPath(int suit) {
  QPainterPath p;
  // Suit 0 to 2 pick their shapes, and any other value draws a spade.
  switch (suit) {
    case 0:  // heart
      p.moveTo(0.5, 0.95);
      p.cubicTo(0.1, 0.62, -0.05, 0.38, 0.12, 0.18);
      p.cubicTo(0.26, 0.02, 0.45, 0.08, 0.5, 0.26);
      p.cubicTo(0.55, 0.08, 0.74, 0.02, 0.88, 0.18);
      p.cubicTo(1.05, 0.38, 0.9, 0.62, 0.5, 0.95);
      break;
    case 1:  // diamond
      p.moveTo(0.5, 0.02);
      p.quadTo(0.68, 0.3, 0.88, 0.5);
      p.quadTo(0.68, 0.7, 0.5, 0.98);
      p.quadTo(0.32, 0.7, 0.12, 0.5);
      p.quadTo(0.32, 0.3, 0.5, 0.02);
      break;
    case 2:  // club
      p.addEllipse(QPointF(0.5, 0.27), 0.21, 0.21);
      p.addEllipse(QPointF(0.26, 0.56), 0.21, 0.21);
      p.addEllipse(QPointF(0.74, 0.56), 0.21, 0.21);
      p.moveTo(0.45, 0.5);
      p.quadTo(0.44, 0.85, 0.3, 0.97);
      p.lineTo(0.7, 0.97);
      p.quadTo(0.56, 0.85, 0.55, 0.5);
      p.closeSubpath();
      break;
    default:  // spade
      p.moveTo(0.5, 0.03);
      p.cubicTo(0.3, 0.3, 0.0, 0.42, 0.1, 0.65);
      p.cubicTo(0.2, 0.82, 0.4, 0.78, 0.47, 0.66);
      p.quadTo(0.44, 0.86, 0.3, 0.97);
      p.lineTo(0.7, 0.97);
      p.quadTo(0.56, 0.86, 0.53, 0.66);
      p.cubicTo(0.6, 0.78, 0.8, 0.82, 0.9, 0.65);
      p.cubicTo(1.0, 0.42, 0.7, 0.3, 0.5, 0.03);
      break;
  }
  // Winding fill makes the overlapping club circles and stem fill as one solid shape instead of
  // leaving holes where they overlap.
  p.setFillRule(Qt::WindingFill);
  return p;
}

}  // namespace packgen
