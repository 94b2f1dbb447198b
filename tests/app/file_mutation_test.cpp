// Seeded random damage to valid files: every reader copes, and whatever a reader accepts
// is consistent (an accepted club file has readable records; an accepted history file
// is written back byte for byte).
#include <gtest/gtest.h>

#include <random>

#include "app/club_file.h"
#include "app/file_io.h"
#include "app/history_file.h"
#include "app/settings.h"

namespace belvane {
namespace {

// Each call makes 1 to 4 edits at random positions: overwrite a byte, erase 1 to 3 bytes, insert a
// byte, insert a line break, or cut the string at that position. For example, rng()%4 == 2 gives 3
// edits. On an empty string only the insertions change anything.
std::string Mutate(std::string s, std::mt19937& rng) {
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int e = 0; e < edits; ++e) {
    const std::size_t at = s.empty() ? 0 : rng() % s.size();
    switch (rng() % 5) {
      case 0: if (!s.empty()) s[at] = static_cast<char>(rng() & 0xFF); break;
      case 1: if (!s.empty()) s.erase(at, 1 + rng() % 3); break;
      case 2: s.insert(at, 1, static_cast<char>(rng() & 0xFF)); break;
      case 3: s.insert(at, rng() % 2 ? "\r\n" : "\n"); break;
      default: s.resize(at); break;
    }
  }
  return s;
}

// Five records are built, then ten top-ten lines, then two fixed lines. StoreClubSums then writes
// the checksums, so the result passes the fault check.
ClubLines ValidClub() {
  ClubLines lines;
  for (int n = 0; n < 5; ++n) {
    ClubRecord r;
    r.name = "Player" + std::to_string(n);
    r.rating = 2.0 - n;
    r.gamesPlayed = 10 * n;
    r.score = 100 * n;
    r.passwordField = EncodePassword("pw");
    lines.push_back(FormatRecordLine(r));
  }
  for (int k = 0; k < 10; ++k) lines.push_back(FormatTopTenLine("T" + std::to_string(k), 1000 - 50 * k));
  lines.push_back("j}" + std::string(26, '#'));
  lines.push_back("0#########" + std::string(18, '0'));
  StoreClubSums(lines);
  return lines;
}

TEST(Mutations, ClubReaders) {
  // The fixed seed makes every run the same, and the iteration number is printed with each failure
  // so that it can be found again.
  std::mt19937 rng(20261209);
  const std::string good = JoinLines(ValidClub());
  // The width lambda gives 9 units per byte, which is enough for laying out the table texts.
  auto width = [](std::string_view t) { return static_cast<int>(t.size()) * 9; };
  for (int i = 0; i < 3000; ++i) {
    const ClubLines lines = SplitLines(Mutate(good, rng));
    const bool accepted = !FindClubFault(lines);
    for (int n = 1; n <= 5 && n <= static_cast<int>(lines.size()); ++n) {
      const auto r = ParseRecordLine(lines[static_cast<std::size_t>(n - 1)]);
      if (accepted) {
        EXPECT_TRUE(r.has_value()) << i;
      }
    }
    // These results are ignored. The calls only have to cope with damaged lines.
    TopTen(lines);
    ClubTableTexts(lines, 1 + i % 2, width);
    ClubLines edited = lines;
    // The record removed cycles through 1 to 5, and the insertion flag alternates. If the damaged
    // file was accepted, the edited file with fresh checksums must be accepted too.
    RemoveRecordLines(edited, 1 + i % 5);
    ClubRecord r;
    r.name = "New";
    InsertRecordLines(edited, r, i % 2 == 0);
    StoreClubSums(edited);
    if (accepted) {
      EXPECT_EQ(FindClubFault(edited), std::nullopt) << i;
    }
  }
}

TEST(Mutations, SettingsReader) {
  std::mt19937 rng(7);
  Settings base;
  base.PlayerName = "Игрок";
  const std::string good = FormatSettings(base);
  for (int i = 0; i < 3000; ++i) {
    Settings s;
    const SettingsLoadReport r = ParseSettings(Mutate(good, rng), s);
    // Parsing may stop early, but never past kSettingsLines.
    EXPECT_LE(r.stoppedAtLine, kSettingsLines) << i;
    // Whatever was read is written so that it reads back completely and the same.
    const std::string written = FormatSettings(s);
    Settings again;
    EXPECT_TRUE(ParseSettings(written, again).complete()) << i;
    EXPECT_EQ(FormatSettings(again), written) << i;
  }
}

TEST(Mutations, HistoryReader) {
  std::mt19937 rng(99);
  // Four entries with names and results that differ give the mutations something to damage.
  std::vector<std::string> entries;
  for (int k = 0; k < 4; ++k) {
    HisStr e;
    e.HName = "P" + std::to_string(k);
    e.HRes = 100 * k;
    entries.push_back(FormatHistoryEntry(e, {2026, 1, 2, 3, 4}));
  }
  const std::string good = FormatHistoryFile(entries);
  for (int i = 0; i < 3000; ++i) {
    const std::string bytes = Mutate(good, rng);
    const HistoryCheck c = CheckHistoryBytes(bytes);
    // The result is ignored. HistoryRows only has to cope with damaged lines.
    HistoryRows(SplitLines(bytes));
    if (c.valid) {
      // The comparison goes through SplitLines and JoinLines, so LF endings or a missing final
      // terminator in an accepted file don't count as differences.
      EXPECT_EQ(FormatHistoryFile(c.entryLines), JoinLines(SplitLines(bytes))) << i;
    }
  }
}

}  // namespace
}  // namespace belvane
