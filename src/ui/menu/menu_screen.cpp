// The main menu. Everything that stands still (background, title, caption, emblem, candles,
// the backdrops of the animated pictures) is composed once per layout into one pixmap; the
// ticks repaint only the six flames and the running animated picture.
#include "ui/menu/menu_screen.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <cmath>

#include "app/club_file.h"
#include "ui/common/hint_balloon.h"
#include "ui/common/menu_pictures.h"
#include "ui/common/menu_words.h"
#include "ui/common/options_firework.h"
#include "ui/common/package_sources.h"
#include "ui/common/program_dir.h"
#include "ui/menu/menu_button.h"
#include "ui/menu/menu_caption.h"
#include "ui/extras/menu_extras.h"
#include "ui/menu/music_player.h"
#include "ui/packages/packages.h"

namespace belvane {
namespace {

// One timer drives the flames and the animated pictures so that a tick costs one repaint. The
// flames change every 40 ms (rather than every 20 ms) to keep the idle menu cheap.
constexpr int kTickMs = 40;
// With 40 ms ticks, an animated picture shows a new frame every 80 ms. Its 33 frames take about
// 2.6 s.
constexpr int kTicksPerGifFrame = 2;
constexpr int kGifFrames = 33;
constexpr QSize kFlameSize{20, 30};
constexpr QSize kCandleSize{100, 200};
constexpr QSize kGifSize{160, 200};
// Flame positions are measured from a candle picture's top-left corner, one for each of the three
// wicks.
constexpr QPoint kFlameOffsets[3] = {{16, 15}, {41, 1}, {66, 15}};
// Flame frame of each of the six flames (left 1..3, right 1..3) for step k = 0..5.
constexpr int kFlameFrames[6][6] = {{0, 1, 2, 2, 0, 3}, {1, 2, 3, 1, 5, 0}, {2, 3, 4, 0, 1, 4},
                                    {3, 4, 5, 5, 4, 1}, {4, 5, 0, 4, 2, 5}, {5, 0, 1, 3, 3, 2}};
// Height of the club table font (the fixed-pitch role) at scale 1.
constexpr int kClubFontPixels = 15;
constexpr int kDecorFontPixels = 17;

int Round(double v) { return static_cast<int>(std::lround(v)); }

// The card design always uses violet. Without a background set, the first colour (green) is used.
// Otherwise BackgroundColour is clamped to 0..6 before indexing.
QColor BackgroundColourOf(const Settings& s) {
  static constexpr QRgb kColours[7] = {qRgb(0, 128, 0),   qRgb(128, 0, 0),   qRgb(128, 64, 0),
                                       qRgb(128, 128, 0), qRgb(0, 128, 128), qRgb(0, 0, 128),
                                       qRgb(128, 0, 128)};
  if (s.MenuDesign == 1) return QColor(120, 0, 200);
  if (s.BackgroundSet == 0) return QColor(kColours[0]);
  return QColor(kColours[std::clamp<int>(s.BackgroundColour, 0, 6)]);
}

// Flame frames keep green (0, 128, 0) as their transparent colour.
QImage WithGreenTransparent(QImage image) {
  // The conversion gives 32-bit QRgb scanlines. The test masks off alpha, so only pixels of
  // exactly (0, 128, 0) become fully transparent.
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if ((line[x] & 0xFFFFFF) == 0x008000) line[x] = 0;
    }
  }
  return image;
}

// A drawn flame is used when a GFlame frame is missing. k varies the sway, sin(k×1.05)×2.5, and
// the tip height, 3..5 px. For example, k = 1 gives a sway of about 2.2 and a tip at 4.
QImage FallbackFlame(int k) {
  QImage image(kFlameSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double sway = std::sin(k * 1.05) * 2.5;
  const double top = 3 + (k % 3);
  QPainterPath path;
  path.moveTo(10, 29);
  path.cubicTo(2, 24, 4, 14, 10 + sway, top);
  path.cubicTo(16, 14, 18, 24, 10, 29);
  QRadialGradient g(10, 22, 12);
  g.setColorAt(0, QColor(255, 255, 210));
  g.setColorAt(0.45, QColor(255, 200, 40));
  g.setColorAt(1, QColor(230, 70, 0, 120));
  p.fillPath(path, g);
  return image;
}

QImage FallbackCandles() {
  QImage image(kCandleSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  for (const QPoint& offset : kFlameOffsets) {
    // Each wax column is 16 px wide, centred under its 20 px flame and starting 28 px below the
    // flame's top. For example, offset (41, 1) gives a column from x 43 to 59, running from y 29
    // down to 170.
    const double x = offset.x() + 10;
    const double top = offset.y() + 28;
    QLinearGradient wax(x - 8, 0, x + 8, 0);
    wax.setColorAt(0, QColor(200, 190, 160));
    wax.setColorAt(0.4, QColor(250, 245, 225));
    wax.setColorAt(1, QColor(170, 160, 130));
    p.fillRect(QRectF(x - 8, top, 16, 170 - top), wax);
  }
  p.setBrush(QColor(180, 140, 50));
  p.setPen(QColor(110, 80, 20));
  // The holder plates fill y 168..199 of the 200 px picture.
  p.drawRoundedRect(QRectF(4, 168, 92, 14), 5, 5);
  p.drawRect(QRectF(44, 182, 12, 10));
  p.drawRoundedRect(QRectF(24, 190, 52, 9), 4, 4);
  return image;
}

}  // namespace

MenuScreen::MenuScreen(Settings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings) {
  // paintEvent covers every dirty pixel from the composed pixmap, so Qt need not erase the widget
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);

  header_ = new MenuButton(this);
  header_->setPanel(true);
  header_->setLeftAligned(true);
  // The five club slots report players 1..5. The new-player button reports 6.
  for (int k = 0; k < 5; ++k) {
    slots_[k] = new MenuButton(this);
    slots_[k]->setLeftAligned(true);
    // The new-game command plays the opening sound itself.
    connect(slots_[k], &QAbstractButton::clicked, this, [this, k] { emit playerChosen(k + 1); });
  }
  newPlayer_ = new MenuButton(this);
  topTen_ = new MenuButton(this);
  history_ = new MenuButton(this);
  options_ = new MenuButton(this);
  mode_ = new MenuButton(this);
  exit_ = new MenuButton(this);
  connect(newPlayer_, &QAbstractButton::clicked, this, [this] { emit playerChosen(6); });
  connect(topTen_, &QAbstractButton::clicked, this, [this] {
    PlayClick();
    emit topTenRequested();
  });
  connect(history_, &QAbstractButton::clicked, this, [this] {
    PlayClick();
    emit historyRequested();
  });
  connect(options_, &QAbstractButton::clicked, this, [this] {
    PlayClick();
    emit optionsRequested();
  });
  connect(mode_, &QAbstractButton::clicked, this, [this] {
    PlayClick();
    ToggleMode();
  });
  // Exit is connected directly, without the click sound or firework.
  connect(exit_, &QAbstractButton::clicked, this, &MenuScreen::exitRequested);

  timer_.setInterval(kTickMs);
  connect(&timer_, &QTimer::timeout, this, &MenuScreen::Tick);

  // Missing frames are replaced by drawn ones, so flames_ always holds six pixmaps for the indices
  // 0..5 used in kFlameFrames.
  std::vector<QImage> flames = MenuFrames("GFlame", 6);
  for (int k = 0; k < 6; ++k) {
    const QImage frame = k < static_cast<int>(flames.size()) ? WithGreenTransparent(flames[k])
                                                             : FallbackFlame(k);
    flames_.push_back(ScaledPixmap(frame, kFlameSize));
  }
  reloadClub();
}

MenuScreen::~MenuScreen() {
  // Music was started only while active, so it is stopped only then.
  if (active_) MenuMusic::Instance().Stop();
}

// A repeated call with the same value does nothing. Activation starts the music only if it is
// switched on and no radio is playing, and deactivation always stops it.
void MenuScreen::setMenuActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (extras_) extras_->SetShown(active_);
  // The menu music and a playing radio are not heard together.
  if (active_ && settings_.MusicOn && !(extras_ && extras_->RadioPlaying())) {
    MenuMusic::Instance().Start();
  } else if (!active_) {
    MenuMusic::Instance().Stop();
  }
  UpdateTimers();
}

// The tick timer runs only while the menu is both active and visible. The show and hide events
// call this again.
void MenuScreen::UpdateTimers() {
  if (active_ && isVisible()) {
    timer_.start();
  } else {
    timer_.stop();
  }
}

// x, y and the width are stretched, but the height is taken as given, because callers pass heights
// already scaled by Scale. For example, with ScaleX 1.5, x 180 and w 400 become 270 and 600.
QRect MenuScreen::Stretched(double x, double y, double w, double h) const {
  return QRect(Round(x * settings_.ScaleX), Round(y * settings_.ScaleY), Round(w * settings_.ScaleX),
               Round(h));
}

// The size is scaled uniformly by Scale and then centred in the stretched box. For example, with
// sx 1.5, s 1.2, x 180 and w 400, x becomes 270+60 = 330 and the width 480, so the centre stays at
// 570.
QRect MenuScreen::Proportional(double x, double y, double w, double h) const {
  const double sx = settings_.ScaleX, sy = settings_.ScaleY, s = settings_.Scale;
  return QRect(Round(x * sx) + Round((sx - s) * w / 2), Round(y * sy) + Round((sy - s) * h / 2),
               Round(w * s), Round(h * s));
}

// Works like Proportional but keeps the natural pixel size w × h, only centring it in the
// stretched box.
QRect MenuScreen::FixedSize(double x, double y, int w, int h) const {
  const double sx = settings_.ScaleX, sy = settings_.ScaleY;
  return QRect(Round(x * sx) + Round((sx - 1) * w / 2), Round(y * sy) + Round((sy - 1) * h / 2), w,
               h);
}

void MenuScreen::ApplyStyles() {
  const bool cards = settings_.MenuDesign == 1;
  const QColor slotText = cards ? QColor(200, 175, 50) : QColor(0, 255, 255);
  const QColor buttonText = cards ? QColor(200, 175, 50) : QColor(Qt::white);
  const ButtonStyle slotStyle = cards ? ButtonStyle::DCards : ButtonStyle::DNavy;
  const ButtonStyle buttonStyle = cards ? ButtonStyle::DCards : ButtonStyle::DRed;
  for (MenuButton* b : slots_) b->setStyle(slotStyle, slotText);
  newPlayer_->setStyle(slotStyle, slotText);
  // Slot 4's style is set again in FillClubTable, which runs after this in reloadClub.
  for (MenuButton* b : {topTen_, history_, options_, mode_, exit_}) b->setStyle(buttonStyle, buttonText);
  if (cards) {
    header_->setStyle(ButtonStyle::DCards, QColor(128, 50, 50), 50);
  } else {
    header_->setStyle(ButtonStyle::DBlue,
                      settings_.NewButtons ? QColor(0, 0, 255) : QColor(200, 255, 255), 0);
  }
}

// Rows are 30×Scale high, and the club table starts at 265×ScaleY. At scale 1, the header sits at
// y 225, the slots at 265..385 and the new-player button at 425.
void MenuScreen::Layout() {
  const double s = settings_.Scale, sy = settings_.ScaleY;
  const int h = Round(30 * s);
  const int clubTop = Round(265 * sy);

  QFont fixed(FixedFontFamily());
  // Both fonts are kept at 8 px or more, whatever the scale and font settings.
  fixed.setPixelSize(std::max(8, FontSize(Round(kClubFontPixels * s), FontRole::Fixed, settings_)));
  fixed.setBold(true);
  QFont decor(DecorFontFamily());
  decor.setPixelSize(std::max(8, FontSize(Round(kDecorFontPixels * s), FontRole::Decor, settings_)));
  decor.setBold(true);

  header_->setGeometry(Stretched(180, 0, 400, h).translated(0, clubTop - h - Round(10 * s)));
  header_->setFont(fixed);
  for (int k = 0; k < 5; ++k) {
    slots_[k]->setGeometry(Stretched(180, 0, 400, h).translated(0, clubTop + k * h));
    slots_[k]->setFont(fixed);
  }
  newPlayer_->setGeometry(Stretched(280, 0, 200, h).translated(0, clubTop + 5 * h + Round(10 * s)));
  topTen_->setGeometry(Stretched(40, 225, 100, h));
  history_->setGeometry(Stretched(40, 255, 100, h));
  options_->setGeometry(Stretched(620, 225, 100, h));
  mode_->setGeometry(Stretched(620, 255, 100, h));
  exit_->setGeometry(Stretched(330, 465, 100, h));
  for (MenuButton* b : {newPlayer_, topTen_, history_, options_, mode_, exit_}) b->setFont(decor);

  titleRect_ = QRect(Round(230 * settings_.ScaleX), Round(90 * sy) - Round(5 * s),
                     Round(300 * settings_.ScaleX), 3 * h);
  captionRect_ = Proportional(180, 12, 400, 70);
  emblemRect_ = Proportional(205, 183, 350, 40);
  gifRects_[0] = FixedSize(7, 290, kGifSize.width(), kGifSize.height());
  gifRects_[1] = FixedSize(592, 290, kGifSize.width(), kGifSize.height());
  // The candles step outwards to make room for the calendar panels.
  const int c = extras_ && extras_->CalendarAvailable() ? 20 : 0;
  candleRects_[0] = FixedSize(60 - c, 30, kCandleSize.width(), kCandleSize.height());
  candleRects_[1] = FixedSize(600 + c, 30, kCandleSize.width(), kCandleSize.height());
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < 3; ++i) {
      // Indices 0..2 are the left candle's flames and 3..5 the right's, matching the columns of
      // kFlameFrames.
      flameRects_[c * 3 + i] = QRect(candleRects_[c].topLeft() + kFlameOffsets[i], kFlameSize);
    }
  }
  // The extras are placed from the final geometry, so this runs last.
  if (extras_)
    extras_->Layout({size(), candleRects_[0], candleRects_[1], topTen_->geometry(), options_->geometry(), gifRects_[0],
                     newPlayer_->geometry(), slots_[4]->geometry()});
}

// The background is reloaded only when one of the four settings changes.
const QImage& MenuScreen::MenuBackground() {
  const std::array<int, 4> key{settings_.BackgroundSet, settings_.BackgroundColour,
                               settings_.MenuDesign, settings_.WindowSize};
  if (key != backgroundKey_) {
    // The loader falls back to the built-in felt (and says so) when a package is missing, and
    // corrects the settings accordingly; the key is taken after that.
    LoadBackground(settings_, settings_.MenuDesign == 1, backgroundImage_,
                   ProgramPictureSources(window()));
    // The key is read again after loading because the loader may have corrected the settings.
    // Keeping the earlier values would make every later call reload.
    backgroundKey_ = {settings_.BackgroundSet, settings_.BackgroundColour, settings_.MenuDesign,
                      settings_.WindowSize};
  }
  return backgroundImage_;
}

// The background colour is filled first, so transparent parts of the backdrop show it. An empty
// size is skipped.
void MenuScreen::RebuildBackground() {
  if (size().isEmpty()) return;
  background_ = QPixmap(size());
  background_.fill(BackgroundColourOf(settings_));
  QPainter p(&background_);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QImage& backdrop = MenuBackground();
  if (!backdrop.isNull()) p.drawImage(rect(), backdrop);
  // The backdrops behind the animated pictures are drawn only when a background set is chosen.
  if (settings_.BackgroundSet != 0) {
    for (int i = 0; i < 2; ++i) {
      const QImage backdrop = MenuImage(QString("PngMenu%1").arg(i + 1));
      if (!backdrop.isNull()) p.drawImage(gifRects_[i], backdrop);
    }
  }
  p.setRenderHint(QPainter::Antialiasing);
  const QImage title = MenuImage("GTitle");
  if (!title.isNull()) p.drawImage(titleRect_, title);

  // The caption and emblem are drawn for every language (Japanese and Korean too, which the
  // packages' pictures share with English); the English ones stand in for a missing one.
  const auto own = [&](const QString& base) {
    const std::string_view code = VoiceCode(settings_.Language);
    QImage image = MenuImage(base + QString::fromLatin1(code.data(), static_cast<int>(code.size())));
    return image.isNull() ? MenuImage(base + QStringLiteral("Eng")) : image;
  };
  const QImage caption = own(QStringLiteral("Cap"));
  if (!caption.isNull()) p.drawImage(captionRect_, RecolourCaption(caption, settings_.CaptionColour));
  // In a LAN game the emblem is "Net__". Otherwise it is "Elite".
  const QImage emblem = own(settings_.LanGame ? QStringLiteral("Net__") : QStringLiteral("Elite"));
  if (!emblem.isNull()) p.drawImage(emblemRect_, RecolourCaption(emblem, settings_.CaptionColour));

  QImage candle = MenuImage("GCandle");
  if (candle.isNull()) candle = FallbackCandles();
  for (const QRect& r : candleRects_) p.drawImage(r, candle);
  p.end();

  // The animated frames are reloaded and rewound with every rebuild, and picture 0 starts again.
  // This keeps the frame indices within the new vectors.
  for (int g = 0; g < 2; ++g) {
    gifFrames_[g].clear();
    for (const QImage& frame : MenuFrames(QString("GifMenu%1").arg(g + 1), kGifFrames)) {
      gifFrames_[g].push_back(ScaledPixmap(frame, kGifSize));
    }
    gifFrame_[g] = 0;
  }
  gifRunning_ = 0;
}

void MenuScreen::FillClubTable() {
  header_->setText(Word(ClubHeader(settings_.ClubColumn)));
  const std::string file = std::string(ClubFileName(settings_.LanGame));
  const std::optional<ClubLines> lines =
      ReadClubLines(std::filesystem::path(ProgramDir().toStdString()) / file);
  // Texts are cut at the design width in the unscaled font, as the buttons scale with it.
  QFont fixed(FixedFontFamily());
  // The width is measured at 15 px, unscaled, since the buttons grow with the font.
  fixed.setPixelSize(kClubFontPixels);
  fixed.setBold(true);
  const QFontMetrics metrics(fixed);
  const TextWidth width = [&metrics](std::string_view utf8) {
    return metrics.horizontalAdvance(QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size())));
  };
  std::array<std::string, kClubRecords> texts{};
  std::array<bool, kClubRecords> free{};
  // If the file is missing or FindClubFault reports a fault, all texts stay empty and no slot
  // counts as free.
  if (lines && !FindClubFault(*lines)) {
    texts = ClubTableTexts(*lines, settings_.ClubColumn, width);
    for (int k = 0; k < kClubRecords; ++k) {
      const auto r = ParseRecordLine((*lines)[static_cast<std::size_t>(k)]);
      // A slot counts as free only when its line parses and is marked empty.
      free[static_cast<std::size_t>(k)] = r && r->empty;
    }
  }
  // A slot left empty (a forfeited game frees it) waits for a new player.
  for (int k = 0; k < 5; ++k)
    slots_[k]->setText(free[static_cast<std::size_t>(k)] ? Word(Msg::TourFree)
                                                         : QString::fromStdString(texts[k]));
  // In LAN games, or without a callback, slot 4 keeps its club text.
  const QString account = accountLine_ && !settings_.LanGame ? accountLine_(settings_.ClubColumn) : QString();
  accountShown_ = !account.isEmpty();
  if (accountShown_) slots_[4]->setText(account);
  // The account's slot stands out in the plain design.
  const bool cards = settings_.MenuDesign == 1;
  // In the plain design, slot 4 turns red and white while it shows the account. Otherwise it goes
  // back to navy and cyan. The card design leaves it unchanged.
  if (!cards)
    slots_[4]->setStyle(accountShown_ ? ButtonStyle::DRed : ButtonStyle::DNavy,
                        accountShown_ ? QColor(Qt::white) : QColor(0, 255, 255));
}

void MenuScreen::SetAccountLine(std::function<QString(int column)> line) {
  accountLine_ = std::move(line);
  // The table is refilled at once, so the new account line shows without a reload.
  FillClubTable();
}

void MenuScreen::SetExtras(MenuExtras* extras) {
  extras_ = extras;
  // Reloading everything matters here because the candle layout depends on whether the extras
  // offer a calendar.
  reloadClub();
  if (extras_) extras_->SetShown(active_);
}

void MenuScreen::reloadClub() {
  MenuBackground();  // first: a missing package may turn the design back to the default
  ApplyStyles();
  // The calendar is rebuilt before Layout, which asks the extras about it when placing the
  // candles.
  if (extras_) extras_->RebuildCalendar();
  Layout();
  newPlayer_->setText(Word(Msg::MenuNewPlayer));
  topTen_->setText(Word(Msg::MenuTopTen));
  history_->setText(Word(Msg::MenuHistory));
  options_->setText(Word(Msg::MenuOptions));
  mode_->setText(Word(Msg::MenuMode));
  exit_->setText(Word(Msg::MenuExit));
  topTen_->setToolTip(Word(Msg::MenuGamesInCycle) + QStringLiteral(": 30"));
  SetHintBalloon(topTen_, Word(Msg::MenuGamesInCycle) + QLatin1Char(':'), QStringLiteral("30"));
  FillClubTable();
  RebuildBackground();
  UpdateTimers();
  update();
}

// Returns the header text, followed by each slot's text in order.
QStringList MenuScreen::clubTexts() const {
  QStringList texts{header_->text()};
  for (const MenuButton* b : slots_) texts << b->text();
  return texts;
}

void MenuScreen::ToggleMode() {
  // Switches column 1 to 2 and anything else to 1.
  settings_.ClubColumn = settings_.ClubColumn == 1 ? 2 : 1;
  FillClubTable();
}

void MenuScreen::CycleCaptionColour() {
  settings_.CaptionColour = static_cast<std::uint8_t>(NextCaptionColour(settings_.CaptionColour));
  // The whole background is recomposed, but only the caption and emblem areas are repainted.
  RebuildBackground();
  update(captionRect_.united(emblemRect_));
}

void MenuScreen::PlayClick() {
  if (settings_.SoundOn) emit soundRequested(QStringLiteral("WOpenFo"));
  // The salute option's firework at the pointer; without its package nothing is shown.
  if (settings_.SaluteButtons) PlayClickFirework(ProgramDir(), QCursor::pos());
}

// The flames advance every tick through steps 0..5. The running picture advances every second
// tick. When its 33rd frame is passed, it returns to frame 0 and the other picture starts from 0,
// so both areas are repainted.
void MenuScreen::Tick() {
  flameStep_ = (flameStep_ + 1) % 6;
  QRegion dirty;
  for (const QRect& r : flameRects_) dirty += r;
  if (settings_.GifAnimation && ++gifTick_ % kTicksPerGifFrame == 0) {
    const int g = gifRunning_;
    // While the running picture has no frames, nothing advances and the turn does not pass.
    if (!gifFrames_[g].empty()) {
      if (++gifFrame_[g] >= static_cast<int>(gifFrames_[g].size())) {
        // The two pictures take turns: the finished one rests on its first frame.
        gifFrame_[g] = 0;
        gifRunning_ = 1 - g;
        gifFrame_[gifRunning_] = 0;
        dirty += gifRects_[1 - g];
      }
      dirty += gifRects_[g];
    }
  }
  update(dirty);
}

void MenuScreen::paintEvent(QPaintEvent* event) {
  // A size change not yet handled by resizeEvent rebuilds the background here.
  if (background_.size() != size()) RebuildBackground();
  QPainter p(this);
  // Only the dirty rectangles are copied from the composed pixmap. Then the flames and pictures
  // that intersect them are drawn over it.
  for (const QRect& r : event->region()) p.drawPixmap(r, background_, r);
  for (int i = 0; i < 6; ++i) {
    if (event->region().intersects(flameRects_[i])) {
      // Row flameStep_ of the table gives each of the six flames its frame.
      p.drawPixmap(flameRects_[i].topLeft(), flames_[kFlameFrames[flameStep_][i]]);
    }
  }
  for (int g = 0; g < 2; ++g) {
    if (gifFrames_[g].empty() || !event->region().intersects(gifRects_[g])) continue;
    p.drawPixmap(gifRects_[g].topLeft(), gifFrames_[g][gifFrame_[g]]);
  }
}

void MenuScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Layout must come first, because the rebuild draws into the rectangles it computes.
  Layout();
  RebuildBackground();
}

void MenuScreen::mousePressEvent(QMouseEvent* event) {
  // A left click on the caption changes its colour and is not passed on.
  if (event->button() == Qt::LeftButton &&
      captionRect_.contains(event->position().toPoint())) {
    CycleCaptionColour();
    return;
  }
  QWidget::mousePressEvent(event);
}

void MenuScreen::contextMenuEvent(QContextMenuEvent* event) {
  // The global position is emitted so that the receiver can place its popup there.
  emit popupRequested(event->globalPos());
  event->accept();
}

void MenuScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The tick timer starts only once the menu is shown while active.
  UpdateTimers();
}

void MenuScreen::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Hiding the menu stops the tick timer.
  UpdateTimers();
}

}  // namespace belvane
