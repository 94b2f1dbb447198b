// The passport dialog: the nick, city, country and sex under which results without an account
// go to the score tables and the chat. "Ok" stores them in the settings.
#pragma once

#include <QDialog>

#include "app/settings.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace belvane {

class TFormServerInfo : public QDialog {
 public:
  TFormServerInfo(Settings& settings, QWidget* parent = nullptr);

  QLineEdit* NickEdit() const { return nick_; }
  QLineEdit* CityEdit() const { return city_; }
  QComboBox* ContinentBox() const { return continent_; }
  QComboBox* CountryBox() const { return country_; }
  QComboBox* SexBox() const { return sex_; }
  QPushButton* OkButton() const { return ok_; }

  void accept() override;  // refuses invalid input and focuses the first invalid field

 private:
  void FillCountries(int continent, int index);
  void Recheck();

  Settings& settings_;
  QLineEdit *nick_ = nullptr, *city_ = nullptr;
  QLabel *nickLamp_ = nullptr, *cityLamp_ = nullptr, *flag_ = nullptr;
  QComboBox *continent_ = nullptr, *country_ = nullptr, *sex_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace belvane
