/*
 * Shows one of seven top-ten lists in a dialog, picked by the lettered buttons A to G. Choose
 * clears the view and bumps generation_. Categories 6 and 7 are read at once from a local club
 * file. Category 5 reads the tournament through TourClient, and categories 1 to 4 ask ClubClient.
 * Each asynchronous reply is dropped if the dialog is gone or a newer choice was made, but still
 * calls Done so the wait cursor comes back after the last reply. Replies become Row values, which
 * ShowRows draws as a grid of labels and also keeps as text lines for ListText.
 */
#include "ui/online/topten_viewer.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/club_file.h"
#include "ui/common/menu_words.h"
#include "ui/online/online_account.h"

namespace belvane {
namespace {

using online::TourKey;
using online::TZelRecord;

// The tournament category's sort key; it stays while the program runs.
constexpr TourKey kTourKeys[3] = {TourKey::Score, TourKey::Rating, TourKey::Games};
// File-level key shared by every viewer instance. The key box writes it, and ChooseTournament
// reads it when it sends its request, so a reopened viewer starts on the last key chosen.
TourKey lastTourKey = TourKey::Score;

// Indexed by category minus one, so button A (category 1) gets the first title. Category 5 is the
// tournament and 6 and 7 are the local club files.
constexpr Msg kTitles[7] = {Msg::ViewerAccountRating, Msg::ViewerAccountScore, Msg::ViewerWindowsScore,
                            Msg::ViewerAndroidScore,  Msg::ViewerTournament,   Msg::ViewerLocalGames,
                            Msg::ViewerNetGames};
// Service table numbers for ReadTopTen. Only categories 2 to 4 use them; the zero entries are
// never passed, because categories 1 and 5 to 7 return before the lookup.
constexpr int kTables[7] = {0, online::kAccountTable, online::kDesktopTable, online::kMobileTable, 0, 0, 0};

// Any value other than "W", the empty string included, gets the male sign.
QString Face(const std::string& sex) { return sex == "W" ? QStringLiteral("\u2640") : QStringLiteral("\u2642"); }

// Three decimals with "," as the decimal mark.
QString RatingShown(double r) { return QString::number(r, 'f', 3).replace('.', ','); }

// Category 3 puts the country in brackets right after the place; the other tables put it after the
// city, following a comma.
QString RecordRow(int category, const TZelRecord& r) {
  if (category == 3) {
    return QString("%1. [%2] %3 %4 %5 %6").arg(r.Place).arg(Qs(r.Country), Face(r.R07), Qs(r.Nick), Qs(r.City)).arg(r.Score);
  }
  return QString("%1. %2 %3 %4, %5 %6").arg(r.Place).arg(Face(r.R07), Qs(r.Nick), Qs(r.City), Qs(r.Country)).arg(r.Score);
}

// Returns 'W' or 'M' and never 0, so every row built from a record gets a face picture.
char SexOf(const std::string& sex) { return sex == "W" ? 'W' : 'M'; }

}  // namespace

// One row as drawn: the place, the flag picture (none without a flag code), the sex face (none
// for the local tables) and the texts; `line` is the row in words.
struct TFormServerRead::Row {
  // The number shown in the first column; callers set it from a record's Place or from a counted
  // position.
  long long place = 0;
  // An empty string leaves column 1 without a flag label.
  std::string flag;
  // 0 leaves column 2 without a face; the local club rows keep it at 0.
  char sex = 0;
  // The text cells, drawn from column 3 onward.
  QStringList texts;
  // The row as one line of text, joined into ListText.
  QString line;
};

namespace {

// Only category 3 gets a flag column. The other categories join the country into the city cell as
// "city, country".
TFormServerRead::Row RecordShown(int category, const TZelRecord& r) {
  TFormServerRead::Row row;
  row.place = r.Place;
  row.sex = SexOf(r.R07);
  if (category == 3) {
    row.flag = r.Country;
    row.texts = {Qs(r.Nick), Qs(r.City), QString::number(r.Score)};
  } else {
    row.texts = {Qs(r.Nick), Qs(r.City) + ", " + Qs(r.Country), QString::number(r.Score)};
  }
  row.line = RecordRow(category, r);
  return row;
}

}  // namespace

// When TopTenAvailable is false, only an error label is built. list_ then stays null, so Choose
// returns at once and ListText gives an empty string.
TFormServerRead::TFormServerRead(onlineqt::ClubClient& club, const Settings& settings, std::filesystem::path programDir,
                                 std::string accountNick, std::string accountCity, int category,
                                 onlineqt::TourClient* tour, QWidget* parent)
    : QDialog(parent),
      club_(club),
      tour_(tour),
      settings_(settings),
      programDir_(std::move(programDir)),
      accountNick_(std::move(accountNick)),
      accountCity_(std::move(accountCity)) {
  setWindowTitle(Word(Msg::WorldTopTenCaption));
  auto* grid = new QGridLayout(this);
  if (!settings_.TopTenAvailable) {
    title_ = new QLabel(Word(Msg::ErrTournamentUnavailable), this);
    grid->addWidget(title_, 0, 0);
    return;
  }
  // The buttons are named GifA to GifG, and each one calls Choose with its own number 1 to 7.
  for (int c = 1; c <= 7; ++c) {
    auto* b = new QPushButton(QString(QChar('A' + c - 1)), this);
    b->setToolTip(Word(kTitles[c - 1]));
    b->setObjectName(QString("Gif%1").arg(QChar('A' + c - 1)));
    connect(b, &QPushButton::clicked, this, [this, c] { Choose(c); });
    grid->addWidget(b, 0, c - 1);
  }
  title_ = new QLabel(this);
  list_ = new QLabel(this);
  count_ = new QLabel(this);
  for_ = new QLabel(this);
  key_ = new QComboBox(this);
  key_->addItems({Word(Msg::WordScore), Word(Msg::WordRating), Word(Msg::WordGames)});
  // Preselects the stored key. This happens before the signal is connected, so it does not start a
  // load.
  for (int i = 0; i < 3; ++i)
    if (kTourKeys[i] == lastTourKey) key_->setCurrentIndex(i);
  key_->hide();
  // A new key is stored for later viewers. The list is reloaded only while the tournament category
  // is on view.
  connect(key_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i < 0 || i >= 3) return;
    lastTourKey = kTourKeys[i];
    if (category_ == 5) Choose(5);
  });
  list_->setMinimumWidth(520);
  rows_ = new QWidget(this);
  // The layout is owned by rows_; ShowRows reaches it through rows_->layout().
  new QGridLayout(rows_);
  auto* lists = new QVBoxLayout;
  lists->addWidget(list_);
  lists->addWidget(rows_);
  grid->addWidget(title_, 1, 0, 1, 7);
  grid->addWidget(key_, 2, 0, 1, 2);
  grid->addLayout(lists, 3, 0, 1, 7);
  grid->addWidget(count_, 4, 0, 1, 7);
  medal_ = new QLabel(this);
  medal_->setObjectName("ImageMedal");
  medal_->hide();
  grid->addWidget(medal_, 5, 0);
  grid->addWidget(for_, 5, 1, 1, 6);
  auto* close = new QPushButton(Word(Msg::ButtonClose), this);
  grid->addWidget(close, 6, 6);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // The first load. An out-of-range category leaves an empty view, with category_ kept at its
  // default of 3.
  Choose(category);
}

QString TFormServerRead::Title() const { return title_->text(); }
QString TFormServerRead::ListText() const {
  if (!list_) return {};
  // lines_ is empty when no rows are drawn, and then the label's own text, such as "No Connect",
  // is returned.
  return lines_.isEmpty() ? list_->text() : lines_.join('\n');
}

// Text labels have a null pixmap, so this counts only the flag and face labels.
int TFormServerRead::PicturesShown() const {
  int n = 0;
  if (!rows_) return n;
  for (const QLabel* l : rows_->findChildren<QLabel*>())
    if (!l->pixmap().isNull()) ++n;
  return n;
}

void TFormServerRead::ShowRows(const std::vector<Row>& rows) {
  auto* grid = static_cast<QGridLayout*>(rows_->layout());
  // takeAt(0) repeats until the layout is empty, deleting each old label and its layout item.
  while (QLayoutItem* item = grid->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  lines_.clear();
  int line = 0;
  for (const Row& r : rows) {
    lines_ << r.line;
    int column = 0;
    // Columns are 0 for the place, 1 for the flag, 2 for the face and 3 onward for the texts. The
    // column is advanced even when the flag or face is missing, so a local row puts its name in
    // column 3 and its score in column 4.
    grid->addWidget(new QLabel(QString::number(r.place) + QLatin1Char('.'), rows_), line, column++);
    if (!r.flag.empty()) {
      auto* flag = new QLabel(rows_);
      flag->setPixmap(FlagPixmap(r.flag));
      flag->setToolTip(Qs(r.flag));
      grid->addWidget(flag, line, column);
    }
    ++column;
    if (r.sex != 0) {
      auto* face = new QLabel(rows_);
      face->setPixmap(SexFace(r.sex, 16));
      grid->addWidget(face, line, column);
    }
    ++column;
    for (const QString& text : r.texts) grid->addWidget(new QLabel(text, rows_), line, column++);
    ++line;
  }
}
QString TFormServerRead::CountText() const { return count_ ? count_->text() : QString(); }
QString TFormServerRead::ForText() const { return for_ ? for_->text() : QString(); }
bool TFormServerRead::MedalShown() const { return medal_ && !medal_->isHidden() && !medal_->pixmap().isNull(); }

// pending_ is raised once per request by start. The override cursor is set on the first request
// and restored only when the count falls back to zero.
void TFormServerRead::Done() {
  if (--pending_ == 0) QApplication::restoreOverrideCursor();
}

void TFormServerRead::Choose(int category) {
  if (!list_ || category < 1 || category > 7) return;
  category_ = category;
  // Each request captures this value. Bumping it makes every earlier reply stale, although a stale
  // reply still calls Done.
  const int generation = ++generation_;
  title_->setText(Word(kTitles[category - 1]));
  list_->clear();
  // An empty vector clears both the grid and lines_.
  ShowRows({});
  count_->clear();
  for_->clear();
  medal_->clear();
  medal_->hide();
  key_->setVisible(category == 5);
  if (category == 5) return ChooseTournament(generation);
  if (category >= 6) {
    // The file read is synchronous and so needs no pending count. Category 7 selects the other
    // club file, and a failed read shows "No Connect".
    auto lines = ReadClubLines(programDir_ / std::string(ClubFileName(category == 7)));
    if (!lines) {
      list_->setText(Word(Msg::NoConnect));
      return;
    }
    std::vector<Row> rows;
    // place counts empty entries too, so gaps keep their positions. With entries 1 and 3 filled
    // and 2 empty, places 1 and 3 are shown.
    int place = 0;
    for (const TopTenEntry& e : TopTen(*lines)) {
      ++place;
      if (e.empty) continue;
      Row r;
      r.place = place;
      r.texts = {Qs(e.name), QString::number(e.score)};
      r.line = QString("%1. %2 %3").arg(place).arg(Qs(e.name)).arg(e.score);
      rows.push_back(r);
    }
    ShowRows(rows);
    return;
  }
  // Raises pending_, and sets the wait cursor only on the step from zero.
  auto start = [this] {
    if (pending_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
  };
  // The QPointer turns null if the dialog is destroyed before a reply arrives, and each callback
  // checks it first.
  QPointer<TFormServerRead> self(this);
  if (category == 1) {
    start();
    // The place comes from the array index plus one, not from a record field, so skipped rows
    // leave gaps in the numbering.
    club_.ReadRatingTop([self, generation](bool ok, const std::array<online::TZelTop10, 10>& rows) {
      if (!self) return;
      // Done runs before the generation check, so a stale reply still balances the count.
      self->Done();
      if (generation != self->generation_) return;
      if (!ok) return self->list_->setText(Word(Msg::NoConnect));
      std::vector<Row> shown;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        // Entries with an empty nick or the nick "#" are skipped.
        if (r.Nick.empty() || r.Nick == "#") continue;
        Row row;
        row.place = static_cast<long long>(i + 1);
        row.flag = r.Country;
        row.sex = r.Sex == 'W' ? 'W' : 'M';
        row.texts = {Qs(r.Nick), Qs(r.City), RatingShown(r.Rating)};
        row.line = QString("%1. [%2] %3 %4 %5 %6")
                       .arg(i + 1)
                       .arg(Qs(r.Country), Face(std::string(1, r.Sex)), Qs(r.Nick), Qs(r.City), RatingShown(r.Rating));
        shown.push_back(row);
      }
      self->ShowRows(shown);
    });
    return;
  }
  // Categories 2 to 4 make three independent reads, each with its own start, and their replies may
  // arrive in any order.
  const int table = kTables[category - 1];
  // Category 2 looks up the account's own nick and city; categories 3 and 4 use the ones in the
  // settings.
  const std::string nick = category == 2 ? accountNick_ : settings_.TopTenNick;
  const std::string city = category == 2 ? accountCity_ : settings_.City;
  start();
  club_.ReadTopTen(table, [self, generation, category](bool ok, const std::array<TZelRecord, 10>& rows) {
    if (!self) return;
    self->Done();
    if (generation != self->generation_) return;
    if (!ok) return self->list_->setText(Word(Msg::NoConnect));
    std::vector<Row> shown;
    for (const TZelRecord& r : rows) {
      if (!r.Empty()) shown.push_back(RecordShown(category, r));
    }
    self->ShowRows(shown);
  });
  start();
  // A missing count leaves the count label empty.
  club_.ReadRecordCount(table, [self, generation](std::optional<long long> n) {
    if (!self) return;
    self->Done();
    if (generation != self->generation_ || !n) return;
    self->count_->setText(Word(Msg::WorldNumberOfGames) + ": " + QString::number(*n));
  });
  start();
  club_.ReadTopTenFor(table, nick, city, [self, generation](bool ok, const std::array<TZelRecord, 10>& rows) {
    if (!self) return;
    self->Done();
    if (generation != self->generation_) return;
    if (!ok) return self->for_->setText(Word(Msg::NoConnect));
    QStringList lines;
    // Only the first five of the ten rows are listed.
    for (std::size_t i = 0; i < rows.size() && i < 5; ++i) {
      if (!rows[i].Empty()) lines << QString("%1. %2 %3").arg(rows[i].Place).arg(Qs(rows[i].Nick)).arg(rows[i].Score);
    }
    self->for_->setText(lines.join('\n'));
  });
}

// The tournament's own top ten by the chosen key, then the player's place by his own value.
void TFormServerRead::ChooseTournament(int generation) {
  // Without a tour client no request is made, so pending_ stays unchanged.
  if (!tour_) {
    list_->setText(Word(Msg::NoConnect));
    return;
  }
  // The key is captured now, so a change during the reads cannot mix two keys in one view.
  const TourKey key = lastTourKey;
  auto start = [this] {
    if (pending_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
  };
  QPointer<TFormServerRead> self(this);
  start();
  tour_->ReadTourTop(key, [self, generation](bool ok, const std::array<online::TourTopRow, 10>& rows) {
    if (!self) return;
    self->Done();
    if (generation != self->generation_) return;
    if (!ok) return self->list_->setText(Word(Msg::NoConnect));
    std::vector<Row> shown;
    for (const auto& r : rows) {
      if (r.Empty() || r.Nick == "#") continue;
      Row row;
      row.place = r.Place;
      row.flag = r.Country;
      row.sex = r.Sex == 'W' ? 'W' : 'M';
      row.texts = {Qs(r.Nick), Qs(r.City), QString::number(r.Value)};
      row.line = QString("%1. [%2] %3 %4 %5 %6")
                     .arg(r.Place)
                     .arg(Qs(r.Country), Face(std::string(1, r.Sex)), Qs(r.Nick), Qs(r.City))
                     .arg(r.Value);
      shown.push_back(row);
    }
    self->ShowRows(shown);
  });
  // With no account nick there is no own place to look up.
  if (accountNick_.empty()) return;
  start();
  // On the path that goes on to ReadTourPlace, this callback does not call Done; the inner reply
  // does. One start therefore covers both chained reads.
  tour_->ReadTourRating(accountNick_, [self, generation, key](std::optional<online::TZelClient> own) {
    if (!self) return;
    if (generation != self->generation_ || !own) {
      // "No Connect" is written only when the choice is still current, but Done runs in both
      // cases.
      if (generation == self->generation_) self->for_->setText(Word(Msg::WorldYourPlace) + ": " + Word(Msg::NoConnect));
      return self->Done();
    }
    // Without a tournament game the player has no place (the club would rank a 0 first).
    if (own->Kon <= 0) {
      self->for_->setText(Word(Msg::WorldYourPlace) + ": -");
      return self->Done();
    }
    // Picks the player's value for the key: Score, Rating, or Kon for Games.
    const long long value = key == TourKey::Score ? own->Score : key == TourKey::Rating ? own->Rating : own->Kon;
    self->tour_->ReadTourPlace(key, value, [self, generation](std::optional<long long> place) {
      if (!self) return;
      self->Done();
      if (generation != self->generation_) return;
      // With no place, or when MedalPicture returns a null pixmap, the medal label is hidden.
      const QPixmap medal = place ? MedalPicture(*place, QSize(50, 70)) : QPixmap();
      self->medal_->setPixmap(medal);
      self->medal_->setVisible(!medal.isNull());
      self->for_->setText(Word(Msg::WorldYourPlace) + ": " + (place ? QString::number(*place) : Word(Msg::NoConnect)));
    });
  });
}

}  // namespace belvane
