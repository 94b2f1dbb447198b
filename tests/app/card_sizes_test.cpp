// Package choice, picture names (with borrowed pictures) and card sizes of every card set at
// every window size.
#include "app/card_sizes.h"

#include <gtest/gtest.h>

#include <string>

namespace belvane {
namespace {

struct FaceCase {
  const char* code;
  int set;
  bool big;
  const char* name;
};

TEST(CardFaceNames, OwnAndBorrowedPictures) {
  // Each case gives a card code, a set index, the big flag and the picture name expected.
  const FaceCase cases[] = {
      {"Ch09", 0, false, "Ch09"},       {"Pi5A", 0, true, "Pi5AB"},
      {"Ch09", 1, false, "Ch09Med"},    {"Kr2J", 16, true, "Kr2JBigB"},
      // Set 6 borrows nines and tens from "Mod" and keeps its own aces.
      {"Ch09", 6, false, "Ch09Mod"},    {"Bu10", 6, true, "Bu10ModB"},
      {"Ch5A", 6, false, "Ch5ACor"},    {"Ch4K", 6, false, "Ch4KCor"},
      // Sets 7, 10 and 13 take nines, tens and aces from "Mod".
      {"Pi10", 7, false, "Pi10Mod"},    {"Pi5A", 10, true, "Pi5AModB"},
      {"Kr3Q", 13, false, "Kr3QPar"},   {"Ch2J", 7, true, "Ch2JCroB"},
      // Sets 19 and 20 from "Sea".
      {"Kr09", 19, false, "Kr09Sea"},   {"Kr5A", 20, false, "Kr5ASea"},
      {"Kr4K", 20, false, "Kr4KHea"},   {"Bu2J", 19, false, "Bu2JCl2"},
      // Set 25: pips from "Rhi", own aces; set 27: pips from "Big", own aces.
      {"Bu09", 25, false, "Bu09Rhi"},   {"Bu5A", 25, false, "Bu5ABoy"},
      {"Pi10", 27, true, "Pi10BigB"},   {"Pi5A", 27, true, "Pi5AUSRB"},
      // The lenders themselves, and sets with no borrowing.
      {"Ch09", 2, false, "Ch09Mod"},    {"Ch09", 21, false, "Ch09Sea"},
      {"Ch09", 11, false, "Ch09Nat"},   {"Ch09", 9, false, "Ch09Fra"},
      {"Ch09", 40, false, "Ch09Fra"},   {"Pi5A", 47, true, "Pi5ACzeB"},
      {"Ch3Q", 31, false, "Ch3QSkF"},   {"Ch3Q", 32, false, "Ch3QBel"},
      {"Ch3Q", 39, false, "Ch3QLub"},   {"Ch3Q", 45, false, "Ch3QChi"},
  };
  for (const FaceCase& c : cases) {
    // The message names code and set so a failing row can be found in the table.
    EXPECT_EQ(CardFacePictureName(c.code, c.set, c.big), c.name) << c.code << " set " << c.set;
  }
}

TEST(CardFaceNames, EveryCodeAndSetGivesADistinctCodeSuffixedName) {
  const auto codes = AllCardCodes();
  // The codes run from Ch09 first to Pi5A last.
  EXPECT_EQ(codes.front(), "Ch09");
  EXPECT_EQ(codes.back(), "Pi5A");
  for (int set = 0; set < kCardSets; ++set) {
    for (const std::string& code : codes) {
      // For every set and code the big name starts with the code and ends in 'B'. Set 0 adds only
      // the 'B' (5 characters); every other set adds a three-letter suffix before it (8
      // characters).
      const std::string name = CardFacePictureName(code, set, true);
      EXPECT_EQ(name.substr(0, 4), code);
      EXPECT_EQ(name.back(), 'B');
      EXPECT_EQ(name.size(), set == 0 ? 5u : 8u) << name;
    }
  }
}

TEST(SuitSignNames, SuffixBigAndSet11) {
  // Suit indexes 0..3 give names and 4 gives an empty string. Set 11 takes the "Mod" suffix, and a
  // big picture adds "B" after it.
  EXPECT_EQ(SuitSignPictureName(0, 0, false), "Cher");
  EXPECT_EQ(SuitSignPictureName(3, 0, true), "PikiB");
  EXPECT_EQ(SuitSignPictureName(1, 3, false), "BubiAnc");
  EXPECT_EQ(SuitSignPictureName(2, 11, false), "KresMod");
  EXPECT_EQ(SuitSignPictureName(2, 11, true), "KresModB");
  EXPECT_EQ(SuitSignPictureName(4, 1, false), "");
}

TEST(FacePackages, BySetRange) {
  struct Case {
    int set;
    Package p;
  };
  // Sets 1..31 come from package A, 32..39 from B and 40..47 from C. Set 0 and anything outside
  // 0..47, including -1, use own resources, which has no file name.
  const Case cases[] = {{0, Package::OwnResources}, {1, Package::Cards06A},  {31, Package::Cards06A},
                        {32, Package::Cards06B},    {39, Package::Cards06B}, {40, Package::Cards06C},
                        {47, Package::Cards06C},    {48, Package::OwnResources}, {-1, Package::OwnResources}};
  for (const Case& c : cases) EXPECT_EQ(FacePackage(c.set), c.p) << c.set;
  EXPECT_EQ(PackageFileName(Package::Cards06B), "ZelCards06B.dll");
  EXPECT_EQ(PackageFileName(Package::CVoice3), "ZelCVoice3.dll");
  EXPECT_EQ(PackageFileName(Package::OwnResources), "");
}

TEST(WideFaces, SetsBelow28And40And45) {
  for (int set = 0; set < kCardSets; ++set) {
    // Wide faces are sets 0..27 plus 40 and 45; every other set is narrow.
    const bool wide = set < 28 || set == 40 || set == 45;
    EXPECT_EQ(IsWideFaced(set), wide) << set;
  }
}

// Window sizes 1, 3, 4, 5 have fixed scales; size 2 takes any scale of the screen.
TEST(CardDimensions, EveryCardSetAtEveryWindowSize) {
  // One window scale with the width and height expected for wide and narrow faces, and whether big
  // pictures are used.
  struct Row {
    double scale;
    int wideW, wideH, narrowW, narrowH;
    bool big;
  };
  // Below 1.3 the cards stay 71 x 96 and small whatever the face. From 1.3 on big pictures are
  // used, and narrow faces are narrower but equally tall. Scales of 2.0 and above are held at 146
  // x 198 wide and 126 x 198 narrow.
  const Row rows[] = {
      {1.0, 71, 96, 71, 96, false},    // size 1
      {1.25, 71, 96, 71, 96, false},   // size 2 on a small screen
      {1.3, 92, 125, 79, 125, true},   // size 3
      {1.536, 109, 147, 94, 147, true},  // size 2 on 1366 x 768
      {1.7, 121, 163, 104, 163, true},   // size 4
      {1.8, 128, 173, 110, 173, true},   // size 2 on 1520 x 900
      {2.0, 146, 198, 126, 198, true},   // size 5
      {2.4, 146, 198, 126, 198, true},   // size 2 on a large screen
  };
  for (const Row& r : rows) {
    for (int set = 0; set < kCardSets; ++set) {
      // Dimensions depend only on scale and wideness, so each set is checked with its own
      // IsWideFaced value.
      const CardDimensions d = CardDimensionsFor(r.scale, IsWideFaced(set));
      const bool wide = IsWideFaced(set);
      EXPECT_EQ(d.width, wide ? r.wideW : r.narrowW) << "scale " << r.scale << " set " << set;
      EXPECT_EQ(d.height, wide ? r.wideH : r.narrowH) << "scale " << r.scale << " set " << set;
      EXPECT_EQ(d.bigPictures, r.big);
    }
  }
}

TEST(BackNames, SuffixesCountsAndSizeSuffix) {
  struct Case {
    int back, k;
    bool big, wide;
    const char* name;
  };
  // Small pictures have no size suffix, big wide ones end in "B" and big narrow ones in "U". An
  // index beyond the set's count, or 0, gives an empty name.
  const Case cases[] = {
      {0, 1, false, true, "Ob01Mo"},      {0, 7, true, true, "Ob07SuB"},
      {0, 1, true, false, "Ob01MoU"},     {1, 2, false, true, "Ob02TuCl1"},
      {3, 3, true, true, "Ob03WeCarB"},   {12, 6, true, false, "Ob06SuRusU"},
      {8, 8, false, true, "Ob08XXAni"},   {11, 10, true, false, "Ob10XXOthU"},
      {7, 8, false, true, ""},            {12, 8, false, true, ""},
      {5, 0, false, true, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BackPictureName(c.back, c.k, c.big, c.wide), c.name) << c.back << "/" << c.k;
  }
  // Sets 8..11 hold ten backs and every other set seven, which is why index 8 gives nothing for
  // sets 7 and 12.
  for (int b = 0; b < kBackSets; ++b) EXPECT_EQ(BackCount(b), b >= 8 && b <= 11 ? 10 : 7) << b;
}

// Back set 0 comes from own resources except in the big narrow form, which comes from Cards06B.
// Sets from 1 on come from Cards06B in both checked forms.
TEST(BackPackages, ClassicBigNarrowBacksComeFromPackageB) {
  EXPECT_EQ(BackPackage(0, false, true), Package::OwnResources);
  EXPECT_EQ(BackPackage(0, true, true), Package::OwnResources);
  EXPECT_EQ(BackPackage(0, false, false), Package::OwnResources);
  EXPECT_EQ(BackPackage(0, true, false), Package::Cards06B);
  for (int b = 1; b < kBackSets; ++b) {
    EXPECT_EQ(BackPackage(b, false, true), Package::Cards06B);
    EXPECT_EQ(BackPackage(b, true, false), Package::Cards06B);
  }
}

TEST(BackgroundNames, SetsColoursAndSizes) {
  struct Case {
    int set, colour, windowSize;
    const char* name;
  };
  // Window size 1 has no "B", while sizes 2, 3 and 5 add it. Sets 0 and 11 and colour 7 give an
  // empty name.
  const Case cases[] = {
      {2, 0, 1, "FonG"},       {2, 0, 3, "FonGB"},     {1, 6, 1, "Fon01Fi"},
      {1, 6, 2, "Fon01FiB"},   {10, 4, 5, "Fon10B1B"}, {2, 1, 1, "Fon02Re"},
      {7, 5, 1, "Fon07B2"},    {0, 0, 1, ""},          {11, 0, 1, ""},
      {3, 7, 1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BackgroundPictureName(c.set, c.colour, c.windowSize), c.name)
        << c.set << "/" << c.colour << "/" << c.windowSize;
  }
  // Of the two checked, set 2 colour 0 is built in and colour 1 is not.
  EXPECT_TRUE(BackgroundIsBuiltIn(2, 0));
  EXPECT_FALSE(BackgroundIsBuiltIn(2, 1));
}

TEST(VoiceNames, CodePlusVoicePlusLanguage) {
  // A voice name is the card code, "Voice" and the language code.
  EXPECT_EQ(CardVoiceName("Ch09", "Eng"), "Ch09VoiceEng");
  EXPECT_EQ(CardVoiceName("Pi5A", "Kor"), "Pi5AVoiceKor");
}

}  // namespace
}  // namespace belvane
