#include "support/session.h"

#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "console/console.h"
#include "program/menu.h"

namespace testing_support {

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

SessionResult RunInMemory(std::string_view input, console::Encoding encoding,
                          const program::SessionOptions& options) {
  SessionResult result;
  {
    console::Console console(input, encoding, result.out, result.err);
    result.status = program::RunSession(console, options);
  }
  return result;
}

ProgramCommand::ProgramCommand(const std::vector<std::string>& environment,
                               const std::vector<std::string>& args)
    : environment_(environment), args_(args) {
  // The program under test may be another build (GRAPH_DEMO_PROGRAM), run through an emulator
  // (GRAPH_DEMO_EMULATOR, e.g. wine for the Windows build), which then also needs this
  // process's own environment.
  const char* programOverride = std::getenv("GRAPH_DEMO_PROGRAM");
  program_ = programOverride != nullptr ? programOverride : GRAPH_DEMO_PROGRAM;
  const char* emulator = std::getenv("GRAPH_DEMO_EMULATOR");
  emulator_ = emulator != nullptr ? emulator : "";
  if (!emulator_.empty()) {
    argv_.push_back(emulator_.data());
    for (char** entry = environ; *entry != nullptr; ++entry) {
      envp_.push_back(*entry);
    }
  }
  argv_.push_back(program_.data());
  for (std::string& arg : args_) {
    argv_.push_back(arg.data());
  }
  argv_.push_back(nullptr);
  for (std::string& entry : environment_) {
    envp_.push_back(entry.data());
  }
  envp_.push_back(nullptr);
}

void ProgramCommand::Exec() const {
  execve(argv_[0], argv_.data(), envp_.data());
  _exit(126);
}

SessionResult RunProgram(std::string_view input, const std::vector<std::string>& environment,
                         const std::vector<std::string>& args, Output output, Input from,
                         Output errors) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("graph-demo-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto inPath = dir / "in";
  const auto outPath = dir / "out";
  const auto errPath = dir / "err";
  std::ofstream(inPath, std::ios::binary).write(input.data(), std::ssize(input));

  const ProgramCommand command(environment, args);
  const pid_t child = fork();
  if (child == 0) {
    const int in = open(from == Input::kFolder ? dir.c_str() : inPath.c_str(), O_RDONLY);
    // Puts `destination` on descriptor `fd`: `captured` a file, or the device, or a pipe without
    // a reader, or nothing (closed). Returns whether it could.
    const auto place = [](int fd, Output destination, const std::filesystem::path& captured) {
      int opened = -1;
      int pipeEnds[2] = {-1, -1};
      switch (destination) {
        case Output::kCaptured:
          opened = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
          break;
        case Output::kFullDevice:
          opened = open("/dev/full", O_WRONLY);
          break;
        case Output::kClosed:
          close(fd);
          return true;
        case Output::kPipeWithoutReader:
          if (pipe(pipeEnds) == 0) {
            close(pipeEnds[0]);
            opened = pipeEnds[1];
          }
          break;
      }
      const bool placed = opened >= 0 && dup2(opened, fd) >= 0;
      if (opened >= 0 && opened != fd) {
        close(opened);
      }
      return placed;
    };
    if (in < 0 || dup2(in, 0) < 0 || !place(2, errors, errPath) || !place(1, output, outPath)) {
      _exit(125);
    }
    if (from == Input::kClosed) {
      close(0);
    }
    signal(SIGPIPE, SIG_DFL);  // as a shell leaves it
    command.Exec();
  }
  int wstatus = 0;
  if (child < 0 || waitpid(child, &wstatus, 0) != child) {
    throw std::runtime_error("could not run the program");
  }
  SessionResult result;
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  std::filesystem::remove_all(dir);
  return result;
}

std::string WithTargetNewlines(std::string text) {
  const char* crlf = std::getenv("GRAPH_DEMO_CRLF");
  if (crlf == nullptr || std::string_view(crlf) != "1") {
    return text;
  }
  std::string converted;
  for (const char c : text) {
    if (c == '\n') {
      converted += '\r';
    }
    converted += c;
  }
  return converted;
}

std::string AsWritten(std::string_view utf8, bool utf8Locale) {
  const char* crlf = std::getenv("GRAPH_DEMO_CRLF");
  const bool windows = crlf != nullptr && std::string_view(crlf) == "1";
  return WithTargetNewlines(utf8Locale && !windows ? std::string(utf8) : IconvToGbk(utf8));
}

std::string IconvToGbk(std::string_view utf8) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd ==
      reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr): iconv's error value
    throw std::runtime_error("iconv has no GBK");
  }
  std::string in(utf8);
  std::string out(in.size() * 2 + 4, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size();
  std::size_t outLeft = out.size();
  const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) {
    throw std::runtime_error("iconv could not convert the text");
  }
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace testing_support

#include "graph/list_digraph.h"

namespace testing_support {

void BuildDigraph(graph::ListDigraph& graph, std::string_view input) {
  std::string out;
  std::string err;
  console::Console console(input, console::Encoding::kUtf8, out, err);
  if (!graph::BuildListDigraph(console, graph)) {
    throw std::runtime_error("the digraph input ended early");
  }
}

}  // namespace testing_support
