#include "graph/list_digraph.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "console/console.h"
#include "console/texts.h"
#include "containers/heap.h"
#include "graph/number_input.h"

namespace graph {

using console::Say;
using console::Text;

ArcLink* ArcStore::NewArc(VertexIndex tail) {
  Block*& newest = newest_.at(static_cast<std::size_t>(tail));
  if (newest == nullptr || newest->used == newest->capacity) {
    const std::size_t capacity =
        newest == nullptr ? kFirstBlockArcs : std::min(newest->capacity * 2, kLargestBlockArcs);
    auto* block = static_cast<Block*>(containers::HeapAllocate(sizeof(Block)));
    auto* cells = static_cast<ArcLink*>(containers::HeapAllocate(capacity * sizeof(ArcLink)));
    *block = Block{newest, cells, capacity, 0};
    newest = block;
  }
  return &newest->cells[newest->used++];
}

void ArcStore::ReleaseAll() noexcept {
  for (Block*& newest : newest_) {
    while (newest != nullptr) {
      Block* previous = newest->previous;
      containers::HeapRelease(newest->cells);
      containers::HeapRelease(newest);
      newest = previous;
    }
  }
}

void ReleaseArcs(ListDigraph& graph) {
  for (VertexSlot& slot : graph.slots) {
    slot.firstArc = nullptr;
  }
  graph.arcStore.ReleaseAll();
}

VertexIndex FindListVertex(const ListDigraph& graph, VertexValue value) {
  const VertexIndex inUse = std::min(graph.vertexCount, kMaxVertices);
  for (VertexIndex i = 0; i < inUse; ++i) {
    if (graph.slots[i].value == value) {
      return i;
    }
  }
  return kNoVertex;
}

bool BuildListDigraph(console::Console& console, ListDigraph& graph) {
  ReleaseArcs(graph);
  Say<Text::kDigraphCountsPrompt>(console.out);
  if (!ReadCounts(console, graph.vertexCount, graph.arcCount)) {
    return false;
  }
  Say<Text::kVertexInitialisation>(console.out, {graph.vertexCount});
  Say<Text::kVertexLabel>(console.out);
  for (VertexIndex i = 0; i < graph.vertexCount; ++i) {
    graph.slots[i] = VertexSlot{i + 1, nullptr};
    Say<Text::kValueAndTab>(console.out, {graph.slots[i].value});
  }
  Say<Text::kDigraphArcsPrompt>(console.out, {graph.arcCount});
  for (std::int32_t arc = 0; arc < graph.arcCount; ++arc) {
    std::array<std::int32_t, 2> typed{};
    if (!ReadNumberGroup(console, typed)) {
      return false;
    }
    const auto [tail, head] = typed;
    const VertexIndex i = FindListVertex(graph, tail);
    const VertexIndex j = FindListVertex(graph, head);
    if (i == kNoVertex || j == kNoVertex) {
      console::Complain(console, Text::kUnknownArcVertex, {i == kNoVertex ? tail : head});
      continue;
    }
    ArcLink* link = graph.arcStore.NewArc(i);
    *link = ArcLink{j, graph.slots[i].firstArc, nullptr};
    graph.slots[i].firstArc = link;
  }
  return true;
}

void PrintListDigraph(console::Writer& out, const ListDigraph& graph) {
  Say<Text::kDigraphHeading>(out, {graph.vertexCount, graph.arcCount});
  Say<Text::kTab>(out);
  Say<Text::kVertexCountLine>(out, {graph.vertexCount});
  for (VertexIndex i = 0; i < graph.vertexCount; ++i) {
    Say<Text::kColumn>(out, {graph.slots[i].value});
  }
  Say<Text::kArcCountLine>(out, {graph.arcCount});
  for (VertexIndex i = 0; i < graph.vertexCount; ++i) {
    for (const ArcLink* arc = graph.slots[i].firstArc; arc != nullptr; arc = arc->next) {
      Say<Text::kArcLine>(out, {graph.slots[i].value, graph.slots[arc->headIndex].value});
    }
  }
}

VertexValue VertexValueAt(const ListDigraph& graph, VertexIndex index) {
  if (index < 0 || index >= graph.vertexCount) {
    console::EndProcess(kExitBadIndex);
  }
  return graph.slots[index].value;
}

VertexIndex FirstNeighbour(const ListDigraph& graph, VertexValue v) {
  const VertexIndex i = FindListVertex(graph, v);
  if (i == kNoVertex || graph.slots[i].firstArc == nullptr) {
    return kNoVertex;
  }
  return graph.slots[i].firstArc->headIndex;
}

VertexIndex NextNeighbour(const ListDigraph& graph, VertexValue v, VertexValue w) {
  const VertexIndex i = FindListVertex(graph, v);
  const VertexIndex j = FindListVertex(graph, w);
  if (i == kNoVertex || j == kNoVertex) {
    return kNoVertex;
  }
  // Walk v's list from its front to the first arc to w, noting the heads met on the way.
  std::array<bool, kMaxVertices> met{};
  const ArcLink* arc = graph.slots[i].firstArc;
  while (arc != nullptr && arc->headIndex != j) {
    met[arc->headIndex] = true;
    arc = arc->next;
  }
  if (arc == nullptr) {
    return kNoVertex;
  }
  met[j] = true;
  // The answer is the next head not met before. A repeated arc leads to a neighbour that has
  // already been given, so it is skipped; without this, a walk that reached the second copy of
  // a head would be sent back to its first copy and would never reach the end of the list.
  for (arc = arc->next; arc != nullptr; arc = arc->next) {
    if (!met[arc->headIndex]) {
      return arc->headIndex;
    }
  }
  return kNoVertex;
}

}  // namespace graph
