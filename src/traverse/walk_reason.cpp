#include "traverse/walk_reason.h"

#include "console/texts.h"

namespace traverse {

using console::Say;
using console::Text;
using graph::VertexValue;

// The rules are told apart by what the events did (their kinds, and whether an arc led to a
// visit), not by the statements that made them: each statement is named only at its own place in
// the traversals.

namespace {

// Writes v's list as key 2 prints it, front first: "3 的邻接表(新输入的弧在前): 3→6 3→5".
// O(kReasonListArcs + V).
void PrintList(console::Writer& out, const graph::ListDigraph& graph, VertexValue v) {
  Say<Text::kReasonList>(out, {v});
  const graph::VertexIndex i = graph::FindListVertex(graph, v);
  const graph::ArcLink* arc = i == graph::kNoVertex ? nullptr : graph.slots[i].firstArc;
  if (arc == nullptr) {
    Say<Text::kReasonListEmpty>(out);
  }
  for (int shown = 0; arc != nullptr; arc = arc->next, ++shown) {
    if (shown == kReasonListArcs) {
      Say<Text::kReasonListMore>(out);
      break;
    }
    Say<Text::kReasonListArc>(out, {v, graph.slots[arc->headIndex].value});
  }
}

// Writes the vertices appended right after event `take` (a take) of `log`: the unvisited
// vertices of the taken vertex's list, in list order. O(V).
void PrintAppended(console::Writer& out, const WalkLog& log, std::size_t take) {
  // An append with a vertex it came from, not the start of the next walk.
  const auto appended = [&](std::size_t i) {
    return i < log.size() && KindOf(log[i].statement) == WalkKind::kAppend &&
           log[i].from != kWalkStart;
  };
  std::size_t i = take + 1;
  if (!appended(i)) {
    Say<Text::kReasonNoneAppended>(out);
    return;
  }
  Say<Text::kReasonAppended>(out);
  Say<Text::kReasonAppendedFirst>(out, {log[i].value});
  for (++i; appended(i); ++i) {
    Say<Text::kReasonAppendedNext>(out, {log[i].value});
  }
}

// True when, in v's list, arcs lie between the first arc to x and the first arc to y after it:
// heads met before, which stepping to the next neighbour skips. Looks at no more than
// kReasonListArcs arcs (false beyond them).
bool SkipsRepeats(const graph::ListDigraph& graph, VertexValue v, graph::VertexIndex x,
                  graph::VertexIndex y) {
  const graph::VertexIndex i = graph::FindListVertex(graph, v);
  if (i == graph::kNoVertex) {
    return false;
  }
  const graph::ArcLink* arc = graph.slots[i].firstArc;
  int looked = 0;
  for (; arc != nullptr && arc->headIndex != x && looked < kReasonListArcs; arc = arc->next) {
    ++looked;
  }
  if (arc == nullptr || arc->headIndex != x) {
    return false;
  }
  arc = arc->next;
  return arc != nullptr && arc->headIndex != y;
}

}  // namespace

void PrintReason(console::Writer& out, const graph::ListDigraph& graph, const WalkLog& log,
                 std::size_t index) {
  const WalkEvent& event = log[index];
  const auto valueOf = [&](graph::VertexIndex i) { return graph.slots[i].value; };
  const WalkKind kind = KindOf(event.statement);
  const auto kindAt = [&](std::size_t i) { return KindOf(log[i].statement); };
  switch (kind) {
    case WalkKind::kVisit:
    case WalkKind::kAppend: {
      if (event.from != kWalkStart) {
        if (kind == WalkKind::kVisit) {
          // Every neighbour before it in the list was visited already, or on the way down.
          PrintList(out, graph, event.from);
          Say<Text::kReasonFirstUnvisited>(out, {event.value});
        } else {
          std::size_t take = index;
          while (kindAt(take) != WalkKind::kTake) {
            --take;
          }
          Say<Text::kReasonFront>(out);
          PrintList(out, graph, event.from);
          PrintAppended(out, log, take);
        }
        break;
      }
      // A walk's start. The previous walk's start, if any: everything it reached is visited.
      std::size_t before = index;
      while (before > 0 && !(kindAt(before - 1) == kind && log[before - 1].from == kWalkStart)) {
        --before;
      }
      if (before == 0) {
        Say<Text::kReasonFirstStart>(out, {event.value});
      } else {
        Say<Text::kReasonNextStart>(out, {log[before - 1].value, event.value});
      }
      break;
    }
    case WalkKind::kPush: {
      const VertexValue w = valueOf(event.neighbour);
      if (index == 0 || kindAt(index - 1) != WalkKind::kPop) {
        // Right after the visit of event.value: its first neighbour.
        Say<Text::kReasonPushFirst>(out, {event.value, w});
        break;
      }
      // Right after the pop of the same vertex's previous pair: its next neighbour.
      const WalkEvent& pop = log[index - 1];
      Say<Text::kReasonPushNext>(out, {event.value, valueOf(pop.neighbour), w});
      if (SkipsRepeats(graph, event.value, pop.neighbour, event.neighbour)) {
        Say<Text::kReasonRepeatSkipped>(out);
      }
      Say<Text::kReasonPushed>(out);
      break;
    }
    case WalkKind::kPop: {
      // Right after its own push, the pair's neighbour had been visited before; right after the
      // neighbour's visit, the neighbour's list is empty; otherwise the walk has come back up
      // from the neighbour, its list used up.
      const VertexValue v = event.value;
      const VertexValue w = valueOf(event.neighbour);
      const WalkEvent& previous = log[index - 1];
      if (KindOf(previous.statement) == WalkKind::kPush && previous.value == v &&
          previous.neighbour == event.neighbour) {
        Say<Text::kReasonPopVisited>(out, {w, v});
      } else if (KindOf(previous.statement) == WalkKind::kVisit && previous.value == w) {
        Say<Text::kReasonPopEmpty>(out, {w, v, v});
      } else {
        Say<Text::kReasonPopDone>(out, {w, v, v});
      }
      break;
    }
    case WalkKind::kTake:
      Say<Text::kReasonTake>(out, {event.value});
      PrintList(out, graph, event.value);
      PrintAppended(out, log, index);
      break;
  }
}

}  // namespace traverse
