// The built-in resources: every name the windows ask for exists, has a usable size, and the
// lookup handles size variants, frames, caching and unknown names.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include "ui/resources/assets.h"

namespace belvane {
namespace {

// Builds the 24 card picture names by joining each of the four suit prefixes with each of the six
// rank suffixes, suit part first, so "Ch" and "09" give "Ch09". The list holds all six ranks of
// one prefix before moving to the next prefix.
QStringList CardNames() {
  QStringList names;
  for (const char* suit : {"Ch", "Bu", "Kr", "Pi"})
    for (const char* rank : {"09", "10", "2J", "3Q", "4K", "5A"}) names << QString(suit) + rank;
  return names;
}

// The 24 card names and the seven "Ob" names must each load at 146 by 198, the largest card size.
// The probe point (73, 99) is the middle of that size.
TEST(Pictures, EveryCardFaceAndBackIsACardAtTheLargestSize) {
  QStringList names = CardNames();
  names << "Ob01Mo" << "Ob02Tu" << "Ob03We" << "Ob04Th" << "Ob05Fr" << "Ob06Su" << "Ob07Su";
  for (const QString& name : names) {
    // SCOPED_TRACE attaches the picture name to every failure in this iteration, so the assertions
    // below need not repeat it.
    SCOPED_TRACE(name.toStdString());
    const QPixmap pixmap = LoadPicture(name);
    // ASSERT ends the test at the first null picture, because the size and pixel checks below mean
    // nothing on a null pixmap.
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.size(), QSize(146, 198));
    // Opaque in the middle: a real face, not an empty canvas.
    const QImage image = pixmap.toImage();
    EXPECT_EQ(qAlpha(image.pixel(73, 99)), 255);
  }
}

TEST(Pictures, NamedPicturesOfTheTableMenuAndDialogsExist) {
  const char* names[] = {
      "FonG", "FonGB", "TabloSm", "TabloBg", "RamkaBBSm", "RamkaBBBg", "RamkaERSm", "RamkaERBg",
      "SPBlue", "SPGreen", "SPRed", "SPYellow", "SPFiolet", "SPBlueB", "SPGreenB", "SPRedB",
      "SPYellowB", "SPFioletB", "Hand_Up", "Cher", "Bubi", "Kres", "Piki", "CherB", "BubiB",
      "KresB", "PikiB", "GMRed", "GMBlue", "GTitle", "GCandle", "GFlame", "GifMenu1", "GifMenu2",
      "PngMenu1", "PngMenu2", "Logo", "GEndBest", "GEndGood", "GEndBads", "GMedal", "GTourOn", "GTourOff"};
  for (const char* name : names) EXPECT_TRUE(HasPicture(name)) << name;
  // Each of the eight language codes is paired with each of three family prefixes, giving 24 names
  // such as "CapEng" and "Net__Cze".
  for (const char* code : {"Eng", "Rus", "Deu", "Fra", "Spa", "Chi", "Ita", "Cze"})
    for (const char* family : {"Cap", "Elite", "Net__"})
      EXPECT_TRUE(HasPicture(QString(family) + code)) << family << code;
  // The arg call pads the place to two digits with '0', so places 1 to 10 ask for "GPlace01"
  // through "GPlace10".
  for (int place = 1; place <= 10; ++place)
    EXPECT_TRUE(HasPicture(QString("GPlace%1").arg(place, 2, 10, QChar('0')))) << place;
}

TEST(Pictures, FixedSizesMatchTheirPlaces) {
  const struct {
    const char* name;
    QSize size;
  } cases[] = {{"FonG", {760, 500}},   {"FonGB", {1520, 1000}}, {"TabloSm", {155, 95}},
               {"TabloBg", {310, 190}}, {"RamkaBBSm", {120, 150}}, {"SPBlue", {160, 22}},
               {"SPBlueB", {320, 44}},  {"Cher", {20, 20}},       {"CherB", {40, 40}},
               {"GCandle", {100, 200}}, {"PngMenu1", {160, 200}}};
  // Each picture is loaded without an asked size, so the size compared is its own stored size.
  for (const auto& c : cases) EXPECT_EQ(LoadPicture(c.name).size(), c.size) << c.name;
}

// A card or back name with a trailing "B" or "U" must exist and must come back at the same 146 by
// 198 as the plain picture.
TEST(Pictures, BigAndNarrowVariantsOfCardsAndBacksReuseTheDrawnPicture) {
  for (const char* name : {"Ch09B", "Pi5AB", "Ob01MoB", "Ob07SuU"}) {
    EXPECT_TRUE(HasPicture(name)) << name;
    EXPECT_EQ(LoadPicture(name).size(), QSize(146, 198)) << name;
  }
  // Only the card and back families have borrowed variants.
  EXPECT_FALSE(HasPicture("GTitleB"));
  // The suffix alone is not enough: the rank part must be one of the six and the back must be one
  // of the seven.
  EXPECT_FALSE(HasPicture("Ch11B"));
  EXPECT_FALSE(HasPicture("Ob08XXB"));
}

TEST(Pictures, UnknownAndMalformedNamesGiveNothing) {
  // Each name here must give no picture, no sized picture and zero frames. The names cover an
  // empty name, an unknown name, and names carrying path separators or parent steps.
  for (const char* name : {"", "NoSuchPicture", "../sounds/WOpenFo", "pictures/Ch09", "Ch09/"}) {
    EXPECT_FALSE(HasPicture(name)) << name;
    EXPECT_TRUE(LoadPicture(name).isNull()) << name;
    EXPECT_TRUE(LoadPicture(name, QSize(71, 96)).isNull()) << name;
    EXPECT_EQ(PictureFrames(name), 0) << name;
  }
}

// A sized load returns exactly the size asked for, whatever the picture's own size is.
TEST(Pictures, ScaledLoadsHaveTheAskedSize) {
  EXPECT_EQ(LoadPicture("Kr3Q", QSize(71, 96)).size(), QSize(71, 96));
  EXPECT_EQ(LoadPicture("Kr3Q", QSize(128, 173)).size(), QSize(128, 173));
  // Repeated loads come from the cache and stay equal.
  EXPECT_EQ(LoadPicture("Kr3Q", QSize(71, 96)).cacheKey(), LoadPicture("Kr3Q", QSize(71, 96)).cacheKey());
  // After the cache is emptied, the same sized load is made again and must still succeed at the
  // asked size.
  ClearPictureCache();
  EXPECT_EQ(LoadPicture("Kr3Q", QSize(71, 96)).size(), QSize(71, 96));
}

// An animation is a strip of equal frames. For each case, frames 0 and frames−1 have the frame
// size, and one past the last index or −1 gives null. "FonG" shows that a still picture counts as
// one frame of its full size.
TEST(Pictures, AnimationsAreStripsOfEqualFrames) {
  const struct {
    const char* name;
    int frames;
    QSize frame;
  } cases[] = {{"GifMenu1", 33, {160, 200}}, {"GifMenu2", 33, {160, 200}}, {"GFlame", 6, {20, 30}},
               {"GEndBest", 20, {200, 160}}, {"GEndBads", 20, {200, 160}}, {"FonG", 1, {760, 500}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // ASSERT here because the last-frame and out-of-range indices below are derived from this
    // count.
    ASSERT_EQ(PictureFrames(c.name), c.frames);
    EXPECT_EQ(LoadFrame(c.name, 0).size(), c.frame);
    EXPECT_EQ(LoadFrame(c.name, c.frames - 1).size(), c.frame);
    EXPECT_TRUE(LoadFrame(c.name, c.frames).isNull());
    EXPECT_TRUE(LoadFrame(c.name, -1).isNull());
  }
  // Frames differ: the animation moves.
  EXPECT_NE(LoadFrame("GifMenu2", 0).toImage(), LoadFrame("GifMenu2", 8).toImage());
}

// A RIFF WAVE file has "RIFF" in bytes 0–3 and "WAVE" in bytes 8–11. Requiring more than 44 bytes,
// the size of the canonical WAVE header, ensures there is some sample data.
TEST(Sounds, EveryNamedSoundIsAShortWave) {
  const char* names[] = {"WOpenFo", "WTasoKo", "WDing_1", "WHodsDo", "WSays20", "WSays40",
                         "WWrongs", "WKoBadX", "WKoGutX", "WKoBads", "WKoGood", "WFiBest",
                         "WFiGood", "WFiBads", "WToMenK", "STimerA", "STimerB"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(HasSound(name));
    const QByteArray wav = LoadSound(name);
    ASSERT_GT(wav.size(), 44);
    EXPECT_TRUE(wav.startsWith("RIFF"));
    EXPECT_EQ(wav.mid(8, 4), "WAVE");
    EXPECT_LT(wav.size(), 400 * 1024);  // a few seconds at most
    EXPECT_TRUE(SoundUrl(name).isValid());
  }
  EXPECT_FALSE(HasSound("WNoSuch"));
  EXPECT_TRUE(LoadSound("WNoSuch").isEmpty());
  EXPECT_TRUE(SoundUrl("WNoSuch").isEmpty());
  // The full list of sound names must have exactly as many entries as the table above, so a sound
  // added to the resources needs adding here too.
  EXPECT_EQ(SoundNames().size(), int(std::size(names)));
}

TEST(Music, MidiSongIsAStandardMidiFileWithItsTracks) {
  const QByteArray midi = LoadMusic("MidiSong");
  ASSERT_GT(midi.size(), 14);
  EXPECT_TRUE(midi.startsWith("MThd"));
  // Header: length 6, format 1, three tracks; every track chunk's length fits the file.
  EXPECT_EQ(midi.mid(4, 4), QByteArray("\0\0\0\6", 4));
  EXPECT_EQ(midi.mid(8, 4), QByteArray("\0\1\0\3", 4));
  // Track chunks start right after the 14-byte header chunk: a 4-byte tag, a 4-byte length and 6
  // bytes of data.
  qsizetype pos = 14;
  int tracks = 0;
  while (pos < midi.size()) {
    ASSERT_LE(pos + 8, midi.size());
    ASSERT_EQ(midi.mid(pos, 4), "MTrk");
    const auto* p = reinterpret_cast<const unsigned char*>(midi.constData() + pos + 4);
    // The chunk length is 32-bit big-endian, so bytes 00 00 01 2C give 300. The first byte is
    // widened to qsizetype before its 24-bit shift.
    const qsizetype length = (qsizetype(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    ASSERT_LE(pos + 8 + length, midi.size());
    // Each track ends with the end-of-track meta event.
    EXPECT_EQ(midi.mid(pos + 8 + length - 3, 3), QByteArray("\xff\x2f\x00", 3));
    // This skips the 8-byte tag and length plus the body. The loop must land exactly on the end of
    // the data, because any leftover shorter than 8 bytes fails the check at the loop's top.
    pos += 8 + length;
    ++tracks;
  }
  EXPECT_EQ(tracks, 3);
  EXPECT_TRUE(LoadMusic("NoSong").isEmpty());
}

}  // namespace
}  // namespace belvane

int main(int argc, char** argv) {
  // The offscreen platform lets these tests run without a display. A QGuiApplication must exist
  // before any QPixmap is created.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
