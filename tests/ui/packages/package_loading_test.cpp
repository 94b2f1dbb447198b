// Loading card faces, backs, backgrounds and voices from the generated packages, and every
// fallback: a missing package, a package in the parent folder, a package lacking a picture.
#include <QHash>
#include <QImage>
#include <array>
#include <cstdlib>
#include <gtest/gtest.h>

#include "app/settings.h"
#include "package_folders.h"
#include "ui/packages/packages.h"

namespace belvane {
namespace {

using testing::PackageFolders;

// Stands in for the program's own resources: a plain picture of the size its name implies,
// remembering every name asked for.
struct OwnResources {
  // Every requested name in order; tests check it is empty when a package supplies everything, or
  // holds exactly the expected names.
  QStringList asked;
  QImage operator()(const QString& name) {
    asked << name;
    // Sizes by name: 69x94 by default; names starting "Fon" give 1520x1000 if they end in 'B',
    // else 760x500; other names ending in 'B' give 40x40 if at most five characters long and not
    // starting "Ob", else 146x198; a four-character non-"Ob" substring of "CherBubiKresPiki" gives
    // 20x20. So "FonGB" gives 1520x1000, "Ch09" gives 69x94 and "Cher" gives 20x20.
    QSize size(69, 94);
    if (name.startsWith("Fon")) size = name.endsWith('B') ? QSize(1520, 1000) : QSize(760, 500);
    else if (name.endsWith('B')) size = name.size() <= 5 && !name.startsWith("Ob") ? QSize(40, 40) : QSize(146, 198);
    else if (name.size() == 4 && !name.startsWith("Ob") && QString("CherBubiKresPiki").contains(name)) size = QSize(20, 20);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    return image;
  }
};

class PackageLoading : public ::testing::Test {
 protected:
  // The lambdas capture this, so the sources must not outlive the fixture; own resources and
  // notices land in the fixture's members.
  PictureSources Sources() {
    return {folders.ProgramDir(), [this](const QString& n) { return own(n); },
            [this](const QString& text) { notices << text; }, {}, 1.0};
  }
  // ApplyWindowSize runs for a 1600x1000 screen once on the defaults and again after WindowSize is
  // set, so the returned settings reflect the chosen size.
  static Settings AtWindowSize(int windowSize) {
    Settings s;
    ApplyWindowSize(s, 1600, 1000);
    s.WindowSize = std::uint8_t(windowSize);
    ApplyWindowSize(s, 1600, 1000);
    return s;
  }
  PackageFolders folders;
  OwnResources own;
  QStringList notices;
  // One holder is reused across the cases of a test, so each load must refill it completely.
  TCardPictures pictures;
};

// All three face packages are present; each case gives the card cell and face picture size for a
// set and window size, e.g. set 1 at size 1 gives a 71x96 card with 69x94 faces, and set 30 at
// size 3 gives a 79x125 card with 126x198 faces.
TEST_F(PackageLoading, FacesOfEveryPackageAtEveryPictureSize) {
  for (Package p : {Package::Cards06A, Package::Cards06B, Package::Cards06C}) folders.Link(p);
  struct Case {
    int set, windowSize;
    QSize card, face;
  };
  const Case cases[] = {
      {1, 1, {71, 96}, {69, 94}},     {1, 3, {92, 125}, {146, 198}},  {8, 5, {146, 198}, {146, 198}},
      {30, 3, {79, 125}, {126, 198}}, {35, 1, {71, 96}, {69, 94}},    {35, 5, {126, 198}, {126, 198}},
      {41, 4, {104, 163}, {126, 198}}, {47, 5, {126, 198}, {126, 198}}, {7, 3, {92, 125}, {146, 198}},
      {13, 1, {71, 96}, {69, 94}},    {21, 4, {121, 163}, {146, 198}},
  };
  for (const Case& c : cases) {
    Settings s = AtWindowSize(c.windowSize);
    s.CardSet = std::uint8_t(c.set);
    EXPECT_TRUE(LoadCardFaces(s, pictures, Sources())) << c.set;
    EXPECT_EQ(s.CardSet, c.set);
    EXPECT_EQ(QSize(pictures.CardWidth, pictures.CardHeight), c.card) << c.set << "/" << c.windowSize;
    for (const QImage& face : pictures.faces) EXPECT_EQ(face.size(), c.face) << c.set;
    // Small suit signs are 20x20 in every case, whatever the set or size.
    EXPECT_EQ(pictures.suitSigns[0].size(), QSize(20, 20));
    // The light grey behind a suit sign is transparent.
    EXPECT_EQ(qAlpha(pictures.suitSigns[2].pixel(0, 0)), 0);
    // Every case here has seven backs.
    EXPECT_EQ(pictures.backs.size(), 7u);
  }
  EXPECT_TRUE(notices.isEmpty()) << notices.join(" | ").toStdString();
}

TEST_F(PackageLoading, BorrowedPicturesComeFromTheLendingSet) {
  folders.Link(Package::Cards06A);
  Settings s = AtWindowSize(1);
  s.CardSet = 7;  // nines, tens and aces of set 2
  ASSERT_TRUE(LoadCardFaces(s, pictures, Sources()));
  // Face 0 is rank 0 and face 8 is rank 2 of the first suit; the first is borrowed from set 2 and
  // must match it, while the second is the set's own picture and must differ.
  const QImage sevenNine = pictures.faces[0], sevenJack = pictures.faces[8];
  s.CardSet = 2;
  ASSERT_TRUE(LoadCardFaces(s, pictures, Sources()));
  EXPECT_EQ(sevenNine, pictures.faces[0]);
  EXPECT_NE(sevenJack, pictures.faces[8]);
}

// A package only in the parent folder still loads, and it disables its own button while Cards06A's
// button stays enabled.
TEST_F(PackageLoading, PackageInTheParentFolderIsFound) {
  folders.Link(Package::Cards06C, true);
  Settings s = AtWindowSize(1);
  s.CardSet = 42;
  EXPECT_TRUE(LoadCardFaces(s, pictures, Sources()));
  EXPECT_EQ(s.CardSet, 42);
  EXPECT_FALSE(PackageButtonEnabled(Package::Cards06C, folders.ProgramDir()));
  EXPECT_TRUE(PackageButtonEnabled(Package::Cards06A, folders.ProgramDir()));
}

// With no package at all, the load fails, CardSet resets to 0, one notice names the file, and the
// faces come from own resources at 69x94.
TEST_F(PackageLoading, MissingFacePackageFallsBackToTheBuiltInSet) {
  Settings s = AtWindowSize(1);
  s.CardSet = 5;
  EXPECT_FALSE(LoadCardFaces(s, pictures, Sources()));
  EXPECT_EQ(s.CardSet, 0);
  EXPECT_EQ(notices, QStringList{"Can`t find the file ZelCards06A.dll"});
  EXPECT_TRUE(own.asked.contains("Ch09"));
  EXPECT_TRUE(own.asked.contains("Ob01Mo"));
  EXPECT_EQ(pictures.faces[0].size(), QSize(69, 94));
}

// Set 35 without ZelCards06B.dll: the faces' notice; with a back set chosen, the backs fall
// back too with a second notice.
TEST_F(PackageLoading, Set35WithoutPackageB) {
  struct Case {
    int deckBack;
    int notices;
  };
  // Back 0 gives one notice and back 3 gives two; both cases reset CardSet and DeckBack to 0 and
  // leave seven wide 146x198 backs at size 3.
  for (const Case c : {Case{0, 1}, Case{3, 2}}) {
    notices.clear();
    Settings s = AtWindowSize(3);
    s.CardSet = 35;
    s.DeckBack = std::uint8_t(c.deckBack);
    EXPECT_FALSE(LoadCardFaces(s, pictures, Sources()));
    EXPECT_EQ(s.CardSet, 0);
    EXPECT_EQ(s.DeckBack, 0);
    ASSERT_EQ(notices.size(), c.notices);
    for (const QString& n : notices) EXPECT_EQ(n, "Can`t find the file ZelCards06B.dll");
    EXPECT_TRUE(pictures.WideFaces);
    EXPECT_EQ(pictures.backs.size(), 7u);
    EXPECT_EQ(pictures.backs[0].size(), QSize(146, 198));
  }
}

// A narrow set at the big size needs the classic backs of package B.
TEST_F(PackageLoading, NarrowBigFacesWithoutPackageBFallBackOnce) {
  // Only A is present; set 30 at size 3 with back 4 gives a single notice, and the card falls to
  // 92x125, the size set 7 has at size 3 in the face test.
  folders.Link(Package::Cards06A);
  Settings s = AtWindowSize(3);
  s.CardSet = 30;
  s.DeckBack = 4;
  EXPECT_FALSE(LoadCardFaces(s, pictures, Sources()));
  EXPECT_EQ(notices, QStringList{"Can`t find the file ZelCards06B.dll"});
  EXPECT_EQ(s.CardSet, 0);
  EXPECT_EQ(s.DeckBack, 0);
  EXPECT_EQ(QSize(pictures.CardWidth, pictures.CardHeight), QSize(92, 125));
}

// Backs 9 and 11 give ten pictures, the others seven; the size follows the window size and the
// set, so narrow set 30 gives 126x198 backs at sizes 3 and 5.
TEST_F(PackageLoading, BackSetsFromPackageB) {
  folders.Link(Package::Cards06A);
  folders.Link(Package::Cards06B);
  struct Case {
    int cardSet, deckBack, windowSize;
    std::size_t count;
    QSize size;
  };
  const Case cases[] = {{1, 1, 1, 7, {69, 94}},    {1, 9, 3, 10, {146, 198}}, {30, 12, 5, 7, {126, 198}},
                        {30, 0, 3, 7, {126, 198}}, {0, 0, 1, 7, {69, 94}},    {1, 11, 1, 10, {69, 94}}};
  for (const Case& c : cases) {
    Settings s = AtWindowSize(c.windowSize);
    s.CardSet = std::uint8_t(c.cardSet);
    s.DeckBack = std::uint8_t(c.deckBack);
    EXPECT_TRUE(LoadCardFaces(s, pictures, Sources()));
    ASSERT_EQ(pictures.backs.size(), c.count) << c.deckBack;
    for (const QImage& back : pictures.backs) EXPECT_EQ(back.size(), c.size) << c.deckBack;
  }
  EXPECT_TRUE(notices.isEmpty()) << notices.join(" | ").toStdString();
}

TEST_F(PackageLoading, PackageLackingAPictureFallsBackWithANotice) {
  // LinkFile puts a package lacking a picture under the file name of Cards06B, so set 32 opens it
  // and fails on the missing picture.
  folders.LinkFile(BELVANE_LACKING_PACKAGE, Package::Cards06B);
  Settings s = AtWindowSize(1);
  s.CardSet = 32;
  EXPECT_FALSE(LoadCardFaces(s, pictures, Sources()));
  EXPECT_EQ(s.CardSet, 0);
  ASSERT_FALSE(notices.isEmpty());
  EXPECT_EQ(notices[0], "Can`t find the picture Pi5ABel (ZelCards06B.dll)");
  // After the fallback every face must still hold a picture.
  for (const QImage& face : pictures.faces) EXPECT_FALSE(face.isNull());
}

// Index of a card in the holders (AllCardCodes order: rank by rank, suits inside a rank).
constexpr std::size_t FaceIndex(int rank, int suit) { return std::size_t(rank * 4 + suit); }

// The mean colour of the inked pixels (opaque and well darker than the card's ground).
QColor InkOf(const QImage& image) {
  double r = 0, g = 0, b = 0;
  int n = 0;
  // Converting first makes pixel() return ARGB values whatever format the face was loaded in.
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y)
    for (int x = 0; x < argb.width(); ++x) {
      const QRgb c = argb.pixel(x, y);
      // Pixels with alpha below 200 or lightness above 150 count as ground, not ink.
      if (qAlpha(c) < 200 || QColor(c).lightness() > 150) continue;
      r += qRed(c), g += qGreen(c), b += qBlue(c), ++n;
    }
  // No inked pixel gives an invalid QColor, which the callers assert against.
  return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

TEST_F(PackageLoading, EveryCardSetNumberShowsItsOwnPictures) {
  for (Package p : {Package::Cards06A, Package::Cards06B, Package::Cards06C}) folders.Link(p);
  // The sets no free deck covers are drawn by our own generator; the king is never borrowed.
  struct OwnSet {
    int set;
    Package package;
    const char* king;
  };
  // Each set drawn here must have a king, its vector version and a 146x198 big picture in the
  // package named.
  const OwnSet own[] = {
      {18, Package::Cards06A, "Ch4KLon"}, {19, Package::Cards06A, "Ch4KCl2"}, {20, Package::Cards06A, "Ch4KHea"},
      {22, Package::Cards06A, "Ch4KRhi"}, {23, Package::Cards06A, "Ch4KMe2"}, {24, Package::Cards06A, "Ch4KDoo"},
      {25, Package::Cards06A, "Ch4KBoy"}, {26, Package::Cards06A, "Ch4KEpi"}, {27, Package::Cards06A, "Ch4KUSR"},
      {40, Package::Cards06C, "Ch4KFra"}, {45, Package::Cards06C, "Ch4KChi"},
  };
  for (const OwnSet& o : own) {
    const PackageReader reader(o.package, folders.ProgramDir());
    EXPECT_TRUE(reader.Has(o.king)) << o.set;
    EXPECT_TRUE(reader.Has(QString(o.king) + kVectorPictureSuffix)) << o.set;
    EXPECT_EQ(reader.Picture(QString(o.king) + "B").size(), QSize(146, 198)) << o.set;
  }
  // The key is the raw pixel bytes of the king of clubs (rank 4, suit 2), so identical pictures
  // share a key.
  QMultiHash<QByteArray, int> kings;  // the king of clubs of every set, by its pixels
  for (int set = 0; set < kCardSets; ++set) {
    Settings s = AtWindowSize(1);
    s.CardSet = std::uint8_t(set);
    EXPECT_TRUE(LoadCardFaces(s, pictures, Sources())) << set;
    EXPECT_EQ(s.CardSet, set);
    for (const QImage& face : pictures.faces) EXPECT_EQ(face.size(), QSize(69, 94)) << set;
    // Converting to one format makes equal pictures have equal bytes.
    const QImage king = pictures.faces[FaceIndex(4, 2)].convertToFormat(QImage::Format_ARGB32);
    kings.insert(QByteArray(reinterpret_cast<const char*>(king.constBits()), king.sizeInBytes()), set);
  }
  // Our designs differ from every other set and from each other.
  for (const OwnSet& o : own) {
    for (auto it = kings.cbegin(); it != kings.cend(); ++it) {
      if (it.value() != o.set) continue;
      // count(key) counts every set with an identical king, so 1 means no other set shares it.
      EXPECT_EQ(kings.count(it.key()), 1) << "set " << o.set << " shares its king";
    }
  }
  EXPECT_TRUE(notices.isEmpty()) << notices.join(" | ").toStdString();
}

// Set 18 at size 5; the four aces (rank 5) are measured.
TEST_F(PackageLoading, FourColourDeckHasFourSuitColours) {
  folders.Link(Package::Cards06A);
  Settings s = AtWindowSize(5);
  s.CardSet = 18;
  ASSERT_TRUE(LoadCardFaces(s, pictures, Sources()));
  std::array<QColor, 4> ink;
  for (int suit = 0; suit < 4; ++suit) {
    ink[std::size_t(suit)] = InkOf(pictures.faces[FaceIndex(5, suit)]);  // the aces
    ASSERT_TRUE(ink[std::size_t(suit)].isValid()) << suit;
  }
  // Thresholds on the mean ink: red well above blue, blue above red, green above red, and a dark
  // spade.
  EXPECT_GT(ink[0].red(), ink[0].blue() + 60);    // hearts red
  EXPECT_GT(ink[1].blue(), ink[1].red() + 60);    // diamonds blue
  EXPECT_GT(ink[2].green(), ink[2].red() + 40);   // clubs green
  EXPECT_LT(ink[3].lightness(), 80);              // spades black
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) {
      const QColor x = ink[std::size_t(a)], y = ink[std::size_t(b)];
      // The sum of channel differences must exceed 90 for every pair of suits, so no two suits
      // look alike.
      const int distance = std::abs(x.red() - y.red()) + std::abs(x.green() - y.green()) + std::abs(x.blue() - y.blue());
      EXPECT_GT(distance, 90) << a << " and " << b;
    }
  // The suit signs follow the faces.
  EXPECT_GT(InkOf(pictures.suitSignsBig[1]).blue(), InkOf(pictures.suitSignsBig[1]).red());
}

// Sizes by window size: 1 gives 760x500, 3 gives 990x650, 4 gives 1290x850 and 5 gives 1520x1000;
// own resources are never asked because the package supplies every background.
TEST_F(PackageLoading, Backgrounds) {
  folders.Link(Package::BackG03);
  struct Case {
    int set, colour, windowSize;
    QSize size;
  };
  const Case cases[] = {{1, 6, 1, {760, 500}}, {1, 6, 3, {990, 650}}, {10, 4, 5, {1520, 1000}},
                        {2, 3, 4, {1290, 850}}};
  for (const Case& c : cases) {
    Settings s = AtWindowSize(c.windowSize);
    s.BackgroundSet = c.set;
    s.BackgroundColour = c.colour;
    QImage background;
    EXPECT_TRUE(LoadBackground(s, false, background, Sources()));
    EXPECT_EQ(background.size(), c.size);
  }
  EXPECT_TRUE(notices.isEmpty());
  EXPECT_TRUE(own.asked.isEmpty());
}

// Set 2 with colour 0 comes from own resources: "FonGB" is 1520x1000 there, yet the result is
// 990x650 at size 3.
TEST_F(PackageLoading, BuiltInBackgroundNeedsNoPackage) {
  Settings s = AtWindowSize(3);
  s.BackgroundSet = 2;
  s.BackgroundColour = 0;
  QImage background;
  EXPECT_TRUE(LoadBackground(s, false, background, Sources()));
  EXPECT_TRUE(notices.isEmpty());
  EXPECT_EQ(own.asked, QStringList{"FonGB"});
  EXPECT_EQ(background.size(), QSize(990, 650));
}

// On failure the settings fall back to set 2, colour 0, and the own picture "FonG" at 760x500 is
// used for size 1.
TEST_F(PackageLoading, MissingBackgroundPackage) {
  Settings s = AtWindowSize(1);
  s.BackgroundSet = 1;
  s.BackgroundColour = 6;
  QImage background;
  EXPECT_FALSE(LoadBackground(s, false, background, Sources()));
  EXPECT_EQ(notices, QStringList{"Can`t find the file ZelBackG03.dll"});
  EXPECT_EQ(s.BackgroundSet, 2);
  EXPECT_EQ(s.BackgroundColour, 0);
  EXPECT_EQ(own.asked, QStringList{"FonG"});
  EXPECT_EQ(background.size(), QSize(760, 500));
}

// Without CGraph1 the purple design is switched off in all three fields, yet a background is still
// produced; once the package is linked, loading succeeds and the salute becomes available.
TEST_F(PackageLoading, PurpleDesign) {
  Settings s = AtWindowSize(1);
  s.PictureDialogs = true;
  s.MenuDesign = 1;
  s.TableDesign = 1;
  QImage background;
  EXPECT_FALSE(LoadBackground(s, true, background, Sources()));
  EXPECT_EQ(notices, QStringList{"Can`t find the file ZelCGraph1.dll"});
  EXPECT_FALSE(s.PictureDialogs);
  EXPECT_EQ(s.MenuDesign, 0);
  EXPECT_EQ(s.TableDesign, 0);
  EXPECT_FALSE(background.isNull());  // the table background of the settings instead

  notices.clear();
  folders.Link(Package::CGraph1);
  EXPECT_TRUE(LoadBackground(s, true, background, Sources()));
  EXPECT_TRUE(notices.isEmpty());
  EXPECT_TRUE(SaluteAvailable(folders.ProgramDir()));
}

// Without CVoice3 the voice is empty; with it, every card code in each of ten languages must give
// data starting with "RIFF".
TEST_F(PackageLoading, CardVoicesInTenLanguages) {
  EXPECT_TRUE(LoadCardVoice("Ch09", 0, folders.ProgramDir()).isEmpty());
  folders.Link(Package::CVoice3);
  for (int language = 0; language < 10; ++language) {
    for (const std::string& code : AllCardCodes()) {
      const QByteArray wav = LoadCardVoice(QString::fromStdString(code), language, folders.ProgramDir());
      EXPECT_TRUE(wav.startsWith("RIFF")) << code << " " << language;
    }
  }
}

// In an empty program folder every button is enabled and no salute is available; once every
// package is linked, every button is disabled.
TEST_F(PackageLoading, WithAllPackagesEveryButtonIsDisabled) {
  for (Package p : kPackageFiles) EXPECT_TRUE(PackageButtonEnabled(p, folders.ProgramDir()));
  EXPECT_FALSE(SaluteAvailable(folders.ProgramDir()));
  for (Package p : kPackageFiles) folders.Link(p);
  for (Package p : kPackageFiles) EXPECT_FALSE(PackageButtonEnabled(p, folders.ProgramDir()));
}

}  // namespace
}  // namespace belvane
