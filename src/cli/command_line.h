// One command-line parser for the game and every tool (plain C++): long options as
// "--name VALUE" or "--name=VALUE" (a single dash works too, as in "-platform xcb"), flags,
// positional arguments, "--" ending the options, "--help"/"-h" and "--version"/"-v". An unknown
// option or a missing value is refused with a message and exit status 2.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace belvane::cli {

inline constexpr int kUsageStatus = 2;

// The version every program reports (the project's version).
std::string_view ProgramVersion();

class CommandLine {
 public:
  // `usage` is printed for --help as it is written.
  CommandLine(std::string program, std::string usage);

  CommandLine& Flags(std::initializer_list<std::string_view> names);
  // Options taking `count` values each ("--login NICK PW" takes two).
  CommandLine& Values(std::initializer_list<std::string_view> names, int count = 1);
  // Options after the first positional argument are positional too (for operations whose
  // arguments may start with a dash, such as negative numbers).
  CommandLine& StopAtFirstPositional();

  enum class Outcome { kRun, kHelp, kVersion, kError };
  // Parses `args` (without the program's name). kError leaves the reason in Error().
  Outcome Parse(const std::vector<std::string>& args);
  Outcome Parse(int argc, char** argv, int first = 1);

  // Prints the help, the version or the error as the outcome asks and returns the exit status
  // the program should end with; nullopt for kRun.
  std::optional<int> Report(Outcome outcome, std::FILE* out = stdout, std::FILE* err = stderr) const;
  // Parse and Report in one.
  std::optional<int> ParseOrExit(int argc, char** argv, int first = 1);

  bool Has(std::string_view name) const { return given_.count(std::string(name)) > 0; }
  // The (last) value of an option, or `fallback` when it was not given.
  std::string Value(std::string_view name, std::string fallback = {}) const;
  // Every option given with a value, by name, with its (last) value.
  std::map<std::string, std::string> GivenValues() const;
  // All values of the last occurrence of an option of several values.
  std::vector<std::string> ValuesOf(std::string_view name) const;
  const std::vector<std::string>& Positional() const { return positional_; }
  const std::string& Error() const { return error_; }
  const std::string& Program() const { return program_; }

 private:
  std::string program_, usage_, error_;
  std::map<std::string, int, std::less<>> known_;  // name -> values taken (0: a flag)
  bool stopAtPositional_ = false;
  std::map<std::string, std::vector<std::string>, std::less<>> given_;
  std::vector<std::string> positional_;
};

}  // namespace belvane::cli
