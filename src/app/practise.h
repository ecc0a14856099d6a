// Practising the walks (--practise): once key 2 has printed the adjacency lists, the student
// gives the depth-first and then the breadth-first order, and each answer is graded against the
// walk the program itself made, as its walk log recorded it.
#pragma once

#include "app/command_line.h"
#include "console/console.h"
#include "graph/list_digraph.h"
#include "traverse/walk_log.h"

namespace app {

// Walks `graph` depth first and breadth first into `depthFirst` and `breadthFirst` (both empty
// on entry) without printing the orders, and asks for them instead, each under its heading as
// key 2 prints it. In step mode each vertex is asked for in turn ("第N个顶点: ") and graded at
// once; in whole mode each order is read as one group of as many numbers as the walk visited
// vertices and graded at the first difference. A wrong answer is answered with the program's
// vertex, the line --trace prints for the step that visited it and the rule that chose it
// (traverse/walk_reason.h). Numbers are read as the
// builders read them (a group with something else in it is read again after a complaint); a walk
// that visits no vertex asks nothing. Ends with one score line per walk, right out of asked.
// Returns false if the input ends before the last answer. REQUIRES: mode is not kOff.
[[nodiscard]] bool PractiseWalks(console::Console& console, PractiseMode mode,
                                 const graph::ListDigraph& graph, traverse::WalkLog& depthFirst,
                                 traverse::WalkLog& breadthFirst);

}  // namespace app
