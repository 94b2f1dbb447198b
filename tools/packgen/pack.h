// Shared parts of the package generator: the file collection of one package, parallel jobs,
// suit shapes and small drawing helpers.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QMutex>
#include <QPainterPath>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace packgen {

// The files of one package in one folder; every entry is looked up by its name alone.
// Safe to fill from several threads.
class PackageFiles {
 public:
  explicit PackageFiles(QString dir);
  void Png(const QString& name, const QImage& image);
  void Jpeg(const QString& name, const QImage& image, int quality);
  void Data(const QString& name, const QString& extension, const QByteArray& bytes);
  // Adds a file written by someone else (a sound made by a child process).
  void Adopt(const QString& name, const QString& fileName);
  void Fail(const QString& why);
  bool WriteQrc(const QString& qrcPath) const;
  bool Ok() const;
  int Count() const;
  const QString& Dir() const { return dir_; }

 private:
  QString dir_;
  mutable QMutex mutex_;
  QStringList names_, files_;
  bool ok_ = true;
};

// Runs the jobs on all cores and waits for them.
void RunParallel(const std::vector<std::function<void()>>& jobs);

QImage NewImage(int w, int h, const QColor& fill = Qt::transparent);

// Suits in picture-name order: hearts, diamonds, clubs, spades. Paths fill the unit square.
QPainterPath SuitPath(int suit);

// The packages; each returns false when something could not be made.
bool MakeCardFaces(PackageFiles& out, const QString& shareDir, int firstSet, int lastSet);
bool MakeCardBacks(PackageFiles& out, const QString& shareDir);
bool MakeBackgrounds(PackageFiles& out);
bool MakeWindowGraphics(PackageFiles& out);
bool MakeCalendar(PackageFiles& out);
bool MakeRadio(PackageFiles& out);
bool MakeVoices(PackageFiles& out, const QString& espeak);

// The deck a set or back is made from, for the listing; empty when the set is left out.
QString CardSetSource(int cardSet);
// The deck the back k (0-based) of a back set comes from, or "drawn pattern".
QString BackSetSource(int deckBack, int k);

}  // namespace packgen
