// The executable's checks for troubleshooting and for the build's own checks:
// `belvane --check-packages` and `belvane --self-check`.
#pragma once

#include <QString>

namespace belvane {

inline constexpr char kCheckPackagesOption[] = "--check-packages";
inline constexpr char kSelfCheckOption[] = "--self-check";

// Says where each package was found and whether a card set of the first package loads.
// 0 when all are there and it loads, else 1.
int CheckPackages(const QString& programDir);

// Starts the game on `programDir` as a player does, up to the main menu, and closes it again
// (the settings are saved as at any close). Prints the program folder, the club files, what
// the menu shows, the packages, the help, the radio's station list and the program a local
// club is started from. 0 when the menu was
// reached without a message and everything was found, else 1.
int SelfCheck(const QString& programDir);

}  // namespace belvane
