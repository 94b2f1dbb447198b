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

struct Member {
  const char* name;
  double rating;
  int games;
};
struct Top {
  const char* name;
  int score;
};

ClubLines Club(const std::vector<Member>& members, const std::vector<Top>& top) {
  ClubLines lines;
  for (const Member& m : members) {
    ClubRecord r;
    r.name = m.name;
    r.rating = m.rating;
    r.gamesPlayed = m.games;
    r.score = 0;  // every member stands at the start of a series
    r.passwordField = belvane::EncodePassword("");
    lines.push_back(belvane::FormatRecordLine(r));
  }
  while (lines.size() < static_cast<std::size_t>(belvane::kClubRecords)) lines.push_back(belvane::EmptyRecordLine());
  for (const Top& t : top) lines.push_back(belvane::FormatTopTenLine(t.name, t.score));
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
  const ClubLines local = Club({{"Aurelian", 1.52, 60}, {"Mirela", 0.94, 30}, {"Bogdan", 0.41, 90},
                                {"Svetlana", 0.0, 30}, {"Radomir", -0.63, 30}},
                               {{"Aurelian", 9120}, {"Bogdan", 7480}, {"Mirela", 6260}, {"Ilona", 5140},
                                {"Vratislav", 4300}, {"Svetlana", 3380}, {"Teodor", 2540},
                                {"Radomir", 1820}, {"Zlata", 1160}, {"Miroslav", 480}});
  const ClubLines lan = Club({{"Dobrava", 1.21, 30}, {"Kazimir", 0.66, 60}, {"Ljuba", 0.2, 30},
                              {"Stanko", -0.12, 30}, {"Vesna", -0.85, 30}},
                             {{"Kazimir", 8640}, {"Dobrava", 7120}, {"Ljuba", 5980}, {"Branimir", 4860},
                              {"Stanko", 3920}, {"Jarmila", 3050}, {"Vesna", 2270}, {"Ognjen", 1540},
                              {"Milica", 920}, {"Rastko", 360}});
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
