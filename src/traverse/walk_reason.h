// Why each step of a walk happened: the rule of the traversal that made it, in one sentence that
// names the vertices, computed from the walk's log and the adjacency lists. The web page shows it
// under the step and on a wrong answer in 练习; --practise shows it on a wrong answer.
//
// The rules, for the lists as key 2 prints them (newest arc first):
//   a walk starts at the unvisited vertex of smallest index once everything reachable from the
//   previous start has been visited;
//   depth first, a vertex just visited pushes itself with its first neighbour, the walk visits the
//   first unvisited vertex of the top vertex's list, a pair whose neighbour was visited before or
//   whose neighbour's list is used up is popped, and the popped vertex pushes its next neighbour;
//   breadth first, the front vertex is taken and the unvisited vertices of its list are appended
//   in list order.
// Where stepping to the next neighbour skipped repeated arcs (a head met earlier in the same
// list), between two neighbours or at a list's end, the sentence names them, in one clause:
// "(5→4 重复，只看第一条)".
#pragma once

#include <cstddef>

#include "console/output.h"
#include "graph/list_digraph.h"
#include "traverse/walk_log.h"

namespace traverse {

// Lists longer than this are shown by their first arcs and "…" (a list may hold millions).
inline constexpr int kReasonListArcs = 64;

// Writes the sentence of event `index` of `log` (no newline) for `graph`, the digraph the walk
// was made on. O(E + kReasonListArcs) for E events.
// REQUIRES: `log` is one traversal's, as DepthFirstAll or BreadthFirstAll made it on `graph`, and
// index < log.size().
void PrintReason(console::Writer& out, const graph::ListDigraph& graph, const WalkLog& log,
                 std::size_t index);

}  // namespace traverse
