// Depth-first traversal without recursion: an explicit stack remembers, for each vertex on the
// current path, the neighbour of it that was taken last.
#pragma once

#include "console/output.h"
#include "graph/list_digraph.h"

namespace traverse {

// Prints every vertex once in depth-first order, each as its value and a tab, starting a new
// walk from each vertex (in index order) that no earlier walk reached. Prints nothing else.
void DepthFirstAll(console::Writer& out, const graph::ListDigraph& graph);

// Prints the unvisited vertices reachable from `start` in depth-first preorder, neighbours in
// list order, and marks them visited. REQUIRES: start is an index in use.
void DepthFirstFrom(console::Writer& out, const graph::ListDigraph& graph,
                    graph::VertexIndex start);

}  // namespace traverse
