// Exhausted memory in an arc, the stack or the queue ends the process with status 254 at once:
// what was printed before stays, nothing follows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "app/menu.h"
#include "console/console.h"
#include "containers/heap.h"
#include "graph/list_digraph.h"
#include "support/session.h"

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
  const auto dir = std::filesystem::temp_directory_path() /
                   ("graph-demo-oom-" + std::to_string(getpid()) + "-" + c.name);
  std::filesystem::create_directories(dir);
  const auto inPath = dir / "in";
  const auto outPath = dir / "out";
  std::ofstream(inPath, std::ios::binary) << kSession;

  // The session runs on the process's real standard streams, so that what it printed before
  // the process ended can be read back here.
  const auto run = [&] {
    const int in = open(inPath.c_str(), O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(out, 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    containers::FailHeapAfter(c.failAfter);
    console::Console console;
    app::RunSession(console);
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
