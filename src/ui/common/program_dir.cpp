// Choice of the program folder: command line, build tree, or the per-user data folder.
#include "ui/common/program_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace belvane {
namespace {

constexpr const char* kClubFiles[] = {"Belvane.clb", "Belvane.net"};
// What a new user folder gets from the installed data folder: the club files and the radio's
// station list (which the radio looks for beside the program's files).
constexpr const char* kSeedFiles[] = {"Belvane.clb", "Belvane.net", "ZelRadio.rad"};

QString g_programDir;

QString WithSlash(const QString& dir) {
  QString d = QDir::cleanPath(QDir(dir).absolutePath());
  return d.endsWith('/') ? d : d + '/';
}

bool HoldsClubFiles(const QString& dir) {
  for (const char* name : kClubFiles) {
    if (!QFileInfo(QDir(dir).filePath(name)).isFile()) return false;
  }
  return true;
}

QString OptionValue(const QStringList& args) {
  const QString option = QString::fromLatin1(kProgramDirOption);
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == option && i + 1 < args.size()) return args[i + 1];
    if (args[i].startsWith(option + '=')) return args[i].mid(option.size() + 1);
  }
  return {};
}

// Copies the installed club files the user folder lacks; the user's own files are never
// replaced. The packages stay where they were installed and are read from there.
void Seed(const QString& userDir, const QString& dataDir) {
  if (dataDir.isEmpty()) return;
  const QDir source(dataDir);
  for (const char* name : kSeedFiles) {
    const QFileInfo file(source.filePath(QString::fromLatin1(name)));
    if (!file.isFile() || !file.isReadable()) continue;
    const QString target = QDir(userDir).filePath(file.fileName());
    if (QFileInfo::exists(target)) continue;
    // Copy under a temporary name first so that an interrupted copy leaves no half file.
    const QString part = target + ".part";
    QFile::remove(part);
    if (QFile::copy(file.absoluteFilePath(), part)) {
      QFile(part).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                 QFileDevice::ReadGroup | QFileDevice::ReadOther);
      if (!QFile::rename(part, target)) QFile::remove(part);
    }
  }
}

}  // namespace

QString InstalledDataDir() {
  const QString dir =
      QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/belvane");
  return HoldsClubFiles(dir) ? dir + '/' : QString();
}

QString ResolveProgramDirFrom(const QStringList& args, const QString& exeDir,
                              const QString& installedDataDir, const QString& dataHome) {
  QString dir = OptionValue(args);
  if (!dir.isEmpty()) {
    if (!QDir().mkpath(dir)) dir.clear();
    else dir = WithSlash(dir);
  } else if (!exeDir.isEmpty() && HoldsClubFiles(exeDir)) {
    dir = WithSlash(exeDir);
  } else if (!dataHome.isEmpty()) {
    const QString user = QDir(dataHome).filePath("belvane");
    if (QDir().mkpath(user)) {
      Seed(user, installedDataDir);
      dir = WithSlash(user);
    }
  }
  g_programDir = dir;
  return dir;
}

QString ResolveProgramDir(const QStringList& args) {
  QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (home.isEmpty()) home = QDir::homePath() + "/.local/share";
  return ResolveProgramDirFrom(args, QCoreApplication::applicationDirPath(), InstalledDataDir(),
                               home);
}

QString ProgramDir() { return g_programDir; }

QString FindCompanionProgram(const QString& name) {
  const QFileInfo beside(QDir(QCoreApplication::applicationDirPath()).filePath(name));
  if (beside.isFile() && beside.isExecutable()) return beside.absoluteFilePath();
  return QStandardPaths::findExecutable(name);
}

void SetProgramDir(const QString& dir) { g_programDir = dir.isEmpty() ? QString() : WithSlash(dir); }

}  // namespace belvane
