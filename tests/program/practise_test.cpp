// Practising the walks (--practise): key 2 asks for the orders and grades them against the
// program's own walks. Sessions as a table, over pipes and in-process, in both encodings; and
// many exercises answered with the orders the program prints without the option.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "console/texts.h"
#include "program/command_line.h"
#include "program/exercise.h"
#include "support/session.h"

namespace {

using testing_support::AsWritten;
using testing_support::IconvToGbk;
using testing_support::RunInMemory;
using testing_support::RunProgram;
using testing_support::SessionResult;

const std::string kMenuAndFarewell =
    "=================================================================\n"
    "\t\t请选择操作:\t\n"
    "\t\t1.采用邻接矩阵表示法构造无向网\n"
    "\t\t2.键盘输入数据建立有向图的邻接表\n"
    "\t\t0.退出程序\n"
    "=================================================================\n"
    "程序结束，按任意键退出!\n";
const std::string kDepthFirst = "\n深度优先非递归遍历:\n";
const std::string kBreadthFirst = "\n广度优先递归遍历:\n";
const std::string kAskStep = "请依次输入访问的顶点(每行一个):\n";
const std::string kRight = "正确\n";
const std::string kInputEnded = "输入意外结束，程序退出\n";
const std::string kNotAVertex = "输入有误：此处应输入一个顶点的编号，请重新输入\n";
const std::string kNotAnOrder =
    "输入有误：此处应在一行里输入顶点的编号(以空格作为间隔)，请重新输入这一行\n";

std::string Prompt(int k) {
  return "第" + std::to_string(k) + "个顶点: ";
}
std::string AskWhole(int vertices) {
  return "请输入整个遍历序列(" + std::to_string(vertices) + "个顶点,以空格作为间隔):\n";
}
std::string Score(int depthRight, int depthAsked, int breadthRight, int breadthAsked) {
  return "\n深度优先遍历: 答对" + std::to_string(depthRight) + "题, 共" +
         std::to_string(depthAsked) + "题\n广度优先遍历: 答对" + std::to_string(breadthRight) +
         "题, 共" + std::to_string(breadthAsked) + "题\n";
}

// The dialogue of key 2 on `graph` (its counts and arcs) up to and with its lists, from the
// banner on, as the program prints it without options.
std::string UpToTheLists(const std::string& graph) {
  const std::string plain = RunInMemory("2\n" + graph + "0\n").out;
  return plain.substr(0, plain.find(kDepthFirst));
}

// The 4-vertex example: lists 1: 3 2, 2: 4, 3: 4; depth first 1 3 4 2, breadth first 1 3 2 4.
const std::string kExample = "4 4\n1 2\n1 3\n2 4\n3 4\n";

// --practise=change on the example: its first two arcs typed the other way round, so that 1's
// list becomes 2 3: depth first 1 2 4 3, breadth first 1 2 3 4.
const std::string kExampleChanged = "4 4\n1 3\n1 2\n2 4\n3 4\n";
const std::string kExampleOrders = kDepthFirst + "1\t3\t4\t2\t" + kBreadthFirst + "1\t3\t2\t4\t\n";
const std::string kExampleChange =
    "\n改一改: 第1条弧(1 2)和第2条弧(1 3)对调输入的先后，改后输入的弧依次为:\n" + kExampleChanged;

// A key-2 action on `graph`, from its heading up to and with its lists.
std::string ActionUpToTheLists(const std::string& graph) {
  const std::string dialogue = UpToTheLists(graph);
  return dialogue.substr(dialogue.find("\n键盘输入数据建立有向图的邻接表:\n"));
}

struct PractiseCase {
  const char* name;
  std::vector<std::string> args;
  std::string graph;
  std::string answers;  // what follows the arcs
  std::string out;      // after the lists; the menu and the farewell follow when status is 0
  std::string err;
  int status;
};

void PrintTo(const PractiseCase& c, std::ostream* os) {
  *os << c.name;
}

const PractiseCase kCases[] = {
    {"StepAllRight",
     {"--practise"},
     kExample,
     "1\n3\n4\n2\n1\n3\n2\n4\n0\n",
     kDepthFirst + kAskStep + Prompt(1) + kRight + Prompt(2) + kRight + Prompt(3) + kRight +
         Prompt(4) + kRight + kBreadthFirst + kAskStep + Prompt(1) + kRight + Prompt(2) + kRight +
         Prompt(3) + kRight + Prompt(4) + kRight + Score(4, 4, 4, 4),
     "",
     0},
    // A wrong vertex (one that does not exist, one out of turn) is answered with the program's,
    // the line of its step and the rule that chose it, and the walk goes on from the program's
    // step.
    {"StepWrongAnswersShowTheProgramsStep",
     {"--practise=step"},
     kExample,
     "1\n99\n4\n2\n1\n3\n4\n4\n0\n",
     kDepthFirst + kAskStep + Prompt(1) + kRight + Prompt(2) +
         "错误，应为3。程序的这一步：访问 3\t栈: (1,3)\n"
         "1 的邻接表(新输入的弧在前): 1→3 1→2；第一个未访问的是 3\n" +
         Prompt(3) + kRight + Prompt(4) + kRight + kBreadthFirst + kAskStep + Prompt(1) + kRight +
         Prompt(2) + kRight + Prompt(3) +
         "错误，应为2。程序的这一步：入队 2\t队列: 3 2\n"
         "队头 1 的邻接表(新输入的弧在前): 1→3 1→2；未访问的依次入队: 3, 2\n" +
         Prompt(4) + kRight + Score(3, 4, 3, 4),
     "",
     0},
    // Anything but vertex numbers on a line (a word, a sign, a fraction, full-width digits, a
    // number of ten digits, nothing at all) is complained about and the same question asked
    // again; of several numbers only the first is graded, and the student is told so.
    {"StepSomethingElseIsAskedAgain",
     {"--practise"},
     kExample,
     "1\nx 7\n-3\n\n1.5\n\xef\xbc\x93\n0000000003\n3 4 2\n4,\n2\n1\n3\n2\n4\n0\n",
     kDepthFirst + kAskStep + Prompt(1) + kRight + Prompt(2) + Prompt(2) + Prompt(2) + Prompt(2) +
         Prompt(2) + Prompt(2) + Prompt(2) + "这一行有3个数，只评第一个: 3\n" + kRight + Prompt(3) +
         kRight + Prompt(4) + kRight + kBreadthFirst + kAskStep + Prompt(1) + kRight + Prompt(2) +
         kRight + Prompt(3) + kRight + Prompt(4) + kRight + Score(4, 4, 4, 4),
     kNotAVertex + kNotAVertex + kNotAVertex + kNotAVertex + kNotAVertex + kNotAVertex,
     0},
    {"WholeAllRight",
     {"--practise=whole"},
     kExample,
     "1 3 4 2\n1 3 2 4\n0\n",
     kDepthFirst + AskWhole(4) + kRight + kBreadthFirst + AskWhole(4) + kRight + Score(1, 1, 1, 1),
     "",
     0},
    // Each order is one line; the first difference is shown with its step and its rule.
    {"WholeShowsTheFirstDifference",
     {"--practise=whole"},
     kExample,
     "1 3 2 4\n1 2 3 4\n0\n",
     kDepthFirst + AskWhole(4) +
         "错误：第3个应为4。程序的这一步：访问 4\t栈: (1,3) (3,4)\n"
         "3 的邻接表(新输入的弧在前): 3→4；第一个未访问的是 4\n" +
         "正确的序列:\t1\t3\t4\t2\t\n" + kBreadthFirst + AskWhole(4) +
         "错误：第2个应为3。程序的这一步：入队 3\t队列: 3\n"
         "队头 1 的邻接表(新输入的弧在前): 1→3 1→2；未访问的依次入队: 3, 2\n" +
         "正确的序列:\t1\t3\t2\t4\t\n" + Score(0, 1, 0, 1),
     "",
     0},
    // An order too short or too long is said so plainly and graded at its first difference;
    // nothing of it spills into the next walk's answer.
    {"WholeWrongLengthIsSaidAndNothingSpills",
     {"--practise=whole"},
     kExample,
     "1 3 4\n1 3 2 4 4\n0\n",
     kDepthFirst + AskWhole(4) + "你写了 3 个顶点，程序访问了 4 个\n" +
         "错误：第4个应为2。程序的这一步：访问 2\t栈: (1,2)\n"
         "1 的邻接表(新输入的弧在前): 1→3 1→2；第一个未访问的是 2\n" +
         "正确的序列:\t1\t3\t4\t2\t\n" + kBreadthFirst + AskWhole(4) +
         "你写了 5 个顶点，程序访问了 4 个\n" + "正确的序列:\t1\t3\t2\t4\t\n" + Score(0, 1, 0, 1),
     "",
     0},
    {"WholeSomethingElseRejectsTheLine",
     {"--practise=whole"},
     kExample,
     "1 3 y 2\n\n1 3 4 2\n1 3 2 4\n0\n",
     kDepthFirst + AskWhole(4) + AskWhole(4) + AskWhole(4) + kRight + kBreadthFirst + AskWhole(4) +
         kRight + Score(1, 1, 1, 1),
     kNotAnOrder + kNotAnOrder,
     0},
    // With --trace the walks step by step come after the score, and pictures as always.
    {"TraceFollowsTheScore",
     {"--practise=whole", "--trace"},
     "2 1\n1 2\n",
     "1 2\n2 1\n0\n",
     kDepthFirst + AskWhole(2) + kRight + kBreadthFirst + AskWhole(2) +
         "错误：第1个应为1。程序的这一步：入队 1\t队列: 1\n"
         "起点是尚未访问、编号最小的顶点 1\n" +
         "正确的序列:\t1\t2\t\n" + Score(1, 1, 0, 1) +
         "\n深度优先遍历过程(栈自底向顶):\n"
         "访问 1\t栈: 空\n"
         "入栈 (1,2)\t栈: (1,2)\n"
         "访问 2\t栈: (1,2)\n"
         "出栈 (1,2)\t栈: 空\n"
         "\n广度优先遍历过程(队列自头向尾):\n"
         "入队 1\t队列: 1\n"
         "出队 1\t队列: 空\n"
         "入队 2\t队列: 2\n"
         "出队 2\t队列: 空\n",
     "",
     0},
    {"NoVerticesNoQuestions",
     {"--practise"},
     "0 0\n",
     "0\n",
     kDepthFirst + kBreadthFirst + Score(0, 0, 0, 0),
     "",
     0},
    // --practise=change: the orders as always, then the change and the changed digraph as the
    // next key-2 action, whose depth-first order is asked for whole and graded with its step's
    // sentence; its breadth-first order is shown after the answer.
    {"ChangeRightAnswer",
     {"--practise=change"},
     kExample,
     "1 2 4 3\n0\n",
     kExampleOrders + kExampleChange + ActionUpToTheLists(kExampleChanged) + kDepthFirst +
         AskWhole(4) + kRight + kBreadthFirst + "1\t2\t3\t4\t\n" +
         "\n深度优先遍历: 答对1题, 共1题\n",
     "",
     0},
    {"ChangeWrongAnswerShowsTheStep",
     {"--practise=change"},
     kExample,
     "1 3 4 2\n0\n",
     kExampleOrders + kExampleChange + ActionUpToTheLists(kExampleChanged) + kDepthFirst +
         AskWhole(4) +
         "错误：第2个应为2。程序的这一步：访问 2\t栈: (1,2)\n"
         "1 的邻接表(新输入的弧在前): 1→2 1→3；第一个未访问的是 2\n"
         "正确的序列:\t1\t2\t4\t3\t\n" +
         kBreadthFirst + "1\t2\t3\t4\t\n" + "\n深度优先遍历: 答对0题, 共1题\n",
     "",
     0},
    {"ChangeNothingToChange",
     {"--practise=change"},
     "1 0\n",
     "0\n",
     kDepthFirst + "1\t" + kBreadthFirst + "1\t\n" +
         "\n这个有向图没有可改的弧(顶点太少)，不出改图题\n",
     "",
     0},
    {"ChangeEndOfInput",
     {"--practise=change"},
     kExample,
     "",
     kExampleOrders + kExampleChange + ActionUpToTheLists(kExampleChanged) + kDepthFirst +
         AskWhole(4),
     kInputEnded,
     1},
    {"EndOfInputInsideTheSteps",
     {"--practise"},
     kExample,
     "1\n3\n",
     kDepthFirst + kAskStep + Prompt(1) + kRight + Prompt(2) + kRight + Prompt(3),
     kInputEnded,
     1},
    {"EndOfInputInsideTheWholeOrder",
     {"--practise=whole"},
     kExample,
     "1 3 4 2\n",
     kDepthFirst + AskWhole(4) + kRight + kBreadthFirst + AskWhole(4),
     kInputEnded,
     1},
};

class PractiseSession : public testing::TestWithParam<PractiseCase> {};

std::string ExpectedOut(const PractiseCase& c) {
  return UpToTheLists(c.graph) + c.out + (c.status == 0 ? kMenuAndFarewell : "");
}

TEST_P(PractiseSession, ProgramOverPipesInBothEncodings) {
  const PractiseCase& c = GetParam();
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "GBK");
    const SessionResult result =
        RunProgram("2\n" + c.graph + c.answers, {utf8 ? "LC_ALL=C.UTF-8" : "LC_ALL=C"}, c.args);
    EXPECT_EQ(result.out, AsWritten(ExpectedOut(c), utf8));
    EXPECT_EQ(result.err, AsWritten(c.err, utf8));
    EXPECT_EQ(result.status, c.status);
  }
}

TEST_P(PractiseSession, InProcessInBothEncodings) {
  const PractiseCase& c = GetParam();
  std::vector<const char*> args;
  for (const std::string& arg : c.args) {
    args.push_back(arg.c_str());
  }
  const program::SessionOptions options = program::ParseCommandLine(args).session;
  for (const console::Encoding encoding : {console::Encoding::kUtf8, console::Encoding::kGbk}) {
    const bool utf8 = encoding == console::Encoding::kUtf8;
    SCOPED_TRACE(utf8 ? "UTF-8" : "GBK");
    const SessionResult result = RunInMemory("2\n" + c.graph + c.answers, encoding, options);
    EXPECT_EQ(result.out, utf8 ? ExpectedOut(c) : IconvToGbk(ExpectedOut(c)));
    EXPECT_EQ(result.err, utf8 ? c.err : IconvToGbk(c.err));
    EXPECT_EQ(result.status, c.status);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PractiseSession, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PractiseCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(PractiseOption, NamesAModeOrIsAUsageError) {
  using program::PractiseMode;
  const auto mode = [](const char* arg) {
    return program::ParseCommandLine(std::vector<const char*>{arg}).session.practise;
  };
  EXPECT_EQ(mode("--trace"), PractiseMode::kOff);
  EXPECT_EQ(mode("--practise"), PractiseMode::kStep);
  EXPECT_EQ(mode("--practise=step"), PractiseMode::kStep);
  EXPECT_EQ(mode("--practise=whole"), PractiseMode::kWhole);
  EXPECT_EQ(mode("--practise=change"), PractiseMode::kChange);
  // What the program prints for these: CommandLine.UsageErrorsPrintOneLineAndEndWithTwo.
  for (const char* arg : {"--practise=", "--practise=all", "--practise=Change"}) {
    EXPECT_TRUE(program::ParseCommandLine(std::vector<const char*>{arg}).practiseModeUnknown)
        << arg;
  }
  // "--practice" is the same option.
  EXPECT_EQ(mode("--practice"), PractiseMode::kStep);
  EXPECT_EQ(mode("--practice=step"), PractiseMode::kStep);
  EXPECT_EQ(mode("--practice=whole"), PractiseMode::kWhole);
  EXPECT_TRUE(
      program::ParseCommandLine(std::vector<const char*>{"--practice=all"}).practiseModeUnknown);
  EXPECT_EQ(
      program::ParseCommandLine(std::vector<const char*>{"--practicing"}).session.ignoredArguments,
      std::vector<std::string_view>{"--practicing"});
  // Key 1 is as without the option.
  const std::string network = "1\n3 2\n1 2 5\n2 3 7\n0\n";
  program::SessionOptions options;
  options.practise = PractiseMode::kStep;
  EXPECT_EQ(RunInMemory(network, console::Encoding::kUtf8, options).out, RunInMemory(network).out);
}

// With --practise, --exercise starts the session with key 2 on that exercise, then the menu as
// usual; the answers and the menu keys come from the input, the first line of it the first answer
// (a line that is no answer is complained about, not taken for the end of an arc's line). Without
// it, the exercise is printed.
TEST(PractiseOption, WithAnExerciseStartsWithItsKey2Action) {
  std::string graph;
  {
    console::Writer out(graph, console::Encoding::kUtf8);
    program::PrintExercise(out, program::MakeExercise({.level = 2, .seed = 48213}));
  }
  const std::string typed = "2\n" + graph + "abc\n1 2 3\n\n1 2 3 4 5 6 7 8 9\n0\n";
  const std::string expected = RunProgram(typed, {"LC_ALL=C.UTF-8"}, {"--practise=whole"}).out;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--practise=whole", "--exercise", "2-48213"},
        std::vector<std::string>{"--exercise=2-048213", "--practice=whole"}}) {
    SCOPED_TRACE(args[0]);
    const SessionResult result =
        RunProgram(typed.substr(2 + graph.size()), {"LC_ALL=C.UTF-8"}, args);
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.status, 0);
  }
  EXPECT_EQ(RunProgram("", {"LC_ALL=C.UTF-8"}, {"--exercise", "2-48213"}).out, graph);
}

std::vector<std::int32_t> Numbers(const std::string& line) {
  std::vector<std::int32_t> numbers;
  const std::regex number("[0-9]+");
  for (auto it = std::sregex_iterator(line.begin(), line.end(), number);
       it != std::sregex_iterator(); ++it) {
    numbers.push_back(std::stoi(it->str()));
  }
  return numbers;
}

// The order printed under `heading` by a session without options.
std::vector<std::int32_t> PrintedOrder(const std::string& dialogue, const std::string& heading) {
  const std::size_t at = dialogue.find(heading) + heading.size();
  return Numbers(dialogue.substr(at, dialogue.find('\n', at) - at));
}

std::string Joined(const std::vector<std::int32_t>& values, const char* separator) {
  std::string text;
  for (const std::int32_t value : values) {
    text += std::to_string(value) + separator;
  }
  return text;
}

// Many exercises at every level (repeated arcs, self-loops, vertices without arcs out, several
// walks): the orders the program prints without the option score full marks in both modes; a
// wrong vertex at one step is marked with the program's own, and every later step still counts.
TEST(PractiseGrading, TheProgramsOwnOrdersScoreFullMarks) {
  program::SessionOptions step;
  step.practise = program::PractiseMode::kStep;
  program::SessionOptions whole;
  whole.practise = program::PractiseMode::kWhole;
  for (std::int32_t level = program::kEasiestLevel; level <= program::kHardestLevel; ++level) {
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
      SCOPED_TRACE(std::to_string(level) + "-" + std::to_string(seed));
      std::string graph;
      {
        console::Writer out(graph, console::Encoding::kUtf8);
        program::PrintExercise(out, program::MakeExercise({.level = level, .seed = seed}));
      }
      const std::string plain = RunInMemory("2\n" + graph + "0\n").out;
      const std::vector<std::int32_t> depthFirst = PrintedOrder(plain, kDepthFirst);
      std::vector<std::int32_t> breadthFirst = PrintedOrder(plain, kBreadthFirst);
      const auto n = static_cast<int>(depthFirst.size());
      ASSERT_GE(n, 4);

      SessionResult result =
          RunInMemory("2\n" + graph + Joined(depthFirst, "\n") + Joined(breadthFirst, "\n"),
                      console::Encoding::kUtf8, step);
      EXPECT_NE(result.out.find(Score(n, n, n, n)), std::string::npos) << result.out;
      result = RunInMemory(
          "2\n" + graph + Joined(depthFirst, " ") + "\n" + Joined(breadthFirst, " ") + "\n",
          console::Encoding::kUtf8, whole);
      EXPECT_NE(result.out.find(Score(1, 1, 1, 1)), std::string::npos) << result.out;

      std::vector<std::int32_t> wrong = depthFirst;
      const auto k = static_cast<std::size_t>(seed % static_cast<std::uint32_t>(n));
      wrong[k] = depthFirst[k] % n + 1;
      result = RunInMemory("2\n" + graph + Joined(wrong, "\n") + Joined(breadthFirst, "\n"),
                           console::Encoding::kUtf8, step);
      EXPECT_NE(result.out.find(Prompt(static_cast<int>(k) + 1) + "错误，应为" +
                                std::to_string(depthFirst[k]) + "。程序的这一步：访问 " +
                                std::to_string(depthFirst[k]) + "\t"),
                std::string::npos)
          << result.out;
      EXPECT_NE(result.out.find(Score(n - 1, n, n, n)), std::string::npos) << result.out;

      wrong = breadthFirst;
      wrong[k] = breadthFirst[k] % n + 1;
      result =
          RunInMemory("2\n" + graph + Joined(depthFirst, " ") + "\n" + Joined(wrong, " ") + "\n",
                      console::Encoding::kUtf8, whole);
      EXPECT_NE(result.out.find("错误：第" + std::to_string(k + 1) + "个应为" +
                                std::to_string(breadthFirst[k]) + "。程序的这一步：入队 " +
                                std::to_string(breadthFirst[k]) + "\t"),
                std::string::npos)
          << result.out;
      EXPECT_NE(result.out.find(Score(1, 1, 0, 1)), std::string::npos) << result.out;
    }
  }
}

// One exercise of --practise=change as the program prints it with no answer: the orders before,
// the changed input it says, and what the session printed.
struct ChangeAsked {
  std::vector<std::int32_t> depthFirst;
  std::string changed;
  std::string out;
};

// The session of --practise=change on exercise `level`-`seed` with `answers` typed.
SessionResult RunChange(std::int32_t level, std::uint32_t seed, const std::string& answers) {
  program::SessionOptions options;
  options.practise = program::PractiseMode::kChange;
  options.exercise = program::ExerciseId{.level = level, .seed = seed};
  return RunInMemory(answers, console::Encoding::kUtf8, options);
}

ChangeAsked AskChange(std::int32_t level, std::uint32_t seed) {
  const SessionResult result = RunChange(level, seed, "");
  ChangeAsked asked{
      .depthFirst = PrintedOrder(result.out, kDepthFirst), .changed = {}, .out = result.out};
  const std::size_t said = result.out.find("改后输入的弧依次为:\n");
  if (said != std::string::npos) {
    const std::size_t from = said + std::string("改后输入的弧依次为:\n").size();
    asked.changed = result.out.substr(from, result.out.find("\n\n", from) + 1 - from);
  }
  return asked;
}

// Every exercise of many seeds at every level gets one small change, said as the arcs typed in
// their new order: two arcs of one tail with different heads typed the other way round, or one
// new arc between two vertices typed last; the change moves the depth-first order, and that new
// order (the program's own, without options) is what --practise=change grades right. The same
// seed asks the same again.
TEST(PractiseChange, EachExerciseGetsOneSmallChangeThatMovesTheDepthFirstOrder) {
  program::SessionOptions change;
  change.practise = program::PractiseMode::kChange;
  int swaps = 0;
  int adds = 0;
  for (std::int32_t level = program::kEasiestLevel; level <= program::kHardestLevel; ++level) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE(std::to_string(level) + "-" + std::to_string(seed));
      const program::Exercise exercise = program::MakeExercise({.level = level, .seed = seed});
      const ChangeAsked asked = AskChange(level, seed);
      std::vector<std::int32_t> typed = Numbers(asked.changed);
      ASSERT_GE(typed.size(), 2U) << asked.out;
      EXPECT_EQ(typed[0], exercise.vertexCount);
      const std::vector<std::int32_t> arcs(typed.begin() + 2, typed.end());
      std::vector<std::int32_t> before;
      for (const program::ExerciseArc& arc : exercise.arcs) {
        before.push_back(arc.tail);
        before.push_back(arc.head);
      }
      std::vector<std::size_t> differ;
      for (std::size_t i = 0; i < std::min(arcs.size(), before.size()); i += 2) {
        if (arcs[i] != before[i] || arcs[i + 1] != before[i + 1]) {
          differ.push_back(i);
        }
      }
      if (arcs.size() == before.size()) {
        ++swaps;
        ASSERT_EQ(differ.size(), 2U) << asked.changed;
        const std::size_t a = differ[0];
        const std::size_t b = differ[1];
        EXPECT_EQ(arcs[a], before[b]);
        EXPECT_EQ(arcs[a + 1], before[b + 1]);
        EXPECT_EQ(arcs[b], before[a]);
        EXPECT_EQ(arcs[b + 1], before[a + 1]);
        EXPECT_EQ(before[a], before[b]) << "one tail";
        EXPECT_NE(before[a + 1], before[b + 1]) << "different heads";
      } else {
        ++adds;
        ASSERT_EQ(arcs.size(), before.size() + 2) << asked.changed;
        EXPECT_TRUE(differ.empty()) << asked.changed;
        const std::int32_t tail = arcs[arcs.size() - 2];
        const std::int32_t head = arcs.back();
        EXPECT_NE(tail, head);
        for (std::size_t i = 0; i < before.size(); i += 2) {
          EXPECT_FALSE(before[i] == tail && before[i + 1] == head) << "a new arc";
        }
      }
      const std::vector<std::int32_t> after =
          PrintedOrder(RunInMemory("2\n" + asked.changed + "0\n").out, kDepthFirst);
      EXPECT_NE(after, asked.depthFirst);
      const SessionResult graded = RunChange(level, seed, Joined(after, " ") + "\n0\n");
      EXPECT_NE(graded.out.find(kDepthFirst + AskWhole(static_cast<int>(after.size())) + kRight),
                std::string::npos)
          << graded.out;
      EXPECT_EQ(AskChange(level, seed).out, asked.out);
    }
  }
  // Both kinds are drawn.
  EXPECT_GT(swaps, 10);
  EXPECT_GT(adds, 10);
}

// The table of answer lines the page's tests read too (tests/practise-inputs.tsv): each line as
// typed, the vertex it grades (none when refused) and what the student is told besides.
struct InputCase {
  std::string typed;
  std::string graded;   // the vertex number, or "-"
  std::string message;  // "-", "first-only" or "not-a-vertex"
};

std::vector<InputCase> PractiseInputTable() {
  std::ifstream file(std::string(EXAMPLES_DIR) + "/../tests/practise-inputs.tsv", std::ios::binary);
  std::vector<InputCase> cases;
  for (std::string line; std::getline(file, line);) {
    if (line.starts_with("#")) {
      continue;
    }
    const std::size_t first = line.find('\t');
    const std::size_t second = line.find('\t', first + 1);
    InputCase row{.typed = line.substr(0, first),
                  .graded = line.substr(first + 1, second - first - 1),
                  .message = line.substr(second + 1)};
    for (std::size_t at = row.typed.find("\\t"); at != std::string::npos;
         at = row.typed.find("\\t", at)) {
      row.typed.replace(at, 2, "\t");
    }
    cases.push_back(row);
  }
  return cases;
}

// Each line answers the first depth-first question of the 4-vertex example (its answer 1), the
// rest answered right: a refused line is complained about and the question asked again; a graded
// one scores as its vertex does, with a note when only its first number counts.
TEST(PractiseInputs, EachLineIsGradedOrRefusedAsThePageDoes) {
  const std::vector<InputCase> cases = PractiseInputTable();
  ASSERT_GT(cases.size(), 20U);
  program::SessionOptions step;
  step.practise = program::PractiseMode::kStep;
  const std::string rest = "3\n4\n2\n1\n3\n2\n4\n0\n";
  for (const InputCase& c : cases) {
    SCOPED_TRACE('"' + c.typed + '"');
    const bool refused = c.graded == "-";
    ASSERT_EQ(refused, c.message == "not-a-vertex");
    std::string input = "2\n" + kExample;
    input += c.typed + "\n";
    input += refused ? "1\n" + rest : rest;
    const SessionResult result = RunInMemory(input, console::Encoding::kUtf8, step);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, refused ? kNotAVertex : "");
    const int right = refused || c.graded == "1" ? 4 : 3;
    EXPECT_NE(result.out.find(Score(right, 4, 4, 4)), std::string::npos) << result.out;
    if (!refused && right == 3) {
      EXPECT_NE(result.out.find("错误，应为1。"), std::string::npos) << result.out;
    }
    EXPECT_EQ(result.out.find("只评第一个: " + c.graded + "\n") != std::string::npos,
              c.message == "first-only")
        << result.out;
  }
}

}  // namespace
