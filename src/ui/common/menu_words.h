// Word-table texts as QString for the menu side's windows.
#pragma once

#include <QString>

#include "app/words.h"

namespace belvane {

inline QString Word(Msg message) { return QString::fromStdString(Text(message)); }

}  // namespace belvane
