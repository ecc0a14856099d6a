// Reading a student's output and writing the grader's lines for a terminal that wants GBK.
#include "grader/decode.h"

#include <gtest/gtest.h>

#include <string>

#include "support/session.h"

namespace {

using testing_support::IconvToGbk;

// A terminal that wants GBK gets the program's own characters in GBK and '?' for any other (a
// student's path or standard error may hold anything), never bytes it would show as others.
TEST(GradeDecode, ATerminalThatWantsGbkGetsAQuestionMarkForACharacterOutsideTheTexts) {
  const std::string line = "程序 1→3 é✓ 突.sh";
  EXPECT_EQ(grader::EncodeForTerminal(line, console::Encoding::kGbk),
            IconvToGbk("程序 1→3 ") + "?? ?.sh");
  EXPECT_EQ(grader::EncodeForTerminal(line, console::Encoding::kUtf8), line);
}

}  // namespace
