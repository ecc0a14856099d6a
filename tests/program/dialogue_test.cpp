// Whole sessions: input bytes in, exact output bytes, complaints and exit status out. Every case
// runs the built program over pipes and, to the same result, in-process.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <tuple>

#include "support/session.h"

namespace {

using testing_support::IconvToGbk;
using testing_support::RunInMemory;
using testing_support::RunProgram;
using testing_support::SessionResult;
using testing_support::WithTargetNewlines;

const std::string kStart =
    "* * * * * * * * * * * * * * * * * * * * * * * * *\n"
    "实验四 图\n"
    "Tolvane\n"
    "Quelvar 9K7706428815\n"
    "* * * * * * * * * * * * * * * * * * * * * * * * *\n";
const std::string kMenu =
    "=================================================================\n"
    "\t\t请选择操作:\t\n"
    "\t\t1.采用邻接矩阵表示法构造无向网\n"
    "\t\t2.键盘输入数据建立有向图的邻接表\n"
    "\t\t0.退出程序\n"
    "=================================================================\n";
const std::string kFarewell = "程序结束，按任意键退出!\n";

const std::string kMatrixStart =
    "\n采用邻接矩阵表示法构造无向网:\n"
    "\n请输入无向网G的顶点数(<20),边数(以空格作为间隔):\n";
const std::string kDigraphStart =
    "\n键盘输入数据建立有向图的邻接表:\n"
    "\n请输入图的顶点数(<20),弧数(以空格作为间隔):\n";
const std::string kRule = "\n______________________________________________\n";

// The lines that follow the counts: the vertex values and the prompt for `prompted` edges or
// arcs.
std::string Vertices(int count, std::string_view values) {
  return "\n初始化" + std::to_string(count) +
         "个顶点的值分别为(用元素的下标加1作为其值):\n\t顶点:\t" + std::string(values);
}
std::string EdgePrompt(int edges) {
  return "\n\n请输入" + std::to_string(edges) +
         "条边的信息(格式:顶点1 顶点2 权值)(以空格作为间隔): \n";
}
std::string ArcPrompt(int arcs) {
  return "\n\n请输入" + std::to_string(arcs) + "条弧的信息(格式:弧尾 弧头)(以空格作为间隔): \n";
}
std::string MatrixHeading(int vertices, int edges) {
  return "\n显示" + std::to_string(vertices) + "个顶点" + std::to_string(edges) +
         "条边的无向网的邻接矩阵为:\n";
}
std::string ListHeading(int vertices, int arcs) {
  return "\n显示" + std::to_string(vertices) + "个顶点" + std::to_string(arcs) +
         "条弧的有向邻接表为:\n\t\n" + std::to_string(vertices) + "个顶点:\n";
}
std::string Walks(std::string_view depthFirst, std::string_view breadthFirst) {
  return "\n深度优先非递归遍历:\n" + std::string(depthFirst) + "\n广度优先递归遍历:\n" +
         std::string(breadthFirst) + "\n";
}

const std::string kNotInteger = "输入有误：此处应输入整数，请重新输入这一组数据\n";
const std::string kTooMany = "输入有误：顶点数不能超过20，请重新输入\n";
const std::string kInputEnded = "输入意外结束，程序退出\n";

struct DialogueCase {
  const char* name;
  std::string input;
  std::string out;  // after the banner and the first menu
  std::string err;
  int status;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DialogueCase& c, std::ostream* os) {
  *os << c.name;
}

const DialogueCase kCases[] = {
    {"QuitAtOnce", "0\n", kFarewell, "", 0},
    {"EndOfInputAtMenuActsAsQuit", "", kFarewell, "", 0},
    {"EndOfInputAfterWrongKeys", "3\nx\n9\n", kFarewell, "", 0},
    {"WrongKeysAreDroppedSilently", "3\nx\n9\n\xef\xbc\x90\n x0\n", kFarewell, "", 0},
    {"MatrixAsInTheExample", "1\n3 2\n1 2 5\n2 3 7\n0\n",
     kMatrixStart + Vertices(3, "1\t2\t3\t") + EdgePrompt(2) + MatrixHeading(3, 2) +
         "\t     1     2     3" + kRule +
         "\t1   888     5   888\n"
         "\t2     5   888     7\n"
         "\t3   888     7   888\n" +
         kRule + "\n" + kMenu + kFarewell,
     "", 0},
    {"KeyAndCountsOnOneLineOverwriteSelfLoopAndZeroWeight", "12 3\n1 2 5\n2 1 9\n1 1 0\n0\n",
     kMatrixStart + Vertices(2, "1\t2\t") + EdgePrompt(3) + MatrixHeading(2, 3) + "\t     1     2" +
         kRule +
         "\t1     0     9\n"
         "\t2     9   888\n" +
         kRule + "\n" + kMenu + kFarewell,
     "", 0},
    {"CrLfLineEnds", "1\r\n2 1\r\n1 2 5\r\n0\r\n",
     kMatrixStart + Vertices(2, "1\t2\t") + EdgePrompt(1) + MatrixHeading(2, 1) + "\t     1     2" +
         kRule + "\t1   888     5\n\t2     5   888\n" + kRule + "\n" + kMenu + kFarewell,
     "", 0},
    {"NumbersLeftOnTheLastLineAreKeys", "1\n2 1\n1 2 5 2\n0 0\n0\n",
     kMatrixStart + Vertices(2, "1\t2\t") + EdgePrompt(1) + MatrixHeading(2, 1) + "\t     1     2" +
         kRule + "\t1   888     5\n\t2     5   888\n" + kRule + "\n" + kMenu + kDigraphStart +
         Vertices(0, "") + ArcPrompt(0) + ListHeading(0, 0) + "\n0条弧:\n" + Walks("", "") + kMenu +
         kFarewell,
     "", 0},
    {"MatrixWithoutVertices", "1\n0 0\n0\n",
     kMatrixStart + Vertices(0, "") + EdgePrompt(0) + MatrixHeading(0, 0) + "\t" + kRule + kRule +
         "\n" + kMenu + kFarewell,
     "", 0},
    {"NegativeCountsArePrintedAsTyped", "1\n-2 -1\n0\n",
     kMatrixStart + Vertices(-2, "") + EdgePrompt(-1) + MatrixHeading(-2, -1) + "\t" + kRule +
         kRule + "\n" + kMenu + kFarewell,
     "", 0},
    {"NotAnIntegerRejectsTheCountsAndTheirLine", "1\n3 x 7\n2 1\n1 2 -888\n0\n",
     kMatrixStart + Vertices(2, "1\t2\t") + EdgePrompt(1) + MatrixHeading(2, 1) + "\t     1     2" +
         kRule + "\t1   888  -888\n\t2  -888   888\n" + kRule + "\n" + kMenu + kFarewell,
     kNotInteger, 0},
    {"RejectedEdgeIsReadAgainWhole", "1\n2 1\n1 -\n+1 2 99999999999\n1 2 4\n0\n",
     kMatrixStart + Vertices(2, "1\t2\t") + EdgePrompt(1) + MatrixHeading(2, 1) + "\t     1     2" +
         kRule + "\t1   888     4\n\t2     4   888\n" + kRule + "\n" + kMenu + kFarewell,
     kNotInteger + kNotInteger, 0},
    {"TooManyVerticesRejectsTheLine", "1\n25 3\n21\n1 0\n0\n",
     kMatrixStart + Vertices(1, "1\t") + EdgePrompt(0) + MatrixHeading(1, 0) + "\t     1" + kRule +
         "\t1   888\n" + kRule + "\n" + kMenu + kFarewell,
     kTooMany + kTooMany, 0},
    {"UnknownVertexDropsTheEdgeButCountsIt", "1\n2 2\n1 7 4\n0 2 1\n0\n",
     kMatrixStart + Vertices(2, "1\t2\t") + EdgePrompt(2) + MatrixHeading(2, 2) + "\t     1     2" +
         kRule + "\t1   888   888\n\t2   888   888\n" + kRule + "\n" + kMenu + kFarewell,
     "输入有误：不存在值为7的顶点，已忽略这条边\n输入有误：不存在值为0的顶点，已忽略这条边\n", 0},
    {"EndOfInputInsideTheCounts", "1\n3", kMatrixStart, kInputEnded, 1},
    {"EndOfInputInsideTheEdges", "1\n2 2\n1 2 3\n1 2",
     kMatrixStart + Vertices(2, "1\t2\t") + EdgePrompt(2), kInputEnded, 1},
    {"DigraphAsInTheExample", "2\n4 4\n1 2\n1 3\n2 4\n3 4\n0\n",
     kDigraphStart + Vertices(4, "1\t2\t3\t4\t") + ArcPrompt(4) + ListHeading(4, 4) +
         "     1     2     3     4\n4条弧:\n"
         "     1→3\n     1→2\n     2→4\n     3→4\n" +
         Walks("1\t3\t4\t2\t", "1\t3\t2\t4\t") + kMenu + kFarewell,
     "", 0},
    {"DigraphTwiceStartsFromEmptyLists", "2\n2 1\n1 2\n2\n2 1\n2 1\n0\n",
     kDigraphStart + Vertices(2, "1\t2\t") + ArcPrompt(1) + ListHeading(2, 1) +
         "     1     2\n1条弧:\n     1→2\n" + Walks("1\t2\t", "1\t2\t") + kMenu + kDigraphStart +
         Vertices(2, "1\t2\t") + ArcPrompt(1) + ListHeading(2, 1) +
         "     1     2\n1条弧:\n     2→1\n" + Walks("1\t2\t", "1\t2\t") + kMenu + kFarewell,
     "", 0},
    {"DigraphRepeatedArcsAndSelfLoopFinish", "2\n3 5\n1 2\n1 3\n1 2\n2 2\n3 1\n0\n",
     kDigraphStart + Vertices(3, "1\t2\t3\t") + ArcPrompt(5) + ListHeading(3, 5) +
         "     1     2     3\n5条弧:\n"
         "     1→2\n     1→3\n     1→2\n     2→2\n     3→1\n" +
         Walks("1\t2\t3\t", "1\t2\t3\t") + kMenu + kFarewell,
     "", 0},
    {"DigraphUnknownVertexDropsTheArc", "2\n2 2\n1 5\n-3 x\n2 1\n0\n",
     kDigraphStart + Vertices(2, "1\t2\t") + ArcPrompt(2) + ListHeading(2, 2) +
         "     1     2\n2条弧:\n     2→1\n" + Walks("1\t2\t", "1\t2\t") + kMenu + kFarewell,
     "输入有误：不存在值为5的顶点，已忽略这条弧\n" + kNotInteger, 0},
    {"DigraphEndOfInputInsideTheArcs", "2\n2 2\n1 2\n",
     kDigraphStart + Vertices(2, "1\t2\t") + ArcPrompt(2), kInputEnded, 1},
};

// The ways of running a session, each with what it makes of the dialogue's UTF-8 text: the built
// program over pipes in a UTF-8 locale, the same in the C locale (GBK), and a session in process.
struct Runner {
  const char* name;
  SessionResult (*run)(const std::string& input);
  std::string (*written)(const std::string& utf8);
};

const Runner kRunners[] = {
    {"ProgramOverPipesInUtf8Locale",
     [](const std::string& input) { return RunProgram(input, {"LC_ALL=C.UTF-8"}); },
     [](const std::string& utf8) { return utf8; }},
    {"ProgramOverPipesInCLocaleWritesGbk",
     [](const std::string& input) { return RunProgram(input, {"LC_ALL=C"}); },
     [](const std::string& utf8) { return WithTargetNewlines(IconvToGbk(utf8)); }},
    {"InProcessSessionGivesTheSame", [](const std::string& input) { return RunInMemory(input); },
     [](const std::string& utf8) { return utf8; }},
};

void PrintTo(const Runner& runner, std::ostream* os) {
  *os << runner.name;
}

class Dialogue : public testing::TestWithParam<std::tuple<DialogueCase, Runner>> {};

TEST_P(Dialogue, IsWritten) {
  const auto& [c, runner] = GetParam();
  const SessionResult result = runner.run(c.input);
  EXPECT_EQ(result.out, runner.written(kStart + kMenu + c.out));
  EXPECT_EQ(result.err, runner.written(c.err));
  EXPECT_EQ(result.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Cases, Dialogue,
                         testing::Combine(testing::ValuesIn(kCases), testing::ValuesIn(kRunners)),
                         [](const testing::TestParamInfo<Dialogue::ParamType>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

TEST(DialogueLocale, Utf8IsRecognisedUnderItsOtherSpellings) {
  const SessionResult result = RunProgram("0", {"LANG=C.utf8"});
  EXPECT_EQ(result.out, kStart + kMenu + kFarewell);
}

// A long session read from a file arrives in many buffer loads: numbers, signs, runs of white
// space and junk lines cut at every place must read as they do from one block of memory.
TEST(DialogueLongInput, ReadsAcrossBufferLoadsAsFromMemory) {
  std::mt19937 random(11);
  const auto space = [&] {
    static constexpr std::array<std::string_view, 6> kSpaces = {" ",    "\n",   "  \t",
                                                                "\r\n", " \n ", "\v\f "};
    return std::string(kSpaces[random() % kSpaces.size()]);
  };
  const auto number = [&](int value) {
    std::string text = std::to_string(value);
    if (random() % 8 == 0) {
      text.insert(value < 0 ? 1 : 0, std::string(random() % 12, '0'));
    }
    if (value >= 0 && random() % 8 == 0) {
      text.insert(0, 1, '+');
    }
    return text;
  };
  std::string input;
  while (input.size() < 400000) {
    const bool matrix = random() % 2 == 0;
    const int vertices = static_cast<int>(random() % 20) + 1;
    const int count = static_cast<int>(random() % 60);
    input += matrix ? '1' : '2';
    input += space() + number(vertices) + space() + number(count) + space();
    for (int k = 0; k < count; ++k) {
      if (random() % 40 == 0) {
        input += 'x';  // a junk line, answered by a complaint
        input += std::to_string(random()) + "\n";
      }
      input += number(static_cast<int>(random() % 22)) + space() +
               number(static_cast<int>(random() % 20) + 1) + space();
      if (matrix) {
        input += number(static_cast<int>(random() % 2000000000) - 1000000000) + space();
      }
    }
  }
  input += "0\n";
  const SessionResult expected = RunInMemory(input, console::Encoding::kGbk);
  const SessionResult result = RunProgram(input, {"LC_ALL=C"});
  EXPECT_EQ(result.out, WithTargetNewlines(expected.out));
  EXPECT_EQ(result.err, WithTargetNewlines(expected.err));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(expected.status, 0);
}

}  // namespace
