// Build-time generator of the club files installed with the program, Belvane.clb and
// Belvane.net, with their checksums computed by the program's own club code.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/club_file.h"
#include "app/file_io.h"

namespace {

using belvane::ClubLines;
using belvane::ClubRecord;

// A new club: members who have not played yet and a top ten with no entries.
ClubLines Club(const std::vector<const char*>& members) {
  ClubLines lines;
  for (const char* name : members) {
    ClubRecord r;
    r.name = name;
    r.rating = 0.0;
    r.gamesPlayed = 0;
    r.score = 0;
    r.passwordField = belvane::EncodePassword("");
    lines.push_back(belvane::FormatRecordLine(r));
  }
  while (lines.size() < static_cast<std::size_t>(belvane::kClubRecords)) lines.push_back(belvane::EmptyRecordLine());
  for (int n = 0; n < belvane::kTopTenLines; ++n) lines.push_back(std::string(20, ' ') + std::string(6, '#'));
  lines.push_back(std::string(1, belvane::kGameCodeChar) + "}" + std::string(26, '#'));
  // Installation data: English start, label "bel" in columns 7-9.
  lines.push_back("0#####bel#" + std::string(18, '0'));
  belvane::StoreClubSums(lines);
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  // --keep-existing: a club file already in the folder holds players' games; leave it.
  const bool keep = argc == 3 && std::string(argv[1]) == "--keep-existing";
  if (argc != 2 && !keep) {
    std::cerr << "usage: clubgen [--keep-existing] OUTPUT_FOLDER\n";
    return 2;
  }
  const std::filesystem::path out = argv[argc - 1];
  const ClubLines local = Club({"Aurelian", "Mirela", "Bogdan", "Svetlana", "Radomir"});
  const ClubLines lan = Club({"Dobrava", "Kazimir", "Ljuba", "Stanko", "Vesna"});
  for (const auto& [name, lines] : {std::pair{belvane::kClubFileName, local}, {belvane::kLanClubFileName, lan}}) {
    if (const auto fault = belvane::FindClubFault(lines)) {
      std::cerr << "clubgen: " << name << " line " << fault->line << ": " << fault->what << "\n";
      return 1;
    }
    std::error_code ec;
    if (keep && std::filesystem::exists(out / name, ec)) continue;
    if (!belvane::ReplaceFile(out / name, belvane::JoinLines(lines))) {
      std::cerr << "clubgen: cannot write " << (out / name).string() << "\n";
      return 1;
    }
  }
  return 0;
}
