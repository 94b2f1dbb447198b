// The score-table viewer "World Top Ten": seven categories, from the service's tables and the
// two local club files.
#pragma once

#include <QDialog>
#include <QStringList>

#include <filesystem>
#include <string>
#include <vector>

#include "app/settings.h"
#include "onlineqt/club_client.h"
#include "onlineqt/tour_client.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace belvane {

class TFormServerRead : public QDialog {
 public:
  // `accountNick`/`accountCity` serve category 2 (and the own place in category 5); the passport
  // of `settings` serves 3 and 4. Without `tour` the tournament category says "No Connect".
  TFormServerRead(onlineqt::ClubClient& club, const Settings& settings, std::filesystem::path programDir,
                  std::string accountNick, std::string accountCity, int category,
                  onlineqt::TourClient* tour = nullptr, QWidget* parent = nullptr);

  void Choose(int category);
  int Category() const { return category_; }
  QString Title() const;
  QString ListText() const;   // the rows in words, one a line, or "No Connect"
  int PicturesShown() const;  // the flags and faces drawn in the rows
  struct Row;
  QString CountText() const;  // "Number of games: N", empty when the count failed
  QString ForText() const;    // the rows for the player's own nick and city; in category 5 his place
  QComboBox* TourKeyBox() const { return key_; }  // the tournament's sort key, shown in category 5
  bool MedalShown() const;  // category 5: the medal with the player's place 1..10
  bool Busy() const { return pending_ > 0; }

 private:
  void Done();
  void ShowRows(const std::vector<Row>& rows);
  void ChooseTournament(int generation);

  onlineqt::ClubClient& club_;
  onlineqt::TourClient* tour_;
  const Settings& settings_;
  std::filesystem::path programDir_;
  std::string accountNick_, accountCity_;
  int category_ = 3;
  int generation_ = 0;  // replies of an earlier choice are dropped
  int pending_ = 0;
  QLabel* title_ = nullptr;
  QLabel* list_ = nullptr;   // "No Connect" and the like
  QWidget* rows_ = nullptr;  // the rows with their pictures
  QStringList lines_;
  QLabel* count_ = nullptr;
  QLabel* for_ = nullptr;
  QLabel* medal_ = nullptr;
  QComboBox* key_ = nullptr;
};

}  // namespace belvane
