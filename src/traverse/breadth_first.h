// Breadth-first traversal with a queue of vertex indexes.
#pragma once

#include "console/output.h"
#include "graph/list_digraph.h"

namespace traverse {

// Prints every vertex once in breadth-first order, each as its value and a tab, then a newline.
// A new walk starts from each vertex (in index order) that no earlier walk reached; within a
// walk, vertices come in order of their distance from its start, neighbours in list order.
void BreadthFirstAll(console::Writer& out, const graph::ListDigraph& graph);

}  // namespace traverse
