// The comparator: each layer, the results a layer of orders looks for, the first difference and
// the echoed transcript, on outputs edited by hand from the program's own.
#include "grader/compare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grader/example.h"
#include "grader/reports.h"
#include "support/session.h"

namespace {

using grader::CompareSession;
using grader::Verdict;
using grading_test::kExample;
using grading_test::Replace;
using testing_support::IconvToGbk;

// Outputs a student might write for the course's 4-vertex example, made by hand from the
// program's own (UTF-8) output, and the verdict each must get.
TEST(GradeCompare, EachLayerForgivesOnlyItsOwnDifference) {
  const std::string utf8 = grader::ExpectedOutput(kExample, console::Encoding::kUtf8);
  const std::string gbk = grader::ExpectedOutput(kExample);
  ASSERT_EQ(gbk, IconvToGbk(utf8));
  struct Case {
    const char* name;
    std::string actual;
    Verdict verdict;
  };
  const Case cases[] = {
      {"same bytes", gbk, Verdict::kExact},
      {"CR LF", Replace(gbk, "\n", "\r\n"), Verdict::kLineEnds},
      {"UTF-8", utf8, Verdict::kEncoding},
      {"UTF-8 with a byte-order mark and CR LF", "\xef\xbb\xbf" + Replace(utf8, "\n", "\r\n"),
       Verdict::kEncoding},
      // A CR LF written through a stream that makes each LF a CR LF: a CR left at each line end.
      {"CR CR LF", Replace(gbk, "\n", "\r\r\n"), Verdict::kSpacing},
      {"a lone CR inside a line", Replace(gbk, IconvToGbk("\t顶点:"), IconvToGbk("\r\t顶点:")),
       Verdict::kOrders},
      // 突 comes one GBK code before 图, and the program never writes it.
      {"GBK with a character the program's texts do not hold",
       Replace(gbk, IconvToGbk("实验四 图"), IconvToGbk("实验四 突")), Verdict::kOrders},
      {"UTF-8, one character another", Replace(utf8, "请选择操作", "请选泽操作"), Verdict::kOrders},
      {"tabs as spaces", Replace(gbk, "\t", "   "), Verdict::kSpacing},
      {"trailing blanks and lines", Replace(gbk, "\n", "  \n") + "\n\n", Verdict::kSpacing},
      {"a blank line missing in the middle",
       Replace(gbk, IconvToGbk("邻接表:\n\n请输入"), IconvToGbk("邻接表:\n请输入")),
       Verdict::kOrders},
      // The banner's own lines: the author's, in any encoding, but there and not empty.
      {"its own banner in GBK",
       Replace(Replace(gbk, "Tolvane", IconvToGbk("计算机科学与技术2301班")),
               "Quelvar 9K7706428815", IconvToGbk("王鑫璟 2023011234")),
       Verdict::kExact},
      {"its own banner in UTF-8, CR LF",
       Replace(Replace(Replace(utf8, "Tolvane", "计科2302班"), "Quelvar 9K7706428815", "李喆"),
               "\n", "\r\n"),
       Verdict::kEncoding},
      {"its own banner, tabs as spaces", Replace(Replace(gbk, "Tolvane", "  Zhang San"), "\t", " "),
       Verdict::kSpacing},
      {"an empty class line", Replace(gbk, "Tolvane", " "), Verdict::kOrders},
      {"class and author on one line", Replace(gbk, "Tolvane\n", "Tolvane "), Verdict::kOrders},
      {"another title", Replace(utf8, "实验四 图", "实验五 图"), Verdict::kOrders},
      // Orders found by what they are.
      {"orders with arrows under other headings",
       Replace(Replace(Replace(Replace(utf8, "1\t3\t4\t2\t", "1->3->4->2"), "1\t3\t2\t4\t",
                               "1 → 3 → 2 → 4"),
                       "深度优先非递归遍历:", "深度优先非递归遍历(第1种):"),
               "广度优先递归遍历:", "广度优先遍历结果"),
       Verdict::kOrders},
      {"its own menu item naming a walk",
       Replace(utf8, "\t\t0.退出程序", "\t\t3.深度优先遍历\n\t\t0.退出程序"), Verdict::kOrders},
      {"an order on its heading's line", Replace(utf8, "遍历:\n1\t3\t4\t2\t", "遍历: 1,3,4,2"),
       Verdict::kOrders},
      {"an order one vertex another", Replace(utf8, "1\t3\t4\t2\t", "1->3->4->3"),
       Verdict::kDifferent},
      {"orders swapped", Replace(utf8, "1\t3\t4\t2\t", "1\t2\t4\t3\t"), Verdict::kDifferent},
      {"the breadth-first order alone different", Replace(utf8, "1\t3\t2\t4\t", "1\t2\t3\t4\t"),
       Verdict::kDifferent},
      {"a matrix-free session still needs its orders", Replace(utf8, "1\t3\t4\t2\t\n", "(none)\n"),
       Verdict::kDifferent},
      {"nothing", "", Verdict::kDifferent},
      {"a tab lost inside a line, the results the same",
       Replace(gbk, IconvToGbk("\t顶点:\t"), IconvToGbk("\t顶点:")), Verdict::kOrders},
      {"an order's heading missing", Replace(utf8, "广度优先递归遍历", "BFS"), Verdict::kDifferent},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(grader::VerdictToken(CompareSession(kExample, gbk, c.actual).verdict),
              grader::VerdictToken(c.verdict))
        << c.name;
  }
}

TEST(GradeCompare, KeyOneMatricesAreResultsTooAndNoResultsAreNoMatch) {
  const std::string input = "1\n3 2\n1 2 5\n2 3 -1\n0\n";
  const std::string utf8 = grader::ExpectedOutput(input, console::Encoding::kUtf8);
  const std::string gbk = grader::ExpectedOutput(input);
  EXPECT_EQ(CompareSession(input, gbk, Replace(utf8, "请输入", "输入")).verdict, Verdict::kOrders);
  // Another heading, ∞ for no edge.
  const std::string infinity =
      Replace(Replace(utf8, "的无向网的邻接矩阵为", "邻接矩阵如下"), "   888", "     ∞");
  EXPECT_EQ(CompareSession(input, gbk, infinity).verdict, Verdict::kOrders);
  // Only one cell of the edge 2 3 filled; ∞ for an edge.
  EXPECT_EQ(CompareSession(input, gbk, Replace(utf8, "\t3   888    -1", "\t3   888   888")).verdict,
            Verdict::kDifferent);
  EXPECT_EQ(CompareSession(input, gbk, Replace(infinity, "    -1", "     ∞")).verdict,
            Verdict::kDifferent);
  // A session of key 0 alone has no results to agree on: any other text is different.
  EXPECT_EQ(CompareSession("0\n", grader::ExpectedOutput("0\n"), "hello\n").verdict,
            Verdict::kDifferent);
}

TEST(GradeCompare, FirstDifferenceNamesLineColumnAndBothLines) {
  const std::string gbk = grader::ExpectedOutput(kExample);
  const std::string utf8 = grader::ExpectedOutput(kExample, console::Encoding::kUtf8);
  const auto lines = [&] {
    std::vector<std::string> all;
    std::size_t start = 0;
    for (std::size_t end; (end = utf8.find('\n', start)) != std::string::npos; start = end + 1) {
      all.push_back(utf8.substr(start, end - start));
    }
    return all;
  }();
  const std::size_t depthLine =
      std::find(lines.begin(), lines.end(), "深度优先非递归遍历:") - lines.begin() + 2;
  const grader::Comparison wrong =
      CompareSession(kExample, gbk, Replace(utf8, "1\t3\t4\t2\t", "1\t3\t2\t4\t"));
  ASSERT_TRUE(wrong.firstDifference.has_value());
  EXPECT_EQ(wrong.firstDifference->line, static_cast<std::int32_t>(depthLine));
  EXPECT_EQ(wrong.firstDifference->expected, "1^I3^I4^I2^I");
  EXPECT_EQ(wrong.firstDifference->actual, "1^I3^I2^I4^I");
  EXPECT_EQ(wrong.firstDifference->column, 6U);
  EXPECT_EQ(wrong.firstDifference->part, grader::DialoguePart::kDepthFirst);
  EXPECT_EQ(wrong.firstDifference->controls, "\t");
  // The banner's own line, when it is empty, is shown as what it stands for.
  const grader::Comparison noClass = CompareSession(kExample, gbk, Replace(gbk, "Tolvane", ""));
  ASSERT_TRUE(noClass.firstDifference.has_value());
  EXPECT_EQ(noClass.firstDifference->line, 3);
  EXPECT_EQ(noClass.firstDifference->expected, "(你的班级)");
  EXPECT_EQ(noClass.firstDifference->part, grader::DialoguePart::kBanner);
  EXPECT_FALSE(noClass.identity.has_value());
  const grader::Comparison own = CompareSession(
      kExample, gbk, Replace(gbk, "Quelvar 9K7706428815", IconvToGbk(" 王鑫璟  2023011234\t")));
  ASSERT_TRUE(own.identity.has_value());
  EXPECT_EQ(own.identity->className, "Tolvane");
  EXPECT_EQ(own.identity->author, "王鑫璟  2023011234");
  // Read as written, but shown with its control characters visible wherever it is shown.
  const grader::Comparison forged = CompareSession(
      kExample, gbk, Replace(gbk, "Quelvar 9K7706428815", "GOOD 100\rEVIL 0 \x1b[31m"));
  ASSERT_TRUE(forged.identity.has_value());
  EXPECT_NE(grader::CheckWordsJson(forged).find("GOOD 100^MEVIL 0 ^[[31m"), std::string::npos)
      << grader::CheckWordsJson(forged);

  const grader::Comparison crlf = CompareSession(kExample, gbk, Replace(gbk, "\n", "\r\n"));
  ASSERT_TRUE(crlf.firstDifference.has_value());
  EXPECT_EQ(crlf.firstDifference->line, 1);
  EXPECT_EQ(crlf.firstDifference->actual, crlf.firstDifference->expected + "^M");
  EXPECT_EQ(crlf.firstDifference->controls, "\r");

  const grader::Comparison cut =
      CompareSession(kExample, gbk, gbk.substr(0, gbk.find('\n') + 1), Verdict::kTimeout);
  EXPECT_EQ(cut.verdict, Verdict::kTimeout);
  ASSERT_TRUE(cut.firstDifference.has_value());
  EXPECT_EQ(cut.firstDifference->line, 2);
  EXPECT_TRUE(cut.firstDifference->actualEnded);
  EXPECT_FALSE(CompareSession(kExample, gbk, gbk).firstDifference.has_value());
}

// Each result the session holds is looked for and named when it is missing or not the program's;
// a walk mistake is named only where its lists are the ones the output printed.
TEST(GradeCompare, ResultsAreNamedAndTheDiagnosisFitsThePrintedLists) {
  const std::string utf8 = grader::ExpectedOutput(kExample, console::Encoding::kUtf8);
  const std::string gbk = grader::ExpectedOutput(kExample);
  const auto states = [&](const std::string& actual) {
    std::string out;
    for (const grader::ResultCheck& check : CompareSession(kExample, gbk, actual).results) {
      out += std::string(grader::DialoguePartToken(check.part)) + (check.found ? "" : " missing") +
             (check.same ? "" : " wrong") + ";";
    }
    return out;
  };
  EXPECT_EQ(states(Replace(utf8, "1\t3\t2\t4\t\n", "\n")),
            "depth-first;breadth-first missing wrong;");
  EXPECT_EQ(states(Replace(utf8, "广度优先递归遍历", "BFS")),
            "depth-first;breadth-first missing wrong;");
  EXPECT_EQ(states(Replace(utf8, "1\t3\t4\t2\t", "1\t3\t2\t4\t")),
            "depth-first wrong;breadth-first;");

  // Both walks by ascending value: the lists printed as the program's fit ascending alone, the
  // lists printed in typed order fit typed order alone.
  const std::string ascending =
      Replace(Replace(utf8, "1\t3\t4\t2\t", "1\t2\t4\t3\t"), "1\t3\t2\t4\t", "1\t2\t3\t4\t");
  const std::string typed = Replace(ascending, "     1→3\n     1→2\n", "     1→2\n     1→3\n");
  using grader::WalkMistake;
  EXPECT_EQ(CompareSession(kExample, gbk, ascending).diagnosis,
            std::vector<WalkMistake>{WalkMistake::kAscending});
  EXPECT_EQ(CompareSession(kExample, gbk, typed).diagnosis,
            std::vector<WalkMistake>{WalkMistake::kTypedOrder});
  // Without lists printed, the orders alone.
  const std::string unlisted = Replace(ascending, "     1→3\n     1→2\n     2→4\n     3→4\n", "");
  EXPECT_EQ(CompareSession(kExample, gbk, unlisted).diagnosis,
            (std::vector<WalkMistake>{WalkMistake::kAscending, WalkMistake::kTypedOrder}));
}

// The typed lines stand after the prompts that asked for them, as on a terminal.
TEST(GradeCompare, TranscriptEchoesEachTypedLineAfterItsPrompt) {
  const grader::Transcript transcript = grader::EchoedTranscript(kExample);
  std::vector<std::string> typedAfter;  // "prompt line -> typed line"
  for (std::size_t i = 1; i < transcript.lines.size(); ++i) {
    if (transcript.typed[i]) {
      std::size_t prompt = i - 1;
      while (prompt > 0 && (transcript.typed[prompt] || transcript.lines[prompt].empty())) {
        --prompt;
      }
      typedAfter.push_back(transcript.lines[prompt] + " -> " + transcript.lines[i]);
    }
  }
  const std::string rule(65, '=');  // the menu's last line
  const std::vector<std::string> expected = {
      rule + " -> 2",
      "请输入图的顶点数(<20),弧数(以空格作为间隔): -> 4 4",
      "请输入4条弧的信息(格式:弧尾 弧头)(以空格作为间隔):  -> 1 2",
      "请输入4条弧的信息(格式:弧尾 弧头)(以空格作为间隔):  -> 1 3",
      "请输入4条弧的信息(格式:弧尾 弧头)(以空格作为间隔):  -> 2 4",
      "请输入4条弧的信息(格式:弧尾 弧头)(以空格作为间隔):  -> 3 4",
      rule + " -> 0",
  };
  // Consecutive arcs follow one another: the prompt search skips typed lines.
  EXPECT_EQ(typedAfter, expected);
}

}  // namespace
