// Free fonts standing in for the font names the settings file stores.
#include "ui/common/font_standins.h"

#include <QFont>
#include <QStringList>

namespace belvane {

void InstallFontStandIns() {
  struct StandIn {
    const char* stored;
    QStringList families;
  };
  const StandIn standIns[] = {
      {"Comic Sans MS", {"Comic Neue", "DejaVu Sans"}},
      {"Courier New", {"Liberation Mono", "DejaVu Sans Mono"}},
      {"FixedSys", {"Liberation Mono", "DejaVu Sans Mono"}},
      {"Fixedsys", {"Liberation Mono", "DejaVu Sans Mono"}},
      {"Arial", {"Liberation Sans", "DejaVu Sans"}},
      {"Times New Roman", {"Liberation Serif", "DejaVu Serif"}},
  };
  for (const StandIn& s : standIns) QFont::insertSubstitutions(QString::fromLatin1(s.stored), s.families);
}

}  // namespace belvane
