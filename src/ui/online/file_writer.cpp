#include "ui/online/file_writer.h"

#include <QCoreApplication>
#include <QThreadPool>

#include "app/file_io.h"

namespace belvane {

QThreadPool& FileWrites() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(1);  // one at a time, so the last mark asked for is the one that stays
    return p;
  }();
  return *pool;
}

void WriteFileInBackground(std::filesystem::path path, std::string bytes, std::function<void()> then) {
  // The marks only spare the player old messages; a read-only folder keeps the chat usable.
  FileWrites().start([path = std::move(path), bytes = std::move(bytes), then = std::move(then)] {
    ReplaceFile(path, bytes);
    if (then) QMetaObject::invokeMethod(qApp, then);
  });
}

void WriteFileInBackgroundChecked(std::filesystem::path path, std::string bytes, std::function<void(bool)> then) {
  FileWrites().start([path = std::move(path), bytes = std::move(bytes), then = std::move(then)] {
    const bool written = ReplaceFile(path, bytes);
    if (then) QMetaObject::invokeMethod(qApp, [then, written] { then(written); });
  });
}

}  // namespace belvane
