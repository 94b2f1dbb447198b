// The options dialog's "General" page.
#pragma once

#include "ui/options/options_page.h"

namespace belvane {

// Multimedia, cursors, buttons, speed, passport, multiplayer, window size and language.
class OptionsGeneralPage : public OptionsTab {
 public:
  explicit OptionsGeneralPage(OptionsPageHost& host);
  void ReLabel() override;
  void Sync() override;

 private:
  void ChooseWindowSizeItem(int index);
  void ChooseLanguage(int language);
};

}  // namespace belvane
