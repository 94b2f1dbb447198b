/*
 * Shows an online account's record, results, the rating top, its Zels and two profiles on six
 * tabbed pages, and runs every club exchange from them. The constructor builds all widgets, then
 * Open fills them from the shared OnlineAccount and starts a chain of club reads. Each exchange
 * goes through SetBusy or RunBusy: a busy counter shows the wait cursor and disables the buttons
 * until its callback or step chain ends, after which Refresh rebuilds every page from the account.
 * Callbacks check a QPointer, so a window closed during an exchange is not touched. The filling_
 * flag stops the widgets' change handlers from writing back while Refresh and FillCountries set
 * their values.
 */
#include "ui/online/account_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QUrl>
#include <QValidator>
#include <QVBoxLayout>

#include "online/account_rules.h"
#include "online/countries.h"
#include "ui/common/menu_words.h"
#include "ui/common/notice_dialog.h"
#include "ui/online/profile_editor.h"
#include "ui/resources/assets.h"

namespace belvane {

namespace {

// Refuses a typed character that the field's rule would not accept on its own: nick, password
// and e-mail take Latin letters, digits and a few signs; the city also Cyrillic letters.
class KeyFilter : public QValidator {
 public:
  KeyFilter(bool cyrillic, QObject* parent) : QValidator(parent), cyrillic_(cyrillic) {}
  // Each character is checked on its own with the City rule, whatever field the filter is on. A
  // result of 1 refuses it always, and 2 refuses it unless cyrillic_ is set. Intermediate is never
  // returned, so one refused character rejects the whole edit.
  State validate(QString& input, int&) const override {
    for (QChar c : input) {
      // The character is judged as the second character of a two-character text starting with "a".
      const int r = online::Validate(online::Field::City, (QStringLiteral("a") + c).toStdString());
      if (r == 1 || (r == 2 && !cyrillic_)) return Invalid;
    }
    return Acceptable;
  }

 private:
  bool cyrillic_;
};

// An empty 24x24 label; UpdateLamps later gives it a picture of the same size.
QLabel* Lamp(QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setFixedSize(24, 24);
  return l;
}

// Maps profile row i on screen to the TInfo14 text it shows; kProfileIcons below holds that row's
// icon at the same position. Both have 14 entries, one for each profile_[slot][i] label.
constexpr online::TInfo14::Index kProfileOrder[14] = {
    online::TInfo14::Name1,    online::TInfo14::Name2,    online::TInfo14::About, online::TInfo14::Telephone,
    online::TInfo14::EMailO,   online::TInfo14::WebSite,  online::TInfo14::Skype, online::TInfo14::OK,
    online::TInfo14::VK,       online::TInfo14::Telegram, online::TInfo14::FaceBook, online::TInfo14::Twitter,
    online::TInfo14::Instagramm, online::TInfo14::YouTube};
constexpr const char* kProfileIcons[14] = {"GAcName1", "GAcName2", "GAcAbout",    "GAcTelephone", "GAcEMail",
                                           "GAcWebSite", "GAcSkype", "GAcOK",     "GAcVK",        "GAcTelegram",
                                           "GAcFaceBook", "GAcTwitter", "GAcInstagramm", "GAcYouTube"};

}  // namespace

// stateAtOpen_ and nickAtOpen_ keep the account as it was when the window was made, before Open, a
// login or a sign-out change it.
TFAcc1::TFAcc1(onlineqt::ClubClient& club, OnlineAccount& account, onlineqt::AccountFile& file, bool ratingAllowed,
               QWidget* parent)
    : QDialog(parent),
      club_(club),
      account_(account),
      file_(file),
      ratingAllowed_(ratingAllowed),
      stateAtOpen_(account.state),
      nickAtOpen_(account.user.Nick) {
  setWindowTitle(Word(Msg::AccPageMyAccount));
  // Default hooks; any of them may be replaced after construction, and Tell and TransferZels skip
  // a hook that is empty.
  notice = [this](const QString& text) { ShowNotice(this, text); };
  ask = [this](const QString& text) {
    return QMessageBox::question(this, Word(Msg::NoticeCaption), text) == QMessageBox::Yes;
  };
  openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  // The editor deletes itself on close. When it finishes, only the president's profile is read
  // again, and the QPointer skips that read if this window is already gone.
  editProfile = [this] {
    auto* editor = new TFAcc2(club_, account_, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TFAcc1> self(this);
    connect(editor, &QDialog::finished, this, [self] {
      if (!self) return;
      self->RunBusy({ReadPresidentStep(self->club_, self->account_)});
    });
    editor->open();
  };

  // The tab order fixes the page indices 0..5.
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  pages_->addTab(BuildAccountPage(), Word(Msg::AccPageMyAccount));
  pages_->addTab(BuildResultsPage(), Word(Msg::AccPageMyResults));
  pages_->addTab(BuildTopPage(), Word(Msg::WordTop10));
  pages_->addTab(BuildZelsPage(), Word(Msg::AccPageZels));
  pages_->addTab(BuildProfilePage(false), Word(Msg::AccPageAboutMe));
  pages_->addTab(BuildProfilePage(true), Word(Msg::AccPagePresident));
  layout->addWidget(pages_);
  auto* close = new QPushButton(Word(Msg::ButtonClose), this);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(close, 0, Qt::AlignRight);
  // Open must come last because Refresh writes into every widget built above.
  Open();
}

// SetBusy pushes the wait cursor once, when busy_ goes from 0 to 1. This pops it if the window
// dies while an exchange is still running.
TFAcc1::~TFAcc1() {
  if (busy_ > 0) QApplication::restoreOverrideCursor();
}

void TFAcc1::Tell(const QString& text) {
  if (notice) notice(text);
}

QWidget* TFAcc1::BuildAccountPage() {
  auto* page = new QWidget(this);
  auto* g = new QGridLayout(page);
  int row = 0;
  // `row` is captured by reference, so each call adds its label, field and lamp on the next grid
  // row. Typing re-evaluates the lamps and buttons unless Refresh is filling the fields.
  auto addField = [&](Msg label, QLineEdit*& edit, QLabel** lamp, int maxLength, bool cyrillic) {
    g->addWidget(new QLabel(Word(label), page), row, 0);
    edit = new QLineEdit(page);
    edit->setMaxLength(maxLength);
    edit->setValidator(new KeyFilter(cyrillic, edit));
    g->addWidget(edit, row, 1, 1, 2);
    if (lamp) {
      *lamp = Lamp(page);
      g->addWidget(*lamp, row, 3);
    }
    connect(edit, &QLineEdit::textChanged, this, [this] {
      if (!filling_) UpdateButtons();
    });
    ++row;
  };
  addField(Msg::WordNick, nick_, &nickLamp_, 12, false);
  addField(Msg::AccPassword, pw_, &pwLamp_, 12, false);
  pw_->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 35; }"));  // "#"

  g->addWidget(new QLabel(Word(Msg::AccContinent), page), row, 0);
  continent_ = new QComboBox(page);
  // Continents are numbered from 1 and their combo index is continent - 1. Names come from
  // consecutive Msg values, so continent 3 shows Msg::Continent1 + 2 at index 2.
  for (int c = 1; c <= online::kContinentCount; ++c)
    continent_->addItem(Word(static_cast<Msg>(static_cast<int>(Msg::Continent1) + c - 1)));
  g->addWidget(continent_, row++, 1, 1, 2);
  g->addWidget(new QLabel(Word(Msg::WordCountry), page), row, 0);
  country_ = new QComboBox(page);
  country_->setIconSize(QSize(14, 12));
  g->addWidget(country_, row, 1);
  country1_ = new QLineEdit(page);
  country1_->setReadOnly(true);
  g->addWidget(country1_, row++, 2);
  // activated fires only on a user's choice. A new continent refills its countries from the first
  // one, and ReadFields stores the result in the record.
  connect(continent_, &QComboBox::activated, this, [this](int i) {
    FillCountries(i + 1, 0);
    ReadFields();
  });
  connect(country_, &QComboBox::activated, this, [this] { ReadFields(); });

  addField(Msg::WordCity, city_, &cityLamp_, 15, true);
  g->addWidget(new QLabel(Word(Msg::AccSex), page), row, 0);
  sex_ = new QComboBox(page);
  sex_->addItems({Word(Msg::AccMale), Word(Msg::AccFemale)});
  g->addWidget(sex_, row++, 1, 1, 2);
  // The choice goes straight into the record only while signed out; Create reads the combo again
  // anyway.
  connect(sex_, &QComboBox::activated, this, [this](int i) {
    if (!account_.SignedIn()) account_.user.Sex = i == 1 ? "W" : "M";
  });
  addField(Msg::AccEMail, email_, &emailLamp_, 30, false);
  g->addWidget(new QLabel(Word(Msg::AccRegistrationDate), page), row, 0);
  date_ = new QLineEdit(page);
  date_->setReadOnly(true);
  g->addWidget(date_, row++, 1, 1, 2);

  // The box starts ticked, so the password field starts hidden to match it.
  hide_ = new QCheckBox(Word(Msg::AccHidePassword), page);
  hide_->setChecked(true);
  pw_->setEchoMode(QLineEdit::Password);
  connect(hide_, &QCheckBox::toggled, this,
          [this](bool on) { pw_->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); });
  g->addWidget(hide_, row, 0, 1, 2);
  rating_ = new QCheckBox(Word(Msg::AccPlayGlobalRating), page);
  // Ignored while Refresh sets the box and while signed out. Ticked sets state 3 and unticked sets
  // state 2.
  connect(rating_, &QCheckBox::toggled, this, [this](bool on) {
    if (filling_ || !account_.SignedIn()) return;
    account_.state = on ? 3 : 2;
    UpdateButtons();
  });
  g->addWidget(rating_, row++, 2, 1, 2);

  auto* buttons = new QHBoxLayout;
  create_ = new QPushButton(Word(Msg::AccCreateAccount), page);
  login_ = new QPushButton(Word(Msg::AccLogin), page);
  save_ = new QPushButton(Word(Msg::AccSave), page);
  delete_ = new QPushButton(Word(Msg::AccDelete), page);
  for (QPushButton* b : {create_, login_, save_, delete_}) buttons->addWidget(b);
  g->addLayout(buttons, row++, 0, 1, 4);
  connect(create_, &QPushButton::clicked, this, &TFAcc1::Create);
  connect(login_, &QPushButton::clicked, this, &TFAcc1::LoginOrOut);
  connect(save_, &QPushButton::clicked, this, &TFAcc1::SaveFile);
  connect(delete_, &QPushButton::clicked, this, &TFAcc1::DeleteFile);

  auto* bottom = new QHBoxLayout;
  stateLamp_ = Lamp(page);
  bottom->addWidget(stateLamp_);
  members_ = new QLabel(page);
  members_->setObjectName("members");
  bottom->addWidget(members_, 1);
  g->addLayout(bottom, row++, 0, 1, 4);
  g->setRowStretch(row, 1);
  return page;
}

QWidget* TFAcc1::BuildResultsPage() {
  auto* page = new QWidget(this);
  auto* g = new QGridLayout(page);
  auto* head = new QLabel(Word(Msg::AccInfoAboutGames), page);
  head->setStyleSheet("font-weight: bold");
  g->addWidget(head, 0, 0, 1, 2);
  // Same order as the values in Refresh; ResultText(row) reads results_[row - 1].
  const Msg labels[9] = {Msg::AccGame,        Msg::Player,          Msg::WordRating,
                         Msg::WordPlace,      Msg::AccPlayedGames,  Msg::AccBestScore,
                         Msg::AccPlayedCycles, Msg::AccCurrentDeal, Msg::AccCurrentScore};
  for (int i = 0; i < 9; ++i) {
    g->addWidget(new QLabel(Word(labels[i]) + ":", page), i + 1, 0);
    results_[i] = new QLabel(page);
    g->addWidget(results_[i], i + 1, 1);
  }
  resultsRefresh_ = new QPushButton(Word(Msg::ButtonRefresh), page);
  connect(resultsRefresh_, &QPushButton::clicked, this, &TFAcc1::RefreshResults);
  g->addWidget(resultsRefresh_, 10, 1, Qt::AlignRight);
  g->setRowStretch(11, 1);
  return page;
}

QWidget* TFAcc1::BuildTopPage() {
  auto* page = new QWidget(this);
  auto* v = new QVBoxLayout(page);
  auto* head = new QLabel(Word(Msg::AccTopRated), page);
  head->setStyleSheet("font-weight: bold");
  v->addWidget(head);
  auto* holder = new QWidget(page);
  topGrid_ = new QGridLayout(holder);
  v->addWidget(holder);
  topNote_ = new QLabel(page);
  v->addWidget(topNote_);
  topRefresh_ = new QPushButton(Word(Msg::ButtonRefresh), page);
  connect(topRefresh_, &QPushButton::clicked, this, &TFAcc1::RefreshTop);
  v->addWidget(topRefresh_, 0, Qt::AlignRight);
  v->addStretch(1);
  return page;
}

QWidget* TFAcc1::BuildZelsPage() {
  auto* page = new QWidget(this);
  auto* g = new QGridLayout(page);
  auto* coin = new QLabel(page);
  coin->setPixmap(LoadPicture("GZels128", QSize(64, 64)));
  g->addWidget(coin, 0, 0, 2, 1);
  balance_ = new QLabel(page);
  balance_->setStyleSheet("font-size: 16pt; font-weight: bold");
  g->addWidget(balance_, 0, 1);
  balanceRefresh_ = new QPushButton(Word(Msg::ButtonRefresh), page);
  connect(balanceRefresh_, &QPushButton::clicked, this, &TFAcc1::RefreshBalance);
  g->addWidget(balanceRefresh_, 0, 2);
  addZels_ = new QPushButton(Word(Msg::AccAddZels), page);
  connect(addZels_, &QPushButton::clicked, this, &TFAcc1::AddZels);
  g->addWidget(addZels_, 1, 1, 1, 2);
  auto* head = new QLabel(Word(Msg::AccTransferZels), page);
  head->setStyleSheet("font-weight: bold");
  g->addWidget(head, 2, 0, 1, 3);
  g->addWidget(new QLabel(Word(Msg::AccTransferNick), page), 3, 0, 1, 3);
  transferNick_ = new QLineEdit(page);
  transferNick_->setMaxLength(12);
  transferNick_->setValidator(new KeyFilter(false, transferNick_));
  g->addWidget(transferNick_, 4, 0, 1, 3);
  g->addWidget(new QLabel(Word(Msg::AccTransferAmount), page), 5, 0, 1, 2);
  transferAmount_ = new QSpinBox(page);
  transferAmount_->setRange(0, 1000000);
  g->addWidget(transferAmount_, 5, 2);
  transfer_ = new QPushButton(Word(Msg::AccTransferZels), page);
  connect(transfer_, &QPushButton::clicked, this, &TFAcc1::TransferZels);
  g->addWidget(transfer_, 6, 2);
  g->setRowStretch(7, 1);
  return page;
}

// Slot 0 is "About me" and slot 1 is the president. The 14 rows form two columns of seven: for i =
// 9 the icon goes to row 3, column 3 and the text to row 3, column 4. Only slot 0 gets a button,
// and it opens the profile editor.
QWidget* TFAcc1::BuildProfilePage(bool president) {
  const int slot = president ? 1 : 0;
  auto* page = new QWidget(this);
  auto* g = new QGridLayout(page);
  if (president) {
    auto* head = new QLabel(Word(Msg::AccPresidentOfOrder), page);
    head->setStyleSheet("font-weight: bold");
    g->addWidget(head, 0, 0, 1, 3);
  }
  picture_[slot] = new QLabel(page);
  picture_[slot]->setFixedSize(120, 120);
  g->addWidget(picture_[slot], 1, 0, 8, 1, Qt::AlignTop);
  for (int i = 0; i < 14; ++i) {
    auto* icon = new QLabel(page);
    icon->setPixmap(LoadPicture(kProfileIcons[i], QSize(20, 20)));
    g->addWidget(icon, 1 + i % 7, 1 + (i / 7) * 2);
    profile_[slot][i] = new QLabel(page);
    profile_[slot][i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    profile_[slot][i]->setMinimumWidth(140);
    g->addWidget(profile_[slot][i], 1 + i % 7, 2 + (i / 7) * 2);
  }
  if (!president) {
    profileRefresh_ = new QPushButton(Word(Msg::ButtonRefresh), page);
    connect(profileRefresh_, &QPushButton::clicked, this, [this] {
      if (editProfile) editProfile();
    });
    g->addWidget(profileRefresh_, 9, 3, 1, 2, Qt::AlignRight);
  }
  g->setRowStretch(10, 1);
  return page;
}

// The caller's filling_ value is saved and put back, so a call from Refresh, which already set it,
// leaves it set.
void TFAcc1::FillCountries(int continent, int index) {
  const bool was = filling_;
  filling_ = true;
  continent_->setCurrentIndex(continent - 1);
  country_->clear();
  const auto table = online::CountryTable(continent);
  for (std::size_t i = 0; i < table.size(); ++i)
    country_->addItem(QIcon(ContinentFlag(continent, int(i))), QString::fromUtf8(table[i].name.data(),
                                                                                 int(table[i].name.size())));
  country_->setCurrentIndex(index);
  filling_ = was;
}

// The country, city, sex and e-mail fields into the account record (state 1 only).
void TFAcc1::ReadFields() {
  // Nothing is changed while signed in. Country2 gets a flag code built from the continent and the
  // country's index, which Refresh reads back with ReadFlagCode.
  if (account_.SignedIn()) return;
  const int continent = continent_->currentIndex() + 1;
  // currentIndex is -1 when the combo is empty, so it is raised to 0.
  const int index = std::max(0, country_->currentIndex());
  const auto& entry = online::CountryTable(continent)[index];
  account_.user.Country1 = std::string(entry.key);
  account_.user.Country2 = online::WriteFlagCode(continent, index);
  country1_->setText(Qs(account_.user.Country1));
}

// A signed-out account gets default country, sex, city, e-mail and date before the first Refresh;
// its nick and password stay as they are.
void TFAcc1::Open() {
  if (!account_.SignedIn()) {
    auto& u = account_.user;
    u.City.clear();
    u.Country2 = "1-001";
    u.Country1 = "Russia";
    u.Sex = "M";
    u.EMail.clear();
    u.DateR = "00.00.0000";
  }
  Refresh();
  // The top, the member count and the president are read in every case. Stats and place, the own
  // picture and the own profile are read only when signed in. All of them run as one busy chain.
  std::vector<Step> steps{ReadTopStep(club_, account_)};
  if (account_.SignedIn()) steps.push_back(ReadStatsAndPlaceStep(club_, account_));
  steps.push_back(ReadMembersStep(club_, account_));
  if (account_.SignedIn()) {
    steps.push_back(DownloadPictureStep(club_, account_, 0));
    steps.push_back(ReadOwnProfileStep(club_, account_));
  }
  steps.push_back(ReadPresidentStep(club_, account_));
  RunBusy(std::move(steps));
}

// The whole chain counts as one busy level. Each step is handed a continuation it must call, as
// the steps in Create and RefreshBalance do. When the chain ends, the level is released and every
// page is refreshed.
void TFAcc1::RunBusy(std::vector<Step> steps) {
  SetBusy(true);
  QPointer<TFAcc1> self(this);
  RunSteps(std::move(steps), [self] {
    if (!self) return;
    self->SetBusy(false);
    self->Refresh();
  });
}

// The counter allows nesting. For example, Create goes from 0 to 1 (cursor on), its callback goes
// back to 0 (cursor off), and its RunBusy goes to 1 again.
void TFAcc1::SetBusy(bool busy) {
  busy_ += busy ? 1 : -1;
  if (busy && busy_ == 1) QApplication::setOverrideCursor(Qt::WaitCursor);
  if (!busy && busy_ == 0) QApplication::restoreOverrideCursor();
  UpdateButtons();
}

// filling_ stays set throughout, so the textChanged and rating handlers ignore the values set
// here. UpdateButtons runs once at the end.
void TFAcc1::Refresh() {
  filling_ = true;
  const auto& u = account_.user;
  const bool in = account_.SignedIn();
  // Fields keep what the player typed; a signed-in account shows its record.
  if (in || nick_->text().isEmpty()) nick_->setText(Qs(u.Nick));
  if (in || pw_->text().isEmpty()) pw_->setText(Qs(u.Pw));
  // "#" in the record stands for an empty city or e-mail and is shown as an empty field.
  if (in || city_->text().isEmpty()) city_->setText(u.City == "#" ? QString() : Qs(u.City));
  if (in || email_->text().isEmpty()) email_->setText(u.EMail == "#" ? QString() : Qs(u.EMail));
  const auto flag = online::ReadFlagCode(u.Country2);
  // A flag code that cannot be read falls back to continent 1 and its first country.
  FillCountries(flag ? flag->continent : 1, flag ? flag->index : 0);
  country1_->setText(Qs(u.Country1));
  sex_->setCurrentIndex(u.Sex == "W" ? 1 : 0);
  date_->setText(Qs(u.DateR));
  rating_->setChecked(account_.state == 3);
  members_->setText(account_.membersRead ? Word(Msg::AccClubMembers) + QString::number(account_.members) : QString());

  const auto& g = account_.game;
  const QString none = Word(Msg::NoConnect);
  // Stats are shown only when signed in and already read; otherwise those rows show the "no
  // connection" word. A place of 0 or below shows empty.
  const bool stats = in && account_.statsRead;
  const QString values[9] = {
      QStringLiteral("Belvane"), Qs(u.Nick),
      stats ? RatingShown3(g.Rating) : none, stats ? (g.Place > 0 ? QString::number(g.Place) : QString()) : none,
      stats ? QString::number(g.Kon) : none, stats ? QString::number(g.Best) : none,
      stats ? QString::number(g.Sessions) : none, stats ? QString::number(g.KonL) : none,
      stats ? QString::number(g.Score) : none};
  // Rows 0 and 1 (the game and the nick) are always shown; the other rows are empty while signed
  // out.
  for (int i = 0; i < 9; ++i) results_[i]->setText(i < 2 || in ? values[i] : QString());

  // The top grid is rebuilt from scratch: each item and its widget is deleted until the layout is
  // empty. Row 0 holds the headers in columns 3..5, above the place, flag and face columns 0..2.
  while (QLayoutItem* item = topGrid_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  int row = 0;
  if (account_.topRead) {
    const Msg heads[3] = {Msg::WordNick, Msg::WordCity, Msg::WordRating};
    for (int i = 0; i < 3; ++i) topGrid_->addWidget(new QLabel("<b>" + Word(heads[i]) + "</b>"), 0, 3 + i);
    for (const auto& r : account_.top) {
      // Empty and "#" nicks are skipped without using up a place, so the places stay consecutive.
      // Each place label is named "top1", "top2" and so on.
      if (r.Nick.empty() || r.Nick == "#") continue;
      ++row;
      auto* place = new QLabel(QString::number(row));
      place->setObjectName(QString("top%1").arg(row));
      topGrid_->addWidget(place, row, 0);
      auto* flagLabel = new QLabel;
      flagLabel->setPixmap(FlagPixmap(r.Country));
      topGrid_->addWidget(flagLabel, row, 1);
      auto* face = new QLabel;
      face->setPixmap(SexFace(r.Sex));
      topGrid_->addWidget(face, row, 2);
      topGrid_->addWidget(new QLabel(Qs(r.Nick)), row, 3);
      topGrid_->addWidget(new QLabel(Qs(r.City)), row, 4);
      topGrid_->addWidget(new QLabel(RatingShown3(r.Rating)), row, 5);
    }
  }
  topNote_->setText(account_.topRead ? QString() : none);

  balance_->setText(Word(Msg::AccPageZels) + ": " + (in ? QString::number(u.R04) : QString("-")));

  // Each slot is drawn into a transparent 120x120 pixmap: the picture is scaled into the inner
  // 100x100 square at (10, 10), with the frame painted over it. The own picture is used only when
  // loaded and signed in, and the president's whenever it is loaded. Otherwise a placeholder face
  // for the sex is drawn.
  for (int slot = 0; slot < 2; ++slot) {
    QPixmap framed(120, 120);
    framed.fill(Qt::transparent);
    QPainter p(&framed);
    const online::TInfo14& info = slot == 0 ? u.Info : account_.president;
    const bool female = slot == 0 ? u.Sex == "W" : account_.top[0].Sex == 'W';
    const bool shown = account_.pictureLoaded[slot] && (slot == 1 || in);
    p.drawPixmap(QRect(10, 10, 100, 100),
                 shown ? QPixmap::fromImage(account_.pictures[slot]) : LoadPicture(female ? "GAcNoF" : "GAcNoM"));
    p.drawPixmap(0, 0, LoadPicture("GAcFrame", QSize(120, 120)));
    p.end();
    picture_[slot]->setPixmap(framed);
    for (int i = 0; i < 14; ++i) {
      const bool any = slot == 1 || in;
      profile_[slot][i]->setText(any ? Qs(info.texts[kProfileOrder[i]]) : QString());
    }
  }
  filling_ = false;
  UpdateButtons();
}

QString TFAcc1::ResultText(int row) const { return results_[row - 1]->text(); }

// Joins the non-empty texts of columns 0..5 in the given row with spaces. The flag and face labels
// hold only pixmaps, so they add nothing. Row 0 is the header row.
QString TFAcc1::TopRowText(int row) const {
  QStringList parts;
  for (int c = 0; c < 6; ++c) {
    QLayoutItem* item = topGrid_->itemAtPosition(row, c);
    auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    if (label && !label->text().isEmpty()) parts << label->text();
  }
  return parts.join(' ');
}

QString TFAcc1::BalanceText() const { return balance_->text(); }
QString TFAcc1::MembersText() const { return members_->text(); }

// Each of the four fields' lamps shows the picture ValidatorLamp picks for that field's current
// Validate result. The bottom lamp shows the account state.
void TFAcc1::UpdateLamps() {
  using online::Field;
  using online::Validate;
  const struct {
    QLabel* lamp;
    Field field;
    QLineEdit* edit;
  } lamps[4] = {{nickLamp_, Field::Nick, nick_},
                {pwLamp_, Field::Password, pw_},
                {cityLamp_, Field::City, city_},
                {emailLamp_, Field::EMail, email_}};
  for (const auto& l : lamps)
    l.lamp->setPixmap(LoadPicture(ValidatorLamp(Validate(l.field, l.edit->text().toStdString())), QSize(24, 24)));
  stateLamp_->setPixmap(LoadPicture(LampPicture(account_.state), QSize(24, 24)));
}

void TFAcc1::UpdateButtons() {
  using online::Field;
  using online::Validate;
  UpdateLamps();
  const int st = account_.state;
  const bool idle = busy_ == 0;
  const int nick = Validate(Field::Nick, nick_->text().toStdString());
  const int pw = Validate(Field::Password, pw_->text().toStdString());
  const int city = Validate(Field::City, city_->text().toStdString());
  const int email = Validate(Field::EMail, email_->text().toStdString());
  // Create needs no exchange running, state 1, nick, password and e-mail each validating to 3, and
  // the city validating to at least 2. Login needs state 1 with a valid nick and password; above
  // state 1 the same button signs out.
  create_->setEnabled(idle && st == 1 && nick == 3 && city >= 2 && pw == 3 && email == 3);
  login_->setEnabled(idle && ((st == 1 && nick == 3 && pw == 3) || st > 1));
  login_->setText(Word(st == 1 ? Msg::AccLogin : Msg::AccSignOut));
  // Save is offered once per signed-in account until the file is saved; Delete is offered whenever
  // a saved file exists.
  save_->setEnabled(idle && st >= 2 && !account_.userFileSaved);
  delete_->setEnabled(idle && account_.userFileSaved);
  rating_->setEnabled(idle && st >= 2 && ratingAllowed_);
  // The typed fields and the combos can be changed only in state 1.
  for (QWidget* w : std::initializer_list<QWidget*>{nick_, pw_, city_, email_}) {
    static_cast<QLineEdit*>(w)->setReadOnly(st != 1);
  }
  continent_->setEnabled(st == 1);
  country_->setEnabled(st == 1);
  sex_->setEnabled(st == 1);
  resultsRefresh_->setEnabled(idle && st >= 2);
  topRefresh_->setEnabled(idle);
  balanceRefresh_->setEnabled(idle && st >= 2);
  addZels_->setEnabled(idle && st >= 2);
  transfer_->setEnabled(idle && st >= 2);
  profileRefresh_->setEnabled(idle && st >= 2);
}

// Copies the typed fields into the record, stamps today's date and resets the R fields before
// registering.
void TFAcc1::Create() {
  if (busy_ > 0 || account_.SignedIn()) return;
  ReadFields();
  auto& u = account_.user;
  u.Nick = nick_->text().toStdString();
  u.Pw = pw_->text().toStdString();
  u.City = city_->text().toStdString();
  u.EMail = email_->text().toStdString();
  u.Sex = sex_->currentIndex() == 1 ? "W" : "M";
  u.DateR = QDate::currentDate().toString("dd.MM.yyyy").toStdString();
  u.R01 = u.R02 = u.R03 = "xxx";
  u.R04 = u.R05 = u.R06 = 0;
  SetBusy(true);
  QPointer<TFAcc1> self(this);
  club_.Register(u, [self](online::RegisterResult result) {
    if (!self) return;
    OnlineAccount& a = self->account_;
    const int r = static_cast<int>(result);
    // Result 0 means created and 1 means the nick is taken; any other value is a failure. On any
    // failure, state 1 and the empty date come back.
    self->Tell(Word(r == 0 ? Msg::AccCreated : r == 1 ? Msg::AccNickTaken : Msg::AccCreateFailed));
    if (r != 0) {
      a.state = 1;
      a.user.DateR = "00.00.0000";
      self->SetBusy(false);
      self->Refresh();
      return;
    }
    // On success the state is 3 only when the box is ticked and the rating is allowed in this
    // opening; otherwise it is 2.
    a.state = self->rating_->isChecked() && self->ratingAllowed_ ? 3 : 2;
    // The nick and password are copied by value because the login step replaces a.user.
    const std::string nick = a.user.Nick, pw = a.user.Pw;
    onlineqt::ClubClient& club = self->club_;
    // The login keeps the locally typed profile Info and stores the scrambled password in PwC.
    // next() runs even when the login fails, so the chain goes on with the remaining reads.
    Step login = [&club, &a, nick, pw](std::function<void()> next) {
      club.Login(nick, pw, [&a, pw, next](bool ok, online::TZelUser user) {
        if (ok) {
          user.Info = a.user.Info;
          a.user = user;
          a.user.PwC = online::ScramblePassword(pw);
        }
        next();
      });
    };
    self->SetBusy(false);
    self->RunBusy({ReadMembersStep(club, a), login, ReadStatsAndPlaceStep(club, a), ReadOwnProfileStep(club, a)});
  });
}

// Signing out is local, with no exchange. Signing in uses the typed nick and password.
void TFAcc1::LoginOrOut() {
  if (busy_ > 0) return;
  if (account_.SignedIn()) {
    account_.SignOut();
    Refresh();
    return;
  }
  const std::string nick = nick_->text().toStdString(), pw = pw_->text().toStdString();
  SetBusy(true);
  QPointer<TFAcc1> self(this);
  club_.Login(nick, pw, [self, pw](bool ok, online::TZelUser user) {
    if (!self) return;
    OnlineAccount& a = self->account_;
    self->SetBusy(false);
    // A failed login clears both read flags, so results and members show as not read.
    if (!ok) {
      a.statsRead = a.membersRead = false;
      self->Tell(Word(Msg::AccLoginFailed));
      self->Refresh();
      return;
    }
    user.PwC = online::ScramblePassword(pw);
    a.user = user;
    // A fresh login always starts in state 2, with the rating box off; the five reads then run as
    // one busy chain.
    a.state = 2;
    onlineqt::ClubClient& club = self->club_;
    self->RunBusy({ReadStatsAndPlaceStep(club, a), ReadMembersStep(club, a), DownloadPictureStep(club, a, 0),
                   ReadOwnProfileStep(club, a), ReadPresidentStep(club, a)});
  });
}

void TFAcc1::SaveFile() {
  if (busy_ > 0 || !account_.SignedIn()) return;
  SetBusy(true);
  QPointer<TFAcc1> self(this);
  // The second flag of the callback is ignored. userFileSaved is set only when the save succeeded.
  file_.Save(account_.user.Nick, account_.user.Pw, [self](bool saved, bool) {
    if (!self) return;
    if (saved) self->account_.userFileSaved = true;
    else self->Tell(Word(Msg::FileDiskWriteError));
    self->SetBusy(false);
  });
}

// Removal is immediate, with no busy level; the flag is cleared only when Remove succeeds.
void TFAcc1::DeleteFile() {
  if (busy_ > 0) return;
  if (file_.Remove(account_.user.Nick)) account_.userFileSaved = false;
  else Tell(Word(Msg::FileDiskWriteError));
  UpdateButtons();
}

void TFAcc1::RefreshResults() {
  if (busy_ == 0 && account_.SignedIn()) RunBusy({ReadStatsAndPlaceStep(club_, account_)});
}

void TFAcc1::RefreshTop() {
  if (busy_ == 0) RunBusy({ReadTopStep(club_, account_)});
}

void TFAcc1::RefreshBalance() {
  if (busy_ > 0 || !account_.SignedIn()) return;
  OnlineAccount& a = account_;
  onlineqt::ClubClient& club = club_;
  // A single inline step. A failed read (nullopt) leaves R04 as it was, and RunBusy's Refresh then
  // shows the balance.
  RunBusy({[&club, &a](std::function<void()> next) {
    club.ReadBalance(a.user.Nick, [&a, next](std::optional<long long> balance) {
      if (balance) a.user.R04 = *balance;
      next();
    });
  }});
}

// Puts the nick, "#" and the refill word on the clipboard, tells how payment is credited, then
// opens the top-up address with "100" appended. It does not check busy_.
void TFAcc1::AddZels() {
  if (!account_.SignedIn()) return;
  QApplication::clipboard()->setText(Qs(account_.user.Nick) + "#" + Word(Msg::AccRefill));
  Tell(Word(Msg::AccPayComment) + "\n" + Word(Msg::AccPayCredited));
  if (openUrl) openUrl(QUrl(club_.Web().Addresses().topUp.toString() + "100"));
}

void TFAcc1::TransferZels() {
  if (busy_ > 0 || !account_.SignedIn()) return;
  const long long amount = transferAmount_->value();
  const std::string recipient = transferNick_->text().toStdString();
  // The amount is first checked locally against the balance last read, before the player is asked
  // anything.
  if (auto refused = onlineqt::TransferPrecheck(amount, account_.user.R04)) {
    Tell(Word(*refused == onlineqt::TransferOutcome::Empty ? Msg::AccEmptyTransfer : Msg::AccNotEnoughZels));
    return;
  }
  // The question reads, for example, AskTransfer "bob" 50 Zels?, and an empty ask hook cancels the
  // transfer.
  const QString question = Word(Msg::AccAskTransfer) + " \"" + Qs(recipient) + "\" " + QString::number(amount) + " " +
                           Word(Msg::AccPageZels) + "?";
  if (!ask || !ask(question)) return;
  SetBusy(true);
  QPointer<TFAcc1> self(this);
  onlineqt::Transfer(club_, account_.user.Nick, amount, recipient,
                     [self](onlineqt::TransferOutcome outcome, std::optional<long long> balance) {
                       if (!self) return;
                       // A reported balance is stored whatever the outcome. The page is refreshed
                       // before the outcome message, so the box appears over the new balance.
                       // NoConnect and DebitFailed share one message.
                       if (balance) self->account_.user.R04 = *balance;
                       self->SetBusy(false);
                       self->Refresh();
                       using O = onlineqt::TransferOutcome;
                       switch (outcome) {
                         case O::Done: self->Tell(Word(Msg::AccTransferDone)); break;
                         case O::NotEnough: self->Tell(Word(Msg::AccNotEnoughZels)); break;
                         case O::Empty: self->Tell(Word(Msg::AccEmptyTransfer)); break;
                         case O::UnknownMember: self->Tell(Word(Msg::AccNoSuchMember)); break;
                         case O::NoConnect:
                         case O::DebitFailed: self->Tell(Word(Msg::NoConnect) + "!"); break;
                       }
                     });
}

}  // namespace belvane
