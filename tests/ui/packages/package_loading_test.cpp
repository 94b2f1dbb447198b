// Loading card faces, backs, backgrounds and voices from the generated packages, and every
// fallback: a missing package, a package in the parent folder, a package lacking a picture.
#include <QImage>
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
  QStringList asked;
  QImage operator()(const QString& name) {
    asked << name;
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
  PictureSources Sources() {
    return {folders.ProgramDir(), [this](const QString& n) { return own(n); },
            [this](const QString& text) { notices << text; }};
  }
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
  TCardPictures pictures;
};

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
    EXPECT_EQ(pictures.suitSigns[0].size(), QSize(20, 20));
    // The light grey behind a suit sign is transparent.
    EXPECT_EQ(qAlpha(pictures.suitSigns[2].pixel(0, 0)), 0);
    EXPECT_EQ(pictures.backs.size(), 7u);
  }
  EXPECT_TRUE(notices.isEmpty()) << notices.join(" | ").toStdString();
}

TEST_F(PackageLoading, BorrowedPicturesComeFromTheLendingSet) {
  folders.Link(Package::Cards06A);
  Settings s = AtWindowSize(1);
  s.CardSet = 7;  // nines, tens and aces of set 2
  ASSERT_TRUE(LoadCardFaces(s, pictures, Sources()));
  const QImage sevenNine = pictures.faces[0], sevenJack = pictures.faces[8];
  s.CardSet = 2;
  ASSERT_TRUE(LoadCardFaces(s, pictures, Sources()));
  EXPECT_EQ(sevenNine, pictures.faces[0]);
  EXPECT_NE(sevenJack, pictures.faces[8]);
}

TEST_F(PackageLoading, PackageInTheParentFolderIsFound) {
  folders.Link(Package::Cards06C, true);
  Settings s = AtWindowSize(1);
  s.CardSet = 42;
  EXPECT_TRUE(LoadCardFaces(s, pictures, Sources()));
  EXPECT_EQ(s.CardSet, 42);
  EXPECT_FALSE(PackageButtonEnabled(Package::Cards06C, folders.ProgramDir()));
  EXPECT_TRUE(PackageButtonEnabled(Package::Cards06A, folders.ProgramDir()));
}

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
  folders.LinkFile(BELVANE_LACKING_PACKAGE, Package::Cards06B);
  Settings s = AtWindowSize(1);
  s.CardSet = 32;
  EXPECT_FALSE(LoadCardFaces(s, pictures, Sources()));
  EXPECT_EQ(s.CardSet, 0);
  ASSERT_FALSE(notices.isEmpty());
  EXPECT_EQ(notices[0], "Can`t find the picture Pi5ABel (ZelCards06B.dll)");
  for (const QImage& face : pictures.faces) EXPECT_FALSE(face.isNull());
  // A card set left out of its package reads the same way.
  notices.clear();
  folders.Link(Package::Cards06A);
  s.CardSet = 19;
  EXPECT_FALSE(LoadCardFaces(s, pictures, Sources()));
  EXPECT_EQ(s.CardSet, 0);
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0], "Can`t find the picture Ch2JCl2 (ZelCards06A.dll)");  // nines from set 21 exist
}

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

TEST_F(PackageLoading, WithAllPackagesEveryButtonIsDisabled) {
  for (Package p : kPackageFiles) EXPECT_TRUE(PackageButtonEnabled(p, folders.ProgramDir()));
  EXPECT_FALSE(SaluteAvailable(folders.ProgramDir()));
  for (Package p : kPackageFiles) folders.Link(p);
  for (Package p : kPackageFiles) EXPECT_FALSE(PackageButtonEnabled(p, folders.ProgramDir()));
}

}  // namespace
}  // namespace belvane
