// Pictures of the graphs an action built, in Graphviz's DOT language (UTF-8, LF line ends), for
// --dot. `dot -Tsvg graph-1.dot -o graph-1.svg` turns one into an image.
#pragma once

#include <string>

#include "graph/list_digraph.h"
#include "graph/matrix_network.h"
#include "traverse/walk_log.h"

namespace program {

// An undirected graph: a node per vertex, named by its value, and an edge with its weight as
// label for each pair i <= j whose cell is not kNoEdgeWeight.
std::string NetworkPicture(const graph::MatrixNetwork& network);

// A directed graph: a node per vertex, named by its value and labelled with its value and, on a
// second line inside the node, its places in the depth-first and breadth-first orders; and one
// arc per stored arc, tails in index order and each list from its front, labelled small at its
// tail with its place in that list (1 for the first, the one the walks follow first). The arcs
// along which the depth-first walk reached a new vertex are bold and coloured (the first one in the
// list where an arc is repeated).
std::string DigraphPicture(const graph::ListDigraph& graph, const traverse::WalkLog& depthFirst,
                           const traverse::WalkLog& breadthFirst);

}  // namespace program
