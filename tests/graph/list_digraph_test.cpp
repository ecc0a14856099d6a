#include "graph/list_digraph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(ListDigraphDeathTest, VertexValueAtOutsideTheGraphEndsTheProcess) {
  ListDigraph g;
  BuildDigraph(g, "3 0\n");
  EXPECT_EQ(VertexValueAt(g, 2), 3);
  EXPECT_EXIT(VertexValueAt(g, 3), testing::ExitedWithCode(kExitBadIndex), "");
  EXPECT_EXIT(VertexValueAt(g, -1), testing::ExitedWithCode(kExitBadIndex), "");
}

}  // namespace
