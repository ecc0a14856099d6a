// Feeds arbitrary bytes to a whole session, in both output encodings (the first with the walks
// traced and every picture and steps file written into a scratch folder), through the same entry
// the program uses. Beyond what the sanitizers catch, it checks that the session ends with one of
// its documented statuses, that everything it writes is valid in the chosen encoding, and that no
// temporary file is left in the folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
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

// The scratch folder the pictures go into: made before the first input (LLVMFuzzerInitialize),
// removed when the fuzzer ends.
std::filesystem::path pictureFolder;

bool TemporaryFileLeft() {
  for (const auto& entry : std::filesystem::directory_iterator(pictureFolder)) {
    if (entry.path().filename().string().starts_with(".")) {
      return true;
    }
  }
  return false;
}

void RunOnce(std::string_view input, console::Encoding encoding, bool traceAndFiles) {
  std::string out;
  std::string err;
  int status = -1;
  {
    console::Console console(input, encoding, out, err);
    app::SessionOptions options;
    options.trace = traceAndFiles;
    if (traceAndFiles) {
      options.dotDirectory = pictureFolder;
      options.steps = true;
    }
    status = app::RunSession(console, options);
  }
  if (traceAndFiles && TemporaryFileLeft()) {
    std::abort();
  }
  const bool valid = encoding == console::Encoding::kUtf8 ? ValidUtf8(out) && ValidUtf8(err)
                                                          : ValidGbk(out) && ValidGbk(err);
  if ((status != app::kExitNormal && status != app::kExitInputEnded) || !valid) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  std::string name = (std::filesystem::temp_directory_path() / "graph-demo-fuzz-XXXXXX").string();
  if (mkdtemp(name.data()) == nullptr) {
    std::abort();
  }
  pictureFolder = name;
  // Registered after the folder's path was made, so run before it is destroyed.
  std::atexit([] { std::filesystem::remove_all(pictureFolder); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The walks step by step and the files in one of the two runs, so that they are fuzzed too.
  RunOnce(input, console::Encoding::kUtf8, true);
  RunOnce(input, console::Encoding::kGbk, false);
  return 0;
}
