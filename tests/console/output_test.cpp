#include "console/output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Formatted(std::string_view pattern, std::vector<std::int32_t> args) {
  std::string target;
  {
    console::Writer writer(target, console::Encoding::kUtf8);
    writer.WriteFormatted(pattern, args);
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
