// The walks of a digraph step by step (--steps), for the web page's step panel beside the
// picture: one line per event of both walks, from one replay of each walk's log.
#pragma once

#include <string>

#include "graph/list_digraph.h"
#include "traverse/walk_log.h"

namespace program {

// The steps format, described here once (the web page's parser, web/src/walks/walk-steps.js, and
// the user documentation refer to this): the events of both walks of a key-2 action, one line each
// (UTF-8, LF line ends), in the order of the --trace blocks: first the depth-first events, then
// the breadth-first ones. Each line has eleven fields separated by tabs, the last of which holds a
// tab itself:
//   walk       "depth" or "breadth"
//   kind site  the statement that made the step (traverse::WalkStatement), its name's two words in
//              lower case, "-" for a name of one word: "visit start" or "visit neighbour", "push
//              first", "push deeper" or "push next", "pop -" (depth first); "append start",
//              "append neighbour" or "take -" (breadth first)
//   vertex     the vertex visited, appended or taken, or the one whose list the pair follows
//   tail head  the arc the step follows or leaves (0 0 for none)
//   tree       1 when the step reached a vertex along an arc of its walk's tree: a depth-first
//              visit of a neighbour (the picture draws those arcs bold) or a breadth-first append
//              of a neighbour
//   container  the stack after the step, bottom first, each pair as "v,w" (both values), or the
//              queue, front first; pairs or values separated by spaces
//   order      the vertices printed so far, separated by spaces
//   reason     the rule that made the step, one sentence naming its vertices (no tab; see
//              traverse/walk_reason.h)
//   line       the step's line as --trace prints it
// O(E·(E + V)) for E events, a stack or a queue of at most V entries each.
std::string DigraphSteps(const graph::ListDigraph& graph, const traverse::WalkLog& depthFirst,
                         const traverse::WalkLog& breadthFirst);

}  // namespace program
