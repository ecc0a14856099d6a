#include "traverse/visited.h"

#include <algorithm>

namespace traverse {

void ResetVisitedFlags(const graph::ListDigraph& graph) {
  std::fill_n(visitedFlags.begin(), std::clamp(graph.vertexCount, 0, graph::kMaxVertices), 0);
}

}  // namespace traverse
