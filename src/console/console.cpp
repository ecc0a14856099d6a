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
  constexpr std::string_view kHex = "0123456789ABCDEF";
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // How many bytes the UTF-8 sequence at `i` has, or 0 when it is not one.
  const auto sequenceAt = [&](std::size_t i) -> std::size_t {
    const unsigned char lead = byteAt(i);
    const std::size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                               : lead >= 0xe0 && lead <= 0xef ? 3
                               : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                              : 0;
    if (length == 0 || i + length > text.size()) {
      return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if ((byteAt(i + k) & 0xc0U) != 0x80) {
        return 0;
      }
    }
    return length;
  };
  // Appends `prefix`, the byte in two hexadecimal digits, and '>' (piece by piece: g++ 12 at -O3
  // warns wrongly of overlapping copies in "<" + a temporary).
  const auto showByte = [&](std::string& out, std::string_view prefix, unsigned char byte) {
    out += prefix;
    out += kHex[byte >> 4U];
    out += kHex[byte & 0xfU];
    out += '>';
  };
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char byte = byteAt(i);
    if (byte < 0x20 || byte == kDelete) {
      shown += '^';
      shown += static_cast<char>(byte ^ 0x40U);  // 0x1b is ^[, 0x7f is ^?
    } else if (byte < 0x80 || encoding != Encoding::kUtf8) {
      shown += static_cast<char>(byte);  // GBK's bytes above 0x7f belong to its characters
    } else if (const std::size_t length = sequenceAt(i); length == 0) {
      showByte(shown, "<", byte);  // not UTF-8: a terminal might take 0x9b for CSI
    } else if (length == 2 && byte == 0xc2 && byteAt(i + 1) <= 0x9f) {
      showByte(shown, "<U+00", byteAt(i + 1));  // a C1 control, U+0080 to U+009F
      ++i;
    } else {
      shown.append(text.substr(i, length));
      i += length - 1;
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
