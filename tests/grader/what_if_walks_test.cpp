// The what-if walks of the diagnosis, each mistake worked by hand on the course's example.
#include "grader/what_if_walks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using grader::WalkMistake;

// The course's example, lists 1: 3 2, 2: 4, 3: 4, walked by each mistake (worked by hand).
TEST(GradeWalks, EachMistakeOnTheCourseExample) {
  const grader::TypedDigraph example{4, {{1, 2}, {1, 3}, {2, 4}, {3, 4}}};
  using Orders = std::vector<graph::VertexValue>;
  struct Case {
    WalkMistake mistake;
    Orders depthFirst;
    Orders breadthFirst;
  };
  const Case cases[] = {
      {WalkMistake::kAscending, {1, 2, 4, 3}, {1, 2, 3, 4}},
      {WalkMistake::kTypedOrder, {1, 2, 4, 3}, {1, 2, 3, 4}},
      {WalkMistake::kPopMarking, {1, 2, 4, 3}, {1, 3, 2, 4}},
      {WalkMistake::kNoRestart, {1, 3, 4, 2}, {1, 3, 2, 4}},
  };
  for (const Case& c : cases) {
    const grader::WalkOrders orders = grader::WhatIfOrders(example, c.mistake);
    EXPECT_EQ(orders.depthFirst, c.depthFirst) << grader::WalkMistakeToken(c.mistake);
    EXPECT_EQ(orders.breadthFirst, c.breadthFirst) << grader::WalkMistakeToken(c.mistake);
  }
  // Two separate arcs 2 1 and 3 4: without restarting, only vertex 1 is reached.
  const grader::WalkOrders alone =
      grader::WhatIfOrders({4, {{2, 1}, {3, 4}}}, WalkMistake::kNoRestart);
  EXPECT_EQ(alone.depthFirst, Orders{1});
  EXPECT_EQ(alone.breadthFirst, Orders{1});
  // Pop-marking differs from the right walk on the 5-cycle: 1 2 4 5 3 against 1 3 4 5 2.
  const grader::WalkOrders cycle = grader::WhatIfOrders(
      {5, {{1, 2}, {1, 3}, {2, 4}, {3, 4}, {4, 5}, {5, 1}}}, WalkMistake::kPopMarking);
  EXPECT_EQ(cycle.depthFirst, (Orders{1, 2, 4, 5, 3}));
}

}  // namespace
