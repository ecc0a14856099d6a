// The terminal a session talks to: one input, the dialogue's output, and a channel for
// complaints about the input.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "console/encoding.h"
#include "console/exit_status.h"
#include "console/input.h"
#include "console/output.h"

namespace console {

class Console {
 public:
  // The process's standard streams, in the encoding the terminal expects.
  Console();
  // In-memory streams: reads `input`, appends to `output` and `errors`, writes texts in
  // `encoding`, and never clears a screen.
  Console(std::string_view input, Encoding encoding, std::string& output, std::string& errors);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  ~Console();

  Encoding encoding() const { return out.encoding(); }
  // Whether this console is the process's standard streams (not in-memory ones).
  bool standard() const { return standard_; }

  // Clears the terminal that shows standard output and homes the cursor; does nothing when the
  // output is not a terminal.
  void ClearScreen();

  // Writes one complaint line (already encoded) to the error channel, after the dialogue
  // written so far, so that a terminal shows both in order.
  void Complain(std::string_view pattern, std::span<const std::int32_t> args);
  // The same for a line whose "%s" stand for `words`: text from outside (a path, an argument),
  // whose control characters are shown as VisibleControls shows them, never obeyed.
  void ComplainWords(std::string_view pattern, std::span<const std::string_view> words);

  Writer out;
  Writer err;
  Reader in;

 private:
  bool standard_;
  Console* previous_;
};

// `text` with its control characters made visible, so that a terminal shows them instead of
// obeying them: C0 controls as ^@ to ^_ (ESC as ^[), DEL as ^?, and in UTF-8 text the C1 controls
// (U+0080 to U+009F) as <U+0080> to <U+009F> and a byte that is no part of a UTF-8 character as
// its value (<9B>). Every other byte is kept (in GBK text the bytes above 0x7F belong to its
// characters).
std::string VisibleControls(std::string_view text, Encoding encoding);

// Whether the program should wait for a key press before it ends, so that its last lines can be
// read: only when it alone is attached to its console (`processesOnConsole` is 1: the window was
// opened for it and closes with it) and reads its input from that console. Started from a
// command prompt, a pipe or a file, it never waits.
constexpr bool ShouldHoldWindow(int processesOnConsole, bool inputIsConsole) {
  return processesOnConsole == 1 && inputIsConsole;
}

// Waits for a key press when ShouldHoldWindow says so for this process; else returns at once.
void HoldWindowIfOwned();

// Tells whatever started the program that it ends with `status`, where its return from main
// would not (the web page); called last, before main returns.
void ReportExit(int status);

// Ends the process at once with kExitIoError, after one line on standard error (in
// `encoding`) naming `error`; quietly when the reader of a pipe has gone (where no signal has
// already ended the process for it). What the dialogue still held is dropped.
[[noreturn]] void EndForLostOutput(std::error_code error, Encoding encoding);

// The same when standard input could not be read (a folder, a device that fails): one line on
// standard error naming `error`, then kExitIoError.
[[noreturn]] void EndForLostInput(std::error_code error, Encoding encoding);

// Ends the process at once with `status` (its low eight bits are what a shell sees). The
// dialogue written so far by the innermost live Console is delivered first, and a window the
// program owns is held for a key press; nothing else is written.
[[noreturn]] void EndProcess(int status);

}  // namespace console
