#include "graph/step_memo.h"

namespace graph {

VertexIndex NextNeighbour(const ListDigraph& graph, VertexValue v, VertexValue w, StepMemo& memo) {
  const VertexIndex i = FindListVertex(graph, v);
  const VertexIndex j = FindListVertex(graph, w);
  if (i == kNoVertex || j == kNoVertex) {
    return kNoVertex;
  }
  // A remembered arc is always the first arc to its head (a step answers only with heads not
  // met before), so when its head is w the walk from the front would stop at it too.
  StepMemo::Stop& stop = memo.stops[i];
  if (stop.arc == nullptr || stop.arc->headIndex != j) {
    stop = StepMemo::Stop{};
    stop.arc = graph.slots[i].firstArc;
    while (stop.arc != nullptr && stop.arc->headIndex != j) {
      stop.met[stop.arc->headIndex] = true;
      stop.arc = stop.arc->next;
    }
    if (stop.arc == nullptr) {
      return kNoVertex;
    }
    stop.met[j] = true;
  }
  for (const ArcLink* arc = stop.arc->next; arc != nullptr; arc = arc->next) {
    if (!stop.met[arc->headIndex]) {
      stop.arc = arc;
      stop.met[arc->headIndex] = true;
      return arc->headIndex;
    }
  }
  return kNoVertex;
}

}  // namespace graph
