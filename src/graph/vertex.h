// Vertex numbering shared by both graph records.
#pragma once

#include <cstdint>

namespace graph {

// The number by which the user and every printout name a vertex: the vertex at index i has i+1.
using VertexValue = std::int32_t;
// The 0-based position of a vertex in its record; kNoVertex when there is none.
using VertexIndex = std::int32_t;

inline constexpr VertexIndex kNoVertex = -1;
inline constexpr std::int32_t kMaxVertices = 20;

}  // namespace graph
