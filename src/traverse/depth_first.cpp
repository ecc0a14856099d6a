#include "traverse/depth_first.h"

#include "console/texts.h"
#include "containers/pair_stack.h"
#include "graph/step_memo.h"
#include "traverse/visited.h"

namespace traverse {

using containers::PairStack;
using graph::FirstNeighbour;
using graph::NextNeighbour;
using graph::VertexIndex;
using graph::VertexValue;
using graph::VertexValueAt;
using enum WalkStatement;

void DepthFirstAll(console::Writer& out, const graph::ListDigraph& graph, WalkLog* log) {
  ResetVisitedFlags(graph);
  for (VertexIndex i = 0; i < graph.vertexCount; ++i) {
    if (visitedFlags[i] == 0) {
      DepthFirstFrom(out, graph, i, log);
    }
  }
}

void DepthFirstFrom(console::Writer& out, const graph::ListDigraph& graph, VertexIndex start,
                    WalkLog* log) {
  PairStack stack;
  // Each step names its statement last (see WalkStatement), for the walk's log.
  // Marks and prints v, reached from the list of `from` (kWalkStart: the walk starts at v).
  const auto visit = [&](VertexIndex v, VertexValue from, WalkStatement statement) {
    visitedFlags[v] = 1;
    console::Say<console::Text::kValueAndTab>(out, {graph.slots[v].value});
    Record(log, statement, graph.slots[v].value, graph::kNoVertex, from);
  };
  const auto push = [&](VertexValue v, VertexIndex neighbour, WalkStatement statement) {
    containers::StackPushPair(stack, v, neighbour);
    Record(log, statement, v, neighbour);
  };
  const auto pop = [&](VertexValue& v, VertexIndex& neighbour, WalkStatement statement) {
    containers::StackPopPair(stack, v, neighbour);
    Record(log, statement, v, neighbour);
  };
  containers::StackCreate(stack);
  graph::StepMemo memo;  // where stepping through each list stopped; see graph/step_memo.h
  visit(start, kWalkStart, kVisitStart);
  VertexValue current = VertexValueAt(graph, start);
  VertexIndex w = FirstNeighbour(graph, current);
  if (w >= 0) {
    push(current, w, kPushFirst);
    while (containers::StackIsEmpty(stack) == 0) {
      // Go down through unvisited first neighbours as far as possible.
      while (w >= 0 && visitedFlags[w] == 0) {
        visit(w, current, kVisitNeighbour);
        current = VertexValueAt(graph, w);
        w = FirstNeighbour(graph, current);
        if (w >= 0) {
          push(current, w, kPushDeeper);
        }
      }
      // Back at the newest vertex on the path: step past the neighbour it took last.
      pop(current, w, kPop);
      w = NextNeighbour(graph, current, VertexValueAt(graph, w), memo);
      if (w >= 0) {
        push(current, w, kPushNext);
      }
    }
  }
  containers::StackDestroy(stack);
}

}  // namespace traverse
