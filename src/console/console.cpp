#include "console/console.h"

#include <string>

#include "console/platform.h"
#include "console/texts.h"

namespace console {

namespace {

// The innermost live Console, whose output EndProcess delivers before the process ends.
Console* liveConsole = nullptr;

// Writes `text` with the system's reason for `error` straight to standard error (whatever the
// dialogue still holds is dropped) and ends the process with kExitIoError.
[[noreturn]] void SayWhyAndEnd(Text text, std::error_code error, Encoding encoding) {
  Writer complaint(platform::Stream::kError, encoding);
  const std::string reason = error.message();
  const std::string_view words[] = {reason};
  complaint.WriteWords(TextIn(encoding, text), words);
  complaint.Flush();
  platform::ExitNow(kExitIoError);
}

}  // namespace

Console::Console()
    : out(platform::Stream::kOutput, platform::DetectOutputEncoding()),
      err(platform::Stream::kError, out.encoding()),
      in(out),
      standard_(true),
      previous_(liveConsole) {
  liveConsole = this;
}

Console::Console(std::string_view input, Encoding encoding, std::string& output,
                 std::string& errors)
    : out(output, encoding),
      err(errors, encoding),
      in(input),
      standard_(false),
      previous_(liveConsole) {
  liveConsole = this;
}

Console::~Console() {
  liveConsole = previous_;
}

void Console::ClearScreen() {
  if (standard_) {
    out.Flush();  // what was written before the clear is shown before it
    platform::ClearScreen();
  }
}

void Console::Complain(std::string_view pattern, std::span<const std::int32_t> args) {
  out.Flush();
  err.WriteFormatted(pattern, args);
  err.Flush();
}

void Console::ComplainWords(std::string_view pattern, std::span<const std::string_view> words) {
  out.Flush();
  err.WriteWords(pattern, words);
  err.Flush();
}

void HoldWindowIfOwned() {
  if (ShouldHoldWindow(platform::ProcessesOnConsole(), platform::InputIsConsole())) {
    platform::WaitForKey();
  }
}

void ReportExit(int status) {
  platform::ReportExit(status);
}

[[noreturn]] void EndForLostOutput(std::error_code error, Encoding encoding) {
  if (error != std::errc::broken_pipe) {
    SayWhyAndEnd(Text::kOutputNotWritten, error, encoding);
  }
  platform::ExitNow(kExitIoError);
}

[[noreturn]] void EndForLostInput(std::error_code error, Encoding encoding) {
  SayWhyAndEnd(Text::kInputNotRead, error, encoding);
}

[[noreturn]] void EndProcess(int status) {
  if (liveConsole != nullptr) {
    liveConsole->out.Flush();
    if (liveConsole->standard()) {
      HoldWindowIfOwned();
    }
  }
  platform::ExitNow(status);
}

}  // namespace console
