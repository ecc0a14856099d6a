// What-if walks for the grader's diagnosis: small walks written only to name the mistake a
// student made, each reproducing one common wrong way of walking the digraph. They are not the
// program's walks (src/traverse holds those, and only they give the right orders); each is a
// plain recursive-free loop over a vector of neighbour lists, so that it runs on any session's
// lists, repeated arcs included, and always ends.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "grader/verdicts.h"
#include "graph/vertex.h"

namespace grader {

// A digraph as typed: vertices 1 to vertexCount, arcs in typed order (tail, head values).
struct TypedDigraph {
  std::int32_t vertexCount = 0;
  std::vector<std::pair<graph::VertexValue, graph::VertexValue>> arcs;
};

// The depth-first and breadth-first orders a student who made `mistake` prints for `digraph`.
// Arcs naming no vertex are left out. O(V + A) each, besides sorting the lists for kAscending.
struct WalkOrders {
  std::vector<graph::VertexValue> depthFirst;
  std::vector<graph::VertexValue> breadthFirst;
};
WalkOrders WhatIfOrders(const TypedDigraph& digraph, WalkMistake mistake);

// The arcs (tail, head) a student who made `mistake` prints as the adjacency lists: tail by tail
// in index order, each list in the order it was kept. Only typed order keeps other lists than the
// program's (newest arc first); taking neighbours in ascending order, marking when popped and
// never restarting walk the lists differently but keep and print them as the program does.
// Arcs naming no vertex are left out. O(V + A).
std::vector<std::pair<graph::VertexValue, graph::VertexValue>> WhatIfPrintedArcs(
    const TypedDigraph& digraph, WalkMistake mistake);

}  // namespace grader
