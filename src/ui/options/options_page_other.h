// The options dialog's pages "Game", "Fonts", "Save games", "DLL" and "Design".
#pragma once

#include "ui/options/options_page.h"

namespace belvane {

// The short game.
class OptionsGamePage : public OptionsTab {
 public:
  explicit OptionsGamePage(OptionsPageHost& host);
  void ReLabel() override;
  void Sync() override;
};

// The four font roles: name, percent and a sample.
class OptionsFontsPage : public OptionsTab {
 public:
  explicit OptionsFontsPage(OptionsPageHost& host);
  void ReLabel() override;
  void Sync() override;

 private:
  void ShowFontRole();
};

// Games saved as GIFs: the capture area and the frame delay.
class OptionsSaveGamesPage : public OptionsTab {
 public:
  explicit OptionsSaveGamesPage(OptionsPageHost& host);
  void ReLabel() override;
  void Sync() override;
};

// Every package's button, where the radio list comes from and the club address.
class OptionsDllPage : public OptionsTab {
 public:
  explicit OptionsDllPage(OptionsPageHost& host);
  void ReLabel() override;
  void Sync() override;

 private:
  // Keeps the typed club address; a bad one is refused with a message and the stored one shown again.
  void TakeClubAddress();
};

// The menu, table and dialog designs and the salutes.
class OptionsDesignPage : public OptionsTab {
 public:
  explicit OptionsDesignPage(OptionsPageHost& host);
  void ReLabel() override;
  void Sync() override;

 private:
  bool CheckWindowGraphics();
  void ChooseMenuDesign(int item);
  void ChooseTableDesign(int item);
  void ChooseDialogDesign(int item);
};

}  // namespace belvane
