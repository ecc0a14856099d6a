#include "traverse/breadth_first.h"

#include "console/texts.h"
#include "containers/index_queue.h"
#include "graph/step_memo.h"
#include "traverse/visited.h"

namespace traverse {

using graph::VertexIndex;
using graph::VertexValue;
using enum WalkStatement;

void BreadthFirstAll(console::Writer& out, const graph::ListDigraph& graph, WalkLog* log) {
  containers::IndexQueue queue;
  // Each step names its statement last (see WalkStatement), for the walk's log.
  // A vertex is marked and printed when it is appended, not when it is taken, so that it
  // enters the queue once however many arcs lead to it.
  // `from` is the vertex whose list led to v (kWalkStart: a new walk starts at v).
  const auto visit = [&](VertexIndex v, VertexValue from, WalkStatement statement) {
    visitedFlags[v] = 1;
    console::Say<console::Text::kValueAndTab>(out, {graph.slots[v].value});
    containers::QueueAppend(queue, v);
    Record(log, statement, graph.slots[v].value, graph::kNoVertex, from);
  };
  const auto take = [&](VertexIndex& u, WalkStatement statement) {
    containers::QueueTake(queue, u);
    Record(log, statement, graph::VertexValueAt(graph, u));
  };
  ResetVisitedFlags(graph);
  containers::QueueCreate(queue);
  graph::StepMemo memo;  // where stepping through each list stopped; see graph/step_memo.h
  for (VertexIndex v = 0; v < graph.vertexCount; ++v) {
    if (visitedFlags[v] != 0) {
      continue;
    }
    visit(v, kWalkStart, kAppendStart);
    while (containers::QueueIsEmpty(queue) == 0) {
      VertexIndex u = graph::kNoVertex;
      take(u, kTake);
      const VertexValue uValue = graph::VertexValueAt(graph, u);
      for (VertexIndex w = graph::FirstNeighbour(graph, uValue); w >= 0;
           w = graph::NextNeighbour(graph, uValue, graph::VertexValueAt(graph, w), memo)) {
        if (visitedFlags[w] == 0) {
          visit(w, uValue, kAppendNeighbour);
        }
      }
    }
  }
  console::Say<console::Text::kNewline>(out);
}

}  // namespace traverse
