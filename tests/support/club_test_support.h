// Club records for tests, in plain C++ (the file-format tests use no Qt).
#pragma once

#include <string>
#include <utility>

#include "app/club_file.h"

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

}  // namespace belvane::testing
