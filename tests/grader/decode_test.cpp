// Reading a student's output and writing the grader's lines for a terminal that wants GBK.
#include "grader/decode.h"

#include <gtest/gtest.h>

#include <string>

#include "support/session.h"

namespace {

using testing_support::IconvToGbk;

// A terminal that wants GBK gets every character GBK has in GBK, the program's own and any other
// (a student's name, path or standard error may hold anything), and '?' for one GBK lacks, never
// bytes it would show as others.
TEST(GradeDecode, ATerminalThatWantsGbkGetsAQuestionMarkForACharacterGbkLacks) {
  const std::string line = "程序 1→3 é✓ 突.sh 𠮷";
  EXPECT_EQ(grader::EncodeForTerminal(line, console::Encoding::kGbk),
            IconvToGbk("程序 1→3 é") + "? " + IconvToGbk("突.sh") + " ?");
  EXPECT_EQ(grader::EncodeForTerminal(line, console::Encoding::kUtf8), line);
}

}  // namespace
