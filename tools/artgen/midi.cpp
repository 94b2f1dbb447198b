// The menu tune "MidiSong" written as a Standard MIDI File: a public-domain minuet in G major
// (Christian Petzold, early 18th century) for harpsichord over a string bass line.
#include <QFile>
#include <QSaveFile>
#include <cstdint>
#include <string>
#include <vector>

#include "art.h"

namespace artgen {
namespace {

// All note lengths are in these ticks: an eighth note is 240 and a bar of 3/4 is 6 eighths, or
// 1440.
constexpr int kTicksPerQuarter = 480;
constexpr int kEighth = kTicksPerQuarter / 2;
constexpr int kMicrosPerQuarter = 500000;  // 120 beats a minute

// A note is a pitch and a length in eighth notes.
struct Note {
  int pitch;    // MIDI note number
  int eighths;  // length
};

// Note names used below: G4 = 67, one semitone a step.
enum : int { D4 = 62, E4 = 64, Fs4 = 66, G4 = 67, A4 = 69, B4 = 71, C5 = 72, Cs5 = 73, D5 = 74,
             E5 = 76, Fs5 = 78, G5 = 79, A5 = 81, B5 = 83 };

// Each phrase adds up to whole bars. kPhrase1 has 36 eighths (6 bars), each ending has 12 (2 bars)
// and kPhrase2 has 96 (16 bars). Two passes of phrase and ending plus kPhrase2 make 32 bars,
// matching the 32 bass notes.
const std::vector<Note> kPhrase1 = {
    {D5, 2}, {G4, 1}, {A4, 1}, {B4, 1}, {C5, 1}, {D5, 2}, {G4, 2}, {G4, 2},
    {E5, 2}, {C5, 1}, {D5, 1}, {E5, 1}, {Fs5, 1}, {G5, 2}, {G4, 2}, {G4, 2},
    {C5, 2}, {D5, 1}, {C5, 1}, {B4, 1}, {A4, 1}, {B4, 2}, {C5, 1}, {B4, 1}, {A4, 1}, {G4, 1}};
const std::vector<Note> kEnding1 = {{Fs4, 2}, {G4, 1}, {A4, 1}, {B4, 1}, {G4, 1}, {A4, 6}};
const std::vector<Note> kEnding2 = {{A4, 2}, {B4, 1}, {A4, 1}, {G4, 1}, {Fs4, 1}, {G4, 6}};
const std::vector<Note> kPhrase2 = {
    {B5, 2}, {G5, 1}, {A5, 1}, {B5, 1}, {G5, 1}, {A5, 2}, {D5, 1}, {E5, 1}, {Fs5, 1}, {D5, 1},
    {G5, 2}, {E5, 1}, {Fs5, 1}, {G5, 1}, {D5, 1}, {Cs5, 2}, {B4, 1}, {Cs5, 1}, {A4, 2},
    {A4, 1}, {B4, 1}, {Cs5, 1}, {D5, 1}, {E5, 1}, {Fs5, 1}, {G5, 2}, {Fs5, 2}, {E5, 2},
    {Fs5, 2}, {A4, 2}, {Cs5, 2}, {D5, 6},
    {D5, 2}, {G4, 1}, {Fs4, 1}, {G4, 2}, {E5, 2}, {G4, 1}, {Fs4, 1}, {G4, 2},
    {D5, 2}, {C5, 2}, {B4, 2}, {A4, 1}, {G4, 1}, {Fs4, 1}, {G4, 1}, {A4, 2},
    {D4, 1}, {E4, 1}, {Fs4, 1}, {G4, 1}, {A4, 1}, {B4, 1}, {C5, 2}, {B4, 2}, {A4, 2},
    {B4, 1}, {D5, 1}, {G4, 2}, {Fs4, 2}, {G4, 6}};

// One bass note per bar (a dotted half).
const std::vector<int> kBass = {55, 59, 60, 59, 57, 55, 50, 54, 55, 59, 60, 59, 57, 55, 50, 43,
                                55, 54, 52, 57, 57, 55, 57, 50, 59, 60, 59, 54, 50, 57, 50, 43};

class Track {
 public:
  // Writes a MIDI variable-length number, most significant group first, with the high bit set on
  // every byte except the last. For example, 480 is 3 × 128 + 96, which gives the bytes 0x83 0x60.
  void Delta(uint32_t ticks) {
    uint8_t buf[5];
    int n = 0;
    buf[n++] = ticks & 0x7f;
    while (ticks >>= 7) buf[n++] = 0x80 | (ticks & 0x7f);
    while (n > 0) bytes_.push_back(static_cast<char>(buf[--n]));
  }
  void Event(uint32_t delta, std::initializer_list<int> data) {
    Delta(delta);
    for (int b : data) bytes_.push_back(static_cast<char>(b));
  }
  // Writes a meta event: 0xFF, its type, its data length as a variable-length number, then the
  // data.
  void Meta(uint32_t delta, int type, const std::string& data) {
    Delta(delta);
    bytes_.push_back(static_cast<char>(0xff));
    bytes_.push_back(static_cast<char>(type));
    Delta(static_cast<uint32_t>(data.size()));
    bytes_ += data;
  }
  // Notes sound for 7/8 of their length for a light, detached touch.
  void Notes(int channel, const std::vector<Note>& notes, int velocity, uint32_t& pending) {
    for (const Note& n : notes) {
      const int length = n.eighths * kEighth;
      const int sounding = length * 7 / 8;
      Event(pending, {0x90 | channel, n.pitch, velocity});
      Event(static_cast<uint32_t>(sounding), {0x80 | channel, n.pitch, 0});
      pending = static_cast<uint32_t>(length - sounding);
    }
  }
  // Wraps the bytes in an MTrk chunk with a 4-byte big-endian length.
  std::string Chunk() {
    std::string out = "MTrk";
    const uint32_t size = static_cast<uint32_t>(bytes_.size());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((size >> shift) & 0xff));
    return out + bytes_;
  }

 private:
  std::string bytes_;
};

}  // namespace

bool WriteMidiSong(const QString& path) {
  // The first track holds only a name, the time signature, the tempo and the end of the track.
  Track tempo;
  tempo.Meta(0, 0x03, "Minuet in G");
  // The time signature data are numerator 3, denominator as a power of two (2 means quarter
  // notes), 24 MIDI clocks per click and 8 thirty-second notes per quarter.
  tempo.Meta(0, 0x58, std::string{3, 2, 24, 8});  // 3/4
  // The tempo is 500000 = 0x07A120, written as the three big-endian bytes 0x07, 0xA1 and 0x20.
  tempo.Meta(0, 0x51, std::string{char(kMicrosPerQuarter >> 16), char((kMicrosPerQuarter >> 8) & 0xff),
                                  char(kMicrosPerQuarter & 0xff)});
  // Meta type 0x2F ends the track. Its data are empty, so its length byte is 0.
  tempo.Meta(0, 0x2f, "");

  Track melody;
  melody.Meta(0, 0x03, "Harpsichord");
  melody.Event(0, {0xc0, 6});         // harpsichord
  melody.Event(0, {0xb0, 7, 100});    // channel volume
  melody.Event(0, {0xb0, 91, 50});    // reverb
  // One pending value runs through every call on this track, so the rest after the last note of
  // one phrase delays the first note of the next.
  uint32_t pending = 0;
  for (int pass = 0; pass < 2; ++pass) {
    melody.Notes(0, kPhrase1, 88, pending);
    melody.Notes(0, pass == 0 ? kEnding1 : kEnding2, 88, pending);
  }
  melody.Notes(0, kPhrase2, 88, pending);
  // The final rest is used as the delay before the end of the track, so the track ends after the
  // last note's full length.
  melody.Meta(pending, 0x2f, "");

  Track bass;
  bass.Meta(0, 0x03, "Strings");
  bass.Event(0, {0xc1, 48});          // string ensemble
  bass.Event(0, {0xb1, 7, 70});
  bass.Event(0, {0xb1, 91, 60});
  std::vector<Note> bassNotes;
  // Every bass note lasts a full bar of 6 eighths: 1260 ticks sounding and a 180-tick rest.
  for (int pitch : kBass) bassNotes.push_back({pitch, 6});
  pending = 0;
  bass.Notes(1, bassNotes, 60, pending);
  bass.Meta(pending, 0x2f, "");

  std::string file = "MThd";
  // The header holds a length of 6, format 1 (tracks that play together), 3 tracks, and a division
  // of 480 ticks per quarter written as two bytes.
  file += std::string{0, 0, 0, 6, 0, 1, 0, 3, char(kTicksPerQuarter >> 8), char(kTicksPerQuarter & 0xff)};
  file += tempo.Chunk() + melody.Chunk() + bass.Chunk();

  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.write(file.data(), static_cast<qint64>(file.size()));
  return out.commit();
}

}  // namespace artgen
