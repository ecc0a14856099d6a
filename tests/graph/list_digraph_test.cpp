#include "graph/list_digraph.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "graph/step_memo.h"
#include "support/session.h"

namespace {

using namespace graph;
using testing_support::BuildDigraph;

// The neighbours of v, stepped from FirstNeighbour through NextNeighbour, as vertex values.
std::vector<VertexValue> Neighbours(const ListDigraph& g, VertexValue v) {
  std::vector<VertexValue> values;
  for (VertexIndex w = FirstNeighbour(g, v); w >= 0 && values.size() <= 1000;
       w = NextNeighbour(g, v, VertexValueAt(g, w))) {
    values.push_back(VertexValueAt(g, w));
  }
  return values;
}

TEST(ListDigraph, NeighboursComeNewestArcFirst) {
  ListDigraph g;
  BuildDigraph(g, "3 3\n1 2\n1 3\n3 3\n");
  EXPECT_EQ(FirstNeighbour(g, 1), 2);
  EXPECT_EQ(NextNeighbour(g, 1, 3), 1);
  EXPECT_EQ(NextNeighbour(g, 1, 2), kNoVertex);
  EXPECT_EQ(FirstNeighbour(g, 2), kNoVertex);
  EXPECT_EQ(NextNeighbour(g, 2, 1), kNoVertex);
  EXPECT_EQ(FirstNeighbour(g, 3), 2);
  EXPECT_EQ(FirstNeighbour(g, 9), kNoVertex);
  EXPECT_EQ(NextNeighbour(g, 1, 9), kNoVertex);
}

TEST(ListDigraph, RepeatedArcsAreKeptButEachNeighbourIsSteppedOnce) {
  ListDigraph g;
  // List of 1, front first: 2 3 2 4 3 2 4.
  BuildDigraph(g, "4 7\n1 4\n1 2\n1 3\n1 4\n1 2\n1 3\n1 2\n");
  int arcs = 0;
  for (const ArcLink* arc = g.slots[0].firstArc; arc != nullptr; arc = arc->next) {
    ++arcs;
  }
  EXPECT_EQ(arcs, 7);
  EXPECT_EQ(Neighbours(g, 1), (std::vector<VertexValue>{2, 3, 4}));
}

TEST(ListDigraph, SteppingAMillionRepeatsOfFewHeadsEnds) {
  ListDigraph g;
  std::string input = "20 1000001\n1 20\n";
  for (int i = 0; i < 1000000; ++i) {
    input += i % 2 == 0 ? "1 2\n" : "1 3\n";
  }
  BuildDigraph(g, input);
  EXPECT_EQ(Neighbours(g, 1), (std::vector<VertexValue>{3, 2, 20}));
}

// NextNeighbour as it is defined: walk v's list from its front to the first arc to w, then on to
// the first head not met before.
VertexIndex ReferenceNext(const ListDigraph& g, VertexValue v, VertexValue w) {
  std::vector<bool> met(kMaxVertices);
  const ArcLink* arc = g.slots[v - 1].firstArc;
  for (; arc != nullptr && arc->headIndex != w - 1; arc = arc->next) {
    met[arc->headIndex] = true;
  }
  if (arc == nullptr) {
    return kNoVertex;
  }
  met[w - 1] = true;
  for (arc = arc->next; arc != nullptr && met[arc->headIndex]; arc = arc->next) {
  }
  return arc == nullptr ? kNoVertex : arc->headIndex;
}

// Calls in any order (jumping around, going back, interleaving lists, after a rebuild of the
// same record) answer as the definition says, repeated heads included; so do the calls that go
// on from where a StepMemo says the previous step stopped.
TEST(ListDigraph, NextNeighbourInAnyCallOrderAnswersAsTheWalkFromTheFront) {
  std::mt19937 random(7);
  ListDigraph g;
  for (int round = 0; round < 200; ++round) {
    const int n = static_cast<int>(random() % 20) + 1;
    const int arcs = static_cast<int>(random() % (4 * n + 1));
    std::string input = std::to_string(n) + " " + std::to_string(arcs) + "\n";
    for (int a = 0; a < arcs; ++a) {
      input += std::to_string(random() % n + 1) + " " + std::to_string(random() % n + 1) + "\n";
    }
    SCOPED_TRACE(input);
    BuildDigraph(g, input);
    std::vector<VertexIndex> last(static_cast<std::size_t>(n), kNoVertex);
    StepMemo memo;
    for (int call = 0; call < 400; ++call) {
      const auto v = static_cast<VertexValue>(random() % n + 1);
      // Mostly step on from the previous answer for v, sometimes ask about any vertex.
      VertexIndex& previous = last[static_cast<std::size_t>(v - 1)];
      const VertexValue w = previous >= 0 && random() % 4 != 0
                                ? previous + 1
                                : static_cast<VertexValue>(random() % n + 1);
      const VertexIndex expected = ReferenceNext(g, v, w);
      ASSERT_EQ(NextNeighbour(g, v, w), expected) << "v " << v << ", w " << w;
      ASSERT_EQ(NextNeighbour(g, v, w, memo), expected) << "memo; v " << v << ", w " << w;
      previous = expected >= 0 ? expected : FirstNeighbour(g, v);
    }
  }
}

TEST(ListDigraphDeathTest, VertexValueAtOutsideTheGraphEndsTheProcess) {
  ListDigraph g;
  BuildDigraph(g, "3 0\n");
  EXPECT_EQ(VertexValueAt(g, 2), 3);
  EXPECT_EXIT(VertexValueAt(g, 3), testing::ExitedWithCode(kExitBadIndex), "");
  EXPECT_EXIT(VertexValueAt(g, -1), testing::ExitedWithCode(kExitBadIndex), "");
}

}  // namespace
