#include "console/console.h"

#include <string>
#include <vector>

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
  std::vector<std::string> visible;
  visible.reserve(words.size());
  for (const std::string_view word : words) {
    visible.push_back(VisibleControls(word, encoding()));
  }
  const std::vector<std::string_view> shown(visible.begin(), visible.end());
  out.Flush();
  err.WriteWords(pattern, shown);
  err.Flush();
}

std::string VisibleControls(std::string_view text, Encoding encoding) {
  constexpr unsigned char kDelete = 0x7f;
  constexpr unsigned char kC1Lead = 0xc2;  // UTF-8 of U+0080 to U+00BF
  constexpr unsigned char kC1Last = 0x9f;
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == kDelete) {
      shown += '^';
      shown += static_cast<char>(byte ^ 0x40U);  // 0x1b is ^[, 0x7f is ^?
    } else if (encoding == Encoding::kUtf8 && byte == kC1Lead && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) <= kC1Last) {
      const auto code = static_cast<unsigned char>(text[++i]);
      shown += "<U+00";
      shown += kHex[code >> 4U];
      shown += kHex[code & 0xfU];
      shown += '>';
    } else {
      shown += static_cast<char>(byte);
    }
  }
  return shown;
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
