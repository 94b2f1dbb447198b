// The run's own temporary folder: made on first use under the system's temporary folder,
// readable by this user only, removed when the program ends.
#pragma once

#include <QString>

namespace belvane {

// The folder (without a trailing "/"), or an empty string when none could be made.
QString RunTempDir();

}  // namespace belvane
