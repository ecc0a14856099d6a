// Feeds arbitrary bytes to a whole session, in both output encodings (the first with the walks
// traced), through the same entry the program uses. Beyond what the sanitizers catch, it checks
// that the session ends with one of its documented statuses and that everything it writes is valid
// in the chosen encoding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/menu.h"
#include "console/console.h"

namespace {

bool ValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    if (lead >= 0xf0) {
      return false;  // the program writes nothing outside the Basic Multilingual Plane
    }
    if (lead >= 0xe0) {
      length = 3;
    } else if (lead >= 0xc2) {
      length = 2;
    } else if (lead >= 0x80) {
      return false;
    }
    if (i + length > text.size()) {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

bool ValidGbk(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if (lead == 0x80 || lead == 0xff || i + 1 == text.size()) {
      return false;
    }
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    if (trail < 0x40 || trail == 0x7f || trail == 0xff) {
      return false;
    }
    i += 2;
  }
  return true;
}

void RunOnce(std::string_view input, console::Encoding encoding, bool trace) {
  std::string out;
  std::string err;
  int status = -1;
  {
    console::Console console(input, encoding, out, err);
    app::SessionOptions options;
    options.trace = trace;
    status = app::RunSession(console, options);
  }
  const bool valid = encoding == console::Encoding::kUtf8 ? ValidUtf8(out) && ValidUtf8(err)
                                                          : ValidGbk(out) && ValidGbk(err);
  if ((status != app::kExitNormal && status != app::kExitInputEnded) || !valid) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The walks step by step in one of the two runs, so that the trace is fuzzed too.
  RunOnce(input, console::Encoding::kUtf8, true);
  RunOnce(input, console::Encoding::kGbk, false);
  return 0;
}
