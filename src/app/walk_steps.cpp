#include "app/walk_steps.h"

#include <span>
#include <string_view>

#include "console/output.h"
#include "traverse/walk_reason.h"

namespace app {

using traverse::WalkState;
using traverse::WalkStatement;

namespace {

// The first three fields of a step's line: its walk, its kind and the call that made it.
struct StatementWords {
  std::string_view walk;
  std::string_view kind;
  std::string_view site;
};

constexpr StatementWords WordsOf(WalkStatement statement) {
  switch (statement) {
    case WalkStatement::kVisitStart:
      return {"depth", "visit", "start"};
    case WalkStatement::kVisitNeighbour:
      return {"depth", "visit", "neighbour"};
    case WalkStatement::kPushFirst:
      return {"depth", "push", "first"};
    case WalkStatement::kPushDeeper:
      return {"depth", "push", "deeper"};
    case WalkStatement::kPushNext:
      return {"depth", "push", "next"};
    case WalkStatement::kPopPair:
      return {"depth", "pop", "-"};
    case WalkStatement::kAppendStart:
      return {"breadth", "append", "start"};
    case WalkStatement::kAppendNeighbour:
      return {"breadth", "append", "neighbour"};
    case WalkStatement::kTakeFront:
      return {"breadth", "take", "-"};
  }
  return {};  // not reached
}

// Writes `items`, each as write(item) makes it, separated by spaces.
template <typename Item, typename Write>
void WriteSpaced(console::Writer& out, std::span<const Item> items, Write write) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      out.Write(" ");
    }
    write(items[i]);
  }
}

// Writes the line of step `index` of `log`, which left `state`.
void WriteStepLine(console::Writer& out, const graph::ListDigraph& graph,
                   const traverse::WalkLog& log, std::size_t index, const WalkState& state) {
  const WalkStatement statement = state.event.statement;
  const StatementWords words = WordsOf(statement);
  const traverse::WalkArc arc = traverse::ArcOf(graph, state.event);
  for (const std::string_view word : {words.walk, words.kind, words.site}) {
    out.Write(word);
    out.Write("\t");
  }
  for (const graph::VertexValue value : {state.event.value, arc.tail, arc.head}) {
    out.WriteInt(value);
    out.Write("\t");
  }
  out.Write(traverse::FollowsTreeArc(state.event) ? "1\t" : "0\t");
  const auto writeValue = [&](graph::VertexValue value) { out.WriteInt(value); };
  if (traverse::IsDepthFirst(statement)) {
    WriteSpaced(out, state.stack, [&](const containers::VisitPair& pair) {
      out.WriteInt(pair.vertexValue);
      out.Write(",");
      out.WriteInt(graph.slots[pair.neighbourIndex].value);
    });
  } else {
    WriteSpaced(out, state.queue, writeValue);
  }
  out.Write("\t");
  WriteSpaced(out, state.order, writeValue);
  out.Write("\t");
  traverse::PrintReason(out, graph, log, index);
  out.Write("\t");
  traverse::PrintTraceLine(out, graph, state);
}

}  // namespace

std::string DigraphSteps(const graph::ListDigraph& graph, const traverse::WalkLog& depthFirst,
                         const traverse::WalkLog& breadthFirst) {
  std::string steps;  // UTF-8 whatever the terminal's encoding
  console::Writer out(steps, console::Encoding::kUtf8);
  for (const traverse::WalkLog* log : {&depthFirst, &breadthFirst}) {
    std::size_t index = 0;
    traverse::ReplayWalk(
        *log, [&](const WalkState& state) { WriteStepLine(out, graph, *log, index++, state); });
  }
  out.Flush();
  return steps;
}

}  // namespace app
