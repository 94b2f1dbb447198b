// The package loaders' sources as the running program uses them: its folder, its built-in
// pictures and the "Attention" notice.
#pragma once

#include "ui/packages/packages.h"

class QWidget;

namespace belvane {

// Notices open over `parent` (which may go away before a later load; they then have none).
PictureSources ProgramPictureSources(QWidget* parent);

}  // namespace belvane
