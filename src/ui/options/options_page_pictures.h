// The options dialog's picture pages: "Cards", "Decks" and "BG".
#pragma once

#include <QHash>
#include <QIcon>

#include "ui/options/options_page.h"

namespace belvane {

// The 48 card sets with small pictures and a four-card preview.
class OptionsCardsPage : public OptionsTab {
 public:
  explicit OptionsCardsPage(OptionsPageHost& host);
  void ReLabel() override;
  void Sync() override;
  void PackagesChanged() override;

 private:
  QIcon CardSetIcon(int set);
  void UpdateCardPreview();
  void ChooseCardSet(int set);

  QHash<int, QIcon> cardIcons_;
};

// The 13 back sets and their modification.
class OptionsDecksPage : public OptionsTab {
 public:
  explicit OptionsDecksPage(OptionsPageHost& host);
  void ReLabel() override;
  void Sync() override;
  void PackagesChanged() override;

 private:
  QIcon BackIcon(int back);
  void UpdateBackPreview();
  void ChooseBack(int back);

  QHash<int, QIcon> backIcons_;
};

// Backgrounds and their colours.
class OptionsBackgroundPage : public OptionsTab {
 public:
  explicit OptionsBackgroundPage(OptionsPageHost& host);
  void ReLabel() override;
  void Sync() override;
  void PackagesChanged() override { ReLabel(); }

 private:
  void UpdateBackgroundPreview();
  void ChooseBackground(int set, int colour);
};

}  // namespace belvane
