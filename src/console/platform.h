// The few things the program needs from the operating system. One implementation per platform
// (platform_posix.cpp, platform_windows.cpp, platform_web.cpp); nothing outside src/console
// knows which is built.
#pragma once

#include <cstddef>
#include <system_error>

#include "console/encoding.h"

namespace console::platform {

enum class Stream { kOutput, kError };

// The encoding in which the terminal (or whatever reads standard output) expects text.
Encoding DetectOutputEncoding();

// Reads up to `size` bytes of standard input into `buffer`, waiting for at least one, and sets
// `got` to the number read; 0 means the input has ended (a closed or absent standard input has
// ended too). Returns the system's reason when the input could not be read (a folder, a device
// that fails), with `got` 0.
std::error_code ReadInput(char* buffer, std::size_t size, std::size_t& got);

// Writes all of `data` to the stream (waiting while a non-blocking one is full). Returns the
// system's reason when not all of it could be delivered (std::errc::broken_pipe when the reader
// of a pipe has gone, where no signal has ended the process for it), else no error.
std::error_code WriteStream(Stream stream, const char* data, std::size_t size);

// Clears the terminal that standard output shows and homes its cursor: with an escape sequence
// written to standard output (POSIX), through the console's own calls (Windows), or by asking
// the page to clear its console (the browser). Does nothing when standard output is not a
// terminal. Whatever the caller has buffered for standard output must be written before.
void ClearScreen();

// How many processes share the console the program runs in: 1 when it alone is attached (a
// console window opened for it, as a double-click from a file manager does on Windows, which
// closes with the program), 0 where there is no such count (no console, or not Windows).
int ProcessesOnConsole();

// Whether standard input is the console itself (not a file or a pipe).
bool InputIsConsole();

// Waits for one key press at the console, dropping any input typed before.
void WaitForKey();

// Tells whatever started the program how it ended, where nothing else would: the web page, to
// which a WebAssembly program's return from main is not reported. Elsewhere it does nothing.
void ReportExit(int status);

// Ends the process at once with `status`, running no destructors.
[[noreturn]] void ExitNow(int status);

}  // namespace console::platform
