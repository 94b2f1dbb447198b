// Where the program keeps its files (settings, club files, history): an explicit folder,
// the build tree's executable folder, or a per-user folder seeded from the installed data.
#pragma once

#include <QString>
#include <QStringList>

namespace belvane {

inline constexpr char kProgramDirOption[] = "--program-dir";

// Picks the program folder for a run and remembers it for ProgramDir():
// 1. "--program-dir DIR" or "--program-dir=DIR" in args;
// 2. the executable's folder when it holds Belvane.clb and Belvane.net (a build tree);
// 3. the per-user folder (XDG data home)/belvane, created on first use and seeded with the
//    club files and the radio's station list of the installed data folder that it does not
//    have yet.
// The result ends in "/". An empty result means no usable folder could be made. A club file
// that the folder still lacks is made fresh by the main window's start.
QString ResolveProgramDir(const QStringList& args);

// The same choice with the executable's folder, the installed data folder and the per-user
// data home given (for tests).
QString ResolveProgramDirFrom(const QStringList& args, const QString& exeDir,
                              const QString& installedDataDir, const QString& dataHome);

// The folder chosen by ResolveProgramDir (or set by SetProgramDir), ending in "/".
QString ProgramDir();
void SetProgramDir(const QString& dir);

// Another program of the game (belvane-club): the one beside the executable, else the one on
// PATH; empty when there is neither.
QString FindCompanionProgram(const QString& name);

// The installed read-only data folder (share/belvane beside the executable's bin folder),
// or an empty string when there is none.
QString InstalledDataDir();

}  // namespace belvane
