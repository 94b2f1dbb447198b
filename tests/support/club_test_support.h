// Club records for tests, in plain C++ (the file-format tests use no Qt).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/club_file.h"
#include "app/file_io.h"

namespace belvane::testing {

inline ClubRecord Rec(std::string name, double rating, int games, int score, const std::string& password = "") {
  ClubRecord r;
  r.name = std::move(name);
  r.rating = rating;
  r.gamesPlayed = games;
  r.score = score;
  r.passwordField = EncodePassword(password);
  return r;
}

// A valid club file: the given records (the rest empty), a top ten scoring topFirst, topFirst -
// topStep, ... and the sums.
inline void WriteClub(const std::filesystem::path& path, const std::vector<ClubRecord>& records,
                      int topFirst = 3000, int topStep = 300) {
  ClubLines lines;
  for (const ClubRecord& r : records) lines.push_back(FormatRecordLine(r));
  while (lines.size() < 5) lines.push_back(EmptyRecordLine());
  const char* names[10] = {"Vera", "Oleg", "Ivan", "Lena", "Petr", "Nina", "Yuri", "Olga", "Igor", "Zoya"};
  for (int k = 0; k < 10; ++k) lines.push_back(FormatTopTenLine(names[k], topFirst - topStep * k));
  lines.push_back("j}" + std::string(26, '#'));
  lines.push_back("0#####abc#" + std::string(18, '0'));
  StoreClubSums(lines);
  ASSERT_TRUE(ReplaceFile(path, JoinLines(lines)));
}

}  // namespace belvane::testing
