// Exhausted memory in an arc, the stack or the queue, or anywhere else the program allocates (the
// texts of pictures, steps and traces), ends the process with status 254 at once: what was
// printed before stays, nothing follows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "containers/heap.h"
#include "entry/run_program.h"
#include "graph/list_digraph.h"
#include "program/command_line.h"
#include "program/menu.h"
#include "support/session.h"

// Fault injection for everything allocated with new: the next `newBeforeFailure` allocations
// succeed and the one after fails as exhausted memory would (negative: never).
long newBeforeFailure = -1;

// As the library's own: a failed allocation calls the new handler until it makes room, and
// without one throws std::bad_alloc.
void* operator new(std::size_t bytes) {
  for (bool fail = newBeforeFailure == 0;; fail = false) {
    if (newBeforeFailure >= 0) {
      --newBeforeFailure;
    }
    void* block = fail ? nullptr : std::malloc(bytes == 0 ? 1 : bytes);
    if (block != nullptr) {
      return block;
    }
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) {
      throw std::bad_alloc();
    }
    handler();
  }
}

// g++ takes the malloc above for the library's new and warns of the free below.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void operator delete(void* block) noexcept {
  std::free(block);
}

void operator delete(void* block, std::size_t /*bytes*/) noexcept {
  std::free(block);
}

namespace {

// Two vertices and one arc more than the first block of arc cells holds, all from vertex 1: the
// heap is asked for the first block (0 its record, 1 its cells), then for a second block for the
// last arc (2, 3), the stack (4), the queue's header (5), then a cell for each vertex the
// breadth-first walk appends (6, 7).
std::string Session() {
  const std::size_t arcs = graph::ArcStore::kFirstBlockArcs + 1;
  std::string session = "2\n2 " + std::to_string(arcs) + "\n";
  for (std::size_t arc = 0; arc < arcs; ++arc) {
    session += "1 2\n";
  }
  return session + "0\n";
}
const std::string kSession = Session();

// A fresh folder of this test's own for the case `name`.
std::filesystem::path FreshFolder(std::string_view name) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("graph-demo-oom-" + std::to_string(getpid()) + "-" + std::string(name));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// In the child that runs a session: standard input from `inPath`, standard output into `outPath`
// (so that what was printed before the process ended can be read back), texts in UTF-8.
void UseRealStreams(const std::filesystem::path& inPath, const std::filesystem::path& outPath) {
  const int in = open(inPath.c_str(), O_RDONLY);
  const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(in, 0);
  dup2(out, 1);
  setenv("LC_ALL", "C.UTF-8", 1);
}

struct FailureCase {
  const char* name;
  long failAfter;
  const char* outputEndsWith;  // the last text printed before the failing allocation
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class OutOfMemory : public testing::TestWithParam<FailureCase> {};

TEST_P(OutOfMemory, EndsWith254AfterWhatWasPrinted) {
  const FailureCase& c = GetParam();
  const auto dir = FreshFolder(c.name);
  const auto inPath = dir / "in";
  const auto outPath = dir / "out";
  std::ofstream(inPath, std::ios::binary) << kSession;

  // The session runs on the process's real standard streams.
  const auto run = [&] {
    UseRealStreams(inPath, outPath);
    containers::FailHeapAfter(c.failAfter);
    console::Console console;
    program::RunSession(console);
    std::_Exit(0);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(254), "");

  std::ifstream file(outPath, std::ios::binary);
  const std::string out{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const std::string complete = testing_support::RunInMemory(kSession).out;
  const std::string ending = c.outputEndsWith;
  const std::size_t cut = complete.find(ending);
  ASSERT_NE(cut, std::string::npos);
  EXPECT_EQ(out, complete.substr(0, cut + ending.size()));
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutOfMemory,
                         testing::Values(FailureCase{"FirstArcBlock", 0, "(以空格作为间隔): \n"},
                                         FailureCase{"FirstArcCells", 1, "(以空格作为间隔): \n"},
                                         FailureCase{"LaterArcCells", 3, "(以空格作为间隔): \n"},
                                         FailureCase{"Stack", 4, "深度优先非递归遍历:\n"},
                                         FailureCase{"QueueHeader", 5, "广度优先递归遍历:\n"},
                                         FailureCase{"QueueCell", 6, "广度优先递归遍历:\n1\t"}),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

namespace {

// Memory that runs out anywhere in a session with pictures, steps, traces or practice: at points
// spread over every allocation such a session makes, the process ends with 254 and what it had
// printed is the start of the whole dialogue.
struct OptionsCase {
  const char* name;
  std::vector<const char*> args;  // "DIR" stands for a fresh folder
  std::string input;
};

void PrintTo(const OptionsCase& c, std::ostream* os) {
  *os << c.name;
}

class OutOfMemoryWithOptions : public testing::TestWithParam<OptionsCase> {};

TEST_P(OutOfMemoryWithOptions, EndsWith254AfterWhatWasPrinted) {
  const OptionsCase& c = GetParam();
  const auto dir = FreshFolder(c.name);
  std::filesystem::create_directories(dir / "pictures");
  const std::string pictures = (dir / "pictures").string();
  std::vector<const char*> args;
  for (const char* arg : c.args) {
    args.push_back(std::string_view(arg) == "DIR" ? pictures.c_str() : arg);
  }
  const auto inPath = dir / "in";
  const auto outPath = dir / "out";
  std::ofstream(inPath, std::ios::binary) << c.input;

  // The whole dialogue, and about how many allocations it takes (in memory, a few more).
  std::string complete;
  std::string errors;
  constexpr long kPlenty = LONG_MAX / 2;
  newBeforeFailure = kPlenty;
  {
    console::Console console(c.input, console::Encoding::kUtf8, complete, errors);
    entry::RunProgram(console, args);
  }
  const long allocations = kPlenty - newBeforeFailure;
  newBeforeFailure = -1;
  ASSERT_GT(allocations, 10);

  // Runs the program on the process's real standard streams in a child whose allocations fail
  // after `failAfter`; its status (0 when it got to the end).
  const auto statusFailingAfter = [&](long failAfter) {
    const pid_t child = fork();
    if (child == 0) {
      // noexcept: an exception that escapes ends the child as it would end the program.
      [&]() noexcept {
        UseRealStreams(inPath, outPath);
        console::Console console;
        newBeforeFailure = failAfter;
        entry::RunProgram(console, args);
        console.out.Flush();
        std::_Exit(0);
      }();
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  };
  const long step = allocations / 12;
  long failures = 0;
  for (long failAfter = 0;; failAfter += step) {
    SCOPED_TRACE(failAfter);
    const int status = statusFailingAfter(failAfter);
    if (status == 0) {
      break;  // past the last allocation
    }
    ++failures;
    ASSERT_EQ(status, 254);
    std::ifstream file(outPath, std::ios::binary);
    const std::string out{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_TRUE(complete.starts_with(out)) << out;
  }
  EXPECT_GE(failures, 8);
  std::filesystem::remove_all(dir);
}

const std::string kDigraphs =
    "2\n4 4\n1 2\n1 3\n2 4\n3 4\n1\n3 2\n1 2 5\n2 3 7\n2\n3 3\n1 2\n2 3\n3 1\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, OutOfMemoryWithOptions,
    testing::Values(OptionsCase{"Pictures", {"--dot", "DIR"}, kDigraphs + "0\n"},
                    OptionsCase{"PicturesAndSteps", {"--dot", "DIR", "--steps"}, kDigraphs + "0\n"},
                    OptionsCase{"Trace", {"--trace"}, kDigraphs + "0\n"},
                    OptionsCase{"Practise",
                                {"--practise"},
                                "2\n4 4\n1 2\n1 3\n2 4\n3 4\n1\n4\n3\n2\n1\n3\n2\n4\n0\n"},
                    OptionsCase{"PractiseWhole",
                                {"--practise=whole", "--trace"},
                                "2\n4 4\n1 2\n1 3\n2 4\n3 4\n1 3 4 2\n1 2 3 4\n0\n"},
                    OptionsCase{"PractiseChange",
                                {"--practise=change", "--dot", "DIR", "--steps"},
                                "2\n4 4\n1 2\n1 3\n2 4\n3 4\n1 2 4 3\n0\n"}),
    [](const testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.name); });

}  // namespace
