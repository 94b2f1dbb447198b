// The account window: six pages (my account, my results, the rating top ten, Zels, about me,
// the president), the field validators with their lamps, creating, signing in and out, the
// stored account file, "Play global rating" and the Zels transfer. Every exchange runs on the
// event loop; while one runs the buttons that would start another are disabled.
#pragma once

#include <QDialog>

#include <functional>

#include "onlineqt/account_file.h"
#include "onlineqt/club_client.h"
#include "ui/online/online_account.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace belvane {

class TFAcc1 : public QDialog {
 public:
  // `ratingAllowed`: "Play global rating" may be ticked in this opening (no LAN game runs).
  TFAcc1(onlineqt::ClubClient& club, OnlineAccount& account, onlineqt::AccountFile& file, bool ratingAllowed,
         QWidget* parent = nullptr);
  ~TFAcc1() override;

  // Messages and Yes/No questions (modal boxes by default); replaceable for tests.
  std::function<void(const QString&)> notice;
  std::function<bool(const QString&)> ask;
  std::function<void(const QUrl&)> openUrl;
  std::function<void()> editProfile;  // opens TFAcc2 (the profile editor) by default

  bool Busy() const { return busy_ > 0; }
  QTabWidget* Pages() const { return pages_; }
  QLineEdit* NickEdit() const { return nick_; }
  QLineEdit* PasswordEdit() const { return pw_; }
  QLineEdit* CityEdit() const { return city_; }
  QLineEdit* EMailEdit() const { return email_; }
  QComboBox* ContinentBox() const { return continent_; }
  QComboBox* CountryBox() const { return country_; }
  QComboBox* SexBox() const { return sex_; }
  QCheckBox* RatingBox() const { return rating_; }
  QCheckBox* HideBox() const { return hide_; }
  QPushButton* CreateButton() const { return create_; }
  QPushButton* LoginButton() const { return login_; }
  QPushButton* SaveButton() const { return save_; }
  QPushButton* DeleteButton() const { return delete_; }
  QLineEdit* TransferNick() const { return transferNick_; }
  QSpinBox* TransferAmount() const { return transferAmount_; }
  QPushButton* TransferButton() const { return transfer_; }
  QPushButton* AddZelsButton() const { return addZels_; }
  QString ResultText(int row) const;  // page 2, rows 1..9 as shown
  QString TopRowText(int row) const;  // page 3, rows 1..10
  QString BalanceText() const;
  QString MembersText() const;
  int StateAtOpen() const { return stateAtOpen_; }
  const std::string& NickAtOpen() const { return nickAtOpen_; }

  void Refresh();  // every page from the account

 private:
  QWidget* BuildAccountPage();
  QWidget* BuildResultsPage();
  QWidget* BuildTopPage();
  QWidget* BuildZelsPage();
  QWidget* BuildProfilePage(bool president);
  void FillCountries(int continent, int index);
  void ReadFields();
  void UpdateButtons();
  void UpdateLamps();
  void SetBusy(bool busy);
  void RunBusy(std::vector<Step> steps);

  void Open();
  void Create();
  void LoginOrOut();
  void SaveFile();
  void DeleteFile();
  void RefreshResults();
  void RefreshTop();
  void RefreshBalance();
  void AddZels();
  void TransferZels();
  void Tell(const QString& text);

  onlineqt::ClubClient& club_;
  OnlineAccount& account_;
  onlineqt::AccountFile& file_;
  bool ratingAllowed_;
  int stateAtOpen_;
  std::string nickAtOpen_;
  int busy_ = 0;
  bool filling_ = false;

  QTabWidget* pages_ = nullptr;
  QLineEdit *nick_ = nullptr, *pw_ = nullptr, *city_ = nullptr, *email_ = nullptr, *country1_ = nullptr,
            *date_ = nullptr;
  QLabel *nickLamp_ = nullptr, *pwLamp_ = nullptr, *cityLamp_ = nullptr, *emailLamp_ = nullptr,
         *stateLamp_ = nullptr, *members_ = nullptr;
  QComboBox *continent_ = nullptr, *country_ = nullptr, *sex_ = nullptr;
  QCheckBox *hide_ = nullptr, *rating_ = nullptr;
  QPushButton *create_ = nullptr, *login_ = nullptr, *save_ = nullptr, *delete_ = nullptr;
  QLabel* results_[9] = {};
  QPushButton* resultsRefresh_ = nullptr;
  QGridLayout* topGrid_ = nullptr;
  QLabel* topNote_ = nullptr;
  QPushButton* topRefresh_ = nullptr;
  QLabel* balance_ = nullptr;
  QPushButton *addZels_ = nullptr, *transfer_ = nullptr, *balanceRefresh_ = nullptr;
  QLineEdit* transferNick_ = nullptr;
  QSpinBox* transferAmount_ = nullptr;
  QLabel* picture_[2] = {};
  QLabel* profile_[2][14] = {};
  QPushButton* profileRefresh_ = nullptr;
};

}  // namespace belvane
