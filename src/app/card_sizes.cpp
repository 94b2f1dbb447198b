// Package, picture-name and card-size rules; pure functions over the settings' numbers.
#include "app/card_sizes.h"

#include <cmath>

namespace belvane {
namespace {

// Picture-name suffixes are indexed by card set number. Set 0 has an empty suffix, so its names
// are the bare codes.
constexpr std::array<std::string_view, kCardSets> kCardSetSuffixes{
    "",    "Med", "Mod", "Anc", "Bar", "Cel", "Cor", "Cro", "Eng", "Fra", "His", "Nat",
    "Old", "Par", "Roy", "Sha", "Big", "004", "Lon", "Cl2", "Hea", "Sea", "Rhi", "Me2",
    "Doo", "Boy", "Epi", "USR", "Pla", "SkN", "SkT", "SkF", "Bel", "Dia", "Kny", "Pas",
    "Rus", "Sla", "May", "Lub", "Fra", "Mus", "BS1", "BS2", "BS3", "Chi", "BIt", "Cze"};

constexpr std::array<std::string_view, kBackSets> kBackSuffixes{
    "", "Cl1", "Cl2", "Car", "Cro", "Che", "Dia", "Kni", "Ani", "Flo", "Pla", "Oth", "Rus"};

// Base names of the back pictures are indexed by k - 1. Only backs 8 to 11 use all ten; the other
// backs use the first seven (see BackCount).
constexpr std::array<std::string_view, 10> kBackNames{"Ob01Mo", "Ob02Tu", "Ob03We", "Ob04Th",
                                                      "Ob05Fr", "Ob06Su", "Ob07Su", "Ob08XX",
                                                      "Ob09XX", "Ob10XX"};

constexpr std::array<std::string_view, kBackgroundColours> kColourCodes{"Gr", "Re", "Or", "Ye",
                                                                        "B1", "B2", "Fi"};

// Sets that show the nines and tens, or the aces, of another set (by that set's number).
struct Borrowing {
  int set;
  int pipsFrom;
  int acesFrom;
};
// These are the set numbers whose suffixes in kCardSetSuffixes are "Mod", "Sea", "Rhi" and "Big".
constexpr int kMod = 2, kSea = 21, kRhi = 22, kBig = 16;
// An entry whose acesFrom is its own set, as for sets 6, 25 and 27, keeps its own aces and borrows
// only the nines and tens.
constexpr std::array<Borrowing, 8> kBorrowings{{{6, kMod, 6},
                                                {7, kMod, kMod},
                                                {10, kMod, kMod},
                                                {13, kMod, kMod},
                                                {19, kSea, kSea},
                                                {20, kSea, kSea},
                                                {25, kRhi, 25},
                                                {27, kBig, 27}}};
constexpr int kSuitSignLender11 = kMod;

bool ValidSet(int cardSet) { return cardSet >= 0 && cardSet < kCardSets; }
// An out-of-range back is read as back 0.
int ValidBack(int deckBack) { return deckBack >= 0 && deckBack < kBackSets ? deckBack : 0; }

}  // namespace

std::string_view PackageFileName(Package p) {
  switch (p) {
    case Package::OwnResources: return "";
    case Package::Cards06A: return "ZelCards06A.dll";
    case Package::Cards06B: return "ZelCards06B.dll";
    case Package::Cards06C: return "ZelCards06C.dll";
    case Package::BackG03: return "ZelBackG03.dll";
    case Package::CGraph1: return "ZelCGraph1.dll";
    case Package::Calendar01: return "ZelCalendar01.dll";
    case Package::Radio02: return "ZelRadio02.dll";
    case Package::CVoice3: return "ZelCVoice3.dll";
  }
  // Reached only for a value outside the listed enumerators. OwnResources has no file either.
  return "";
}

std::array<std::string, 24> AllCardCodes() {
  std::array<std::string, 24> codes;
  std::size_t i = 0;
  for (std::string_view rank : kRankPictureParts) {
    // Codes run rank by rank, with every suit inside each rank, so neighbouring codes share a
    // rank.
    for (std::string_view suit : kSuitPicturePrefixes) codes[i++] = std::string(suit) + std::string(rank);
  }
  return codes;
}

bool IsWideFaced(int cardSet) {
  // Sets below 28, plus sets 40 and 45, have wide faces.
  if (!ValidSet(cardSet)) return true;  // such a set is shown as set 0
  return cardSet < 28 || cardSet == 40 || cardSet == 45;
}

Package FacePackage(int cardSet) {
  if (cardSet >= 1 && cardSet <= 31) return Package::Cards06A;
  if (cardSet >= 32 && cardSet <= 39) return Package::Cards06B;
  if (cardSet >= 40 && cardSet <= 47) return Package::Cards06C;
  // Set 0 and any number outside 1..47 use the built-in pictures.
  return Package::OwnResources;
}

std::string_view CardSetSuffix(int cardSet) {
  return ValidSet(cardSet) ? kCardSetSuffixes[static_cast<std::size_t>(cardSet)] : "";
}

bool UsesBigPictures(double scale) { return scale >= kBigPictureScale; }

CardDimensions CardDimensionsFor(double scale, bool wideFaces) {
  // Below the big-picture scale, the small 71 by 96 pictures are used unscaled. From scale 2.0 up,
  // the size is fixed at 198 high.
  if (!UsesBigPictures(scale)) return {71, 96, false};
  if (scale >= 2.0) return {wideFaces ? 146 : 126, 198, true};
  const double width = wideFaces ? 71.0 : 61.0;
  // Between those limits, both sides scale and round: at scale 1.5 a wide face is lround(106.5) =
  // 107 wide by 144 high.
  return {static_cast<int>(std::lround(width * scale)), static_cast<int>(std::lround(96.0 * scale)),
          true};
}

int CardFaceOwner(std::string_view cardCode, int cardSet) {
  // An invalid set falls back to set 0, and a code that is not four characters keeps its own set.
  // Characters 2 and 3 hold the rank, so a code ending in "10" in set 19 draws on set 21 and its
  // suffix "Sea".
  if (!ValidSet(cardSet) || cardCode.size() != 4) return ValidSet(cardSet) ? cardSet : 0;
  const std::string_view rank = cardCode.substr(2);
  for (const Borrowing& b : kBorrowings) {
    if (b.set != cardSet) continue;
    if (rank == "09" || rank == "10") return b.pipsFrom;
    if (rank == "5A") return b.acesFrom;
  }
  return cardSet;
}

std::string CardFacePictureName(std::string_view cardCode, int cardSet, bool big) {
  std::string name(cardCode);
  name += CardSetSuffix(CardFaceOwner(cardCode, cardSet));
  if (big) name += 'B';
  return name;
}

int SuitSignOwner(int cardSet) {
  if (!ValidSet(cardSet)) return 0;
  // Set 11 shows the suit signs of set 2; every other valid set shows its own.
  return cardSet == 11 ? kSuitSignLender11 : cardSet;
}

std::string SuitSignPictureName(int suitIndex, int cardSet, bool big) {
  if (suitIndex < 0 || suitIndex > 3) return {};
  std::string name(kSuitSignNames[static_cast<std::size_t>(suitIndex)]);
  name += CardSetSuffix(SuitSignOwner(cardSet));
  if (big) name += 'B';
  return name;
}

std::string_view BackSetSuffix(int deckBack) { return kBackSuffixes[static_cast<std::size_t>(ValidBack(deckBack))]; }

int BackCount(int deckBack) {
  const int b = ValidBack(deckBack);
  // The bound on k in BackPictureName comes from this count.
  return b >= 8 && b <= 11 ? 10 : 7;
}

std::string_view BackSizeSuffix(bool big, bool wideFaces) {
  if (!big) return "";
  // Big pictures take "B" for wide faces and "U" for narrow ones; small pictures take no size
  // suffix.
  return wideFaces ? "B" : "U";
}

std::string BackPictureName(int deckBack, int k, bool big, bool wideFaces) {
  if (k < 1 || k > BackCount(deckBack)) return {};
  std::string name(kBackNames[static_cast<std::size_t>(k - 1)]);
  name += BackSetSuffix(deckBack);
  name += BackSizeSuffix(big, wideFaces);
  return name;
}

Package BackPackage(int deckBack, bool big, bool wideFaces) {
  // Pictures of every non-zero back are in Cards06B. For back 0, only its big narrow pictures are
  // there.
  if (ValidBack(deckBack) != 0) return Package::Cards06B;
  return big && !wideFaces ? Package::Cards06B : Package::OwnResources;
}

std::string_view BackgroundColourCode(int colour) {
  return colour >= 0 && colour < kBackgroundColours ? kColourCodes[static_cast<std::size_t>(colour)] : "";
}

bool BackgroundIsBuiltIn(int backgroundSet, int colour) { return backgroundSet == 2 && colour == 0; }

std::string BackgroundPictureName(int backgroundSet, int colour, int windowSize) {
  // Window size 1 takes no suffix, and any other size takes "B". The built-in picture is checked
  // before the range test, so it needs no colour code.
  const std::string_view size = windowSize == 1 ? "" : "B";
  if (BackgroundIsBuiltIn(backgroundSet, colour)) return "FonG" + std::string(size);
  if (backgroundSet < 1 || backgroundSet > kBackgroundSets || BackgroundColourCode(colour).empty()) return {};
  std::string name = "Fon";
  if (backgroundSet < 10) name += '0';
  // The set number is padded to two digits: set 3, colour 1 in a window of size 2 gives
  // "Fon03ReB".
  name += std::to_string(backgroundSet);
  name += BackgroundColourCode(colour);
  name += size;
  return name;
}

std::string CardVoiceName(std::string_view cardCode, std::string_view voiceCode) {
  return std::string(cardCode) + "Voice" + std::string(voiceCode);
}

}  // namespace belvane
