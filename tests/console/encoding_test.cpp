#include <gtest/gtest.h>

#include "app/texts.h"
#include "support/session.h"

namespace {

using app::kTextsGbk;
using app::kTextsUtf8;

TEST(Texts, GbkFormOfEveryTextIsWhatIconvMakesOfItsUtf8Form) {
  for (std::size_t i = 0; i < app::kTextCount; ++i) {
    SCOPED_TRACE(kTextsUtf8[i]);
    EXPECT_EQ(kTextsGbk[i], testing_support::IconvToGbk(kTextsUtf8[i]));
  }
}

TEST(Texts, TextInPicksTheEncoding) {
  EXPECT_EQ(app::TextIn(console::Encoding::kUtf8, app::Text::kArcLine), "%6d→%d\n");
  EXPECT_EQ(app::TextIn(console::Encoding::kGbk, app::Text::kArcLine), "%6d\xa1\xfa%d\n");
}

}  // namespace
