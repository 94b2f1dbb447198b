// belvane-files: checks and shows the program's local files (club files, the settings file
// and the history folder) in plain words, naming the check that fails and where.
//
//   belvane-files check|show [club|settings|history] PATH...
//
// PATH may be a club file (.clb, .net), a settings file (.ini), a history file (.hst), a
// history folder, or the program folder (its settings, both club files and History).
// Exit status: 0 all files sound, 1 a file is damaged or missing, 2 usage.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/club_file.h"
#include "app/file_io.h"
#include "app/history_file.h"
#include "app/settings.h"
#include "cli/command_line.h"
#include "engine/cp1251.h"

namespace {

namespace fs = std::filesystem;
using namespace belvane;

enum class Kind { Club, Settings, History, ProgramFolder };

struct Options {
  bool show = false;
};

std::string Rating(double r) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", r);
  return buf;
}

std::string Flag(bool b) { return b ? "on" : "off"; }

// --- club files ---------------------------------------------------------------------

void ShowClub(const ClubLines& lines) {
  std::cout << "  Players:\n";
  // Shows at most kClubRecords player records, fewer if the file has fewer lines; line n of the
  // file holds record n, so record 1 is lines[0].
  for (int n = 1; n <= kClubRecords && n <= static_cast<int>(lines.size()); ++n) {
    const auto r = ParseRecordLine(lines[static_cast<std::size_t>(n - 1)]);
    std::cout << "    " << n << ". ";
    if (!r) {
      std::cout << "(unreadable record)\n";
    } else if (r->empty) {
      std::cout << "(empty)\n";
    } else {
      const auto pw = DecodePassword(r->passwordField);
      // A decoded password made only of spaces counts as no password, as does one that cannot be
      // decoded.
      const bool hasPassword = pw && pw->find_first_not_of(' ') != std::string::npos;
      std::cout << r->name << ": rating " << Rating(r->rating) << ", " << r->gamesPlayed
                << " games played, score of the current series " << r->score << ", "
                << (hasPassword ? "with a password" : "no password") << "\n";
    }
  }
  std::cout << "  Local top ten:\n";
  const auto top = TopTen(lines);
  for (std::size_t k = 0; k < top.size(); ++k) {
    std::cout << "    " << k + 1 << ". ";
    if (top[k].empty) std::cout << "(empty)\n";
    else std::cout << top[k].name << ": " << top[k].score << "\n";
  }
  // The seventeenth line (index 16) carries the installation data; it is shown only when it has at
  // least the ten characters read here, so the substr calls below stay in range.
  if (lines.size() >= 17 && lines[16].size() >= 10) {
    const std::string& tail = lines[16];
    std::cout << "  Installation data: \"" << Cp1251ToUtf8(tail.substr(0, 10)) << "\""
              << (tail[0] == '1' ? " (starts in Russian)" : "") << ", label \""
              << Cp1251ToUtf8(tail.substr(6, 3)) << "\"" << (tail.substr(6, 3) == "idd" ? " (no start report)" : "")
              << "\n";
  }
}

bool CheckClub(const fs::path& path, const Options& o) {
  // An empty optional means the file could not be read at all, which is reported apart from a file
  // that reads but fails a check.
  const auto lines = ReadClubLines(path);
  if (!lines) {
    std::cout << path.string() << ": MISSING or unreadable\n";
    return false;
  }
  const auto fault = FindClubFault(*lines);
  if (fault) {
    // A fault line of 0 means the fault belongs to no single line, so the "line N: " prefix is
    // left out.
    std::cout << path.string() << ": DAMAGED: " << (fault->line ? "line " + std::to_string(fault->line) + ": " : "")
              << fault->what << "\n";
  } else {
    const ClubSums s = ComputeClubSums(*lines);
    char sums[32];
    // Each checksum is printed zero-padded to six digits, so a sum of 42 shows as 000042.
    std::snprintf(sums, sizeof sums, "%06u %06u %06u", s.s1, s.s2, s.s3);
    std::cout << path.string() << ": OK (17 lines, checksums " << sums << ")\n";
    // The writability warning does not change the result: a file that passes every check still
    // returns true.
    if (!ClubFileWritable(path))
      std::cout << "  warning: the program may not write this file (it would warn of incorrect attributes)\n";
  }
  // The listing needs only a sound layout, so show still lists the records of a file whose fault
  // lies elsewhere, though the file still counts as damaged.
  if (o.show && !FindLayoutFault(*lines)) ShowClub(*lines);
  return !fault;
}

// --- settings -------------------------------------------------------------------------

void ShowSettings(const Settings& s) {
  static const char* const kLanguages[] = {"English", "Russian", "German",  "French",   "Spanish",
                                           "Chinese", "Italian", "Czech",   "Japanese", "Korean"};
  auto line = [](const char* name, const std::string& value) { std::cout << "  " << name << ": " << value << "\n"; };
  auto num = [](int v) { return std::to_string(v); };
  // Only values 0 to 9 have a name in kLanguages; a larger value prints as the bare number.
  line("Language", num(s.Language) + (s.Language <= 9 ? std::string(" (") + kLanguages[s.Language] + ")" : ""));
  line("SoundOn", Flag(s.SoundOn));
  line("MusicOn", Flag(s.MusicOn));
  line("GifAnimation", Flag(s.GifAnimation));
  line("FlyCards", Flag(s.FlyCards));
  // Any value other than 2 is shown as score.
  line("ClubColumn", num(s.ClubColumn) + (s.ClubColumn == 2 ? " (rating)" : " (score)"));
  line("LanGame", Flag(s.LanGame));
  line("OwnCursor", Flag(s.OwnCursor));
  line("GameSpeed", num(s.GameSpeed));
  line("WindowSize", num(s.WindowSize));
  line("StartReported", Flag(s.StartReported));
  line("LikeSent", Flag(s.LikeSent));
  line("RadioListFromServer", Flag(s.RadioListFromServer));
  line("CaptionColour", num(s.CaptionColour));
  line("NewButtons", Flag(s.NewButtons));
  line("PictureDialogs", Flag(s.PictureDialogs));
  line("DialogStyle", num(s.DialogStyle));
  line("MenuDesign", num(s.MenuDesign));
  line("TableDesign", num(s.TableDesign));
  line("SaluteButtons", Flag(s.SaluteButtons));
  line("SaluteCards", Flag(s.SaluteCards));
  line("CardSet", num(s.CardSet));
  line("DeckBack", num(s.DeckBack) + (s.DeckBackFixed ? " (always one)" : " (changes between deals)"));
  line("ShortGame", Flag(s.ShortGame));
  line("FontDecor", s.FontDecor + ", " + num(s.ScaleDecor) + " %");
  line("FontSerif", s.FontSerif + ", " + num(s.ScaleSerif) + " %");
  line("FontFixed", s.FontFixed + ", " + num(s.ScaleFixed) + " %");
  line("FontConew", s.FontConew + ", " + num(s.ScaleConew) + " %");
  line("LanAddress", s.LanAddress);
  line("LanPort", s.LanPort);
  line("BackgroundSet", num(s.BackgroundSet) + ", colour " + num(s.BackgroundColour));
  line("PlayerName", s.PlayerName);
  line("RecordsAddress", s.RecordsAddressPlain);
  line("TopTenNick", s.TopTenNick);
  line("CountryCode", s.CountryCode);
  line("City", s.City);
  line("Sex", s.Sex);
  line("StatisticsAddress", s.StatisticsAddressPlain);
  line("SaveGamesAsGif", Flag(s.SaveGamesAsGif));
  line("GifCaptureArea", num(s.GifCaptureArea) + (s.GifCaptureArea == 2 ? " (screen)" : " (main window)"));
  line("GifFrameDelay", num(s.GifFrameDelay) + " ms");
}

bool CheckSettings(const fs::path& path, const Options& o) {
  const auto bytes = ReadWholeFile(path);
  if (!bytes) {
    // A missing settings file fails the check even though the program itself falls back to
    // defaults; a program-folder run reports it without failing.
    std::cout << path.string() << ": MISSING or unreadable (the program starts with the defaults)\n";
    return false;
  }
  Settings s;
  const SettingsLoadReport r = ParseSettings(*bytes, s);
  // Values refused while loading leave notes; the file then prints REFUSED VALUES and counts as
  // failing, even though all 35 lines were applied.
  bool sound = r.complete() && r.notes.empty();
  if (r.complete()) {
    std::cout << path.string() << ": " << (sound ? "OK" : "REFUSED VALUES") << " (all 35 lines applied)\n";
  } else if (r.linesFound < kSettingsLines) {
    std::cout << path.string() << ": DAMAGED: " << r.stopReason << "; every field keeps its default\n";
  } else {
    std::cout << path.string() << ": DAMAGED: line " << r.stoppedAtLine << ": " << r.stopReason
              << "; loading stops here, lines " << r.stoppedAtLine << "-35 keep their defaults\n";
  }
  for (const std::string& n : r.notes) std::cout << "  " << n << "\n";
  if (o.show) ShowSettings(s);
  return sound;
}

// --- history --------------------------------------------------------------------------

bool CheckHistoryFile(const fs::path& path, const Options& o, bool* valid = nullptr) {
  const auto bytes = ReadWholeFile(path);
  HistoryCheck c;
  // When the file cannot be read, c keeps its default-constructed state and only the "unreadable"
  // message is printed.
  if (bytes) c = CheckHistoryBytes(*bytes);
  // The caller's flag is written before anything is printed, so the folder check can learn
  // validity without parsing the output.
  if (valid) *valid = c.valid;
  if (!bytes) std::cout << path.string() << ": unreadable\n";
  else if (!c.valid) std::cout << path.string() << ": DAMAGED: line " << c.faultLine << ": " << c.fault << "\n";
  else std::cout << path.string() << ": OK (" << c.entries << " entries)\n";
  if (o.show && c.valid) {
    std::cout << "  Time  Date       Player                                              Games Result     Rating     Type\n";
    for (const HistoryRow& r : HistoryRows(c.entryLines))
      std::cout << "  " << r.time << " " << r.date << " " << r.player << " " << r.games << "   " << r.result << " "
                << r.rating << " " << r.type << "\n";
  }
  return c.valid;
}

// Temporary files left by a write that was killed; the program removes them when it starts.
void ReportStaleTemps(const fs::path& folder) {
  for (const fs::path& t : StaleTempFiles(folder))
    std::cout << "  left over from an interrupted write (removed at the next start): " << t.string() << "\n";
}

// A missing history folder is not an error: it returns true because no game has been recorded yet.
bool CheckHistoryFolder(const fs::path& folder, const Options& o) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    std::cout << folder.string() << ": no history folder (no game has been recorded)\n";
    return true;
  }
  std::vector<fs::path> files;
  std::vector<fs::path> aside;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    // Only names that begin with kHistoryBase are considered; other files in the folder are
    // ignored.
    if (name.rfind(kHistoryBase, 0) != 0) continue;
    if (e.path().extension() == ".hst") files.push_back(e.path());
    else if (name.find(".hst.damaged") != std::string::npos) aside.push_back(e.path());
  }
  // Sorting makes files print in name order and lets the numbering check below walk them in
  // sequence.
  std::sort(files.begin(), files.end());
  std::sort(aside.begin(), aside.end());
  bool all = true;
  int listed = 0;
  bool stopped = false;
  for (const fs::path& f : files) {
    bool valid = false;
    // The check is called before && so that every file is checked and printed even after an
    // earlier one failed.
    all = CheckHistoryFile(f, o, &valid) && all;
    const int expectNumber = listed + 1;
    // listed counts the unbroken run of valid files whose paths match numbers 1, 2, 3 and so on;
    // files 1, 2 and 4 give 2, and an invalid file 1 gives 0. HistoryFilePath is passed the
    // folder's parent, the program folder.
    if (!stopped && valid && f == HistoryFilePath(folder.parent_path(), expectNumber)) ++listed;
    else stopped = true;
  }
  std::cout << folder.string() << ": " << files.size() << " history files, the history window lists " << listed << "\n";
  for (const fs::path& a : aside) std::cout << "  set aside earlier as damaged: " << a.filename().string() << "\n";
  ReportStaleTemps(folder);
  return all;
}

// --- dispatch -------------------------------------------------------------------------

std::optional<Kind> KindOf(const fs::path& p) {
  std::error_code ec;
  if (fs::is_directory(p, ec)) {
    // A folder that holds a club or settings file is taken as the program folder; any other folder
    // is taken as a history folder.
    if (fs::exists(p / kClubFileName, ec) || fs::exists(p / kSettingsFileName, ec)) return Kind::ProgramFolder;
    return Kind::History;
  }
  const std::string ext = p.extension().string();
  // Extensions are compared exactly as written, so an upper-case extension is unknown unless a
  // kind is named.
  if (ext == ".clb" || ext == ".net") return Kind::Club;
  if (ext == ".ini") return Kind::Settings;
  if (ext == ".hst") return Kind::History;
  return std::nullopt;
}

bool Run(Kind kind, const fs::path& p, const Options& o) {
  std::error_code ec;
  switch (kind) {
    case Kind::Club: return CheckClub(p, o);
    case Kind::Settings: return CheckSettings(p, o);
    // The history kind covers both a single file and a folder, chosen by what the path is on disk.
    case Kind::History: return fs::is_directory(p, ec) ? CheckHistoryFolder(p, o) : CheckHistoryFile(p, o);
    case Kind::ProgramFolder: {
      bool ok = true;
      // Unlike a named settings file, a settings file missing from the program folder is only
      // noted and does not fail the run.
      if (fs::exists(p / kSettingsFileName, ec)) ok = CheckSettings(p / kSettingsFileName, o) && ok;
      else std::cout << (p / kSettingsFileName).string() << ": not there (the program starts with the defaults)\n";
      // Both club files are checked even if one is missing; each missing club file fails the run.
      ok = CheckClub(p / kClubFileName, o) && ok;
      ok = CheckClub(p / kLanClubFileName, o) && ok;
      ReportStaleTemps(p);
      return CheckHistoryFolder(p / kHistoryFolder, o) && ok;
    }
  }
  // Reached only for a Kind value outside the four handled cases.
  return false;
}

constexpr const char* kUsage =
    "usage: belvane-files check|show [club|settings|history] PATH...\n"
    "  PATH: a club file (.clb, .net), a settings file (.ini), a history file (.hst),\n"
    "        a history folder, or the program folder\n";

int Usage() {
  std::cerr << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  belvane::cli::CommandLine cl("belvane-files", kUsage);
  // A parse that asks to exit, as for help or an error, ends the program with the status it
  // returns.
  if (const auto status = cl.ParseOrExit(argc, argv)) return *status;
  const std::vector<std::string>& args = cl.Positional();
  // At least a verb and one more word are needed, e.g. "check x.clb".
  if (args.size() < 2) return Usage();
  const std::string& verb = args[0];
  if (verb != "check" && verb != "show") return Usage();
  Options o;
  o.show = verb == "show";
  std::size_t first = 1;
  std::optional<Kind> forced;
  const std::string& k = args[1];
  if (k == "club") forced = Kind::Club;
  else if (k == "settings") forced = Kind::Settings;
  else if (k == "history") forced = Kind::History;
  // A kind word takes up the second word, so paths start at index 2 and the named kind applies to
  // every path that follows.
  if (forced) ++first;
  // "check history" with no path after it is a usage error with status 2.
  if (first >= args.size()) return Usage();
  bool ok = true;
  for (std::size_t i = first; i < args.size(); ++i) {
    const fs::path p = args[i];
    const auto kind = forced ? forced : KindOf(p);
    if (!kind) {
      std::cout << p.string() << ": unknown kind of file; name it: club, settings or history\n";
      // An unknown kind makes the exit status 1, not 2, and the remaining paths are still checked.
      ok = false;
      continue;
    }
    // Run comes first so every path is checked even after an earlier one failed.
    ok = Run(*kind, p, o) && ok;
  }
  return ok ? 0 : 1;
}
