// A shortcut for callers that step through lists one neighbour after another, as the walks do.
//
// NextNeighbour(graph, v, w) walks v's list from its front to w every time, so stepping through
// a list of L arcs from its first neighbour to its end costs O(L²). A StepMemo remembers, for
// each vertex, where the previous step through its list stopped and which heads it had met; when
// the next question is about the neighbour that step answered, the walk goes on from there, and
// stepping through a whole list is one pass over it, O(L). Without it a session of many small
// digraphs (bench/run, grading) takes about a fifth longer.
#pragma once

#include <array>

#include "graph/list_digraph.h"
#include "graph/vertex.h"

namespace graph {

// Holds for one graph while it does not change; a traversal keeps one for its own run.
struct StepMemo {
  struct Stop {
    const ArcLink* arc = nullptr;          // the arc the previous step answered with
    std::array<bool, kMaxVertices> met{};  // the heads up to and including it
  };
  std::array<Stop, kMaxVertices> stops{};  // one per vertex index
};

// The same answer as NextNeighbour(graph, v, w), found from where `memo` says the previous step
// through v's list stopped when that step answered w, else from the list's front.
VertexIndex NextNeighbour(const ListDigraph& graph, VertexValue v, VertexValue w, StepMemo& memo);

}  // namespace graph
