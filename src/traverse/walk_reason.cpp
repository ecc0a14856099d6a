#include "traverse/walk_reason.h"

#include <array>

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

// The first arc of `list` to the vertex at `head`, or null. Looks at no more than
// kReasonListArcs arcs (null beyond them). O(kReasonListArcs).
const graph::ArcLink* FirstArcTo(const graph::ArcLink* list, graph::VertexIndex head) {
  int looked = 0;
  for (; list != nullptr && looked < kReasonListArcs; list = list->next, ++looked) {
    if (list->headIndex == head) {
      return list;
    }
  }
  return nullptr;
}

// The one sentence for repeated arcs that stepping to the next neighbour skipped: the arcs of v's
// list from `from` up to `to` (not included; null for the list's end) are all repeats of heads met
// earlier in it. Writes "(5→4 重复，只看第一条)", or "(1→3、1→2 重复，只看第一条)", each head once;
// nothing when there are none. Names no more than kReasonListArcs arcs. O(kReasonListArcs + V).
void PrintRepeatsSkipped(console::Writer& out, const graph::ListDigraph& graph, VertexValue v,
                         const graph::ArcLink* from, const graph::ArcLink* to) {
  std::array<bool, graph::kMaxVertices> named{};
  bool any = false;
  int looked = 0;
  for (const graph::ArcLink* arc = from; arc != to && arc != nullptr && looked < kReasonListArcs;
       arc = arc->next, ++looked) {
    if (named[arc->headIndex]) {
      continue;
    }
    named[arc->headIndex] = true;
    const VertexValue head = graph.slots[arc->headIndex].value;
    if (any) {
      Say<Text::kReasonRepeatNext>(out, {v, head});
    } else {
      Say<Text::kReasonRepeatFirst>(out, {v, head});
    }
    any = true;
  }
  if (any) {
    Say<Text::kReasonRepeatsSkipped>(out);
  }
}

// v's list, or null when no vertex is v.
const graph::ArcLink* ListOf(const graph::ListDigraph& graph, VertexValue v) {
  const graph::VertexIndex i = graph::FindListVertex(graph, v);
  return i == graph::kNoVertex ? nullptr : graph.slots[i].firstArc;
}

// The arcs at the end of v's list that the walk never followed: those after the first arc to the
// last head that is new in the list, every one of them a repeat. Null when the list ends with a
// new head (or is empty). Looks at no more than kReasonListArcs arcs. O(kReasonListArcs).
const graph::ArcLink* RepeatsAtTheEnd(const graph::ListDigraph& graph, VertexValue v) {
  std::array<bool, graph::kMaxVertices> met{};
  const graph::ArcLink* lastNew = nullptr;
  int looked = 0;
  for (const graph::ArcLink* arc = ListOf(graph, v); arc != nullptr && looked < kReasonListArcs;
       arc = arc->next, ++looked) {
    if (!met[arc->headIndex]) {
      met[arc->headIndex] = true;
      lastNew = arc;
    }
  }
  return lastNew == nullptr ? nullptr : lastNew->next;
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
      // Between the first arcs to the two neighbours lie only repeats, which the step skipped.
      Say<Text::kReasonPushNext>(out, {event.value, valueOf(pop.neighbour), w});
      const graph::ArcLink* last = FirstArcTo(ListOf(graph, event.value), pop.neighbour);
      if (last != nullptr) {
        PrintRepeatsSkipped(out, graph, event.value, last->next,
                            FirstArcTo(last->next, event.neighbour));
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
        break;
      }
      if (KindOf(previous.statement) == WalkKind::kVisit && previous.value == w) {
        Say<Text::kReasonPopEmpty>(out, {w});
      } else {
        // Used up: its last arcs may be repeats, which the walk never followed.
        Say<Text::kReasonPopDone>(out, {w});
        PrintRepeatsSkipped(out, graph, w, RepeatsAtTheEnd(graph, w), nullptr);
      }
      Say<Text::kReasonPopBack>(out, {v, v});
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
