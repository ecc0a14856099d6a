#include "traverse/walk_log.h"

#include "console/texts.h"

namespace traverse {

using console::Say;
using console::Text;

void PrintTraceLine(console::Writer& out, const graph::ListDigraph& graph, const WalkState& state) {
  const WalkEvent& event = state.event;
  const auto neighbourValue = [&](graph::VertexIndex index) { return graph.slots[index].value; };
  switch (KindOf(event.statement)) {
    case WalkKind::kVisit:
      Say<Text::kTraceVisit>(out, {event.value});
      break;
    case WalkKind::kPush:
      Say<Text::kTracePush>(out, {event.value, neighbourValue(event.neighbour)});
      break;
    case WalkKind::kPop:
      Say<Text::kTracePop>(out, {event.value, neighbourValue(event.neighbour)});
      break;
    case WalkKind::kAppend:
      Say<Text::kTraceAppend>(out, {event.value});
      break;
    case WalkKind::kTake:
      Say<Text::kTraceTake>(out, {event.value});
      break;
  }
  if (IsDepthFirst(event.statement)) {
    Say<Text::kTraceStackLabel>(out);
    for (const containers::VisitPair& pair : state.stack) {
      Say<Text::kTraceStackPair>(out, {pair.vertexValue, neighbourValue(pair.neighbourIndex)});
    }
    if (state.stack.empty()) {
      Say<Text::kTraceEmpty>(out);
    }
  } else {
    Say<Text::kTraceQueueLabel>(out);
    for (const graph::VertexValue value : state.queue) {
      Say<Text::kTraceQueuedVertex>(out, {value});
    }
    if (state.queue.empty()) {
      Say<Text::kTraceEmpty>(out);
    }
  }
  Say<Text::kNewline>(out);
}

void PrintDepthFirstTrace(console::Writer& out, const graph::ListDigraph& graph,
                          const WalkLog& log) {
  Say<Text::kTraceDepthFirstHeading>(out);
  ReplayWalk(log, [&](const WalkState& state) { PrintTraceLine(out, graph, state); });
}

void PrintBreadthFirstTrace(console::Writer& out, const graph::ListDigraph& graph,
                            const WalkLog& log) {
  Say<Text::kTraceBreadthFirstHeading>(out);
  ReplayWalk(log, [&](const WalkState& state) { PrintTraceLine(out, graph, state); });
}

}  // namespace traverse
