// The options: the command line, the walks step by step (--trace) and the pictures (--dot).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/texts.h"
#include "program/command_line.h"
#include "support/session.h"

namespace {

namespace fs = std::filesystem;
using console::Text;
using console::TextIn;
using testing_support::AsWritten;
using testing_support::RunInMemory;
using testing_support::RunProgram;
using testing_support::SessionResult;
using testing_support::WithTargetNewlines;

std::string Utf8(Text text) {
  return std::string(TextIn(console::Encoding::kUtf8, text));
}

// A scratch folder of the test's own, removed when the test ends.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name)
      : path_(fs::temp_directory_path() / ("graph-demo-" + name + "-" + std::to_string(getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Options with the trace on, and pictures in `pictures` if it is not empty.
program::SessionOptions Traced(const fs::path& pictures = {}) {
  program::SessionOptions options;
  options.trace = true;
  options.dotDirectory = pictures;
  return options;
}

// Whether Graphviz's dot is installed; it must be in CI.
bool HaveGraphviz() {
  if (std::system("command -v dot >/dev/null 2>&1") == 0) {
    return true;
  }
  const char* ci = std::getenv("CI");
  EXPECT_FALSE(ci != nullptr && std::string_view(ci) == "true") << "CI needs graphviz";
  return false;
}

// Graphviz's dot accepts the picture; skipped where it is not installed, but not in CI.
void ExpectGraphvizAccepts(const fs::path& picture) {
  if (!HaveGraphviz()) {
    return;
  }
  const std::string command = "dot -Tsvg '" + picture.string() + "' -o /dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << picture;
}

// The whole dialogue of a session without options, to compare a session with options against.
std::string PlainDialogue(const std::string& input) {
  return RunInMemory(input).out;
}

struct ParseCase {
  const char* name;
  std::vector<const char*> args;
  bool trace;
  const char* dotDirectory;
  bool help;
  bool version;
  bool dotWithoutDirectory;
  std::vector<std::string_view> ignored;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << c.name;
}

class CommandLineParse : public testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParse, ReadsOptionsInAnyOrder) {
  const ParseCase& c = GetParam();
  const program::CommandLine line = program::ParseCommandLine(c.args);
  EXPECT_EQ(line.session.trace, c.trace);
  EXPECT_EQ(line.session.dotDirectory, fs::path(c.dotDirectory));
  EXPECT_EQ(line.help, c.help);
  EXPECT_EQ(line.version, c.version);
  EXPECT_EQ(line.dotWithoutDirectory, c.dotWithoutDirectory);
  EXPECT_EQ(line.session.ignoredArguments, c.ignored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineParse,
    testing::Values(
        ParseCase{"None", {}, false, "", false, false, false, {}},
        ParseCase{
            "TraceThenDot", {"--trace", "--dot", "pics"}, true, "pics", false, false, false, {}},
        ParseCase{"DotWithEqualsThenTrace",
                  {"--dot=a b", "--trace"},
                  true,
                  "a b",
                  false,
                  false,
                  false,
                  {}},
        ParseCase{
            "LastDirectoryWins", {"--dot=a", "--dot", "b"}, false, "b", false, false, false, {}},
        ParseCase{"DotAtTheEnd", {"--trace", "--dot"}, true, "", false, false, true, {}},
        ParseCase{"DotWithEmptyValue", {"--dot="}, false, "", false, false, true, {}},
        ParseCase{"DotFollowedByAnOption", {"--dot", "--trace"}, true, "", false, false, true, {}},
        ParseCase{"OthersAreIgnored",
                  {"--trce", "-", "--help", "x", "--version"},
                  false,
                  "",
                  true,
                  true,
                  false,
                  {"--trce", "-", "x"}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// The built program, run over pipes with arguments: what it prints, where, and its status.
TEST(CommandLine, HelpAndVersionPrintAndEndWithZero) {
  for (const char* locale : {"LC_ALL=C.UTF-8", "LC_ALL=C"}) {
    SCOPED_TRACE(locale);
    const bool utf8 = std::string_view(locale) != "LC_ALL=C";
    SessionResult result = RunProgram("0\n", {locale}, {"--help"});
    EXPECT_EQ(result.out, AsWritten(Utf8(Text::kUsage), utf8));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    result = RunProgram("0\n", {locale}, {"--version"});
    EXPECT_EQ(result.out, WithTargetNewlines("graph-demo " GRAPH_DEMO_VERSION "\n"));
    EXPECT_EQ(result.status, 0);
  }
}

// The help lists every status the program ends with, and no other (console/exit_status.h).
TEST(CommandLine, HelpListsTheExitStatuses) {
  const std::string usage(TextIn(console::Encoding::kUtf8, Text::kUsage));
  const std::string heading = "退出状态:\n";
  ASSERT_NE(usage.find(heading), std::string::npos);
  std::set<int> listed;
  const std::regex line(R"(^  (\d+) +\S)", std::regex::multiline);
  const std::string list = usage.substr(usage.find(heading) + heading.size());
  for (auto it = std::sregex_iterator(list.begin(), list.end(), line); it != std::sregex_iterator();
       ++it) {
    listed.insert(std::stoi((*it)[1]));
  }
  EXPECT_EQ(listed, std::set<int>(console::kExitStatuses.begin(), console::kExitStatuses.end()));
}

TEST(CommandLine, GradeHelpListsItsExitStatuses) {
  const std::string help(TextIn(console::Encoding::kUtf8, Text::kGradeHelp));
  const std::string list = help.substr(help.find("退出状态:"));
  for (const int status : {console::kExitNormal, console::kExitGradeFailed, console::kExitUsage}) {
    EXPECT_NE(list.find(" " + std::to_string(status) + " "), std::string::npos) << status;
  }
  EXPECT_NE(list.find(std::to_string(console::kExitSignalBase) + "+N"), std::string::npos);
}

// Every malformed command line: one line on standard error naming what is wrong, nothing else
// printed, status 2, whatever the input would have done and in either encoding.
TEST(CommandLine, UsageErrorsPrintOneLineAndEndWithTwo) {
  struct UsageCase {
    std::vector<std::string> args;
    Text complaint;
  };
  const std::vector<UsageCase> cases = {
      {{"--dot"}, Text::kDotWithoutDirectory},
      {{"--trace", "--dot="}, Text::kDotWithoutDirectory},
      {{"--steps"}, Text::kStepsWithoutDot},
      {{"--practise="}, Text::kPractiseModeUnknown},
      {{"--practise=all"}, Text::kPractiseModeUnknown},
      {{"--exercise", "4-1"}, Text::kExerciseMalformed},
      {{"--exercise=2-4294967296"}, Text::kExerciseMalformed},
      {{"--exercise"}, Text::kExerciseMalformed},
      {{"--exercise", "--trace"}, Text::kExerciseMalformed},
      {{"--exercise="}, Text::kExerciseMalformed},
      {{"--exercise", "2-x"}, Text::kExerciseMalformed},
  };
  for (const UsageCase& usage : cases) {
    SCOPED_TRACE(usage.args.back());
    for (const char* locale : {"LC_ALL=C.UTF-8", "LC_ALL=C"}) {
      const SessionResult result = RunProgram("2\n2 1\n1 2\n0\n", {locale}, usage.args);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err,
                AsWritten(Utf8(usage.complaint), std::string_view(locale) != "LC_ALL=C"));
      EXPECT_EQ(result.status, program::kExitUsage);
    }
  }
  EXPECT_EQ(Utf8(Text::kPractiseModeUnknown),
            "命令行有误: --practise= 后面应为 step、whole 或 change\n");
}

TEST(CommandLine, UnknownArgumentIsNamedAndChangesNothingElse) {
  const std::string input = "2\n2 1\n1 2\n0\n";
  const SessionResult result = RunProgram(input, {"LC_ALL=C.UTF-8"}, {"--trce", "extra"});
  EXPECT_EQ(result.out, AsWritten(PlainDialogue(input), true));
  EXPECT_EQ(result.err, AsWritten("未知参数 --trce, 已忽略\n未知参数 extra, 已忽略\n", true));
  EXPECT_EQ(result.status, 0);
}

TEST(CommandLine, UnusableDotDirectoryEndsBeforeTheBanner) {
  const ScratchDir scratch("unusable");
  const fs::path file = scratch.path() / "file";
  std::ofstream(file) << "not a folder";
  const fs::path under = file / "pictures";
  const SessionResult result = RunProgram("0\n", {"LC_ALL=C.UTF-8"}, {"--dot", under.string()});
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(result.err.starts_with(AsWritten("无法使用目录 " + under.string() + ": ", true)))
      << result.err;
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line";
  EXPECT_EQ(result.status, 2);
}

// Text from outside in a complaint (an argument, a path) is shown with its control characters
// visible: a terminal never obeys them.
TEST(CommandLine, ControlCharactersInComplaintsAreShownNotObeyed) {
  const ScratchDir scratch("controls");
  const fs::path file = scratch.path() / "file";
  std::ofstream(file) << "not a folder";
  // (Arguments reach a Windows program through its code page, which has no C1 controls.)
  const bool windows = WithTargetNewlines("\n") != "\n";
  const SessionResult argument =
      RunProgram("0\n", {"LC_ALL=C.UTF-8"},
                 {std::string("--x\x1b]0;title\x07\x7f") + (windows ? "" : "\xc2\x9b")});
  EXPECT_EQ(argument.err, AsWritten(std::string("未知参数 --x^[]0;title^G^?") +
                                        (windows ? "" : "<U+009B>") + ", 已忽略\n",
                                    true));
  // A byte that is no part of a UTF-8 character, where a path can hold one (not on Windows).
  const std::string stray = windows ? "" : "\x9b";
  const SessionResult path =
      RunProgram("0\n", {"LC_ALL=C.UTF-8"}, {"--dot", (file / ("a\x1b[2Jb\tc" + stray)).string()});
  const std::string shown = windows ? "a^[[2Jb^Ic" : "a^[[2Jb^Ic<9B>";
  EXPECT_TRUE(
      path.err.starts_with(AsWritten("无法使用目录 " + (file / shown).string() + ": ", true)))
      << path.err;
  EXPECT_EQ(path.status, 2);
}

TEST(CommandLine, LostPictureIsReportedAndTheSessionGoesOnToStatus3) {
  const ScratchDir scratch("lost");
  const fs::path pictures = scratch.path() / "new" / "pictures";  // made with its parents
  const std::string input = "1\n2 1\n1 2 5\n2\n2 1\n1 2\n0\n";
  const SessionResult first = RunProgram(input, {"LC_ALL=C.UTF-8"}, {"--dot=" + pictures.string()});
  EXPECT_EQ(first.status, 0);
  ExpectGraphvizAccepts(pictures / "graph-1.dot");
  ExpectGraphvizAccepts(pictures / "graph-2.dot");
  // A folder where the first picture goes cannot be replaced by a file; the second is replaced.
  fs::remove(pictures / "graph-1.dot");
  fs::create_directory(pictures / "graph-1.dot");
  std::ofstream(pictures / "graph-2.dot") << "old";
  const SessionResult result = RunProgram(input, {"LC_ALL=C.UTF-8"}, {"--dot", pictures.string()});
  EXPECT_EQ(result.out, AsWritten(PlainDialogue(input), true));
  // (On Windows the file's name is joined to the folder's with a backslash.)
  EXPECT_TRUE(result.err.starts_with(AsWritten("无法写入文件 " + pictures.string(), true)))
      << result.err;
  EXPECT_NE(result.err.find("graph-1.dot: "), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line";
  EXPECT_EQ(result.status, 3);
  EXPECT_TRUE(ReadFile(pictures / "graph-2.dot").starts_with("digraph {\n"));
  ExpectGraphvizAccepts(pictures / "graph-2.dot");

  // An input that ends inside an action keeps its own status.
  const SessionResult ended =
      RunProgram("1\n2 1\n", {"LC_ALL=C.UTF-8"}, {"--dot", pictures.string()});
  EXPECT_EQ(ended.status, 1);
}

// Standard output that cannot take the dialogue ends the program with a status of its own and
// one line naming why, at once; a pipe whose reader has gone ends it quietly, by the signal where
// there is one.
TEST(CommandLine, LostOutputEndsTheProgramWithStatus74) {
  using testing_support::Output;
  struct Case {
    Output output;
    std::vector<std::string> args;
    std::string reason;  // empty: no line
  };
  const bool windows = WithTargetNewlines("\n") != "\n";
  const std::vector<Case> cases = {
      {Output::kFullDevice, {}, "No space left on device"},
      {Output::kFullDevice, {"--help"}, "No space left on device"},
      {Output::kClosed, {}, "Bad file descriptor"},
      {Output::kPipeWithoutReader, {}, ""},
  };
  // Endless actions: only the failure can end the session.
  std::string input;
  for (int i = 0; i < 10000; ++i) {
    input += "2\n3 2\n1 2\n2 3\n";
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.output));
    const SessionResult result = RunProgram(input, {"LC_ALL=C.UTF-8"}, c.args, c.output);
    if (c.reason.empty()) {
      EXPECT_EQ(result.status, windows ? 74 : 128 + SIGPIPE);
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_EQ(result.status, 74);
      EXPECT_EQ(result.err, AsWritten("无法写入标准输出: " + c.reason + "\n", true));
    }
  }
}

// Complaints that cannot be written (standard error full, closed, or a pipe whose reader has
// gone) are dropped: the dialogue goes on whole and the program ends as it would have.
TEST(CommandLine, LostComplaintsLeaveTheDialogueAsItIs) {
  using testing_support::Input;
  using testing_support::Output;
  // Every action complains of an arc to an unknown vertex.
  std::string input;
  for (int i = 0; i < 200; ++i) {
    input += "2\n3 2\n1 9\n1 2\n";
  }
  input += "0\n";
  const std::string dialogue = AsWritten(PlainDialogue(input), true);
  for (const Output errors : {Output::kFullDevice, Output::kClosed, Output::kPipeWithoutReader}) {
    SCOPED_TRACE(static_cast<int>(errors));
    const SessionResult result =
        RunProgram(input, {"LC_ALL=C.UTF-8"}, {}, Output::kCaptured, Input::kFile, errors);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, dialogue);
  }
}

// Standard input that cannot be read (a folder) is not the end of the input: the program says so
// and ends with the status of lost output. A closed standard input is no input at all, which at
// the menu ends the session as ever.
TEST(CommandLine, UnreadableInputEndsTheProgramWithStatus74) {
  using testing_support::Input;
  using testing_support::Output;
  if (WithTargetNewlines("\n") != "\n") {
    GTEST_SKIP() << "a folder as standard input is POSIX's";
  }
  const std::string atTheMenu = PlainDialogue("");
  const SessionResult folder =
      RunProgram("", {"LC_ALL=C.UTF-8"}, {}, Output::kCaptured, Input::kFolder);
  EXPECT_EQ(folder.status, 74);
  EXPECT_EQ(folder.err, "无法读取标准输入: Is a directory\n");
  EXPECT_TRUE(atTheMenu.starts_with(folder.out)) << folder.out;
  EXPECT_NE(folder.out.find("0.退出程序"), std::string::npos) << "the menu came first";

  const SessionResult closed =
      RunProgram("", {"LC_ALL=C.UTF-8"}, {}, Output::kCaptured, Input::kClosed);
  EXPECT_EQ(closed.status, 0);
  EXPECT_EQ(closed.err, "");
  EXPECT_EQ(closed.out, atTheMenu);
}

// The plain dialogue with each trace block put right after the order it belongs to.
std::string WithTraces(std::string dialogue, const std::string& depthFirst,
                       const std::string& breadthFirst) {
  const std::string heading = "\n广度优先递归遍历:\n";
  const std::size_t bfs = dialogue.find(heading);
  dialogue.insert(bfs, depthFirst);
  const std::size_t bfsEnd = dialogue.find('\n', bfs + depthFirst.size() + heading.size()) + 1;
  dialogue.insert(bfsEnd, breadthFirst);
  return dialogue;
}

// Fixed sessions with both trace blocks, as --trace prints them in either encoding, over pipes
// and in process.
struct TraceCase {
  const char* name;
  std::string input;
  std::string depthFirst;
  std::string breadthFirst;
};

const TraceCase kTraceCases[] = {
    // The walks of the 4-vertex example (arcs 1 2, 1 3, 2 4, 3 4), step by step.
    {"FourVertices", "2\n4 4\n1 2\n1 3\n2 4\n3 4\n0\n",
     "\n深度优先遍历过程(栈自底向顶):\n"
     "访问 1\t栈: 空\n"
     "入栈 (1,3)\t栈: (1,3)\n"
     "访问 3\t栈: (1,3)\n"
     "入栈 (3,4)\t栈: (1,3) (3,4)\n"
     "访问 4\t栈: (1,3) (3,4)\n"
     "出栈 (3,4)\t栈: (1,3)\n"
     "出栈 (1,3)\t栈: 空\n"
     "入栈 (1,2)\t栈: (1,2)\n"
     "访问 2\t栈: (1,2)\n"
     "入栈 (2,4)\t栈: (1,2) (2,4)\n"
     "出栈 (2,4)\t栈: (1,2)\n"
     "出栈 (1,2)\t栈: 空\n",
     "\n广度优先遍历过程(队列自头向尾):\n"
     "入队 1\t队列: 1\n"
     "出队 1\t队列: 空\n"
     "入队 3\t队列: 3\n"
     "入队 2\t队列: 3 2\n"
     "出队 3\t队列: 2\n"
     "入队 4\t队列: 2 4\n"
     "出队 2\t队列: 4\n"
     "出队 4\t队列: 空\n"},
    // Repeated arcs and a self-loop: the walks end, and each pair names its neighbour's value.
    // List of 1 from its front: 2 3 2; of 3: 3.
    {"RepeatedArcsAndSelfLoop", "2\n3 4\n1 2\n1 3\n1 2\n3 3\n0\n",
     "\n深度优先遍历过程(栈自底向顶):\n"
     "访问 1\t栈: 空\n"
     "入栈 (1,2)\t栈: (1,2)\n"
     "访问 2\t栈: (1,2)\n"
     "出栈 (1,2)\t栈: 空\n"
     "入栈 (1,3)\t栈: (1,3)\n"
     "访问 3\t栈: (1,3)\n"
     "入栈 (3,3)\t栈: (1,3) (3,3)\n"
     "出栈 (3,3)\t栈: (1,3)\n"
     "出栈 (1,3)\t栈: 空\n",
     "\n广度优先遍历过程(队列自头向尾):\n"
     "入队 1\t队列: 1\n"
     "出队 1\t队列: 空\n"
     "入队 2\t队列: 2\n"
     "入队 3\t队列: 2 3\n"
     "出队 2\t队列: 3\n"
     "出队 3\t队列: 空\n"},
};

TEST(Trace, ShowsEachStepOfBothWalksInBothEncodings) {
  for (const TraceCase& c : kTraceCases) {
    SCOPED_TRACE(c.name);
    const std::string expected = WithTraces(PlainDialogue(c.input), c.depthFirst, c.breadthFirst);
    SessionResult result = RunProgram(c.input, {"LC_ALL=C.UTF-8"}, {"--trace"});
    EXPECT_EQ(result.out, AsWritten(expected, true));
    EXPECT_EQ(result.status, 0);
    result = RunProgram(c.input, {"LC_ALL=C"}, {"--trace"});
    EXPECT_EQ(result.out, AsWritten(expected, false));
    EXPECT_EQ(RunInMemory(c.input, console::Encoding::kUtf8, Traced()).out, expected);
  }
}

TEST(Trace, LeavesTheMatrixActionAsItIs) {
  const std::string input = "1\n3 2\n1 2 5\n2 3 7\n0\n";
  EXPECT_EQ(RunInMemory(input, console::Encoding::kUtf8, Traced()).out, PlainDialogue(input));
}

// What the dialogue printed for one action, read back from its text.
struct PrintedAction {
  bool network = false;
  std::vector<std::vector<int>> matrix;   // key 1: the rows of the matrix
  std::vector<std::pair<int, int>> arcs;  // key 2: the arcs, as listed
  std::vector<int> depthFirst;            // key 2: the orders
  std::vector<int> breadthFirst;
  std::vector<std::pair<int, int>> reachedBy;  // key 2, traced: the stack's top at each visit
};

std::vector<int> Numbers(const std::string& text) {
  std::vector<int> numbers;
  const std::regex number("-?[0-9]+");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), number);
       it != std::sregex_iterator(); ++it) {
    numbers.push_back(std::stoi(it->str()));
  }
  return numbers;
}

std::string LineAfter(const std::string& text, const std::string& heading) {
  const std::size_t at = text.find(heading) + heading.size();
  return text.substr(at, text.find('\n', at) - at);
}

PrintedAction ParseAction(const std::string& text) {
  PrintedAction action;
  if (text.find("邻接矩阵为") != std::string::npos) {
    action.network = true;
    const std::regex row("\n\t(-?[0-9]+)((?: *-?[0-9]+)*)(?=\n)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), row);
         it != std::sregex_iterator(); ++it) {
      action.matrix.push_back(Numbers((*it)[2].str()));
    }
    return action;
  }
  const std::regex arc(" *(-?[0-9]+)→(-?[0-9]+)\n");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), arc); it != std::sregex_iterator();
       ++it) {
    action.arcs.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]));
  }
  action.depthFirst = Numbers(LineAfter(text, "深度优先非递归遍历:\n"));
  action.breadthFirst = Numbers(LineAfter(text, "广度优先递归遍历:\n"));
  const std::regex visit("访问 [0-9]+\t栈:([^\n]*)\n");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), visit);
       it != std::sregex_iterator(); ++it) {
    const std::vector<int> stack = Numbers((*it)[1].str());
    if (!stack.empty()) {
      action.reachedBy.emplace_back(stack[stack.size() - 2], stack.back());
    }
  }
  return action;
}

// How a picture draws an arc of the depth-first tree.
const std::string kTreeArcAttributes = "style=bold, penwidth=3, color=\"#1f5fbf\"";

// How a picture labels an arc with its place in its tail's list.
std::string ListPlace(int place) {
  return "taillabel=\"" + std::to_string(place) + "\", labelfontsize=10";
}

// Checks a picture against what the dialogue printed for its action.
void ExpectPictureShows(const std::string& dot, const PrintedAction& action) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < dot.size()) {
    const std::size_t end = dot.find('\n', at);
    ASSERT_NE(end, std::string::npos) << "every line ends in LF";
    lines.push_back(dot.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_GE(lines.size(), 2U);
  EXPECT_EQ(lines.back(), "}");
  std::size_t line = 1;
  if (action.network) {
    EXPECT_EQ(lines[0], "graph {");
    const auto n = static_cast<int>(action.matrix.size());
    for (int v = 1; v <= n; ++v) {
      EXPECT_EQ(lines.at(line++), "  " + std::to_string(v) + ";");
    }
    for (int i = 0; i < n; ++i) {
      for (int j = i; j < n; ++j) {
        const int weight = action.matrix[i][j];
        if (weight != 888) {
          EXPECT_EQ(lines.at(line++), "  " + std::to_string(i + 1) + " -- " +
                                          std::to_string(j + 1) + " [label=\"" +
                                          std::to_string(weight) + "\"];");
        }
      }
    }
  } else {
    EXPECT_EQ(lines[0], "digraph {");
    const auto n = static_cast<int>(action.depthFirst.size());
    const auto place = [](const std::vector<int>& order, int v) {
      return static_cast<int>(std::find(order.begin(), order.end(), v) - order.begin()) + 1;
    };
    for (int v = 1; v <= n; ++v) {
      EXPECT_EQ(lines.at(line++), "  " + std::to_string(v) + " [label=\"" + std::to_string(v) +
                                      "\\n深度" + std::to_string(place(action.depthFirst, v)) +
                                      " 广度" + std::to_string(place(action.breadthFirst, v)) +
                                      "\"];");
    }
    std::vector<std::pair<int, int>> bold = action.reachedBy;
    std::map<int, int> listed;  // per tail, its arcs printed so far
    for (const auto& [tail, head] : action.arcs) {
      const auto first = std::find(bold.begin(), bold.end(), std::pair{tail, head});
      const bool isBold = first != bold.end();
      if (isBold) {
        bold.erase(first);
      }
      EXPECT_EQ(lines.at(line++), "  " + std::to_string(tail) + " -> " + std::to_string(head) +
                                      " [" + (isBold ? kTreeArcAttributes + ", " : "") +
                                      ListPlace(++listed[tail]) + "];");
    }
    EXPECT_TRUE(bold.empty()) << "every arc that reached a vertex is bold";
  }
  EXPECT_EQ(line, lines.size() - 1) << "nothing else in the picture";
}

// Runs `input` with a trace and pictures, and checks every picture against the dialogue.
void ExpectPicturesMatchTheDialogue(const std::string& input) {
  const ScratchDir scratch("pictures");
  const SessionResult result = RunInMemory(input, console::Encoding::kUtf8, Traced(scratch.path()));
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string menu = Utf8(Text::kMenuRule) + Utf8(Text::kMenuHeading) +
                           Utf8(Text::kMenuItem1) + Utf8(Text::kMenuItem2) +
                           Utf8(Text::kMenuItem0) + Utf8(Text::kMenuRule);
  std::size_t from = result.out.find(menu) + menu.size();
  int actions = 0;
  for (std::size_t next = result.out.find(menu, from); next != std::string::npos;
       from = next + menu.size(), next = result.out.find(menu, from)) {
    const fs::path picture = scratch.path() / ("graph-" + std::to_string(++actions) + ".dot");
    SCOPED_TRACE(picture.filename().string());
    ASSERT_TRUE(fs::exists(picture));
    ExpectPictureShows(ReadFile(picture), ParseAction(result.out.substr(from, next - from)));
    ExpectGraphvizAccepts(picture);
  }
  EXPECT_FALSE(fs::exists(scratch.path() / ("graph-" + std::to_string(actions + 1) + ".dot")));
}

TEST(Pictures, ShowWhatTheDialogueOfEachExamplePrinted) {
  for (const auto& entry : fs::directory_iterator(EXAMPLES_DIR)) {
    SCOPED_TRACE(entry.path().filename().string());
    ExpectPicturesMatchTheDialogue(ReadFile(entry.path()));
  }
}

// A session of `actions` random actions on graphs of 0 to 20 vertices with up to three arcs or
// edges a vertex, loops and repeats included, ending with key 0: every `networkEvery`-th action is
// key 1 with weights from -1000 to 999, the others key 2 (with `networkEvery` 0, key 2 only).
std::string RandomSession(unsigned seed, int actions, int networkEvery) {
  std::mt19937 random(seed);
  std::string input;
  for (int action = 0; action < actions; ++action) {
    const bool network = networkEvery > 0 && action % networkEvery == 0;
    const int n = static_cast<int>(random() % 21);
    const int count = n == 0 ? 0 : static_cast<int>(random() % (3 * n + 3));
    input += (network ? "1\n" : "2\n") + std::to_string(n) + " " + std::to_string(count) + "\n";
    for (int k = 0; k < count; ++k) {
      input += std::to_string(random() % n + 1) + " " + std::to_string(random() % n + 1);
      input += network ? " " + std::to_string(static_cast<int>(random() % 2000) - 1000) : "";
      input += "\n";
    }
  }
  return input + "0\n";
}

TEST(Pictures, ShowWhatTheDialogueOfRandomSessionsPrinted) {
  ExpectPicturesMatchTheDialogue(RandomSession(31, 40, 2));
}

// A vertex as dot -Tsvg draws it: its name, its ellipse, and each line of its label with the
// middle of the line's baseline and its font size.
struct DrawnVertex {
  struct Line {
    std::string text;
    double x, y, size;
  };
  std::string name;
  double cx = 0, cy = 0, rx = 0, ry = 0;
  std::vector<Line> lines;
};

std::vector<DrawnVertex> DrawnVertices(const std::string& svg) {
  std::vector<DrawnVertex> vertices;
  const std::regex title("<title>([^<]*)</title>");
  const std::regex ellipse(
      "<ellipse [^>]*cx=\"([-0-9.]+)\" cy=\"([-0-9.]+)\" rx=\"([-0-9.]+)\" ry=\"([-0-9.]+)\"");
  const std::regex text(
      "<text [^>]*x=\"([-0-9.]+)\" y=\"([-0-9.]+)\" [^>]*font-size=\"([0-9.]+)\">([^<]*)</text>");
  const std::string opening = "class=\"node\">";
  for (std::size_t at = svg.find(opening); at != std::string::npos; at = svg.find(opening, at)) {
    const std::size_t end = svg.find("</g>", at);
    const std::string group = svg.substr(at, end - at);
    at = end;
    DrawnVertex vertex;
    std::smatch match;
    if (std::regex_search(group, match, title)) {
      vertex.name = match[1];
    }
    if (std::regex_search(group, match, ellipse)) {
      vertex.cx = std::stod(match[1]);
      vertex.cy = std::stod(match[2]);
      vertex.rx = std::stod(match[3]);
      vertex.ry = std::stod(match[4]);
    }
    for (auto line = std::sregex_iterator(group.begin(), group.end(), text);
         line != std::sregex_iterator(); ++line) {
      vertex.lines.push_back(
          {(*line)[4], std::stod((*line)[1]), std::stod((*line)[2]), std::stod((*line)[3])});
    }
    vertices.push_back(vertex);
  }
  return vertices;
}

// A line's width at font size 1, at least: a Chinese character is as wide as the font is high,
// a digit half that, a space a quarter.
double WidthAtLeast(const std::string& text) {
  double width = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      width += c == ' ' ? 0.25 : 0.5;
    } else if (byte >= 0xC0) {
      width += 1;  // the first byte of a character outside ASCII
    }
  }
  return width;
}

bool InsideEllipse(const DrawnVertex& v, double x, double y) {
  const double dx = (x - v.cx) / v.rx;
  const double dy = (y - v.cy) / v.ry;
  return dx * dx + dy * dy <= 1;
}

// Every vertex of each digraph `input` draws shows its places in the orders inside its own
// ellipse, as Graphviz lays the picture out: the line's baseline, from end to end.
void ExpectOrdersInsideTheirVertices(const std::string& input) {
  const ScratchDir scratch("placement");
  const SessionResult result = RunInMemory(input, console::Encoding::kUtf8, Traced(scratch.path()));
  ASSERT_EQ(result.status, 0) << result.err;
  for (int n = 1; fs::exists(scratch.path() / ("graph-" + std::to_string(n) + ".dot")); ++n) {
    const fs::path picture = scratch.path() / ("graph-" + std::to_string(n) + ".dot");
    const std::string dot = ReadFile(picture);
    if (!dot.starts_with("digraph")) {
      continue;
    }
    SCOPED_TRACE(dot);
    const fs::path drawing = scratch.path() / "drawing.svg";
    const std::string command =
        "dot -Tsvg '" + picture.string() + "' -o '" + drawing.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<DrawnVertex> vertices = DrawnVertices(ReadFile(drawing));
    const std::regex statement("\n  [0-9]+ \\[");
    EXPECT_EQ(vertices.size(), static_cast<std::size_t>(std::distance(
                                   std::sregex_iterator(dot.begin(), dot.end(), statement),
                                   std::sregex_iterator())));
    for (const DrawnVertex& vertex : vertices) {
      // The second line of the vertex's own label in the picture.
      const std::regex label("\n  " + vertex.name + " \\[label=\"[0-9]+\\\\n([^\"]*)\"[^\n]*\\];");
      std::smatch own;
      ASSERT_TRUE(std::regex_search(dot, own, label)) << vertex.name;
      const auto line = std::find_if(vertex.lines.begin(), vertex.lines.end(),
                                     [&](const DrawnVertex::Line& l) { return l.text == own[1]; });
      ASSERT_NE(line, vertex.lines.end()) << "vertex " << vertex.name << " draws " << own[1];
      const double half = WidthAtLeast(line->text) * line->size / 2;
      EXPECT_TRUE(InsideEllipse(vertex, line->x - half, line->y) &&
                  InsideEllipse(vertex, line->x + half, line->y))
          << "vertex " << vertex.name << ": " << line->text << " at " << line->x << "," << line->y
          << ", the vertex at " << vertex.cx << "," << vertex.cy;
    }
  }
}

TEST(Pictures, DrawEachVertexsPlacesInsideItsOwnShape) {
  if (!HaveGraphviz()) {
    GTEST_SKIP() << "no Graphviz";
  }
  for (const auto& entry : fs::directory_iterator(EXAMPLES_DIR)) {
    SCOPED_TRACE(entry.path().filename().string());
    ExpectOrdersInsideTheirVertices(ReadFile(entry.path()));
  }
  SCOPED_TRACE("random");
  ExpectOrdersInsideTheirVertices(RandomSession(23, 24, 0));
}

// --steps: the walks of each key-2 action step by step, beside its picture.
TEST(Steps, NeedADotDirectory) {
  EXPECT_TRUE(program::ParseCommandLine(std::vector<const char*>{"--steps"}).stepsWithoutDot);
  const program::CommandLine line =
      program::ParseCommandLine(std::vector<const char*>{"--steps", "--dot", "d"});
  EXPECT_TRUE(line.session.steps);
  EXPECT_FALSE(line.stepsWithoutDot);
  // What the program prints: CommandLine.UsageErrorsPrintOneLineAndEndWithTwo.
}

// The first `fields` fields of each line of a steps file (by default all but the sentence and the
// trace line).
std::vector<std::string> StepFields(const std::string& steps, int fields = 9) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end = steps.find('\n'); end != std::string::npos;
       at = end + 1, end = steps.find('\n', at)) {
    const std::string line = steps.substr(at, end - at);
    std::size_t cut = 0;
    for (int field = 0; field < fields && cut != std::string::npos; ++field) {
      cut = line.find('\t', field == 0 ? 0 : cut + 1);
    }
    lines.push_back(line.substr(0, cut));
  }
  return lines;
}

TEST(Steps, SayWhatEachStepOfTheExampleDid) {
  const ScratchDir scratch("steps");
  program::SessionOptions options = Traced(scratch.path());
  options.steps = true;
  const SessionResult result =
      RunInMemory("2\n4 4\n1 2\n1 3\n2 4\n3 4\n0\n", console::Encoding::kUtf8, options);
  ASSERT_EQ(result.status, 0);
  // walk, kind, site, vertex, tail, head, tree, the stack or queue, the order so far.
  const std::vector<std::string> expected = {
      "depth\tvisit\tstart\t1\t0\t0\t0\t\t1",
      "depth\tpush\tfirst\t1\t1\t3\t0\t1,3\t1",
      "depth\tvisit\tneighbour\t3\t1\t3\t1\t1,3\t1 3",
      "depth\tpush\tdeeper\t3\t3\t4\t0\t1,3 3,4\t1 3",
      "depth\tvisit\tneighbour\t4\t3\t4\t1\t1,3 3,4\t1 3 4",
      "depth\tpop\t-\t3\t3\t4\t0\t1,3\t1 3 4",
      "depth\tpop\t-\t1\t1\t3\t0\t\t1 3 4",
      "depth\tpush\tnext\t1\t1\t2\t0\t1,2\t1 3 4",
      "depth\tvisit\tneighbour\t2\t1\t2\t1\t1,2\t1 3 4 2",
      "depth\tpush\tdeeper\t2\t2\t4\t0\t1,2 2,4\t1 3 4 2",
      "depth\tpop\t-\t2\t2\t4\t0\t1,2\t1 3 4 2",
      "depth\tpop\t-\t1\t1\t2\t0\t\t1 3 4 2",
      "breadth\tappend\tstart\t1\t0\t0\t0\t1\t1",
      "breadth\ttake\t-\t1\t0\t0\t0\t\t1",
      "breadth\tappend\tneighbour\t3\t1\t3\t1\t3\t1 3",
      "breadth\tappend\tneighbour\t2\t1\t2\t1\t3 2\t1 3 2",
      "breadth\ttake\t-\t3\t0\t0\t0\t2\t1 3 2",
      "breadth\tappend\tneighbour\t4\t3\t4\t1\t2 4\t1 3 2 4",
      "breadth\ttake\t-\t2\t0\t0\t0\t4\t1 3 2 4",
      "breadth\ttake\t-\t4\t0\t0\t0\t\t1 3 2 4",
  };
  EXPECT_EQ(StepFields(ReadFile(scratch.path() / "graph-1.steps")), expected);
}

// The rule that made each kind of step, in the steps file's reason field. The digraph has a
// repeated arc (1 2 twice), a self-loop (2 2), a vertex with an empty list (4) and a second walk
// (5 6); its lists are 1: 2 3 2 4, 2: 2, 3: 2, 5: 6.
TEST(Steps, SayTheRuleThatMadeEachKindOfStep) {
  const ScratchDir scratch("steps-reason");
  program::SessionOptions options = Traced(scratch.path());
  options.steps = true;
  const SessionResult result = RunInMemory("2\n6 7\n1 4\n1 2\n1 3\n1 2\n2 2\n3 2\n5 6\n0\n",
                                           console::Encoding::kUtf8, options);
  ASSERT_EQ(result.status, 0);
  std::vector<std::string> reasons;
  const std::string steps = ReadFile(scratch.path() / "graph-1.steps");
  const std::regex reason("(?:[^\t\n]*\t){9}([^\t\n]*)\t[^\n]*\n");
  for (auto it = std::sregex_iterator(steps.begin(), steps.end(), reason);
       it != std::sregex_iterator(); ++it) {
    reasons.push_back((*it)[1]);
  }
  const std::string list1 = "1 的邻接表(新输入的弧在前): 1→2 1→3 1→2 1→4";
  const struct {
    const char* what;
    std::size_t step;
    std::string reason;
  } kRows[] = {
      {"first start", 0, "起点是尚未访问、编号最小的顶点 1"},
      {"first neighbour", 1, "刚访问的 1 的邻接表不空，第一个邻接点是 2，入栈"},
      {"visit", 2, list1 + "；第一个未访问的是 2"},
      {"self-loop, deeper", 3, "刚访问的 2 的邻接表不空，第一个邻接点是 2，入栈"},
      {"pop of a visited neighbour", 4, "2 已访问过，出栈，看 2 的下一个邻接点"},
      {"pop of a list used up", 5, "2 的邻接表已走完，出栈，回到 1，看 1 的下一个邻接点"},
      {"next neighbour", 6, "1 的邻接表中 2 之后的下一个邻接点是 3，入栈"},
      {"visit after a pop", 7, list1 + "；第一个未访问的是 3"},
      {"next past a repeated arc", 11,
       "1 的邻接表中 3 之后的下一个邻接点是 4(1→2 重复，只看第一条)，入栈"},
      {"pop of an empty list", 13, "4 的邻接表是空的，出栈，回到 1，看 1 的下一个邻接点"},
      {"new start", 14, "从 1 出发能到的顶点都已访问；下一个起点是尚未访问、编号最小的 5"},
      {"breadth-first start", 18, "起点是尚未访问、编号最小的顶点 1"},
      {"take", 19, "队列不空，取出队头 1；" + list1 + "；未访问的依次入队: 2, 3, 4"},
      {"append", 21, "队头 " + list1 + "；未访问的依次入队: 2, 3, 4"},
      {"take of a self-loop", 23,
       "队列不空，取出队头 2；2 的邻接表(新输入的弧在前): 2→2；其中没有未访问的顶点，没有顶点入队"},
      {"breadth-first new start", 26,
       "从 1 出发能到的顶点都已访问；下一个起点是尚未访问、编号最小的 5"},
      {"append of the second walk", 28,
       "队头 5 的邻接表(新输入的弧在前): 5→6；未访问的依次入队: 6"},
  };
  ASSERT_EQ(reasons.size(), 30U) << steps;
  for (const auto& row : kRows) {
    EXPECT_EQ(reasons[row.step], row.reason) << row.what;
  }
}

// The steps' sentences of the key-2 action in `input` (one action, then key 0), in order.
std::vector<std::string> Reasons(const std::string& input) {
  const ScratchDir scratch("steps-repeats");
  program::SessionOptions options = Traced(scratch.path());
  options.steps = true;
  const SessionResult result = RunInMemory(input, console::Encoding::kUtf8, options);
  EXPECT_EQ(result.status, 0) << result.err;
  std::vector<std::string> reasons;
  for (const std::string& line : StepFields(ReadFile(scratch.path() / "graph-1.steps"), 10)) {
    reasons.push_back(line.substr(line.rfind('\t') + 1));
  }
  return reasons;
}

// Repeated arcs the walk skipped are named where it skipped them, between two neighbours and at
// the end of a list walked to its end, in one clause; a list without repeats says nothing of them.
TEST(Steps, NameTheRepeatedArcsTheWalkSkipped) {
  const struct {
    const char* what;
    const char* input;
    std::string reason;  // one of its sentences, whole
  } kRows[] = {
      // 5's list: 5→4 5→4.
      {"one repeat at a list's end", "2\n5 4\n1 5\n5 4\n5 4\n1 2\n0\n",
       "5 的邻接表已走完(5→4 重复，只看第一条)，出栈，回到 1，看 1 的下一个邻接点"},
      // 2's list: 2→3 2→4 2→3 2→4 2→3.
      {"two repeats at a list's end, each named once", "2\n4 6\n2 3\n2 4\n2 3\n2 4\n2 3\n1 2\n0\n",
       "2 的邻接表已走完(2→3、2→4 重复，只看第一条)，出栈，回到 1，看 1 的下一个邻接点"},
      // 1's list: 1→2 1→3 1→2 1→3 1→4.
      {"two repeats between two neighbours", "2\n4 5\n1 4\n1 3\n1 2\n1 3\n1 2\n0\n",
       "1 的邻接表中 3 之后的下一个邻接点是 4(1→2、1→3 重复，只看第一条)，入栈"},
      // 2's list: 2→3 2→4, no repeat.
      {"a list used up without repeats", "2\n4 3\n2 4\n2 3\n1 2\n0\n",
       "2 的邻接表已走完，出栈，回到 1，看 1 的下一个邻接点"},
  };
  for (const auto& row : kRows) {
    const std::vector<std::string> reasons = Reasons(row.input);
    std::string all;
    for (const std::string& reason : reasons) {
      all += reason + "\n";
    }
    EXPECT_TRUE(std::ranges::find(reasons, row.reason) != reasons.end()) << row.what << ":\n"
                                                                         << all;
  }
}

// Every key-2 action of `input`: its steps file holds the lines of its two --trace blocks, in
// order, and its tree arcs are each walk's (the depth-first ones the picture's bold arcs); a key-1
// action has no steps file.
// Returns how many steps the session had.
std::size_t ExpectStepsMatchTraceAndPicture(const std::string& input) {
  const ScratchDir scratch("steps-trace");
  program::SessionOptions options = Traced(scratch.path());
  options.steps = true;
  const SessionResult result = RunInMemory(input, console::Encoding::kUtf8, options);
  EXPECT_EQ(result.status, 0) << result.err;
  const std::regex traceLine("(?:访问|入栈|出栈|入队|出队) [^\n]*");
  std::vector<std::string> traced;
  for (auto it = std::sregex_iterator(result.out.begin(), result.out.end(), traceLine);
       it != std::sregex_iterator(); ++it) {
    traced.push_back(it->str());
  }
  std::vector<std::string> stepped;
  for (int n = 1; fs::exists(scratch.path() / ("graph-" + std::to_string(n) + ".dot")); ++n) {
    const fs::path steps = scratch.path() / ("graph-" + std::to_string(n) + ".steps");
    const std::string dot = ReadFile(scratch.path() / ("graph-" + std::to_string(n) + ".dot"));
    EXPECT_EQ(fs::exists(steps), dot.starts_with("digraph")) << steps;
    if (!fs::exists(steps)) {
      continue;
    }
    // The depth-first tree's arcs are the picture's bold ones. A breadth-first tree arc leads from
    // the vertex taken last (its trace line "出队 u") to the vertex appended (its "入队 w"); both
    // trees reach every vertex but the walks' starts, so they have as many arcs.
    std::multiset<std::string> treeArcs;
    std::size_t breadthTreeArcs = 0;
    std::string taken;
    const std::string text = ReadFile(steps);
    const std::regex step(
        "([a-z]+)\t[a-z]+\t[a-z-]+\t-?[0-9]+\t(-?[0-9]+)\t(-?[0-9]+)\t([01])\t[^\t]*\t[^\t]*"
        "\t[^\t\n]+\t((\\S+) \\(?(-?[0-9]+)[^\n]*)\n");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), step);
         it != std::sregex_iterator(); ++it) {
      const std::smatch& line = *it;
      stepped.push_back(line[5]);
      if (line[6] == "出队") {
        taken = line[7];
      }
      if (line[4] != "1") {
        continue;
      }
      if (line[1] == "depth") {
        treeArcs.insert("  " + line[2].str() + " -> " + line[3].str() + " [" + kTreeArcAttributes);
      } else {
        ++breadthTreeArcs;
        EXPECT_EQ(line[6], "入队") << line.str();
        EXPECT_EQ(line[2].str() + " " + line[3].str(), taken + " " + line[7].str()) << line.str();
      }
    }
    EXPECT_EQ(breadthTreeArcs, treeArcs.size()) << steps;
    std::multiset<std::string> boldArcs;
    const std::regex bold("  [0-9]+ -> [0-9]+ \\[style=bold[^\n]*?\"#1f5fbf\"");
    for (auto it = std::sregex_iterator(dot.begin(), dot.end(), bold); it != std::sregex_iterator();
         ++it) {
      boldArcs.insert(it->str());
    }
    EXPECT_EQ(treeArcs, boldArcs) << steps;
  }
  EXPECT_EQ(stepped, traced);
  return stepped.size();
}

TEST(Steps, AreTheTraceLinesAndTheTreeArcsOfEachExampleAndRandomSessions) {
  for (const auto& entry : fs::directory_iterator(EXAMPLES_DIR)) {
    SCOPED_TRACE(entry.path().filename().string());
    ExpectStepsMatchTraceAndPicture(ReadFile(entry.path()));
  }
  SCOPED_TRACE("random");
  EXPECT_GT(ExpectStepsMatchTraceAndPicture(RandomSession(7, 30, 5)), 200U);
}

}  // namespace
