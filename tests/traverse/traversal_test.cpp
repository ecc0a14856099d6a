#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "graph/list_digraph.h"
#include "support/session.h"
#include "traverse/breadth_first.h"
#include "traverse/depth_first.h"
#include "traverse/walk_log.h"

namespace {

using graph::ListDigraph;

struct Walks {
  std::string depthFirst;
  std::string breadthFirst;
};

Walks Walk(const ListDigraph& g) {
  Walks walks;
  console::Writer dfs(walks.depthFirst, console::Encoding::kUtf8);
  traverse::DepthFirstAll(dfs, g);
  dfs.Flush();
  console::Writer bfs(walks.breadthFirst, console::Encoding::kUtf8);
  traverse::BreadthFirstAll(bfs, g);
  bfs.Flush();
  return walks;
}

std::string Path(int vertices) {
  std::string input = std::to_string(vertices) + " " + std::to_string(vertices - 1) + "\n";
  for (int v = 1; v < vertices; ++v) {
    input += std::to_string(v) + " " + std::to_string(v + 1) + "\n";
  }
  return input;
}

struct OrderCase {
  const char* name;
  std::string input;  // counts and arcs
  const char* depthFirst;
  const char* breadthFirst;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const OrderCase& c, std::ostream* os) {
  *os << c.name;
}

class TraversalOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(TraversalOrder, PrintsEachVertexOnceInItsOrder) {
  const OrderCase& c = GetParam();
  ListDigraph g;
  testing_support::BuildDigraph(g, c.input);
  const Walks walks = Walk(g);
  EXPECT_EQ(walks.depthFirst, c.depthFirst);
  EXPECT_EQ(walks.breadthFirst, std::string(c.breadthFirst) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TraversalOrder,
    testing::Values(
        OrderCase{"Diamond", "4 4\n1 2\n1 3\n2 4\n3 4\n", "1\t3\t4\t2\t", "1\t3\t2\t4\t"},
        OrderCase{"DiamondWithCycleBack", "5 6\n1 2\n1 3\n2 4\n3 4\n4 5\n5 1\n", "1\t3\t4\t5\t2\t",
                  "1\t3\t2\t4\t5\t"},
        OrderCase{"Disconnected", "4 2\n2 1\n3 4\n", "1\t2\t3\t4\t", "1\t2\t3\t4\t"},
        OrderCase{"LaterStartReachesEarlierVertex", "3 1\n3 1\n", "1\t2\t3\t", "1\t2\t3\t"},
        OrderCase{"Cycle", "3 3\n1 2\n2 3\n3 1\n", "1\t2\t3\t", "1\t2\t3\t"},
        OrderCase{"SelfLoops", "2 3\n1 1\n2 2\n1 2\n", "1\t2\t", "1\t2\t"},
        OrderCase{"NoArcs", "3 0\n", "1\t2\t3\t", "1\t2\t3\t"},
        OrderCase{"NoVertices", "0 0\n", "", ""},
        OrderCase{"NegativeVertexCount", "-4 -1\n", "", ""},
        OrderCase{"RepeatedArcs", "4 6\n1 2\n1 3\n1 2\n2 4\n1 3\n2 4\n", "1\t3\t2\t4\t",
                  "1\t3\t2\t4\t"},
        OrderCase{"PathDeeperThanTheStartingStack", Path(20),
                  "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\t15\t16\t17\t18\t19\t20\t",
                  "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\t15\t16\t17\t18\t19\t20\t"}),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// A plain recursive preorder walk over the lists, each distinct neighbour once in order of its
// first arc: the order the depth-first traversal must reproduce.
std::string RecursivePreorder(const ListDigraph& g) {
  std::vector<bool> visited(static_cast<std::size_t>(std::max(g.vertexCount, 0)));
  std::string out;
  const std::function<void(int)> visit = [&](int v) {
    visited[v] = true;
    out += std::to_string(g.slots[v].value) + "\t";
    for (const graph::ArcLink* arc = g.slots[v].firstArc; arc != nullptr; arc = arc->next) {
      if (!visited[arc->headIndex]) {
        visit(arc->headIndex);
      }
    }
  };
  for (int v = 0; v < g.vertexCount; ++v) {
    if (!visited[v]) {
      visit(v);
    }
  }
  return out;
}

std::vector<int> Values(const std::string& walk) {
  std::vector<int> values;
  std::size_t at = 0;
  while (at < walk.size() && walk[at] != '\n') {
    const std::size_t tab = walk.find('\t', at);
    values.push_back(std::stoi(walk.substr(at, tab - at)));
    at = tab + 1;
  }
  return values;
}

TEST(TraversalProperty, RandomDigraphsWalkAsTheRecursiveAndDistanceOrders) {
  std::mt19937 random(2024);
  for (int round = 0; round < 400; ++round) {
    const int n = static_cast<int>(random() % 21);
    const int arcs = n == 0 ? 0 : static_cast<int>(random() % (3 * n + 1));
    std::string input = std::to_string(n) + " " + std::to_string(arcs) + "\n";
    for (int a = 0; a < arcs; ++a) {
      input += std::to_string(random() % n + 1) + " " + std::to_string(random() % n + 1) + "\n";
    }
    SCOPED_TRACE(input);
    ListDigraph g;
    testing_support::BuildDigraph(g, input);
    const Walks walks = Walk(g);
    ASSERT_EQ(walks.depthFirst, RecursivePreorder(g));

    // Breadth first: each walk starts at the lowest index not yet printed, prints exactly the
    // vertices reachable from it through vertices not yet printed, and goes out from its start
    // in distance order.
    const std::vector<int> order = Values(walks.breadthFirst);
    ASSERT_EQ(static_cast<int>(order.size()), n);
    std::vector<bool> printed(n, false);
    std::size_t at = 0;
    while (at < order.size()) {
      const int start =
          static_cast<int>(std::find(printed.begin(), printed.end(), false) - printed.begin());
      std::vector<int> distance(n, -1);
      std::vector<int> frontier{start};
      distance[start] = 0;
      for (std::size_t f = 0; f < frontier.size(); ++f) {
        const int u = frontier[f];
        for (const graph::ArcLink* arc = g.slots[u].firstArc; arc != nullptr; arc = arc->next) {
          if (!printed[arc->headIndex] && distance[arc->headIndex] < 0) {
            distance[arc->headIndex] = distance[u] + 1;
            frontier.push_back(arc->headIndex);
          }
        }
      }
      ASSERT_EQ(order[at], start + 1);
      int previousDistance = 0;
      for (std::size_t k = 0; k < frontier.size(); ++k, ++at) {
        ASSERT_LT(at, order.size());
        const int v = order[at] - 1;
        ASSERT_FALSE(printed[v]) << "vertex " << v + 1 << " printed twice";
        ASSERT_GE(distance[v], previousDistance) << "vertex " << v + 1 << " out of order";
        previousDistance = distance[v];
        printed[v] = true;
      }
    }
  }
}

// A log the traversals cannot make: a pop from an empty stack or a take from an empty queue stops
// the replay in a build with assertions, instead of being passed over.
TEST(WalkReplayDeathTest, StopsAtAnEmptyContainersEvent) {
#ifdef NDEBUG
  GTEST_SKIP() << "assertions are off in this build";
#else
  using traverse::WalkStatement;
  const auto replay = [](const traverse::WalkLog& log) {
    traverse::ReplayWalk(log, [](const traverse::WalkState&) {});
  };
  const traverse::WalkLog pop = {{WalkStatement::kPop, 1, 0, traverse::kWalkStart}};
  const traverse::WalkLog take = {{WalkStatement::kTake, 1, graph::kNoVertex, 0}};
  EXPECT_DEATH(replay(pop), "empty stack");
  EXPECT_DEATH(replay(take), "empty queue");
#endif
}

}  // namespace
