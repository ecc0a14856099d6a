#include <gtest/gtest.h>

#include "console/texts.h"
#include "support/session.h"

namespace {

using console::kTextsGbk;
using console::kTextsUtf8;

TEST(Texts, GbkFormOfEveryTextIsWhatIconvMakesOfItsUtf8Form) {
  for (std::size_t i = 0; i < console::kTextCount; ++i) {
    SCOPED_TRACE(kTextsUtf8[i]);
    EXPECT_EQ(kTextsGbk[i], testing_support::IconvToGbk(kTextsUtf8[i]));
  }
}

TEST(Texts, TextInPicksTheEncoding) {
  EXPECT_EQ(console::TextIn(console::Encoding::kUtf8, console::Text::kArcLine), "%6d→%d\n");
  EXPECT_EQ(console::TextIn(console::Encoding::kGbk, console::Text::kArcLine), "%6d\xa1\xfa%d\n");
}

}  // namespace
