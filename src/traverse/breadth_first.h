// Breadth-first traversal with a queue of vertex indexes.
//
// Cost, for V vertices and A arcs: every vertex enters and leaves the queue once, and every
// vertex's list is stepped through once when the vertex leaves it; the queue never holds more
// than V indexes. As for the depth-first traversal, stepping through the lists with a StepMemo is
// one pass over each, plus two linear searches per step: O(V + A + VD) for D distinct arcs, the
// textbook O(V + A) without the searches.
//
// Example: the arcs 1 2, 1 3, 2 4, 3 4 over 4 vertices (lists 1: 3 2, 2: 4, 3: 4) print
// 1 3 2 4: first 1, then both its neighbours, then what they lead to.
#pragma once

#include "console/output.h"
#include "graph/list_digraph.h"
#include "traverse/walk_log.h"

namespace traverse {

// Prints every vertex once in breadth-first order, each as its value and a tab, then a newline.
// A new walk starts from each vertex (in index order) that no earlier walk reached; within a
// walk, vertices come in order of their distance from its start, neighbours in list order.
// Each append and take is also added to `log` when one is given.
void BreadthFirstAll(console::Writer& out, const graph::ListDigraph& graph, WalkLog* log = nullptr);

}  // namespace traverse
