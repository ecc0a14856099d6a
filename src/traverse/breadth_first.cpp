#include "traverse/breadth_first.h"

#include "console/texts.h"
#include "containers/index_queue.h"
#include "graph/step_memo.h"
#include "traverse/visited.h"

namespace traverse {

using graph::VertexIndex;
using graph::VertexValue;

void BreadthFirstAll(console::Writer& out, const graph::ListDigraph& graph, WalkLog* log) {
  // A vertex is marked and printed when it is appended, not when it is taken, so that it
  // enters the queue once however many arcs lead to it.
  // `from` is the vertex whose list led to v (kWalkStart: a new walk starts at v).
  const auto visit = [&](containers::IndexQueue& queue, VertexIndex v, VertexValue from) {
    visitedFlags[v] = 1;
    console::Say<console::Text::kValueAndTab>(out, {graph.slots[v].value});
    containers::QueueAppend(queue, v);
    RecordArrival(log, WalkStep::kAppend, graph.slots[v].value, from);
  };
  ResetVisitedFlags(graph);
  containers::IndexQueue queue;
  containers::QueueCreate(queue);
  graph::StepMemo memo;  // where stepping through each list stopped; see graph/step_memo.h
  for (VertexIndex v = 0; v < graph.vertexCount; ++v) {
    if (visitedFlags[v] != 0) {
      continue;
    }
    visit(queue, v, kWalkStart);
    while (containers::QueueIsEmpty(queue) == 0) {
      VertexIndex u = graph::kNoVertex;
      containers::QueueTake(queue, u);
      const VertexValue uValue = graph::VertexValueAt(graph, u);
      Record(log, WalkStep::kTake, uValue);
      for (VertexIndex w = graph::FirstNeighbour(graph, uValue); w >= 0;
           w = graph::NextNeighbour(graph, uValue, graph::VertexValueAt(graph, w), memo)) {
        if (visitedFlags[w] == 0) {
          visit(queue, w, uValue);
        }
      }
    }
  }
  console::Say<console::Text::kNewline>(out);
}

}  // namespace traverse
