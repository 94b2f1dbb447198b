// The shared command-line parser: values in both spellings, flags, positional arguments, the
// end of options, help and version, and each way a command line is refused.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace belvane::cli {
namespace {

using Outcome = CommandLine::Outcome;

// Builds a parser with "short" as a flag, "games" and "platform" taking one value, and "login"
// taking two. Each call returns a fresh parser, so no case sees another's state.
CommandLine Tool() {
  CommandLine cl("tool", "usage: tool [--games N] [--short] [--login NICK PW] FILE...\n");
  cl.Flags({"short"}).Values({"games", "platform"}).Values({"login"}, 2);
  return cl;
}

// Pairs one argument list with the expected outcome, the games value, the positional arguments and
// the error text. An empty error means none is expected.
struct Case {
  std::vector<std::string> args;
  Outcome outcome;
  std::string games;  // --games' value ("" when absent)
  std::vector<std::string> positional;
  std::string error;
};

TEST(CommandLineTest, ParsesOrRefuses) {
  // Several rules show here. The last --games wins (7). "--" makes everything after it positional.
  // The single-dash spelling -platform is accepted. -h and -v select help and version, and help
  // wins even after valid options. An error names the offending option and how many values it
  // needed.
  const Case cases[] = {
      {{}, Outcome::kRun, "", {}, ""},
      {{"--games", "5", "a"}, Outcome::kRun, "5", {"a"}, ""},
      {{"--games=5", "a", "b"}, Outcome::kRun, "5", {"a", "b"}, ""},
      {{"a", "--games", "5", "--games", "7"}, Outcome::kRun, "7", {"a"}, ""},
      {{"--games", "-3"}, Outcome::kRun, "-3", {}, ""},  // a value is taken as it is
      {{"--", "--games", "-"}, Outcome::kRun, "", {"--games", "-"}, ""},
      {{"-platform", "offscreen", "--short"}, Outcome::kRun, "", {}, ""},
      {{"--help"}, Outcome::kHelp, "", {}, ""},
      {{"--games", "1", "-h"}, Outcome::kHelp, "", {}, ""},
      {{"--version"}, Outcome::kVersion, "", {}, ""},
      {{"-v"}, Outcome::kVersion, "", {}, ""},
      {{"--gmaes", "5"}, Outcome::kError, "", {}, "unknown option --gmaes"},
      {{"-x"}, Outcome::kError, "", {}, "unknown option -x"},
      {{"--games"}, Outcome::kError, "", {}, "--games needs a value"},
      {{"--login", "nick"}, Outcome::kError, "", {}, "--login needs 2 values"},
      {{"--short=1"}, Outcome::kError, "", {}, "--short takes no value"},
  };
  for (const Case& c : cases) {
    CommandLine cl = Tool();
    const std::string where = testing::PrintToString(c.args);
    ASSERT_EQ(cl.Parse(c.args), c.outcome) << where;
    EXPECT_EQ(cl.Error(), c.error) << where;
    // Values and positional arguments are only compared for kRun; for help, version and errors
    // only the outcome and the error text are checked.
    if (c.outcome != Outcome::kRun) continue;
    EXPECT_EQ(cl.Value("games"), c.games) << where;
    EXPECT_EQ(cl.Positional(), c.positional) << where;
  }
}

TEST(CommandLineTest, FlagsAndSeveralValues) {
  CommandLine cl = Tool();
  ASSERT_EQ(cl.Parse({"--login", "Ann", "pw", "--short"}), Outcome::kRun);
  EXPECT_TRUE(cl.Has("short"));
  EXPECT_FALSE(cl.Has("games"));
  // Value with a default returns the default when the option was not given.
  EXPECT_EQ(cl.Value("games", "10"), "10");
  EXPECT_EQ(cl.ValuesOf("login"), (std::vector<std::string>{"Ann", "pw"}));
  // Parses again with the same parser. GivenValues then holds only games = 4, so the login values
  // from the first parse are gone and the later --games replaced the earlier one.
  ASSERT_EQ(cl.Parse({"--games=3", "--short", "--games", "4"}), Outcome::kRun);
  EXPECT_EQ(cl.GivenValues(), (std::map<std::string, std::string>{{"games", "4"}}));
}

TEST(CommandLineTest, OptionsAfterTheFirstPositionalArePositionalWhenAsked) {
  CommandLine cl = Tool();
  // After the first positional argument, every later argument is positional even if it looks like
  // an option. "--games 2" before "settle" is still parsed, while "-150" and "--short" become
  // positional.
  cl.StopAtFirstPositional();
  ASSERT_EQ(cl.Parse({"--games", "2", "settle", "-150", "--short"}), Outcome::kRun);
  EXPECT_EQ(cl.Positional(), (std::vector<std::string>{"settle", "-150", "--short"}));
  EXPECT_FALSE(cl.Has("short"));
}

// What each outcome prints and the exit status it asks for.
TEST(CommandLineTest, ReportsWithExitStatus) {
  CommandLine cl = Tool();
  // The buffers start zeroed and fmemopen is given one byte less than their size, so a terminating
  // NUL always remains and std::string can read them as C strings.
  char outText[256] = {}, errText[256] = {};
  std::FILE* out = fmemopen(outText, sizeof outText - 1, "w");
  std::FILE* err = fmemopen(errText, sizeof errText - 1, "w");
  // An error asks for exit status 2 and version for 0. A runnable command line gives nullopt,
  // meaning the caller goes on to run.
  EXPECT_EQ(cl.Report(cl.Parse({"--nope"}), out, err), 2);
  EXPECT_EQ(cl.Report(cl.Parse({"--version"}), out, err), 0);
  EXPECT_EQ(cl.Report(cl.Parse({"--games", "1"}), out, err), std::nullopt);
  // fclose flushes the streams into the buffers; they are compared only after both are closed.
  std::fclose(out);
  std::fclose(err);
  EXPECT_EQ(std::string(errText), "tool: unknown option --nope\nTry 'tool --help'.\n");
  EXPECT_EQ(std::string(outText), "tool " + std::string(ProgramVersion()) + "\n");
}

}  // namespace
}  // namespace belvane::cli
