// An undirected network with integer edge weights, held in an adjacency matrix: cell [i][j]
// holds the weight of the edge between the vertices at indexes i and j, so an edge is stored
// twice, at [i][j] and at [j][i].
//
// Costs, for V vertices in use (at most kMaxVertices) and E edges typed:
//   FindMatrixVertex    O(V)       a linear search from index 0
//   BuildMatrixNetwork  O(V² + EV) every used cell set to "no edge", two searches per edge
//   PrintMatrixNetwork  O(V²)      one row per vertex, one cell per column
// The matrix costs V² cells whatever the number of edges: the right choice for dense networks.
//
// Example: 3 vertices and the edges 1 2 5 and 2 3 7 give the matrix
//      888    5  888
//        5  888    7
//      888    7  888
#pragma once

#include <array>
#include <cstdint>

#include "console/console.h"
#include "graph/vertex.h"

namespace graph {

// The weight of a cell that no edge has set, the diagonal included. An edge typed with this
// weight looks the same as no edge.
inline constexpr std::int32_t kNoEdgeWeight = 888;

// Only the first vertexCount values and the top-left vertexCount x vertexCount block of weights
// are in use; after building, that block is symmetric.
struct MatrixNetwork {
  std::array<VertexValue, kMaxVertices> vertexValues{};
  std::array<std::array<std::int32_t, kMaxVertices>, kMaxVertices> weights{};
  std::int32_t vertexCount = 0;  // as typed; a negative count means no vertices
  std::int32_t edgeCount = 0;    // as typed
};

// The smallest index in use whose value is `value`, or kNoVertex.
VertexIndex FindMatrixVertex(const MatrixNetwork& network, VertexValue value);

// Asks for and reads the network: the counts, then one line per edge (two vertex values and a
// weight). An edge naming a value no vertex has is dropped with a complaint and still counts as
// typed. Returns false if the input ends first; the network is then incomplete.
[[nodiscard]] bool BuildMatrixNetwork(console::Console& console, MatrixNetwork& network);

// Prints the heading, the column header, and one row per vertex between two rules.
void PrintMatrixNetwork(console::Writer& out, const MatrixNetwork& network);

}  // namespace graph
