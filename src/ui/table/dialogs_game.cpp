// The game's dialogs.
#include "ui/table/dialogs_game.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <memory>
#include <QVBoxLayout>

#include "app/words.h"
#include "ui/common/dialog_scale.h"
#include "ui/resources/assets.h"
#include "ui/table/table_pictures.h"

namespace belvane {

namespace {
// Looks up the text of a message and turns it into a QString for the widgets.
QString Tr(Msg m) { return QString::fromStdString(Text(m)); }

// The label belongs to `parent`. Its font is bold at a fixed pixel size, so its size does not
// follow the widget's default font.
QLabel* BoldLabel(const QString& text, QWidget* parent, int pixelSize = 16) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setBold(true);
  f.setPixelSize(pixelSize);
  l->setFont(f);
  return l;
}

QPixmap SuitFace(std::uint8_t suit, QSize size) {
  // The frame picture depends on the suit's colour: red suits take one frame and the others take
  // the second.
  QPixmap pm = TablePicture(IsRed(suit) ? QStringLiteral("GMRed") : QStringLiteral("GMBlue"), size);
  QPainter p(&pm);
  // The sign goes into the frame's ivory centre, (10, 10)-(62, 62) of 72.
  const int side = size.width() * 40 / 72;
  p.drawPixmap((size.width() - side) / 2, (size.height() - side) / 2, SuitSignPicture(suit, QSize(side, side)));
  return pm;
}

// The medal with its place picture for places 1 to 10, at `size` (design size 100 x 140).
QPixmap MedalPicture(int place, QSize size) {
  QPixmap medal = TablePicture(QStringLiteral("GMedal"), size);
  QPainter p(&medal);
  // Places are padded to two digits, so place 3 asks for "GPlace03" and place 10 asks for
  // "GPlace10".
  const QString name = QStringLiteral("GPlace%1").arg(place, 2, 10, QLatin1Char('0'));
  // k scales the design coordinates. At 100 pixels wide the place picture is 48 square at (26,
  // 76); at 200 wide it is 96 square at (52, 152).
  const double k = size.width() / 100.0;
  const int side = int(std::lround(48 * k));
  p.drawPixmap(int(std::lround(26 * k)), int(std::lround(76 * k)), TablePicture(name, QSize(side, side)));
  return medal;
}
}  // namespace

TFormMast::TFormMast(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Tr(Msg::ChooseTrumpCaption));
  // Removing the close button leaves the title bar with no way out before a suit is chosen.
  setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint &
                 ~Qt::WindowContextHelpButtonHint);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(BoldLabel(Tr(Msg::SelectTrump), this), 0, Qt::AlignHCenter);
  auto* row = new QHBoxLayout;
  const std::array<std::uint8_t, 4> suits{kHearts, kDiamonds, kClubs, kSpades};
  for (std::size_t i = 0; i < suits.size(); ++i) {
    auto* b = new QPushButton(this);
    // The object names suitButton0 to suitButton3 follow the left-to-right order of `suits`.
    b->setObjectName(QStringLiteral("suitButton%1").arg(i));
    b->setFixedSize(64, 64);
    const std::uint8_t face = suits[i];
    // The maker captures the suit by value and draws the face at whatever device size it is asked
    // for.
    new ScaledPicture(b, QSize(56, 56), [face](QSize device) { return SuitFace(face, device); });
    // With auto-default off, Enter does not press whichever suit button has focus.
    b->setAutoDefault(false);
    static constexpr std::array<Msg, 4> kNames{Msg::SuitHearts, Msg::SuitDiamonds, Msg::SuitClubs, Msg::SuitSpades};
    static constexpr std::array<char, 4> kLetters{'H', 'D', 'C', 'S'};
    // The key hint pairs the letter with the button's 1-based position, for example " (H, 1)" for
    // the first button; keyPressEvent accepts both keys.
    const QString keys = QStringLiteral("%1, %2").arg(QLatin1Char(kLetters[i])).arg(i + 1);
    b->setAccessibleName(Tr(kNames[i]));
    b->setToolTip(Tr(kNames[i]) + QStringLiteral(" (") + keys + QLatin1Char(')'));
    const std::uint8_t suit = suits[i];
    // The suit is recorded before accept(). So ChosenSuit is already set when finished() reaches
    // the caller, and reject and closeEvent stop blocking.
    connect(b, &QPushButton::clicked, this, [this, suit] {
      suit_ = suit;
      accept();
    });
    buttons_[i] = b;
    row->addWidget(b);
  }
  layout->addLayout(row);
}

void TFormMast::keyPressEvent(QKeyEvent* event) {
  // H, D, C, S or 1..4 choose the suits left to right.
  static constexpr std::array<std::pair<int, int>, 8> kKeys{{{Qt::Key_H, 0}, {Qt::Key_D, 1}, {Qt::Key_C, 2},
                                                             {Qt::Key_S, 3}, {Qt::Key_1, 0}, {Qt::Key_2, 1},
                                                             {Qt::Key_3, 2}, {Qt::Key_4, 3}}};
  // Only bare keys or keypad keys count, so Ctrl+C or Shift+S fall through to QDialog.
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier)
    for (const auto& [key, index] : kKeys)
      if (event->key() == key) {
        // Clicking the button runs the same handler as a mouse click, so the suit is set and the
        // dialog is accepted.
        buttons_[static_cast<std::size_t>(index)]->click();
        return;
      }
  // Any other key goes to QDialog, including Escape, which QDialog turns into a call to reject().
  QDialog::keyPressEvent(event);
}

void TFormMast::reject() {
  if (suit_ != kNoSuit) QDialog::reject();  // Escape and the close command wait for a suit
}

void TFormMast::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open while no suit is set; once a suit is chosen, the
  // close goes ahead normally.
  if (suit_ == kNoSuit) event->ignore();
  else QDialog::closeEvent(event);
}

CountKind CountKindFor(const TTableState& st) {
  // The order of the tests matters. An online game or a tournament gets the table count even in
  // account mode, and account mode wins over a LAN game.
  if (st.OnlineGame || st.GameMode == GameMode::Tournament) return CountKind::OnlineTable;
  if (st.GameMode == GameMode::Account) return CountKind::OnlineAccount;
  if (st.LanGame) return CountKind::Lan;
  return CountKind::LocalClub;
}

QString CountPictureName(CountKind kind) {
  switch (kind) {
    case CountKind::OnlineAccount: return QStringLiteral("GCountAccount");
    case CountKind::Lan: return QStringLiteral("GCountLan");
    case CountKind::OnlineTable: return QStringLiteral("GCountTable");
    // The local club case falls through, so any value not matched above also gets the club
    // picture.
    case CountKind::LocalClub: break;
  }
  return QStringLiteral("GCountClub");
}

TFormCount::TFormCount(const QString& playerName, const TCount& c, CountKind kind, QWidget* parent)
    : QDialog(parent), pictureName_(CountPictureName(kind)) {
  setWindowTitle(Tr(Msg::Player) + QStringLiteral(":  ") + playerName);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(BoldLabel(Tr(Msg::CountHeading), this, 18), 0, Qt::AlignHCenter);
  // The picture of the game's kind on the left, the seven lines beside it.
  auto* body = new QHBoxLayout;
  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("countPicture"));
  const QString pictureName = pictureName_;
  // The picture is shown at its own loaded size.
  ShowPicture(picture, pictureName, LoadPicture(pictureName).size());
  body->addWidget(picture, 0, Qt::AlignTop);
  body->addSpacing(8);
  auto* grid = new QGridLayout;
  // These pointers point into `c` and are read only inside this constructor.
  const std::array<std::pair<Msg, const std::string*>, 7> rows{{
      {Msg::CountGeneralNumber, &c.Count_KonAll},
      {Msg::CountRoundInCycle, &c.Count_KonCur},
      {Msg::CountInitialScore, &c.Count_ScoBeg},
      {Msg::CountCurrentScore, &c.Count_ScoCur},
      {Msg::CountGeneralScore, &c.Count_ScoAll},
      {Msg::CountInitialRating, &c.Count_ReiBeg},
      {Msg::CountCurrentRating, &c.Count_ReiCur},
  }};
  int r = 0;
  for (const auto& [label, value] : rows) {
    // Surrounding spaces are trimmed before the value is both shown and stored, so Values()
    // matches the labels exactly.
    const QString v = QString::fromStdString(*value).trimmed();
    values_ << v;
    grid->addWidget(new QLabel(Tr(label), this), r, 0);
    QLabel* valueLabel = BoldLabel(v, this, 14);
    // The value labels are named countValue0 to countValue6 in row order.
    valueLabel->setObjectName(QStringLiteral("countValue%1").arg(r));
    grid->addWidget(valueLabel, r, 1, Qt::AlignRight);
    ++r;
  }
  grid->setColumnMinimumWidth(1, 60);
  body->addLayout(grid);
  layout->addLayout(body);
  ok_ = new QPushButton(Tr(Msg::ButtonOk), this);
  ok_->setObjectName(QStringLiteral("countOk"));
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok_, 0, Qt::AlignHCenter);
}

QString TFormEndGame::SoundFor(int place, SeriesKind kind) {
  // In an account series only places 1 to 10 count as good. For the other kinds any place from 1
  // up counts, and a place of 0 or below takes the last sound.
  const bool inTopTen = kind == SeriesKind::OnlineAccount ? (place >= 1 && place <= 10) : place >= 1;
  // First place takes its own sound, before the range test is used.
  if (place == 1) return QStringLiteral("WFiBest");
  return inTopTen ? QStringLiteral("WFiGood") : QStringLiteral("WFiBads");
}

TFormEndGame::TFormEndGame(int place, int score, SeriesKind kind, QWidget* parent, int prize) : QDialog(parent) {
  setWindowTitle(Tr(Msg::EndGameCaption));
  // Unlike in SoundFor, the top ten here is places 1 to 10 for every kind. It picks the lines, the
  // animation strip and whether a medal is shown.
  const bool inTopTen = place >= 1 && place <= 10;
  const QString result = Tr(Msg::EndResult) + QString::number(score);
  if (place == 1) {
    // The closing title line for first place depends on the series kind.
    const Msg master = kind == SeriesKind::LocalClub       ? Msg::EndMaster
                       : kind == SeriesKind::OnlineAccount ? Msg::EndVicePresident
                                                           : Msg::EndBachelor;
    lines_ << Tr(Msg::EndBest) << result << Tr(master);
  } else if (inTopTen) {
    lines_ << Tr(Msg::EndGood) << result << Tr(Msg::EndInTopTen);
  } else {
    // Only an account series adds the place number to the result line.
    const QString r = kind == SeriesKind::OnlineAccount
                          ? result + QStringLiteral(" ; ") + Tr(Msg::EndPlace) + QString::number(place)
                          : result;
    lines_ << Tr(Msg::EndRegrets) << Tr(Msg::EndKeepsToWish) << r << Tr(Msg::EndNotInTopTen);
  }
  // Any nonzero prize adds a line, so a value of -1 is shown as it stands.
  if (kind == SeriesKind::OnlineAccount && prize != 0) lines_ << Tr(Msg::AccPageZels) + QStringLiteral(": ") + QString::number(prize);
  auto* layout = new QVBoxLayout(this);
  auto* pictures = new QHBoxLayout;
  auto* animation = new QLabel(this);
  const QString strip = place == 1 ? QStringLiteral("GEndBest") : inTopTen ? QStringLiteral("GEndGood") : QStringLiteral("GEndBads");
  const int frames = PictureFrames(strip);
  // A strip with no frames leaves the animation label empty and starts no timer.
  if (frames > 0) {
    // Each frame gets its own maker, so the label can redraw that frame at any device size.
    const auto frameOf = [strip](int frame) {
      return [strip, frame](QSize device) { return LoadFrame(strip, frame, device); };
    };
    auto* shown = new ScaledPicture(animation, LoadFrame(strip, 0).size(), frameOf(0));
    // The best and good animations play once; the regrets loop.
    auto* timer = new QTimer(this);
    // The counter is shared, so every copy of the timer lambda advances the same frame.
    auto frame = std::make_shared<int>(0);
    const bool loop = strip == QLatin1String("GEndBads");
    connect(timer, &QTimer::timeout, animation, [=] {
      // With 12 frames, a strip that does not loop shows frames 0 to 11 and stops the timer on the
      // twelfth tick. The looping strip goes back to frame 0 instead.
      if (++*frame >= frames) {
        if (!loop) {
          timer->stop();
          return;
        }
        *frame = 0;
      }
      shown->SetMake(frameOf(*frame));
    });
    // Each frame lasts 100 ms, which is ten frames a second.
    timer->start(100);
  }
  pictures->addWidget(animation);
  if (inTopTen) {
    auto* medal = new QLabel(this);
    new ScaledPicture(medal, QSize(100, 140), [place](QSize device) { return MedalPicture(place, device); });
    pictures->addWidget(medal);
  }
  layout->addLayout(pictures);
  for (int i = 0; i < lines_.size(); ++i)
    layout->addWidget(i == 0 ? BoldLabel(lines_[i], this, 18) : new QLabel(lines_[i], this), 0, Qt::AlignHCenter);
  ok_ = new QPushButton(Tr(Msg::ButtonOk), this);
  ok_->setObjectName(QStringLiteral("endGameOk"));
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok_, 0, Qt::AlignHCenter);
}

}  // namespace belvane
