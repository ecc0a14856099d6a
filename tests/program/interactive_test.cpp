// A program at the other end of the pipes that answers each prompt only once it has seen it:
// the dialogue must reach the pipe before the program waits for input, or both would wait
// forever.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/session.h"

namespace {

class PipedProgram {
 public:
  PipedProgram() {
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) {
      ADD_FAILURE() << "no pipes";
      return;
    }
    const testing_support::ProgramCommand command({"LC_ALL=C.UTF-8"});
    child_ = fork();
    if (child_ == 0) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      close(toChild[1]);
      close(fromChild[0]);
      char program[] = GRAPH_DEMO_PROGRAM;
      char locale[] = "LC_ALL=C.UTF-8";
      char* argv[] = {program, nullptr};
      char* envp[] = {locale, nullptr};
      execve(program, argv, envp);
      _exit(126);
    }
    close(toChild[0]);
    close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
  }
  PipedProgram(const PipedProgram&) = delete;
  PipedProgram& operator=(const PipedProgram&) = delete;
  ~PipedProgram() {
    close(in_);
    close(out_);
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
  }

  // Reads until the output so far ends with `text`; false if five seconds pass first.
  bool WaitFor(const std::string& text) {
    while (seen_.size() < text.size() ||
           seen_.compare(seen_.size() - text.size(), text.size(), text) != 0) {
      pollfd ready{out_, POLLIN, 0};
      if (poll(&ready, 1, 5000) <= 0) {
        return false;
      }
      char buffer[4096];
      const ssize_t got = read(out_, buffer, sizeof buffer);
      if (got <= 0) {
        return false;
      }
      seen_.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
  }

  const std::string& Seen() const { return seen_; }

  void Type(const std::string& text) {
    ASSERT_EQ(write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  int Status() {
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t child_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string seen_;
};

TEST(Interactive, EveryPromptReachesThePipeBeforeTheProgramWaits) {
  const std::string menuEnd =
      "\t\t0.退出程序\n=================================================================\n";
  PipedProgram program;
  ASSERT_TRUE(program.WaitFor(menuEnd));
  program.Type("2\n");
  ASSERT_TRUE(program.WaitFor("弧数(以空格作为间隔):\n"));
  program.Type("2 1\n");
  ASSERT_TRUE(program.WaitFor("(格式:弧尾 弧头)(以空格作为间隔): \n"));
  program.Type("1 2\n");
  ASSERT_TRUE(program.WaitFor(menuEnd));
  EXPECT_NE(program.Seen().find("广度优先递归遍历:\n1\t2\t\n"), std::string::npos);
  program.Type("1\n");
  ASSERT_TRUE(program.WaitFor("边数(以空格作为间隔):\n"));
  program.Type("1 0\n");
  ASSERT_TRUE(program.WaitFor(menuEnd));
  program.Type("0\n");
  ASSERT_TRUE(program.WaitFor("程序结束，按任意键退出!\n"));
  EXPECT_EQ(program.Status(), 0);
}

}  // namespace
