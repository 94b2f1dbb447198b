// Picture packages as data: which file holds which card set, back set and background, the
// names of every picture a setting selects (with the sets that borrow pictures of others),
// and the card size that follows from the window scale and the width of the faces.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/cards.h"

namespace belvane {

enum class Package {
  OwnResources,  // built into the program
  Cards06A,
  Cards06B,
  Cards06C,
  BackG03,
  CGraph1,
  Calendar01,
  Radio02,
  CVoice3,
};

inline constexpr std::array<Package, 8> kPackageFiles{
    Package::Cards06A, Package::Cards06B,   Package::Cards06C, Package::BackG03,
    Package::CGraph1,  Package::Calendar01, Package::Radio02,  Package::CVoice3};

// "ZelCards06A.dll" and so on; empty for OwnResources.
std::string_view PackageFileName(Package p);

inline constexpr int kCardSets = 48;      // CardSet 0..47
inline constexpr int kBackSets = 13;      // DeckBack 0..12
inline constexpr int kBackgroundSets = 10;  // BackgroundSet 1..10
inline constexpr int kBackgroundColours = 7;  // BackgroundColour 0..6

// The 24 picture codes "Ch09" .. "Pi5A" (suits hearts, diamonds, clubs, spades; ranks nine,
// ten, jack, queen, king, ace) and the four suit-sign names.
inline constexpr std::array<std::string_view, 4> kSuitPicturePrefixes{
    kSuitTable[0].picturePrefix, kSuitTable[1].picturePrefix, kSuitTable[2].picturePrefix,
    kSuitTable[3].picturePrefix};
inline constexpr std::array<std::string_view, 6> kRankPictureParts{
    kRankTable[1].picturePart, kRankTable[5].picturePart, kRankTable[2].picturePart,
    kRankTable[3].picturePart, kRankTable[4].picturePart, kRankTable[6].picturePart};
inline constexpr std::array<std::string_view, 4> kSuitSignNames{"Cher", "Bubi", "Kres", "Piki"};
std::array<std::string, 24> AllCardCodes();

// Card sets 1-27, 40 and 45 (and the built-in set 0) have wide faces; all others narrow.
bool IsWideFaced(int cardSet);

// Where the faces of a set live; sets outside 0..47 count as 0.
Package FacePackage(int cardSet);

// "Med" for set 1 and so on; "" for set 0 and for sets outside 0..47.
std::string_view CardSetSuffix(int cardSet);

// Scale from which the big pictures are used.
inline constexpr double kBigPictureScale = 1.3;
bool UsesBigPictures(double scale);

struct CardDimensions {
  int width = 71;
  int height = 96;
  bool bigPictures = false;  // big pictures ("B" names) rather than the 69 x 94 normal ones
};
CardDimensions CardDimensionsFor(double scale, bool wideFaces);

// The face of `cardCode` ("Ch09") in `cardSet`, with the borrowed nines, tens and aces:
// "Ch09Mod" for set 7, "Ch4KCroB" for set 7 at big size, "Ch09" for set 0.
std::string CardFacePictureName(std::string_view cardCode, int cardSet, bool big);
// The set whose pictures a card of `cardSet` shows (the lender for borrowed cards).
int CardFaceOwner(std::string_view cardCode, int cardSet);

// A face drawn by our own code also comes as SVG, under its picture name + this suffix
// ("Ch09LonSvg"), so that it can be rendered at any size.
inline constexpr char kVectorPictureSuffix[] = "Svg";

// "Cher" + the suit-sign suffix of the set (set 11 uses "Mod"), with "B" when big.
std::string SuitSignPictureName(int suitIndex, int cardSet, bool big);
int SuitSignOwner(int cardSet);

// Back sets: 0 built in, 1..12 in ZelCards06B.dll.
std::string_view BackSetSuffix(int deckBack);
// Seven backs (Monday to Sunday), ten for back sets 8 to 11.
int BackCount(int deckBack);
// The size suffix of backs: "" at normal size, "B" at big size for wide faces, "U" for narrow.
std::string_view BackSizeSuffix(bool big, bool wideFaces);
// Back k (1-based) of the set: "Ob01Mo", "Ob03WeCarB", "Ob09XXAniU".
std::string BackPictureName(int deckBack, int k, bool big, bool wideFaces);
// The package the backs come from: the built-in classic backs except at big size for
// narrow faces, which ZelCards06B.dll holds.
Package BackPackage(int deckBack, bool big, bool wideFaces);

// Backgrounds: "Fon" + two-digit set + colour code + ("B" unless window size 1); set 2 in
// colour 0 is the built-in "FonG" / "FonGB".
std::string_view BackgroundColourCode(int colour);
bool BackgroundIsBuiltIn(int backgroundSet, int colour);
std::string BackgroundPictureName(int backgroundSet, int colour, int windowSize);

// The spoken name of a card: picture code + "Voice" + voice code ("Ch09VoiceEng").
std::string CardVoiceName(std::string_view cardCode, std::string_view voiceCode);

}  // namespace belvane
