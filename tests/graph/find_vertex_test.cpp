// Finding a vertex by value, in both records: the smallest index in use that holds the value.
#include <gtest/gtest.h>

#include <random>

#include "graph/list_digraph.h"
#include "graph/matrix_network.h"

namespace {

using namespace graph;

// The builders number vertices 1, 2, ...; records filled otherwise, with repeated, zero and
// negative values, stale values above the count, and counts out of range, must still give the
// answer of a plain linear search.
TEST(FindVertex, BothRecordsAnswerAsALinearSearchFromIndexZero) {
  std::mt19937 random(5);
  ListDigraph digraph;
  MatrixNetwork network{};
  for (int round = 0; round < 2000; ++round) {
    const std::int32_t count = static_cast<std::int32_t>(random() % 24) - 2;  // -2 to 21
    for (VertexIndex i = 0; i < kMaxVertices; ++i) {
      const auto value = static_cast<VertexValue>(random() % 9) - 2;  // -2 to 6
      digraph.slots[i].value = value;
      network.vertexValues[i] = value;
    }
    digraph.vertexCount = count;
    network.vertexCount = count;
    for (VertexValue value = -3; value <= 7; ++value) {
      VertexIndex expected = kNoVertex;
      for (VertexIndex i = std::min(count, kMaxVertices) - 1; i >= 0; --i) {
        if (network.vertexValues[i] == value) {
          expected = i;
        }
      }
      ASSERT_EQ(FindListVertex(digraph, value), expected) << "count " << count;
      ASSERT_EQ(FindMatrixVertex(network, value), expected) << "count " << count;
    }
  }
}

}  // namespace
