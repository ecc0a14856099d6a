// Windows: the console API for the console, plain handles for files and pipes.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>
#include <string>

#include "console/platform.h"
#include "console/windows_errors.h"

namespace console::platform {

namespace {

constexpr UINT kUtf8CodePage = 65001;
constexpr char kCtrlZ = '\x1a';

HANDLE StandardHandle(DWORD which) {
  return GetStdHandle(which);
}

// A real console, not a file, a pipe or the null device (for which _isatty also says yes).
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

std::error_code WriteAll(HANDLE handle, const char* data, std::size_t size) {
  while (size > 0) {
    DWORD put = 0;
    const DWORD chunk = size > (1U << 30U) ? (1U << 30U) : static_cast<DWORD>(size);
    if (WriteFile(handle, data, chunk, &put, nullptr) == 0) {
      return windows::LastError();
    }
    if (put == 0) {
      return std::make_error_code(std::errc::io_error);
    }
    data += put;
    size -= put;
  }
  return {};
}

}  // namespace

Encoding DetectOutputEncoding() {
  const HANDLE out = StandardHandle(STD_OUTPUT_HANDLE);
  return IsConsole(out) && GetConsoleOutputCP() == kUtf8CodePage ? Encoding::kUtf8 : Encoding::kGbk;
}

std::error_code ReadInput(char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  const HANDLE in = StandardHandle(STD_INPUT_HANDLE);
  DWORD read_now = 0;
  const DWORD want = size > (1U << 30U) ? (1U << 30U) : static_cast<DWORD>(size);
  if (ReadFile(in, buffer, want, &read_now, nullptr) == 0) {
    const DWORD code = GetLastError();
    switch (code) {
      case ERROR_BROKEN_PIPE:  // a pipe whose writer has gone
      case ERROR_HANDLE_EOF:
      case ERROR_NO_DATA:
      case ERROR_PIPE_NOT_CONNECTED:
      case ERROR_INVALID_HANDLE:  // no input at all
        return {};
      default:
        return windows::ErrorFrom(code);
    }
  }
  // At a console, Ctrl-Z at the start of a line is the end-of-input key.
  if (read_now > 0 && buffer[0] == kCtrlZ && IsConsole(in)) {
    return {};
  }
  got = read_now;
  return {};
}

std::error_code WriteStream(Stream stream, const char* data, std::size_t size) {
  // Text written on Windows ends its lines with CR LF, as every native console program does.
  const HANDLE handle =
      StandardHandle(stream == Stream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  std::string translated;
  translated.reserve(size + size / 8);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      translated += '\r';
    }
    translated += data[i];
  }
  return WriteAll(handle, translated.data(), translated.size());
}

void ClearScreen() {
  const HANDLE out = StandardHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!IsConsole(out) || GetConsoleScreenBufferInfo(out, &info) == 0) {
    return;
  }
  const COORD home = {0, 0};
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  FillConsoleOutputCharacterA(out, ' ', cells, home, &done);
  FillConsoleOutputAttribute(out, info.wAttributes, cells, home, &done);
  SetConsoleCursorPosition(out, home);
}

int ProcessesOnConsole() {
  DWORD processes[2] = {};
  return static_cast<int>(GetConsoleProcessList(processes, 2));
}

bool InputIsConsole() {
  return IsConsole(StandardHandle(STD_INPUT_HANDLE));
}

void WaitForKey() {
  const HANDLE in = StandardHandle(STD_INPUT_HANDLE);
  // What was typed before (the key-up of the last Enter, say) is no answer.
  FlushConsoleInputBuffer(in);
  INPUT_RECORD record;
  DWORD read = 0;
  while (ReadConsoleInputW(in, &record, 1, &read) != 0 && read == 1) {
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown != 0) {
      return;
    }
  }
}

// These two are written alike in platform_posix.cpp: five lines, not worth a file of their own.
void ReportExit(int /*status*/) {}  // the process's status says it

void ExitNow(int status) {
  std::_Exit(status);
}

}  // namespace console::platform
