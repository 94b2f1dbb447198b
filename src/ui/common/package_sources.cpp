// Wires the package loaders to ProgramDir, the built-in resources and ShowNotice.
#include "ui/common/package_sources.h"

#include <QPointer>
#include <QWidget>

#include "ui/common/notice_dialog.h"
#include "ui/common/program_dir.h"
#include "ui/resources/assets.h"

namespace belvane {

PictureSources ProgramPictureSources(QWidget* parent) {
  QPointer<QWidget> owner(parent);
  return {ProgramDir(), [](const QString& name) { return LoadPictureImage(name); },
          [owner](const QString& text) { ShowNotice(owner, text); },
          [](const QString& name) { return LoadVectorPicture(name); },
          parent ? parent->devicePixelRatioF() : 1.0};
}

}  // namespace belvane
