// What a traversal did, step by step, kept for showing the walk afterwards: the trace of its
// stack or queue (--trace) and the arcs along which it reached each vertex (--dot). The
// traversals keep one only when they are given one.
#pragma once

#include <cstdint>
#include <vector>

#include "console/output.h"
#include "graph/list_digraph.h"
#include "graph/vertex.h"

namespace traverse {

enum class WalkStep : std::uint8_t {
  kVisit,   // a vertex is marked and printed
  kPush,    // a pair is pushed on the depth-first stack
  kPop,     // the top pair is popped
  kAppend,  // a vertex is marked, printed and appended to the breadth-first queue
  kTake,    // the front vertex is taken from the queue
};

struct WalkEvent {
  WalkStep step;
  graph::VertexValue value;      // the vertex's value; for a pair, its vertex value
  graph::VertexIndex neighbour;  // for a pair, its neighbour index; otherwise kNoVertex
};

// The events of one traversal, in the order they happened. Replaying the pushes and pops (or the
// appends and takes) gives the stack (or the queue) after each event.
using WalkLog = std::vector<WalkEvent>;

// Adds an event to `log`; does nothing when `log` is null. O(1) amortised.
inline void Record(WalkLog* log, WalkStep step, graph::VertexValue value,
                   graph::VertexIndex neighbour = graph::kNoVertex) {
  if (log != nullptr) {
    log->push_back(WalkEvent{step, value, neighbour});
  }
}

// Prints the trace block of a depth-first traversal of `graph`: its heading, then one line per
// event with the stack after it, bottom to top, each pair as (vertex value, neighbour's value).
// O(E·V) for E events, a stack of at most V pairs each.
void PrintDepthFirstTrace(console::Writer& out, const graph::ListDigraph& graph,
                          const WalkLog& log);

// Prints the trace block of a breadth-first traversal: its heading, then one line per event with
// the queue after it, front to back. O(E·V) for E events, a queue of at most V vertices each.
void PrintBreadthFirstTrace(console::Writer& out, const WalkLog& log);

}  // namespace traverse
