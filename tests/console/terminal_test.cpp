// The screen is cleared only when standard output is a terminal; the window is held for a key
// only when the program owns it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "console/console.h"
#include "support/session.h"

namespace {

// Runs the program with standard output and standard error on a new pseudo-terminal and
// standard input from a pipe holding `input`; returns what the terminal received.
std::string RunOnPseudoTerminal(const std::string& input) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return {};
  }
  const std::string slaveName = ptsname(master);
  int toProgram[2];
  if (pipe(toProgram) != 0) {
    ADD_FAILURE() << "no pipe";
    return {};
  }
  const testing_support::ProgramCommand command({"LC_ALL=C.UTF-8"});
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    const int slave = open(slaveName.c_str(), O_RDWR);
    if (slave < 0 || dup2(toProgram[0], 0) < 0 || dup2(slave, 1) < 0 || dup2(slave, 2) < 0) {
      _exit(125);
    }
    close(master);
    close(toProgram[1]);
    command.Exec();
  }
  close(toProgram[0]);
  if (write(toProgram[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    ADD_FAILURE() << "could not write the input";
  }
  close(toProgram[1]);
  std::string screen;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) {
      break;  // EIO once the program has closed the terminal
    }
    screen.append(buffer, static_cast<std::size_t>(got));
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return screen;
}

TEST(Terminal, ClearsTheScreenAndHomesTheCursorBeforeTheBanner) {
  const std::string screen = RunOnPseudoTerminal("0\n");
  EXPECT_EQ(screen.rfind("\x1b[H\x1b[2J* * * * *", 0), 0U) << screen;
  EXPECT_NE(screen.find("程序结束，按任意键退出!"), std::string::npos);
}

TEST(Terminal, WritesNoControlBytesIntoAPipe) {
  const auto result = testing_support::RunProgram("0\n", {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(result.out.rfind("* * * * *", 0), 0U);
  EXPECT_EQ(result.out.find('\x1b'), std::string::npos);
}

// A double-click gives the program a console of its own, which closes when it ends: then, and
// only when it reads that console, it waits for a key so that its last lines can be read.
TEST(HoldWindow, OnlyWhenAloneOnTheConsoleAndReadingIt) {
  struct Case {
    int processesOnConsole;
    bool inputIsConsole;
    bool holds;
  };
  for (const Case c : {Case{1, true, true},    // started from a file manager
                       Case{2, true, false},   // from a command prompt, which stays open
                       Case{3, true, false},   // from a script inside a command prompt
                       Case{1, false, false},  // own console, but input from a file or a pipe
                       Case{0, true, false},   // no console count (not Windows)
                       Case{0, false, false}}) {
    EXPECT_EQ(console::ShouldHoldWindow(c.processesOnConsole, c.inputIsConsole), c.holds)
        << c.processesOnConsole << " processes, input from the console: " << c.inputIsConsole;
  }
}

}  // namespace
