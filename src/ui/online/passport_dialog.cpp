/*
 * Edits the passport settings (nick, city, continent, country and sex) in a modal dialog and
 * writes them into the given Settings only on an accepted "Ok". Each text edit runs every change
 * through Recheck, which turns the two lamps and enables "Ok" from the account rules' validation
 * results. The continent box refills the country box through FillCountries, and the country box's
 * current index drives the flag picture beside it. The constructor loads the stored values,
 * decoding the stored flag code into a continent and a country index, and accept checks the texts
 * again before storing anything.
 */
#include "ui/online/passport_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include "online/account_rules.h"
#include "online/countries.h"
#include "ui/common/menu_words.h"
#include "ui/online/online_account.h"
#include "ui/resources/assets.h"

namespace belvane {

namespace {

// Nick and city take Latin and Cyrillic letters, digits and a few signs.
class PassportKeys : public QValidator {
 public:
  using QValidator::QValidator;
  // Each character is checked on its own, placed behind a leading "a", against the city rules; one
  // character scoring 1 refuses the whole input, so it cannot be typed or pasted in.
  State validate(QString& input, int&) const override {
    for (QChar c : input)
      if (online::Validate(online::Field::City, (QStringLiteral("a") + c).toStdString()) == 1) return Invalid;
    return Acceptable;
  }
};

int NickResult(const QString& s) { return online::Validate(online::Field::PassportNick, s.toStdString()); }
int CityResult(const QString& s) { return online::Validate(online::Field::City, s.toStdString()); }

}  // namespace

TFormServerInfo::TFormServerInfo(Settings& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
  setWindowTitle(Word(Msg::ButtonPassport));
  auto* g = new QGridLayout(this);
  // Builds one row: the label in column 0, the edit across columns 1–2 and a 24×24 lamp in column
  // 3; every text change calls Recheck.
  auto field = [&](int row, Msg label, QLineEdit*& edit, QLabel*& lamp, int maxLength, const std::string& value) {
    g->addWidget(new QLabel(Word(label), this), row, 0);
    edit = new QLineEdit(Qs(value), this);
    edit->setMaxLength(maxLength);
    edit->setValidator(new PassportKeys(edit));
    g->addWidget(edit, row, 1, 1, 2);
    lamp = new QLabel(this);
    lamp->setFixedSize(24, 24);
    g->addWidget(lamp, row, 3);
    connect(edit, &QLineEdit::textChanged, this, &TFormServerInfo::Recheck);
  };
  field(0, Msg::WordNick, nick_, nickLamp_, 12, settings_.TopTenNick);
  field(1, Msg::WordCity, city_, cityLamp_, 15, settings_.City);
  g->addWidget(new QLabel(Word(Msg::AccContinent), this), 2, 0);
  continent_ = new QComboBox(this);
  // Relies on the continent names being consecutive Msg values, so continent c maps to Continent1
  // + c − 1 and box index c − 1.
  for (int c = 1; c <= online::kContinentCount; ++c)
    continent_->addItem(Word(static_cast<Msg>(static_cast<int>(Msg::Continent1) + c - 1)));
  g->addWidget(continent_, 2, 1, 1, 2);
  g->addWidget(new QLabel(Word(Msg::WordCountry), this), 3, 0);
  country_ = new QComboBox(this);
  country_->setIconSize(QSize(14, 12));
  g->addWidget(country_, 3, 1, 1, 2);
  flag_ = new QLabel(this);
  g->addWidget(flag_, 3, 3);
  g->addWidget(new QLabel(Word(Msg::AccSex), this), 4, 0);
  sex_ = new QComboBox(this);
  sex_->addItems({Word(Msg::AccMale), Word(Msg::AccFemale)});
  sex_->setCurrentIndex(settings_.Sex == "W" ? 1 : 0);
  g->addWidget(sex_, 4, 1, 1, 2);
  ok_ = new QPushButton(Word(Msg::ButtonOk), this);
  auto* cancel = new QPushButton(Word(Msg::ButtonCancel), this);
  g->addWidget(ok_, 5, 1);
  g->addWidget(cancel, 5, 2);
  connect(ok_, &QPushButton::clicked, this, &TFormServerInfo::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Choosing a continent resets the country to "Unknown".
  connect(continent_, &QComboBox::activated, this, [this](int i) { FillCountries(i + 1, 0); });
  connect(country_, &QComboBox::currentIndexChanged, this, [this](int i) {
    // std::max guards the index -1 that country_->clear() reports while the list is empty.
    flag_->setPixmap(ContinentFlag(continent_->currentIndex() + 1, std::max(0, i)));
  });
  const auto code = online::ReadFlagCode(settings_.CountryCode);
  // Without a readable stored code the dialog starts on continent 1 with country 0.
  FillCountries(code ? code->continent : 1, code ? code->index : 0);
  // Sets the lamps and the "Ok" state for the loaded values before any edit happens.
  Recheck();
}

// `continent` is 1-based and `index` is 0-based; the country list and its icons come from the
// table of that continent.
void TFormServerInfo::FillCountries(int continent, int index) {
  continent_->setCurrentIndex(continent - 1);
  country_->clear();
  const auto table = online::CountryTable(continent);
  for (std::size_t i = 0; i < table.size(); ++i)
    country_->addItem(QIcon(ContinentFlag(continent, int(i))),
                      QString::fromUtf8(table[i].name.data(), int(table[i].name.size())));
  country_->setCurrentIndex(index);
}

void TFormServerInfo::Recheck() {
  const int nick = NickResult(nick_->text()), city = CityResult(city_->text());
  nickLamp_->setPixmap(LoadPicture(ValidatorLamp(nick), QSize(24, 24)));
  cityLamp_->setPixmap(LoadPicture(ValidatorLamp(city), QSize(24, 24)));
  // "Ok" is enabled only when both results are 2 or more; the same threshold guards accept.
  ok_->setEnabled(nick >= 2 && city >= 2);
}

void TFormServerInfo::accept() {
  // accept can be reached without the enabled button, so both checks are repeated; returning early
  // keeps the dialog open with the first failing field focused.
  if (NickResult(nick_->text()) < 2) return nick_->setFocus();
  if (CityResult(city_->text()) < 2) return city_->setFocus();
  settings_.TopTenNick = nick_->text().toStdString();
  settings_.City = city_->text().toStdString();
  // Stores the 1-based continent with the 0-based country, the same pair the constructor reads
  // back through ReadFlagCode.
  settings_.CountryCode = online::WriteFlagCode(continent_->currentIndex() + 1, std::max(0, country_->currentIndex()));
  settings_.Sex = sex_->currentIndex() == 1 ? "W" : "M";
  QDialog::accept();
}

}  // namespace belvane
