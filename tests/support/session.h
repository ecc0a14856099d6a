// Running whole sessions in tests: in-process on memory streams, or as the built program over
// pipes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "program/command_line.h"
#include "console/encoding.h"

namespace testing_support {

struct SessionResult {
  std::string out;
  std::string err;
  int status = -1;
};

// Runs a session in this process, on `input`, with texts in `encoding` and the given options.
SessionResult RunInMemory(std::string_view input,
                          console::Encoding encoding = console::Encoding::kUtf8,
                          const program::SessionOptions& options = {});

// How to start the program under test: the built program, or the one GRAPH_DEMO_PROGRAM
// names, through the emulator GRAPH_DEMO_EMULATOR names, if any; with `environment` (e.g.
// "LC_ALL=C.UTF-8") in place of this process's (added to it when there is an emulator).
// Prepared before a fork, so that the child has only to call Exec.
class ProgramCommand {
 public:
  explicit ProgramCommand(const std::vector<std::string>& environment,
                          const std::vector<std::string>& args = {});
  ProgramCommand(const ProgramCommand&) = delete;
  ProgramCommand& operator=(const ProgramCommand&) = delete;

  // Replaces this process by the program; ends it with status 126 if that fails.
  [[noreturn]] void Exec() const;

 private:
  std::vector<std::string> environment_;
  std::vector<std::string> args_;
  std::string program_;
  std::string emulator_;
  std::vector<char*> argv_;
  std::vector<char*> envp_;
};

// Where the program's standard output (or standard error) goes: a file the result captures, the
// full device
// (/dev/full, where every write fails for want of space), nowhere (the descriptor closed), or a
// pipe whose reader has already gone.
enum class Output : std::uint8_t { kCaptured, kFullDevice, kClosed, kPipeWithoutReader };
// Where standard input comes from: a file holding `input`, a folder (which cannot be read), or
// nowhere (closed).
enum class Input : std::uint8_t { kFile, kFolder, kClosed };

// Runs the built program (or the one GRAPH_DEMO_PROGRAM names, through the emulator
// GRAPH_DEMO_EMULATOR names, if any) with `input` on its standard input (a file), its standard
// output and standard error captured, and the given environment (e.g. "LC_ALL=C.UTF-8") in place of
// this process's, and `args` after the program's name. `status` is the exit status, or 128 + the
// signal that ended it. `output` and `errors` say where standard output and standard error go.
SessionResult RunProgram(std::string_view input, const std::vector<std::string>& environment,
                         const std::vector<std::string>& args = {},
                         Output output = Output::kCaptured, Input from = Input::kFile,
                         Output errors = Output::kCaptured);

// `text` with the newlines the program under test writes: CR LF when GRAPH_DEMO_CRLF is 1 (the
// Windows build), else unchanged.
std::string WithTargetNewlines(std::string text);

// The bytes of `utf8` converted to GBK by the C library's iconv.
std::string IconvToGbk(std::string_view utf8);

// What the program under test writes for the text `utf8` into a file or a pipe: UTF-8 when
// `utf8Locale` (on Linux), else GBK (always GBK on Windows), with the target's newlines.
std::string AsWritten(std::string_view utf8, bool utf8Locale);

}  // namespace testing_support

namespace graph {
struct ListDigraph;
}

namespace testing_support {

// Fills `graph` by the builder from `input` (the counts, then the arcs), discarding the dialogue.
void BuildDigraph(graph::ListDigraph& graph, std::string_view input);

}  // namespace testing_support
