// What a traversal did, step by step, kept for showing the walk afterwards: the trace of its
// stack or queue (--trace), the arcs along which it reached each vertex (--dot), and both on the
// web page's step panel (--steps). The traversals keep one only when they are given one.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "console/output.h"
#include "containers/pair_stack.h"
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

// In a visit or an append: no arc led to the vertex, a walk starts there.
inline constexpr graph::VertexValue kWalkStart = 0;

struct WalkEvent {
  WalkStep step;
  graph::VertexValue value;      // the vertex's value; for a pair, its vertex value
  graph::VertexIndex neighbour;  // for a pair, its neighbour index; otherwise kNoVertex
  // For a visit or an append, the value of the vertex whose list led to it (kWalkStart for a
  // walk's start); otherwise kWalkStart.
  graph::VertexValue from;
};

// The events of one traversal, in the order they happened. Replaying the pushes and pops (or the
// appends and takes) gives the stack (or the queue) after each event.
using WalkLog = std::vector<WalkEvent>;

// Adds an event to `log`; does nothing when `log` is null. O(1) amortised.
inline void Record(WalkLog* log, WalkStep step, graph::VertexValue value,
                   graph::VertexIndex neighbour = graph::kNoVertex,
                   graph::VertexValue from = kWalkStart) {
  if (log != nullptr) {
    log->push_back(WalkEvent{step, value, neighbour, from});
  }
}

// Adds a visit or an append of `value`, reached from the list of `from`, to `log`.
inline void RecordArrival(WalkLog* log, WalkStep step, graph::VertexValue value,
                          graph::VertexValue from) {
  Record(log, step, value, graph::kNoVertex, from);
}

// Replays the depth-first events of `log`: calls step(event, stack) for each visit, push and pop,
// in order, with the stack as that event left it, bottom first. O(E) for E events.
template <typename Step>
void ReplayDepthFirst(const WalkLog& log, Step step) {
  std::vector<containers::VisitPair> stack;
  for (const WalkEvent& event : log) {
    if (event.step == WalkStep::kPush) {
      stack.push_back({event.value, event.neighbour});
    } else if (event.step == WalkStep::kPop && !stack.empty()) {
      stack.pop_back();
    } else if (event.step != WalkStep::kVisit) {
      continue;  // not a depth-first event
    }
    step(event, std::span<const containers::VisitPair>(stack));
  }
}

// Replays the breadth-first events of `log`: calls step(event, queue) for each append and take,
// in order, with the queue of vertex values as that event left it, front first. O(E) for E
// events.
template <typename Step>
void ReplayBreadthFirst(const WalkLog& log, Step step) {
  std::deque<graph::VertexValue> queue;
  for (const WalkEvent& event : log) {
    if (event.step == WalkStep::kAppend) {
      queue.push_back(event.value);
    } else if (event.step == WalkStep::kTake && !queue.empty()) {
      queue.pop_front();
    } else if (event.step != WalkStep::kTake) {
      continue;  // not a breadth-first event
    }
    step(event, static_cast<const std::deque<graph::VertexValue>&>(queue));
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
