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

}  // namespace grader
