// Dense screens, run once under each of QT_SCALE_FACTOR 1, 1.5 and 2: pictures drawn in
// vectors are rendered at the device pixels they take, the table's cards come from their SVG
// sources at the card size times the screen scale, and the game's dialogs grow with the
// window-size setting while their pictures stay at device resolution.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>

#include "app/card_sizes.h"
#include "app/settings.h"
#include "engine/cards.h"
#include "ui/common/dialog_scale.h"
#include "ui/packages/packages.h"
#include "ui/resources/assets.h"
#include "ui/table/dialogs_game.h"
#include "ui/table/table_widget.h"
#include "ui_test_support.h"

namespace belvane {
namespace {

const auto* const kQt = ::testing::AddGlobalTestEnvironment(new testing::QtApplication("ui_screen_scale"));

double ExpectedRatio() {
  const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
  return factor.isEmpty() ? 1.0 : factor.toDouble();
}

QSize Device(QSize logical, double dpr) { return (QSizeF(logical) * dpr).toSize(); }

// How many distinct grey levels a picture's pixels have: an enlarged small bitmap is smooth and
// has many in-between shades along its edges, but far fewer fine details than a fresh render.
int SharpEdges(const QImage& image) {
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  int edges = 0;
  for (int y = 0; y < grey.height(); ++y) {
    const uchar* line = grey.constScanLine(y);
    for (int x = 1; x < grey.width(); ++x)
      if (std::abs(int(line[x]) - int(line[x - 1])) > 96) ++edges;
  }
  return edges;
}

TEST(ScreenScale, RunsAtTheScreenScaleAskedFor) {
  EXPECT_DOUBLE_EQ(qApp->devicePixelRatio(), ExpectedRatio());
}

TEST(ScreenScale, VectorPicturesAreRenderedAtTheSizeAskedFor) {
  const double dpr = qApp->devicePixelRatio();
  struct Case {
    const char* name;
    QSize logical;
  };
  const Case cases[] = {
      {"Ch4K", {146, 198}},    {"Pi5AB", {146, 198}},  {"Ob03We", {71, 96}},  {"TabloBg", {310, 190}},
      {"SPRedB", {320, 44}},   {"RamkaBBBg", {240, 300}}, {"GMBlue", {72, 72}}, {"KresB", {40, 40}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(HasVectorPicture(c.name)) << c.name;
    const QSize device = Device(c.logical * 2, dpr);
    const QPixmap pm = LoadPicture(c.name, device);
    EXPECT_EQ(pm.size(), device) << c.name;
  }
  // A face rendered at twice its drawn size keeps hard edges that an enlarged bitmap loses.
  const QSize big = Device(QSize(292, 396), dpr);
  const QImage rendered = LoadPicture("Ch4K", big).toImage();
  const QImage enlarged = LoadPictureImage("Ch4K").scaled(big, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  EXPECT_GT(SharpEdges(rendered), SharpEdges(enlarged) * 5 / 4);
}

class TableAtScale : public ::testing::TestWithParam<int> {};

TEST_P(TableAtScale, CardsAreDrawnAtDevicePixels) {
  const double dpr = qApp->devicePixelRatio();
  Settings s;
  s.WindowSize = std::uint8_t(GetParam());
  ApplyWindowSize(s, 1600, 1100);
  PictureSources sources;
  sources.ownPicture = [](const QString& name) { return LoadPictureImage(name); };
  sources.ownVector = [](const QString& name) { return LoadVectorPicture(name); };
  sources.devicePixelRatio = dpr;
  TCardPictures cards;
  ASSERT_TRUE(LoadCardFaces(s, cards, sources));
  // A dense screen reads the big pictures wherever the normal ones would be enlarged.
  EXPECT_EQ(cards.faces[0].width() > 69, UsesBigPictures(s.Scale * dpr));
  for (const QByteArray& svg : cards.faceVectors) EXPECT_FALSE(svg.isEmpty());
  ASSERT_FALSE(cards.backVectors.empty());
  const QImage background;
  TableWidget table(s);
  table.resize(s.ClientWidth, s.ClientHeight);
  table.SetPictureHolders(&cards, &background);
  table.Relayout();
  const QSize card = table.Layout().card;
  EXPECT_EQ(card, QSize(cards.CardWidth, cards.CardHeight));
  for (const QPixmap& pm : {table.FacePicture(TCardCode{kRankKing, kHearts}), table.BackPicture()}) {
    EXPECT_DOUBLE_EQ(pm.devicePixelRatio(), dpr);
    EXPECT_EQ(pm.size(), Device(card, dpr));
  }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, TableAtScale, ::testing::Values(1, 3, 5));

// The first paint of a deal on a large table must not wait for SVG renders: it draws the
// scaled bitmaps, and the crisp pictures arrive from worker threads afterwards.
TEST(ScreenScale, FirstPaintDoesNotWaitForVectorRenders) {
  const double dpr = qApp->devicePixelRatio();
  Settings s;
  s.WindowSize = 5;
  ApplyWindowSize(s, 1600, 1100);
  PictureSources sources;
  sources.ownPicture = [](const QString& name) { return LoadPictureImage(name); };
  sources.ownVector = [](const QString& name) { return LoadVectorPicture(name); };
  sources.devicePixelRatio = dpr;
  TCardPictures cards;
  ASSERT_TRUE(LoadCardFaces(s, cards, sources));
  // Small bitmaps, so that every card on the table would be enlarged at any screen scale.
  for (QImage& face : cards.faces) face = face.scaled(face.size() / 2);
  for (QImage& back : cards.backs) back = back.scaled(back.size() / 2);
  const QImage background;

  TableWidget table(s);
  std::atomic<int> onWindowThread{0};
  std::atomic<int> offWindowThread{0};
  table.SetSvgRenderer([&](const QByteArray& svg, QSize device) {
    ++(QThread::currentThread() == qApp->thread() ? onWindowThread : offWindowThread);
    return RenderSvg(svg, device);
  });
  table.resize(s.ClientWidth, s.ClientHeight);
  table.View().shown = true;
  const std::array<std::string, 24> codes = AllCardCodes();
  for (std::size_t i = 0; i < codes.size(); ++i) {
    ViewHand& hand = table.View().hands[1 + i / 6];
    hand.cards.push_back(CardFromPictureName(codes[i]));
    hand.faceUp = i / 6 != 1;
  }
  table.ViewChanged();
  table.SetPictureHolders(&cards, &background);
  table.Relayout();

  QElapsedTimer clock;
  clock.start();
  (void)table.grab();
  const qint64 firstPaintMs = clock.elapsed();
  std::printf("[ figure ] first paint of a deal at window size 5, screen scale %.2f: %lld ms\n", dpr,
              static_cast<long long>(firstPaintMs));
  EXPECT_EQ(onWindowThread.load(), 0);

  // Every face and the back are rendered without being painted again, and the table then
  // draws the rendered pictures.
  QTRY_COMPARE_WITH_TIMEOUT(offWindowThread.load(), 25, 60000);
  const QSize device = Device(table.Layout().card, dpr);
  const TCardCode king{kRankKing, kHearts};
  const std::size_t kingIndex =
      std::size_t(std::find(codes.begin(), codes.end(), CardPictureName(king)) - codes.begin());
  ASSERT_LT(kingIndex, codes.size());
  const QImage crisp = RenderSvg(cards.faceVectors[kingIndex], device);
  const auto drawn = [&] { return table.FacePicture(king).toImage().convertToFormat(crisp.format()); };
  QTRY_VERIFY_WITH_TIMEOUT(drawn() == crisp, 10000);
  clock.restart();
  (void)table.grab();
  std::printf("[ figure ] paint with the rendered pictures: %lld ms\n", static_cast<long long>(clock.elapsed()));
  EXPECT_DOUBLE_EQ(table.FacePicture(king).devicePixelRatio(), dpr);
  EXPECT_EQ(table.BackPicture().size(), device);

  // A smaller table renders its pictures afresh, at once, without waiting for a paint.
  s.WindowSize = 4;
  ApplyWindowSize(s, 1600, 1100);
  table.Relayout();
  const QSize smaller = Device(table.Layout().card, dpr);
  ASSERT_NE(smaller, device);
  const QImage crispSmaller = RenderSvg(cards.faceVectors[kingIndex], smaller);
  QTRY_COMPARE_WITH_TIMEOUT(offWindowThread.load(), 50, 60000);
  EXPECT_EQ(drawn().convertToFormat(crispSmaller.format()), crispSmaller);
  EXPECT_EQ(onWindowThread.load(), 0);
}

// A table closed while its pictures are being rendered waits for the running renders and
// drops the rest; no result reaches the widget after it is gone.
TEST(ScreenScale, TableGoneWhileRendering) {
  Settings s;
  s.WindowSize = 5;
  ApplyWindowSize(s, 1600, 1100);
  PictureSources sources;
  sources.ownPicture = [](const QString& name) { return LoadPictureImage(name); };
  sources.ownVector = [](const QString& name) { return LoadVectorPicture(name); };
  sources.devicePixelRatio = qApp->devicePixelRatio();
  TCardPictures cards;
  ASSERT_TRUE(LoadCardFaces(s, cards, sources));
  for (QImage& face : cards.faces) face = face.scaled(face.size() / 2);
  const QImage background;
  std::atomic<int> started{0};
  {
    auto table = std::make_unique<TableWidget>(s);
    table->SetSvgRenderer([&](const QByteArray& svg, QSize device) {
      ++started;
      return RenderSvg(svg, device);
    });
    table->resize(s.ClientWidth, s.ClientHeight);
    table->SetPictureHolders(&cards, &background);
    table->Relayout();
  }
  const int atClose = started.load();
  EXPECT_LT(atClose, 24);  // the queued renders were dropped
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(started.load(), atClose);
}

TEST(ScreenScale, DialogsGrowWithTheWindowSize) {
  const double dpr = qApp->devicePixelRatio();
  InstallDialogScaler(qApp);
  for (double scale : {1.0, 1.7, 2.0}) {
    SetDialogScale(scale);
    TFormMast suits;
    suits.show();
    QPushButton* hearts = suits.SuitButton(0);
    const QSize icon(int(std::lround(56 * scale)), int(std::lround(56 * scale)));
    EXPECT_EQ(hearts->size(), QSize(int(std::lround(64 * scale)), int(std::lround(64 * scale)))) << scale;
    EXPECT_EQ(hearts->iconSize(), icon) << scale;
    EXPECT_TRUE(hearts->icon().availableSizes().contains(Device(icon, dpr))) << scale;

    TCount count;
    TFormCount info(QStringLiteral("Tester"), count);
    const int plainFont = info.OkButton()->font().pixelSize() > 0 ? info.OkButton()->font().pixelSize()
                                                                   : int(info.OkButton()->font().pointSizeF());
    info.show();
    auto* picture = info.findChild<QLabel*>(QStringLiteral("countPicture"));
    ASSERT_NE(picture, nullptr);
    const QPixmap pm = picture->pixmap();
    EXPECT_EQ(pm.deviceIndependentSize().toSize(), QSize(int(std::lround(120 * scale)), int(std::lround(150 * scale))));
    EXPECT_EQ(pm.size(), Device(pm.deviceIndependentSize().toSize(), dpr));
    const QFont shown = info.OkButton()->font();
    const double grown = shown.pixelSize() > 0 ? shown.pixelSize() : shown.pointSizeF();
    EXPECT_NEAR(grown, plainFont * scale, 1.0) << scale;
    suits.hide();
    info.hide();
  }
  SetDialogScale(1.0);
}

// A dialog drawn larger than the small table opens at most as large as the window it belongs
// to, at every window size; one that fits keeps the full scale.
TEST(ScreenScale, DialogsStayInsideTheirWindow) {
  InstallDialogScaler(qApp);
  for (double scale : {1.0, 1.5, 2.0}) {
    QWidget window;
    window.resize(int(std::lround(760 * scale)), int(std::lround(500 * scale)));
    window.show();
    SetDialogScale(scale);
    QDialog big(&window);
    big.resize(700, 560);  // taller than the small table
    big.show();
    if (scale > 1.0) {
      EXPECT_LE(big.height(), window.height()) << scale;
      EXPECT_LE(big.width(), window.width()) << scale;
    } else {
      EXPECT_EQ(big.size(), QSize(700, 560));
    }
    QDialog small(&window);
    small.setFixedSize(300, 200);
    small.show();
    EXPECT_EQ(small.size(), QSize(int(std::lround(300 * scale)), int(std::lround(200 * scale)))) << scale;
  }
  SetDialogScale(1.0);
}

}  // namespace
}  // namespace belvane
