// The options dialog's page base.
#include "ui/options/options_page.h"

namespace belvane {

OptionsTab::OptionsTab(OptionsPageHost& host)
    : host_(host),
      s_(host.EditedSettings()),
      fx_(host.Effects()),
      c_(host.PageControls()),
      syncing_(host.Syncing()) {}

}  // namespace belvane
