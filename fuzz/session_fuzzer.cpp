// Feeds arbitrary bytes to a whole session through the same entry the program uses, its options
// chosen by the first byte: none (in both output encodings), the walks traced with every picture
// and steps file written into a scratch folder, either way of practising, or an exercise's input
// for a LEVEL-SEED taken from the first line. Beyond what the sanitizers catch, it checks that the
// session ends with one of its documented statuses, that everything it writes is valid in the
// chosen encoding, and that no temporary file is left in the folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "entry/run_program.h"
#include "program/command_line.h"
#include "program/menu.h"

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

// How a session runs, chosen by the first byte of the fuzzer's input; the rest is typed.
enum class Mode : char {
  kTraceAndFiles = 't',   // --trace, every picture and steps file written into the scratch folder
  kPractise = 'p',        // --practise: each order asked one vertex at a time
  kPractiseWhole = 'w',   // --practise=whole --trace: each order asked whole
  kPractiseChange = 'c',  // --practise=change: the digraph changed, its new order asked whole
  kExercise = 'e',        // --exercise with the first line as its LEVEL-SEED
  // Any other byte: no options, in both output encodings.
};

// Runs the program as `args` ask on `input`, and checks what it wrote and how it ended.
void RunOnce(std::string_view input, console::Encoding encoding,
             const std::vector<const char*>& args, bool files) {
  std::string out;
  std::string err;
  int status = -1;
  {
    console::Console console(input, encoding, out, err);
    status = entry::RunProgram(console, args);
  }
  if (files && TemporaryFileLeft()) {
    std::abort();
  }
  const bool valid = encoding == console::Encoding::kUtf8 ? ValidUtf8(out) && ValidUtf8(err)
                                                          : ValidGbk(out) && ValidGbk(err);
  const bool documented = status == program::kExitNormal || status == program::kExitInputEnded ||
                          status == program::kExitUsage;
  if (!documented || !valid) {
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
  if (size == 0) {
    return 0;
  }
  const auto mode = static_cast<Mode>(data[0]);
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string folder = pictureFolder.string();
  switch (mode) {
    case Mode::kTraceAndFiles:
      RunOnce(input, console::Encoding::kUtf8, {"--trace", "--dot", folder.c_str(), "--steps"},
              true);
      break;
    case Mode::kPractise:
      RunOnce(input, console::Encoding::kGbk, {"--practise"}, false);
      break;
    case Mode::kPractiseWhole:
      RunOnce(input, console::Encoding::kUtf8, {"--practise=whole", "--trace"}, false);
      break;
    case Mode::kPractiseChange:
      RunOnce(input, console::Encoding::kGbk, {"--practise=change"}, false);
      break;
    case Mode::kExercise: {
      // Joined to its option, so that a first line such as "--grade" stays the exercise's value
      // instead of choosing another mode of the program (whose statuses are its callers').
      const std::string option = "--exercise=" + std::string(input.substr(0, input.find('\n')));
      RunOnce(input, console::Encoding::kUtf8, {option.c_str()}, false);
      break;
    }
    default:
      RunOnce(input, console::Encoding::kUtf8, {}, false);
      RunOnce(input, console::Encoding::kGbk, {}, false);
      break;
  }
  return 0;
}
