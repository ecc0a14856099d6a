// The browser (WebAssembly built with Emscripten): standard input is the page's console, which
// the reader waits for through Asyncify; standard output and standard error go to the page's
// console. The page's side of this file is web/src/program/bridge.js.
#include <emscripten.h>

#include <cstddef>

#include "console/platform.h"

// The page's side, in JavaScript (kept as written: it is not C++).
// clang-format off

// Waits for the page's next line(s) and copies up to `size` bytes of them into `buffer`;
// returns how many, 0 once the input has ended (Ctrl-D at the page's console).
EM_ASYNC_JS(int, graph_demo_read, (char* buffer, int size), {
  return await Module.graphDemo.read(buffer, size);
});

// Hands `size` bytes at `data` to the page; `stream` is 1 for standard output, 2 for errors.
EM_JS(void, graph_demo_write, (int stream, const char* data, int size), {
  Module.graphDemo.write(stream, HEAPU8.subarray(data, data + size));
});

// Clears the page's console.
EM_JS(void, graph_demo_clear, (), {
  Module.graphDemo.clear();
});

EM_JS(void, graph_demo_exit, (int status), {
  Module.graphDemo.exit(status);
});

// Never resolves: a program that has ended waits here until the page drops it.
EM_ASYNC_JS(void, graph_demo_stop, (), {
  await new Promise(function () {});
});

// clang-format on

namespace console::platform {

namespace {

constexpr std::size_t kMostAtOnce = 1U << 30U;

int Clamped(std::size_t size) {
  return static_cast<int>(size < kMostAtOnce ? size : kMostAtOnce);
}

}  // namespace

Encoding DetectOutputEncoding() {
  return Encoding::kUtf8;  // the page's console shows UTF-8
}

std::error_code ReadInput(char* buffer, std::size_t size, std::size_t& got) {
  const int read_now = graph_demo_read(buffer, Clamped(size));
  got = read_now > 0 ? static_cast<std::size_t>(read_now) : 0;
  return {};  // the page's input only ends
}

std::error_code WriteStream(Stream stream, const char* data, std::size_t size) {
  while (size > 0) {
    const int part = Clamped(size);
    graph_demo_write(stream == Stream::kOutput ? 1 : 2, data, part);
    data += part;
    size -= static_cast<std::size_t>(part);
  }
  return {};  // the page takes everything
}

void ClearScreen() {
  graph_demo_clear();  // the page's console is always a terminal
}

int ProcessesOnConsole() {
  return 0;
}

bool InputIsConsole() {
  return false;
}

void WaitForKey() {}

void ReportExit(int status) {
  graph_demo_exit(status);
}

void ExitNow(int status) {
  // Ending the instance while it may be inside an awaited read would throw into the page's
  // promises; it hands the page its status and stays suspended instead, and the page starts a
  // fresh instance for the next run.
  ReportExit(status);
  for (;;) {
    graph_demo_stop();
  }
}

}  // namespace console::platform
