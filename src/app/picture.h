// Pictures of the graphs an action built, in Graphviz's DOT language (UTF-8, LF line ends), for
// --dot. `dot -Tsvg graph-1.dot -o graph-1.svg` turns one into an image. And the walks of a
// digraph step by step beside its picture (--steps), for the web page's step panel.
#pragma once

#include <string>

#include "graph/list_digraph.h"
#include "graph/matrix_network.h"
#include "traverse/walk_log.h"

namespace app {

// An undirected graph: a node per vertex, named by its value, and an edge with its weight as
// label for each pair i <= j whose cell is not kNoEdgeWeight.
std::string NetworkPicture(const graph::MatrixNetwork& network);

// A directed graph: a node per vertex, named by its value and labelled with its places in the
// depth-first and breadth-first orders, and one arc per stored arc, tails in index order and each
// list from its front. The arcs along which the depth-first walk reached a new vertex are bold
// (the first one in the list where an arc is repeated).
std::string DigraphPicture(const graph::ListDigraph& graph, const traverse::WalkLog& depthFirst,
                           const traverse::WalkLog& breadthFirst);

// The events of both walks of a key-2 action, one line each (UTF-8, LF line ends), in the order
// of the --trace blocks: first the depth-first events, then the breadth-first ones. Each line has
// ten fields separated by tabs, the last of which holds a tab itself:
//   walk       "depth" or "breadth"
//   kind       "visit", "push", "pop", "append" or "take"
//   site       which call made it: "start" or "neighbour" for a visit or an append (a new walk,
//              or a vertex reached through an arc); "first", "deeper" or "next" for a push (the
//              first pair of a walk, a pair of a vertex just visited, the next neighbour after a
//              pop); "-" for a pop or a take
//   vertex     the vertex visited, appended or taken, or the one whose list the pair follows
//   tail head  the arc the step follows or leaves (0 0 for none)
//   tree       1 when the step reached a vertex along a depth-first tree arc (drawn bold)
//   container  the stack after the step, bottom first, each pair as "v,w" (both values), or the
//              queue, front first; pairs or values separated by spaces
//   order      the vertices printed so far, separated by spaces
//   line       the step's line as --trace prints it
std::string DigraphSteps(const graph::ListDigraph& graph, const traverse::WalkLog& depthFirst,
                         const traverse::WalkLog& breadthFirst);

}  // namespace app
