// Depth-first traversal without recursion: an explicit stack remembers, for each vertex on the
// current path, the neighbour of it that was taken last.
//
// Cost, for V vertices and A arcs: every vertex is marked and printed once, and every vertex's
// list is stepped through once, from its first neighbour to its end; the stack never holds more
// than V pairs. Stepping takes one NextNeighbour call per distinct neighbour, D of them in all
// (D <= A and D <= V²). With a StepMemo (graph/step_memo.h) the calls for one list are together
// one pass over it, and each call also finds its two vertices by a linear search, so the
// traversal is O(V + A + VD); without the searches (a query given indexes, not values) it would
// be the textbook O(V + A).
//
// Example: the arcs 1 2, 1 3, 2 4, 3 4 over 4 vertices (lists 1: 3 2, 2: 4, 3: 4) print
// 1 3 4 2: from 1 down to 3, from 3 down to 4, back up to 1, then down to 2.
#pragma once

#include "console/output.h"
#include "graph/list_digraph.h"
#include "traverse/walk_log.h"

namespace traverse {

// Prints every vertex once in depth-first order, each as its value and a tab, starting a new
// walk from each vertex (in index order) that no earlier walk reached. Prints nothing else.
// Each visit, push and pop is also added to `log` when one is given.
void DepthFirstAll(console::Writer& out, const graph::ListDigraph& graph, WalkLog* log = nullptr);

// Prints the unvisited vertices reachable from `start` in depth-first preorder, neighbours in
// list order, and marks them visited. REQUIRES: start is an index in use.
void DepthFirstFrom(console::Writer& out, const graph::ListDigraph& graph, graph::VertexIndex start,
                    WalkLog* log = nullptr);

}  // namespace traverse
