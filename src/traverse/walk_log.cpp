#include "traverse/walk_log.h"

#include "console/texts.h"

namespace traverse {

using console::Say;
using console::Text;

void PrintDepthFirstTrace(console::Writer& out, const graph::ListDigraph& graph,
                          const WalkLog& log) {
  Say<Text::kTraceDepthFirstHeading>(out);
  const auto neighbourValue = [&](graph::VertexIndex index) { return graph.slots[index].value; };
  ReplayDepthFirst(log, [&](const WalkEvent& event, std::span<const containers::VisitPair> stack) {
    if (event.step == WalkStep::kVisit) {
      Say<Text::kTraceVisit>(out, {event.value});
    } else if (event.step == WalkStep::kPush) {
      Say<Text::kTracePush>(out, {event.value, neighbourValue(event.neighbour)});
    } else {
      Say<Text::kTracePop>(out, {event.value, neighbourValue(event.neighbour)});
    }
    Say<Text::kTraceStackLabel>(out);
    for (const containers::VisitPair& pair : stack) {
      Say<Text::kTraceStackPair>(out, {pair.vertexValue, neighbourValue(pair.neighbourIndex)});
    }
    if (stack.empty()) {
      Say<Text::kTraceEmpty>(out);
    }
    Say<Text::kNewline>(out);
  });
}

void PrintBreadthFirstTrace(console::Writer& out, const WalkLog& log) {
  Say<Text::kTraceBreadthFirstHeading>(out);
  ReplayBreadthFirst(log, [&](const WalkEvent& event, const std::deque<graph::VertexValue>& queue) {
    if (event.step == WalkStep::kAppend) {
      Say<Text::kTraceAppend>(out, {event.value});
    } else {
      Say<Text::kTraceTake>(out, {event.value});
    }
    Say<Text::kTraceQueueLabel>(out);
    for (const graph::VertexValue value : queue) {
      Say<Text::kTraceQueuedVertex>(out, {value});
    }
    if (queue.empty()) {
      Say<Text::kTraceEmpty>(out);
    }
    Say<Text::kNewline>(out);
  });
}

}  // namespace traverse
