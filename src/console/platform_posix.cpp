// Linux and macOS: only what both have (isatty, setlocale, nl_langinfo, read, write, poll).
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/pipe_signal.h"
#include "console/platform.h"

namespace console::platform {

namespace {

// ESC [ H moves the cursor home, ESC [ 2 J erases the whole screen.
constexpr std::string_view kClearAndHome = "\x1b[H\x1b[2J";

bool IsUtf8Name(const char* codeset) {
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf-8") == 0 ||
          std::strcmp(codeset, "utf8") == 0 || std::strcmp(codeset, "UTF8") == 0);
}

}  // namespace

Encoding DetectOutputEncoding() {
  // Only the character set is wanted from the user's locale; everything else keeps the "C"
  // behaviour, so the program's reading and writing never depend on the locale.
  Encoding encoding = Encoding::kGbk;
  if (std::setlocale(LC_CTYPE, "") != nullptr && IsUtf8Name(nl_langinfo(CODESET))) {
    encoding = Encoding::kUtf8;
  }
  std::setlocale(LC_CTYPE, "C");
  return encoding;
}

std::error_code ReadInput(char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  for (;;) {
    const ssize_t read_now = read(STDIN_FILENO, buffer, size);
    if (read_now >= 0) {
      got = static_cast<std::size_t>(read_now);
      return {};
    }
    if (errno == EINTR) {
      continue;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A descriptor left non-blocking by whoever started the program: wait until it has more.
      pollfd wanted = {.fd = STDIN_FILENO, .events = POLLIN, .revents = 0};
      poll(&wanted, 1, -1);
      continue;
    }
    if (errno == EBADF) {
      return {};  // no standard input at all: nothing to read
    }
    return {errno, std::generic_category()};
  }
}

namespace {

std::error_code WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = write(fd, data, size);
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A descriptor left non-blocking by whoever started the program: wait until it takes more.
      pollfd wanted = {.fd = fd, .events = POLLOUT, .revents = 0};
      poll(&wanted, 1, -1);
      continue;
    }
    if (put <= 0) {
      return {put < 0 ? errno : EIO, std::generic_category()};
    }
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return {};
}

// Writes to standard error with SIGPIPE held back: a complaint whose reader has gone is lost, and
// the run goes on (standard output alone ends the run by that signal).
std::error_code WriteComplaint(const char* data, std::size_t size) {
  return WithPipeSignalHeld([&] { return WriteAll(STDERR_FILENO, data, size); });
}

}  // namespace

std::error_code WriteStream(Stream stream, const char* data, std::size_t size) {
  return stream == Stream::kOutput ? WriteAll(STDOUT_FILENO, data, size)
                                   : WriteComplaint(data, size);
}

void ClearScreen() {
  if (isatty(STDOUT_FILENO) == 1) {
    WriteStream(Stream::kOutput, kClearAndHome.data(), kClearAndHome.size());
  }
}

int ProcessesOnConsole() {
  return 0;  // a terminal's window belongs to the terminal, never to the program
}

bool InputIsConsole() {
  return isatty(STDIN_FILENO) == 1;
}

void WaitForKey() {}

// These two are written alike in platform_windows.cpp: five lines, not worth a file of their own.
void ReportExit(int /*status*/) {}  // the process's status says it

void ExitNow(int status) {
  std::_Exit(status);
}

}  // namespace console::platform
