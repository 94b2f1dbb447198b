// The shared command-line parser.
#include "cli/command_line.h"

namespace belvane::cli {

// The text comes from the BELVANE_VERSION macro, which must be defined when this file is compiled.
std::string_view ProgramVersion() { return BELVANE_VERSION; }

CommandLine::CommandLine(std::string program, std::string usage)
    : program_(std::move(program)), usage_(std::move(usage)) {}

// Each name is registered as taking 0 values; registering a name again overwrites its count, so
// the last Flags or Values call for it wins.
CommandLine& CommandLine::Flags(std::initializer_list<std::string_view> names) {
  for (std::string_view n : names) known_[std::string(n)] = 0;
  return *this;
}

CommandLine& CommandLine::Values(std::initializer_list<std::string_view> names, int count) {
  for (std::string_view n : names) known_[std::string(n)] = count;
  return *this;
}

CommandLine& CommandLine::StopAtFirstPositional() {
  stopAtPositional_ = true;
  return *this;
}

CommandLine::Outcome CommandLine::Parse(const std::vector<std::string>& args) {
  // Every result is cleared first, so one parser can be reused for several argument lists.
  given_.clear();
  positional_.clear();
  error_.clear();
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A word without a leading dash, a lone "-", anything after "--", and in StopAtFirstPositional
    // mode anything after the first positional, all count as positional.
    if (optionsEnded || a.size() < 2 || a[0] != '-') {
      positional_.push_back(a);
      if (stopAtPositional_) optionsEnded = true;
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    // One or two leading dashes are stripped, so "-name" and "--name" are the same option.
    std::string_view body = std::string_view(a).substr(a[1] == '-' ? 2 : 1);
    std::optional<std::string> inlineValue;
    // The split is at the first '=', so "--out=a=b" gives name "out" and value "a=b".
    if (const auto eq = body.find('='); eq != std::string_view::npos) {
      inlineValue = std::string(body.substr(eq + 1));
      body = body.substr(0, eq);
    }
    const std::string name(body);
    // The help and version names are built in only while not registered; they end parsing at once,
    // before later arguments are checked.
    if (!known_.count(name)) {
      if (name == "help" || name == "h") return Outcome::kHelp;
      if (name == "version" || name == "v") return Outcome::kVersion;
    }
    const auto known = known_.find(name);
    if (known == known_.end()) {
      error_ = "unknown option " + a;
      return Outcome::kError;
    }
    std::vector<std::string> values;
    if (known->second == 0) {
      if (inlineValue) {
        error_ = "--" + name + " takes no value";
        return Outcome::kError;
      }
    } else {
      // An inline value counts as the first one and the rest are taken from the following
      // arguments even if they start with a dash: with Values({"login"}, 2), "--login=nick pw"
      // gives {nick, pw}.
      if (inlineValue) values.push_back(*inlineValue);
      while (static_cast<int>(values.size()) < known->second) {
        if (++i >= args.size()) {
          error_ = "--" + name + (known->second == 1 ? " needs a value" : " needs " + std::to_string(known->second) + " values");
          return Outcome::kError;
        }
        values.push_back(args[i]);
      }
    }
    // A repeated option replaces the values of its earlier occurrence.
    given_[name] = std::move(values);
  }
  return Outcome::kRun;
}

CommandLine::Outcome CommandLine::Parse(int argc, char** argv, int first) {
  std::vector<std::string> args;
  for (int i = first; i < argc; ++i) args.emplace_back(argv[i]);
  return Parse(args);
}

std::optional<int> CommandLine::Report(Outcome outcome, std::FILE* out, std::FILE* err) const {
  switch (outcome) {
    case Outcome::kRun:
      return std::nullopt;
    case Outcome::kHelp:
      std::fputs(usage_.c_str(), out);
      return 0;
    case Outcome::kVersion:
      std::fprintf(out, "%s %.*s\n", program_.c_str(), static_cast<int>(ProgramVersion().size()),
                   ProgramVersion().data());
      return 0;
    case Outcome::kError:
      // kError leaves the switch and falls to the error message below.
      break;
  }
  std::fprintf(err, "%s: %s\nTry '%s --help'.\n", program_.c_str(), error_.c_str(), program_.c_str());
  return kUsageStatus;
}

std::optional<int> CommandLine::ParseOrExit(int argc, char** argv, int first) {
  return Report(Parse(argc, argv, first));
}

std::string CommandLine::Value(std::string_view name, std::string fallback) const {
  const auto it = given_.find(name);
  // A flag is stored with no values, so Value returns the fallback for it even though Has is true.
  return it == given_.end() || it->second.empty() ? fallback : it->second.back();
}

std::map<std::string, std::string> CommandLine::GivenValues() const {
  std::map<std::string, std::string> values;
  for (const auto& [name, given] : given_) {
    // Flags are left out, since they carry no value.
    if (!given.empty()) values[name] = given.back();
  }
  return values;
}

std::vector<std::string> CommandLine::ValuesOf(std::string_view name) const {
  const auto it = given_.find(name);
  return it == given_.end() ? std::vector<std::string>{} : it->second;
}

}  // namespace belvane::cli
