// Vertex numbering shared by both graph records.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

namespace graph {

// The number by which the user and every printout name a vertex: the vertex at index i has i+1.
using VertexValue = std::int32_t;
// The 0-based position of a vertex in its record; kNoVertex when there is none.
using VertexIndex = std::int32_t;

inline constexpr VertexIndex kNoVertex = -1;
inline constexpr std::int32_t kMaxVertices = 20;

// One bit per vertex index below `vertexCount` (none for a count of 0 or less).
constexpr std::uint32_t InUseMask(std::int32_t vertexCount) {
  static_assert(kMaxVertices < 32);
  return vertexCount <= 0 ? 0U : (std::uint32_t{1} << std::min(vertexCount, kMaxVertices)) - 1U;
}

// The lowest index in use whose bit is set in `matches`, or kNoVertex: the answer of a linear
// search from index 0 whose comparisons are the bits of `matches`.
constexpr VertexIndex LowestInUse(std::uint32_t matches, std::int32_t vertexCount) {
  matches &= InUseMask(vertexCount);
  return matches == 0 ? kNoVertex : std::countr_zero(matches);
}

}  // namespace graph
