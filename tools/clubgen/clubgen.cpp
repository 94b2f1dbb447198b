// Build-time generator of the club files installed with the program, Belvane.clb and
// Belvane.net: the fresh club of the program's own club code, which a first start that finds
// no club file also writes.
#include <filesystem>
#include <iostream>
#include <string>

#include "app/club_file.h"
#include "app/file_io.h"

int main(int argc, char** argv) {
  // --keep-existing: a club file already in the folder holds players' games; leave it.
  const bool keep = argc == 3 && std::string(argv[1]) == "--keep-existing";
  if (argc != 2 && !keep) {
    std::cerr << "usage: clubgen [--keep-existing] OUTPUT_FOLDER\n";
    return 2;
  }
  const std::filesystem::path out = argv[argc - 1];
  for (const bool lan : {false, true}) {
    const std::filesystem::path path = out / std::string(belvane::ClubFileName(lan));
    if (const auto fault = belvane::FindClubFault(belvane::FreshClubLines(lan))) {
      std::cerr << "clubgen: " << path.filename().string() << " line " << fault->line << ": " << fault->what << "\n";
      return 1;
    }
    const bool written = keep ? belvane::MakeMissingClubFile(path, lan)
                              : belvane::ReplaceFile(path, belvane::JoinLines(belvane::FreshClubLines(lan)));
    if (!written) {
      std::cerr << "clubgen: cannot write " << path.string() << "\n";
      return 1;
    }
  }
  return 0;
}
