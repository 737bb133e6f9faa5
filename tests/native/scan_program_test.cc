// The velmora-scan program itself, as a shell runs it over hostile trees: its exit status, what
// it writes, that it never hangs, and the progress line that only a terminal gets.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "temp_tree_posix.h"

namespace {

using velmora::platform::SetDosAttrib;
using velmora::platform::TempTree;
using Strings = std::vector<std::string>;

// The program under test; VELMORA_SCAN_UNDER_TEST names another build of it (an older one, to
// see these tests fail there).
std::string Program() {
  const char* other = ::getenv("VELMORA_SCAN_UNDER_TEST");
  return other != nullptr && *other != '\0' ? other : VELMORA_SCAN_EXE;
}

struct Outcome {
  int status = -1;  // -1 when it did not end in time
  std::string out;
  std::string errors;  // what reached standard error
};

struct RunSettings {
  bool terminal = false;  // standard error on a pseudo-terminal of `columns` columns
  unsigned short columns = 80;
  std::string input;  // standard input
  int seconds = 30;
};

std::string ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Runs velmora-scan with `arguments` in `scratch` (a folder for its input and output), its
// standard error on a pipe or a terminal; a run that outlives its time is killed.
Outcome RunProgram(const Strings& arguments, const std::string& scratch,
                   const RunSettings& settings = {}) {
  const std::string out_path = scratch + "stdout";
  const std::string in_path = scratch + "stdin";
  std::ofstream(in_path, std::ios::binary) << settings.input;
  int reader = -1;
  int writer = -1;
  if (settings.terminal) {
    struct winsize size = {};
    size.ws_row = 24;
    size.ws_col = settings.columns;
    if (::openpty(&reader, &writer, nullptr, nullptr, &size) != 0) return {};
  } else {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return {};
    reader = pipe_ends[0];
    writer = pipe_ends[1];
  }
  const std::string program = Program();
  const pid_t child = ::fork();
  if (child == 0) {
    const int in = ::open(in_path.c_str(), O_RDONLY);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(writer, STDERR_FILENO);
    ::unsetenv("COLUMNS");
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(writer);
  Outcome outcome;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(settings.seconds);
  bool killed = false;
  for (;;) {
    pollfd ready{reader, POLLIN, 0};
    if (::poll(&ready, 1, 100) > 0) {
      char buffer[4096];
      // A terminal's reading end reports an error instead of the end once the child is gone.
      const ssize_t got = ::read(reader, buffer, sizeof buffer);
      if (got <= 0) break;
      outcome.errors.append(buffer, static_cast<std::size_t>(got));
    } else if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      killed = true;
      break;
    }
  }
  ::close(reader);
  int status = 0;
  ::waitpid(child, &status, 0);
  outcome.status = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.out = ReadWhole(out_path);
  return outcome;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string StoredDosAttrib(const std::string& path) {
  char value[64];
  const ssize_t length = ::getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value);
  return length < 0 ? "none" : std::string(value, static_cast<std::size_t>(length));
}

std::string Chain(int levels) {
  std::string chain;
  for (int depth = 0; depth < levels; ++depth) chain += "a/";
  return chain;
}

// A chain of folders named "a", `levels` deep below `root`, with autorun.inf at the bottom;
// built level by level relative to the last, since the whole path is too long to name.
void DeepChain(const std::string& root, int levels) {
  int level = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int depth = 0; depth < levels && level >= 0; ++depth) {
    ::mkdirat(level, "a", 0755);
    const int next = ::openat(level, "a", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(level);
    level = next;
  }
  ::close(::openat(level, "autorun.inf", O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
  ::close(level);
}

// Each hostile tree as it was reproduced: "@" in arguments and expectations is the stick, a
// folder "s" of the case's own tree ("@@" the tree itself). The program must end in time.
TEST(ScanProgram, HostileTreesNeitherHangNorLeaveTheTreeNorGiveAFalseClean) {
  struct Case {
    const char* what;
    std::function<void(const TempTree& tree)> build;
    Strings arguments;
    int status;
    Strings out_has;
    Strings out_lacks;
    std::string errors;  // the whole of standard error
  };
  const auto stick = [](const TempTree& tree) { tree.Directory("s"); };
  const std::vector<Case> cases = {
      {"a pipe named like a shortcut",
       [&](const TempTree& tree) {
         stick(tree);
         ::mkfifo((tree.root() + "s/x.lnk").c_str(), 0644);
         tree.Directory("s/Docs");
       },
       {"--heuristics", "--unhide", "@"},
       0,
       {"summary: 2 entries examined, 0 findings"},
       {},
       ""},
      {"links to the whole machine and back up",
       [&](const TempTree& tree) {
         stick(tree);
         tree.Link("s/root", "/");
         tree.Directory("s/a");
         tree.Link("s/a/up", "..");
         tree.Link("s/a/self", ".");
         tree.Directory("outside");
         tree.File("outside/x.vbs");
         tree.Link("s/out", "../outside");
       },
       {"@"},
       0,
       {"summary: 5 entries examined, 0 findings"},
       {"x.vbs"},
       ""},
      {"a tree 2,500 levels deep with autorun.inf at the bottom",
       [&](const TempTree& tree) {
         stick(tree);
         DeepChain(tree.root() + "s/", 2500);
       },
       {"@"},
       1,
       {Chain(2500) + "autorun.inf: threat always-threat-ending \"inf\""},
       {},
       ""},
      {"an empty PATH, as an unset variable gives",
       stick,
       {""},
       2,
       {},
       {"summary"},
       "velmora-scan: an empty PATH names nothing to scan\n"
       "Try 'velmora-scan --help' for more information.\n"},
      {"the same folder twice and one inside it",
       [&](const TempTree& tree) {
         stick(tree);
         tree.Directory("s/sub");
         tree.File("s/sub/autorun.inf");
       },
       {"@", "@/", "@/sub"},
       1,
       {"summary: 2 entries examined, 1 findings"},
       {},
       ""},
      {"a missing PATH is named as given",
       stick,
       {"@/does-not-exist"},
       2,
       {},
       {},
       "velmora-scan: @/does-not-exist: cannot be searched: No such file or directory\n"},
      {"paths for scripts",
       [&](const TempTree& tree) {
         stick(tree);
         tree.File("s/autorun.inf");
       },
       {"-0", "@"},
       1,
       {"@/autorun.inf" + std::string(1, '\0')},
       {"summary"},
       ""},
  };
  for (const Case& c : cases) {
    TempTree tree;
    ASSERT_FALSE(tree.root().empty());
    c.build(tree);
    const std::string at = tree.root() + "s";
    const auto place = [&](std::string text) {
      for (std::size_t found; (found = text.find('@')) != std::string::npos;) {
        text.replace(found, 1, at);
      }
      return text;
    };
    Strings arguments;
    for (const std::string& argument : c.arguments) arguments.push_back(place(argument));
    TempTree scratch;
    const Outcome run = RunProgram(arguments, scratch.root());
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.out.substr(0, 2000) << run.errors;
    for (const std::string& part : c.out_has) {
      EXPECT_TRUE(Contains(run.out, place(part))) << c.what << "\n" << run.out.substr(0, 2000);
    }
    for (const std::string& part : c.out_lacks) {
      EXPECT_FALSE(Contains(run.out, place(part))) << c.what << "\n" << run.out.substr(0, 2000);
    }
    EXPECT_EQ(run.errors.substr(0, 2000), place(c.errors)) << c.what;
  }
}

// What the shortcut worm left beside a stick (a hidden folder and its shortcut) is reached
// through a link: unhiding never changes it, and its word is the one the platform's query
// gives under Wine.
TEST(ScanProgram, UnhideWritesNothingOutsideThePathAndWordsMatchThePlatform) {
  TempTree tree;
  ASSERT_FALSE(tree.root().empty());
  if (!SetDosAttrib(tree.File("probe"), "0x20")) GTEST_SKIP() << "no user extended attributes";
  tree.Directory("outside");
  tree.File("outside/Docs.lnk");
  const std::string hidden = tree.Directory("outside/Docs");
  ASSERT_TRUE(SetDosAttrib(hidden, "0x12"));
  tree.Directory("s");
  tree.Link("s/out", "../outside");
  tree.Link("s/up", "..");
  ASSERT_TRUE(SetDosAttrib(tree.File("s/Setup.exe"), "0x2"));

  TempTree scratch;
  for (const Strings& options : {Strings{}, Strings{"-L"}}) {
    Strings arguments = {"--heuristics", "--unhide"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(tree.root() + "s");
    const Outcome run = RunProgram(arguments, scratch.root());
    EXPECT_NE(run.status, 0) << run.out << run.errors;
    EXPECT_EQ(StoredDosAttrib(hidden), "0x12") << ::testing::PrintToString(arguments);
    // Wine answers 34 (hidden and archive) for a file it marked "0x2".
    EXPECT_TRUE(Contains(run.out, tree.root() + "s/Setup.exe: threat hidden-threat-ending \"exe\" "
                                                "(attributes 34 HA)"))
        << run.out;
  }
}

TEST(ScanProgram, ProgressGoesToATerminalOnlyAndFitsItsWidth) {
  TempTree tree;
  ASSERT_FALSE(tree.root().empty());
  tree.Directory("photos");
  tree.File("photos/autorun.inf");
  // A folder name longer than any terminal is wide.
  const std::string long_folder = tree.Directory(std::string(150, 'f'));
  TempTree scratch;

  const Outcome piped = RunProgram({tree.root()}, scratch.root());
  EXPECT_EQ(piped.status, 1);
  EXPECT_EQ(piped.errors, "");

  for (const unsigned short columns : {80, 40, 20}) {
    RunSettings terminal;
    terminal.terminal = true;
    terminal.columns = columns;
    const Outcome shown = RunProgram({tree.root()}, scratch.root(), terminal);
    EXPECT_EQ(shown.status, 1);
    EXPECT_TRUE(Contains(shown.errors, "entries/s")) << shown.errors;
    // Every drawing of the line stays inside the terminal, so none wraps onto a new line.
    std::size_t start = 0;
    for (std::size_t end; (end = shown.errors.find('\r', start)) != std::string::npos;
         start = end + 1) {
      EXPECT_LT(end - start, columns) << columns << ": " << shown.errors.substr(start, end - start);
    }
    // The line is wiped before the program ends, so the shell prompt starts clean.
    const std::string wipe = "\r" + std::string(columns - 1u, ' ') + "\r";
    ASSERT_GE(shown.errors.size(), wipe.size());
    EXPECT_EQ(shown.errors.substr(shown.errors.size() - wipe.size()), wipe) << columns;

    terminal.columns = columns;
    const Outcome quiet = RunProgram({"--no-progress", tree.root()}, scratch.root(), terminal);
    EXPECT_EQ(quiet.errors, "") << columns;
  }

  const Outcome usage = RunProgram({"--no-such-option"}, scratch.root());
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.errors,
            "velmora-scan: unknown option '--no-such-option'\n"
            "Try 'velmora-scan --help' for more information.\n");
}

}  // namespace
