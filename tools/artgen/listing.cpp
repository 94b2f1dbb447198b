// The resource collection file of the generated assets and the review contact sheet.
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <cstdio>

#include "art.h"

namespace artgen {
namespace {

// Kinds of generated files, each under its own resource folder.
constexpr const char* kKinds[] = {"pictures", "vectors", "sounds", "music"};

// Lists only the regular files directly in root/kind, sorted by name. A kind folder that does not
// exist gives an empty list, so that kind adds no entries.
QFileInfoList Files(const QString& root, const QString& kind) {
  return QDir(root + "/" + kind).entryInfoList(QDir::Files, QDir::Name);
}

}  // namespace

// Each entry's path is written relative to the folder holding the .qrc file, because rcc resolves
// file paths from there. For example, root/pictures/GTitle.png gets the alias "pictures/GTitle".
// completeBaseName drops only the last suffix, so "a.b.png" becomes "a.b".
bool WriteQrc(const QString& root, const QString& qrcPath) {
  QString text = "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/belvane\">\n";
  int count = 0;
  for (const char* kind : kKinds) {
    for (const QFileInfo& file : Files(root, kind)) {
      // Aliases drop the extension: callers look pictures and sounds up by name only.
      text += QString("  <file alias=\"%1/%2\">%3</file>\n")
                  .arg(kind, file.completeBaseName(), QDir(QFileInfo(qrcPath).absolutePath())
                                                          .relativeFilePath(file.absoluteFilePath()));
      ++count;
    }
  }
  text += "</qresource>\n</RCC>\n";
  // The file is written only when at least one asset was found, so an empty scan leaves any
  // earlier .qrc file as it was.
  if (count == 0) {
    std::fprintf(stderr, "artgen: no generated assets under %s\n", qPrintable(root));
    return false;
  }
  // QSaveFile writes to a temporary file and replaces the target only when commit succeeds. A
  // failed write leaves the old file in place.
  QSaveFile out(qrcPath);
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.write(text.toUtf8());
  return out.commit();
}

bool WriteContactSheet(const QString& root, const QString& sheetPath) {
  const QFileInfoList files = Files(root, "pictures");
  // Twelve 170-pixel columns make a sheet 2040 pixels wide. Rows are rounded up, so 30 pictures
  // need (30 + 11) / 12 = 3 rows.
  constexpr int kCellW = 170, kCellH = 214, kColumns = 12;
  const int rows = (int(files.size()) + kColumns - 1) / kColumns;
  QImage sheet = NewImage(kCellW * kColumns, kCellH * rows, QColor(96, 96, 104));
  QPainter p(&sheet);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setFont(SansFont(12));
  for (int i = 0; i < files.size(); ++i) {
    const QRect cell((i % kColumns) * kCellW, (i / kColumns) * kCellH, kCellW, kCellH);
    QImageReader reader(files[i].absoluteFilePath());
    // A PNG without a "Frames" text entry reads as 0, and qMax turns that into 1, so the picture
    // is treated as a single frame.
    const int frames = qMax(1, reader.text("Frames").toInt());
    QImage image = reader.read();
    // Strips show their first frame; the frame count goes into the label.
    if (frames > 1) image = image.copy(0, 0, image.width() / frames, image.height());
    // boundedTo only shrinks the image. A picture smaller than the 162 x 190 space keeps its own
    // size, and a larger one is scaled down with its aspect ratio kept.
    const QSize fit = image.size().boundedTo(QSize(kCellW - 8, kCellH - 24));
    const QImage shown = image.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Neighbouring cells alternate between two fills so that their edges can be told apart.
    p.fillRect(cell.adjusted(2, 2, -2, -2), (i % 2) ? QColor(70, 110, 80) : QColor(80, 80, 90));
    // The picture is centred across the cell and sits 4 pixels below its top. The label takes the
    // bottom 20 pixels.
    p.drawImage(cell.left() + (kCellW - shown.width()) / 2, cell.top() + 4, shown);
    p.setPen(Qt::white);
    // The label shows the size of the image after a strip is cut to its first frame, not the size
    // of the whole strip.
    p.drawText(QRect(cell.left(), cell.bottom() - 20, kCellW, 18), Qt::AlignCenter,
               QString("%1 %2x%3%4")
                   .arg(files[i].completeBaseName())
                   .arg(image.width())
                   .arg(image.height())
                   .arg(frames > 1 ? QString(" /%1").arg(frames) : QString()));
  }
  p.end();
  return sheet.save(sheetPath);
}

}  // namespace artgen
