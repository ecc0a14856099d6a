// What a traversal did, step by step, kept for showing the walk afterwards: the trace of its
// stack or queue (--trace), the arcs along which it reached each vertex (--dot), and both on the
// web page's step panel (--steps). The traversals keep one only when they are given one.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "console/output.h"
#include "containers/pair_stack.h"
#include "graph/list_digraph.h"
#include "graph/vertex.h"

namespace traverse {

// Which statement of a traversal made an event. Each is named once in the traversal's source, at
// its statement, under the function that holds it (the web page finds the line to highlight by
// that name). A name is k and one or two words, the kind of event and where it happens: the steps
// file (--steps) writes them in lower case.
enum class WalkStatement : std::uint8_t {
  // DepthFirstFrom
  kVisitStart,      // the walk's start is visited
  kVisitNeighbour,  // an unvisited neighbour is visited, going down
  kPushFirst,       // the start and its first neighbour are pushed
  kPushDeeper,      // a vertex just visited and its first neighbour are pushed
  kPushNext,        // a popped vertex and its next neighbour are pushed
  kPop,             // the top pair is popped
  // BreadthFirstAll
  kAppendStart,      // a vertex no earlier walk reached is visited and appended
  kAppendNeighbour,  // an unvisited neighbour of the vertex taken last is visited and appended
  kTake,             // the front vertex is taken from the queue
};

// What an event did, as the trace shows it.
enum class WalkKind : std::uint8_t {
  kVisit,   // a vertex is marked and printed
  kPush,    // a pair is pushed on the depth-first stack
  kPop,     // the top pair is popped
  kAppend,  // a vertex is marked, printed and appended to the breadth-first queue
  kTake,    // the front vertex is taken from the queue
};

constexpr WalkKind KindOf(WalkStatement statement) {
  switch (statement) {
    case WalkStatement::kVisitStart:
    case WalkStatement::kVisitNeighbour:
      return WalkKind::kVisit;
    case WalkStatement::kPushFirst:
    case WalkStatement::kPushDeeper:
    case WalkStatement::kPushNext:
      return WalkKind::kPush;
    case WalkStatement::kPop:
      return WalkKind::kPop;
    case WalkStatement::kAppendStart:
    case WalkStatement::kAppendNeighbour:
      return WalkKind::kAppend;
    case WalkStatement::kTake:
      return WalkKind::kTake;
  }
  return WalkKind::kVisit;  // not reached
}

// True for the statements of the depth-first traversal.
constexpr bool IsDepthFirst(WalkStatement statement) {
  return statement <= WalkStatement::kPop;
}

// In a visit or an append: no arc led to the vertex, a walk starts there.
inline constexpr graph::VertexValue kWalkStart = 0;

struct WalkEvent {
  WalkStatement statement;
  graph::VertexValue value;      // the vertex's value; for a pair, its vertex value
  graph::VertexIndex neighbour;  // for a pair, its neighbour index; otherwise kNoVertex
  // For a visit or an append, the value of the vertex whose list led to it (kWalkStart for a
  // walk's start); otherwise kWalkStart.
  graph::VertexValue from;
};

// The events of one traversal, in the order they happened. Replaying them gives the stack (or
// the queue) after each event.
using WalkLog = std::vector<WalkEvent>;

// Adds an event to `log`; does nothing when `log` is null. O(1) amortised.
inline void Record(WalkLog* log, WalkStatement statement, graph::VertexValue value,
                   graph::VertexIndex neighbour = graph::kNoVertex,
                   graph::VertexValue from = kWalkStart) {
  if (log != nullptr) {
    log->push_back(WalkEvent{statement, value, neighbour, from});
  }
}

// An arc as its tail's and its head's values; {0, 0} for none.
struct WalkArc {
  graph::VertexValue tail = 0;
  graph::VertexValue head = 0;
};

// The arc an event follows or leaves: for the visit or the append of a neighbour, the arc that
// reached it; for a push or a pop, the pair's (vertex, neighbour); none for a walk's start or a
// take. O(1).
inline WalkArc ArcOf(const graph::ListDigraph& graph, const WalkEvent& event) {
  switch (event.statement) {
    case WalkStatement::kVisitNeighbour:
    case WalkStatement::kAppendNeighbour:
      return {event.from, event.value};
    case WalkStatement::kPushFirst:
    case WalkStatement::kPushDeeper:
    case WalkStatement::kPushNext:
    case WalkStatement::kPop:
      return {event.value, graph.slots[event.neighbour].value};
    case WalkStatement::kVisitStart:
    case WalkStatement::kAppendStart:
    case WalkStatement::kTake:
      break;
  }
  return {};
}

// True when the event reached a vertex along an arc of its walk's tree, the arc that discovered
// the vertex: the visit of a neighbour (the depth-first tree) or the append of a neighbour (the
// breadth-first tree).
constexpr bool FollowsTreeArc(const WalkEvent& event) {
  return event.statement == WalkStatement::kVisitNeighbour ||
         event.statement == WalkStatement::kAppendNeighbour;
}

// One event of a walk with what it left behind, as ReplayWalk gives it. The spans are valid
// only during the call that receives them.
struct WalkState {
  const WalkEvent& event;
  std::span<const containers::VisitPair> stack;  // the depth-first stack after it, bottom first
  std::span<const graph::VertexValue> queue;     // the breadth-first queue after it, front first
  std::span<const graph::VertexValue> order;     // the vertices printed so far, its own included
};

// Replays one traversal's `log`: calls step(state) for each event, in order, with the stack or
// the queue and the order as that event left them. O(E) for E events.
// REQUIRES: `log` is one traversal's, as DepthFirstAll or BreadthFirstAll made it: it never pops
// an empty stack or takes from an empty queue.
template <typename Step>
void ReplayWalk(const WalkLog& log, Step step) {
  std::vector<containers::VisitPair> stack;
  std::vector<graph::VertexValue> visited;   // the depth-first order so far
  std::vector<graph::VertexValue> appended;  // every vertex appended: the breadth-first order
  std::size_t front = 0;                     // the queue is appended[front..]
  for (const WalkEvent& event : log) {
    switch (KindOf(event.statement)) {
      case WalkKind::kVisit:
        visited.push_back(event.value);
        break;
      case WalkKind::kPush:
        stack.push_back({event.value, event.neighbour});
        break;
      case WalkKind::kPop:
        assert(!stack.empty() && "a pop from an empty stack");
        stack.pop_back();
        break;
      case WalkKind::kAppend:
        appended.push_back(event.value);
        break;
      case WalkKind::kTake:
        assert(front < appended.size() && "a take from an empty queue");
        assert(appended[front] == event.value && "a take of another vertex than the front");
        ++front;
        break;
    }
    const std::span<const graph::VertexValue> queue(appended);
    step(WalkState{.event = event,
                   .stack = stack,
                   .queue = queue.subspan(front),
                   .order = IsDepthFirst(event.statement)
                                ? std::span<const graph::VertexValue>(visited)
                                : queue});
  }
}

// Prints the line --trace shows for one step, newline included: the event, then the stack
// (bottom to top, each pair as (vertex value, neighbour's value)) or the queue (front to back).
// O(V) for a stack or a queue of at most V entries.
void PrintTraceLine(console::Writer& out, const graph::ListDigraph& graph, const WalkState& state);

// Prints the trace block of a depth-first traversal of `graph`: its heading, then one line per
// event. O(E·V) for E events, a stack of at most V pairs each.
void PrintDepthFirstTrace(console::Writer& out, const graph::ListDigraph& graph,
                          const WalkLog& log);

// Prints the trace block of a breadth-first traversal: its heading, then one line per event.
// O(E·V) for E events, a queue of at most V vertices each.
void PrintBreadthFirstTrace(console::Writer& out, const graph::ListDigraph& graph,
                            const WalkLog& log);

}  // namespace traverse
