// The visited marks shared by both traversals, one per vertex index: 0 not yet visited,
// 1 visited. Each traversal resets the marks of the vertices in use before it starts, in O(V).
#pragma once

#include <array>
#include <cstdint>

#include "graph/list_digraph.h"

namespace traverse {

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): shared by both walks.
inline std::array<std::int32_t, graph::kMaxVertices> visitedFlags{};

// Sets the marks of indexes 0 to vertexCount-1 to 0.
void ResetVisitedFlags(const graph::ListDigraph& graph);

}  // namespace traverse
