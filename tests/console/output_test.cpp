#include "console/output.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/texts.h"

namespace {

std::string Formatted(std::string_view pattern, std::vector<std::int32_t> args) {
  std::string target;
  {
    console::Writer writer(target, console::Encoding::kUtf8);
    writer.WriteFormatted(pattern, args);
  }
  return target;
}

// Texts split at compile time, as the program's fixed texts are, and written through code made
// for each.
constexpr std::array<std::string_view, 7> kPatterns = {"%6d",
                                                       "%20d|",
                                                       "%d\t",
                                                       "\n显示%d个顶点%d条弧的有向邻接表为:\n",
                                                       "no numbers, a long line of them\n",
                                                       "ab%dc",
                                                       "%6d→%d\n"};
constexpr auto kCompiled = [] {
  std::array<console::CompiledText, kPatterns.size()> compiled{};
  for (std::size_t i = 0; i < kPatterns.size(); ++i) {
    compiled.at(i) = console::CompileText(kPatterns.at(i));
  }
  return compiled;
}();
enum : std::size_t { kCell, kWide, kValueTab, kHeading, kNoNumbers, kOneNumber, kArc };

template <std::size_t kIndex>
std::string Compiled(std::vector<std::int32_t> args) {
  std::string target;
  {
    console::Writer writer(target, console::Encoding::kUtf8);
    writer.WriteText<kCompiled, kIndex>(args);
  }
  return target;
}

TEST(Writer, FormatsNumbersAsPrintfDoes) {
  EXPECT_EQ(Formatted("%d\t", {0}), "0\t");
  EXPECT_EQ(Formatted("%6d", {888}), "   888");
  EXPECT_EQ(Formatted("%6d", {-888}), "  -888");
  EXPECT_EQ(Formatted("%6d", {1234567}), "1234567");
  EXPECT_EQ(Formatted("%6d", {-2147483647 - 1}), "-2147483648");
  EXPECT_EQ(Formatted("%d", {2147483647}), "2147483647");
  EXPECT_EQ(Formatted("%40d", {5}), std::string(39, ' ') + "5");
  EXPECT_EQ(Formatted("\n显示%d个顶点%d条边\n", {3, -2}), "\n显示3个顶点-2条边\n");
  EXPECT_EQ(Formatted("%6d→%d\n", {1, 20}), "     1→20\n");
  EXPECT_EQ(Formatted("100% %d %d", {1}), "100% 1 %d");
}

TEST(Writer, WritesCompiledTextsAsTheirPatternsRead) {
  EXPECT_EQ(Compiled<kCell>({888}), "   888");
  EXPECT_EQ(Compiled<kCell>({-2147483647 - 1}), "-2147483648");
  EXPECT_EQ(Compiled<kWide>({-7}), std::string(18, ' ') + "-7|");
  EXPECT_EQ(Compiled<kValueTab>({1000000000}), "1000000000\t");
  EXPECT_EQ(Compiled<kHeading>({20, 0}), "\n显示20个顶点0条弧的有向邻接表为:\n");
  EXPECT_EQ(Compiled<kNoNumbers>({}), "no numbers, a long line of them\n");
  EXPECT_EQ(Compiled<kOneNumber>({}), "ab%dc");  // a missing number is left as written
  static_assert(console::CompileText("x%3dy%dz").numbers == 2);
  static_assert(console::CompileText("x%3dy%dz").literalBytes == 3);
}

TEST(Writer, CompiledTextsCrossBufferLoadsWhole) {
  std::string target;
  std::string expected;
  console::Writer writer(target, console::Encoding::kUtf8);
  for (std::int32_t i = -50000; i < 50000; ++i) {
    writer.WriteText<kCompiled, kArc>(std::vector<std::int32_t>{i, i % 21});
    std::string tail = std::to_string(i);
    expected += std::string(tail.size() < 6 ? 6 - tail.size() : 0, ' ') + tail + "→" +
                std::to_string(i % 21) + "\n";
  }
  writer.Flush();
  EXPECT_EQ(target, expected);
}

TEST(Writer, DeliversOnlyOnFlushAndKeepsLongOutputWhole) {
  std::string target;
  console::Writer writer(target, console::Encoding::kGbk);
  writer.Write("abc");
  EXPECT_EQ(target, "");
  writer.Flush();
  EXPECT_EQ(target, "abc");
  const std::string big(200000, 'x');
  writer.Write(big);
  for (int i = 0; i < 100000; ++i) {
    writer.WriteInt(i % 10);
  }
  writer.Flush();
  EXPECT_EQ(target.size(), 3 + big.size() + 100000);
  EXPECT_EQ(target.substr(3, big.size()), big);
  EXPECT_EQ(target.substr(3 + big.size(), 12), "012345678901");
}

}  // namespace

namespace {

// A text is given exactly as many numbers as it holds, and words only through SayWords: any
// other call of Say does not compile.
template <console::Text kText>
constexpr bool kSaysWithTwo = requires(console::Writer& out) {
  console::Say<kText>(out, {1, 2});
};
template <console::Text kText>
constexpr bool kSaysWithOne = requires(console::Writer& out) {
  console::Say<kText>(out, {1});
};
template <console::Text kText>
constexpr bool kSaysWithNone = requires(console::Writer& out) {
  console::Say<kText>(out);
};

using console::Text;
static_assert(kSaysWithTwo<Text::kArcLine> && !kSaysWithOne<Text::kArcLine> &&
              !kSaysWithNone<Text::kArcLine>);
static_assert(kSaysWithOne<Text::kColumn> && !kSaysWithTwo<Text::kColumn>);
static_assert(kSaysWithNone<Text::kNewline> && !kSaysWithOne<Text::kNewline>);
static_assert(!kSaysWithNone<Text::kDotFileNotWritten> && !kSaysWithTwo<Text::kDotFileNotWritten>);

}  // namespace
